// Levels played headless through the game harness: the real physics, the
// keys and mouse through the input layer, the state handlers by the
// dispatcher.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_MainGame.h"
#include "game/u_MainGame_internal.h"
#include "game/u_RecordFile.h"
#include "physics/u_pxBody.h"
#include "physics/u_pxWorld.h"
#include "physics/u_rkEvent.h"
#include "platform/rtl/rtl_files.h"
#include "platform/rtl/rtl_random.h"
#include "support/game_harness.h"
#include "support/level_fixture.h"
#include "ui/u_Variables.h"

namespace {

constexpr int Space = 57, Escape = 1, R = 19, Tab = 15;

class Play : public ::testing::Test {
protected:
    void SetUp() override
    {
        rtl::RandSeed = 12345;
        PlayerName = "TESTER";
    }
    // Enters the level and runs the fades until the try is played.
    void Enter(int level) { ASSERT_TRUE(game.Enter("BASICS", level)) << int(GameState); }
    // Steers each next stone over the top of the tower and drops it there,
    // until the condition holds or the stones run out.
    bool BuildUntil(const std::function<bool()>& done, int stones)
    {
        for (int n = 0; n < stones && !done(); ++n) {
            if (!PlaceOnTop())
                return done();
            game.RunUntil([] { return StoneHanging || FinishCode != 0 || Solved; }, 600);
        }
        return done();
    }

    // Level n of the set, made from level 1 with the changes.
    void PutVariant(int n, const std::function<void(TLevelFile&)>& change) const { game.PutVariant(n, change); }
    bool PlaceOnTop() { return game.PlaceOnTop(); }

