#pragma once
// What the game asks of the program around it, the front end: ending the
// program when a level's data cannot be loaded, and the menu it returns to
// (the page, its keys and its music). The main block installs the one
// implementation in GameHost; without one (the game run on its own, as in
// the tests) the calls do nothing and a broken level aborts the process.
#include <string>

class TGameHost {
public:
    virtual ~TGameHost() = default;

    // A file of the level's data is missing or broken (the text names it):
    // the message, the orderly shutdown, the end of the program.
    [[noreturn]] virtual void EndOnBrokenData(const std::string& text) = 0;
    // The menu page MenuPage built anew (the return to the menu).
    virtual void BuildMenuPage() = 0;
    // The menu's key edges (ESC and SPACE as they went down), then its hot
    // keys (the frame counter, ESC back to the main menu), as the return to
    // the menu reads them.
    virtual void MenuKeyEdges() = 0;
    virtual void MenuHotkeys() = 0;
    // The menu music in music slot 1.
    virtual void PlayMenuMusic() = 0;
};

extern TGameHost* GameHost;
