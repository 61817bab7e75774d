// The numbers and choices of a try, pinned to the frame: the harness runs
// the real physics at 1/64 s a frame, a time exact in single precision, so
// each timer of the rules reaches its limit on a frame known in advance
// (0.3 s is the 20th frame, since 19/64 is less; 2 s of a limit is passed
// on the 129th). The sounds are what the game asks of the sound slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_MainGame.h"
#include "game/u_MainGame_internal.h"
#include "physics/u_pxBody.h"
#include "physics/u_pxWorld.h"
#include "physics/u_rkEvent.h"
#include "platform/rtl/rtl_random.h"
#include "support/game_harness.h"
#include "ui/u_Variables.h"

namespace {

constexpr int Space = 57, Escape = 1, Tab = 15;
// The shape of a unit cube (data/stones/SHAPES.txt): half a unit either side
// of its centre. The base's top is y = 0 and it spans x -3 to 3.
constexpr int Cube = 1;
constexpr float CubeHalf = 0.5f;

// Level 6: level 1 with only cubes, the changes on top, entered.
bool EnterCubes(GameHarness& game, const std::function<void(TLevelFile&)>& change)
{
    game.PutVariant(6, [&](TLevelFile& level) {
        level.ShapeNumber[1] = Cube;
        level.Sequence = std::vector<int8_t>(8, 1);
        level.StoneCount = -8;
        change(level);
    });
    return game.Enter("BASICS", 6);
}

// The frames of the countdown's run of a calm goal, counted from its first
// frame: when the tower became calm, when the tick started, when the level
// was solved (0 for what did not come), and the frame number of the tick.
struct TCountdownFrames {
    int calm = 0, tick = 0, solved = 0, tickFrame = 0;
};

TCountdownFrames PlayTheCountdown(GameHarness& game)
{
    TCountdownFrames f;
    int run = 0;
    for (int i = 0; i < 4000 && !Solved && FinishCode == FinishRunning; ++i) {
        game.Frame();
        if (!GoalMet) {
            run = 0;
            f = TCountdownFrames();
            continue;
        }
        ++run;
        if (TowerCalm && f.calm == 0)
            f.calm = run;
        if (game.PlayedIn(game.FrameNumber(), GameSound::Countdown)) {
            f.tick = run;
            f.tickFrame = game.FrameNumber();
        }
    }
    if (Solved)
        f.solved = run;
    return f;
}

class PlayRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        rtl::RandSeed = 4242;
        PlayerName = "TESTER";
    }
    void EnterCubes(const std::function<void(TLevelFile&)>& change)
    {
        ASSERT_TRUE(::EnterCubes(game, change)) << int(GameState);
    }
    bool PlayedIn(int frame, int slot) const { return game.PlayedIn(frame, slot); }
    bool AskedIn(int frame, TSoundRequest request, int slot, uint32_t value = 0) const
    {
        return game.AskedIn(frame, request, slot, value);
    }
    int Plays(int slot) const { return game.Plays(slot); }
    int FramesUntil(const std::function<bool()>& done, int limit) { return game.FramesUntil(done, limit); }

    GameHarness game;
};

