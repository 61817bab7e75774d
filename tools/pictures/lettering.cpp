/*
 * Finds a font through fontconfig, renders a line of text with FreeType and paints it onto a
 * Canvas. DrawCentred drives it: Render builds a padded coverage mask from the glyphs, Dilate
 * widens it into the outline, BoxBlur softens the outline into the shadow, and the layers are
 * blended from the shadow up to the fill. FaceFor keeps opened faces in faces_ for the life of the
 * Lettering, so a family is looked up and opened once.
 */
#include "lettering.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

std::string FontFile(const std::string& family)
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    // Both substitutions have to come before FcFontMatch, which expects a completed pattern. The
    // match is the nearest font, so a family that is not installed usually yields another font and
    // not the exception below.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    // The path belongs to the match, so it is copied into the string before the match is
    // destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    if (file.empty())
        throw std::runtime_error("no font for " + family);
    return file;
}

std::vector<float> Dilate(const std::vector<float>& mask, int w, int h, float radius)
{
    std::vector<float> out(mask.size(), 0.0f);
    const int r = static_cast<int>(std::ceil(radius));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float best = 0;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h)
                        continue;
                    // Coverage fades over one pixel around the radius: for radius 2, a covered
                    // pixel counts fully at distance 1, half at 2 and not at all at 3. Taking the
                    // maximum keeps overlapping neighbours from adding up past full coverage.
                    const float fall = Clamp01(radius + 0.5f - std::hypot(float(dx), float(dy)));
                    best = std::max(best, mask[static_cast<size_t>(sy) * w + sx] * fall);
                }
            out[static_cast<size_t>(y) * w + x] = best;
        }
    return out;
}

std::vector<float> BoxBlur(const std::vector<float>& mask, int w, int h, int radius)
{
    // A square box blur splits into a pass along the rows and one along the columns, which costs 2
    // x (2 radius + 1) reads per pixel instead of the square. Reads past a border repeat the
    // border pixel; radius 0 returns the mask unchanged.
    std::vector<float> tmp(mask.size()), out(mask.size());
    const float n = 2.0f * radius + 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float s = 0;
            for (int d = -radius; d <= radius; ++d)
                s += mask[static_cast<size_t>(y) * w + std::clamp(x + d, 0, w - 1)];
            tmp[static_cast<size_t>(y) * w + x] = s / n;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float s = 0;
            for (int d = -radius; d <= radius; ++d)
                s += tmp[static_cast<size_t>(std::clamp(y + d, 0, h - 1)) * w + x];
            out[static_cast<size_t>(y) * w + x] = s / n;
        }
    return out;
}

Lettering::Lettering()
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        throw std::runtime_error("FreeType does not start");
    library_ = library;
}

Lettering::~Lettering()
{
    // The faces go first, because FT_Done_FreeType also frees whatever faces the library still
    // holds.
    for (auto& entry : faces_)
        FT_Done_Face(static_cast<FT_Face>(entry.second));
    FT_Done_FreeType(static_cast<FT_Library>(library_));
}

void* Lettering::FaceFor(const std::string& family, int pixelHeight)
{
    FT_Face face = nullptr;
    for (auto& entry : faces_)
        if (entry.first == family)
            face = static_cast<FT_Face>(entry.second);
    if (!face) {
        if (FT_New_Face(static_cast<FT_Library>(library_), FontFile(family).c_str(), 0, &face) != 0)
            throw std::runtime_error("cannot open the font of " + family);
        faces_.emplace_back(family, face);
    }
    // The size is set on every call, cached face or not, since one face serves all sizes of its
    // family and keeps the last one set. Width 0 means the same as the height.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelHeight));
    return face;
}

