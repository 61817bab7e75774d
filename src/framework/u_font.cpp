/*
 * Makes a D3DX font from a GDI system font and draws single lines of text with it. Init comes
 * first; while Font is null, drawing and the device notices do nothing.
 */
#include "framework/u_font.h"

TSimpleFont::~TSimpleFont()
{
    Release();
}

void TSimpleFont::Init(IDirect3DDevice8* device)
{
    Device = device;
    // A negative Height, such as the default -12, asks GDI for a character height rather than a
    // cell height.
    HFONT systemFont = CreateFont(Height, 0, 0, 0, FW_DONTCARE, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, FaceName.c_str());
    D3DXCreateFont(device, systemFont, Font.Put()); // none when it fails
    if (systemFont)
        DeleteObject(systemFont);
}

void TSimpleFont::Release()
{
    Font.Reset();
    Device = nullptr;
}

void TSimpleFont::OnLostDevice()
{
    if (Font)
        Font->OnLostDevice();
}

void TSimpleFont::OnResetDevice()
{
    if (Font)
        Font->OnResetDevice();
}

void TSimpleFont::DrawText(int32_t x, int32_t y, const std::string& text, uint32_t colour)
{
    if (!Font)
        return;
    RECT rect{x, y, -1, -1};
    Font->Begin();
    Font->DrawText(text.c_str(), static_cast<int32_t>(text.size()), &rect, 0, colour);
    Font->End();
}