// From the first frame of a calm tower that meets the goal: calm after more
// than 0.3 s (its 20th frame, when the countdown starts), the tick looping in
// slot 8 from 0.5 s of the countdown (its 51st frame), solved when the
// countdown reaches 5.9 s (its 397th frame) with sound 10 for the new record,
// the tick stopped and the burst. The end wait of 3000 ms then ends the try on
// the first frame after it: 192 frames are 3000 ms exactly, so the 193rd.
TEST_F(PlayRules, TheCountdownOfACalmTowerToTheFrame)
{
    EnterCubes([](TLevelFile& level) {
        level.GoalHeight = 0;
        level.RequiredStones = 0;
    });
    ASSERT_TRUE(game.PlaceOnTop());
    const TCountdownFrames f = PlayTheCountdown(game);
    const int tickFrame = f.tickFrame;
    ASSERT_TRUE(Solved) << "finish " << int(FinishCode);
    EXPECT_EQ(f.calm, 20);
    EXPECT_EQ(f.tick, 51);
    EXPECT_EQ(f.solved, 397);
    EXPECT_TRUE(AskedIn(tickFrame, TSoundRequest::Repeats, GameSound::Countdown, 0xFFFFFFFF)) << "the tick loops";
    const int solvedAt = game.FrameNumber();
    EXPECT_TRUE(PlayedIn(solvedAt, GameSound::NewRecord));
    EXPECT_FALSE(PlayedIn(solvedAt, GameSound::Solved));
    EXPECT_TRUE(AskedIn(solvedAt, TSoundRequest::Stop, GameSound::Countdown));
    EXPECT_FALSE(game.Sounding(GameSound::Countdown));
    EXPECT_TRUE(ParticleBurst);
    EXPECT_EQ(EndTimer, FrameTick + 3000);
    EXPECT_EQ(FramesUntil([] { return GameState != GameStatePlay; }, 400), 193);
    EXPECT_EQ(GameState, GameStateReturnFirst) << "level 6 is the set's last";
}

// The same in seconds at a frame time of 1/32 s: calm on the 10th frame
// (0.3125 s), the tick on the 25th (0.5 s of countdown), solved on the 198th.
TEST(PlayRulesInTime, TheCountdownKeepsItsSecondsAtAnotherFrameTime)
{
    rtl::RandSeed = 4242;
    GameHarness game(1.0f / 32);
    ASSERT_TRUE(EnterCubes(game, [](TLevelFile& level) {
        level.GoalHeight = 0;
        level.RequiredStones = 0;
    }));
    ASSERT_TRUE(game.PlaceOnTop());
    const TCountdownFrames f = PlayTheCountdown(game);
    ASSERT_TRUE(Solved);
    EXPECT_EQ(f.calm, 10);
    EXPECT_EQ(f.tick, 25);
    EXPECT_EQ(f.solved, 198);
}

// The tick of the countdown loops for as long as the countdown runs (the
// clip is shorter than a second) and stops on the frame the tower moves; the
// countdown then needs the calm wait again.
TEST_F(PlayRules, TheCountdownBreaksWhenTheTowerMoves)
{
    EnterCubes([](TLevelFile& level) {
        level.GoalHeight = 0;
        level.RequiredStones = 0;
    });
    ASSERT_TRUE(game.PlaceOnTop());
    ASSERT_TRUE(game.RunUntil([] { return StableTime > 2.0f; }, 1000));
    EXPECT_TRUE(game.Sounding(GameSound::Countdown));
    EXPECT_NE(Lines[5].Caption, "");
    // A push faster than the calm speed.
    StoneBodies[1]->SetVelocity(D3DXVECTOR3(0, 0, 3));
    game.Frame();
    EXPECT_EQ(StableTime, 0.0f);
    EXPECT_FALSE(TowerCalm);
    EXPECT_TRUE(AskedIn(game.FrameNumber(), TSoundRequest::Stop, GameSound::Countdown));
    EXPECT_FALSE(game.Sounding(GameSound::Countdown));
    EXPECT_EQ(Lines[5].Caption, "");
    EXPECT_EQ(EndTimer, 0u);
    ASSERT_TRUE(game.RunUntil([] { return StableTime > 0; }, 600));
    EXPECT_FALSE(Solved);
}

