#pragma once
// The front end's answers to what the game asks of it (TGameHost): one
// implementation, installed by the main block.
#include "game/u_GameHost.h"

class TFrontEndHost : public TGameHost {
public:
    [[noreturn]] void EndOnBrokenData(const std::string& text) override;
    void BuildMenuPage() override;
    void MenuKeyEdges() override;
    void MenuHotkeys() override;
    void PlayMenuMusic() override;
};
