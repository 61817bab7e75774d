// The play states drawn on a real device and read back: the placed stones and
// the hanging stone in their kinds' colours, then the black fade of a level
// change over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "framework/qv_engine.h"
#include "framework/u_Encrypt.h"
#include "framework/u_surface.h"
#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_LevelFile.h"
#include "game/u_MainGame.h"
#include "platform/rtl/rtl_random.h"
#include "support/game_harness.h"
#include "support/level_fixture.h"
#include "support/render_test_device.h"
#include "ui/u_Variables.h"

namespace {

constexpr uint32_t Clear = 0xFF3060A0;

int Brightness(uint32_t p)
{
    return static_cast<int>(Red(p) + Green(p) + Blue(p));
}

// The mean of the red, green and blue sums over the frame.
double MeanBrightness(const RenderTestDevice& device)
{
    double sum = 0;
    for (uint32_t p : device.Pixels())
        sum += Brightness(p);
    return sum / static_cast<double>(device.Pixels().size());
}

// One frame of the harness drawn on the device and read back.
void DrawnFrame(RenderTestDevice& device, GameHarness& game)
{
    device.BeginFrame(Clear);
    game.Frame();
    device.EndFrame();
}

TEST(PlayRender, TheStonesAreDrawnInTheirColoursAndTheFadeDarkensThem)
{
    RenderTestDevice device(320, 240);
    if (!device.Error().empty())
        GTEST_SKIP() << device.Error();
    GameHarness game;
    rtl::RandSeed = 12345; // a cube first, then the L
    game.DrawOn(device);

    game.StartFromMenu("BASICS", 1);
    ASSERT_TRUE(MainGame->LoadLevelResources(true, true, true)) << ResourceError;
    auto frame = [&] { DrawnFrame(device, game); };
    for (int i = 0; i < 600 && !(GameState == GameStatePlay && !IntroPending); ++i)
        frame();
    ASSERT_TRUE(game.LowerUntilDropped());
    ASSERT_TRUE(game.WaitForNextStone());
    frame();
    device.Save("play_tower", "game");
    // The hanging stone shows in its kind's colour (lit, so within a margin).
    const int k = StoneSequence[PlacedCount + 1];
    const int r = LevelData.KindColourR[k], g = LevelData.KindColourG[k], b = LevelData.KindColourB[k];
    int coloured = 0;
    for (uint32_t p : device.Pixels()) {
        const int pr = static_cast<int>(Red(p)), pg = static_cast<int>(Green(p)), pb = static_cast<int>(Blue(p));
        // The same hue: each channel in the kind colour's proportion to the brightest.
        const int top = std::max({pr, pg, pb}), want = std::max({r, g, b});
        if (top > 60 && std::abs(pr * want - r * top) < 40 * want && std::abs(pg * want - g * top) < 40 * want
            && std::abs(pb * want - b * top) < 40 * want)
            ++coloured;
    }
    EXPECT_GT(coloured, 100) << "kind " << k << " colour " << r << "," << g << "," << b;
    const double lit = MeanBrightness(device);

    // R leaves the try: the level change fades to black over the scene.
    game.Key(19, true);
    frame();
    game.Key(19, false);
    ASSERT_EQ(GameState, GameStateLevelChangeFirst);
    while (GameState == GameStateLevelChangeFirst && FadeAlpha < 128)
        frame();
    device.Save("play_fade_half", "game");
    EXPECT_NEAR(MeanBrightness(device), lit * (255 - FadeAlpha) / 255, lit * 0.1);
    while (GameState == GameStateLevelChangeFirst)
        frame();
    EXPECT_EQ(GameState, GameStateLevelChangeLoad);
    frame();
    device.Save("play_fade_black", "game");
    EXPECT_LE(MeanBrightness(device), 3);
}

// A level with the shine look draws every stone with it: the placed and the
// hanging stone in the middle of the screen look otherwise than without it
// (the queue at the side, which always had it, is left out of the count).
TEST(PlayRender, TheShineLookShinesOnThePlacedAndTheHangingStone)
{
    RenderTestDevice device(640, 480);
    if (!device.Error().empty())
        GTEST_SKIP() << device.Error();
    std::vector<uint32_t> frames[2];
    for (const bool shine : {false, true}) {
        SCOPED_TRACE(shine);
        GameHarness game;
        rtl::RandSeed = 12345;
        game.DrawOn(device);
        rtl::TStringList lines;
        Encrypt->LoadStrings(LevelFileName("BASICS", 1), 1, lines, static_cast<int32_t>(TextFileKey), true);
        TLevelFile level = ReadLevelFile(lines, false);
        level.BigHint = 0;
        level.EnvMapOn = shine;
        level.PulseSpeed = 0;
        PutLevel(LevelFileName("BASICS", 6), level);
        game.StartFromMenu("BASICS", 6);
        ASSERT_TRUE(MainGame->LoadLevelResources(true, true, true)) << ResourceError;
        auto frame = [&] { DrawnFrame(device, game); };
        for (int i = 0; i < 600 && !(GameState == GameStatePlay && !IntroPending); ++i)
            frame();
        ASSERT_TRUE(game.LowerUntilDropped());
        ASSERT_TRUE(game.WaitForNextStone());
        frame();
        device.Save(shine ? "play_shine_on" : "play_shine_off", "game");
        frames[shine] = device.Pixels();
    }
    // The middle third of the screen, where the base, the placed and the
    // hanging stone are, in its upper (hanging) and lower (placed) half.
    for (const auto& [top, bottom] : {std::pair{0, device.Height / 2}, std::pair{device.Height / 2, device.Height}}) {
        SCOPED_TRACE(top);
        int differing = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = device.Width / 3; x < device.Width * 2 / 3; ++x) {
                const uint32_t a = frames[0][static_cast<size_t>(y * device.Width + x)];
                const uint32_t b = frames[1][static_cast<size_t>(y * device.Width + x)];
                if (std::abs(Brightness(a) - Brightness(b)) > 30)
                    ++differing;
            }
        EXPECT_GT(differing, 40);
    }
}