// A second solve that does not beat the record plays sound 5, not 10, and
// shows no burst.
TEST_F(PlayRules, ASolveWithoutANewRecordPlaysTheSolvedSound)
{
    EnterCubes([](TLevelFile& level) {
        level.GoalHeight = 0;
        level.RequiredStones = 0;
    });
    ASSERT_TRUE(game.PlaceOnTop());
    ASSERT_TRUE(game.RunUntil([] { return Solved; }, 1000));
    RecordPoints[6] = 1000;
    game.Key(19, true); // R in the end wait: the same level again
    game.Frame();
    game.Key(19, false);
    ASSERT_TRUE(game.RunUntil([] { return GameState == GameStatePlay && PlacedCount == 0; }, 400));
    ASSERT_TRUE(game.PlaceOnTop());
    game.ForgetSounds();
    ASSERT_TRUE(game.RunUntil([] { return Solved; }, 1000));
    EXPECT_FALSE(NewRecord);
    EXPECT_TRUE(PlayedIn(game.FrameNumber(), GameSound::Solved));
    EXPECT_EQ(Plays(GameSound::NewRecord), 0);
    EXPECT_FALSE(ParticleBurst);
}

// The last stone dropped with the goal out of reach: the try fails on the
// 161st frame after the drop (2.5 s is 160 frames, and the wait must pass
// it), with sound 17 and "no stones left" for the message.
TEST_F(PlayRules, NoStonesLeftFailsTwoAndAHalfSecondsAfterTheLastDrop)
{
    EnterCubes([](TLevelFile& level) {
        level.Sequence = {1};
        level.StoneCount = -1;
        level.GoalHeight = 50;
    });
    ASSERT_TRUE(game.WaitForNextStone());
    game.Key(Space, true);
    ASSERT_TRUE(game.RunUntil([] { return PlacedCount == 1; }, 10));
    game.Key(Space, false);
    const int dropped = game.FrameNumber();
    EXPECT_EQ(game.Played(dropped), std::vector<int>{GameSound::DropKey});
    const int failed = FramesUntil([] { return FinishCode != FinishRunning; }, 400);
    EXPECT_EQ(game.FrameNumber() - dropped, 161) << failed;
    EXPECT_TRUE(PlayedIn(game.FrameNumber(), GameSound::Failed));
    EXPECT_EQ(MissingFailReason(), FailNoStonesLeft);
}

// A stone on the ground: reason 0 and sound 7 (not 17), the camera shaken
// for 500 ms (31 frames of 15.625 ms shake, the 32nd is at the end), and the
// end wait from the next frame.
TEST_F(PlayRules, AStoneOnTheGroundShakesTheCameraHalfASecond)
{
    EnterCubes([](TLevelFile&) {});
    ASSERT_TRUE(game.WaitForNextStone());
    ASSERT_TRUE(game.SteerTo(12.0f));
    game.ForgetSounds();
    game.Drop();
    ASSERT_TRUE(game.RunUntil([] { return FinishCode != FinishRunning; }, 600));
    EXPECT_EQ(FailReason, FailGroundContact);
    EXPECT_TRUE(PlayedIn(game.FrameNumber(), GameSound::GroundContact));
    EXPECT_EQ(Plays(GameSound::Failed), 0);
    EXPECT_EQ(ShakeEnd, FrameTick + 500);
    int shaken = 0;
    for (int i = 0; i < 60; ++i) {
        game.Frame();
        shaken += ShakeX != 0 || ShakeY != 0;
    }
    EXPECT_EQ(shaken, 31);
}

