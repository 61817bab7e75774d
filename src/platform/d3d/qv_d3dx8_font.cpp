// The text font: a family name mapped to an installed font by fontconfig,
// the Windows-1252 characters rendered by FreeType into one texture, text
// drawn as sprite quads.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/d3d/qv_d3d8_internal.h"
#include "platform/d3d/qv_d3dx8.h"

namespace {

// Unicode code points of the Windows-1252 bytes 0x80..0x9F (0: unassigned).
constexpr uint16_t Cp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Bytes outside 0x80..0x9F have the same number in Windows-1252 and Unicode, so they pass through;
// the rest go through the table. 0x41 stays 0x41, 0x80 becomes 0x20AC, and 0x81 becomes 0, which
// RenderGlyphs takes as a character to skip.
uint32_t CodePointOf(uint8_t c)
{
    return (c >= 0x80 && c < 0xA0) ? Cp1252High[c - 0x80] : c;
}

// Asks fontconfig for the nearest installed font, so an unknown family gives a substitute rather
// than a failure. The result is empty when no match or no file path comes back.
std::string MatchFontFile(const LOGFONT& d)
{
    std::string file;
    FcPattern* pattern = FcPatternCreate();
    const std::string family = d.lfFaceName.empty() ? std::string("sans-serif") : d.lfFaceName;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Weight is reduced to two steps: 700 (FW_BOLD) and above asks for bold, anything lighter for
    // regular.
    FcPatternAddInteger(pattern, FC_WEIGHT, d.lfWeight >= FW_BOLD ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, d.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must run before FcFontMatch: they add the configured aliases and the
    // default values that matching relies on.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        // The path belongs to the match pattern, so it is copied before that pattern is destroyed.
        file = reinterpret_cast<const char*>(path);
    }
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

// A glyph left at its zero defaults draws nothing and moves the pen by nothing; characters that
// were not rendered rely on this.
struct TGlyph {
    int32_t x = 0, y = 0, width = 0, height = 0; // place in the atlas
    int32_t left = 0, top = 0;                   // bearing from the pen on the baseline
    int32_t advance = 0;
};

} // namespace

// The caller owns the result and frees it with DeleteObject. Null means no description or no
// matching font file.
HFONT CreateFontIndirect(const LOGFONT* Description)
{
    if (!Description)
        return nullptr;
    std::string file = MatchFontFile(*Description);
    if (file.empty())
        return nullptr;
    return new TSystemFont{*Description, std::move(file)};
}

HFONT CreateFont(int32_t Height, int32_t Width, int32_t Escapement, int32_t Orientation, int32_t Weight,
                 uint32_t Italic, uint32_t Underline, uint32_t StrikeOut, uint32_t CharSet, uint32_t OutPrecision,
                 uint32_t ClipPrecision, uint32_t Quality, uint32_t PitchAndFamily, const char* FaceName)
{
    LOGFONT d;
    d.lfHeight = Height;
    d.lfWidth = Width;
    d.lfEscapement = Escapement;
    d.lfOrientation = Orientation;
    d.lfWeight = Weight;
    d.lfItalic = static_cast<uint8_t>(Italic);
    d.lfUnderline = static_cast<uint8_t>(Underline);
    d.lfStrikeOut = static_cast<uint8_t>(StrikeOut);
    d.lfCharSet = static_cast<uint8_t>(CharSet);
    d.lfOutPrecision = static_cast<uint8_t>(OutPrecision);
    d.lfClipPrecision = static_cast<uint8_t>(ClipPrecision);
    d.lfQuality = static_cast<uint8_t>(Quality);
    d.lfPitchAndFamily = static_cast<uint8_t>(PitchAndFamily);
    d.lfFaceName = FaceName ? FaceName : "";
    return CreateFontIndirect(&d);
}

void DeleteObject(HFONT Font)
{
    delete Font;
}

// The pixels stay in memory beside the texture, so OnResetDevice can fill a new texture without
// running FreeType again.
struct D3DXFontGlyphs {
    TGlyph glyphs[256];
    int32_t ascent = 0, lineHeight = 0;
    uint32_t atlasW = 0, atlasH = 0;
    std::vector<uint8_t> rgba; // the atlas: white, coverage in alpha
    TComPtr<IDirect3DTexture8> texture;
};

namespace {

// Renders the characters 32..255 into an atlas of rows.
bool RenderGlyphs(const TSystemFont& font, D3DXFontGlyphs& out)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    bool ok = FT_New_Face(library, font.FileName.c_str(), 0, &face) == 0;
    if (ok) {
        // Negative heights give the character height, positive ones the cell.
        const int32_t h = font.Description.lfHeight;
        // A height of -12 asks for 12 pixels, and a height of 0 falls back to 16.
        FT_UInt pixels = h < 0 ? static_cast<FT_UInt>(-h) : 16;
        if (h > 0) {
            // The cell spans ascender to descender, so it is divided out to get the character
            // size. With ascender 1900, descender -500 and 2000 units per em the ratio is 1.2, and
            // a height of 24 gives 20 pixels. The lower bound of 1 keeps tiny heights from asking
            // for size 0.
            const double cell = static_cast<double>(face->ascender - face->descender) / face->units_per_EM;
            pixels = static_cast<FT_UInt>(std::max(1.0, std::round(h / cell)));
        }
        ok = FT_Set_Pixel_Sizes(face, 0, pixels) == 0;
    }
    if (ok) {
        // FreeType metrics are in 1/64 pixel, hence the shift by 6: 640 becomes 10.
        out.ascent = static_cast<int32_t>(face->size->metrics.ascender >> 6);
        out.lineHeight = static_cast<int32_t>((face->size->metrics.ascender - face->size->metrics.descender) >> 6);
        out.atlasW = 512;
        std::vector<std::vector<uint8_t>> bitmaps(256);
        // The pen starts at 1 and moves on by one extra pixel after each glyph, so linear
        // filtering at a glyph's edge meets an empty gap and not its neighbour.
        int32_t penX = 1, penY = 1, rowH = 0;
        for (int c = 32; c < 256; ++c) {
            const uint32_t code = CodePointOf(static_cast<uint8_t>(c));
            // A skipped character keeps its zero glyph, so one missing character does not fail the
            // whole font.
            if (code == 0 || FT_Load_Char(face, code, FT_LOAD_RENDER) != 0)
                continue;
            const FT_GlyphSlot g = face->glyph;
            TGlyph& glyph = out.glyphs[c];
            glyph.width = static_cast<int32_t>(g->bitmap.width);
            glyph.height = static_cast<int32_t>(g->bitmap.rows);
            glyph.left = g->bitmap_left;
            glyph.top = g->bitmap_top;
            glyph.advance = static_cast<int32_t>(g->advance.x >> 6);
            // Starts a new row when the glyph and its gap no longer fit: at penX 500 a width of 12
            // needs 513 of 512 pixels and wraps. The new row starts below the tallest glyph of the
            // old one.
            if (penX + glyph.width + 1 > static_cast<int32_t>(out.atlasW)) {
                penX = 1;
                penY += rowH + 1;
                rowH = 0;
            }
            glyph.x = penX;
            glyph.y = penY;
            penX += glyph.width + 1;
            rowH = std::max(rowH, glyph.height);
            // The face has a single glyph slot that the next FT_Load_Char overwrites, and the
            // atlas height is not known yet, so the pixels are kept aside here.
            auto& bits = bitmaps[c];
            for (int32_t row = 0; row < glyph.height; ++row) {
                // Rows lie pitch bytes apart, which may be more than the width, so they are copied
                // one at a time and stored without padding.
                const uint8_t* line = g->bitmap.buffer + row * g->bitmap.pitch;
                bits.insert(bits.end(), line, line + glyph.width);
            }
        }
        out.atlasH = 1;
        // The height is the smallest power of two that holds the last row and its gap: 70 used
        // lines give 128.
        while (out.atlasH < static_cast<uint32_t>(penY + rowH + 1))
            out.atlasH *= 2;
        out.rgba.assign(size_t{out.atlasW} * out.atlasH * 4, 0);
        // Colour is white even where alpha is 0, so filtering at glyph edges blends coverage
        // without pulling in a dark fringe.
        for (size_t i = 0; i < out.rgba.size(); i += 4)
            std::memset(&out.rgba[i], 255, 3);
        for (int c = 32; c < 256; ++c) {
            const TGlyph& glyph = out.glyphs[c];
            for (int32_t row = 0; row < glyph.height; ++row) {
                for (int32_t col = 0; col < glyph.width; ++col) {
                    const size_t at = (size_t(glyph.y + row) * out.atlasW + size_t(glyph.x + col)) * 4;
                    out.rgba[at + 3] = bitmaps[c][size_t(row) * size_t(glyph.width) + size_t(col)];
                }
            }
        }
    }
    // Success and failure both come through here, so face and library are freed either way once
    // the library is open.
    if (face)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}

} // namespace

