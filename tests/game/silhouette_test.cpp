/*
 * Checks how a table of stone shapes turns into covered cells of a silhouette, from parsing the
 * text up to the shipped levels. The table and position tests call free functions on values built
 * in place. The fixture tests fill the global level and try state, place stones, call
 * CheckSilhouetteCoverage and read the result from CoverageGrid and OutsideCell. Because that
 * state is global, SetUp resets it before filling it, and a test that loops over cases sets
 * PlacedCount back to 0 itself. The last test sends the target towers of real levels through the
 * same check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/u_Encrypt.h"
#include "game/u_GameState.h"
#include "game/u_MainGame.h"
#include "game/u_StoneSilhouettes.h"
#include "platform/rtl/rtl_convert.h"
#include "platform/rtl/rtl_files.h"
#include "platform/rtl/rtl_strings.h"
#include "support/temp_data_folder.h"
#include "ui/u_Variables.h"

namespace {

using TCell = std::pair<int, int>;

rtl::TStringList ListOf(const std::vector<std::string>& items)
{
    rtl::TStringList list;
    for (const std::string& item : items)
        list.Add(item);
    // The reader quotes this name in its errors, and the broken-table test looks for "StSil.txt,
    // line ...".
    list.FileName = "StSil.txt";
    return list;
}

// The cube and the domino as the file stores them (offsets doubled, cells
// plus 5), with labels on the free lines.
std::vector<std::string> WorkedTable()
{
    // A shape takes 15 + 8 x cells lines: name, cell count, a label, eight offsets (x and y for
    // four positions), four position labels, and an x and a y per cell and position. The cube
    // takes 23 and the domino 31, so with two lines in front and "end" behind there are 57. Tests
    // below change lines by index, so a line inserted here shifts their targets.
    return {"table", "2",  "cube", "1",  "offsets", "0", "-1", "0",  "-1", "0", "-1",     "0",  "-1",      "p0", "5",
            "5",     "p1", "5",    "5",  "p2",      "5", "5",  "p3", "5",  "5", "domino", "2",  "offsets", "1",  "-1",
            "0",     "0",  "1",    "-1", "0",       "0", "p0", "5",  "5",  "6", "5",      "p1", "5",       "6",  "5",
            "5",     "p2", "6",    "5",  "5",       "5", "p3", "5",  "5",  "5", "6",      "end"};
}

// Builds a matrix for row vectors: the turn about z has _11 = cos and _12 = sin, and the place is
// in _41 and _42. At -90 degrees _12 is -1, which TurningPosition reads as position 1; +90 gives
// position 3.
D3DXMATRIX Pose(float degrees, float x, float y)
{
    const float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
    return D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, x, y, 0, 1);
}

TEST(SilhouetteTable, ReadsTheShapesInFileOrder)
{
    const std::vector<TShapeSilhouette> shapes = ReadStoneSilhouettes(ListOf(WorkedTable()));
    ASSERT_EQ(shapes.size(), 2u);
    const TShapeSilhouette& cube = shapes[0];
    EXPECT_EQ(cube.CellCount, 1);
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(cube.OffsetX[p], 0.0f);
        // The stored -1 is halved to -0.5, and the stored 5 less 5 is cell 0. Cells are indexed
        // from 1, positions from 0.
        EXPECT_EQ(cube.OffsetY[p], -0.5f);
        EXPECT_EQ(cube.CellX[1][p], 0);
        EXPECT_EQ(cube.CellY[1][p], 0);
    }
    // The second shape starts at line 3 + 15 + 8 x 1.
    const TShapeSilhouette& domino = shapes[1];
    EXPECT_EQ(domino.CellCount, 2);
    EXPECT_EQ(domino.OffsetX[0], 0.5f);
    EXPECT_EQ(domino.OffsetY[0], -0.5f);
    EXPECT_EQ(domino.OffsetX[1], 0.0f);
    EXPECT_EQ(domino.OffsetY[1], 0.0f);
    // Rows are positions; columns are x and y of the first cell, then of the second. For position
    // 1 the file has 5, 6, 5, 5, which gives (0, 1) and (0, 0).
    const int cells[4][4] = {{0, 0, 1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}};
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(domino.CellX[1][p], cells[p][0]) << p;
        EXPECT_EQ(domino.CellY[1][p], cells[p][1]) << p;
        EXPECT_EQ(domino.CellX[2][p], cells[p][2]) << p;
        EXPECT_EQ(domino.CellY[2][p], cells[p][3]) << p;
    }
    // A table without shapes is valid, unlike a shape without cells, which the next test expects
    // to be refused.
    EXPECT_TRUE(ReadStoneSilhouettes(ListOf({"table", "0"})).empty());
    // The writer gives back what it was given.
    EXPECT_EQ(WriteStoneSilhouettes(shapes).size(), WorkedTable().size());
    // An equal line count says nothing about the values, so the written lines are read again: -0.5
    // has to go out as -1 to come back unchanged.
    const std::vector<TShapeSilhouette> again = ReadStoneSilhouettes(ListOf(WriteStoneSilhouettes(shapes)));
    EXPECT_EQ(again[1].CellY[1][1], 1);
    EXPECT_EQ(again[1].OffsetY[0], -0.5f);
}

TEST(SilhouetteTable, BrokenTablesNameTheLineAndField)
{
    struct Case {
        int line; // 0-based line changed
        const char* value;
        const char* message;
    } cases[] = {
        {1, "16", "line 2, shape count"}, {1, "x", "line 2, shape count"},  {3, "0", "line 4, cell count"},
        {3, "31", "line 4, cell count"},  {5, "1.5", "line 6, offset x"},   {14, "133", "line 15, cell x"},
        {15, "-124", "line 16, cell y"},  {26, "0", "line 27, cell count"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = WorkedTable();
        lines[c.line] = c.value;
        try {
            ReadStoneSilhouettes(ListOf(lines));
            // Reached when nothing was thrown; without it an accepted bad value would pass
            // unnoticed.
            ADD_FAILURE() << "line " << c.line << " = " << c.value << " was taken";
        } catch (const rtl::EConvertError& e) {
            EXPECT_NE(std::string(e.what()).find("StSil.txt, " + std::string(c.message)), std::string::npos)
                << e.what();
        }
    }
    // Cell values at the ends of the range, labels of any text.
    std::vector<std::string> lines = WorkedTable();
    // The file value less 5 must lie in -128..127: 132 gives 127 and -123 gives -128, while 133
    // and -124 in the cases above are one step too far.
    lines[14] = "132";
    lines[15] = "-123";
    lines[0] = "any text; 1.5";
    const std::vector<TShapeSilhouette> shapes = ReadStoneSilhouettes(ListOf(lines));
    EXPECT_EQ(shapes[0].CellX[1][0], 127);
    EXPECT_EQ(shapes[0].CellY[1][0], -128);
    // A table cut short.
    lines = WorkedTable();
    // Indexes 0 to 39 remain, so the first value missing is the y of the domino's second cell in
    // position 0.
    lines.resize(40);
    EXPECT_THROW(ReadStoneSilhouettes(ListOf(lines)), rtl::EConvertError);
}

TEST(SilhouettePosition, FollowsTheLastTestThatHolds)
{
    // Pairs on a diagonal satisfy two tests at once: (c, c) fits position 0 by _11 and position 3
    // by _12, and 3 wins because it is tested later. In the same way (c, -c) gives 1 rather than
    // 0. A value equal to the limit counts as reaching it. (0.1, 0.1) reaches no limit, which
    // gives -1.
    const float c = RotationCos;
    struct Case {
        float m11, m12;
        int position;
    } cases[] = {
        {1, 0, 0},   {0, -1, 1}, {-1, 0, 2},       {0, 1, 3},       {c, c, 3},        {c, -c, 1},
        {-c, -c, 2}, {-c, c, 3}, {0.1f, 0.1f, -1}, {0.8f, 0.5f, 0}, {-0.9f, 0.3f, 2},
    };
    for (const Case& k : cases) {
        D3DXMATRIX m = Pose(0, 0, 0);
        m._11 = k.m11;
        m._12 = k.m12;
        EXPECT_EQ(TurningPosition(m), k.position) << k.m11 << ", " << k.m12;
    }
    // The diagonal cases use c for both elements, so they lie exactly on both limits only while
    // the two constants are equal.
    EXPECT_EQ(RotationSin, RotationCos);
}

class Silhouette : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramState();
        ResetLevelState();
        ResetTryState();
        const std::vector<TShapeSilhouette> shapes = ReadStoneSilhouettes(ListOf(WorkedTable()));
        // The vector counts from 0 but the table from 1, so shapes[0] goes to slot 1, the number
        // TargetShapeNumber refers to.
        ShapeSilhouette[1] = shapes[0];
        ShapeSilhouette[2] = shapes[1];
        ShapeSilhouetteCount = 2;
        LevelData.KindCount = 2;
        LevelData.TargetShapeNumber[1] = 1;
        LevelData.TargetShapeNumber[2] = 2;
        // The window x -2..1, y 0..2; the cells of rows 0 and 1 are needed.
        GridXLow = -2;
        GridXHigh = 1;
        GridYLow = 0;
        // Row 2 is inside the window but has no needed cell, so a stone reaching into it sets
        // OutsideCell without leaving the window.
        GridYHigh = 2;
        for (int x = -2; x <= 1; ++x)
            for (int y = 0; y <= 1; ++y)
                TargetCells(x, y) = 1;
    }
    // Appends a stone. The count goes up first because slots start at 1; after PlacedCount = 0 the
    // old slots are simply written over.
    void Place(int kind, const D3DXMATRIX& pose)
    {
        ++PlacedCount;
        StoneSequence[PlacedCount] = static_cast<int8_t>(kind);
        StoneMatrices[PlacedCount] = pose;
    }
    // Scans the whole grid rather than the window, so a mark beyond the window shows up in the
    // comparison too.
    std::set<TCell> Covered() const
    {
        std::set<TCell> cells;
        for (int x = GridXMin; x <= GridXMax; ++x)
            for (int y = GridYMin; y <= GridYMax; ++y)
                if (CoverageGrid(x, y))
                    cells.insert({x, y});
        return cells;
    }
    TMainGame game_;
};

// The expected origin cell works out as round(x - 0.5 - OffsetX), round(y - 1 - OffsetY), and the
// shape's cells are added to it. The domino turned by 180 at (0.2, 1.6) is in position 2 with
// offsets 0.5 and -0.5: -0.8 gives -1, 1.1 gives 1, and its cells (1, 0) and (0, 0) land on (0, 1)
// and (-1, 1).
TEST_F(Silhouette, StonesCoverTheirCells)
{
    struct Stone {
        int kind;
        float degrees, x, y;
    };
    struct Case {
        const char* what;
        std::vector<Stone> stones;
        std::set<TCell> covered;
        // Set when a stone reaches a cell that is not needed, while its needed cells are still
        // marked. The standing domino at (0.5, 2) falls on (0, 1), which is marked, and on (0, 2),
        // which is not.
        bool outside;
    } cases[] = {
        {"a cube centred on its cell", {{1, 0, 0.5f, 0.5f}}, {{0, 0}}, false},
        {"a cube off centre and tilted", {{1, 20, -1.3f, 1.7f}}, {{-2, 1}}, false},
        {"a lying domino", {{2, 0, -1, 0.5f}}, {{-2, 0}, {-1, 0}}, false},
        {"a standing domino (-90)", {{2, -90, 1.5f, 1}}, {{1, 0}, {1, 1}}, false},
        {"a domino turned round", {{2, 180, 0.2f, 1.6f}}, {{-1, 1}, {0, 1}}, false},
        {"a standing domino (+90)", {{2, 93, -1.4f, 0.9f}}, {{-2, 0}, {-2, 1}}, false},
        {"two stones", {{2, 0, -1, 0.5f}, {1, 0, 1.5f, 1.5f}}, {{-2, 0}, {-1, 0}, {1, 1}}, false},
        {"a cell the silhouette does not need", {{2, 90, 0.5f, 2}}, {{0, 1}}, true},
        {"a cell outside the window", {{2, 0, 2, 0.5f}}, {{1, 0}}, true},
        {"a stone far outside the grid", {{1, 0, 40.5f, 0.5f}}, {}, true},
        {"a stone lying on its face", {{1, 0, 0.5f, 0.5f}}, {}, false},
        {"cells on the window's edges",
         {{2, -90, -1.5f, 1}, {2, 0, 1, 0.5f}},
         {{-2, 0}, {-2, 1}, {0, 0}, {1, 0}},
         false},
    };
    for (const Case& c : cases) {
        PlacedCount = 0;
        for (const Stone& s : c.stones)
            Place(s.kind, Pose(s.degrees, s.x, s.y));
        if (std::string(c.what) == "a stone lying on its face") {
            // Pose turns about z only and cannot tip a stone over. With both elements near 0 no
            // position is found, so the stone covers nothing and does not count as outside either.
            StoneMatrices[1]._11 = 0;
            StoneMatrices[1]._12 = 0.05f;
        }
        game_.CheckSilhouetteCoverage();
        EXPECT_EQ(Covered(), c.covered) << c.what;
        EXPECT_EQ(OutsideCell, c.outside) << c.what;
    }
}

// The cube's cell is round(x - 0.5) for a cube at x: a half rounds to the
// even neighbour.
TEST_F(Silhouette, OriginsRoundHalvesToEven)
{
    GridXLow = -5;
    GridXHigh = 5;
    for (int x = -5; x <= 5; ++x)
        TargetCells(x, 0) = 1;
    const std::pair<float, int> cases[] = {{1.5f, 2}, {2.5f, 2}, {0.5f, 0}, {-0.5f, 0}, {0.6f, 1}, {1.4f, 1}};
    for (const auto& [x, cell] : cases) {
        PlacedCount = 0;
        // The check takes the added 0.5 off again, so x itself is rounded: 1.5 and 2.5 both end in
        // cell 2, 0.5 and -0.5 both in cell 0.
        Place(1, Pose(0, x + 0.5f, 0.5f));
        game_.CheckSilhouetteCoverage();
        EXPECT_EQ(Covered(), (std::set<TCell>{{cell, 0}})) << x;
    }
    // Upward the same, from one unit below the stone's own offset: the cube
    // (offset -0.5) at height y covers the row round(y - 0.5).
    GridYLow = 0;
    GridYHigh = 3;
    for (int y = 0; y <= 3; ++y)
        TargetCells(0, y) = 1;
    // Height 1.0 gives 0.5 and row 0, height 2.0 gives 1.5 and row 2; 1.6 and 2.4 are no ties and
    // go to the nearest row.
    const std::pair<float, int> rows[] = {{1.0f, 0}, {2.0f, 2}, {1.6f, 1}, {2.4f, 2}};
    for (const auto& [y, row] : rows) {
        PlacedCount = 0;
        Place(1, Pose(0, 0.5f, y));
        game_.CheckSilhouetteCoverage();
        EXPECT_EQ(Covered(), (std::set<TCell>{{0, row}})) << y;
    }
}

TEST_F(Silhouette, CoverageClearsLeavesTheGridEmpty)
{
    // A covered cell is now cleared instead of marked. The domino lies on the needed cells (-2, 0)
    // and (-1, 0), so OutsideCell stays false.
    TargetData.CoverageClears = true;
    Place(2, Pose(0, -1, 0.5f));
    game_.CheckSilhouetteCoverage();
    EXPECT_TRUE(Covered().empty());
    EXPECT_FALSE(OutsideCell);
}

TEST_F(Silhouette, OnlyTheWindowIsCleared)
{
    // This mark lies outside the window and survives the first check; the one at (0, 0) is inside
    // and goes, although no stone is placed.
    CoverageGrid(5, 5) = 1;
    CoverageGrid(0, 0) = 1;
    game_.CheckSilhouetteCoverage();
    EXPECT_EQ(Covered(), (std::set<TCell>{{5, 5}}));
    // A window beyond the grid is kept inside it.
    GridXLow = -100;
    GridXHigh = 100;
    GridYHigh = 100;
    game_.CheckSilhouetteCoverage();
    EXPECT_EQ(Covered(), (std::set<TCell>{}));
}

// The kinds of a level need not list their shapes in ascending order: each
// stone takes the silhouette of its own kind's shape. A kind whose shape the
// table lacks covers nothing.
TEST_F(Silhouette, EachKindTakesItsOwnShape)
{
    // The numbers are swapped against the fixture, so a lookup by kind instead of by shape would
    // put the cube at -1 and the domino at 0.5.
    LevelData.TargetShapeNumber[1] = 2;
    LevelData.TargetShapeNumber[2] = 1;
    Place(1, Pose(0, -1, 0.5f));
    Place(2, Pose(0, 0.5f, 0.5f));
    // ShapeSilhouetteCount is 2, so shape 7 has no entry; its stone is passed over and does not
    // set OutsideCell.
    LevelData.TargetShapeNumber[3] = 7;
    Place(3, Pose(0, 1.5f, 1.5f));
    game_.CheckSilhouetteCoverage();
    EXPECT_EQ(Covered(), (std::set<TCell>{{-2, 0}, {-1, 0}, {0, 0}}));
    EXPECT_FALSE(OutsideCell);
}

// StoreSolutionAsTarget copies the placed stones to the target and shifts them by RecordOffset,
// with the x shift negated in a mirrored level. The domino's x of -1 becomes 2, or -4 when
// mirrored; y 0.5 becomes 1.5 and z 0 becomes -2 either way.
TEST_F(Silhouette, TheSolutionBecomesTheTarget)
{
    LevelData.RecordOffset = {3, 1, -2};
    for (bool mirror : {false, true}) {
        LevelData.Mirror = mirror;
        PlacedCount = 0;
        Place(2, Pose(10, -1, 0.5f));
        Place(1, Pose(0, 0.5f, 1.5f));
        game_.StoreSolutionAsTarget();
        EXPECT_EQ(TargetSequence[1], 2);
        EXPECT_EQ(TargetSequence[2], 1);
        EXPECT_FLOAT_EQ(RecordStoneMatrices[1]._41, -1 + (mirror ? -3 : 3));
        EXPECT_FLOAT_EQ(RecordStoneMatrices[1]._42, 1.5f);
        EXPECT_FLOAT_EQ(RecordStoneMatrices[1]._43, -2);
        EXPECT_FLOAT_EQ(RecordStoneMatrices[1]._11, StoneMatrices[1]._11);
        EXPECT_FLOAT_EQ(RecordStoneMatrices[2]._41, 0.5f + (mirror ? -3 : 3));
    }
}

// The shipped table and every silhouette level of the shipped sets: the level's target
// stones, put where the target tower stands, cover every needed cell.
TEST(ShippedSilhouette, TheTargetStonesFillTheSilhouette)
{
    rtl::SetDataFolder(STACKVALE_DATAS_DIR);
    TEncrypt encrypt;
    Encrypt = &encrypt;
    LevelServices = nullptr;
    ResetProgramState();
    ResetLevelState();
    ResetTryState();
    TMainGame game;
    game.LoadStoneSilhouettes();
    EXPECT_GE(ShapeSilhouetteCount, 3);
    EXPECT_EQ(ShapeSilhouette[2].CellX[2][0], 1); // the domino's worked values
    EXPECT_EQ(ShapeSilhouette[2].OffsetX[0], 0.5f);
    LevelSetNames.Clear();
    for (const std::string& set : rtl::ListFolders("LEVELS"))
        LevelSetNames.Add(set);
    int silhouetteLevels = 0;
    for (int set = 0; set < LevelSetNames.Count(); ++set) {
        CurLevelSet = static_cast<uint8_t>(set);
        game.ScanLevelFiles();
        for (int level = LevelData.LowestLevel; level <= LevelData.HighestLevel; ++level) {
            LevelData.CurLevel = static_cast<int16_t>(level);
            ASSERT_TRUE(game.LoadLevel(true)) << level << ": " << LevelError;
            game.LoadRecordTower();
            // Skipped only after loading, so a level of another mode that fails to load still
            // stops the test.
            if (!LevelData.TargetMode || !LevelData.SilhouetteMode)
                continue;
            ++silhouetteLevels;
            int needed = 0;
            for (int x = GridXLow; x <= GridXHigh; ++x)
                for (int y = GridYLow; y <= GridYHigh; ++y)
                    needed += TargetCells(x, y);
            // The stones the player gets are the target's.
            int cells = 0;
            PlacedCount = RecordTowerCount;
            const float sign = LevelData.Mirror ? -1.0f : 1.0f;
            for (int i = 1; i <= PlacedCount; ++i) {
                StoneSequence[i] = TargetSequence[i];
                StoneMatrices[i] = RecordStoneMatrices[i];
                // Undoes the x and y shift that StoreSolutionAsTarget adds, with the same sign
                // rule for mirrored levels; the z shift stays in.
                StoneMatrices[i]._41 -= LevelData.RecordOffset[0] * sign;
                StoneMatrices[i]._42 -= LevelData.RecordOffset[1];
                cells += ShapeSilhouette[LevelData.TargetShapeNumber[StoneSequence[i]]].CellCount;
            }
            // A tower whose stones have more or fewer cells than the silhouette needs shows up
            // here, apart from any error in their places.
            EXPECT_EQ(cells, needed) << LevelSetNames[set] << " " << level;
            game.CheckSilhouetteCoverage();
            EXPECT_FALSE(OutsideCell) << LevelSetNames[set] << " " << level;
            int covered = 0;
            for (int x = GridXLow; x <= GridXHigh; ++x)
                for (int y = GridYLow; y <= GridYHigh; ++y)
                    covered += CoverageGrid(x, y);
            // With CoverageClears a covered cell is cleared instead.
            EXPECT_EQ(covered, TargetData.CoverageClears ? 0 : needed) << LevelSetNames[set] << " " << level;
        }
    }
    // Without this the loops would also pass if no silhouette level were found.
    EXPECT_GE(silhouetteLevels, 1);
    // Without the table file the load stops with the file's error.
    {
        TempDataFolder empty;
        EXPECT_ANY_THROW(game.LoadStoneSilhouettes());
    }
    Encrypt = nullptr;
}

} // namespace
