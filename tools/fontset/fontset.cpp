// The font-set generator: renders the four bitmap fonts of a font set from
// DejaVu with FreeType into one 1024 x 512 glyph texture (white letters with
// a dark outline and a soft shadow; the line colour tints the white), paints
// the 55 x 55 banner square at its bottom-left corner and writes the metrics
// file. The glyphs are packed in rows exactly as the game's loader cuts the
// strips, and the tool reads its metrics file back with the game's reader and
// checks that every glyph rectangle lies where it put the glyph.
//
//   fontset <output folder> <set name>
// writes <output folder>/FONTS/<set name>3.K4P (PNG) and .OFS (text, CR LF).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "canvas.h"
#include "lettering.h"
#include "ui/u_FontSet.h"
#include "ui/u_MenuKit.h"
#include "ui/u_Variables.h"

namespace {

constexpr int TextureWidth = 1024;
constexpr int TextureHeight = 512;
// The game's play-screen emblem: texels x 0 to 54, y 456 to 510.
constexpr int BannerSize = 55;
constexpr int BannerTop = 456;
constexpr int Gap = 2; // LetterGap: clear columns right of every glyph, also the filter's margin

// How one font looks. Spacing is the extra advance most of the program's lines
// in this font use; the font's CharSpacing cancels it and the cell margins,
// so that the pen moves by the letters' own advance. Font 3 serves lines at
// two spacings: the head-up lines and the level page at -3 (the countdown at
// -4) and the manual's text at 0. It takes -1 between them, so that neither
// looks letter-spaced nor crowded; its outline is wide enough for the head-up
// lines to read on a light sky or snow as on dark ground.
struct FontLook {
    const char* family;
    int pixels;
    float outline;
    int shadowOffset;
    int shadowBlur;
    uint32_t fillTop;
    uint32_t fillBottom;
    int spacing;
};

// 0: big buttons; 1: menu lines; 2: hints and messages; 3: game texts and info pages.
const FontLook Looks[FontCount] = {
    {"DejaVu Sans:bold", 36, 1.6f, 2, 2, 0xFFFFFF, 0xBFC4CC, -3},
    {"DejaVu Sans Condensed:bold", 30, 1.5f, 2, 2, 0xFFFFFF, 0xC4C8D0, -3},
    {"DejaVu Sans Condensed:bold", 15, 1.0f, 1, 0, 0xFFFFFF, 0xE2E4E8, -4},
    {"DejaVu Sans Condensed:bold", 19, 1.4f, 1, 1, 0xFFFFFF, 0xE4E7EC, -1},
};

// The characters of glyphs 0 to 57, in Windows-1252 (as the game's GlyphIndex
// numbers them) and as Unicode code points for FreeType.
std::vector<unsigned> GlyphCodePoints()
{
    std::vector<unsigned> points;
    for (unsigned c = '0'; c <= '9'; ++c)
        points.push_back(c);
    for (unsigned c = 'A'; c <= 'Z'; ++c)
        points.push_back(c);
    for (unsigned char c : std::string(" !\"$%&()+,-./:<>?@_"))
        points.push_back(c);
    for (unsigned c : {0xC4u, 0xD6u, 0xDCu})
        points.push_back(c);
    return points;
}

struct RenderedGlyph {
    int advance = 0;
    int left = 0; // ink left of the pen origin
    int top = 0;  // ink above the baseline
    int width = 0;
    int rows = 0;
    std::vector<float> coverage;
};

struct Cell {
    int width = 0;    // texels, letter gap included
    int originX = 0;  // pen origin inside the cell
    int x = 0, y = 0; // where the cell lies in the texture
};

struct Font {
    std::vector<RenderedGlyph> glyphs;
    std::vector<Cell> cells;
    int margin = 0;      // left and top of the ink
    int marginRight = 0; // right and bottom: outline and shadow
    int ascent = 0, descent = 0;
    int height = 0;
    int rows = 0;
    int originY = 0;
};

class FaceSet {
public:
    FaceSet()
    {
        if (FT_Init_FreeType(&library_) != 0)
            throw std::runtime_error("FreeType does not start");
    }
    ~FaceSet()
    {
        for (FT_Face face : faces_)
            FT_Done_Face(face);
        FT_Done_FreeType(library_);
    }
    FaceSet(const FaceSet&) = delete;
    FaceSet& operator=(const FaceSet&) = delete;

