/*
 * Loads the cursor sprite with its offset and tint into the shared MouseState, then uses them
 * frame by frame. LoadCursor must run before Draw, which takes its position from MouseState and
 * its picture from CursorTexture.
 */
#include "ui/u_Cursor.h"

#include <algorithm>

#include "framework/qv_engine.h"
#include "framework/u_Encrypt.h"
#include "framework/u_surface.h"
#include "platform/rtl/rtl_convert.h"
#include "platform/rtl/rtl_files.h"
#include "platform/win/win_window.h"
#include "ui/u_MenuKit.h"
#include "ui/u_Variables.h"

TCursor* Cursor = nullptr;

namespace {

const char* const CursorPicture = "GRAPHICS\\CURSOR.K4P";
const char* const CursorSettings = "CURSOR.TXT";

} // namespace

void TMenuKit::LoadCursor()
{
    if (rtl::FileExists(CursorPicture))
        LoadTexture(CursorPicture, 0, 1, CursorTexture, 1, static_cast<int32_t>(DataFileKey), true);
    // Without the settings file the sprite sits exactly at the pointer, in opaque white, which
    // leaves its colours unchanged.
    if (!rtl::FileExists(CursorSettings)) {
        MouseState.HotX = 0;
        MouseState.HotY = 0;
        MouseState.CursorColour = 0xFFFFFFFF;
        return;
    }
    rtl::TStringList lines;
    Encrypt->LoadStrings(CursorSettings, 1, lines, static_cast<int32_t>(DataFileKey), true);
    // The limits passed here match int8_t, so the cast loses nothing. All three values are read
    // before MouseState changes.
    const auto hotX = static_cast<int8_t>(rtl::IntAtInRange(lines, 0, "hot spot x", INT8_MIN, INT8_MAX));
    const auto hotY = static_cast<int8_t>(rtl::IntAtInRange(lines, 1, "hot spot y", INT8_MIN, INT8_MAX));
    const auto colour = static_cast<uint32_t>(rtl::IntAtInRange(lines, 2, "colour", 0, UINT32_MAX));
    MouseState.HotX = hotX;
    MouseState.HotY = hotY;
    MouseState.CursorColour = colour;
}

void TCursor::KeepInWindow()
{
    if (Engine->FullScreen)
        return;
    POINT pointer{};
    GetCursorPos(&pointer);
    // The pointer is in screen coordinates, so both client corners are converted before comparing.
    // With the corner at (100, 50) and an 800 by 600 client area, a stray pointer goes to (500,
    // 350).
    POINT topLeft{Engine->ClientRect.left, Engine->ClientRect.top};
    POINT bottomRight{Engine->ClientRect.right, Engine->ClientRect.bottom};
    ClientToScreen(Engine->Wnd, &topLeft);
    ClientToScreen(Engine->Wnd, &bottomRight);
    const bool inside =
        pointer.x >= topLeft.x && pointer.x <= bottomRight.x && pointer.y >= topLeft.y && pointer.y <= bottomRight.y;
    if (!inside)
        SetCursorPos(topLeft.x + Engine->Width / 2, topLeft.y + Engine->Height / 2);
}

void TCursor::Draw(int8_t dx, int8_t dy, float scale, uint32_t colour)
{
    // The sum is clamped before it is narrowed: X 3 with dx -5 gives 0, where a bare cast of -2
    // would give 65534.
    const auto x = static_cast<uint16_t>(std::clamp<int32_t>(MouseState.X + dx, 0, UINT16_MAX));
    const auto y = static_cast<uint16_t>(std::clamp<int32_t>(MouseState.Y + dy, 0, UINT16_MAX));
    if (scale == 1.0f)
        Engine->Sprites->Draw(x, y, CursorTexture, colour);
    else
        Engine->Sprites->DrawScaled(x, y, scale, scale, CursorTexture, true, colour);
}
