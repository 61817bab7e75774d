// The bitmap fonts: loading a font set, the character-to-glyph rule, where a
// glyph lies in the texture, how far the pen advances and how wide a text is.
#include <cmath>

#include "framework/u_Encrypt.h"
#include "platform/rtl/rtl_convert.h"
#include "platform/rtl/rtl_files.h"
#include "ui/u_FontSet.h"
#include "ui/u_MenuKit.h"
#include "ui/u_Variables.h"

namespace {

const char* const FontListFile = "FONTS.TXT";

int32_t Rnd(double value)
{
    return rtl::Round(value);
}

} // namespace

// False means no font data changed, yet FontSetIndex already holds the new number, since it is set
// before the checks. A throw while the files are read or checked leaves the same state, because
// tables and texture go into locals first.
bool TMenuKit::LoadFontSet(uint8_t setIndex)
{
    rtl::TStringList sets;
    Encrypt->LoadStrings(FontListFile, 1, sets, static_cast<int32_t>(DataFileKey), true);
    // Clamped by FontSetCount, not by the list just read: with 3 sets, index 7 becomes 2. The
    // lookup below checks the list's own length again.
    if (FontSetCount > 0 && setIndex >= FontSetCount)
        setIndex = static_cast<uint8_t>(FontSetCount - 1);
    FontSetIndex = setIndex;
    const std::string name = setIndex < sets.Count() ? sets[setIndex] : "";
    const std::string textureFile = "FONTS\\" + name + "3.K4P";
    if (name.empty() || !rtl::FileExists(textureFile))
        return false;

    // Everything is read and checked before any font global changes.
    rtl::TStringList lines;
    Encrypt->LoadStrings("FONTS\\" + name + "3.OFS", 1, lines, static_cast<int32_t>(DataFileKey), true);
    const TFontSetFile file = ReadFontSetFile(lines);
    TQVTexture texture;
    if (FAILED(LoadTexture(textureFile, 0, 1, texture, 1, static_cast<int32_t>(DataFileKey), true)))
        throw ELayoutError(textureFile + ": not a picture the texture loader reads");
    // Starts from the current rows, so fonts past LastFont keep theirs.
    std::array<std::array<uint16_t, 4>, FontCount> rowStarts = GlyphRowStarts;
    for (int f = 0; f <= file.LastFont; ++f) {
        try {
            rowStarts[f] = GlyphRowStartsFor(file.Metrics[f], file.LastEdge, texture.Width);
        } catch (const ELayoutError& error) {
            throw ELayoutError(lines.FileName + ": font " + std::to_string(f) + ": " + error.what());
        }
    }

    FontTexture = texture;
    for (int f = 0; f <= file.LastFont; ++f) {
        FontMetrics[f] = file.Metrics[f];
        FontAdjust[f] = file.Adjust[f];
    }
    GlyphRowStarts = rowStarts;
    FontScalePercent = file.ScalePercent;
    UpdateFontScale();
    FontRowHeight = file.RowHeight;
    LetterGap = file.LetterGap;
    for (int s = 0; s <= file.LastStyle; ++s) {
        // Copied field by field: PulseMin, PulseMax and Flag are not in the file, and a
        // whole-struct copy would reset them to defaults.
        TLineStyle& style = LineStyles[s];
        style.Lo = file.Styles[s].Lo;
        style.Hi = file.Styles[s].Hi;
        style.FadeInSpeed = file.Styles[s].FadeInSpeed;
        style.FadeOutSpeed = file.Styles[s].FadeOutSpeed;
        style.ColourA = file.Styles[s].ColourA;
        style.ColourB = file.Styles[s].ColourB;
    }
    return true;
}

// Has to run again after a change of FontScalePercent, ScaleX or ScaleY. 150 percent at a ScaleX
// of 0.8 gives 1.2.
void TMenuKit::UpdateFontScale()
{
    FontScaleX = static_cast<float>(FontScalePercent * static_cast<double>(ScaleX) / 100.0);
    FontScaleY = static_cast<float>(FontScalePercent * static_cast<double>(ScaleY) / 100.0);
}

uint8_t TMenuKit::GlyphIndex(char ch) const
{
    const auto c = static_cast<unsigned char>(ch);
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>(c - '0');
    if (c >= 'A' && c <= 'Z')
        return static_cast<uint8_t>(10 + c - 'A');
    // The order is that of the glyph strip: '%' at position 4 is glyph 40, and the last umlaut is
    // glyph 57. Lower-case letters have no glyph.
    static constexpr char Others[] = " !\"$%&()+,-./:<>?@_\xC4\xD6\xDC";
    for (int k = 0; Others[k] != 0; ++k)
        if (static_cast<unsigned char>(Others[k]) == c)
            return static_cast<uint8_t>(36 + k);
    return NoGlyph;
}

int32_t TMenuKit::TextWidth(const std::string& text, uint8_t font) const
{
    if (text.empty())
        return 0;
    const TFontMetrics& metrics = FontMetrics[font];
    int32_t width = 0;
    for (char ch : text) {
        const uint8_t g = GlyphIndex(ch);
        if (g == NoGlyph)
            continue;
        width +=
            Rnd((metrics.GlyphX[g + 1] - metrics.GlyphX[g] + metrics.CharSpacing) * static_cast<double>(FontScaleX));
    }
    // The last glyph has no neighbour, so its CharSpacing comes off again: glyphs 10 and 12 wide
    // with a CharSpacing of 2 at scale 1 give 12 + 14 - 2 = 24.
    if (metrics.CharSpacing < width)
        width -= Rnd(metrics.CharSpacing * static_cast<double>(FontScaleX));
    return width;
}

RECT TMenuKit::GlyphRect(uint8_t font, uint8_t glyph) const
{
    const TFontMetrics& metrics = FontMetrics[font];
    const int row = GlyphRow(GlyphRowStarts[font], metrics, glyph);
    // Strip positions become texture positions by taking off the row's start. For a glyph from 300
    // to 400 in a row starting at 200, with OriginX 4 and LetterGap 1, left is 104 and right 203.
    const int32_t dx = row == 0 ? metrics.OriginX : metrics.OriginX - GlyphRowStarts[font][row - 1];
    const int32_t dy = row * FontRowHeight;
    RECT rect;
    rect.left = metrics.GlyphX[glyph] + dx;
    rect.top = metrics.OriginY + dy;
    rect.right = metrics.GlyphX[glyph + 1] + dx - LetterGap;
    rect.bottom = metrics.OriginY + metrics.GlyphHeight + dy;
    return rect;
}

int32_t TMenuKit::GlyphAdvance(uint8_t font, uint8_t glyph, int32_t spacing) const
{
    const TFontMetrics& metrics = FontMetrics[font];
    // Rounded per glyph, so the pen stays on whole pixels; the result is negative when spacing is
    // low enough.
    return Rnd((metrics.GlyphX[glyph + 1] - metrics.GlyphX[glyph] + metrics.CharSpacing - LetterGap + FontAdjust[font]
                + spacing)
               * static_cast<double>(FontScaleX));
}
