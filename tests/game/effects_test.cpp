/*
 * Checks the per-frame effects by their numbers rather than by a picture: decoration clocks, stone
 * wobble, screen shake and the particle burst. The inputs and many of the results are globals such
 * as FrameTick, Decorations and ShakeX, so a test sets them, calls a step of TMainGame and reads
 * them back. The fixture fixes the frame time, the tick and the random seed, which lets expected
 * values be worked out by hand or drawn again from the same seed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "framework/qv_engine.h"
#include "framework/u_helperfunctions.h"
#include "game/u_GameState.h"
#include "game/u_GameTypes.h"
#include "game/u_MainGame.h"
#include "platform/rtl/rtl_random.h"
#include "ui/u_Variables.h"

namespace {

// Engine is a global pointer: SetUp aims it at the fixture's own engine_, and TearDown puts the
// former value back, since it would otherwise point into a destroyed fixture. FrameTick and the
// seed are set after the resets, so they hold whatever the resets do.
class Effects : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = Engine;
        Engine = &engine_;
        engine_.ElapsedTime = 1.0f / 60;
        ResetLevelState();
        ResetTryState();
        FrameTick = 10000;
        rtl::RandSeed = 1234;
    }
    void TearDown() override { Engine = previous_; }

    TQVEngine engine_;
    TQVEngine* previous_ = nullptr;
    TMainGame game_;
};

TEST_F(Effects, TimerRollsASpeedAndAPause)
{
    TDecoration& d = Decorations[2];
    d = TDecoration{};
    d.SpeedBase = 500;
    d.SpeedRange = 300;
    d.PauseBase = 20;
    d.PauseRange = 40;
    d.Mode = 1;
    // Speeds are given in hundredths and pauses in units of 100 ticks. A speed draw of 0 gives 500
    // / 100 = 5, and a pause draw of 0 gives a start at 10000 + 20 * 100 = 12000.
    game_.RollDecorationTimer(2, false);
    // The same draws from the same seed: the speed's, then the pause's.
    rtl::RandSeed = 1234;
    const int32_t speedDraw = rtl::Random(300);
    const int32_t pauseDraw = rtl::Random(40);
    EXPECT_FLOAT_EQ(d.Speed, (speedDraw + 500) / 100.0f);
    EXPECT_EQ(d.StartTime, 10000u + static_cast<uint32_t>(pauseDraw + 20) * 100);
    // A still decoration gets a speed only when forced, never a start time.
    TDecoration& still = Decorations[1];
    still.SpeedBase = 200;
    game_.RollDecorationTimer(1, false);
    EXPECT_EQ(still.Speed, 0);
    game_.RollDecorationTimer(1, true);
    EXPECT_EQ(still.Speed, 2);
    EXPECT_EQ(still.StartTime, 0u);
}

TEST_F(Effects, LoopingDecorationWrapsAndRollsOneSpeedALap)
{
    for (int range : {0, 50}) {
        TDecoration& d = Decorations[1];
        d = TDecoration{};
        d.Mode = 0;
        d.SpeedBase = 100;
        d.SpeedRange = range;
        d.Speed = 206 * 60; // 99 -> 305 in one frame
        d.Clock = 99;
        rtl::RandSeed = 77;
        game_.AdvanceDecoration(1);
        // 305 lies three laps of 100 beyond 5, so the wrap has to keep the remainder over several
        // laps, not take off a single one.
        EXPECT_NEAR(d.Clock, 5, 1e-3) << range;
        if (range == 0) {
            // Without a range there is nothing to roll, so neither the seed nor the speed may
            // change; a needless draw would shift later random numbers.
            EXPECT_EQ(rtl::RandSeed, 77u);
            EXPECT_EQ(d.Speed, 206 * 60);
        } else {
            EXPECT_NE(rtl::RandSeed, 77u);
            // A draw of 0 to 49 on the base of 100 gives speeds from 1.00 to 1.49.
            EXPECT_GE(d.Speed, 1.0f);
            EXPECT_LT(d.Speed, 1.5f);
        }
    }
}

// A one-shot run ends at frame 0 and waits for its pause; meanwhile the clock
// stays (the rendered test shows the pose).
TEST_F(Effects, OneShotDecorationRestsAtItsFirstFrame)
{
    TDecoration& d = Decorations[3];
    d = TDecoration{};
    d.Mode = 1;
    d.SpeedBase = 3000;
    d.PauseBase = 15;
    d.Speed = 30;
    d.Clock = 99.9f;
    // 99.9 + 30 / 60 = 100.4 passes the end at 100. The clock goes to 0, not to the remainder 0.4,
    // and the pause of 15 * 100 ticks starts from FrameTick.
    game_.AdvanceDecoration(3); // the run ends
    EXPECT_EQ(d.Clock, 0);
    EXPECT_EQ(d.StartTime, 10000u + 1500);
    FrameTick = 11500; // not before the start time
    game_.AdvanceDecoration(3);
    EXPECT_EQ(d.Clock, 0);
    FrameTick = 11501;
    // The new speed is 3000 / 100 = 30, half a frame of animation per call, so 62 calls give 31.
    // FrameTick only opens the gate; the clock moves by ElapsedTime.
    for (int i = 0; i < 62; ++i)
        game_.AdvanceDecoration(3);
    EXPECT_NEAR(d.Clock, 31, 1e-3);
    // A still decoration never moves.
    Decorations[1] = TDecoration{};
    Decorations[1].Speed = 10;
    game_.AdvanceDecoration(1);
    EXPECT_EQ(Decorations[1].Clock, 0);
}

TEST_F(Effects, WobbleTurnsAndScalesEachStoneOutOfStep)
{
    WobbleParams = {0, 1, 20, 300, 400, 500, 8, 600, 12};
    RecordTowerCount = 4;
    PlacedCount = 1;
    // The second tick is above 2147483647 and would turn negative as a signed 32-bit number. The
    // expected angles use double because a float cannot tell such a tick from the same tick plus
    // 50.
    for (uint32_t tick : {123456u, 4000000000u}) {
        FrameTick = tick;
        for (auto& m : WobbleMatrices)
            m = D3DXMATRIX(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        game_.UpdateWobble();
        for (int i = 1; i <= 4; ++i) {
            const double t = static_cast<double>(tick) + 50.0 * i;
            const auto& p = WobbleParams;
            D3DXMATRIX y, z, s, want;
            MatrixRotationY(y, static_cast<float>(std::cos(t / (p[7] - 3 * std::cos(i))) / p[8]));
            MatrixRotationZ(z, static_cast<float>(std::sin(t / (p[5] - 2 * std::sin(i))) / p[6]));
            MatrixScaling(s, static_cast<float>(p[1] + std::sin(t / p[3]) / p[2]),
                          static_cast<float>(p[1] + std::cos(t / p[4]) / p[2]), 1);
            MatrixMultiply(y, z, want);
            MatrixMultiply(want, s, want);
            for (int e = 0; e < 16; ++e)
                EXPECT_NEAR(WobbleMatrices[i].m[e / 4][e % 4], want.m[e / 4][e % 4], 1e-6) << tick << " " << i;
        }
        // Matrices are made up to the larger of RecordTowerCount and PlacedCount + 1, here 4
        // against 2, so the fifth keeps its zeros.
        EXPECT_EQ(WobbleMatrices[5]._11, 0); // beyond both towers
        EXPECT_NE(WobbleMatrices[1]._11, WobbleMatrices[2]._11);
    }
    // The larger tower counts: the hanging stone above the placed ones.
    RecordTowerCount = 0;
    PlacedCount = 254;
    WobbleMatrices[255]._11 = 0;
    game_.UpdateWobble();
    EXPECT_NE(WobbleMatrices[255]._11, 0);
}

TEST_F(Effects, ShakeDiesOutWithinHalfASecond)
{
    struct Case {
        uint32_t end, tick;
        float x, y;
    } cases[] = {
        {10500, 10000, std::sin(100.0f), std::sin(62.5f)},
        {10250, 10000, std::sin(50.0f) / 2, std::sin(31.25f) / 2},
        {10000, 10000, 0, 0},
        {9000, 10000, 0, 0},
        {0, 10000, 0, 0},
    };
    for (const Case& c : cases) {
        ShakeEnd = c.end;
        FrameTick = c.tick;
        // With L ticks left, the offsets are sin(L / 5) and sin(L / 8), each times L / 500. For L
        // = 250 that is sin(50) / 2 and sin(31.25) / 2. The 9 is out of reach, so it shows when a
        // finished shake fails to write its zeros.
        ShakeX = ShakeY = 9;
        game_.UpdateShake();
        EXPECT_NEAR(ShakeX, c.x, 1e-5) << c.end;
        EXPECT_NEAR(ShakeY, c.y, 1e-5) << c.end;
    }
}

TEST_F(Effects, BurstShowsARingCentredOnTheScreen)
{
    EXPECT_TRUE(BurstSprites(9.9f).empty());
    EXPECT_TRUE(BurstSprites(280).empty());
    struct Case {
        uint16_t designW, designH;
        float scaleX, scaleY;
    } cases[] = {{800, 600, 1, 1}, {800, 600, 1.6f, 1.28f}, {1024, 768, 0.625f, 0.625f}, {640, 480, 2, 1.5f}};
    for (const Case& c : cases) {
        ScreenSetup.DesignWidth = c.designW;
        ScreenSetup.DesignHeight = c.designH;
        ScaleX = c.scaleX;
        ScaleY = c.scaleY;
        const std::vector<TBurstSprite> sprites = BurstSprites(140);
        ASSERT_EQ(sprites.size(), 30u);
        // alpha 255 - round(127.4) = 128, the largest size.
        const int size = static_cast<int>(std::lround(128 * c.scaleX));
        double sumX = 0, sumY = 0;
        std::set<uint32_t> colours;
        for (const TBurstSprite& s : sprites) {
            EXPECT_EQ(s.Size, size);
            EXPECT_EQ(s.Colour >> 24, 128u);
            colours.insert(s.Colour & 0xFFFFFF);
            sumX += s.X + s.Size / 2.0;
            sumY += s.Y + s.Size / 2.0;
        }
        EXPECT_EQ(colours, (std::set<uint32_t>{0xFF0000, 0x00FF00, 0x3232FF}));
        EXPECT_EQ(sprites[0].Colour & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(sprites[1].Colour & 0xFFFFFF, 0x00FF00u);
        const double screenW = c.designW * c.scaleX, screenH = c.designH * c.scaleY;
        EXPECT_NEAR(sumX / 30, screenW / 2, 2) << c.designW << " x " << c.scaleX;
        // Sprites are square and sized by ScaleX alone, so where ScaleY differs their centres may
        // sit off the middle vertically; the tolerance grows by that amount.
        EXPECT_NEAR(sumY / 30, screenH / 2, 2 + size / 2.0 * std::fabs(c.scaleX - c.scaleY)) << c.designW;
    }
    ScreenSetup = TScreenSetup();
    ScaleX = ScaleY = 1;
    // Early on the ring is small and the sprites faint; late, faint again.
    EXPECT_EQ(BurstSprites(10)[0].Colour >> 24, 246u);
    // Alpha is 255 - round(0.91 * time): 255 - 9 = 246 at time 10, and 255 - 254 = 1 at 279, the
    // last whole time before the burst is empty.
    EXPECT_EQ(BurstSprites(279)[0].Colour >> 24, 1u);
    EXPECT_EQ(BurstSprites(279)[0].Size, 1);
}

TEST_F(Effects, BurstEndsItselfAfterAboutASecondAndAHalf)
{
    ParticleBurst = true;
    BurstTime = 0;
    int frames = 0;
    // The limit of 1000 frames keeps a burst that never ends from hanging the test.
    while (ParticleBurst && frames < 1000) {
        game_.DrawParticleBurst();
        ++frames;
    }
    EXPECT_FALSE(ParticleBurst);
    EXPECT_EQ(BurstTime, 0);
    // The burst advances 190 units a second, about 3.17 a frame, so it passes 280 on frame 89, or
    // 1.48 seconds against the exact 1.47.
    EXPECT_NEAR(frames / 60.0, 280.0 / 190, 0.02);
}

} // namespace
