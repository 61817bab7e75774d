#pragma once
// What the play states ask of the parts shown around the game rules: the
// scene passes, the game camera, the texts and message box, the tutorial, the
// silhouette, the menus and the cursor. Each part that exists overrides its
// calls in the one implementation installed in PlayServices; a call nobody
// has overridden does nothing, and the rules run all the same.
#include <cstdint>

class TPlayServices {
public:
    virtual ~TPlayServices() = default;

    // First in every play and change state: cursor kept in the window,
    // wobble, light spin; the shake only in the play frame.
    virtual void BeginPlayFrame(bool /*shake*/) {}
    // The scene before the stones: distortion source, sky box (step 3) and,
    // after the physics step, environment, silhouette and the stone texture
    // stages (step 5). Distortion says whether the distortion source pass runs.
    virtual void RenderBackground(bool /*distortion*/) {}
    // The game camera (Part of the camera code), once per scene frame.
    virtual void UpdateCamera() {}
    // After the placed stones: queue, record tower, stage resets, outline,
    // shadows and the goal markers (steps 6 to 8).
    virtual void RenderForeground() {}
    // Between sprite begin and end: message box, HUD (play frame only), menu
    // lines (state 60 also), particle burst.
    virtual void DrawTexts(bool /*hud*/, bool /*messageBox*/) {}
    // Banner on slow frames and the frame counter.
    virtual void DrawOverlay() {}
    // The HUD texts laid out anew (Full) or updated; the countdown line emptied.
    virtual void UpdateHudText(bool /*full*/) {}
    virtual void ClearHudCountdown() {}
    // The shake of a ground contact for the milliseconds given; 0 stops it.
    virtual void Shake(uint32_t /*ms*/) {}
    // The tutorial: the page shown at a level start, and its per-frame step.
    virtual void ParseTutorialStep(uint8_t /*page*/) {}
    virtual void AdvanceTutorial() {}
    // Silhouette levels: whether a stone covers a cell outside the target,
    // and storing a solution as the level's target.
    virtual bool StoneOutsideSilhouette() { return false; }
    virtual void StoreSolutionAsTarget() {}
    // The menu screen under the fades of states 50 and 70 (background, page
    // pictures, lines, hint, cursor), the menu's keys and hover of state 70,
    // and the menu page built on the way back (page 90 or 4, with its music).
    virtual void DrawMenuScreen() {}
    virtual void MenuFrameInput() {}
    virtual void BuildReturnMenu(bool /*setCompleted*/) {}
};

extern TPlayServices* PlayServices;
