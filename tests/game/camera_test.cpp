#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game/u_GameState.h"
#include "game/u_GameTypes.h"
#include "game/u_MainGame.h"
#include "platform/dinput/dinput_keys.h"
#include "platform/rtl/rtl_random.h"
#include "support/game_harness.h"
#include "ui/u_Variables.h"

namespace {

class GameCamera : public ::testing::Test {
protected:
    // The camera as a level start leaves it.
    void SetUp() override
    {
        ResetLevelState();
        ResetTryState();
        LevelData.OverviewDistance = 55;
        CameraDistance = DefaultCameraDistance = 70;
        CameraTarget = {0, 2, 0};
        CameraGoal = {0, 2};
    }
    // Frames of dt seconds for the given time, the frame built by `frame`
    // from the time passed so far.
    void Run(float seconds, float dt, const std::function<void(TCameraFrame&, float)>& frame = {})
    {
        const int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) {
            TCameraFrame f = Frame(dt);
            if (frame)
                frame(f, static_cast<float>(i) * dt);
            game_.AdvanceCamera(f);
        }
    }
    static TCameraFrame Frame(float dt)
    {
        TCameraFrame f;
        f.Dt = dt;
        f.State = GameStatePlay;
        f.HangingX = 0;
        f.HangingY = 2;
        return f;
    }
    TMainGame game_;
};

TEST_F(GameCamera, StandsBehindAndAboveTheLookAtPoint)
{
    struct Case {
        float pitch;
        bool mirror;
        float y, z;
    } cases[] = {
        {60, false, 5 + 11.25f, -38.971f},
        {60, true, 5 + 1.961f, -38.971f},
        {120, false, 5 - 11.25f, -38.971f}, // beyond the vertical the height turns round twice
    };
    for (const Case& c : cases) {
        CameraPitch = c.pitch;
        LevelData.Mirror = c.mirror;
        CameraDistance = 45;
        CameraTarget = {0, 5, 0};
        game_.PlaceCamera();
        EXPECT_NEAR(CameraMatrix._41, 0, 1e-4) << c.pitch << c.mirror;
        EXPECT_NEAR(CameraMatrix._42, c.y, 1e-3) << c.pitch << c.mirror;
        EXPECT_NEAR(CameraMatrix._43, c.z, 1e-3) << c.pitch << c.mirror;
    }
}

TEST_F(GameCamera, ZoomKeepsTheRangeAndBecomesTheDefault)
{
    struct Case {
        const char* what;
        bool in, out;
        float wheel;
        float seconds;
        float distance;
    } cases[] = {
        {"cursor up", true, false, 0, 10, 30},
        {"cursor down", false, true, 0, 10, 80},
        {"cursor up a second", true, false, 0, 1, 55},
        {"wheel far out", false, false, 2400, 1.0f / 60, 80},
        {"wheel far in", false, false, -2400, 1.0f / 60, 30},
        {"one wheel notch", false, false, 120, 1.0f / 60, 74.8f},
    };
    for (const Case& c : cases) {
        SetUp();
        Run(c.seconds, 1.0f / 60, [&](TCameraFrame& f, float) {
            f.ZoomIn = c.in;
            f.ZoomOut = c.out;
            f.WheelDelta = c.wheel;
        });
        EXPECT_NEAR(CameraDistance, c.distance, 1e-3) << c.what;
        EXPECT_EQ(DefaultCameraDistance, CameraDistance) << c.what;
    }
    // Not during the fly-in or the pull-back.
    for (bool intro : {true, false}) {
        SetUp();
        IntroPending = intro;
        CameraPullBack = !intro;
        TCameraFrame f = Frame(1.0f / 60);
        f.State = GameStateBigHint;
        f.WheelDelta = -2400;
        f.FinishCode = intro ? 0 : 1;
        game_.AdvanceCamera(f);
        EXPECT_EQ(DefaultCameraDistance, 70) << intro;
        EXPECT_GE(CameraDistance, 70) << intro;
    }
}