// The font description is read during construction and not kept. When rendering fails the pixels
// stay empty, no texture is made, and Ready reports it.
ID3DXFont::ID3DXFont(IDirect3DDevice8* device, const TSystemFont& font)
    : device_(device), glyphs_(std::make_unique<D3DXFontGlyphs>())
{
    device_->AddRef();
    if (RenderGlyphs(font, *glyphs_))
        OnResetDevice();
}

ID3DXFont::~ID3DXFont()
{
    // Drops the texture and sprite while this object still holds its reference to the device.
    OnLostDevice();
    device_->Release();
}

bool ID3DXFont::Ready() const
{
    return glyphs_->texture != nullptr;
}

HRESULT ID3DXFont::Begin()
{
    if (begun_ || !Ready())
        return D3DERR_INVALIDCALL;
    begun_ = true;
    return sprite_->Begin();
}

HRESULT ID3DXFont::End()
{
    if (!begun_)
        return D3DERR_INVALIDCALL;
    begun_ = false;
    return sprite_->End();
}

// Draws a single line and returns its height. Control characters have empty glyphs, so a line feed
// neither breaks the line nor takes up width.
int32_t ID3DXFont::DrawText(const char* Text, int32_t Count, RECT* Rect, uint32_t Format, D3DCOLOR Color)
{
    if (!Text || !Rect || !Ready())
        return 0;
    const D3DXFontGlyphs& g = *glyphs_;
    const size_t length = Count < 0 ? std::strlen(Text) : static_cast<size_t>(Count);
    int32_t width = 0;
    for (size_t i = 0; i < length; ++i)
        width += g.glyphs[static_cast<uint8_t>(Text[i])].advance;
    // Measuring changes the right and bottom of the rectangle and draws nothing.
    if (Format & DT_CALCRECT) {
        Rect->right = Rect->left + width;
        Rect->bottom = Rect->top + g.lineHeight;
        return g.lineHeight;
    }
    // An inverted rectangle turns clipping off. Clipping works on whole glyphs: one that crosses
    // an edge is left out, not cut.
    const bool clip = !(Format & DT_NOCLIP) && Rect->right >= Rect->left && Rect->bottom >= Rect->top;
    int32_t x = Rect->left, y = Rect->top;
    // In a rectangle from 100 to 300, text 80 wide starts at 160 when centred and at 220 when
    // right aligned. The right and bottom flags come later and override the centring ones.
    if (Format & DT_CENTER)
        x += (RectWidth(*Rect) - width) / 2;
    if (Format & DT_RIGHT)
        x = Rect->right - width;
    if (Format & DT_VCENTER)
        y += (RectHeight(*Rect) - g.lineHeight) / 2;
    if (Format & DT_BOTTOM)
        y = Rect->bottom - g.lineHeight;
    // Outside Begin and End the call opens its own batch, so the device states are switched once
    // per string and not once per glyph.
    const bool ownBatch = !begun_;
    if (ownBatch)
        Begin();
    for (size_t i = 0; i < length; ++i) {
        const TGlyph& glyph = g.glyphs[static_cast<uint8_t>(Text[i])];
        // With y 10, ascent 15 and a glyph top of 12, the baseline is at 25 and the bitmap starts
        // at 13.
        const int32_t left = x + glyph.left, top = y + g.ascent - glyph.top;
        const bool inside = !clip
                            || (left >= Rect->left && left + glyph.width <= Rect->right && top >= Rect->top
                                && top + glyph.height <= Rect->bottom);
        // A space has no pixels and so no quad, but its advance still moves the pen.
        if (glyph.width > 0 && inside) {
            const RECT src{glyph.x, glyph.y, glyph.x + glyph.width, glyph.y + glyph.height};
            const D3DXVECTOR2 at(static_cast<float>(left), static_cast<float>(top));
            sprite_->Draw(g.texture, &src, nullptr, nullptr, 0.0f, &at, Color);
        }
        x += glyph.advance;
    }
    if (ownBatch)
        End();
    return g.lineHeight;
}

