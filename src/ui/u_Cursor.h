#pragma once
// The program's own mouse cursor: the sprite GRAPHICS\CURSOR.K4P drawn at the
// pointer plus the hot-spot offset of CURSOR.TXT, tinted with its colour
// (TMenuKit::LoadCursor reads both). In a window the system pointer is kept
// inside the client area.
#include <cstdint>

class TCursor {
public:
    // Windowed only: a pointer outside the client area (its bounds count as
    // inside) is moved to the middle of it. Once per frame.
    void KeepInWindow();
    // Draws the sprite at the pointer plus (dx, dy), no further left or up
    // than the screen's corner; a scale other than 1 scales the sprite, not
    // the offset. Inside the caller's sprite drawing, last of the frame's sprites.
    void Draw(int8_t dx, int8_t dy, float scale, uint32_t colour);
};

extern TCursor* Cursor;
