// A record that cannot be written (its folder refuses the write) is told to
// the player in the message box of the level's end, drawn on a real device
// with the shipped data and font, besides standard error.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/qv_engine.h"
#include "framework/u_Encrypt.h"
#include "framework/u_surface.h"
#include "frontend/u_Menu.h"
#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_GameTypes.h"
#include "game/u_LevelFile.h"
#include "game/u_MainGame.h"
#include "platform/rtl/rtl_files.h"
#include "platform/rtl/text1252.h"
#include "support/game_harness.h"
#include "support/keep_values.h"
#include "support/level_fixture.h"
#include "support/menu_kit_in_use.h"
#include "support/read_only_folder.h"
#include "support/render_test_device.h"
#include "ui/u_MenuKit.h"
#include "ui/u_Variables.h"

namespace {

constexpr uint32_t Clear = 0xFF101820;
constexpr int Escape = 1;
// Level 6 of the set: level 1 solved by its first stone.
constexpr int QuickLevel = 6;

int Brightness(uint32_t p)
{
    return static_cast<int>(Red(p) + Green(p) + Blue(p));
}

class RecordNotSaved : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!device_.Error().empty())
            GTEST_SKIP() << device_.Error();
        game_.DrawOn(device_);
        ASSERT_TRUE(menu_.Load(800, 600));
        PlayerName = "TESTER";

        rtl::TStringList lines;
        Encrypt->LoadStrings(LevelFileName("BASICS", 1), 1, lines, static_cast<int32_t>(TextFileKey), true);
        TLevelFile level = ReadLevelFile(lines, false);
        level.BigHint = 0;
        level.GoalHeight = 0;
        level.RequiredStones = 0;
        PutLevel(LevelFileName("BASICS", QuickLevel), level);
    }
    // One frame of the game drawn on the device.
    void Frame()
    {
        device_.BeginFrame(Clear);
        game_.Frame();
        device_.EndFrame();
    }
    // The quick level entered and solved with a new record by one stone.
    void Solve()
    {
        game_.StartFromMenu("BASICS", QuickLevel);
        ASSERT_TRUE(game_.RunUntil([] { return GameState == GameStatePlay; }, 400)) << int(GameState);
        ASSERT_TRUE(game_.WaitForNextStone());
        ASSERT_TRUE(game_.SteerTo(0) && game_.LowerUntilDropped());
        ASSERT_TRUE(game_.RunUntil([] { return Solved; }, 1200));
        ASSERT_TRUE(NewRecord);
    }
    // Pixels of a message line in its colour (the failure colour of the
    // level's texts), within its box.
    int InkOf(const TLine& l) const
    {
        const uint32_t colour = l.FixedColour;
        const auto near = [](int a, int b) { return a > b - 60 && a < b + 60; };
        int ink = 0;
        for (int y = l.Y; y < l.Y + l.Height; ++y)
            for (int x = l.X; x < l.X + l.Width; ++x) {
                const uint32_t p = device_.Pixel(x, y);
                ink += near(Red(p), Red(colour)) && near(Green(p), Green(colour)) && near(Blue(p), Blue(colour));
            }
        return ink;
    }

    RenderTestDevice device_{800, 600};
    GameHarness game_;
    MenuKitInUse menu_;
};

// The end wait runs out, the record cannot be written: the box says so, in
// the failure colour, through one more end wait; then the next level comes.
TEST_F(RecordNotSaved, TheMessageBoxOfTheLevelsEndSaysSo)
{
    Solve();
    const std::string record = RecordFileName("BASICS", QuickLevel);
    ASSERT_FALSE(rtl::FileExists(record));
    {
        ReadOnlyFolder records(game_.Folder().Path() + "/LEVELS/BASICS/HISCORE");
        testing::internal::CaptureStderr();
        ASSERT_TRUE(game_.RunUntil([] { return !NewRecord; }, 400));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("LEVELS\\BASICS\\HISCORE\\6.REC was not written"), std::string::npos) << err;
    }
    EXPECT_FALSE(rtl::FileExists(record));
    EXPECT_EQ(GameState, GameStatePlay);
    EXPECT_EQ(Lines[7].Caption, "THE RECORD COULD");
    EXPECT_EQ(Lines[8].Caption, "NOT BE SAVED.");
    EXPECT_EQ(Lines[9].Caption, "");
    for (int k : {7, 8})
        EXPECT_EQ(Lines[k].FixedColour, HudColours[4]) << k;
    for (int i = 0; i < 30; ++i)
        Frame();
    device_.Save("record_not_saved", "game");
    ASSERT_FLOAT_EQ(MessageAlpha, 255);
    const TPelkLayout& p = PelkLayout;
    EXPECT_GT(Brightness(device_.Pixel(p.BubbleX[0] + 60, p.BubbleY[0] + 100)), 600) << "no paper";
    for (int k : {7, 8}) {
        EXPECT_GT(Lines[k].Width, 50) << k;
        EXPECT_GT(InkOf(Lines[k]), 50) << k;
    }
    // The box stays up as long as a solved level's message before the level
    // changes (3 s of frames of 1/64 s), not much longer.
    game_.Frames(150);
    EXPECT_EQ(GameState, GameStatePlay);
    EXPECT_EQ(Lines[7].Caption, "THE RECORD COULD");
    EXPECT_TRUE(game_.RunUntil([] { return GameState != GameStatePlay; }, 120));
    // The quick level is the last of the set: its end goes back to the menu.
    EXPECT_EQ(GameState, GameStateReturnFirst);
}

// Leaving the level with ESC during the end wait: the fade to the menu shows
// the box with the same message.
TEST_F(RecordNotSaved, TheFadeToTheMenuSaysSo)
{
    Solve();
    ReadOnlyFolder records(game_.Folder().Path() + "/LEVELS/BASICS/HISCORE");
    // At once, before the box of the solved level has faded in.
    game_.Key(Escape, true);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(game_.RunUntil([] { return !NewRecord; }, 60));
    testing::internal::GetCapturedStderr();
    game_.Key(Escape, false);
    EXPECT_EQ(GameState, GameStateReturnFirst);
    EXPECT_EQ(Lines[7].Caption, "THE RECORD COULD");
    EXPECT_EQ(Lines[8].Caption, "NOT BE SAVED.");
    Frame();
    device_.Save("record_not_saved_escape", "game");
    EXPECT_GT(InkOf(Lines[7]), 50);
}

// The message in German, and in English for a language without the
// program's texts.
TEST_F(RecordNotSaved, InTheLanguageOfThePlayer)
{
    const struct {
        uint8_t language;
        const char* first;
        const char* second;
    } cases[] = {{0, "THE RECORD COULD", "NOT BE SAVED."},
                 {1, "DER REKORD KONNTE", "NICHT GESPEICHERT WERDEN."},
                 {2, "THE RECORD COULD", "NOT BE SAVED."}};
    const KeepValues<uint8_t, uint8_t> keep(Language, LanguageCount);
    LanguageCount = 3;
    for (const auto& c : cases) {
        Language = c.language;
        MainGame->ShowRecordNotSaved();
        EXPECT_EQ(Lines[7].Caption, text1252::FromUtf8(c.first)) << int(c.language);
        EXPECT_EQ(Lines[8].Caption, text1252::FromUtf8(c.second)) << int(c.language);
    }
}

} // namespace