// Points: the tower's rounded height, the level's start points, each dropped
// stone's points (the sum never below 1 after a drop) and the tilt bonus of
// the tilted stones, as the record and the head-up line show them. Each
// tower is built so that its number is known beforehand.
TEST_F(PlayRules, PointsOfTowersOfKnownHeightDropsAndTilts)
{
    struct Case {
        const char* what;
        int startPoints, kindPoints, tiltBonus;
        bool tilted; // one domino placed at 45 degrees instead of dropped cubes
        int points;
    } const cases[] = {
        {"four cubes of 3 points on 5", 5, 3, 0, false, 4 + 5 + 4 * 3},
        {"four cubes of -3 points on 0: each drop leaves 1", 0, -3, 0, false, 4 + 1},
        // The domino's top at 2 + 1.5 x sin 45 = 3.06: height 3.
        {"a tilted domino of bonus 5 on 7", 7, 0, 5, true, 3 + 7 + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnterCubes([&](TLevelFile& level) {
            level.StartPoints = static_cast<int16_t>(c.startPoints);
            level.KindPoints[1] = static_cast<int8_t>(c.kindPoints);
            level.ShapeNumber[2] = 2;
            level.KindTiltBonus[2] = static_cast<int8_t>(c.tiltBonus);
            level.GoalHeight = c.tilted ? 0 : 4;
            level.RequiredStones = c.tilted ? 0 : 4;
        });
        if (c.tilted) {
            FreeStoneBody(HangingBody);
            PlaceStone(1, 2, Turned(45, 2, 2));
        } else {
            for (int n = 0; n < 4; ++n) {
                ASSERT_TRUE(game.PlaceOnTop()) << n;
                game.RunUntil([] { return StoneHanging || FinishCode != FinishRunning; }, 600);
            }
        }
        ASSERT_TRUE(game.RunUntil([] { return Solved || FinishCode != FinishRunning; }, 1200));
        ASSERT_TRUE(Solved) << "height " << TowerHeight;
        EXPECT_EQ(RecordPoints[6], c.points);
        EXPECT_EQ(Lines[3].Caption, "POINTS: " + std::to_string(c.points));
        game.Key(Escape, true);
        game.Frames(2);
        game.Key(Escape, false);
        ASSERT_TRUE(game.RunUntil([] { return GameState == GameStateMenu; }, 400));
        RecordPoints[6] = 0;
        std::remove((game.Folder().Path() + "/LEVELS/BASICS/HISCORE/6.REC").c_str());
    }
}

// The first stone hangs with its lowest point 2 above the base's top (y 0),
// each next one 2 above the tower's height.
TEST_F(PlayRules, TheHangingStoneHangsTwoAboveTheBaseAndTheTower)
{
    EnterCubes([](TLevelFile&) {});
    EXPECT_FLOAT_EQ(ControlMatrix._42 - CubeHalf, 2.0f);
    EXPECT_FLOAT_EQ(ControlMatrix._41, 0.0f);
    for (int n = 0; n < 2; ++n) {
        ASSERT_TRUE(game.PlaceOnTop());
        ASSERT_TRUE(game.RunUntil([] { return HangingBody != nullptr; }, 600));
        EXPECT_NEAR(ControlMatrix._42 - CubeHalf - TowerHeight, 2.0f, 0.02f) << n + 1 << " placed";
    }
}

// The next stone over the top stone, shifted by one of -0.5, -0.4 .. 0.5 in x.
TEST_F(PlayRules, TheNextStoneIsShiftedByTenthsUpToAHalf)
{
    EnterCubes([](TLevelFile&) {});
    FreeStoneBody(HangingBody);
    PlaceStone(1, 1, Turned(0, 1, 0.5f));
    TowerHeight = 1;
    TopStone = 1;
    std::set<int> tenths;
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        rtl::RandSeed = seed;
        StoneMatrices[1] = Turned(0, 1, 0.5f);
        MainGame->PlaceNextStone(false);
        const float shift = HangingMatrix._41 - 1;
        EXPECT_NEAR(shift * 10, std::nearbyint(shift * 10), 1e-4) << shift;
        tenths.insert(static_cast<int>(std::nearbyint(shift * 10)));
        EXPECT_FLOAT_EQ(HangingMatrix._42, CubeHalf + 1 + 2);
    }
    EXPECT_EQ(tenths, (std::set<int>{-5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5}));
}

