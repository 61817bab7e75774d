#pragma once
// Picture transitions of the full-screen pictures: a cross-fade from the shown
// picture (CurrentPicture) to a newly loaded one (NextPicture), and a fade in
// which the shown picture, drawn over the page, turns transparent.
#include <cstdint>
#include <string>

constexpr uint8_t EffectIdle = 0;
constexpr uint8_t EffectCrossFade = 3;
constexpr uint8_t EffectFade = 4;

class TEffects {
public:
    // Mode 3: cross-fade to GRAPHICS\pictureName (GRAPHICS\DEFAULT.K4G when
    // it does not exist); nothing when that picture is shown already. Mode 4:
    // fade of the shown picture; nothing is loaded. Duration in milliseconds.
    void Start(const std::string& pictureName, uint8_t mode, int32_t duration);
    // One frame of the running transition, inside the caller's sprite drawing;
    // the clock starts at the first frame drawn.
    void Draw();
    // The incoming picture becomes the shown one; the transition ends.
    void Finish();
};

extern TEffects* Effects;

// 0 idle, EffectCrossFade or EffectFade while one runs.
extern uint8_t EffectState;
extern uint32_t EffectStart;    // FrameTick of the first drawn frame
extern uint32_t EffectDuration; // milliseconds
extern uint32_t EffectSpan;     // 0 until the first frame is drawn, then 255