    FT_Face Open(const std::string& family, int pixels)
    {
        FT_Face face = nullptr;
        const std::string file = FontFile(family);
        if (FT_New_Face(library_, file.c_str(), 0, &face) != 0)
            throw std::runtime_error("cannot open the font " + file);
        faces_.push_back(face);
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
        return face;
    }

private:
    FT_Library library_ = nullptr;
    std::vector<FT_Face> faces_;
};

RenderedGlyph RenderGlyph(FT_Face face, unsigned codePoint)
{
    if (FT_Load_Char(face, codePoint, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
        throw std::runtime_error("no glyph for U+" + std::to_string(codePoint));
    const FT_GlyphSlot slot = face->glyph;
    RenderedGlyph glyph;
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(slot->bitmap.width);
    glyph.rows = static_cast<int>(slot->bitmap.rows);
    glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.rows);
    for (int y = 0; y < glyph.rows; ++y)
        for (int x = 0; x < glyph.width; ++x)
            glyph.coverage[static_cast<size_t>(y) * glyph.width + x] =
                slot->bitmap.buffer[y * slot->bitmap.pitch + x] / 255.0f;
    return glyph;
}

Font MeasureFont(FaceSet& faces, const FontLook& look)
{
    FT_Face face = faces.Open(look.family, look.pixels);
    Font font;
    font.margin = static_cast<int>(std::ceil(look.outline)) + 1;
    font.marginRight = font.margin + look.shadowOffset + look.shadowBlur;
    for (unsigned point : GlyphCodePoints()) {
        RenderedGlyph glyph = RenderGlyph(face, point);
        font.ascent = std::max(font.ascent, glyph.top);
        font.descent = std::max(font.descent, glyph.rows - glyph.top);
        font.glyphs.push_back(std::move(glyph));
    }
    font.height = font.margin + font.ascent + font.descent + font.marginRight;
    for (const RenderedGlyph& glyph : font.glyphs) {
        Cell cell;
        const int inkLeft = std::min(0, glyph.left);
        const int inkRight = std::max(glyph.advance, glyph.left + glyph.width);
        cell.originX = font.margin - inkLeft;
        cell.width = cell.originX + inkRight + font.marginRight + Gap;
        font.cells.push_back(cell);
    }
    return font;
}

// Rows as the game's loader cuts the strip: a glyph that would cross the
// texture's right edge begins the next row.
void PackRows(Font& font)
{
    int x = 0;
    font.rows = 1;
    for (Cell& cell : font.cells) {
        if (x + cell.width > TextureWidth) {
            x = 0;
            ++font.rows;
        }
        cell.x = x;
        x += cell.width;
    }
    if (font.rows > OfsMaxRows)
        throw std::runtime_error("a font needs more than five rows");
}

void PaintGlyph(Canvas& canvas, const Font& font, const FontLook& look, const RenderedGlyph& glyph, const Cell& cell)
{
    // The cell's coverage, outline grown from it and the shadow blurred from
    // the outline, all in the cell without the letter gap.
    const int w = cell.width - Gap, h = font.height;
    std::vector<float> ink(static_cast<size_t>(w) * h, 0.0f);
    const int baseline = font.margin + font.ascent;
    for (int y = 0; y < glyph.rows; ++y)
        for (int x = 0; x < glyph.width; ++x) {
            const int cx = cell.originX + glyph.left + x, cy = baseline - glyph.top + y;
            if (cx >= 0 && cy >= 0 && cx < w && cy < h)
                ink[static_cast<size_t>(cy) * w + cx] = glyph.coverage[static_cast<size_t>(y) * glyph.width + x];
        }
    const std::vector<float> outline = Dilate(ink, w, h, look.outline);
    const std::vector<float> shadow = look.shadowBlur > 0 ? BoxBlur(outline, w, h, look.shadowBlur) : outline;
    const Colour shadowColour = Rgb(0x000000, 0.55f);
    const Colour outlineColour = Rgb(0x101418, 0.95f);
    const float glyphTop = static_cast<float>(baseline - font.ascent);
    for (int y = 0; y < h; ++y) {
        const Colour fill =
            Mix(Rgb(look.fillTop), Rgb(look.fillBottom), Clamp01((y - glyphTop) / std::max(1.0f, baseline - glyphTop)));
        for (int x = 0; x < w; ++x) {
            const int tx = cell.x + x, ty = cell.y + y;
            const int sx = x - look.shadowOffset, sy = y - look.shadowOffset;
            if (sx >= 0 && sy >= 0)
                canvas.Blend(tx, ty, shadowColour, shadow[static_cast<size_t>(sy) * w + sx]);
            canvas.Blend(tx, ty, outlineColour, outline[static_cast<size_t>(y) * w + x]);
            canvas.Blend(tx, ty, fill, ink[static_cast<size_t>(y) * w + x]);
        }
    }
}

// The play screen's emblem: a dark plate with a gold rim and a small tower of
// three stones on it.
void PaintBanner(Canvas& canvas)
{
    const float cx = BannerSize / 2.0f, cy = BannerTop + BannerSize / 2.0f;
    const int x1 = BannerSize - 1, y0 = BannerTop, y1 = BannerTop + BannerSize - 1;
    canvas.Shape(
        0, y0, x1, y1, [&](float x, float y) { return RoundedBox(x, y, cx, cy, 26, 26, 9); },
        [&](float, float y) { return Mix(Rgb(0xE8C46A), Rgb(0x8A6422), (y - y0) / BannerSize); });
    canvas.Shape(
        0, y0, x1, y1, [&](float x, float y) { return RoundedBox(x, y, cx, cy, 23, 23, 7); },
        [&](float, float y) { return Mix(Rgb(0x27384E), Rgb(0x101822), (y - y0) / BannerSize); });
    struct Stone {
        float x, y, hw, hh;
        uint32_t top, bottom;
    };
    const Stone stones[] = {{27.5f, 44, 15, 5, 0xC9B79A, 0x8C7A5E},
                            {24.5f, 33, 11, 5, 0xB9C6CF, 0x75838E},
                            {30.5f, 22, 9, 5, 0xD8A878, 0x9A6A3E}};
    for (const Stone& s : stones) {
        const float sy = BannerTop + s.y;
        canvas.Shape(
            0, y0, x1, y1, [&](float x, float y) { return RoundedBox(x, y, s.x, sy, s.hw, s.hh, 2.5f); },
            [&](float, float y) { return Mix(Rgb(s.top), Rgb(s.bottom), Clamp01((y - sy + s.hh) / (2 * s.hh))); });
    }
}

// The metrics file of the packed fonts, with the program's default line styles.
TFontSetFile MetricsFile(const std::vector<Font>& fonts)
{
    TFontSetFile file;
    file.LastFont = FontCount - 1;
    file.LastStyle = StyleCount - 1;
    file.LastEdge = GlyphCount;
    file.ScalePercent = 100;
    file.LetterGap = Gap;
    int rowHeight = 0;
    for (const Font& font : fonts)
        rowHeight = std::max(rowHeight, font.height + 1);
    file.RowHeight = static_cast<uint16_t>(rowHeight);
    for (int f = 0; f < FontCount; ++f) {
        const Font& font = fonts[static_cast<size_t>(f)];
        TFontMetrics& metrics = file.Metrics[static_cast<size_t>(f)];
        int edge = 0;
        for (int g = 0; g < GlyphCount; ++g) {
            metrics.GlyphX[static_cast<size_t>(g)] = static_cast<uint16_t>(edge);
            edge += font.cells[static_cast<size_t>(g)].width;
        }
        metrics.GlyphX[GlyphCount] = static_cast<uint16_t>(edge);
        metrics.GlyphHeight = static_cast<int16_t>(font.height);
        metrics.CharSpacing = static_cast<int16_t>(-(font.margin + font.marginRight) - Looks[f].spacing);
        metrics.OriginX = 0;
        metrics.OriginY = static_cast<int16_t>(font.originY);
    }
    file.Styles = DefaultLineStyles;
    return file;
}

// Reads the metrics back with the game's reader and row rule and compares
// every glyph rectangle with the cell the glyph was painted in.
void CheckWithTheGameLoader(const std::string& ofsPath, const std::vector<Font>& fonts)
{
    std::ifstream in(ofsPath, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    rtl::TStringList lines;
    lines.SetText(text);
    lines.FileName = ofsPath;
    const TFontSetFile file = ReadFontSetFile(lines);
    for (int f = 0; f <= file.LastFont; ++f) {
        FontMetrics[f] = file.Metrics[f];
        GlyphRowStarts[f] = GlyphRowStartsFor(file.Metrics[f], file.LastEdge, TextureWidth);
    }
    LetterGap = file.LetterGap;
    FontRowHeight = file.RowHeight;
    const TMenuKit menu;
    for (int f = 0; f < FontCount; ++f)
        for (int g = 0; g < GlyphCount; ++g) {
            const Cell& cell = fonts[static_cast<size_t>(f)].cells[static_cast<size_t>(g)];
            const RECT rect = menu.GlyphRect(static_cast<uint8_t>(f), static_cast<uint8_t>(g));
            const bool same = rect.left == cell.x && rect.top == cell.y && rect.right == cell.x + cell.width - Gap
                              && rect.bottom == cell.y + fonts[static_cast<size_t>(f)].height;
            if (!same)
                throw std::runtime_error("font " + std::to_string(f) + " glyph " + std::to_string(g)
                                         + ": the loader finds it at " + std::to_string(rect.left) + ","
                                         + std::to_string(rect.top) + ", the tool put it at " + std::to_string(cell.x)
                                         + "," + std::to_string(cell.y));
        }
}

void Generate(const std::string& folder, const std::string& setName)
{
    FaceSet faces;
    std::vector<Font> fonts;
    int y = 0;
    int rowHeight = 0;
    for (const FontLook& look : Looks) {
        fonts.push_back(MeasureFont(faces, look));
        rowHeight = std::max(rowHeight, fonts.back().height + 1);
    }
    // Fonts stack downwards; rows within a font lie FontRowHeight apart.
    for (Font& font : fonts) {
        PackRows(font);
        font.originY = y;
        int row = -1;
        int lastX = TextureWidth;
        for (Cell& cell : font.cells) {
            if (cell.x < lastX)
                ++row;
            lastX = cell.x;
            cell.y = font.originY + row * rowHeight;
        }
        y = font.originY + (font.rows - 1) * rowHeight + font.height + 1;
    }
    if (y > BannerTop)
        throw std::runtime_error("the fonts need " + std::to_string(y) + " texel rows; the banner starts at "
                                 + std::to_string(BannerTop));

    Canvas canvas(TextureWidth, TextureHeight);
    for (size_t f = 0; f < fonts.size(); ++f)
        for (size_t g = 0; g < fonts[f].glyphs.size(); ++g)
            PaintGlyph(canvas, fonts[f], Looks[f], fonts[f].glyphs[g], fonts[f].cells[g]);
    PaintBanner(canvas);

    const std::filesystem::path dir = std::filesystem::path(folder) / "FONTS";
    std::filesystem::create_directories(dir);
    const std::string base = (dir / (setName + "3")).string();
    if (!canvas.Save(base + ".K4P", true, false))
        throw std::runtime_error("cannot write " + base + ".K4P");
    const rtl::TStringList lines = FontSetFileLines(MetricsFile(fonts));
    {
        std::ofstream out(base + ".OFS", std::ios::binary);
        out << lines.Text();
        if (!out)
            throw std::runtime_error("cannot write " + base + ".OFS");
    }
    CheckWithTheGameLoader(base + ".OFS", fonts);
    std::printf("font set %s: %d of %d texel rows used\n", setName.c_str(), y, BannerTop);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fontset <output folder> <set name>\n");
        return 2;
    }
    try {
        Generate(argv[1], argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fontset: %s\n", error.what());
        return 1;
    }
    return 0;
}
