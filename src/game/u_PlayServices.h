#pragma once
// What the play states ask of the parts shown around the game rules that are
// still being built: the menu's keys and music. Each part
// overrides its calls in the one implementation installed in PlayServices; a
// call nobody has overridden does nothing, and the rules run all the same.
#include <cstdint>

class TPlayServices {
public:
    virtual ~TPlayServices() = default;

    // The frames-per-second text.
    virtual void DrawFPS() {}
    // The menu's key edges and hotkeys (state 70) and its music.
    virtual void MenuKeys() {}
    virtual void PlayMenuMusic() {}
};

extern TPlayServices* PlayServices;
