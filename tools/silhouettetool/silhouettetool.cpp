// silhouettetool: builds the silhouette table StSil.txt from the stone shape
// description, so the cells the game counts as covered are those of the
// meshes and collision shapes. The file is written unscrambled; the data build
// scrambles it for its path.
//
//   silhouettetool <shapes file> <out>
//
// A shape is a set of unit squares; square (a, b) has its lower-left corner at
// a, b in the stone's own frame (origin at the centre of the shape's bounding
// box). Turning position p turns the stone about the view axis by 0, -90, 180
// or +90 degrees (x' = x cos t - y sin t, y' = x sin t + y cos t). With ma, mb
// the least lower-left corner of the turned squares, the position's origin
// offsets are -ma - 0.5 and -mb - 1.0 and its cells are the turned corners
// less (ma, mb): the game finds a stone's lower-left cell at
// round(x - offset x - 0.5), round(y - offset y - 1.0), which is x + ma,
// y + mb rounded.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "game/u_StoneSilhouettes.h"
#include "platform/rtl/rtl_strings.h"
#include "stone_shapes.h"
#include "tool_files.h"

namespace {

struct TCorner {
    int x2, y2; // twice the coordinates
};

// The lower-left corner of the square whose lower-left corner is (x2, y2)
// (doubled) after turning position p.
TCorner Turned(TCorner c, int p)
{
    switch (p) {
    case 1: // -90 degrees
        return {c.y2, -c.x2 - 2};
    case 2: // 180 degrees
        return {-c.x2 - 2, -c.y2 - 2};
    case 3: // +90 degrees
        return {-c.y2 - 2, c.x2};
    default:
        return c;
    }
}

TShapeSilhouette SilhouetteOf(const stoneshapes::StoneShape& shape)
{
    TShapeSilhouette s;
    s.CellCount = static_cast<uint8_t>(shape.cells.size());
    for (int p = 0; p < TurningPositions; ++p) {
        std::vector<TCorner> corners;
        for (const stoneshapes::Cell& c : shape.cells)
            corners.push_back(Turned({2 * c.column - shape.columns, 2 * c.row - shape.rows}, p));
        int ma2 = INT_MAX, mb2 = INT_MAX;
        for (const TCorner& c : corners) {
            ma2 = std::min(ma2, c.x2);
            mb2 = std::min(mb2, c.y2);
        }
        s.OffsetX[p] = static_cast<float>(-ma2 - 1) / 2.0f;
        s.OffsetY[p] = static_cast<float>(-mb2 - 2) / 2.0f;
        for (size_t n = 0; n < corners.size(); ++n) {
            s.CellX[n + 1][p] = static_cast<int8_t>((corners[n].x2 - ma2) / 2);
            s.CellY[n + 1][p] = static_cast<int8_t>((corners[n].y2 - mb2) / 2);
        }
    }
    return s;
}

int Run(const std::string& shapesFile, const std::string& out)
{
    const std::vector<stoneshapes::StoneShape> shapes = stoneshapes::LoadShapes(shapesFile);
    // The game finds a shape's entry by its number: the table holds shapes
    // 1..n without a gap.
    std::vector<TShapeSilhouette> table;
    std::vector<std::string> names;
    for (const stoneshapes::StoneShape& shape : shapes) {
        if (shape.number != static_cast<int>(table.size()) + 1)
            toolfiles::Fail(shapesFile, 1,
                            "shape " + std::to_string(table.size() + 1)
                                + " is missing: the silhouette table holds shapes 1..n without a gap");
        table.push_back(SilhouetteOf(shape));
        names.push_back(shape.name);
    }
    rtl::TStringList lines;
    for (const std::string& line : WriteStoneSilhouettes(table, names))
        lines.Add(line);
    toolfiles::WriteWholeFile(out, lines.Text());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: silhouettetool <shapes file> <out>\n");
        return 2;
    }
    try {
        return Run(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "silhouettetool: %s\n", e.what());
        return 1;
    }
}
