#pragma once
// The text font: a D3DX font made from a system font, one line of text at a
// time (the frame-rate read-out).
#include <cstdint>
#include <string>

#include "platform/d3d/qv_d3dx8.h"
#include "platform/rtl/com_ptr.h"

class TSimpleFont {
public:
    TSimpleFont() = default;
    ~TSimpleFont();
    TSimpleFont(const TSimpleFont&) = delete;
    TSimpleFont& operator=(const TSimpleFont&) = delete;

    // Keeps the device and makes the font; Font stays null on failure.
    void Init(IDirect3DDevice8* device);
    void Release();
    void OnLostDevice();
    void OnResetDevice();
    // One line with its top-left corner at (x, y).
    void DrawText(int32_t x, int32_t y, const std::string& text, uint32_t colour);

    TComPtr<ID3DXFont> Font;
    IDirect3DDevice8* Device = nullptr;
    std::string FaceName = "Verdana";
    int32_t Height = -12;
};
