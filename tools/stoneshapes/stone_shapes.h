#pragma once
// The stone shapes of the data set: which unit cells each stone covers. One
// plain-text description (data/stones/SHAPES.txt) feeds every generator that
// needs the geometry of a stone, so meshes and collision shapes always match.
#include <string>
#include <vector>

namespace stoneshapes {

// A unit cell: column and row counted from the lower-left corner of the
// shape's bounding box.
struct Cell {
    int column = 0;
    int row = 0;
};

// A block of cells (used to build a shape from as few boxes as possible).
struct Rect {
    int column = 0;
    int row = 0;
    int columns = 1;
    int rows = 1;
};

// An axis-aligned box in the stone's own frame (origin at the centre of the
// bounding box, z from -0.5 to 0.5).
struct Box {
    float min[3] = {};
    float max[3] = {};
};

struct StoneShape {
    int number = 0; // file number of meshes, collisions and silhouettes, 1..15
    std::string name;
    int columns = 0; // bounding box in cells
    int rows = 0;
    std::vector<Cell> cells; // sorted by row, then column

    bool Covers(int column, int row) const;
    // The box of one cell, or of a block of cells, in the stone's frame.
    Box CellBox(const Cell& cell) const;
    Box RectBox(const Rect& rect) const;
    // The cells split into few rectangular blocks (greedy, largest first).
    std::vector<Rect> Rects() const;
};

constexpr int MaxShapeNumber = 15;
constexpr int MaxCells = 30;

// Parses the description; throws std::runtime_error "<source>:<line>: ..."
// for anything malformed (unknown line, bad number, duplicate shape, a shape
// without cells, more than 30 cells, cells not joined into one piece).
std::vector<StoneShape> ParseShapes(const std::string& text, const std::string& source);
// Reads and parses a description file; the error names the file.
std::vector<StoneShape> LoadShapes(const std::string& fileName);

} // namespace stoneshapes
