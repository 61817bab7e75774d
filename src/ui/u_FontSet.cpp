/*
 * Converts a font set's metrics between the lines of its text file and a TFontSetFile, and works
 * out which texture row a glyph lies in. The file has no markers: the three counts near its top
 * fix where the later blocks begin, so reader and writer share the same position helpers and must
 * change together. Row starts are computed from the glyph edges and the texture width; GlyphRow
 * then looks a glyph up in them, using the same edges.
 */
#include "ui/u_FontSet.h"

#include <vector>

#include "platform/rtl/rtl_convert.h"

namespace {

int32_t ValueAt(const rtl::TStringList& lines, int index, const char* field, int64_t min, int64_t max)
{
    return static_cast<int32_t>(rtl::IntAtInRange(lines, index, field, min, max));
}

int16_t Signed16At(const rtl::TStringList& lines, int index, const char* field)
{
    return static_cast<int16_t>(ValueAt(lines, index, field, INT16_MIN, INT16_MAX));
}

int StyleBlock(int lastFont)
{
    return OfsFontBlock + OfsLinesPerFont * (lastFont + 1);
}

int EdgeBlock(int lastFont, int lastStyle)
{
    return StyleBlock(lastFont) + OfsLinesPerStyle * (lastStyle + 1);
}

// Position of the line behind the last glyph edge. With LastFont 3, LastStyle 5 and LastEdge 60
// the styles begin at 11 + 4 * 4 = 27, the edges at 27 + 6 * 6 = 63, and this gives 63 + 4 * 61 =
// 307.
int LetterGapLine(int lastFont, int lastStyle, int lastEdge)
{
    return EdgeBlock(lastFont, lastStyle) + (lastFont + 1) * (lastEdge + 1);
}

} // namespace

int TFontSetFile::LineCount() const
{
    return LetterGapLine(LastFont, LastStyle, LastEdge) + 1 + LastFont + 1;
}

TFontSetFile ReadFontSetFile(const rtl::TStringList& lines)
{
    TFontSetFile file;
    // The counts come first because they size the loops and place the blocks below; their upper
    // limits keep the loops inside the fixed arrays.
    file.LastFont = ValueAt(lines, OfsLastFontLine, "highest font number", 0, FontCount - 1);
    file.LastStyle = ValueAt(lines, OfsLastStyleLine, "highest line style", 0, StyleCount - 1);
    // Glyphs past the last edge would have no right edge: the file must give
    // every glyph of the set.
    file.LastEdge = ValueAt(lines, OfsLastEdgeLine, "highest glyph edge", GlyphCount, GlyphEdgeCount - 1);
    for (int f = 0; f <= file.LastFont; ++f)
        file.Metrics[f].OriginX = Signed16At(lines, f, "OriginX");
    bool scaleIsNumber = true;
    try {
        rtl::StrToInt(lines[OfsScaleLine]);
    } catch (const rtl::EConvertError&) {
        scaleIsNumber = false;
    }
    file.ScalePercent =
        scaleIsNumber ? static_cast<uint16_t>(ValueAt(lines, OfsScaleLine, "font scale", 0, UINT16_MAX)) : 100;
    file.RowHeight = static_cast<uint16_t>(ValueAt(lines, OfsRowHeightLine, "row height", 0, UINT16_MAX));
    // Read for its check alone; the value is dropped.
    Signed16At(lines, OfsReservedLine, "reserved value");
    for (int f = 0; f <= file.LastFont; ++f) {
        const int line = OfsFontBlock + OfsLinesPerFont * f;
        file.Metrics[f].CharSpacing = Signed16At(lines, line, "CharSpacing");
        Signed16At(lines, line + 1, "reserved value");
        file.Metrics[f].GlyphHeight = Signed16At(lines, line + 2, "GlyphHeight");
        file.Metrics[f].OriginY = Signed16At(lines, line + 3, "OriginY");
    }
    for (int s = 0; s <= file.LastStyle; ++s) {
        const int line = StyleBlock(file.LastFont) + OfsLinesPerStyle * s;
        TLineStyle& style = file.Styles[s];
        style.Hi = static_cast<uint8_t>(ValueAt(lines, line, "Hi", 0, 255));
        style.Lo = static_cast<uint8_t>(ValueAt(lines, line + 1, "Lo", 0, 255));
        style.FadeInSpeed = static_cast<uint32_t>(ValueAt(lines, line + 2, "FadeInSpeed", 0, INT32_MAX));
        style.FadeOutSpeed = static_cast<uint32_t>(ValueAt(lines, line + 3, "FadeOutSpeed", 0, INT32_MAX));
        // Colours stay within 24 bits, because drawing adds the alpha into the top byte.
        style.ColourA = static_cast<uint32_t>(ValueAt(lines, line + 4, "ColourA", 0, 0xFFFFFF));
        style.ColourB = static_cast<uint32_t>(ValueAt(lines, line + 5, "ColourB", 0, 0xFFFFFF));
    }
    for (int f = 0; f <= file.LastFont; ++f) {
        const int line = EdgeBlock(file.LastFont, file.LastStyle) + (file.LastEdge + 1) * f;
        for (int g = 0; g <= file.LastEdge; ++g) {
            // An edge before the one on its left would give a glyph a
            // negative width.
            const int64_t min = g == 0 ? 0 : file.Metrics[f].GlyphX[g - 1];
            file.Metrics[f].GlyphX[g] = static_cast<uint16_t>(ValueAt(lines, line + g, "GlyphX", min, UINT16_MAX));
        }
    }
    const int gapLine = LetterGapLine(file.LastFont, file.LastStyle, file.LastEdge);
    file.LetterGap = static_cast<uint8_t>(ValueAt(lines, gapLine, "LetterGap", 0, 255));
    for (int f = 0; f <= file.LastFont; ++f)
        file.Adjust[f] = static_cast<int8_t>(ValueAt(lines, gapLine + 1 + f, "FontAdjust", -128, 127));
    return file;
}

