/*
 * Reads the table of stone silhouettes into structs and writes it back as lines of text. Shapes
 * vary in length with their cell count, so the reader walks from shape to shape and works out each
 * position from the start of the current one. The writer has no such arithmetic: it emits lines in
 * sequence, and its labels fill exactly the lines the reader skips, so adding or dropping a label
 * breaks the reader.
 */
#include "game/u_StoneSilhouettes.h"

#include "platform/rtl/rtl_convert.h"
#include "platform/rtl/rtl_strings.h"

namespace {

// Cell values are stored this much higher, offsets twice as large.
constexpr int CellStored = 5;
constexpr float OffsetStored = 2.0f;
constexpr int FirstShapeLine = 3;

int32_t WholeAt(const rtl::TStringList& lines, int index, const char* field, int32_t low, int32_t high)
{
    const int32_t value = rtl::IntAt(lines, index, field);
    if (value < low || value > high)
        throw rtl::EConvertError(std::to_string(value) + " is outside " + std::to_string(low) + ".."
                                 + std::to_string(high) + " ("
                                 + (lines.FileName.empty() ? std::string("text") : lines.FileName) + ", line "
                                 + std::to_string(index + 1) + ", " + field + ")");
    return value;
}

// The range is shifted with the stored value, to -123..132, so that after taking off 5 the result
// fits an int8_t.
int8_t CellAt(const rtl::TStringList& lines, int index, const char* field)
{
    return static_cast<int8_t>(WholeAt(lines, index, field, INT8_MIN + CellStored, INT8_MAX + CellStored) - CellStored);
}

int ShapeLines(int cells)
{
    return 15 + 8 * cells;
}

} // namespace

std::vector<TShapeSilhouette> ReadStoneSilhouettes(const rtl::TStringList& lines)
{
    const int count = WholeAt(lines, 1, "shape count", 0, MaxSilhouetteShapes);
    std::vector<TShapeSilhouette> shapes(static_cast<size_t>(count));
    int b = FirstShapeLine;
    for (TShapeSilhouette& s : shapes) {
        // The upper limit also keeps n inside CellX and CellY below, which have 31 entries with
        // entry 0 left unused.
        s.CellCount = static_cast<uint8_t>(WholeAt(lines, b, "cell count", 1, MaxSilhouetteCells));
        for (int p = 0; p < TurningPositions; ++p) {
            // Halves are stored as whole numbers: 3 in the file is an offset of 1.5.
            s.OffsetX[p] = static_cast<float>(rtl::IntAt(lines, b + 2 + 2 * p, "offset x")) / OffsetStored;
            s.OffsetY[p] = static_cast<float>(rtl::IntAt(lines, b + 3 + 2 * p, "offset y")) / OffsetStored;
        }
        for (int p = 0; p < TurningPositions; ++p) {
            // A block is 2 lines per cell plus a free one. With b = 3 and 4 cells the blocks start
            // at 14, 23, 32 and 41, and the next shape at 50.
            const int first = b + 11 + p * (2 * s.CellCount + 1);
            for (int n = 1; n <= s.CellCount; ++n) {
                s.CellX[n][p] = CellAt(lines, first + 2 * (n - 1), "cell x");
                s.CellY[n][p] = CellAt(lines, first + 2 * (n - 1) + 1, "cell y");
            }
        }
        b += ShapeLines(s.CellCount);
    }
    return shapes;
}

std::vector<std::string> WriteStoneSilhouettes(const std::vector<TShapeSilhouette>& shapes,
                                               const std::vector<std::string>& names)
{
    std::vector<std::string> out{"stone silhouettes", rtl::IntToStr(static_cast<int64_t>(shapes.size()))};
    for (size_t i = 0; i < shapes.size(); ++i) {
        const TShapeSilhouette& s = shapes[i];
        out.push_back("shape " + std::to_string(i + 1) + (i < names.size() ? " " + names[i] : std::string()));
        out.push_back(rtl::IntToStr(s.CellCount));
        out.push_back("origin offsets x, y per turning position, doubled");
        for (int p = 0; p < TurningPositions; ++p) {
            // Rounded after doubling, so only offsets in steps of one half survive a write and
            // read unchanged.
            out.push_back(rtl::IntToStr(rtl::Round(s.OffsetX[p] * OffsetStored)));
            out.push_back(rtl::IntToStr(rtl::Round(s.OffsetY[p] * OffsetStored)));
        }
        for (int p = 0; p < TurningPositions; ++p) {
            out.push_back("cells x, y of turning position " + std::to_string(p) + ", plus 5");
            for (int n = 1; n <= s.CellCount; ++n) {
                out.push_back(rtl::IntToStr(s.CellX[n][p] + CellStored));
                out.push_back(rtl::IntToStr(s.CellY[n][p] + CellStored));
            }
        }
    }
    // Stands in for the free line after the last shape's cells.
    out.push_back("end");
    return out;
}