// The mouse moves the steering pose by 0.03 x (camera distance / 80) a
// count: at the distance of 45 after the fly-in, 100 counts are 1.6875.
// It goes no further than 15 to either side and 10 above the tower.
TEST_F(PlayRules, SteeringFollowsTheMouseWithinItsLimits)
{
    EnterCubes([](TLevelFile&) {});
    ASSERT_TRUE(game.WaitForNextStone());
    ASSERT_EQ(CameraDistance, 45);
    struct Case {
        int dx, dy;
        float x, y; // the steering pose after the move, from x 0 and y 2.5
        bool relative;
    } const cases[] = {
        {100, 0, 1.6875f, 0, true}, {0, 100, 0, -1.6875f, true}, {-100, -100, -1.6875f, 1.6875f, true},
        {100000, 0, 15, 0, false},  {-100000, 0, -15, 0, false}, {0, -100000, 0, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        const float x = ControlMatrix._41, y = ControlMatrix._42;
        game.MouseMove(c.dx, c.dy);
        game.Frames(2);
        if (c.relative) {
            EXPECT_NEAR(ControlMatrix._41 - x, c.x, 1e-4);
            EXPECT_NEAR(ControlMatrix._42 - y, c.y, 1e-4);
        } else if (c.dx != 0) {
            EXPECT_EQ(ControlMatrix._41, c.x);
        } else {
            EXPECT_EQ(ControlMatrix._42, c.y);
        }
        ControlMatrix._41 = 0;
        ControlMatrix._42 = 2.5f;
    }
}

// The sway adds sin(angle) x the level's amplitude to the steering pose,
// its angles turning at the level's rates (degrees a second) and kept
// within 360: a quarter turn of x after a second at 90 a second.
TEST_F(PlayRules, TheStoneSwaysByItsAmplitudeAtItsRates)
{
    EnterCubes([](TLevelFile& level) {
        level.SwayAmplitude = 0.5f;
        level.SwayRateX = 90;
        level.SwayRateY = 45;
    });
    ASSERT_TRUE(game.WaitForNextStone());
    struct Case {
        int frames;
        float angleX, angleY, offsetX, offsetY;
    } const cases[] = {
        {64, 90, 45, 0.5f, 0.35355f}, {128, 180, 90, 0, 0.5f}, {257, 1.40625f, 180.703f, 0.01227f, -0.00614f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        SwayAngleX = SwayAngleY = 0;
        game.Frames(c.frames);
        EXPECT_NEAR(SwayAngleX, c.angleX, 1e-3);
        EXPECT_NEAR(SwayAngleY, c.angleY, 1e-3);
        EXPECT_NEAR(SwayOffsetX, c.offsetX, 1e-4);
        EXPECT_NEAR(SwayOffsetY, c.offsetY, 1e-4);
    }
}

// A mouse button held turns the steering pose by one radian a second, the
// left one way and the right the other; turned 20 to 70 degrees it is tilted.
TEST_F(PlayRules, TheButtonsTurnTheStoneARadianASecond)
{
    EnterCubes([](TLevelFile&) {});
    ASSERT_TRUE(game.WaitForNextStone());
    struct Case {
        int button, frames;
        float angle;
        bool tilted;
    } const cases[] = {{0, 32, 0.5f, true}, {1, 32, -0.5f, true}, {0, 16, 0.25f, false}, {1, 80, -1.25f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.button) + " held " + std::to_string(c.frames));
        const D3DXMATRIX before = ControlMatrix;
        const float from = std::atan2(before._12, before._11);
        // A button read in one frame turns the stone from the next on.
        game.Button(c.button, true);
        game.Frames(c.frames);
        game.Button(c.button, false);
        game.Frames(1);
        EXPECT_NEAR(std::atan2(ControlMatrix._12, ControlMatrix._11) - from, c.angle, 1e-4);
        EXPECT_EQ(StoneTilted, c.tilted);
        ControlMatrix = before;
        game.Frames(1);
    }
}

// After a drop the next stone waits for a calm tower or the level's wait
// (here a tower never calm enough: the wait of 2000 ms, 128 frames, so it
// rises on the 129th), then fades in at 800 a second from -100: sound 12 on
// its 8th frame, when it reaches 0, its body on the 29th, at 255 or more.
TEST_F(PlayRules, TheNextStoneWaitsThenFadesInAtEightHundredASecond)
{
    EnterCubes([](TLevelFile& level) {
        level.NextStoneSpeed = 0;
        level.NextStoneWait = 2000;
    });
    ASSERT_TRUE(game.WaitForNextStone());
    game.ForgetSounds();
    game.Key(Space, true);
    ASSERT_TRUE(game.RunUntil([] { return PlacedCount == 1; }, 10));
    game.Key(Space, false);
    const int dropped = game.FrameNumber();
    int rising = 0;
    for (int i = 0; i < 400 && !HangingBody; ++i) {
        game.Frame();
        if (AppearAlpha > -100 && rising == 0)
            rising = game.FrameNumber();
        if (rising == 0) {
            EXPECT_EQ(AppearAlpha, -100) << "held back";
        }
    }
    ASSERT_NE(HangingBody, nullptr);
    EXPECT_EQ(rising - dropped, 129);
    EXPECT_EQ(game.FrameNumber() - rising + 1, 29);
    EXPECT_EQ(game.Played(), (std::vector<int>{GameSound::DropKey, GameSound::NextStone}));
    EXPECT_TRUE(PlayedIn(rising + 7, GameSound::NextStone));
}

// A dropped stone has settled when it has moved up or down only within
// -0.5 .. 1.0 for more than 0.3 s: on the 20th frame of such speeds.
TEST_F(PlayRules, ADroppedStoneSettlesAfterThreeTenthsOfASecondOfSlowVerticalSpeed)
{
    EnterCubes([](TLevelFile&) {});
    FreeStoneBody(HangingBody);
    PlaceStone(1, 1, Turned(0, 0, 0.5f));
    StoneBodies[1]->SetMassMatrix(1, 1, 1, 1);
    const std::pair<float, bool> cases[] = {{-0.49f, true}, {-0.5f, false}, {0.99f, true}, {1.0f, false}, {0, true}};
    for (const auto& [speed, settles] : cases) {
        SCOPED_TRACE(speed);
        StoneBodies[1]->SetVelocity(D3DXVECTOR3(0, speed, 0));
        StoneHanging = false;
        SettleTime = 0;
        for (int frame = 1; frame <= 19; ++frame)
            MainGame->WaitDroppedStoneSettled();
        EXPECT_FALSE(StoneHanging);
        MainGame->WaitDroppedStoneSettled();
        EXPECT_EQ(StoneHanging, settles);
    }
}

// A dropped stone goes on at the speed the hanging stone had, without its turn.
TEST_F(PlayRules, ADroppedStoneKeepsTheHangingStonesSpeed)
{
    EnterCubes([](TLevelFile&) {});
    ASSERT_TRUE(game.WaitForNextStone());
    game.Key(Space, true);
    game.GameEngine().Input->Update();
    DropReleased = true;
    HangingBody->SetVelocity(D3DXVECTOR3(1.5f, -0.25f, 0));
    HangingBody->SetOmega(D3DXVECTOR3(0, 0, 2));
    MainGame->DropHeldStone();
    game.Key(Space, false);
    ASSERT_EQ(PlacedCount, 1);
    D3DXVECTOR3 v, omega;
    StoneBodies[1]->GetVelocity(v);
    StoneBodies[1]->GetOmega(omega);
    EXPECT_FLOAT_EQ(v.x, 1.5f);
    EXPECT_FLOAT_EQ(v.y, -0.25f);
    EXPECT_EQ(omega.z, 0.0f);
}

// The sounds of the stones and the keys: a drop by SPACE plays 6, by a
// touch 9; TAB swaps with 15 once a press; where swapping is not allowed TAB
// plays 16 once a press, and not again while 16 still sounds.
TEST_F(PlayRules, DropsAndTabPlayTheirSounds)
{
    EnterCubes([](TLevelFile& level) { level.ShapeNumber[2] = 2; });
    ASSERT_TRUE(game.WaitForNextStone());
    game.ForgetSounds();
    game.Key(Space, true);
    ASSERT_TRUE(game.RunUntil([] { return PlacedCount == 1; }, 10));
    game.Key(Space, false);
    EXPECT_EQ(game.Played(), std::vector<int>{GameSound::DropKey});
    ASSERT_TRUE(game.WaitForNextStone());
    game.ForgetSounds();
    ASSERT_TRUE(game.SteerTo(StoneMatrices[1]._41));
    ASSERT_TRUE(game.LowerUntilDropped());
    EXPECT_EQ(game.Played(), std::vector<int>{GameSound::DropTouch});

    StoneSequence[4] = 2;
    ASSERT_TRUE(game.WaitForNextStone());
    game.ForgetSounds();
    game.Key(Tab, true);
    game.Frames(20);
    game.Key(Tab, false);
    game.Frames(2);
    EXPECT_EQ(StoneSequence[3], 2);
    EXPECT_EQ(game.Played(), std::vector<int>{GameSound::Swap});

    LevelData.SwapAllowed = false;
    game.ForgetSounds();
    game.Key(Tab, true);
    game.Frames(20);
    game.Key(Tab, false);
    game.Frames(2);
    EXPECT_EQ(game.Played(), std::vector<int>{GameSound::SwapRefused});
    ASSERT_TRUE(game.Sounding(GameSound::SwapRefused));
    game.Key(Tab, true);
    game.Frames(2);
    game.Key(Tab, false);
    game.Frames(2);
    EXPECT_EQ(game.Played().size(), 1u) << "16 still sounds";
    ASSERT_TRUE(game.RunUntil([&] { return !game.Sounding(GameSound::SwapRefused); }, 200));
    game.Key(Tab, true);
    game.Frames(2);
    game.Key(Tab, false);
    EXPECT_EQ(game.Played(), (std::vector<int>{GameSound::SwapRefused, GameSound::SwapRefused}));
}

// A level start plays 11; a level with its own ambient sound (the ICE set's
// sound 12, slot 14) loops it from the start, and the end of the try stops it.
TEST_F(PlayRules, ALevelStartsWithItsSoundAndItsAmbientLoop)
{
    EnterCubes([](TLevelFile& level) { level.SoundSet = "ICE"; });
    const int started = [&] {
        for (const TSoundCall& c : game.SoundCalls())
            if (c.Request == TSoundRequest::Play && c.Slot == GameSound::LevelStart)
                return c.Frame;
        return -1;
    }();
    ASSERT_GT(started, 0);
    EXPECT_TRUE(AskedIn(started, TSoundRequest::Repeats, GameSound::Ambient, 0xFFFFFFFF));
    EXPECT_TRUE(PlayedIn(started, GameSound::Ambient));
    EXPECT_TRUE(game.Sounding(GameSound::Ambient));
    game.Frames(200);
    EXPECT_TRUE(game.Sounding(GameSound::Ambient)) << "it loops";
    game.ForgetSounds();
    game.Key(19, true); // R
    game.Frame();
    game.Key(19, false);
    EXPECT_TRUE(AskedIn(game.FrameNumber(), TSoundRequest::Stop, GameSound::Ambient));
    EXPECT_FALSE(game.Sounding(GameSound::Ambient));
}

// A silhouette level filled with its target's stones is solved with the
// record 1, not points, and its tower becomes the target; solved once
// already, a second solve keeps the target and sets no record.
TEST_F(PlayRules, ASilhouetteSolvedScoresOneAndKeepsItsFirstSolution)
{
    for (const bool solvedBefore : {false, true}) {
        SCOPED_TRACE(solvedBefore ? "solved before" : "first solve");
        ASSERT_TRUE(game.Enter("BASICS", 2));
        ASSERT_TRUE(LevelData.TargetMode && LevelData.SilhouetteMode);
        RecordPoints[2] = solvedBefore ? 1 : 0;
        FreeStoneBody(HangingBody);
        const float sign = LevelData.Mirror ? -1.0f : 1.0f;
        const auto target = RecordStoneMatrices;
        for (int i = 1; i <= RecordTowerCount; ++i) {
            D3DXMATRIX pose = RecordStoneMatrices[i];
            // A quarter off the target's own place (the first solve's
            // solution is the second's target: it goes back).
            pose._41 -= LevelData.RecordOffset[0] * sign + (solvedBefore ? -0.25f : 0.25f);
            pose._42 -= LevelData.RecordOffset[1];
            pose._43 = 0;
            PlaceStone(i, TargetSequence[i], pose);
        }
        game.ForgetSounds();
        ASSERT_TRUE(game.RunUntil([] { return Solved || FinishCode != FinishRunning; }, 1000));
        ASSERT_TRUE(Solved) << "outside " << OutsideCell;
        EXPECT_EQ(RecordPoints[2], 1);
        EXPECT_EQ(NewRecord, !solvedBefore);
        EXPECT_TRUE(PlayedIn(game.FrameNumber(), solvedBefore ? GameSound::Solved : GameSound::NewRecord));
        // The solution, moved by the record offset, is the target now; a
        // second solve leaves the stored one.
        EXPECT_EQ(RecordStoneMatrices[1]._41 == target[1]._41, solvedBefore) << RecordStoneMatrices[1]._41;
        game.Key(Escape, true);
        game.Frames(2);
        game.Key(Escape, false);
        ASSERT_TRUE(game.RunUntil([] { return GameState == GameStateMenu; }, 400));
    }
}

// Leaving a try with R or ESC stops what it sounds: the ambient loop, and
// the countdown's tick or the limit's warning while they sound.
TEST_F(PlayRules, LeavingATryStopsItsSounds)
{
    struct Case {
        int key;
        bool limit;
        int sounding; // besides the ambient loop
    } const cases[] = {{19, false, GameSound::Countdown},
                       {19, true, GameSound::LimitWarning},
                       {Escape, false, GameSound::Countdown},
                       {Escape, true, GameSound::LimitWarning}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + (c.limit ? " limit" : " countdown"));
        EnterCubes([&](TLevelFile& level) {
            level.SoundSet = "ICE";
            level.GoalHeight = 0;
            level.RequiredStones = 0;
            level.LimitHeight = c.limit ? 1 : 0;
        });
        ASSERT_TRUE(game.PlaceOnTop());
        ASSERT_TRUE(game.RunUntil([&] { return game.Sounding(c.sounding); }, 600));
        ASSERT_TRUE(game.Sounding(GameSound::Ambient));
        game.Key(c.key, true);
        game.Frame();
        game.Key(c.key, false);
        EXPECT_TRUE(AskedIn(game.FrameNumber(), TSoundRequest::Stop, c.sounding));
        EXPECT_TRUE(AskedIn(game.FrameNumber(), TSoundRequest::Stop, GameSound::Ambient));
        EXPECT_FALSE(game.Sounding(c.sounding));
        EXPECT_FALSE(game.Sounding(GameSound::Ambient));
        ASSERT_TRUE(game.RunUntil([] { return GameState == GameStateMenu || GameState == GameStatePlay; }, 400));
        if (GameState == GameStatePlay) {
            game.Key(Escape, true);
            game.Frames(2);
            game.Key(Escape, false);
            ASSERT_TRUE(game.RunUntil([] { return GameState == GameStateMenu; }, 400));
        }
    }
}

} // namespace
