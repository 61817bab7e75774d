// The texts of a level's screen on the shipped data set, headless: the
// head-up lines of a try, the failure reason, the choice, split and layout
// of the level messages, the message box's layout file and fade, and the
// hint page.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "framework/u_Encrypt.h"
#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_GameTypes.h"
#include "game/u_MainGame.h"
#include "platform/rtl/rtl_convert.h"
#include "platform/rtl/rtl_strings.h"
#include "platform/rtl/text1252.h"
#include "support/game_harness.h"
#include "ui/u_MenuKit.h"
#include "ui/u_Variables.h"

namespace {

std::string W(const char* utf8)
{
    return text1252::FromUtf8(utf8);
}

class Texts : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousMenu_ = MenuKit;
        MenuKit = &menu_;
        ScaleX = ScaleY = 1.0f;
        LanguageCount = 2;
        Language = 0;
    }
    void TearDown() override
    {
        MenuKit = previousMenu_;
        Language = 0;
    }
    // Level n of BASICS entered and played up to its first frame of play.
    void Enter(int level)
    {
        game.StartFromMenu("BASICS", level);
        ASSERT_TRUE(game.RunUntil([] { return GameState == GameStatePlay; }, 400));
    }

    GameHarness game;
    TMenuKit menu_;
    TMenuKit* previousMenu_ = nullptr;
};

// The head-up lines of a try as the frame updates them, in both languages.
TEST_F(Texts, TheHeadUpLinesOfATry)
{
    Enter(1);
    const struct {
        uint8_t language;
        int16_t stoneCount;
        uint8_t required;
        int placed;
        bool target;
        float stableTime;
        const char* line1;
        const char* line3;
        const char* line4;
        const char* line5; // the countdown
    } cases[] = {
        // A plain try with ten stones, two placed, the tower 3.4 high.
        {0, -10, 0, 2, false, 0, "REMAINING STONES: 8", "POINTS: 8", "HEIGHT: 3", ""},
        {1, -10, 0, 2, false, 0, "VERBLEIBENDE STEINE: 8", "PUNKTE: 8", "HÖHE: 3", ""},
        {0, -10, 0, 10, false, 0, "PREVIEW:", "POINTS: 8", "HEIGHT: 3", ""},
        {1, -10, 0, 10, false, 0, "VORSCHAU:", "PUNKTE: 8", "HÖHE: 3", ""},
        // A stock the player must use up.
        {0, -5, 3, 1, false, 0, "STONES TO USE: 4", "POINTS: 8", "HEIGHT: 3", ""},
        {1, -5, 3, 1, false, 0, "ZU VERWENDENDE STEINE: 4", "PUNKTE: 8", "HÖHE: 3", ""},
        {0, -5, 3, 3, false, 0, "PREVIEW:", "POINTS: 8", "HEIGHT: 3", ""},
        // At the edges: one stone still to use, or one left of the stock.
        {0, -5, 3, 2, false, 0, "STONES TO USE: 3", "POINTS: 8", "HEIGHT: 3", ""},
        {0, -10, 0, 9, false, 0, "REMAINING STONES: 1", "POINTS: 8", "HEIGHT: 3", ""},
        // As many stones as needed: line 1 stays as the try began.
        {0, 0, 0, 2, false, 0, "PREVIEW:", "POINTS: 8", "HEIGHT: 3", ""},
        // A target level shows neither points nor height.
        {0, -5, 0, 2, true, 0, "REMAINING STONES: 3", "", "", ""},
        // The countdown at the edges of its rounding.
        {0, 0, 0, 2, false, 0.49f, "PREVIEW:", "POINTS: 8", "HEIGHT: 3", ""},
        {0, 0, 0, 2, false, 0.5f, "PREVIEW:", "POINTS: 8", "HEIGHT: 3", "TOWER MUST BE STABLE FOR 5 SEC."},
        {0, 0, 0, 2, false, 1.4f, "PREVIEW:", "POINTS: 8", "HEIGHT: 3", "TOWER MUST BE STABLE FOR 5 SEC."},
        {0, 0, 0, 2, false, 1.41f, "PREVIEW:", "POINTS: 8", "HEIGHT: 3", "TOWER MUST BE STABLE FOR 4 SEC."},
        {0, 0, 0, 2, false, 5.41f, "PREVIEW:", "POINTS: 8", "HEIGHT: 3", "TOWER MUST BE STABLE FOR 0 SEC."},
        {1, 0, 0, 2, false, 1.4f, "VORSCHAU:", "PUNKTE: 8", "HÖHE: 3", "TURM MUSS STABIL SEIN FÜR 5 SEK."},
        {1, 0, 0, 2, false, 2.0f, "VORSCHAU:", "PUNKTE: 8", "HÖHE: 3", "TURM MUSS STABIL SEIN FÜR 4 SEK."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line1) + " / " + c.line5);
        Language = c.language;
        LevelData.StoneCount = c.stoneCount;
        LevelData.RequiredStones = c.required;
        LevelData.TargetMode = c.target;
        PlacedCount = 0;
        MainGame->UpdateHudText(true);
        PlacedCount = c.placed;
        TowerHeight = 3.4f;
        DropPoints = 5;
        TiltBonus = 0;
        StableTime = c.stableTime;
        EndTimer = 0;
        MessageState = 0;
        MainGame->UpdateHudText(false);
        EXPECT_EQ(Lines[1].Caption, W(c.line1));
        EXPECT_EQ(Lines[3].Caption, W(c.line3));
        EXPECT_EQ(Lines[4].Caption, W(c.line4));
        EXPECT_EQ(Lines[5].Caption, W(c.line5));
        if (c.line5[0]) {
            EXPECT_EQ(Lines[5].X, c.language == 0 ? 212 : 195);
        }
    }
    PlacedCount = 0;
}