TEST_F(GameCamera, FliesInToFortyFiveAndEndsOnceTheFollowIsSlow)
{
    IntroPending = true;
    Run(25.0f / 15 - 0.1f, 1.0f / 60);
    EXPECT_NEAR(CameraDistance, 45 + 1.5f, 0.01);
    EXPECT_TRUE(IntroPending);
    Run(0.1f, 1.0f / 60);
    EXPECT_EQ(CameraDistance, 45);
    Run(1.0f / 60, 1.0f / 60);
    EXPECT_FALSE(IntroPending);

    // A stone hanging high: the look-at point climbs at 5 per second at most
    // and the fly-in waits at 45 until the follow has slowed below 4.5.
    SetUp();
    IntroPending = true;
    float endedAt = -1;
    Run(6, 1.0f / 60, [&](TCameraFrame& f, float t) {
        f.HangingY = 30;
        if (IntroPending && t > 0) {
            EXPECT_LE(FollowSpeedY, 5.0f);
        }
        if (!IntroPending && endedAt < 0) {
            endedAt = t;
        }
    });
    EXPECT_GT(endedAt, 25.0f / 15);
    EXPECT_EQ(CameraDistance, 45);

    // No fly-in outside the play state; from nearer than 45 it backs off.
    for (uint8_t state : {GameStateBigHint, GameStateLevelChangeFirst, GameStateLevelChangeLast}) {
        SetUp();
        IntroPending = true;
        Run(1, 1.0f / 60, [&](TCameraFrame& f, float) { f.State = state; });
        EXPECT_EQ(CameraDistance, 70) << int(state);
        EXPECT_TRUE(IntroPending);
    }
    SetUp();
    IntroPending = true;
    CameraDistance = 35;
    Run(0.5f, 1.0f / 60);
    EXPECT_NEAR(CameraDistance, 42.5f, 0.01);
}

TEST_F(GameCamera, FollowsTheHangingStoneWithoutPassingIt)
{
    Run(0.5f, 1.0f / 60, [](TCameraFrame& f, float) {
        f.HangingX = 4;
        f.HangingY = 1; // below 3: the camera looks at 3
    });
    EXPECT_EQ(CameraGoal[0], 4);
    EXPECT_EQ(CameraGoal[1], 3);
    EXPECT_GT(CameraTarget[0], 0.5f);
    EXPECT_LT(CameraTarget[0], 4);
    // The least speed of 0.2 brings it there exactly, and it stays.
    Run(60, 1.0f / 60, [](TCameraFrame& f, float) {
        f.HangingX = 4;
        f.HangingY = 1;
    });
    EXPECT_EQ(CameraTarget[0], 4);
    EXPECT_EQ(CameraTarget[1], 3);
    EXPECT_EQ(CameraTarget[2], 0);
    EXPECT_EQ(FollowSpeedX, 0.2f);
}

TEST_F(GameCamera, FramesTheTowerDuringTheCountdownAndFollowsAgainAfter)
{
    TowerHeight = 12;
    CameraDistance = 40;
    float last = CameraDistance;
    Run(3, 1.0f / 60, [&](TCameraFrame& f, float) {
        f.StableTime = 1;
        f.HangingX = 5;
        f.HangingY = 20;
        EXPECT_GE(CameraDistance, last);
        EXPECT_LE(CameraDistance, 55);
        last = CameraDistance;
    });
    EXPECT_EQ(CameraGoal[0], 0);
    EXPECT_EQ(CameraGoal[1], 6);
    EXPECT_NEAR(CameraTarget[1], 6, 0.5);
    EXPECT_GT(CameraDistance, 54);
    const float overview = CameraDistance;
    // The countdown breaks: the stone again, at the distance reached.
    Run(0.5f, 1.0f / 60, [](TCameraFrame& f, float) {
        f.HangingX = 5;
        f.HangingY = 20;
    });
    EXPECT_EQ(CameraGoal[0], 5);
    EXPECT_EQ(CameraGoal[1], 20);
    EXPECT_EQ(CameraDistance, overview);
}

