#pragma once
// The silhouette table StSil.txt: for every stone shape, the cells it covers
// in the front plane in each of its four turning positions (0, -90, 180 and
// +90 degrees about the view axis), and where the shape's origin lies. One
// whole number per line, lines counted from 0:
//   0 free, 1 the number of shapes (0..15), 2 free, then per shape from line b
//   (b = 3 for the first):
//   b         the cell count C (1..30)
//   b+1       free
//   b+2..b+9  offset x, offset y per turning position, twice their value
//   b+10      free
//   then per turning position: C pairs of lines cell x, cell y (each 5 above
//   its value, -123..132), then one free line.
// The next shape starts at b + 15 + 8C. Free lines carry labels.
// The game reads the table; the data tool that makes it writes it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rtl {
class TStringList;
}

constexpr int MaxSilhouetteShapes = 15;
constexpr int MaxSilhouetteCells = 30;
constexpr int TurningPositions = 4;

struct TShapeSilhouette {
    std::array<std::array<int8_t, TurningPositions>, MaxSilhouetteCells + 1> CellX{}; // [1..30][0..3]
    std::array<std::array<int8_t, TurningPositions>, MaxSilhouetteCells + 1> CellY{};
    std::array<float, TurningPositions> OffsetX{}; // in cell units
    std::array<float, TurningPositions> OffsetY{};
    uint8_t CellCount = 0;
};

// The shapes in file order (shape n is entry n - 1). Raises rtl::EConvertError
// naming the file, the line (counted from 1) and the field for a value that is
// not a whole number or lies outside its range, and for a missing line.
std::vector<TShapeSilhouette> ReadStoneSilhouettes(const rtl::TStringList& lines);
// The lines ReadStoneSilhouettes takes back; the free lines name the field
// that follows (names[n] labels shape n + 1 when given).
std::vector<std::string> WriteStoneSilhouettes(const std::vector<TShapeSilhouette>& shapes,
                                               const std::vector<std::string>& names = {});