// The lines a try begins with: record, level or tutorial title, the rows
// below the stone queue, and the key hints of a tutorial.
TEST_F(Texts, TheHeadUpLinesAtTheStartOfATry)
{
    Enter(1);
    EXPECT_EQ(LineCount, 9);
    RecordPoints[1] = 42;
    QueueLength = 1;
    MainGame->UpdateHudText(true);
    EXPECT_EQ(Lines[1].Caption, "PREVIEW:");
    EXPECT_EQ(Lines[2].Caption, "RECORD: 42");
    EXPECT_EQ(Lines[6].Caption, "LEVEL 1");
    EXPECT_EQ(Lines[2].Y, 100);
    EXPECT_EQ(Lines[3].Y, 130);
    EXPECT_EQ(Lines[4].Y, 160);
    EXPECT_EQ(Lines[5].Y, 550);
    EXPECT_EQ(Lines[1].FixedColour, HudColours[1]);
    // The rows stand 6 in from the left (column A), their glyphs 3 closer
    // (line 5's by 4 in English, line 4's by 4 in German), the message's by 5.
    struct Fit {
        int line, spacing, german;
    } const fits[] = {{1, -3, -3}, {2, -3, -3}, {3, -3, -3}, {4, -3, -4}, {5, -4, -3},
                      {6, -3, -3}, {7, -5, -5}, {8, -5, -5}, {9, -5, -5}};
    for (const Fit& f : fits) {
        EXPECT_EQ(Lines[f.line].Spacing, f.spacing) << f.line;
        if (f.line <= 4 || f.line == 6) {
            EXPECT_EQ(Lines[f.line].XOffset, 6) << f.line;
        }
    }
    EXPECT_EQ(Lines[1].X, 6);
    Language = 1;
    MainGame->UpdateHudText(true);
    for (const Fit& f : fits)
        EXPECT_EQ(Lines[f.line].Spacing, f.german) << f.line;
    EXPECT_EQ(Lines[2].Caption, "REKORD: 42");
    EXPECT_EQ(Lines[5].Y, 540);
    // No stone queue: the rows sit just below the record line.
    QueueLength = 0;
    ASSERT_NO_THROW(MainGame->UpdateHudText(true));
    EXPECT_EQ(Lines[2].Y, 32);
    EXPECT_EQ(Lines[4].Y, 92);
    // A queue too long for the screen is shown as the longest that fits.
    QueueLength = 20;
    ASSERT_NO_THROW(MainGame->UpdateHudText(true));
    EXPECT_EQ(Lines[4].Y, 68 * 13 + 92);
    // A silhouette level has no record line.
    LevelData.TargetMode = LevelData.SilhouetteMode = true;
    MainGame->UpdateHudText(true);
    EXPECT_EQ(Lines[2].Caption, "");
    LevelData.TargetMode = LevelData.SilhouetteMode = false;

    Language = 0;
    Enter(0);
    ASSERT_TRUE(Tutorial.Active);
    EXPECT_EQ(LineCount, 12);
    EXPECT_EQ(Lines[6].Caption, "TUTORIAL"); // the title says it: not "TUTORIAL: TUTORIAL"
    EXPECT_EQ(Lines[10].Caption, "<RETURN> - NEXT SENTENCE");
    EXPECT_EQ(Lines[11].Caption, "HOLD <RETURN> - WAIT");
    EXPECT_EQ(Lines[12].Caption, "<BACKSPACE> - PREVIOUS SENTENCE.");
    Language = 1;
    Enter(0);
    EXPECT_EQ(Lines[6].Caption, W("TUTORIAL: EINFÜHRUNG"));
    EXPECT_EQ(Lines[10].Caption, W("<RETURN> - NÄCHSTER SATZ"));
    EXPECT_EQ(Lines[11].Caption, "<RETURN> HALTEN - WARTEN");
    // A title that does not say it gets the label in front.
    LevelData.LevelTitle = "FIRST STEPS";
    MainGame->UpdateHudText(true);
    EXPECT_EQ(Lines[6].Caption, "TUTORIAL: FIRST STEPS");
}