    GameHarness game;
};

TEST_F(Play, ATowerSolvesTheFirstLevelAndItsRecordIsStored)
{
    Enter(1);
    EXPECT_EQ(LevelData.CurLevel, 1);
    EXPECT_EQ(PlacedCount, 0);
    ASSERT_NE(HangingBody, nullptr);
    // Four stones high: the height goal of 4 is reached when the rounded height is 4.
    ASSERT_TRUE(BuildUntil([] { return GoalMet || FinishCode != 0; }, 10))
        << "height " << TowerHeight << ", stones " << PlacedCount;
    ASSERT_EQ(FinishCode, 0) << "failed with reason " << int(FailReason);
    ASSERT_TRUE(game.RunUntil([] { return Solved || FinishCode != 0; }, 1200));
    ASSERT_TRUE(Solved);
    // Solved on the frame the countdown reaches 5.9 s (378 frames of 1/64 s,
    // 377 are less), after a calm goal of more than 0.3 s (20 frames): the
    // goal has been met for 397 frames in a row.
    EXPECT_EQ(StableTime * 64, 378);
    EXPECT_EQ(CalmTime * 64, 397);
    EXPECT_TRUE(NewRecord);
    // The record holds the points the player saw when the level was solved
    // (the rule itself: PlayRules.PointsOfTowersOfKnownHeightDropsAndTilts).
    const std::string shown = Lines[3].Caption;
    ASSERT_EQ(shown.rfind("POINTS: ", 0), 0u) << shown;
    const int points = std::stoi(shown.substr(8));
    EXPECT_EQ(RecordPoints[1], points);
    EXPECT_GT(points, 4);
    // A solved tower stands still through the end wait.
    const D3DXMATRIX before = StoneMatrices[1];
    game.Frames(20);
    EXPECT_EQ(std::memcmp(&before, &StoneMatrices[1], sizeof before), 0);
    const int placed = PlacedCount;
    const float height = TowerHeight;
    // The end wait runs out: the record is written and the next level loads.
    ASSERT_TRUE(game.RunUntil([] { return GameState == GameStateLevelChangeFirst; }, 400));
    EXPECT_FALSE(NewRecord);
    const std::string record = RecordFileName("BASICS", 1);
    ASSERT_TRUE(rtl::FileExists(record));
    game.StartFromMenu("BASICS", 1);
    EXPECT_EQ(RecordPoints[1], points);
    EXPECT_EQ(RecordStones[1], placed);
    EXPECT_FLOAT_EQ(RecordHeight[1], height);
    EXPECT_EQ(RecordName[1], "TESTER");
}

TEST_F(Play, AStoneOnTheGroundFailsTheTryAndTheSameLevelIsPlayedAgain)
{
    Enter(1);
    ASSERT_TRUE(game.WaitForNextStone());
    ASSERT_TRUE(game.SteerTo(12.0f));
    game.Drop();
    ASSERT_TRUE(game.RunUntil([] { return FinishCode != 0; }, 600));
    EXPECT_EQ(FinishCode, 255);
    EXPECT_EQ(FailReason, 0);
    EXPECT_TRUE(CameraPullBack);
    EXPECT_EQ(HangingBody, nullptr);
    EXPECT_EQ(GroundContactEvent->SecondMarker, 0);
    // The end wait starts on the next frame and lasts 3 s; SPACE held keeps it.
    game.Frame();
    const uint32_t end = EndTimer;
    EXPECT_NE(end, 0u);
    game.Key(Space, true);
    ASSERT_TRUE(game.RunUntil([end] { return FrameTick > end + 200; }, 400));
    EXPECT_EQ(GameState, GameStatePlay);
    game.Key(Space, false);
    game.Frames(2);
    EXPECT_EQ(GameState, GameStateLevelChangeFirst);
    ASSERT_TRUE(game.RunUntil([] { return GameState == GameStatePlay; }, 400));
    EXPECT_EQ(LevelData.CurLevel, 1);
    EXPECT_EQ(FinishCode, 0);
    EXPECT_EQ(PlacedCount, 0);
    EXPECT_NE(HangingBody, nullptr);
}

// A limit crossed by a calm tower: the warning in slot 13 on the first frame
// its time counts (whatever the sound setting), the try failed on the frame
// after its time passed 2 s (the 129th frame counting, 129/64 s), with sound
// 17 and the reason left to the message (the height limit). The end wait
// starts on the next frame, so the try ends 1 + 193 frames after the failure.
TEST_F(Play, AHeightLimitCrossedByACalmTowerFailsAfterTwoSeconds)
{
    for (const bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "sound on" : "sound off");
        // One cube is too high: its rounded height 1 is above the limit's 0.52.
        PutVariant(6, [](TLevelFile& level) {
            level.ShapeNumber[1] = 1;
            level.Sequence = std::vector<int8_t>(8, 1);
            level.StoneCount = -8;
            level.GoalHeight = 0;
            level.LimitHeight = 1;
            level.RequiredStones = 10;
        });
        Enter(6);
        ASSERT_TRUE(PlaceOnTop());
        SoundOn = sound;
        game.ForgetSounds();
        ASSERT_TRUE(game.RunUntil([] { return LimitTime > 0; }, 600)) << "the tower never calmed down";
        const int first = game.FrameNumber();
        EXPECT_TRUE(game.PlayedIn(first, GameSound::LimitWarning));
        int counted = 1;
        const int failedAfter = game.FramesUntil(
            [&] {
                if (FinishCode == FinishRunning && LimitTime > 0) {
                    EXPECT_EQ(LimitTime, static_cast<float>(++counted) / 64) << "the limit's time broke off";
                }
                return FinishCode != FinishRunning;
            },
            300);
        EXPECT_EQ(failedAfter, 129);
        EXPECT_EQ(FinishCode, FinishNoStone);
        EXPECT_EQ(game.PlayedIn(game.FrameNumber(), GameSound::Failed), sound);
        EXPECT_EQ(game.Plays(GameSound::LimitWarning), 1);
        EXPECT_EQ(game.Plays(GameSound::GroundContact), 0);
        EXPECT_EQ(MissingFailReason(), FailLimitHeight);
        EXPECT_EQ(game.FramesUntil([] { return GameState != GameStatePlay; }, 400), 194);
        SoundOn = true;
        game.Key(Escape, true);
        game.Frames(2);
        game.Key(Escape, false);
        ASSERT_TRUE(game.RunUntil([] { return GameState == GameStateMenu; }, 400));
    }
}

