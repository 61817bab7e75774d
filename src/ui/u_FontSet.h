#pragma once
// The metrics file of a font set (FONTS\<name>3.OFS) and the row rule that
// cuts a font's glyph strip into texture rows. Both work on values alone,
// without a device, so the loader, the font-set tool and the tests share them.
#include <array>
#include <cstdint>
#include <string>

#include "platform/rtl/rtl_strings.h"
#include "ui/u_MenuLines.h"

// Line numbers of the metrics file (counted from 0).
constexpr int OfsScaleLine = 5;
constexpr int OfsRowHeightLine = 6;
constexpr int OfsLastFontLine = 7;
constexpr int OfsLastStyleLine = 8;
constexpr int OfsLastEdgeLine = 9;
constexpr int OfsReservedLine = 10;
constexpr int OfsFontBlock = 11; // four lines per font
constexpr int OfsLinesPerFont = 4;
constexpr int OfsLinesPerStyle = 6;
constexpr int OfsMaxRows = 5; // a strip may use up to five texture rows

// Everything a metrics file holds. Only fonts 0 to LastFont and styles 0 to
// LastStyle are in it; the loader keeps the others as they were.
struct TFontSetFile {
    int LastFont = 0;  // F, 0 to 3
    int LastStyle = 0; // S, 0 to 5
    int LastEdge = 0;  // N, the highest GlyphX index given: 58 to 60
    std::array<TFontMetrics, FontCount> Metrics{};
    uint16_t ScalePercent = 100;
    uint16_t RowHeight = 0;
    // Lo, Hi, the speeds and the colours; PulseMin, PulseMax and Flag are not
    // in the file and stay at their defaults here.
    std::array<TLineStyle, StyleCount> Styles = DefaultLineStyles;
    uint8_t LetterGap = 0;
    std::array<int8_t, FontCount> Adjust{};

    // Lines the file has for these counts.
    int LineCount() const;
};

// Reads the lines of a metrics file (lines.FileName names it in errors).
// Throws rtl::EConvertError naming the file, the line (from 1) and the field
// for a missing line, a value that is not a number or does not fit its
// field, counts beyond the tables, fewer glyph edges than the glyph set
// needs and glyph edges that go backwards. Line 5, the scale, gives 100 when
// it is not a number.
TFontSetFile ReadFontSetFile(const rtl::TStringList& lines);
// The lines of a metrics file, each value in decimal: what ReadFontSetFile reads back.
rtl::TStringList FontSetFileLines(const TFontSetFile& file);

// The strip positions at which rows 1 to 4 of a font begin in a texture
// textureWidth texels wide (NoRow: the strip has no such row): a glyph that
// would cross the right edge begins the next row. Throws ELayoutError when the
// strip needs more than five rows.
std::array<uint16_t, 4> GlyphRowStartsFor(const TFontMetrics& metrics, int lastEdge, int textureWidth);
// The row (0 to 4) that glyph g of a font lies in.
int GlyphRow(const std::array<uint16_t, 4>& rowStarts, const TFontMetrics& metrics, uint8_t glyph);
