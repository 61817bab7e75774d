#pragma once
// What the play states ask of the parts shown around the game rules that are
// still being built: the texts and message box on the level's screen, the
// tutorial, and the menu's keys and music. Each part
// overrides its calls in the one implementation installed in PlayServices; a
// call nobody has overridden does nothing, and the rules run all the same.
#include <cstdint>

class TPlayServices {
public:
    virtual ~TPlayServices() = default;

    // Inside the sprite batch: the message box, and the HUD in the play frame.
    virtual void DrawMessageBox() {}
    virtual void UpdateHudText(bool /*full*/) {}
    // The countdown line of the HUD emptied and laid out again.
    virtual void ClearHudCountdown() {}
    // The frames-per-second text.
    virtual void DrawFPS() {}
    // The tutorial: the page shown at a level start, and its per-frame step.
    virtual void ParseTutorialStep(uint8_t /*page*/) {}
    virtual void AdvanceTutorial() {}
    // The menu's key edges and hotkeys (state 70) and its music.
    virtual void MenuKeys() {}
    virtual void PlayMenuMusic() {}
};

extern TPlayServices* PlayServices;