TEST_F(Play, RestartsTheLevelWithRAndLeavesForTheMenuWithEscape)
{
    Enter(1);
    ASSERT_TRUE(PlaceOnTop());
    ASSERT_EQ(PlacedCount, 1);
    game.Key(R, true);
    game.Frame();
    game.Key(R, false);
    EXPECT_EQ(GameState, GameStateLevelChangeFirst);
    EXPECT_TRUE(QuickRestart);
    ASSERT_TRUE(game.RunUntil([] { return GameState == GameStatePlay; }, 400));
    EXPECT_EQ(LevelData.CurLevel, 1);
    EXPECT_EQ(PlacedCount, 0);
    EXPECT_FALSE(QuickRestart);

    game.Key(Escape, true);
    game.Frame();
    game.Key(Escape, false);
    EXPECT_EQ(GameState, GameStateReturnFirst);
    ASSERT_TRUE(game.RunUntil([] { return GameState == GameStateReturnFirst + 5; }, 100));
    game.Frame();
    EXPECT_EQ(GameState, GameStateReturnLast);
    EXPECT_EQ(MenuPage, 4);
    ASSERT_TRUE(game.RunUntil([] { return GameState == GameStateMenu; }, 100));
    EXPECT_EQ(FadeAlpha, 0);
}

TEST_F(Play, TheSolvedLastLevelOfTheSetEndsInTheCompletionPage)
{
    // The set's highest level, without goals: any calm stone solves it.
    PutVariant(6, [](TLevelFile& level) {
        level.GoalHeight = 0;
        level.RequiredStones = 0;
    });
    Enter(6);
    ASSERT_EQ(LevelData.HighestLevel, 6);
    ASSERT_TRUE(PlaceOnTop());
    ASSERT_TRUE(game.RunUntil([] { return Solved || FinishCode != 0; }, 1200));
    ASSERT_TRUE(Solved);
    ASSERT_TRUE(game.RunUntil([] { return GameState != GameStatePlay; }, 400));
    EXPECT_EQ(GameState, GameStateReturnFirst);
    EXPECT_TRUE(SetCompleted);
    ASSERT_TRUE(game.RunUntil([] { return GameState == GameStateReturnLast; }, 100));
    EXPECT_EQ(MenuPage, 90);
    // The set's win sound (SOUNDS\WIN.K4V, some seconds long where slot 12's
    // own sound is half a second) is loaded into slot 12 and played.
    EXPECT_TRUE(game.PlayedIn(game.FrameNumber(), 12));
    EXPECT_GT(game.Music().SoundSlots[11]->Segment->Clip()->Frames(), 3u * dsound::MixRate);
    EXPECT_TRUE(game.Sounding(12));
    EXPECT_TRUE(rtl::FileExists(RecordFileName("BASICS", 6)));
}

TEST_F(Play, TheLevelStatesFadeAtThreeHundredASecond)
{
    // With 1/64 s frames a fade moves 4.6875 a frame: 55 frames from one end to the other.
    struct Step {
        uint8_t from, to;
        int frames;
    } const steps[] = {{GameStateMenuFadeOut, GameStateLevelChangeLoad, 55},
                       {GameStateLevelChangeLoad, GameStateLevelChangeLast, 1},
                       {GameStateLevelChangeLast, GameStatePlay, 55}};
    game.StartFromMenu("BASICS", 1);
    for (const Step& step : steps) {
        SCOPED_TRACE(int(step.from));
        ASSERT_EQ(GameState, step.from);
        int frames = 0;
        while (GameState == step.from && frames < 200) {
            game.Frame();
            ++frames;
        }
        // Level 1 has a hint page: state 40 goes to 25, which the harness clicks away.
        EXPECT_EQ(GameState == GameStateBigHint ? GameStatePlay : GameState, step.to);
        EXPECT_EQ(frames, step.frames);
    }
}

// The keys held while the menu starts a game act on no stone of the last try.
TEST_F(Play, EscapeOrTabHeldAtTheStartTouchNothingOfTheLastTry)
{
    Enter(1);
    ASSERT_TRUE(PlaceOnTop());
    game.Key(Escape, true);
    game.Frame();
    ASSERT_TRUE(game.RunUntil([] { return GameState == GameStateMenu; }, 300));
    // ESC still held when START is chosen: the game goes back to the menu at once.
    game.StartFromMenu("BASICS", 1);
    EXPECT_EQ(PlacedCount, 0);
    ASSERT_TRUE(game.RunUntil([] { return GameState == GameStateMenu; }, 300));
    game.Key(Escape, false);
    // TAB held: nothing is swapped before the new try has its stone.
    game.Key(Tab, true);
    game.StartFromMenu("BASICS", 1);
    game.Frame();
    EXPECT_FALSE(SwapLatch);
    game.Key(Tab, false);
    ASSERT_TRUE(game.RunUntil([] { return GameState == GameStatePlay; }, 300));
    EXPECT_NE(HangingBody, nullptr);
}