rtl::TStringList FontSetFileLines(const TFontSetFile& file)
{
    // Lines without a field, such as 4, 10 and the second of a font's four, keep this 0, which the
    // reader accepts.
    std::vector<int64_t> values(static_cast<size_t>(file.LineCount()), 0);
    for (int f = 0; f <= file.LastFont; ++f)
        values[f] = file.Metrics[f].OriginX;
    values[OfsScaleLine] = file.ScalePercent;
    values[OfsRowHeightLine] = file.RowHeight;
    values[OfsLastFontLine] = file.LastFont;
    values[OfsLastStyleLine] = file.LastStyle;
    values[OfsLastEdgeLine] = file.LastEdge;
    for (int f = 0; f <= file.LastFont; ++f) {
        const int line = OfsFontBlock + OfsLinesPerFont * f;
        values[line] = file.Metrics[f].CharSpacing;
        values[line + 2] = file.Metrics[f].GlyphHeight;
        values[line + 3] = file.Metrics[f].OriginY;
    }
    for (int s = 0; s <= file.LastStyle; ++s) {
        const int line = StyleBlock(file.LastFont) + OfsLinesPerStyle * s;
        const TLineStyle& style = file.Styles[s];
        values[line] = style.Hi;
        values[line + 1] = style.Lo;
        values[line + 2] = style.FadeInSpeed;
        values[line + 3] = style.FadeOutSpeed;
        values[line + 4] = style.ColourA;
        values[line + 5] = style.ColourB;
    }
    for (int f = 0; f <= file.LastFont; ++f)
        for (int g = 0; g <= file.LastEdge; ++g)
            values[EdgeBlock(file.LastFont, file.LastStyle) + (file.LastEdge + 1) * f + g] = file.Metrics[f].GlyphX[g];
    const int gapLine = LetterGapLine(file.LastFont, file.LastStyle, file.LastEdge);
    values[gapLine] = file.LetterGap;
    for (int f = 0; f <= file.LastFont; ++f)
        values[gapLine + 1 + f] = file.Adjust[f];
    rtl::TStringList lines;
    for (int64_t value : values)
        lines.Add(rtl::IntToStr(value));
    return lines;
}

std::array<uint16_t, 4> GlyphRowStartsFor(const TFontMetrics& metrics, int lastEdge, int textureWidth)
{
    std::array<uint16_t, 4> starts{NoRow, NoRow, NoRow, NoRow};
    int64_t start = 0;
    int row = 0;
    // A row grows until a glyph's right edge passes its end. At width 256 with edges 100 texels
    // apart, the glyph from 200 to 300 starts row 1 at 200 and the one from 400 to 500 starts row
    // 2 at 400, since 500 exceeds 256 + 200.
    for (int k = 0; k < lastEdge; ++k) {
        if (metrics.GlyphX[k + 1] > textureWidth + start) {
            if (row == static_cast<int>(starts.size()))
                throw ELayoutError("a font strip needs more than " + std::to_string(OfsMaxRows) + " rows of a texture "
                                   + std::to_string(textureWidth) + " texels wide");
            start = metrics.GlyphX[k];
            starts[row++] = static_cast<uint16_t>(start);
        }
    }
    return starts;
}

int GlyphRow(const std::array<uint16_t, 4>& rowStarts, const TFontMetrics& metrics, uint8_t glyph)
{
    // Starts rise with the row, so the first one found left of the glyph's right edge is its row.
    // With starts 200 and 400, the glyph from 300 to 400 is in row 1: 400 < 400 fails, 200 < 400
    // holds.
    for (int r = 4; r >= 1; --r)
        if (rowStarts[r - 1] < metrics.GlyphX[glyph + 1])
            return r;
    return 0;
}