TEST_F(GameCamera, PullsBackAfterAFailure)
{
    CameraDistance = 40;
    CameraPullBack = true;
    std::vector<float> distances;
    Run(6, 1.0f / 60, [&](TCameraFrame& f, float t) {
        f.FinishCode = 1;
        if (std::fmod(t + 1e-4f, 1.0f) < 1.0f / 60)
            distances.push_back(CameraDistance);
        EXPECT_LE(CameraDistance, 80);
    });
    EXPECT_EQ(CameraGoal[0], 0);
    EXPECT_EQ(CameraGoal[1], 10);
    EXPECT_NEAR(CameraTarget[1], 10, 0.05);
    ASSERT_GE(distances.size(), 4u);
    // Fast at first, slowly near 80.
    EXPECT_GT(distances[1] - distances[0], 10);
    EXPECT_LT(distances[3] - distances[2], distances[1] - distances[0]);
    EXPECT_LE(CameraDistance, 80);
    EXPECT_GT(CameraDistance, 75);
}

// The rates of the camera at their edges, one frame of 1/60 s each: the
// heading turns back to 180 at 50 degrees a second without passing it; the
// pull-back gains a twentieth of what lies short of 100, six times a second,
// up to 80; the countdown's overview closes at the distance still to go a
// second, but at 0.2 a second at least.
TEST_F(GameCamera, TurnsPullsBackAndFramesAtItsRates)
{
    struct Case {
        const char* what;
        float yaw, distance, stable;
        bool pullBack;
        float seconds;
        float yawAfter, distanceAfter;
    } const cases[] = {
        {"heading from 170", 170, 70, 0, false, 0.1f, 175, 70},
        {"heading from 190", 190, 70, 0, false, 0.1f, 185, 70},
        {"heading does not pass 180", 179, 70, 0, false, 0.1f, 180, 70},
        {"pull-back from 40", 180, 40, 0, true, 1.0f / 60, 180, 40 + 60.0f / 20 * 6 / 60},
        {"pull-back stops at 80", 180, 79.9f, 0, true, 1, 180, 80},
        {"overview from 65 to 55", 180, 65, 1, false, 1.0f / 60, 180, 65 - 10.0f / 60},
        {"overview at 0.2 a second near it", 180, 55.1f, 1, false, 0.25f, 180, 55.05f},
    };
    for (const Case& c : cases) {
        SetUp();
        CameraYaw = c.yaw;
        CameraDistance = c.distance;
        CameraPullBack = c.pullBack;
        Run(c.seconds, 1.0f / 60, [&](TCameraFrame& f, float) {
            f.StableTime = c.stable;
            f.FinishCode = c.pullBack ? 1 : 0;
        });
        EXPECT_NEAR(CameraYaw, c.yawAfter, 1e-3) << c.what;
        EXPECT_NEAR(CameraDistance, c.distanceAfter, 1e-3) << c.what;
    }
}

// The fly-in ends on the frame it reaches 45 only when the look-at point
// followed slower than 4.5 a second in the frame before.
TEST_F(GameCamera, TheFlyInEndsWhenTheFollowIsBelowFourAndAHalf)
{
    for (const auto& [speed, ends] : {std::pair{4.4f, true}, std::pair{4.6f, false}}) {
        SetUp();
        IntroPending = true;
        CameraDistance = 45.2f; // within the frame's step of 0.25
        FollowSpeedY = speed;
        game_.AdvanceCamera(Frame(1.0f / 60));
        EXPECT_EQ(CameraDistance, 45) << speed;
        EXPECT_EQ(IntroPending, !ends) << speed;
    }
}

