#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/u_RecordFile.h"
#include "platform/rtl/rtl_strings.h"
#include "support/run_tool.h"
#include "support/temp_data_folder.h"

namespace {

// Builds the source with the shipped stone description; the tool's result
// and, when it wrote one, the file as the game reads it.
ToolResult BuildTarget(const TempDataFolder& folder, const std::string& source, TTargetFile* target = nullptr)
{
    folder.Put("1.target", source);
    const ToolResult r =
        RunTool("targettool", {STACKVALE_STONE_SHAPES_FILE, folder.Path() + "/1.target", folder.Path() + "/1.RTG"});
    if (target && r.status == 0) {
        rtl::TStringList lines;
        lines.SetText(folder.Get("1.RTG"));
        *target = ReadTargetFile(lines);
    }
    return r;
}

TEST(TargetTool, StonesGiveTheTowerAndItsSilhouette)
{
    TempDataFolder folder;
    TTargetFile t;
    // An l-tromino turned a quarter counter-clockwise (".#" over "##"), a cube
    // on its left foot and a domino beside it.
    const ToolResult r =
        BuildTarget(folder, "# a test\nstone 3 0 0 1\nstone 1 0 1   # on the foot\nstone 2 -2 0\n", &t);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(t.Tower.Kinds, (std::vector<uint8_t>{3, 1, 2}));
    ASSERT_EQ(t.Tower.Matrices.size(), 3u);
    const D3DXMATRIX& l = t.Tower.Matrices[0];
    EXPECT_EQ(l._11, 0);
    EXPECT_EQ(l._12, 1);
    EXPECT_EQ(l._21, -1);
    EXPECT_EQ(l._22, 0);
    EXPECT_EQ(l._41, 1);
    EXPECT_EQ(l._42, 1);
    EXPECT_EQ(t.Tower.Matrices[1]._41, 0.5f);
    EXPECT_EQ(t.Tower.Matrices[1]._42, 1.5f);
    EXPECT_EQ(t.Tower.Matrices[2]._41, -1);
    EXPECT_EQ(t.Tower.Matrices[2]._42, 0.5f);
    EXPECT_EQ(t.Tower.Base._41, 0);
    EXPECT_EQ(t.Silhouette.XLow, -2);
    EXPECT_EQ(t.Silhouette.XHigh, 1);
    EXPECT_EQ(t.Silhouette.YLow, 0);
    EXPECT_EQ(t.Silhouette.YHigh, 1);
    // x outer, y inner: the two cells above the domino stay empty.
    EXPECT_EQ(t.Silhouette.Cells, (std::vector<uint8_t>{1, 0, 1, 0, 1, 1, 1, 1}));
}

TEST(TargetTool, RefusesTowersThatCannotStand)
{
    const std::pair<const char*, const char*> cases[] = {
        {"stone 12 0 0\n", "1.target:1: shape 12"},
        {"stone 1 0 0\nstone 2 -1 0\n", "1.target:2: the stone shares a cell with the stone of line 1"},
        {"stone 1 0 0\nstone 1 3 2\n", "1.target:2: the stone stands neither"},
        {"stone 1 0 0 4\n", "1.target:1: quarter turns"},
        {"stone 2 15 0\n", "1.target:1: the stone leaves the grid"},
        {"stone 1 0 0 0 x\n", "1.target:1: unexpected \"x\""},
        {"block 1 0 0\n", "1.target:1: expected"},
        {"# nothing\n", "1.target:1: a target tower has 1 to 255 stones"},
    };
    for (const auto& [source, message] : cases) {
        TempDataFolder folder;
        const ToolResult r = BuildTarget(folder, source);
        EXPECT_EQ(r.status, 1) << source;
        EXPECT_NE(r.err.find(message), std::string::npos) << source << r.err;
    }
}

} // namespace
