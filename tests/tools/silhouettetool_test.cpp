/*
 * Checks the table silhouettetool writes against the game's own coverage check, and that a gap in
 * the shape numbers is refused. The first test reads the table with the game's reader, loads it
 * into global state, places one stone at a time and compares the cells CheckSilhouetteCoverage
 * marks with those CellsOf finds by plain geometry. Input and results of that check pass through
 * globals, so these must be set before the call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/u_GameState.h"
#include "game/u_GameTypes.h"
#include "game/u_MainGame.h"
#include "game/u_StoneSilhouettes.h"
#include "platform/rtl/rtl_strings.h"
#include "stone_shapes.h"
#include "support/run_tool.h"
#include "support/temp_data_folder.h"

namespace {

using TCell = std::pair<int, int>;

// A failed run is reported but does not stop here, because GoogleTest's fatal ASSERT needs a
// function returning void.
std::vector<TShapeSilhouette> BuildTable(const TempDataFolder& folder, const std::string& shapesFile)
{
    const ToolResult r = RunTool("silhouettetool", {shapesFile, folder.Path() + "/StSil.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    rtl::TStringList lines;
    lines.SetText(folder.Get("StSil.txt"));
    return ReadStoneSilhouettes(lines);
}

// The cells a stone covers, found without the table: each cell's centre
// turned with the stone and moved to its place, then the square it lies in.
std::set<TCell> CellsOf(const stoneshapes::StoneShape& shape, const D3DXMATRIX& m)
{
    std::set<TCell> cells;
    for (const stoneshapes::Cell& c : shape.cells) {
        // Cell centres are measured from the middle of the shape's bounding box: three columns
        // give -1, 0 and 1, two give -0.5 and 0.5.
        const float x = static_cast<float>(c.column) + 0.5f - 0.5f * static_cast<float>(shape.columns);
        const float y = static_cast<float>(c.row) + 0.5f - 0.5f * static_cast<float>(shape.rows);
        // The matrix is applied to a row vector, with the translation in its fourth row. A plain
        // cast instead of floor would put -0.5 in cell 0, not -1.
        cells.insert({static_cast<int>(std::floor(x * m._11 + y * m._21 + m._41)),
                      static_cast<int>(std::floor(x * m._12 + y * m._22 + m._42))});
    }
    return cells;
}

TEST(SilhouetteTool, EveryShapeInEveryPositionCoversTheCellsItStandsOn)
{
    TempDataFolder folder;
    const std::vector<stoneshapes::StoneShape> shapes = stoneshapes::LoadShapes(STACKVALE_STONE_SHAPES_FILE);
    const std::vector<TShapeSilhouette> table = BuildTable(folder, STACKVALE_STONE_SHAPES_FILE);
    // Fatal, since the loops below index the table by shape number and would read past the end of
    // a shorter one.
    ASSERT_EQ(table.size(), shapes.size());
    ShapeSilhouette.fill(TShapeSilhouette{});
    // Entries of ShapeSilhouette are numbered like the shapes, from 1, so table[0] goes to entry
    // 1.
    for (size_t i = 0; i < table.size(); ++i)
        ShapeSilhouette[i + 1] = table[i];
    ShapeSilhouetteCount = static_cast<uint8_t>(table.size());
    GridXLow = GridXMin;
    GridXHigh = GridXMax;
    GridYLow = GridYMin;
    GridYHigh = GridYMax;
    TargetData = TTargetData();
    TMainGame game;
    // Each position at its exact angle and a little off it, at a cell corner
    // (even width) or a cell centre, moved a little.
    const float turns[4] = {0, -90, 180, 90};
    const float tilts[3] = {0, 20, -20};
    const float shifts[3][2] = {{0, 0}, {0.3f, -0.3f}, {-0.3f, 0.25f}};
    for (const stoneshapes::StoneShape& shape : shapes) {
        LevelData.TargetShapeNumber[1] = static_cast<uint8_t>(shape.number);
        EXPECT_EQ(table[shape.number - 1].CellCount, shape.cells.size()) << shape.name;
        for (int p = 0; p < 4; ++p) {
            // A quarter turn swaps width and height: a bar of 3 by 1 at p = 1 has w = 1 and h = 3,
            // so its upright middle is (0.5, 4.5) and it covers column 0, rows 3 to 5.
            const int w = p % 2 == 0 ? shape.columns : shape.rows;
            const int h = p % 2 == 0 ? shape.rows : shape.columns;
            for (float tilt : tilts) {
                for (const auto& shift : shifts) {
                    const float a = (turns[p] + tilt) * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
                    const float x = 0.5f * static_cast<float>(w) + shift[0],
                                y = 3 + 0.5f * static_cast<float>(h) + shift[1];
                    D3DXMATRIX m(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, x, y, 0, 1);
                    // The silhouette asks for the cells the upright stone stands on.
                    D3DXMATRIX upright(
                        std::cos(turns[p] * 3.14159265f / 180.0f), std::sin(turns[p] * 3.14159265f / 180.0f), 0, 0,
                        -std::sin(turns[p] * 3.14159265f / 180.0f), std::cos(turns[p] * 3.14159265f / 180.0f), 0, 0, 0,
                        0, 1, 0, 0.5f * static_cast<float>(w), 3 + 0.5f * static_cast<float>(h), 0, 1);
                    // Taken from the upright matrix, not from m: a stone tilted by 20 degrees or
                    // moved by 0.3 must still count as standing on the same cells.
                    const std::set<TCell> wanted = CellsOf(shape, upright);
                    // A new grid drops the target cells of the previous pass.
                    TargetCells = TCellGrid();
                    for (const TCell& cell : wanted)
                        TargetCells(cell.first, cell.second) = 1;
                    PlacedCount = 1;
                    StoneSequence[1] = 1;
                    StoneMatrices[1] = m;
                    game.CheckSilhouetteCoverage();
                    std::set<TCell> covered;
                    for (int cx = GridXMin; cx <= GridXMax; ++cx)
                        for (int cy = GridYMin; cy <= GridYMax; ++cy)
                            if (CoverageGrid(cx, cy))
                                covered.insert({cx, cy});
                    EXPECT_EQ(covered, wanted) << shape.name << " position " << p << " tilt " << tilt;
                    EXPECT_FALSE(OutsideCell) << shape.name << " position " << p << " tilt " << tilt;
                }
            }
        }
    }
}

// The message is checked as well as the status, so that a run failing for another reason does not
// pass.
TEST(SilhouetteTool, RefusesAGapInTheShapeNumbers)
{
    TempDataFolder folder;
    folder.Put("SHAPES.txt", "shape 1 cube\n#\n\nshape 3 bar\n###\n");
    const ToolResult r = RunTool("silhouettetool", {folder.Path() + "/SHAPES.txt", folder.Path() + "/StSil.txt"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("shape 2 is missing"), std::string::npos) << r.err;
}

} // namespace