// The same four seconds of a level at 60 and at 30 frames per second: the
// fly-in toward a stone hanging high, the countdown's overview, a failure's
// pull-back. Every second the camera stands at the same place.
TEST_F(GameCamera, MovesAlikeAtAnyFrameRate)
{
    struct Sample {
        float distance, x, y;
    };
    auto play = [&](float dt) {
        SetUp();
        IntroPending = true;
        TowerHeight = 8;
        std::vector<Sample> samples;
        const int frames = static_cast<int>(std::lround(4 / dt));
        for (int i = 0; i < frames; ++i) {
            const float t = static_cast<float>(i) * dt;
            TCameraFrame f = Frame(dt);
            f.HangingX = 3;
            f.HangingY = 12;
            if (t >= 2 && t < 3)
                f.StableTime = t - 2 + dt;
            if (t >= 3) {
                f.FinishCode = 1;
                CameraPullBack = true;
            }
            game_.AdvanceCamera(f);
            if ((i + 1) % static_cast<int>(std::lround(1 / dt)) == 0)
                samples.push_back({CameraDistance, CameraTarget[0], CameraTarget[1]});
        }
        return samples;
    };
    const std::vector<Sample> fast = play(1.0f / 60), slow = play(1.0f / 30);
    ASSERT_EQ(fast.size(), 4u);
    ASSERT_EQ(slow.size(), 4u);
    for (size_t s = 0; s < fast.size(); ++s) {
        EXPECT_NEAR(fast[s].distance, slow[s].distance, 0.1) << "second " << s + 1;
        // The follow speeds come from the frame before: one frame's lag at
        // 5 per second is all the look-at point may differ by.
        EXPECT_NEAR(fast[s].x, slow[s].x, 0.1) << "second " << s + 1;
        EXPECT_NEAR(fast[s].y, slow[s].y, 0.1) << "second " << s + 1;
    }
    // The scenario moved the camera: the fly-in, the overview and the pull-back.
    EXPECT_LT(fast[0].distance, 70);
    EXPECT_LT(fast[2].y, fast[1].y - 3); // down toward half the tower's height
    EXPECT_GT(fast[3].distance, fast[2].distance);
}

// The camera in the play of a shipped level: the fly-in at its start, the
// player's zoom with the cursor keys, following the stone as it is steered.
TEST(GameCameraInPlay, FliesInZoomsAndFollowsTheHangingStone)
{
    rtl::RandSeed = 12345;
    GameHarness game;
    game.StartFromMenu("BASICS", 1);
    ASSERT_TRUE(game.RunUntil([] { return GameState == GameStatePlay; }, 400)) << int(GameState);
    ASSERT_TRUE(IntroPending);
    // A level starts looking from 60 degrees off the vertical, from in front.
    EXPECT_EQ(CameraPitch, 60);
    EXPECT_EQ(CameraYaw, 180);
    ASSERT_TRUE(game.RunUntil([] { return !IntroPending; }, 64 * 8));
    EXPECT_EQ(CameraDistance, 45);

    game.Key(DIK_DOWN, true);
    game.Frames(64);
    game.Key(DIK_DOWN, false);
    game.Frames(1);
    EXPECT_NEAR(CameraDistance, 60, 0.5);
    EXPECT_EQ(DefaultCameraDistance, CameraDistance);

    ASSERT_TRUE(game.WaitForNextStone());
    ASSERT_TRUE(game.SteerTo(3));
    game.Frames(64 * 4);
    EXPECT_NEAR(CameraTarget[0], HangingMatrix._41, 0.1);
    EXPECT_NEAR(CameraTarget[1], std::max(HangingMatrix._42, 3.0f), 0.1);
    EXPECT_NEAR(CameraMatrix._41, CameraTarget[0], 1e-3); // straight behind it
    EXPECT_LT(CameraMatrix._43, -40);

    // R: a quick restart keeps the player's zoom and looks at height 2
    // again (the start's own frame then moves it toward the stone at the
    // least follow speed of 0.2 a second: the goal was 2 as well).
    game.Key(DIK_R, true);
    game.Frame();
    game.Key(DIK_R, false);
    ASSERT_TRUE(game.RunUntil([] { return GameState == GameStateLevelChangeLast; }, 200));
    EXPECT_EQ(CameraDistance, DefaultCameraDistance);
    EXPECT_NEAR(CameraDistance, 60, 0.5);
    EXPECT_NEAR(CameraTarget[1], 2.0f + 0.2f / 64, 1e-6);
    EXPECT_EQ(CameraTarget[0], 0.0f);
    EXPECT_EQ(CameraPitch, 60);
}

} // namespace