// The goal markers: their material is pure green, so whatever their texture
// they show green with hardly any red or blue (the grass has both).
int MarkerPixels(const RenderTestDevice& device)
{
    int count = 0;
    for (uint32_t p : device.Pixels())
        if (Green(p) > 60 && Red(p) * 3 < Green(p) && Blue(p) * 3 < Green(p))
            ++count;
    return count;
}

// The hint page shows the scene without the goal markers and tests no goal;
// the play frame after it shows them.
TEST(PlayRender, TheHintPageShowsTheSceneWithoutGoalMarkers)
{
    RenderTestDevice device(640, 480);
    if (!device.Error().empty())
        GTEST_SKIP() << device.Error();
    rtl::RandSeed = 12345; // the same stones whatever ran before
    GameHarness game;
    game.DrawOn(device);
    game.StartFromMenu("BASICS", 1);
    ASSERT_TRUE(MainGame->LoadLevelResources(true, true, true)) << ResourceError;
    for (int i = 0; i < 600 && GameState != GameStatePlay; ++i)
        game.Frame();
    for (int i = 0; i < 200; ++i)
        game.Frame();
    // The hint page, without its picture (which would cover the base). The
    // goal below the hanging stone, whatever its kind: its marker is bright.
    LevelData.GoalHeight = 1.52f;
    GameState = GameStateBigHint;
    LevelData.BigHint = 0;
    BigHintTexture = TQVTexture{};
    LimitTime = 1.0f;
    device.BeginFrame(Clear);
    MainGame->StateBigHint();
    device.EndFrame();
    device.Save("hint_page_scene", "game");
    EXPECT_EQ(MarkerPixels(device), 0);
    EXPECT_EQ(LimitTime, 1.0f) << "the hint page ran the goal test";
    GameState = GameStatePlay;
    DrawnFrame(device, game);
    device.Save("play_scene_markers", "game");
    EXPECT_GT(MarkerPixels(device), 100);
}

// A mirrored level stands the world on its head (the camera's up points
// down): the player still sees the stone queue at the side and the goal
// marker across the tower.
TEST(PlayRender, AMirroredLevelShowsTheQueueAndTheGoal)
{
    RenderTestDevice device(640, 480);
    if (!device.Error().empty())
        GTEST_SKIP() << device.Error();
    GameHarness game;
    game.DrawOn(device);
    TEngineLevelServices services;
    LevelServices = &services;
    game.StartFromMenu("BASICS", 5);
    ASSERT_TRUE(LevelData.Mirror);
    ASSERT_TRUE(MainGame->LoadLevelResources(true, true, true)) << ResourceError;
    for (int i = 0; i < 800 && !(GameState == GameStatePlay && !IntroPending && i > 700); ++i) {
        DrawnFrame(device, game);
    }
    device.Save("mirrored_level", "game");
    const std::vector<uint32_t> withQueue = device.Pixels();
    // The same frame without the queue: what differs at the left, in the
    // upper third, is the queue.
    const uint8_t length = QueueLength;
    QueueLength = 0;
    DrawnFrame(device, game);
    QueueLength = length;
    LevelServices = nullptr;
    int queue = 0;
    for (int y = 0; y < device.Height / 3; ++y)
        for (int x = 0; x < device.Width / 5; ++x) {
            const size_t i = static_cast<size_t>(y * device.Width + x);
            if (std::abs(Brightness(withQueue[i]) - Brightness(device.Pixels()[i])) > 40)
                ++queue;
        }
    EXPECT_GT(queue, 200);
    EXPECT_GT(MarkerPixels(device), 1000);
}

} // namespace