// The reason a try without one of its own failed for: each later test
// overrides the one before.
TEST_F(Texts, TheReasonOfAFailureWithoutOne)
{
    Enter(1);
    const struct {
        float goalLeft, goalRight, goalHeight, limitLeft, limitRight, limitHeight;
        float left, right, height;
        bool noStones;
        bool silhouette;
        uint8_t reason;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, -1, 1, 3, false, false, 8},
        {-3, 0, 0, 0, 0, 0, -1, 1, 3, false, false, 4},
        {0, 3, 0, 0, 0, 0, -1, 1, 3, false, false, 5},
        {0, 0, 4, 0, 0, 0, -1, 1, 3, false, false, 6},
        // The height is judged rounded, as the goal test does: 3.6 counts as 4.
        {0, 0, 3.52f, 0, 0, 0, -1, 1, 3.6f, false, false, 8},
        {0, 0, 4, 0, 0, 0, -1, 1, 3, true, false, 7},
        {0, 0, 0, 0, 0, 0, -1, 1, 3, true, true, 10},
        {0, 0, 0, -0.8f, 0, 0, -1, 1, 3, false, false, 1},
        {0, 0, 0, 0, 0.8f, 0, -1, 1, 3, false, false, 2},
        {0, 0, 0, 0, 0, 2.52f, -1, 1, 3, false, false, 3},
        // Just below a limit of 10 (kept 0.48 lower) but 10 when rounded.
        {0, 0, 0, 0, 0, 9.52f, -1, 1, 9.51f, false, false, 3},
        // Short of the height goal and across the right limit: the limit.
        {0, 0, 6, 0, 0.8f, 0, -1, 1, 3, false, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reason));
        LevelData.GoalLeft = c.goalLeft;
        LevelData.GoalRight = c.goalRight;
        LevelData.GoalHeight = c.goalHeight;
        LevelData.LimitLeft = c.limitLeft;
        LevelData.LimitRight = c.limitRight;
        LevelData.LimitHeight = c.limitHeight;
        TowerLeft = c.left;
        TowerRight = c.right;
        TowerHeight = c.height;
        LevelData.TargetMode = LevelData.SilhouetteMode = c.silhouette;
        PlacedCount = c.noStones ? 10 : 2;
        EXPECT_EQ(MissingFailReason(), c.reason);
    }
    PlacedCount = 0;
    LevelData.TargetMode = LevelData.SilhouetteMode = false;
}