// The glyph texture lives in the default pool: made again after a reset.
HRESULT ID3DXFont::OnLostDevice()
{
    // The batch has to be closed first, because End needs the sprite that is released below.
    if (begun_)
        End();
    glyphs_->texture.Reset();
    sprite_.Reset();
    return S_OK;
}

HRESULT ID3DXFont::OnResetDevice()
{
    D3DXFontGlyphs& g = *glyphs_;
    // Calling this twice is harmless: an existing texture is kept. Without rendered pixels there
    // is nothing to upload.
    if (g.texture || g.rgba.empty())
        return S_OK;
    const HRESULT hr =
        device_->CreateTexture(g.atlasW, g.atlasH, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, g.texture.Put());
    if (FAILED(hr))
        return hr;
    D3DLayer::Upload(*g.texture, g.rgba.data());
    return D3DXCreateSprite(device_, sprite_.Put());
}

// On success the caller owns one reference. On failure the half-made font is released and Result
// is left unwritten.
HRESULT D3DXCreateFont(IDirect3DDevice8* Device, HFONT Font, ID3DXFont** Result)
{
    if (!Device || !Font || !Result)
        return D3DERR_INVALIDCALL;
    auto* font = new ID3DXFont(Device, *Font);
    if (!font->Ready()) {
        font->Release();
        return E_FAIL;
    }
    *Result = font;
    return S_OK;
}