// A level whose sequence is empty (a target level followed by a missing one
// keeps its target mode and gets no target stones) hangs no stone.
TEST_F(Play, AnEmptySequenceHangsNoStoneAndSpaceDropsNothing)
{
    Enter(2);
    ASSERT_TRUE(LevelData.TargetMode);
    game.Key(Escape, true);
    game.Frame();
    game.Key(Escape, false);
    ASSERT_TRUE(game.RunUntil([] { return GameState == GameStateMenu; }, 300));
    // Level 9: a target level whose target tower has no stones.
    PutVariant(9, [](TLevelFile&) {});
    rtl::TStringList target;
    Encrypt->LoadStrings(TargetFileName("BASICS", 2), 1, target, static_cast<int32_t>(TextFileKey), true);
    TTargetFile empty = ReadTargetFile(target);
    empty.Tower.Kinds.clear();
    empty.Tower.Matrices.clear();
    rtl::TStringList lines;
    for (const std::string& line : WriteTargetFile(empty))
        lines.Add(line);
    Encrypt->SaveStrings(TargetFileName("BASICS", 9), 0, lines, static_cast<int32_t>(TextFileKey), true);
    game.StartFromMenu("BASICS", 9);
    ASSERT_TRUE(game.RunUntil([] { return GameState == GameStatePlay; }, 300));
    EXPECT_EQ(StoneSequence[1], 0);
    EXPECT_FALSE(StoneHanging);
    EXPECT_EQ(HangingBody, nullptr);
    game.Drop();
    game.Frames(30);
    EXPECT_EQ(PlacedCount, 0);
    EXPECT_EQ(FinishCode, 0);
}

TEST_F(Play, ALimitCrossedWhenTheTryIsLeftFailsNothing)
{
    PutVariant(6, [](TLevelFile& level) {
        level.GoalHeight = 0;
        level.LimitHeight = 1;
    });
    Enter(6);
    ASSERT_TRUE(PlaceOnTop());
    ASSERT_TRUE(game.RunUntil([] { return LimitTime > 0; }, 600));
    game.Key(Escape, true);
    game.Frame();
    game.Key(Escape, false);
    ASSERT_TRUE(game.RunUntil([] { return GameState == GameStateMenu; }, 300));
    EXPECT_EQ(FinishCode, 0);
    EXPECT_EQ(LimitTime, 0);
}

// A new record pending in the end wait is written when the program ends
// then, and when ESC leaves for the menu (on the frame of the key).
TEST_F(Play, ANewRecordIsKeptWhenTheProgramEndsDuringTheEndWait)
{
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "ESC" : "the program's end");
        std::remove((game.Folder().Path() + "/LEVELS/BASICS/HISCORE/6.REC").c_str());
        PutVariant(6, [](TLevelFile& level) {
            level.GoalHeight = 0;
            level.RequiredStones = 0;
        });
        Enter(6);
        RecordPoints[6] = 0;
        ASSERT_TRUE(PlaceOnTop());
        ASSERT_TRUE(game.RunUntil([] { return Solved; }, 1200));
        ASSERT_TRUE(NewRecord);
        const uint16_t points = RecordPoints[6];
        if (escape) {
            game.Key(Escape, true);
            game.Frame();
            game.Key(Escape, false);
            ASSERT_EQ(GameState, GameStateReturnFirst);
        } else {
            MainGame->SaveOnExit();
        }
        ASSERT_TRUE(rtl::FileExists(RecordFileName("BASICS", 6)));
        rtl::TStringList lines;
        Encrypt->LoadStrings(RecordFileName("BASICS", 6), 1, lines, static_cast<int32_t>(TextFileKey), true);
        EXPECT_EQ(ReadRecordFile(lines).Points, points);
        game.RunUntil([] { return GameState == GameStateMenu; }, 400);
    }
}

