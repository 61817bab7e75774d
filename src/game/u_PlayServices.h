#pragma once
// What the play states ask of the parts shown around the game rules that are
// still being built: the scene passes and the menu's keys and music. Each part
// overrides its calls in the one implementation installed in PlayServices; a
// call nobody has overridden does nothing, and the rules run all the same.
#include <cstdint>

class TPlayServices {
public:
    virtual ~TPlayServices() = default;

    // A try starts: shine stage, goal-marker and target-tower state, light on.
    virtual void StartLevelScene() {}
    // The light's spin, first in every play and change state.
    virtual void RotateLight() {}
    // The scene before the stones: distortion source (when asked), sky box,
    // environment, silhouette and the stone texture stages.
    virtual void RenderBackground(bool /*distortion*/) {}
    // After the placed stones: queue, record tower, stage resets, outline,
    // shadows and the goal markers.
    virtual void RenderForeground() {}
    // The frames-per-second text.
    virtual void DrawFPS() {}
    // The menu's key edges and hotkeys (state 70) and its music.
    virtual void MenuKeys() {}
    virtual void PlayMenuMusic() {}
};

extern TPlayServices* PlayServices;