Lettering::Mask Lettering::Render(const std::string& text, const TextStyle& style)
{
    FT_Face face = static_cast<FT_Face>(FaceFor(style.family, style.pixelHeight));
    // FreeType metrics are in 1/64 pixel, hence the shift by 6. The descender is negative below
    // the baseline: -450 shifts to -8, a descent of 8 rows.
    const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    const int descent = static_cast<int>(-(face->size->metrics.descender >> 6));
    float width = 0;
    // Each byte is taken as one character code. This pass only adds up the advances, to size the
    // mask before anything is rendered.
    for (unsigned char ch : text) {
        FT_Load_Char(face, ch, FT_LOAD_DEFAULT);
        width += (face->glyph->advance.x >> 6) + style.tracking;
    }
    // Room on every side for the effects, which are built inside the same mask: with the default
    // style 2 + 3 + 4 + 2 = 11 pixels.
    const int pad = static_cast<int>(std::ceil(style.outlineWidth + style.shadowOffset + style.shadowBlur)) + 2;
    Mask mask;
    mask.width = static_cast<int>(std::ceil(width)) + 2 * pad;
    mask.height = ascent + descent + 2 * pad;
    mask.ascent = ascent + pad;
    mask.coverage.assign(static_cast<size_t>(mask.width) * mask.height, 0.0f);
    float penX = static_cast<float>(pad);
    for (unsigned char ch : text) {
        FT_Load_Char(face, ch, FT_LOAD_RENDER);
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        // The pen keeps its fraction and is cut to whole pixels only here, so fractional tracking
        // adds up along the line. bitmap_top counts upwards from the baseline, hence the
        // subtraction.
        const int left = static_cast<int>(penX) + face->glyph->bitmap_left;
        const int top = mask.ascent - face->glyph->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned col = 0; col < bitmap.width; ++col) {
                const int x = left + static_cast<int>(col), y = top + static_cast<int>(row);
                if (x < 0 || y < 0 || x >= mask.width || y >= mask.height)
                    continue;
                float& c = mask.coverage[static_cast<size_t>(y) * mask.width + x];
                // Neighbouring glyph boxes can overlap; the maximum stops an empty corner of one
                // from erasing the other.
                c = std::max(c, bitmap.buffer[row * bitmap.pitch + col] / 255.0f);
            }
        penX += (face->glyph->advance.x >> 6) + style.tracking;
    }
    return mask;
}

void Lettering::DrawCentred(Canvas& canvas, const std::string& text, float x, float baseline, const TextStyle& style)
{
    const Mask mask = Render(text, style);
    const int w = mask.width, h = mask.height;
    const int left = static_cast<int>(std::lround(x - w / 2.0f));
    const int top = static_cast<int>(std::lround(baseline)) - mask.ascent;
    // The outline includes the letters' own area, and the fill is laid over it. At width 0 it is
    // the plain mask, still painted in the outline colour below the fill.
    const std::vector<float> outline =
        style.outlineWidth > 0 ? Dilate(mask.coverage, w, h, style.outlineWidth) : mask.coverage;
    const std::vector<float> shadow = BoxBlur(outline, w, h, static_cast<int>(style.shadowBlur));
    const int offset = static_cast<int>(style.shadowOffset);
    const float glyphTop = static_cast<float>(mask.ascent - style.pixelHeight * 0.72f);
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w; ++i) {
            // Reading up and to the left moves the shadow down and to the right. The offset must
            // not be negative, as only the lower bounds are checked.
            const int sx = i - offset, sy = y - offset;
            if (sx >= 0 && sy >= 0)
                canvas.Blend(left + i, top + y, style.shadow, shadow[static_cast<size_t>(sy) * w + sx]);
        }
    for (int y = 0; y < h; ++y) {
        // Runs from 0 at glyphTop to 1 at the baseline; the clamp gives parts below the baseline
        // the bottom colour. pixelHeight must be above 0 for the divisor.
        const float t = Clamp01((y - glyphTop) / (mask.ascent - glyphTop));
        const Colour fill = Mix(style.top, style.bottom, t);
        for (int i = 0; i < w; ++i) {
            const size_t k = static_cast<size_t>(y) * w + i;
            canvas.Blend(left + i, top + y, style.outline, outline[k]);
            canvas.Blend(left + i, top + y, fill, mask.coverage[k]);
        }
    }
}
