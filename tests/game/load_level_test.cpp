/*
 * Writes level files into a temporary data folder, loads them through TMainGame and checks the
 * globals that the load leaves behind. The fixture points the globals Encrypt and LevelServices at
 * its own members, and its Load helper writes a file, selects it through LevelData.CurLevel,
 * empties the call record and runs LoadLevel. RecordingServices turns calls on the level services
 * into text, so a test can compare their order and arguments as strings. The shipped-levels test
 * does without the fixture and reads the real data folder instead.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "framework/u_Encrypt.h"
#include "game/u_GameState.h"
#include "game/u_GameTypes.h"
#include "game/u_MainGame.h"
#include "platform/rtl/rtl_files.h"
#include "support/hostile_bytes.h"
#include "support/level_fixture.h"
#include "support/temp_data_folder.h"
#include "ui/u_Variables.h"

namespace {

// Writes down every call a level load makes beyond the game controller.
class RecordingServices final : public TLevelServices {
public:
    std::vector<std::string> calls;

    void ResetSkyRotation() override { calls.push_back("ResetSkyRotation"); }
    void SetClearColour(uint32_t colour) override { Add("SetClearColour", colour); }
    void SetFog(uint32_t colour, float start, float end) override { Add("SetFog", colour, start, end); }
    void FogOn() override { calls.push_back("FogOn"); }
    void FogOff() override { calls.push_back("FogOff"); }
    void SetDirectionalLight(const std::array<float, 4>& d, const std::array<float, 4>& a,
                             const std::array<float, 4>& s, const std::array<float, 3>& dir, float range,
                             int index) override
    {
        // The third array is folded into one sum, so a recorded light has 14 numbers: four, four,
        // the sum, three for the direction, then range and index. The expected strings in the
        // tests rely on this layout.
        Add("SetDirectionalLight", d[0], d[1], d[2], d[3], a[0], a[1], a[2], a[3], s[0] + s[1] + s[2] + s[3], dir[0],
            dir[1], dir[2], range, index);
    }
    void SetCameraUp(float x, float y, float z) override { Add("SetCameraUp", x, y, z); }

private:
    template <typename... A>
    void Add(const char* name, A... args)
    {
        // Default stream formatting applies: 60.0f is written as "60", 0.9f as "0.9", and colours
        // as decimal numbers, not hex.
        std::ostringstream s;
        s << name;
        ((s << ' ' << args), ...);
        calls.push_back(s.str());
    }
};

// Gives each test freshly reset state and a level set named T, with the recorder in place of the
// real services.
class LoadLevel : public ::testing::Test {
protected:
    void SetUp() override
    {
        Encrypt = &encrypt_;
        LevelServices = &services;
        ResetProgramState();
        ResetLevelSetState();
        ResetLevelState();
        LevelSetNames.Add("T");
    }
    void TearDown() override
    {
        // Both globals point at members of this fixture, which are destroyed after the test, so
        // they must not outlive it.
        LevelServices = nullptr;
        Encrypt = nullptr;
    }

    // Writes level `n` of set T and loads it.
    bool Load(const TLevelFile& level, int n = 1, bool dataOnly = true)
    {
        PutLevel(LevelFileName("T", n), level);
        LevelData.CurLevel = static_cast<int16_t>(n);
        // Emptied just before the load, so the record holds the calls of the latest Load alone and
        // indices into it start at 0.
        services.calls.clear();
        return MainGame->LoadLevel(dataOnly);
    }

    TempDataFolder folder_;
    TEncrypt encrypt_;
    TMainGame game_;
    TMainGame* MainGame = &game_;
    RecordingServices services;
};

TEST_F(LoadLevel, DerivesTheGamesValues)
{
    TLevelFile f = SmallLevel();
    // The zeros and empty strings below are there to make the loader fill in values: 0 stones
    // becomes 250, preview 0 becomes the level's own number 3, and the four empty themes become
    // "XX". The music and sky box names stay empty.
    f.GoalHeight = 4;
    f.LimitHeight = 6;
    f.StoneCount = 0;
    f.PreviewNumber = 0;
    f.MeshTheme = f.DecorationSet = f.TextureTheme = f.SoundSet = "";
    f.MusicName = f.SkyBoxName = "";
    // "0" switches the sky box off, while the empty string used for the second load leaves it on.
    f.SkyBox = "0";
    f.BackPicture = "SKY";
    f.DistortionSources = {true, false, false, true};
    f.FailTextsByReason = true;
    f.SymmetryRows = 3;
    f.ShapeNumber[1] = 3; // kind 1 reads row 3 of the symmetry table
    f.KindSymmetry[1] = 3;
    f.PulseSpeed = 200;
    // Languages count from 0, so 1 picks the second title.
    Language = 1;
    ASSERT_TRUE(Load(f, 3));

    EXPECT_EQ(LevelData.LevelTitle, "KLEIN");
    // Both heights lose 0.48 on loading: 4 becomes 3.52 and 6 becomes 5.52.
    EXPECT_FLOAT_EQ(LevelData.GoalHeight, 4 - 0.48f);
    EXPECT_FLOAT_EQ(LevelData.LimitHeight, 6 - 0.48f);
    EXPECT_EQ(LevelData.StoneCount, 250);
    EXPECT_EQ(PreviewNumber, 3);
    EXPECT_FLOAT_EQ(ShadowFactor, 51 / 255.0f);
    EXPECT_EQ(LevelData.MeshTheme, "XX");
    EXPECT_EQ(LevelData.DecorationSet, "XX");
    EXPECT_EQ(LevelData.TextureTheme, "XX");
    EXPECT_EQ(LevelData.SoundSet, "XX");
    EXPECT_EQ(LevelData.MusicName, "");
    EXPECT_EQ(LevelData.SkyBoxName, "");
    EXPECT_FALSE(SkyBoxOn);
    EXPECT_TRUE(BackPictureOn);
    EXPECT_EQ(LevelData.BackPicture, "SKY");
    EXPECT_TRUE(DistortionOn);
    EXPECT_TRUE(DistortionSources[0] && !DistortionSources[1] && !DistortionSources[2] && DistortionSources[3]);
    EXPECT_FALSE(LevelFailTexts);
    EXPECT_EQ(TargetData.KindSymmetry[1], 3);
    EXPECT_EQ(TargetData.KindSymmetry[2], 2);
    EXPECT_TRUE(PulseOn);
    EXPECT_EQ(Tutorial.StartValue, -4);
    EXPECT_FLOAT_EQ(CameraDistance, 70);
    EXPECT_FLOAT_EQ(DefaultCameraDistance, 70);
    EXPECT_FLOAT_EQ(CameraTarget[1], 2);
    EXPECT_FLOAT_EQ(CameraGoal[1], 2);
    EXPECT_EQ(MessageLines.Count(), 6);
    EXPECT_EQ(MessageCounts[3], 2);
    EXPECT_EQ(HudColours[4], 0xFFFFFFFFu);
    EXPECT_EQ(SceneLight.ColourA[2], 0.3f);
    EXPECT_TRUE(IntroPending);

    // The first load left the back picture and the distortion on, so this second one shows that a
    // load also switches them off.
    f.SkyBox = "";
    f.BackPicture = "";
    f.DistortionSources = {false, false, false, false};
    Language = 3; // lines 1 to 3 hold three titles; a fourth language has none
    ASSERT_TRUE(Load(f, 3));
    EXPECT_EQ(LevelData.LevelTitle, "");
    EXPECT_TRUE(SkyBoxOn);
    EXPECT_FALSE(BackPictureOn);
    EXPECT_FALSE(DistortionOn);
}

TEST_F(LoadLevel, MusicIsPendingOnlyForAnotherName)
{
    TLevelFile f = SmallLevel();
    // The cases form a chain, each judged against the name loaded before it, so their order
    // matters. " level " counts as the same name as "LEVEL": case and outer spaces make no
    // difference.
    const std::pair<const char*, bool> cases[] = {
        {"LEVEL", true}, {" level ", false}, {"LEVEL", false}, {"OTHER", true}};
    for (const auto& [name, pending] : cases) {
        f.MusicName = name;
        ASSERT_TRUE(Load(f));
        EXPECT_EQ(MusicPending, pending) << name;
    }
}

TEST_F(LoadLevel, CallsFogLightCameraAndDecorationsInFileOrder)
{
    TLevelFile f = SmallLevel();
    f.Decorations = {{100, 0, 20, 10, false, 5}};
    ASSERT_TRUE(Load(f, 1, true));
    const std::vector<std::string> expected = {
        "ResetSkyRotation",
        "SetClearColour 3162208",
        "SetFog 3162208 60 250",
        "FogOn",
        "SetDirectionalLight 1 0.9 0.8 0 0.5 0.4 0.3 0 0 0 -40 -52 0 0",
        "SetCameraUp 0 -1 0",
    };
    EXPECT_EQ(services.calls, expected);
    // Each field of the decoration line rolled its timer: a speed of 100
    // hundredths, and once the pause fields made it a one-shot, a start time
    // 2 to 2.9 seconds on.
    EXPECT_EQ(Decorations[1].Speed, 1);
    // The bounds fit a pause of 20 tenths of a second plus 0 to 9 random tenths, in milliseconds
    // from FrameTick.
    EXPECT_GE(Decorations[1].StartTime, FrameTick + 2000);
    EXPECT_LE(Decorations[1].StartTime, FrameTick + 2900);

    // The full load makes the same calls (its physics and sounds are the
    // game's own, tested with the level resources).
    ASSERT_TRUE(Load(f, 1, false));
    EXPECT_EQ(services.calls, expected);

    // Fog start after its end switches fog off; equal values switch it on.
    f.FogStart = 300;
    // Without the mirror the camera's up vector is 0 1 0 instead of 0 -1 0.
    f.Mirror = false;
    ASSERT_TRUE(Load(f));
    // With fog off, this one call stands where SetFog and FogOn stood, so the camera call moves
    // from index 5 to index 4.
    EXPECT_EQ(services.calls[2], "FogOff");
    EXPECT_FALSE(LevelFogOn);
    EXPECT_EQ(services.calls[4], "SetCameraUp 0 1 0");
    f.FogStart = f.FogEnd;
    ASSERT_TRUE(Load(f));
    EXPECT_EQ(services.calls[3], "FogOn");
    EXPECT_TRUE(LevelFogOn);
}

TEST_F(LoadLevel, DecorationLinesSetTheirMode)
{
    struct Case {
        TDecorationLine line;
        int8_t mode;
        bool shadow;
    };
    // No pause gives mode 0 and a pause gives mode 1, but a speed of 0 gives -1 even with the
    // pause fields set, as in the third case.
    const Case cases[] = {
        {{100, 50, 0, 0, true, 5}, 0, true},
        {{100, 0, 20, 10, false, 5}, 1, false},
        {{0, 10, 5, 5, true, 5}, -1, true},
        {{100, 0, 0, 0, true, 6}, 0, true},
    };
    TLevelFile f = SmallLevel();
    f.DecorationLines = 5; // lines 4 and 5 are skipped unread
    for (const Case& c : cases) {
        f.Decorations = {c.line, {}, {}};
        ASSERT_TRUE(Load(f));
        EXPECT_EQ(Decorations[1].Mode, c.mode);
        EXPECT_EQ(Decorations[1].CastsShadow, c.shadow);
        EXPECT_EQ(Decorations[1].SpeedBase, c.line.SpeedBase);
        EXPECT_EQ(Decorations[2].Mode, -1);
        // A wrong number of skipped lines would shift the fields that follow, and this value would
        // no longer be 3.
        EXPECT_EQ(QueueLength, 3); // read after the skipped lines
    }
}

TEST_F(LoadLevel, TowerBuilderRepeatsTheMarkedKind)
{
    struct Case {
        bool builder;
        std::vector<int8_t> written;
        uint8_t record;
        std::vector<int8_t> sequence;
    };
    // In builder mode the negative entry is repeated until the sequence is one longer than the
    // record. With record 5 the two plain stones leave room for 6 - 2 = 4 copies of kind 2; with
    // record 2 there is room for one. Without the mode the record is ignored and -2 simply becomes
    // 2.
    const Case cases[] = {
        {true, {1, -2, 1}, 5, {1, 2, 2, 2, 2, 1}},
        {true, {1, -2, 1}, 2, {1, 2, 1}},
        {false, {-2}, 9, {2}},
    };
    TLevelFile f = SmallLevel();
    for (const Case& c : cases) {
        f.TowerBuilder = c.builder;
        f.Sequence = c.written;
        RecordStones[1] = c.record;
        ASSERT_TRUE(Load(f));
        ASSERT_EQ(LevelData.SequenceLength, c.sequence.size());
        for (size_t i = 0; i < c.sequence.size(); ++i) {
            EXPECT_EQ(StoneSequence[i + 1], c.sequence[i]) << "entry " << i + 1;
            EXPECT_EQ(LoadedSequence[i + 1], c.sequence[i]) << "entry " << i + 1;
        }
        // The second case is shorter than the first, so an entry left over from the earlier load
        // would show up here.
        EXPECT_EQ(StoneSequence[c.sequence.size() + 1], 0);
    }
    // A record of 255 stones would need 256 entries: the repeat stops at 255.
    f.TowerBuilder = true;
    f.Sequence = {1, -2, 1};
    RecordStones[1] = 255;
    ASSERT_TRUE(Load(f));
    EXPECT_EQ(LevelData.SequenceLength, 255);
    // The 253 copies of kind 2 fill entries 2 to 254, which keeps the closing stone in the last
    // entry.
    EXPECT_EQ(StoneSequence[254], 2);
    EXPECT_EQ(StoneSequence[255], 1);
}

TEST_F(LoadLevel, SolvedLevelsShowNoHintAndNegativeLevelsNoOwnPreview)
{
    TLevelFile f = SmallLevel();
    RecordPoints[1] = 120;
    ASSERT_TRUE(Load(f, 1));
    EXPECT_EQ(LevelData.BigHint, 0);
    RecordPoints[1] = 0;
    ASSERT_TRUE(Load(f, 1));
    EXPECT_EQ(LevelData.BigHint, 1);

    // For level 3 a preview of 0 was replaced by the level's number; for a negative level it stays
    // 0.
    f.PreviewNumber = 0;
    ASSERT_TRUE(Load(f, -2));
    EXPECT_EQ(PreviewNumber, 0);
}

TEST_F(LoadLevel, MissingOrBrokenFilesChangeNothing)
{
    ASSERT_TRUE(Load(SmallLevel(), 1));
    const TLevelData before = LevelData;
    const int messages = MessageLines.Count();

    // No file was written for level 2: the load fails but leaves LevelError empty, unlike a file
    // that exists and cannot be read.
    LevelData.CurLevel = 2;
    services.calls.clear();
    EXPECT_FALSE(MainGame->LoadLevel(false));
    EXPECT_EQ(LevelError, "");

    TLevelFile broken = SmallLevel();
    broken.KindCount = 2;
    broken.Sequence = {1, 2, 3}; // kind 3 does not exist
    EXPECT_FALSE(Load(broken, 4));
    EXPECT_NE(LevelError.find("LEVELS\\T\\4.LVL line 125 (StoneSequence[3])"), std::string::npos) << LevelError;

    // A file scrambled for another path does not read as a level.
    folder_.Put("LEVELS/T/5.LVL", folder_.Get("LEVELS/T/1.LVL"));
    LevelData.CurLevel = 5;
    EXPECT_FALSE(MainGame->LoadLevel(true));
    EXPECT_NE(LevelError, "");

    // Level numbers beyond the record tables are not looked up.
    LevelData.CurLevel = 201;
    EXPECT_FALSE(MainGame->LoadLevel(true));

    // Load emptied the record before the broken file, so this covers that load and the two after
    // it.
    EXPECT_TRUE(services.calls.empty());
    EXPECT_EQ(LevelData.LevelTitle, before.LevelTitle);
    EXPECT_EQ(LevelData.SequenceLength, before.SequenceLength);
    EXPECT_EQ(MessageLines.Count(), messages);
}

TEST_F(LoadLevel, ReadsTheTutorialBesideTheLevel)
{
    rtl::TStringList pages;
    pages.Add("0;999;0;0;0;0;0;0;3;");
    pages.Add("0;-1;0;0;0;0;0;0;1;");
    // The tutorial is written before Load writes the level, so the folder has to be made here.
    rtl::ForceDirectories("LEVELS\\T");
    encrypt_.SaveStrings("LEVELS\\T\\1.TUT", 0, pages, static_cast<int32_t>(TextFileKey), true);
    ASSERT_TRUE(Load(SmallLevel(), 1));
    EXPECT_TRUE(Tutorial.Active);
    EXPECT_TRUE(Tutorial.HasFile);
    EXPECT_EQ(Tutorial.Page, 0);
    EXPECT_EQ(Tutorial.Lines.Items(), pages.Items());
    // Page 0 is prepared: its wait code and full control.
    EXPECT_EQ(Tutorial.WaitCode, 999);
    EXPECT_TRUE(AllowMove && AllowTurn);

    // Level 2 has no tutorial file, so this load must also clear the tutorial state left by level
    // 1.
    PlainLook = true;
    ASSERT_TRUE(Load(SmallLevel(), 2));
    EXPECT_FALSE(Tutorial.Active);
    EXPECT_FALSE(Tutorial.HasFile);
    // The plain look comes last: fog off and its own light.
    ASSERT_GE(services.calls.size(), 2u);
    EXPECT_EQ(services.calls[services.calls.size() - 2], "FogOff");
    EXPECT_EQ(services.calls.back(), "SetDirectionalLight 1 1 1 0 0.5 0.5 0.5 0 0 0 -40 -52 0 0");
}

TEST_F(LoadLevel, ScanFindsTheLevelsOfTheRecordTables)
{
    for (int n : {-1, 0, 1, 2, 201})
        PutLevel(LevelFileName("T", n), SmallLevel());
    // A stale value above the real highest level, which the scan must replace. Level 201 has a
    // file too but lies outside the record tables, so 2 is the result.
    LevelData.HighestLevel = 9;
    MainGame->ScanLevelFiles();
    EXPECT_EQ(LevelData.LowestLevel, -1);
    EXPECT_EQ(LevelData.HighestLevel, 2);
}

TEST(ShippedLevels, EveryLevelLoadsInFull)
{
    TEncrypt encrypt;
    Encrypt = &encrypt;
    rtl::SetDataFolder(STACKVALE_DATAS_DIR);
    ResetProgramState();
    ResetLevelSetState();
    ResetLevelState();
    LevelSetNames.Add("BASICS");
    TMainGame game;
    game.ScanLevelFiles();
    EXPECT_EQ(LevelData.LowestLevel, 0);
    EXPECT_EQ(LevelData.HighestLevel, 5);
    // EXPECT rather than ASSERT in the loop lets every level be tried, and each failure names its
    // level and error.
    for (int n = LevelData.LowestLevel; n <= LevelData.HighestLevel; ++n) {
        LevelData.CurLevel = static_cast<int16_t>(n);
        EXPECT_TRUE(game.LoadLevel(false)) << n << ": " << LevelError;
    }
    EXPECT_TRUE(rtl::DirectoryExists("LEVELS\\BASICS\\HISCORE"));
    // The object is local to this test, so the global must not keep pointing at it.
    Encrypt = nullptr;
    rtl::SetDataFolder(".");
}

} // namespace

// A tutorial file is checked whole when its level loads: a broken page, a
// message index beyond the intro lines of one language or too many pages
// refuse the level, naming the file and the page's line.
TEST_F(LoadLevel, RefusesATutorialWithABrokenPage)
{
    // Each case breaks one rule. The first has a second page of eight fields, where the control is
    // the ninth; the fifth has 16 fields, one over the limit; the last has 128 pages, also one
    // over.
    const struct {
        std::vector<std::string> pages;
        std::string error;
    } cases[] = {
        {{"0;999;0;0;0;0;0;0;3;", "0;1;0;0;0;0;0;0;"}, "1.TUT, line 2: the control is missing"},
        {{"0;999;0;0;X;0;0;0;3;"}, "1.TUT, line 1: the height goal \"X\" is not a whole number"},
        {{"0;999;0;0;" + HostileBytes + ";0;0;0;3;"},
         "1.TUT, line 1: the height goal " + HostileBytesQuoted + " is not a whole number"},
        {{"0;999;0;0;0;0;0;0;3;", "7;999;0;0;0;0;0;0;3;"}, "1.TUT, line 2: message index 7"},
        {{"0;1;0;0;0;0;0;0;3;0;0;0;0;0;0;0;"}, "1.TUT, line 1: more than 15"},
        {std::vector<std::string>(128, "0;1;0;0;0;0;0;0;3;"), "128 pages, at most 127"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        rtl::TStringList pages;
        for (const std::string& page : c.pages)
            pages.Add(page);
        rtl::ForceDirectories("LEVELS\\T");
        encrypt_.SaveStrings("LEVELS\\T\\1.TUT", 0, pages, static_cast<int32_t>(TextFileKey), true);
        // The level itself is valid, so the refusal can only come from the tutorial beside it.
        EXPECT_FALSE(Load(SmallLevel(), 1));
        EXPECT_NE(LevelError.find(c.error), std::string::npos) << LevelError;
        // An error may quote text from the file, so bytes that cannot be shown must appear in
        // their quoted form.
        EXPECT_TRUE(ShowsNoRawBytes(LevelError)) << LevelError;
    }
}