TEST_F(Play, TheHeightGoalIsReachedByTheRoundedHeight)
{
    Enter(1);
    struct Case {
        float goal, height;
        bool reached;
    } const cases[] = {{9.52f, 9.4f, false}, {9.52f, 9.5f, true},  {9.52f, 9.6f, true},
                       {8.52f, 8.5f, false}, {8.52f, 8.51f, true}, {0.5f, 0.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        LevelData.GoalHeight = c.goal;
        TowerHeight = c.height;
        MainGame->EvaluateGoals();
        EXPECT_EQ(!GoalMissing, c.reached);
    }
}

TEST(Countdown, ShowsTheSecondsLeftOfTheDoubleFiveNine)
{
    const std::pair<float, int> cases[] = {{0.5f, 5}, {1.4f, 5}, {1.5f, 4}, {3.4f, 2}, {5.4f, 0}, {5.89f, 0}};
    for (const auto& [stable, shown] : cases) {
        StableTime = stable;
        EXPECT_EQ(CountdownSeconds(), shown) << stable;
    }
    StableTime = 0;
}

TEST_F(Play, ADroppedStoneIsNoLongerWatchedForContacts)
{
    Enter(1);
    ASSERT_TRUE(PlaceOnTop());
    EXPECT_EQ(StoneContactEvent->WatchedBody, nullptr);
    EXPECT_FALSE(StoneContactEvent->GetHit());
}

TEST_F(Play, TheScanMeasuresTheTowerCountsTiltedStonesAndFailsAFallenOne)
{
    // Kind 1 a cube, kind 2 a domino.
    PutVariant(6, [](TLevelFile& level) {
        level.ShapeNumber[1] = 1;
        level.ShapeNumber[2] = 2;
    });
    Enter(6);
    FreeStoneBody(HangingBody);
    LevelData.KindTiltBonus[2] = 2;
    // A domino (2 x 1) turned by 45 degrees right of the centre line.
    PlaceStone(1, 2, Turned(45, 3, 2));
    for (int scan = 0; scan < 2; ++scan) {
        MainGame->UpdateTower();
        EXPECT_EQ(TiltBonus, 2) << "the bonus is counted anew by every scan";
    }
    // Half the turned box's width and height (the hull's corners are bevelled a little).
    const float half = (2 + 1) * std::sqrt(0.5f) / 2;
    EXPECT_NEAR(TowerHeight, 2 + half, 0.06);
    EXPECT_NEAR(TowerRight, 3 + half, 0.06);
    EXPECT_EQ(TowerLeft, 0);
    EXPECT_EQ(TopStone, 1);
    // Tilted between 20 and 70 degrees from upright, at both edges.
    for (const auto& [degrees, tilted] :
         {std::pair{19.5f, false}, std::pair{20.5f, true}, std::pair{69.8f, true}, std::pair{70.5f, false}}) {
        StoneBodies[1]->SetMatrix(Turned(degrees, 3, 2));
        MainGame->UpdateTower();
        EXPECT_EQ(TiltBonus, tilted ? 2 : 0) << degrees;
    }
    // Upright again, and one stone below -3.0: the first such stone fails the try.
    PlaceStone(2, 1, Turned(0, -2, -3.5f));
    PlaceStone(3, 1, Turned(0, -4, -3.5f));
    StoneBodies[1]->SetMatrix(Turned(10, 3, 2));
    MainGame->UpdateTower();
    EXPECT_EQ(TiltBonus, 0);
    EXPECT_EQ(FinishCode, 2);
    EXPECT_EQ(FailReason, 9);
    EXPECT_NEAR(TowerLeft, -4.5f, 0.01);
}

TEST_F(Play, ATowerBuilderStoneNotAboveTheOneBeforeFailsTheTry)
{
    Enter(3);
    ASSERT_TRUE(TowerBuilder);
    FreeStoneBody(HangingBody);
    PlaceStone(1, 1, Turned(0, 0, 1.0f));
    PlaceStone(2, 1, Turned(0, 2, 1.6f));
    MainGame->UpdateTower();
    EXPECT_EQ(FinishCode, 0);
    PlaceStone(3, 1, Turned(0, 4, 1.9f));
    MainGame->UpdateTower();
    EXPECT_EQ(FinishCode, 3);
    EXPECT_EQ(FailReason, 10);
    // At its edge: 0.5 higher is enough, 0.375 is not.
    for (const auto& [step, fails] : {std::pair{0.5f, false}, std::pair{0.375f, true}}) {
        SCOPED_TRACE(step);
        FinishCode = FinishRunning;
        FailReason = FailNotGiven;
        for (TPXBody*& body : StoneBodies)
            FreeStoneBody(body);
        PlacedCount = 0;
        PlaceStone(1, 1, Turned(0, 0, 1.0f));
        PlaceStone(2, 1, Turned(0, 2, 1.0f + step));
        MainGame->UpdateTower();
        EXPECT_EQ(FinishCode, fails ? 2 : 0);
    }
}

// A stone whose hull reaches down to -3.0 has fallen off; to -2.99 not yet.
TEST_F(Play, AStoneReachingDownToMinusThreeHasFallen)
{
    PutVariant(6, [](TLevelFile& level) { level.ShapeNumber[1] = 1; });
    Enter(6);
    FreeStoneBody(HangingBody);
    for (const auto& [lowest, fallen] : {std::pair{-2.99f, false}, std::pair{-3.0f, true}}) {
        SCOPED_TRACE(lowest);
        FinishCode = FinishRunning;
        FailReason = FailNotGiven;
        FreeStoneBody(StoneBodies[1]);
        PlaceStone(1, 1, Turned(0, -5, lowest + 0.5f)); // kind 1 is the cube of half a unit
        MainGame->UpdateTower();
        EXPECT_EQ(FinishCode, fallen ? 1 : 0);
        EXPECT_EQ(FailReason, fallen ? FailFellOff : FailNotGiven);
    }
}

// Calm for a limit is slower than the level's calm speed; the goal holds at
// that speed exactly and is lost just above it.
TEST_F(Play, CalmBelowTheCalmSpeedForALimitAndUpToItForTheGoal)
{
    Enter(1);
    FreeStoneBody(HangingBody);
    ASSERT_FLOAT_EQ(LevelData.CalmSpeed, 0.1f);
    LevelData.GoalHeight = 0;
    LevelData.RequiredStones = 0;
    struct Case {
        float speed;
        bool limitCounts, goalMet;
    } const cases[] = {{0.09f, true, true}, {0.1f, false, true}, {0.11f, false, false}, {0.15f, false, false}};
    PlaceStone(1, 1, Turned(0, 0, 0.5f));
    StoneBodies[1]->SetMassMatrix(1, 1, 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // The limit, crossed in this frame and the one before.
        LevelData.LimitHeight = 0.52f;
        TowerHeight = 1;
        MaxStoneSpeed = c.speed;
        LimitCrossed = true;
        LimitTime = 0;
        MainGame->EvaluateGoals();
        EXPECT_EQ(LimitTime > 0, c.limitCounts);
        // The goal, with the stone moving at the speed.
        LevelData.LimitHeight = 0;
        GoalMissing = LimitCrossed = false;
        StoneBodies[1]->SetVelocity(D3DXVECTOR3(0, 0, c.speed));
        MainGame->CheckLevelGoal();
        EXPECT_EQ(GoalMet, c.goalMet);
    }
}

TEST_F(Play, TabSwapsTheNextTwoStonesOncePerPress)
{
    Enter(1);
    ASSERT_TRUE(LevelData.SwapAllowed);
    ASSERT_TRUE(game.WaitForNextStone());
    const int8_t first = StoneSequence[1], second = StoneSequence[2];
    game.Key(Tab, true);
    game.Frames(10);
    EXPECT_EQ(StoneSequence[1], second);
    EXPECT_EQ(StoneSequence[2], first);
    EXPECT_NE(HangingBody, nullptr);
    game.Key(Tab, false);
    game.Frames(2);
    game.Key(Tab, true);
    game.Frames(2);
    game.Key(Tab, false);
    EXPECT_EQ(StoneSequence[1], first);
    EXPECT_EQ(StoneSequence[2], second);
}

// A failure left with ESC during its end wait does not make the next game
// from the menu resume a tutorial, and a tutorial's first page is measured
// against no tower.
TEST_F(Play, ATutorialStartsAtItsFirstPageAfterAFailureLeftWithEscape)
{
    Enter(1);
    ASSERT_TRUE(game.WaitForNextStone());
    ASSERT_TRUE(game.SteerTo(12.0f));
    game.Drop();
    ASSERT_TRUE(game.RunUntil([] { return EndTimer != 0; }, 600));
    TowerHeight = 5; // the last scan of the failed try
    game.Key(Escape, true);
    game.Frame();
    game.Key(Escape, false);
    ASSERT_TRUE(game.RunUntil([] { return GameState == GameStateMenu; }, 300));
    // Page 0 asks for a tower 3 higher than the one standing.
    game.Folder().PutScrambled("LEVELS\\BASICS\\0.TUT", "1;-1;0;0;3;0;0;0;3;\r\n2;-1;0;0;0;0;0;0;3;\r\n",
                               static_cast<int32_t>(TextFileKey));
    game.StartFromMenu("BASICS", 0);
    ASSERT_TRUE(game.RunUntil([] { return GameState == GameStatePlay; }, 300));
    ASSERT_TRUE(Tutorial.Active);
    EXPECT_LT(Tutorial.StartValue, 0);
    EXPECT_EQ(Tutorial.Page, 0);
    EXPECT_FLOAT_EQ(LevelData.GoalHeight, 3);
}

// A stone outside a strict silhouette ends the try like every failure: the
// hanging stone goes and the camera backs off.
TEST_F(Play, AStoneOutsideAStrictSilhouetteFailsTheTryAsAnyFailure)
{
    Enter(2);
    ASSERT_TRUE(LevelData.TargetMode);
    TargetData.SilhouetteStrict = true;
    // The silhouette fills x -2..2 above the base; this stone lies beside it.
    ASSERT_TRUE(game.WaitForNextStone());
    ASSERT_TRUE(game.SteerTo(2.5f));
    ASSERT_TRUE(game.LowerUntilDropped());
    ASSERT_TRUE(game.RunUntil([] { return FinishCode != 0; }, 600));
    EXPECT_TRUE(OutsideCell);
    EXPECT_EQ(FinishCode, 1);
    EXPECT_EQ(FailReason, 10);
    EXPECT_TRUE(CameraPullBack);
    EXPECT_EQ(HangingBody, nullptr);
}

// A level of 255 stones: nothing reads beyond the sequence after the last.
TEST_F(Play, NothingHangsAfterTheLastOfAFullSequence)
{
    Enter(1);
    FreeStoneBody(HangingBody);
    for (int i = 1; i <= MaxSequence; ++i)
        StoneSequence[i] = 1;
    PlacedCount = MaxSequence;
    StoneHanging = true;
    AppearAlpha = 0;
    MainGame->PlaceNextStone(false);
    MainGame->CreateHeldStoneBody();
    MainGame->UpdateActiveStone();
    AppearAlpha = 255.3f;
    MainGame->SwapNextStones();
    EXPECT_EQ(HangingBody, nullptr);
    PlacedCount = 0;
}

// With no stone left the try fails once the goal is lost for 2.5 s; a
// countdown that ran until then stops with it (its line emptied, the calm
// and stable times back at 0), never running on through the end wait.
TEST_F(Play, AGoalLostWithNoStonesLeftFailsAndStopsTheCountdown)
{
    // Two stones: the goal out of reach while they are placed, then within.
    PutVariant(6, [](TLevelFile& level) {
        level.StoneCount = -2;
        level.GoalHeight = 50;
    });
    Enter(6);
    for (int n = 0; n < 2; ++n) {
        ASSERT_TRUE(PlaceOnTop()) << n << " placed, finish " << int(FinishCode);
        if (n < 1)
            game.RunUntil([] { return StoneHanging || FinishCode != FinishRunning; }, 600);
    }
    ASSERT_EQ(KindAt(PlacedCount + 1), 0);
    LevelData.GoalHeight = 1;
    ASSERT_TRUE(game.RunUntil([] { return StableTime > 3.0f; }, 1200))
        << "height " << TowerHeight << " finish " << int(FinishCode) << " reason " << int(FailReason) << " goal "
        << GoalMet << " calm " << TowerCalm << " speed " << MaxStoneSpeed << " placed " << PlacedCount;
    ASSERT_GT(NoStonesTime, 2.5f);
    ASSERT_EQ(FinishCode, FinishRunning);
    ASSERT_NE(Lines[5].Caption, "");
    // The goal is lost: the tower is suddenly short of it.
    LevelData.GoalHeight = 50;
    game.Frame();
    EXPECT_NE(FinishCode, FinishRunning);
    EXPECT_EQ(StableTime, 0.0f);
    EXPECT_EQ(CalmTime, 0.0f);
    EXPECT_FALSE(TowerCalm);
    EXPECT_EQ(Lines[5].Caption, "");
    game.Frames(60);
    EXPECT_EQ(StableTime, 0.0f);
    EXPECT_FALSE(Solved);
}

// A silhouette level with its stones used up and a stone outside the
// outline: no countdown runs (the outline is not filled), and the try
// fails after the wait for stones with the silhouette's reason.
TEST_F(Play, AnUnfilledSilhouetteRunsNoCountdownAndFailsForTheOutline)
{
    Enter(2);
    ASSERT_TRUE(LevelData.TargetMode);
    // Every stone straight on top of the one before: a column, not the pyramid.
    for (int n = 0; n < 8 && KindAt(PlacedCount + 1) != 0 && FinishCode == FinishRunning; ++n) {
        ASSERT_TRUE(game.WaitForNextStone());
        ASSERT_TRUE(game.SteerTo(0));
        ASSERT_TRUE(game.LowerUntilDropped());
        game.RunUntil([] { return StoneHanging || FinishCode != FinishRunning; }, 600);
    }
    ASSERT_EQ(KindAt(PlacedCount + 1), 0);
    float longest = 0;
    ASSERT_TRUE(game.RunUntil(
        [&] {
            longest = std::max(longest, StableTime);
            return FinishCode != FinishRunning || Solved;
        },
        600));
    EXPECT_FALSE(Solved);
    EXPECT_LT(longest, 0.5f) << "a countdown ran";
    EXPECT_EQ(PlacedCount, 5);
    EXPECT_TRUE(OutsideCell);
    MainGame->ShowLevelMessage(3);
    EXPECT_EQ(FailReason, FailBrokeRule);
    // The silhouette level's own line for it.
    EXPECT_EQ(MessageParts[1] + " " + MessageParts[2], "A STONE LIES OUTSIDE THE SHAPE.");
}

// A stone that touches the base or the tower drops by itself, for every
// shape the data set ships, on the base and on a stone of every shape.
TEST_F(Play, EveryShapeDropsWhenItTouchesTheBaseOrAnyStone)
{
    constexpr int Shapes = 9;
    for (int below = 1; below <= Shapes; ++below)
        for (int above = 1; above <= Shapes; ++above) {
            SCOPED_TRACE(std::to_string(below) + " under " + std::to_string(above));
            PutVariant(7, [&](TLevelFile& level) {
                level.SymmetryRows = Shapes;
                level.ShapeNumber[1] = static_cast<uint8_t>(below);
                level.ShapeNumber[2] = static_cast<uint8_t>(above);
                level.KindMass[1] = level.KindMass[2] = 1;
                level.Sequence = {1, 2};
                level.StoneCount = -2;
                level.GoalHeight = 50;
            });
            Enter(7);
            ASSERT_EQ(StoneSequence[1], 1);
            ASSERT_EQ(StoneSequence[2], 2);
            ASSERT_TRUE(game.WaitForNextStone());
            ASSERT_TRUE(game.LowerUntilDropped()) << "no touch on the base";
            ASSERT_TRUE(game.RunUntil([] { return StoneHanging || FinishCode != FinishRunning; }, 600));
            ASSERT_EQ(FinishCode, FinishRunning);
            ASSERT_TRUE(game.WaitForNextStone());
            ASSERT_TRUE(game.SteerTo(StoneMatrices[1]._41));
            EXPECT_TRUE(game.LowerUntilDropped()) << "no touch on the stone";
            game.Key(Escape, true);
            game.Frame();
            game.Key(Escape, false);
            game.RunUntil([] { return GameState == GameStateMenu; }, 300);
        }
}

// A stone lowered onto the tower while a turn button is held (from before
// the stone appeared) still drops by itself; SPACE does not drop it until
// SPACE and the button have been up.
TEST_F(Play, ATouchDropsTheStoneWhileATurnButtonIsHeld)
{
    Enter(1);
    ASSERT_TRUE(game.WaitForNextStone());
    ASSERT_TRUE(game.LowerUntilDropped());
    // The button goes down before the next stone has faded in.
    game.Button(0, true);
    ASSERT_TRUE(game.WaitForNextStone());
    ASSERT_TRUE(game.SteerTo(StoneMatrices[1]._41));
    EXPECT_FALSE(DropReleased);
    game.Key(Space, true);
    game.Frames(3);
    game.Key(Space, false);
    EXPECT_EQ(PlacedCount, 1) << "SPACE dropped with the button held";
    EXPECT_TRUE(game.LowerUntilDropped());
    game.Button(0, false);
}

} // namespace
