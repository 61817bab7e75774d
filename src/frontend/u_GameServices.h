#pragma once
// What the game's play states ask of the parts around the game rules
// (TPlayServices): one implementation, installed by the main block; each part
// overrides its own calls here.
#include "game/u_PlayServices.h"

class TGameServices : public TPlayServices {
public:
    // The menus: the frame counter, the key edges and hot keys of the return
    // to the menu, and the menu music.
    void DrawFPS() override;
    void MenuKeys() override;
    void PlayMenuMusic() override;
};
