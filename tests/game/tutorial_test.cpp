// The tutorial in the game harness: the pages of BASICS level 0 played with
// the real physics and input, each waiting for its condition; the steps
// back and forward by key; the page a failed try resumes from.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "game/u_GameState.h"
#include "game/u_MainGame.h"
#include "support/game_harness.h"
#include "ui/u_Variables.h"

namespace {

constexpr int Backspace = 14;
constexpr int Tab = 15;
constexpr int Return = 28;
constexpr int Space = 57;

class Tutorials : public ::testing::Test {
protected:
    void SetUp() override
    {
        LanguageCount = 2;
        Language = 0;
    }
    void Enter(int level)
    {
        game.StartFromMenu("BASICS", level);
        ASSERT_TRUE(game.RunUntil([] { return GameState == GameStatePlay; }, 400));
    }
    bool UntilPage(int page, int frames)
    {
        return game.RunUntil([page] { return Tutorial.Page == page; }, frames);
    }

    GameHarness game;
};

// A page's goals are set beyond the tower standing when it begins; values
// within half a unit set none; its control value allows moving or turning.
TEST_F(Tutorials, APageSetsItsGoalsFromTheTowerAndItsControl)
{
    Enter(1);
    const struct {
        const char* line;
        float left, right, height;
        std::array<float, 6> goals;
        bool move, turn;
    } cases[] = {
        {"1;999;-2;2;3;-1;1;5;1;", -3, 2, 4, {-5, 4, 7, -4, 3, 9}, true, false},
        {"1;999;-2;2;3;-1;1;5;1;", 0, 0, 0, {-2, 2, 3, -1, 1, 5}, true, false},
        {"1;-1;0;0;0;0;0;0;2;", -3, 2, 4, {0, 0, 0, 0, 0, 0}, false, true},
        {"1;-1;0;0;0;0;0;0;3;", -3, 2, 4, {0, 0, 0, 0, 0, 0}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Tutorial.Lines.Clear();
        Tutorial.Lines.Add(c.line);
        Tutorial.Active = true;
        TowerLeft = c.left;
        TowerRight = c.right;
        TowerHeight = c.height;
        FrameTick = 777;
        MainGame->ParseTutorialStep(0);
        const std::array<float, 6> got = {LevelData.GoalLeft,  LevelData.GoalRight,  LevelData.GoalHeight,
                                          LevelData.LimitLeft, LevelData.LimitRight, LevelData.LimitHeight};
        EXPECT_EQ(got, c.goals);
        EXPECT_EQ(AllowMove, c.move);
        EXPECT_EQ(AllowTurn, c.turn);
        EXPECT_EQ(Tutorial.PageStart, 777u);
    }
    // Past the last page the tutorial ends and no more intros come.
    MessageState = 0;
    MainGame->ParseTutorialStep(1);
    EXPECT_FALSE(Tutorial.Active);
    EXPECT_EQ(MessageState, 1);
    TowerLeft = TowerRight = TowerHeight = 0;
}

// The shipped tutorial from its first page: each page waits for what it
// teaches, then the next one shows its line.
TEST_F(Tutorials, TheShippedTutorialWaitsForEachPagesCondition)
{
    Enter(0);
    ASSERT_TRUE(Tutorial.Active);
    EXPECT_EQ(Tutorial.Page, 0);
    EXPECT_EQ(Lines[7].Caption, "WELCOME TO STACKVALE!");
    EXPECT_TRUE(AllowMove);
    EXPECT_FALSE(AllowTurn);
    // Page 0 is read for 80 ms a character and 200 ms a line.
    const std::string welcome = "WELCOME TO STACKVALE!;BUILD TOWERS FROM STONES.;;0";
    EXPECT_EQ(Tutorial.WaitCode, static_cast<int>(welcome.size()) * 80 + 2 * 200);
    const uint32_t start = Tutorial.PageStart;
    ASSERT_TRUE(UntilPage(1, 400));
    EXPECT_NEAR(static_cast<double>(FrameTick - start), welcome.size() * 80.0 + 400,
                2 * 1000.0 * GameHarness::FrameTime);
    EXPECT_EQ(Lines[7].Caption, "MOVE THE MOUSE");

    // Page 1 waits for RETURN: held it keeps the page, released it moves on.
    game.Frames(200);
    EXPECT_EQ(Tutorial.Page, 1);
    game.Key(Return, true);
    game.Frames(100);
    EXPECT_EQ(Tutorial.Page, 1);
    game.Key(Return, false);
    game.Frames(2);
    EXPECT_EQ(Tutorial.Page, 2);

    // Page 2: turn the stone (only turning is allowed).
    EXPECT_FALSE(AllowMove);
    EXPECT_TRUE(AllowTurn);
    int turned = 0;
    game.Button(0, true);
    for (; turned < 300 && Tutorial.Page == 2; ++turned)
        game.Frame();
    game.Button(0, false);
    EXPECT_EQ(Tutorial.Page, 3);
    EXPECT_EQ(Lines[7].Caption, "PRESS SPACE");
    // Turned back upright, so that the stone stands on the base.
    game.Button(1, true);
    game.Frames(turned);
    game.Button(1, false);

    // Page 3: SPACE (which drops the stone), the stone on the left of the
    // base and the next one on its right, both standing on the base.
    ASSERT_TRUE(game.WaitForNextStone());
    ASSERT_TRUE(game.SteerTo(-1.5f));
    game.Key(Space, true);
    game.Frames(2);
    game.Key(Space, false);
    EXPECT_EQ(Tutorial.Page, 4);

    // Page 4: one more stone dropped since the page began.
    ASSERT_TRUE(game.WaitForNextStone());
    EXPECT_EQ(Tutorial.Page, 4);
    ASSERT_TRUE(game.SteerTo(1.5f));
    game.Drop();
    EXPECT_TRUE(UntilPage(5, 10));

    // Page 5 waits for a touch of the tower; RETURN moves on from any page.
    game.Frames(100);
    EXPECT_EQ(Tutorial.Page, 5);
    game.Key(Return, true);
    game.Frame();
    game.Key(Return, false);
    EXPECT_TRUE(UntilPage(6, 3));

    // Page 6: TAB.
    ASSERT_TRUE(game.WaitForNextStone());
    game.Key(Tab, true);
    game.Frame();
    game.Key(Tab, false);
    EXPECT_EQ(Tutorial.Page, 7);
    // Page 7 asks for two more units of height than the tower has.
    EXPECT_FLOAT_EQ(LevelData.GoalHeight, TowerHeight + 2);
    EXPECT_EQ(FinishCode, 0);
}

// BACKSPACE goes one page back (two where that page shows no message), once
// per press and never before page 2; nothing moves once the try has ended.
TEST_F(Tutorials, BackspaceStepsBackOncePerPress)
{
    Enter(1);
    const struct {
        int page;
        bool blankBefore; // the page before starts with message index 0
        int after;
    } cases[] = {{1, false, 1}, {5, false, 4}, {5, true, 3}, {2, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        Tutorial.Lines.Clear();
        for (int i = 0; i < 8; ++i)
            Tutorial.Lines.Add(i == 4 && c.blankBefore ? "0;-1;0;0;0;0;0;0;3;" : "1;-1;0;0;0;0;0;0;3;");
        Tutorial.Active = true;
        Tutorial.Page = static_cast<int8_t>(c.page);
        MainGame->ParseTutorialStep(static_cast<uint8_t>(c.page));
        Tutorial.BackLatch = false;
        game.Key(Backspace, true);
        game.Frame();
        EXPECT_EQ(Tutorial.Page, c.after);
        // Held, it does not step again.
        game.Frames(5);
        EXPECT_EQ(Tutorial.Page, c.after);
        game.Key(Backspace, false);
        game.Frame();
    }
    // A failed try keeps its page whatever is pressed.
    Tutorial.Page = 5;
    FinishCode = 255;
    game.Key(Return, true);
    MainGame->AdvanceTutorial();
    game.Key(Return, false);
    MainGame->AdvanceTutorial();
    EXPECT_EQ(Tutorial.Page, 5);
    FinishCode = 0;
    Tutorial.Active = false;
}

// A failed try resumes the tutorial at the level's resume page; a freshly
// entered tutorial starts at its first.
TEST_F(Tutorials, AFailedTryResumesAtTheResumePage)
{
    Enter(0);
    EXPECT_EQ(Tutorial.Page, 0);
    // Past the first pages to page 2, where the stone hangs.
    game.Key(Return, true);
    game.Frame();
    game.Key(Return, false);
    ASSERT_TRUE(UntilPage(1, 10));
    game.Key(Return, true);
    game.Frame();
    game.Key(Return, false);
    ASSERT_TRUE(UntilPage(2, 10));
    // The stone dropped beside the base fails the try.
    ASSERT_TRUE(game.WaitForNextStone());
    AllowMove = true;
    ASSERT_TRUE(game.SteerTo(12.0f));
    game.Drop();
    ASSERT_TRUE(game.RunUntil([] { return FinishCode != 0; }, 600));
    EXPECT_EQ(Lines[7].Caption, "A STONE TOUCHED");
    ASSERT_TRUE(game.RunUntil([] { return GameState != GameStatePlay; }, 1200));
    ASSERT_TRUE(game.RunUntil([] { return GameState == GameStatePlay; }, 1200));
    EXPECT_TRUE(Tutorial.Active);
    EXPECT_EQ(Tutorial.Page, 4);
    EXPECT_EQ(Lines[7].Caption, "DROP ONE MORE STONE.");

    // From the menu the tutorial begins again at page 0.
    Enter(0);
    EXPECT_EQ(Tutorial.Page, 0);
}

} // namespace
