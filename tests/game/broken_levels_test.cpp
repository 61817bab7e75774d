// Levels that cannot be played: a broken level file on every way a level
// becomes current (the level change after a solved level, the start from the
// menu, the level arrows, the settings of the last session) ends the program
// in order naming the file, line and field, and never plays the level under
// another level's data or keeps a record for it; a stored level or set that
// is gone falls back to one that is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "framework/u_Encrypt.h"
#include "frontend/u_FrontEndHost.h"
#include "frontend/u_Menu.h"
#include "frontend/u_Startup.h"
#include "game/u_GameState.h"
#include "game/u_LevelFile.h"
#include "game/u_LevelPaths.h"
#include "game/u_MainGame.h"
#include "game/u_RecordFile.h"
#include "platform/rtl/rtl_files.h"
#include "support/game_harness.h"
#include "ui/u_Variables.h"

namespace {

// Bytes that hold no level: the scrambler turns them into lines, and the
// first of them that must be a number is not one.
const std::string Garbage = "NOT A LEVEL\r\nREALLY NOT\r\n\x01\x02\x03 garbage";

// STACKVALE.CFG as the game writes it.
void PutSettings(const std::string& set, int level)
{
    TGameSettings settings;
    settings.LevelSet = set;
    settings.Level = level;
    settings.PlayerName = "TESTER";
    rtl::TStringList lines;
    for (const std::string& line : WriteGameSettings(settings))
        lines.Add(line);
    Encrypt->SaveStrings(GameTitle + ".CFG", 0, lines, static_cast<int32_t>(TextFileKey), true);
}

class BrokenLevels : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The child of a death test works on this fixture's data folder, so
        // the test sees what it wrote.
        GTEST_FLAG_SET(death_test_style, "fast");
        PlayerName = "TESTER";
    }
    void Break(int level) const
    {
        game.Folder().PutScrambled(LevelFileName("BASICS", level), Garbage, static_cast<int32_t>(TextFileKey));
    }
    bool Exists(const std::string& relative) const
    {
        return std::filesystem::exists(game.Folder().Path() + "/" + relative);
    }
    // Runs what the program does at a level change, in the program's order
    // of shutdown (settings and records written on the way out).
    void EndsNamingTheBrokenFile(const std::function<void()>& action)
    {
        const auto run = [&] {
            TMenu menu;
            Menu = &menu;
            TFrontEndHost host;
            GameHost = &host;
            LoadCounter = 100;
            action();
            std::exit(0);
        };
        EXPECT_EXIT(run(), ::testing::ExitedWithCode(ExitDataFileError), "LEVELS.BASICS.2\\.LVL line [0-9]+ \\(");
    }

    GameHarness game;
};

TEST_F(BrokenLevels, EveryWayToABrokenLevelEndsTheProgramNamingItsFileLineAndField)
{
    Break(2);
    struct Case {
        const char* way;
        std::function<void(GameHarness&)> action;
        bool fromLevelOne; // level 1 was the current level before
    } const cases[] = {
        // Level 1 solved: the level change loads the next one.
        {"level change",
         [](GameHarness& g) {
             g.StartFromMenu("BASICS", 1);
             g.RunUntil([] { return GameState == GameStatePlay; }, 400);
             Solved = true;
             ReplaySame = false;
             GameState = GameStateLevelChangeLoad;
             g.Frame();
         },
         true},
        // The level arrow up from level 1 on the menu.
        {"level arrow",
         [](GameHarness& g) {
             g.StartFromMenu("BASICS", 1);
             g.RunUntil([] { return GameState == GameStatePlay; }, 400);
             GameState = GameStateMenu;
             MainGame->EnterLevel(MainGame->NeighbourLevel(true), true);
         },
         true},
        // START with level 2 chosen (its file broken since).
        {"start from the menu", [](GameHarness& g) { g.StartFromMenu("BASICS", 2); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        std::filesystem::remove(game.Folder().Path() + "/STACKVALE.CFG");
        EndsNamingTheBrokenFile([&] { c.action(game); });
        // The settings written on the way out name the level before it, and
        // no record is kept under the broken level's number.
        ASSERT_TRUE(Exists("STACKVALE.CFG"));
        rtl::TStringList settings;
        Encrypt->LoadStrings("STACKVALE.CFG", 1, settings, static_cast<int32_t>(TextFileKey), true);
        ASSERT_GE(settings.Count(), 2);
        EXPECT_EQ(settings[0], "BASICS");
        if (c.fromLevelOne) {
            EXPECT_EQ(settings[1], "1");
        }
        EXPECT_FALSE(Exists("LEVELS/BASICS/HISCORE/2.REC"));
    }
}

// A broken level named by the settings of the last session ends the start.
TEST_F(BrokenLevels, ABrokenStoredLevelEndsTheStartNamingIt)
{
    Break(2);
    PutSettings("BASICS", 2);
    EndsNamingTheBrokenFile([&] {
        game.StartFromMenu("BASICS", 1);
        MainGame->LoadSettings();
    });
}

// A stored level or set that is gone: the first level of the set, the first
// set; the level then loads (its base and ground are there to play on).
TEST_F(BrokenLevels, AStoredLevelOrSetThatIsGoneFallsBackToOneThatIsThere)
{
    game.StartFromMenu("BASICS", 1);
    std::filesystem::remove(game.Folder().Path() + "/LEVELS/BASICS/3.LVL");
    struct Case {
        const char* set;
        int level;
        int expected;
    } const cases[] = {
        {"BASICS", 3, 0},   // a gap: the set's first level (the tutorial)
        {"BASICS", 2, 2},   // there: kept
        {"BASICS", 150, 1}, // beyond the last: the first level above 0
        {"RENAMED", 2, 2},  // the set is gone: the first set, the level kept
        {"RENAMED", 3, 0},  // and its first level when the level is gone too
        {"BASICS", -5, 0},  // below the first: the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.set) + " " + std::to_string(c.level));
        PutSettings(c.set, c.level);
        LevelData = TLevelData();
        MainGame->LoadSettings();
        EXPECT_EQ(LevelSetName(), "BASICS");
        EXPECT_EQ(LevelData.CurLevel, c.expected);
        EXPECT_EQ(LevelError, "");
        // What the level load took from the level file.
        EXPECT_FALSE(LevelData.TextureTheme.empty());
    }
}

// A level without a theme (nothing loaded yet) forms no path with an empty
// folder in it.
TEST(LevelPaths, AnEmptyThemeFormsNoPath)
{
    TLevelData level;
    const TLevelTextureFiles files = ChooseTextureFiles(level, 0, false, [](const std::string&) { return true; });
    for (const std::string& name : TextureFileList(files, 0)) {
        EXPECT_EQ(name.find("\\\\"), std::string::npos) << name;
    }
}

} // namespace
