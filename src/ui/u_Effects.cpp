/*
 * Runs the transitions of the full-screen background picture, either a cross-fade to a new picture
 * or a fade-out of the current one. Start loads the picture and arms the state, and Draw, called
 * per frame, advances it from FrameTick until it returns to idle. The state lives in globals, with
 * EffectSpan telling an armed transition from a running one.
 */
#include "ui/u_Effects.h"

#include <algorithm>

#include "framework/qv_engine.h"
#include "framework/u_surface.h"
#include "platform/rtl/rtl_convert.h"
#include "platform/rtl/rtl_files.h"
#include "ui/u_MenuKit.h"
#include "ui/u_Variables.h"

TEffects* Effects = nullptr;

uint8_t EffectState = EffectIdle;
uint32_t EffectStart = 0;
uint32_t EffectDuration = 0;
uint32_t EffectSpan = 0;

namespace {

const char* const DefaultPicture = "DEFAULT.K4G";
constexpr uint32_t EffectEnd = 255;

// Equal but for the case of ASCII letters.
bool SameName(const std::string& a, const std::string& b)
{
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size()
           && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

uint32_t White(uint32_t alpha)
{
    // Alpha goes in the top byte, so it must not exceed 255; 153 gives 0x99FFFFFF.
    return (alpha << 24) | 0xFFFFFF;
}

void DrawFullScreen(const TQVTexture& picture, uint32_t alpha)
{
    Engine->Sprites->DrawScaled(0, 0, static_cast<float>(Engine->Width), static_cast<float>(Engine->Height), picture,
                                false, White(alpha));
}

void LoadNextPicture(const std::string& name)
{
    LoadTexture("GRAPHICS\\" + name, 0, 1, NextPicture, 1, static_cast<int32_t>(DataFileKey), true);
    // The name changes at loading, before the picture is fully shown, so a repeated Start with the
    // same name does not restart the cross-fade.
    CurrentPictureName = name;
}

// The progress of the running transition, 0 to 255 and beyond at its end;
// EffectEnd at once when it has no duration.
uint32_t Progress()
{
    if (EffectDuration == 0)
        return EffectEnd;
    // Unsigned subtraction stays right when the tick counter wraps. With a duration of 1000, 400
    // elapsed ticks give 102.
    const uint32_t elapsed = FrameTick - EffectStart;
    return static_cast<uint32_t>(rtl::Round(255.0 / EffectDuration * elapsed));
}

// The page-4 level preview goes out with the picture it was shown on.
void DrawLeavingPreview(uint32_t alpha)
{
    if (PreviousMenuPage == PageLevel)
        MenuKit->DrawPreviewPictures(4, White(alpha));
}

} // namespace

void TEffects::Start(const std::string& pictureName, uint8_t mode, int32_t duration)
{
    // A fade loads nothing and ignores the name, since it only dims the current picture.
    if (mode != EffectFade) {
        if (SameName(pictureName, CurrentPictureName))
            return;
        if (rtl::FileExists("GRAPHICS\\" + pictureName)) {
            LoadNextPicture(pictureName);
        } else {
            // A missing picture falls back to the default one; if that is already current, no
            // transition starts.
            if (SameName(CurrentPictureName, DefaultPicture))
                return;
            LoadNextPicture(DefaultPicture);
        }
    }
    EffectState = mode;
    EffectDuration = static_cast<uint32_t>(std::max(duration, 0));
    // Zero makes the next Draw take the start time, so time spent loading does not shorten the
    // transition.
    EffectSpan = 0;
}

void TEffects::Draw()
{
    if (EffectState != EffectCrossFade && EffectState != EffectFade)
        return;
    if (EffectSpan == 0) {
        EffectSpan = EffectEnd;
        EffectStart = FrameTick;
        DrawFullScreen(CurrentPicture, 255);
        if (EffectState == EffectCrossFade)
            DrawLeavingPreview(255);
        return;
    }
    const uint32_t a = Progress();
    if (EffectState == EffectCrossFade) {
        // The end is tested before 255 - a is formed, as a larger value would wrap around in
        // unsigned arithmetic.
        if (a >= EffectEnd) {
            Finish();
            return;
        }
        // The new picture lies opaque underneath while the old one thins out above it: at progress
        // 102 the old one has alpha 153.
        DrawFullScreen(NextPicture, 255);
        DrawFullScreen(CurrentPicture, 255 - a);
        DrawLeavingPreview(255 - a);
    } else {
        if (a >= EffectEnd) {
            // A finished fade skips Finish, which would replace the current picture with
            // NextPicture.
            EffectState = EffectIdle;
            return;
        }
        DrawFullScreen(CurrentPicture, 255 - a);
    }
}

void TEffects::Finish()
{
    // When idle, the current picture is left alone; otherwise the next one takes over at once,
    // even in mid-transition.
    if (EffectState != EffectIdle) {
        CurrentPicture.Texture = NextPicture.Texture;
        CurrentPicture.Width = NextPicture.Width;
        CurrentPicture.Height = NextPicture.Height;
    }
    EffectState = EffectIdle;
}