TEST(MessageLine, SplitsIntoTextsLayoutAndLineCount)
{
    const struct {
        const char* line;
        const char* parts[3];
        uint8_t layout, count;
    } cases[] = {
        {"A;B;C;0", {"A", "B", "C"}, 0, 3},
        {"HELLO;;;1", {"HELLO", "", ""}, 1, 1},
        {"A;B;;0", {"A", "B", ""}, 0, 2},
        {"NO SEPARATOR0", {"", "", ""}, 0, 3},
        {"A;;C;0", {"A", "", "C"}, 0, 3},
        // A digit other than 0 or 1 is layout 0; an empty line has none.
        {"A;;;7", {"A", "", ""}, 0, 1},
        {"", {"", "", ""}, 0, 3},
        // Text after the third ";" is not shown.
        {"A;B;C;D;0", {"A", "B", "C"}, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const TMessageLine m = SplitMessageLine(c.line);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(m.Parts[k + 1], c.parts[k]);
        EXPECT_EQ(m.Layout, c.layout);
        EXPECT_EQ(m.LineCount, c.count);
    }
    EXPECT_EQ(SplitMessageLine(std::string(300, 'X') + ";;;0").Parts[1].size(), 255u);
}

// Which line of a block a message comes from, per language; the tutorial's
// page and the failure's reason choose theirs.
TEST_F(Texts, AMessageIsChosenFromItsBlockInTheCurrentLanguage)
{
    Enter(1);
    MessageLines.Clear();
    for (const char* line : {"I0;;;0", "I1;;;0", "I2;;;0", "J0;;;0", "J1;;;0", "J2;;;0", "S0;;;0", "T0;;;0"})
        MessageLines.Add(line);
    for (int r = 0; r <= 10; ++r)
        MessageLines.Add("F" + rtl::IntToStr(r) + ";;;0");
    for (int r = 0; r <= 10; ++r)
        MessageLines.Add("G" + rtl::IntToStr(r) + ";;;0");
    MessageCounts = {0, 6, 2, 22};
    Tutorial.Active = false;
    for (uint8_t language : {0, 1}) {
        Language = language;
        const std::string first = language == 0 ? "I" : "J";
        for (int i = 0; i < 20; ++i) {
            MainGame->ShowLevelMessage(1);
            EXPECT_EQ(Lines[7].Caption.substr(0, 1), first);
        }
        MainGame->ShowLevelMessage(2);
        EXPECT_EQ(Lines[7].Caption, language == 0 ? "S0" : "T0");
    }
    Language = 1;
    Tutorial.Active = true;
    Tutorial.MessageIndex = 2;
    MainGame->ShowLevelMessage(1);
    EXPECT_EQ(Lines[7].Caption, "J2");
    Tutorial.Active = false;
    LevelFailTexts = false;
    FailReason = 9;
    MainGame->ShowLevelMessage(3);
    EXPECT_EQ(Lines[7].Caption, "G9");
    // A failure without a reason gets one: here the tower is short of the
    // height goal.
    FailReason = 255;
    LevelData.GoalHeight = 9.52f;
    TowerHeight = 2;
    MainGame->ShowLevelMessage(3);
    EXPECT_EQ(FailReason, 6);
    EXPECT_EQ(Lines[7].Caption, "G6");
    EXPECT_EQ(MessageState, 0);
    // A reason the level has no line for shows no box.
    MessageCounts = {0, 6, 2, 4};
    FailReason = 9;
    MainGame->ShowLevelMessage(3);
    EXPECT_EQ(MessageLineCount, 0);
}

// A blank or one-letter message shows no box; a tutorial page waiting for
// its reading time gets one from the message's length and lines.
TEST_F(Texts, ABlankMessageShowsNoBoxAndAReadingPageGetsItsTime)
{
    Enter(1);
    MessageLines.Clear();
    for (const char* line : {" ;;;0", "X;;;0", "TWO;LINES;;1", "OK;;;0"})
        MessageLines.Add(line);
    MessageCounts = {0, 4, 0, 0};
    LanguageCount = 1;
    Language = 0;
    Tutorial.Active = true;
    FrameTick = 5000;
    for (uint8_t index : {0, 1}) {
        Tutorial.MessageIndex = index;
        Tutorial.WaitCode = 999;
        MainGame->ShowLevelMessage(1);
        EXPECT_EQ(MessageLineCount, 0);
        EXPECT_EQ(MessageDeadline, 4999u);
        // The reading time counts the lines before the blank rule.
        EXPECT_EQ(Tutorial.WaitCode, 5 * 80 + 1 * 200);
    }
    Tutorial.MessageIndex = 2;
    Tutorial.WaitCode = 999;
    MainGame->ShowLevelMessage(1);
    EXPECT_EQ(MessageLineCount, 2);
    EXPECT_EQ(MessageLayout, 1);
    EXPECT_EQ(Tutorial.WaitCode, 12 * 80 + 2 * 200);
    // Two characters are a message: a box of one line.
    Tutorial.MessageIndex = 3;
    MainGame->ShowLevelMessage(1);
    EXPECT_EQ(MessageLineCount, 1);
    Tutorial.Active = false;
}

// The message rows of the shipped layout: three rows, two between them, one
// in the middle, at two screen scales.
TEST_F(Texts, TheMessageLinesSitOnTheRowsOfTheLayout)
{
    PelkLayout = ReadPelkConfig("TEXTURES\\PELK.CFG");
    ASSERT_EQ(PelkLayout.LineY[1], 439);
    ASSERT_EQ(PelkLayout.LineY[2], 465);
    ASSERT_EQ(PelkLayout.LineY[3], 491);
    const struct {
        float scale;
        uint8_t count;
        int y[3];
    } cases[] = {
        {1.0f, 3, {439, 465, 491}}, {1.0f, 2, {452, 478, 0}}, {1.0f, 1, {465, 0, 0}},
        {0.8f, 3, {351, 372, 393}}, {0.8f, 2, {362, 382, 0}}, {0.8f, 1, {372, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        ScaleY = c.scale;
        MessageLineCount = c.count;
        MessageLayout = 1;
        for (int k = 7; k <= 9; ++k)
            Lines[k].Y = Lines[k].XOffset = 0;
        MainGame->LayoutMessageLines();
        for (int k = 0; k < std::max<int>(c.count, 1); ++k) {
            EXPECT_EQ(Lines[7 + k].Y, c.y[k]);
            EXPECT_EQ(Lines[7 + k].XOffset, PelkLayout.LineX[1][k + 1]);
        }
    }
    // Halving rounds toward zero: rows 455, 480, 505 give 467 and 492.
    ScaleY = 1.0f;
    PelkLayout.LineY = {0, 455, 480, 505};
    MessageLineCount = 2;
    MainGame->LayoutMessageLines();
    EXPECT_EQ(Lines[7].Y, 467);
    EXPECT_EQ(Lines[8].Y, 492);
}

// The layout file: the shipped one, and files that break it, named with
// their line.
TEST_F(Texts, TheMessageBoxLayoutFile)
{
    const TPelkLayout p = ReadPelkConfig("TEXTURES\\PELK.CFG");
    EXPECT_EQ(p.X, 12);
    EXPECT_EQ(p.Y, 412);
    EXPECT_EQ(p.Frames[2].left, 256);
    EXPECT_EQ(p.Frames[2].bottom, 128);
    EXPECT_EQ(p.Bubbles[1].top, 256);
    EXPECT_EQ(p.BubbleX[1], 134);
    EXPECT_EQ(p.BubbleY[1], 420);
    rtl::TStringList good;
    Encrypt->LoadStrings("TEXTURES\\PELK.CFG", 1, good, static_cast<int32_t>(TextFileKey), true);
    ASSERT_EQ(good.Count(), 45);
    const struct {
        int line;
        const char* value; // null: the file ends before the line
        const char* error;
    } cases[] = {
        {1, "70000", "line 2"},
        {21, "-40000", "line 22"},
        {5, "X", "line 6"},
        {44, nullptr, "line 45"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        rtl::TStringList bad;
        for (int i = 0; i < good.Count(); ++i)
            if (c.value || i != c.line)
                bad.Add(i == c.line ? std::string(c.value) : good[i]);
        Encrypt->SaveStrings("TEXTURES\\BAD.CFG", 0, bad, static_cast<int32_t>(TextFileKey), true);
        try {
            ReadPelkConfig("TEXTURES\\BAD.CFG");
            ADD_FAILURE() << "no error";
        } catch (const rtl::EConvertError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("BAD.CFG"), std::string::npos) << what;
            EXPECT_NE(what.find(c.error), std::string::npos) << what;
        }
    }
}

// The box fades in while a message shows and out once the try runs past the
// deadline or the first drop; faded out, its lines are emptied.
TEST_F(Texts, TheMessageBoxFadesInAndOut)
{
    Enter(1);
    IntroPending = false;
    Tutorial.Active = false;
    MessageLineCount = 2;
    Lines[7].Caption = "SOME";
    FrameTick = 1000;
    MessageDeadline = 2000;
    MessageAlpha = 0;
    game.GameEngine().ElapsedTime = 0.1f;
    MainGame->DrawMessageBox();
    EXPECT_FLOAT_EQ(MessageAlpha, 70);
    for (int i = 0; i < 5; ++i)
        MainGame->DrawMessageBox();
    EXPECT_FLOAT_EQ(MessageAlpha, 255);
    FrameTick = 2000;
    MainGame->DrawMessageBox();
    EXPECT_FLOAT_EQ(MessageAlpha, 185);
    for (int i = 0; i < 3; ++i)
        MainGame->DrawMessageBox();
    EXPECT_EQ(MessageAlpha, 0);
    EXPECT_EQ(Lines[7].Caption, "");
    // A failed try shows it again, whatever the time.
    FinishCode = 255;
    MainGame->DrawMessageBox();
    EXPECT_FLOAT_EQ(MessageAlpha, 70);
    FinishCode = 0;
    // While the camera flies in the deadline keeps moving.
    IntroPending = true;
    FrameTick = 9000;
    MainGame->DrawMessageBox();
    EXPECT_EQ(MessageDeadline, 14000u);
    IntroPending = false;
    // A try started again with R (no fly-in): the start's own deadline, 5 s
    // after the frame of the start.
    game.GameEngine().ElapsedTime = GameHarness::FrameTime;
    game.Key(19, true);
    game.Frame();
    game.Key(19, false);
    ASSERT_TRUE(game.RunUntil([] { return GameState == GameStateLevelChangeLoad; }, 200));
    game.Frame();
    ASSERT_EQ(GameState, GameStateLevelChangeLast);
    ASSERT_FALSE(IntroPending);
    EXPECT_EQ(MessageDeadline, FrameTick + 5000);
}

// The hint page of BASICS level 1 in both languages; its closing returns to
// play with the try's lines.
TEST_F(Texts, TheHintPageShowsItsLinesAndClosesOnAClick)
{
    Enter(1);
    for (uint8_t language : {0, 1}) {
        Language = language;
        LevelData.BigHint = 1;
        MainGame->LoadBigHint();
        EXPECT_EQ(LineCount, 4);
        EXPECT_EQ(Lines[1].Caption, language == 0 ? "STACK THE BLOCKS UP TO THE" : W("STAPLE DIE BLÖCKE BIS ZUR"));
        EXPECT_EQ(Lines[3].Caption, language == 0 ? "STILL FOR ABOUT SIX SECONDS." : "ETWA SECHS SEKUNDEN RUHIG.");
        EXPECT_EQ(Lines[4].Y, 420);
        EXPECT_TRUE(LevelData.WaitButtonsUp);
    }
    // No such page: the number becomes -1 and the next frame plays.
    LevelData.BigHint = 7;
    MainGame->LoadBigHint();
    EXPECT_EQ(LevelData.BigHint, -1);
    GameState = GameStateBigHint;
    MessageLineCount = 1;
    FrameTick = 3000;
    MainGame->StateBigHint();
    EXPECT_EQ(GameState, GameStatePlay);
    EXPECT_EQ(LevelData.BigHint, 0);
    EXPECT_EQ(LineCount, 9);
    EXPECT_EQ(MessageState, 0); // the intro was chosen again by the new lines
    EXPECT_EQ(MessageDeadline, 8000u);
    // A page over a tutorial keeps its key hints: the click leaves 12 lines.
    LevelData.BigHint = 1;
    Tutorial.Active = true;
    GameState = GameStateBigHint;
    MainGame->StateBigHint();
    EXPECT_EQ(GameState, GameStateBigHint);
    game.Button(0, true);
    MainGame->StateBigHint();
    game.Button(0, false);
    EXPECT_EQ(GameState, GameStatePlay);
    EXPECT_EQ(LineCount, 12);
    Tutorial.Active = false;
}

// The tutorial's key hints (lines 10 to 12) in the HUD's colour, as the
// other HUD lines, not in their style's.
TEST_F(Texts, TheTutorialsKeyHintsAreInTheHudColour)
{
    Enter(1);
    Tutorial.Active = true;
    HudColours[1] = 0x123456;
    MainGame->UpdateHudText(true);
    for (int line : {1, 6, 10, 11, 12}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Lines[line].FixedColour, 0x123456u);
    }
    EXPECT_EQ(Lines[10].Caption, "<RETURN> - NEXT SENTENCE");
}

} // namespace
