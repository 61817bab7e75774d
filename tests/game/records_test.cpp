/*
 * Drives TMainGame's saving and loading of records, targets and settings against real files in a
 * temporary data folder. A test sets the program's global state, lets the game write a file or
 * plants one with Put, then loads it and checks the globals the loader filled. PlacedTower
 * supplies physics bodies for SaveRecord to read, while WriteRecordFile and WriteTargetFile
 * produce the valid lines that the broken cases alter. Problems are expected in RecordProblems
 * under the file's name, not as exceptions. Since all this state is global, SetUp resets it before
 * a test adds its own.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>

#include "framework/u_Encrypt.h"
#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_GameTypes.h"
#include "game/u_MainGame.h"
#include "game/u_RecordFile.h"
#include "physics/u_pxBody.h"
#include "physics/u_pxWorld.h"
#include "platform/rtl/rtl_files.h"
#include "support/level_fixture.h"
#include "support/read_only_folder.h"
#include "support/temp_data_folder.h"
#include "ui/u_Variables.h"

namespace {

// A turn by angle in radians about the z axis, then a move. The matrix is for row vectors, so x, y
// and z sit in the fourth row, which the tests read as _41, _42 and _43.
D3DXMATRIX Pose(float angle, float x, float y, float z)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, x, y, z, 1);
}

// Compares bit by value with no tolerance, because a stored matrix has to come back as the same
// floats and not merely close ones.
bool SameMatrix(const D3DXMATRIX& a, const D3DXMATRIX& b)
{
    for (int e = 0; e < 16; ++e)
        if (a.m[e / 4][e % 4] != b.m[e / 4][e % 4])
            return false;
    return true;
}

// Two stones of set T's level 1 in a written record: kinds 2 and 1, x and z
// relative to the base.
TTowerFile SmallRecord()
{
    // The angle of -1e-7 gives matrix entries that a fixed, small number of decimals would turn
    // into 0, so the exact round trip also covers very small and negative values.
    TTowerFile t;
    t.Height = 2.5f;
    t.Points = 40000;
    t.Name = "ANNA";
    t.Kinds = {2, 1};
    t.Matrices = {Pose(0.1f, -0.5f, 0.5f, 0.25f), Pose(-1e-7f, 0.75f, 1.5f, 0)};
    D3DXMatrixIdentity(&t.Base);
    return t;
}

// A target of three stones of shapes 3, 1, 3 over the window x -1..0, y 0..1.
TTargetFile SmallTarget()
{
    // Kinds holds shape numbers here, unlike in a record, where it holds the level's own kinds.
    // The loader turns shapes into kinds through LevelData.ShapeNumber. Of the four cells of the
    // window, (0, 1) is the one left empty.
    TTargetFile t;
    t.Tower.Kinds = {3, 1, 3};
    t.Tower.Matrices = {Pose(0, -0.5f, 0.5f, 0), Pose(0, 0.5f, 0.5f, 0), Pose(1.5708f, 0, 1.5f, 0)};
    D3DXMatrixIdentity(&t.Tower.Base);
    t.Silhouette.XLow = -1;
    t.Silhouette.XHigh = 0;
    t.Silhouette.YLow = 0;
    t.Silhouette.YHigh = 1;
    t.Silhouette.Cells = {1, 1, 1, 0};
    return t;
}

rtl::TStringList ListOf(const std::vector<std::string>& items, const std::string& fileName = "")
{
    rtl::TStringList list;
    for (const std::string& item : items)
        list.Add(item);
    list.FileName = fileName;
    return list;
}

// Each test starts in level 1 of a single set T, which has two kinds: kind 1 is shape 1 and kind 2
// is shape 2. Tests that need another set, level or shape order change these globals before they
// call the game.
class Records : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The game reaches the scrambler through this global pointer. It points into the fixture,
        // so TearDown has to clear it before encrypt_ is destroyed.
        Encrypt = &encrypt_;
        LevelServices = nullptr;
        ResetProgramState();
        ResetLevelSetState();
        ResetLevelState();
        ResetTryState();
        // Must come after the resets, so that T is set 0 and the values below are not wiped again.
        LevelSetNames.Add("T");
        LevelData.CurLevel = 1;
        LevelData.KindCount = 2;
        LevelData.ShapeNumber[1] = 1;
        LevelData.ShapeNumber[2] = 2;
        PlayerName = "JOHN DOE";
        ManualPending = true;
    }
    void TearDown() override
    {
        ResetTryState();
        Encrypt = nullptr;
    }

    // Writes lines the way the program stores its text files, scrambled for the file's name, so
    // the loaders accept them. The part before the last backslash is created first: for
    // LEVELS\T\TGR\1.RTG that is LEVELS\T\TGR. A bare name such as STACKVALE.CFG needs no folder.
    void Put(const std::string& programPath, const std::vector<std::string>& lines) const
    {
        const size_t folder = programPath.rfind('\\');
        if (folder != std::string::npos)
            rtl::ForceDirectories(programPath.substr(0, folder));
        encrypt_.SaveStrings(programPath, 0, ListOf(lines), static_cast<int32_t>(TextFileKey), true);
    }
    // The counterpart of Put: returns the plain lines of a file that Put or the game has written.
    // The path must be the one it was written under, because the scrambling depends on the name.
    rtl::TStringList Get(const std::string& programPath) const
    {
        rtl::TStringList lines;
        encrypt_.LoadStrings(programPath, 1, lines, static_cast<int32_t>(TextFileKey), true);
        return lines;
    }
    // Looks for the name anywhere in any message, so a test depends on the file being named and
    // not on the wording.
    bool Reported(const std::string& fileName) const
    {
        for (const std::string& p : RecordProblems)
            if (p.find(fileName) != std::string::npos)
                return true;
        return false;
    }

    // Declared first, so the folder exists before the other members are built and outlasts them.
    TempDataFolder folder_;
    TEncrypt encrypt_;
    TMainGame game_;
};

// The bodies of a placed tower, for the record writer to read.
class PlacedTower {
public:
    // Takes world poses, the base's and then the stones' from bottom to top, and publishes the
    // bodies through the same globals that the game uses during play. The object has to stay alive
    // while SaveRecord runs.
    PlacedTower(const D3DXMATRIX& base, const std::vector<std::pair<int8_t, D3DXMATRIX>>& stones)
    {
        NewtonCollision* box = NewtonCreateBox(world_.Handle, 1, 1, 1, nullptr);
        base_ = Body(box, base);
        BaseBody = base_.get();
        for (size_t i = 0; i < stones.size(); ++i) {
            stones_.push_back(Body(box, stones[i].second));
            // Stones count from 1 in StoneBodies and StoneSequence, hence i + 1.
            StoneBodies[i + 1] = stones_.back().get();
            StoneSequence[i + 1] = stones[i].first;
        }
        PlacedCount = static_cast<int32_t>(stones.size());
        // Gives back the reference that NewtonCreateBox handed out. It is released last because
        // every body above is built from this one shape.
        NewtonReleaseCollision(world_.Handle, box);
    }
    ~PlacedTower()
    {
        // The globals are cleared before the bodies die, so none of them is left pointing at a
        // destroyed body. The bodies in turn go before the world they live in.
        StoneBodies.fill(nullptr);
        BaseBody = nullptr;
        stones_.clear();
        base_.reset();
    }

private:
    std::unique_ptr<TPXBody> Body(NewtonCollision* shape, const D3DXMATRIX& pose)
    {
        auto body = std::make_unique<TPXBody>(world_.Handle, shape);
        body->SetMatrix(pose);
        return body;
    }
    // Stays ahead of the bodies in the declaration order, since members are destroyed in reverse
    // and a body must not outlive its world.
    TPXWorld world_;
    std::unique_ptr<TPXBody> base_;
    std::vector<std::unique_ptr<TPXBody>> stones_;
};

// A plain TEST without the fixture: the writers and readers work on values and lists of lines
// alone and need no game state or file.
TEST(RecordFile, RoundTripsEveryValueExactly)
{
    const TTowerFile record = SmallRecord();
    const std::vector<std::string> lines = WriteRecordFile(record);
    // A record has the lines height, stone count, points, name and tower count, then one kind per
    // stone, 16 matrix values per stone and 16 for the base. That is 5 + 16 = 21 fixed lines and
    // 17 per stone, so 55 for two stones.
    ASSERT_EQ(lines.size(), 21u + 17u * 2u);
    const TTowerFile back = ReadRecordFile(ListOf(lines));
    EXPECT_EQ(back.Height, record.Height);
    EXPECT_EQ(back.Points, record.Points);
    EXPECT_EQ(back.Name, record.Name);
    EXPECT_EQ(back.Kinds, record.Kinds);
    ASSERT_EQ(back.Matrices.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_TRUE(SameMatrix(back.Matrices[i], record.Matrices[i])) << i;
    EXPECT_TRUE(SameMatrix(back.Base, record.Base));

    const TTargetFile target = SmallTarget();
    const TTargetFile again = ReadTargetFile(ListOf(WriteTargetFile(target)));
    EXPECT_EQ(again.Tower.Kinds, target.Tower.Kinds);
    EXPECT_TRUE(SameMatrix(again.Tower.Matrices[2], target.Tower.Matrices[2]));
    EXPECT_EQ(again.Silhouette.XLow, -1);
    EXPECT_EQ(again.Silhouette.XHigh, 0);
    EXPECT_EQ(again.Silhouette.YLow, 0);
    EXPECT_EQ(again.Silhouette.YHigh, 1);
    EXPECT_EQ(again.Silhouette.Cells, target.Silhouette.Cells);
}

TEST_F(Records, SavedRecordLoadsBackWithItsTower)
{
    LevelData.CurLevel = 4;
    RecordPoints[4] = 321;
    TowerHeight = 1.75f;
    PlayerName = "BERT";
    NewRecord = true;
    // With the base at (2, 0, -1), stone 1 is stored relative to it at x 0.5 and z -0.25, and
    // stone 2 at x 1 and z 0. The checks after loading build on these numbers.
    const D3DXMATRIX stone1 = Pose(0.3f, 2.5f, 0.5f, -1.25f), stone2 = Pose(0, 3, 1.5f, -1);
    {
        PlacedTower tower(Pose(0, 2, 0, -1), {{2, stone1}, {1, stone2}});
        game_.SaveRecord();
    }
    EXPECT_FALSE(NewRecord);
    EXPECT_TRUE(RecordProblems.empty());
    const rtl::TStringList file = Get("LEVELS\\T\\HISCORE\\4.REC");
    ASSERT_EQ(file.Count(), 21 + 17 * 2);
    EXPECT_EQ(file[4 + 2 + 16 * 2 + 13], "0"); // the base's own x and z
    EXPECT_EQ(file[4 + 2 + 16 * 2 + 15], "0");

    game_.LoadRecords();
    EXPECT_FLOAT_EQ(RecordHeight[4], 1.75f);
    EXPECT_EQ(RecordStones[4], 2);
    EXPECT_EQ(RecordPoints[4], 321);
    EXPECT_EQ(RecordName[4], "BERT");
    // A level without a record gets the fixed name JOHN DOE, not that of the current player, who
    // is BERT here.
    EXPECT_EQ(RecordName[5], "JOHN DOE");
    EXPECT_EQ(UnlockedLevel, 7);

    // Shown moved by the record offset, whose x turns round when mirrored.
    LevelData.RecordOffset = {9, 1, 2};
    LevelData.Mirror = true;
    // Stone 1's stored x of 0.5 becomes 0.5 - 9 because mirroring negates the offset's x, while y
    // and z get +1 and +2. The base, kept in StoneMatrices[0], moves the same way. The stone's
    // rotation is left alone.
    game_.LoadRecordTower();
    EXPECT_TRUE(LevelData.RecordTowerShown);
    EXPECT_FALSE(LevelData.TargetMode);
    ASSERT_EQ(RecordTowerCount, 2);
    EXPECT_EQ(TargetSequence[1], 2);
    EXPECT_EQ(TargetSequence[2], 1);
    EXPECT_FLOAT_EQ(RecordStoneMatrices[1]._41, 0.5f - 9);
    EXPECT_FLOAT_EQ(RecordStoneMatrices[1]._42, 0.5f + 1);
    EXPECT_FLOAT_EQ(RecordStoneMatrices[1]._43, -0.25f + 2);
    EXPECT_NEAR(RecordStoneMatrices[1]._12, stone1._12, 1e-6);
    EXPECT_FLOAT_EQ(RecordStoneMatrices[2]._41, 1 - 9);
    EXPECT_FLOAT_EQ(StoneMatrices[0]._41, -9);
    EXPECT_FLOAT_EQ(StoneMatrices[0]._43, 2);
}

// Tutorial levels (below 1) keep their records like any other level: written
// when set, read back at the next start, cleared with the set.
TEST_F(Records, TutorialRecordsSurviveARestartAndNotASetChange)
{
    LevelData.CurLevel = -2;
    RecordPoints[-2] = 5;
    {
        PlacedTower tower(Pose(0, 0, 0, 0), {{1, Pose(0, 0, 0.5f, 0)}});
        game_.SaveRecord();
    }
    // Wiped first, so that the 5 checked below can only have come from the file.
    RecordPoints[-2] = 0;
    game_.LoadRecords();
    EXPECT_EQ(RecordPoints[-2], 5);
    EXPECT_EQ(RecordStones[-2], 1);
    EXPECT_EQ(UnlockedLevel, 3);

    // The second set has no files, so loading it must put the defaults back over the values of the
    // first set.
    LevelSetNames.Add("OTHER");
    CurLevelSet = 1;
    game_.LoadRecords();
    EXPECT_EQ(RecordPoints[-2], 0);
    EXPECT_EQ(RecordName[-2], "JOHN DOE");
}

// Three levels past the highest solved one are open, but never fewer than 3 nor more than 200: 40
// gives 43, 198 gives 200 rather than 201, and -2 gives 3 rather than 1. A level counts as solved
// once its points are not 0; the case 0 leaves every level unsolved.
TEST_F(Records, UnlockedLevelFollowsTheHighestSolvedLevel)
{
    const std::pair<int, int> cases[] = {{0, 3}, {198, 200}, {200, 200}, {-2, 3}, {1, 4}, {40, 43}};
    for (const auto& [solved, unlocked] : cases) {
        RecordPoints = TLevelTable<uint16_t>();
        if (solved != 0)
            RecordPoints[solved] = 1;
        game_.ComputeUnlockedLevel();
        EXPECT_EQ(UnlockedLevel, unlocked) << solved;
    }
}

// The level lists its kinds out of shape order: kind 1 is shape 3, kind 2 is
// shape 1. The target's shapes become those kinds.
TEST_F(Records, TargetShapesBecomeTheKindsOfTheLevel)
{
    LevelData.ShapeNumber[1] = 3;
    LevelData.ShapeNumber[2] = 1;
    // The stone count, goal height and left limit start with values that the target must replace,
    // so a field left untouched would show up below.
    LevelData.StoneCount = 250;
    LevelData.GoalHeight = 4;
    LevelData.LimitLeft = -3;
    TargetData.ShowRecordTower = false;
    TargetCells(5, 5) = 1; // outside the window: kept
    Put("LEVELS\\T\\TGR\\1.RTG", WriteTargetFile(SmallTarget()));
    game_.LoadRecordTower();

    EXPECT_TRUE(RecordProblems.empty());
    EXPECT_TRUE(LevelData.TargetMode);
    EXPECT_TRUE(LevelData.SilhouetteMode);
    EXPECT_FALSE(LevelData.RecordTowerShown);
    ASSERT_EQ(RecordTowerCount, 3);
    // Shapes 3, 1, 3 become kinds 1, 2, 1 through ShapeNumber. The required stones are the
    // target's three, and the stone count turns into -3.
    EXPECT_EQ(TargetSequence[1], 1);
    EXPECT_EQ(TargetSequence[2], 2);
    EXPECT_EQ(TargetSequence[3], 1);
    EXPECT_EQ(LevelData.TargetShapeNumber[1], 3);
    EXPECT_EQ(LevelData.TargetShapeNumber[2], 1);
    EXPECT_EQ(LevelData.TargetShapeNumber[3], 0);
    EXPECT_EQ(LevelData.RequiredStones, 3);
    EXPECT_EQ(LevelData.StoneCount, -3);
    EXPECT_EQ(LevelData.GoalHeight, 0);
    EXPECT_EQ(LevelData.LimitLeft, 0);
    EXPECT_EQ(GridXLow, -1);
    EXPECT_EQ(GridXHigh, 0);
    EXPECT_EQ(GridYLow, 0);
    EXPECT_EQ(GridYHigh, 1);
    EXPECT_EQ(TargetCells(-1, 0), 1);
    EXPECT_EQ(TargetCells(-1, 1), 1);
    EXPECT_EQ(TargetCells(0, 0), 1);
    EXPECT_EQ(TargetCells(0, 1), 0);
    EXPECT_EQ(TargetCells(5, 5), 1);

    // A record of the level replaces the shown tower; the silhouette stays.
    Put("LEVELS\\T\\HISCORE\\1.REC", WriteRecordFile(SmallRecord()));
    // A record stores kinds, so its first stone stays kind 2 without going through the shapes; no
    // kind of this level has shape 2. The required stones now follow the record's two, but the
    // cells remain those of the target.
    game_.LoadRecordTower();
    EXPECT_TRUE(LevelData.TargetMode);
    EXPECT_TRUE(LevelData.RecordTowerShown);
    EXPECT_EQ(RecordTowerCount, 2);
    EXPECT_EQ(TargetSequence[1], 2);
    EXPECT_EQ(LevelData.RequiredStones, 2);
    EXPECT_EQ(TargetCells(-1, 1), 1);
}

TEST_F(Records, SettingsRoundTripAndChooseTheLevel)
{
    PutLevel("LEVELS\\T\\1.LVL", SmallLevel());
    PutLevel("LEVELS\\T\\40.LVL", SmallLevel());
    LevelSetNames.Add("SECOND");
    PutLevel("LEVELS\\SECOND\\-1.LVL", SmallLevel());
    PutLevel("LEVELS\\SECOND\\3.LVL", SmallLevel());
    CurLevelSet = 1;
    LevelData.CurLevel = 3;
    PlayerName = "CLARA";
    ManualPending = false;
    PlainLook = true;
    game_.SaveSettings();
    // The five lines are set name, level, player, manual flag and plain look flag. Flags are
    // written as 0 and -1 but also read as 1, True or false in any case.
    EXPECT_EQ(Get("STACKVALE.CFG").Items(), (std::vector<std::string>{"SECOND", "3", "CLARA", "0", "-1"}));

    // Every setting is changed away from its saved value, so a line the loader ignored would be
    // noticed.
    CurLevelSet = 0;
    LevelData.CurLevel = 1;
    PlayerName = "JOHN DOE";
    ManualPending = true;
    PlainLook = false;
    game_.LoadSettings();
    EXPECT_EQ(CurLevelSet, 1);
    EXPECT_EQ(LevelData.CurLevel, 3);
    EXPECT_EQ(PlayerName, "CLARA");
    EXPECT_EQ(PreviousPlayerName, "CLARA");
    EXPECT_FALSE(ManualPending);
    EXPECT_TRUE(PlainLook);

    // The set by name in any case, else the first set; the level within the
    // set's range (the first one up from 0 beyond it, the set's first below
    // it, 1 for a level that is no number); the flags as numbers or words.
    const struct {
        std::vector<std::string> lines;
        int set, level;
        bool manual, plain;
    } cases[] = {
        {{"t", "57", "X", "True", "false"}, 0, 1, true, false}, {{"T", "-3", "X", "0", "TRUE"}, 0, 1, false, true},
        {{"T", "forty", "X", "1", "0"}, 0, 1, true, false},     {{"T", "40", "X", "-1", "0"}, 0, 40, true, false},
        {{"NONE", "40", "X", "0", "0"}, 0, 40, false, false},
    };
    // T has levels 1 and 40. Level 57 lies beyond them, so the search goes up from 0 and stops at
    // 1; -3 lies below and gives the first level, also 1; 40 is kept, even when the unknown set
    // NONE falls back to T. None of these fallbacks counts as a problem.
    for (const auto& c : cases) {
        Put("STACKVALE.CFG", c.lines);
        game_.LoadSettings();
        EXPECT_EQ(CurLevelSet, c.set) << c.lines[0] << c.lines[1];
        EXPECT_EQ(LevelData.CurLevel, c.level) << c.lines[0] << c.lines[1];
        EXPECT_EQ(ManualPending, c.manual) << c.lines[3];
        EXPECT_EQ(PlainLook, c.plain) << c.lines[4];
        EXPECT_TRUE(RecordProblems.empty());
    }
}

// NLS.CFG overrides the set of the settings for one start, while the player's name still comes
// from STACKVALE.CFG. Loading deletes the file, so the second load returns to set T. Level 0
// exists in SECOND, yet the set opens at level 1.
TEST_F(Records, LevelSetFileOpensItsSetOnceAtItsFirstLevel)
{
    LevelSetNames.Add("SECOND");
    for (const char* level : {"0", "1", "2"})
        PutLevel(std::string("LEVELS\\SECOND\\") + level + ".LVL", SmallLevel());
    PutLevel("LEVELS\\T\\1.LVL", SmallLevel());
    Put("STACKVALE.CFG", {"T", "1", "DORA", "0", "0"});
    Put("NLS.CFG", {"second"});
    game_.LoadSettings();
    EXPECT_EQ(CurLevelSet, 1);
    EXPECT_EQ(LevelData.CurLevel, 1);
    EXPECT_EQ(PlayerName, "DORA");
    EXPECT_FALSE(rtl::FileExists("NLS.CFG"));

    game_.LoadSettings();
    EXPECT_EQ(CurLevelSet, 0);
}

// Every broken file is refused with its name in the report, left on disk as
// it was, and counts as no record; the loaders never throw.
TEST_F(Records, BrokenFilesAreRefusedCleanly)
{
    using Lines = std::vector<std::string>;
    const Lines record = WriteRecordFile(SmallRecord());
    const Lines target = WriteTargetFile(SmallTarget());
    auto with = [](Lines lines, size_t index, const std::string& value) {
        lines.at(index) = value;
        return lines;
    };
    auto without = [](Lines lines, size_t count) {
        lines.resize(lines.size() - count);
        return lines;
    };
    const size_t window = 21 + 17 * 3;
    // With shapes 1 and 3 both in the level, the valid target fits it. Each target case below is
    // then refused for its own fault and not for a shape the level lacks.
    LevelData.ShapeNumber[2] = 3; // target shapes 1 and 3 fit the level
    const struct {
        const char* what;
        const char* file;
        Lines lines;
    } cases[] = {
        {"empty record", "1.REC", {}},
        {"record without its base", "1.REC", without(record, 1)},
        {"record cut after its count", "1.REC", without(record, record.size() - 5)},
        {"record stones not the tower's", "1.REC", with(record, 1, "3")},
        {"tower count beyond the lines", "1.REC", with(with(record, 1, "3"), 4, "3")},
        {"kind 0", "1.REC", with(record, 5, "0")},
        {"kind 16", "1.REC", with(record, 5, "16")},
        {"kind beyond the level's", "1.REC", with(record, 5, "3")},
        {"points beyond 65535", "1.REC", with(record, 2, "65536")},
        {"height no number", "1.REC", with(record, 0, "2,5")},
        {"matrix value no number", "1.REC", with(record, 9, "nan")},
        {"target cut in its cells", "1.RTG", without(target, 1)},
        {"target shape 16", "1.RTG", with(target, 5, "16")},
        {"target shape no kind has", "1.RTG", with(target, 5, "2")},
        {"window left of the grid", "1.RTG", with(target, window + 1, "0")},
        {"window right of the grid", "1.RTG", with(target, window + 2, "32")},
        {"window above the grid", "1.RTG", with(target, window + 3, "51")},
        {"cell no truth value", "1.RTG", with(target, window + 6, "yes")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the file of the case before, since a leftover record would also be read by a
        // target case.
        std::filesystem::remove_all(folder_.Path() + "/LEVELS");
        const bool isRecord = std::string(c.file).ends_with(".REC");
        const std::string name = isRecord ? "LEVELS\\T\\HISCORE\\1.REC" : "LEVELS\\T\\TGR\\1.RTG";
        Put(name, c.lines);
        // Taken from the disk in its scrambled form, to prove later that refusing the file did not
        // rewrite or delete it.
        const std::string bytes = rtl::ReadWholeFile(name);
        RecordTowerCount = 0;
        LevelData.TargetMode = false;

        EXPECT_NO_THROW(game_.LoadRecords());
        EXPECT_NO_THROW(game_.LoadRecordTower());
        EXPECT_TRUE(Reported(name));
        EXPECT_EQ(RecordTowerCount, 0);
        EXPECT_FALSE(LevelData.TargetMode);
        EXPECT_FALSE(LevelData.RecordTowerShown);
        EXPECT_EQ(rtl::ReadWholeFile(name), bytes);
        // A kind beyond the level's is a fault of the tower, not of the score.
        if (isRecord && std::string(c.what) != "kind beyond the level's") {
            EXPECT_EQ(RecordPoints[1], 0);
        }
    }

    // Settings: nothing of a broken file is taken.
    const Lines settings = {"T", "1", "EVE", "0", "-1"};
    const Lines brokenSettings[] = {{}, without(settings, 1), with(settings, 3, "maybe"), with(settings, 4, "")};
    for (const Lines& lines : brokenSettings) {
        Put("STACKVALE.CFG", lines);
        // The name and the look differ from those in the file, and the broken flags come after the
        // name. A loader that applied lines as it read them would leave EVE behind.
        PlayerName = "JOHN DOE";
        PlainLook = false;
        EXPECT_NO_THROW(game_.LoadSettings());
        EXPECT_TRUE(Reported("STACKVALE.CFG")) << lines.size();
        EXPECT_EQ(PlayerName, "JOHN DOE");
        EXPECT_FALSE(PlainLook);
        EXPECT_TRUE(rtl::FileExists("STACKVALE.CFG"));
    }

    // A file that was never scrambled for its name reads as garbage.
    folder_.Put("LEVELS/T/HISCORE/2.REC", "2.5\r\n0\r\n1\r\nANNA\r\n0\r\n");
    game_.LoadRecords();
    EXPECT_TRUE(Reported("2.REC"));
    EXPECT_EQ(RecordPoints[2], 0);
}

// A message about a record's value quotes a few of its characters.
TEST_F(Records, AValueTooLargeIsQuoted)
{
    std::vector<std::string> lines = WriteRecordFile(SmallRecord());
    // A well-formed number, 1 followed by 60 zeros, that exceeds the largest float of about
    // 3.4e38. It is therefore refused for its size and not as text. The message quotes its first
    // 24 characters, the 1 and 23 zeros, and then dots.
    lines[0] = "1" + std::string(60, '0');
    Put("LEVELS\\T\\HISCORE\\1.REC", lines);
    game_.LoadRecords();
    ASSERT_EQ(RecordProblems.size(), 1u);
    EXPECT_NE(RecordProblems[0].find("\"1" + std::string(23, '0') + "...\" is too large"), std::string::npos)
        << RecordProblems[0];
}

TEST_F(Records, MissingRecordFolderIsCreated)
{
    // Confirms that the fixture has not made the folder, so the file found below proves that
    // SaveRecord did.
    ASSERT_FALSE(rtl::DirectoryExists("LEVELS\\T\\HISCORE"));
    PlacedTower tower(Pose(0, 0, 0, 0), {{1, Pose(0, 0, 0.5f, 0)}});
    game_.SaveRecord();
    EXPECT_TRUE(RecordProblems.empty());
    EXPECT_TRUE(rtl::FileExists("LEVELS\\T\\HISCORE\\1.REC"));
}

// A write that fails (a read-only folder, a full disk) leaves the old record
// and settings as they were, and the game goes on.
TEST_F(Records, FailedWriteLeavesTheOldFile)
{
    const std::string recordName = "LEVELS\\T\\HISCORE\\1.REC";
    Put(recordName, WriteRecordFile(SmallRecord()));
    Put("STACKVALE.CFG", {"T", "1", "OLD", "0", "0"});
    const std::string oldRecord = rtl::ReadWholeFile(recordName);
    const std::string oldSettings = rtl::ReadWholeFile("STACKVALE.CFG");
    PlacedTower tower(Pose(0, 0, 0, 0), {{1, Pose(0, 0, 0.5f, 0)}, {2, Pose(0, 0, 1.5f, 0)}});
    PlayerName = "NEW";

    const std::pair<const char*, std::function<void()>> failures[] = {
        {"read-only folders",
         [&] {
             // Two folders are locked because the record lies in HISCORE and the settings in the
             // data folder itself. Both can be written again when the lambda ends.
             ReadOnlyFolder records(folder_.Path() + "/LEVELS/T/HISCORE");
             ReadOnlyFolder data(folder_.Path());
             // Set anew before every exit, because a save clears the flag even when its write
             // fails.
             NewRecord = true;
             game_.SaveOnExit();
         }},
        {"full disk",
         [&] {
             // A write past the file size limit raises SIGXFSZ, which ends the process by default.
             // Ignored, it lets the write fail with an error as on a full disk.
             std::signal(SIGXFSZ, SIG_IGN);
             rlimit saved{};
             getrlimit(RLIMIT_FSIZE, &saved);
             rlimit small = saved;
             // Only the soft limit is lowered, to 8 bytes, as a process may raise it again up to
             // the unchanged hard limit. It holds for every file the process writes, so it is put
             // back before the checks run.
             small.rlim_cur = 8;
             ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
             NewRecord = true;
             game_.SaveOnExit();
             setrlimit(RLIMIT_FSIZE, &saved);
         }},
    };
    for (const auto& [what, fail] : failures) {
        SCOPED_TRACE(what);
        EXPECT_NO_THROW(fail());
        // One exit has to report both files: a failed record must not keep the settings from being
        // tried, nor may the settings' report replace the record's.
        EXPECT_TRUE(Reported(recordName));
        EXPECT_TRUE(Reported("STACKVALE.CFG"));
        EXPECT_EQ(rtl::ReadWholeFile(recordName), oldRecord);
        EXPECT_EQ(rtl::ReadWholeFile("STACKVALE.CFG"), oldSettings);
    }

    // Once the folder can be written again, the record is.
    NewRecord = true;
    game_.SaveOnExit();
    // The list is empty again although both exits before it failed, so old reports do not pile up
    // after a save that works.
    EXPECT_TRUE(RecordProblems.empty());
    EXPECT_EQ(Get(recordName)[3], "NEW");
    EXPECT_EQ(Get("STACKVALE.CFG")[2], "NEW");
}

// A tower that could not be read back (a value that is no number, a stone
// without its body) is not written over the old record.
TEST_F(Records, UnstorableTowerKeepsTheOldRecord)
{
    const std::string name = "LEVELS\\T\\HISCORE\\1.REC";
    Put(name, WriteRecordFile(SmallRecord()));
    const std::string old = rtl::ReadWholeFile(name);
    PlacedTower tower(Pose(0, 0, 0, 0), {{1, Pose(0, 0, 0.5f, 0)}, {2, Pose(0, 0, 1.5f, 0)}});
    TowerHeight = std::nanf("");
    game_.SaveRecord();
    EXPECT_TRUE(Reported(name));
    // A valid height again, so that the missing body is the only fault left for the second save.
    // PlacedCount still says two stones.
    TowerHeight = 2;
    TPXBody* second = StoneBodies[2];
    StoneBodies[2] = nullptr;
    game_.SaveRecord();
    EXPECT_TRUE(Reported(name));
    // Put back so that the globals match the placed tower again; PlacedTower itself still owns the
    // body.
    StoneBodies[2] = second;
    EXPECT_EQ(rtl::ReadWholeFile(name), old);
}

// The silhouette level of the default set comes with its target.
TEST_F(Records, ShippedSilhouetteLevelHasItsTarget)
{
    // Turns from the temporary folder to the shipped data, which has no set T, so the list of sets
    // is replaced as well.
    rtl::SetDataFolder(STACKVALE_DATAS_DIR);
    LevelSetNames.Clear();
    LevelSetNames.Add("BASICS");
    LevelData.CurLevel = 2;
    // The level has to be loaded first: its kinds and their shapes are what LoadRecordTower
    // translates the target's shapes with.
    ASSERT_TRUE(game_.LoadLevel(true)) << LevelError;
    game_.LoadRecordTower();
    EXPECT_TRUE(RecordProblems.empty());
    EXPECT_TRUE(LevelData.TargetMode);
    EXPECT_TRUE(LevelData.SilhouetteMode);
    EXPECT_GT(RecordTowerCount, 0);
    int needed = 0;
    for (int x = GridXLow; x <= GridXHigh; ++x)
        for (int y = GridYLow; y <= GridYHigh; ++y)
            needed += TargetCells(x, y);
    // Adds up the cells marked 1 over the window, both ends included. There must be more of them
    // than stones, so on average a stone covers more than one cell.
    EXPECT_GT(needed, RecordTowerCount);
    for (int i = 1; i <= RecordTowerCount; ++i)
        EXPECT_TRUE(TargetSequence[i] >= 1 && TargetSequence[i] <= LevelData.KindCount) << i;
}

} // namespace
