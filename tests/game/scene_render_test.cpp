// The game scene of the shipped levels drawn for real, as the play frame
// draws it (tests/support/scene_rig.h). Each picture is saved under
// test-output/game and checked at pixels for what must be there.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/u_camera.h"
#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_GameTypes.h"
#include "support/keep_values.h"
#include "support/render_test_device.h"
#include "support/scene_rig.h"
#include "ui/u_Variables.h"

namespace {

constexpr int PictureWidth = 480, PictureHeight = 360;

class SceneRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!rig.Error().empty())
            GTEST_SKIP() << rig.Error();
        ASSERT_TRUE(RenderTargetReady) << "the distortion's render target";
    }

    void Load(int level) { ASSERT_TRUE(rig.Load(level)) << rig.Error(); }

    // A frame must show something: not one flat colour, not dark.
    void ExpectNotEmpty() const
    {
        int lit = 0, distinct = 0;
        const uint32_t first = rig.Pixel(0, 0) & 0xFFFFFF;
        for (int y = 0; y < PictureHeight; y += 6) {
            for (int x = 0; x < PictureWidth; x += 6) {
                const uint32_t p = rig.Pixel(x, y);
                lit += Lightness(p) > 90;
                distinct += (p & 0xFFFFFF) != first;
            }
        }
        EXPECT_GT(lit, 3000);
        EXPECT_GT(distinct, 1500);
    }

    KeepValues<uint8_t, bool, bool, uint8_t> keep_{SoundCount, RenderTargetReady, ShadowsOn, GameState};
    TSceneRig rig{PictureWidth, PictureHeight};
};

TEST_F(SceneRender, ALevelAtItsStart)
{
    Load(1);
    ASSERT_GT(LevelData.GoalHeight, 0.5f);
    rig.PlaceCamera(0, 3, 0, 24, 64);
    rig.DrawFrame("level_start");
    ExpectNotEmpty();
    const std::vector<uint32_t> scene = rig.Pixels();

    // The hanging stone, lit in its kind's colour.
    const uint32_t stone = rig.At(rig.OnScreen(HangingMatrix(3, 0), HangingMatrix(3, 1), -0.45f));
    const int kind = StoneSequence[1];
    EXPECT_GT(Lightness(stone), 120) << std::hex << stone;
    EXPECT_EQ(Blue(stone) > Red(stone), LevelData.KindColourB[kind] > LevelData.KindColourR[kind]);
    // The base's front face, the ground in front of it, the sky above.
    const uint32_t base = rig.At(rig.OnScreen(2.0f, -0.75f, -1.0f));
    const uint32_t ground = rig.At(rig.OnScreen(0, -1.5f, -6.0f));
    EXPECT_GT(Lightness(base), 60);
    EXPECT_GT(Lightness(ground), 60);
    EXPECT_NE(base & 0xFFFFFF, ground & 0xFFFFFF);
    EXPECT_GT(Blue(rig.Pixel(PictureWidth / 2, 4)), Red(rig.Pixel(PictureWidth / 2, 4))) << "a blue sky";

    // The queue at the upper left: the next stones, gone with a queue of none.
    ASSERT_GT(QueueLength, 0);
    const uint8_t queue = QueueLength;
    QueueLength = 0;
    rig.DrawFrame();
    QueueLength = queue;
    EXPECT_GT(rig.Differing(scene, rig.Pixels(), 0, 0, PictureWidth / 4, PictureHeight / 2), 300);
    EXPECT_EQ(rig.Differing(scene, rig.Pixels(), PictureWidth / 2, PictureHeight / 2, PictureWidth, PictureHeight), 0);
    // Each shown stone k (2 to the queue's length + 1) at (-20, 23 - 4.3 k,
    // 45) in camera space: its middle shows the stone, not the scene.
    const D3DXMATRIX& projection = Camera->Projection;
    for (int k = 2; k <= queue + 1; ++k) {
        const float x = -20, y = 23 - 4.3f * static_cast<float>(k), z = 45;
        const int px = static_cast<int>((x * projection(0, 0) / z + 1) * 0.5f * PictureWidth);
        const int py = static_cast<int>((1 - y * projection(1, 1) / z) * 0.5f * PictureHeight);
        EXPECT_GE(rig.Differing(scene, rig.Pixels(), px - 1, py - 1, px + 2, py + 2), 5) << "stone " << k;
        // The stone's rows in that column lie about its middle.
        int top = -1, bottom = -1;
        for (int y = py - 20; y <= py + 20; ++y)
            if (rig.Differing(scene, rig.Pixels(), px, y, px + 1, y + 1) > 0) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        EXPECT_NEAR((top + bottom) / 2.0, py, 3.0) << "stone " << k << " rows " << top << " to " << bottom;
    }

    // The goal marker across the tower, at a goal height of four (3.52 as
    // stored) where this camera sees it over the ground: its stripes green
    // over whatever is behind them.
    const float goal = LevelData.GoalHeight;
    const float height = 3.52f;
    LevelData.GoalHeight = height;
    rig.DrawFrame();
    const std::vector<uint32_t> marked = rig.Pixels();
    LevelData.GoalHeight = 0;
    rig.DrawFrame();
    LevelData.GoalHeight = goal;
    auto greenness = [](uint32_t p) { return Green(p) - (Red(p) + Blue(p)) / 2; };
    int greener = 0;
    for (float x = -5; x <= 5; x += 0.25f) {
        const TPixelPoint p = rig.OnScreen(x, height, 0);
        const size_t i = static_cast<size_t>(p.y) * PictureWidth + static_cast<size_t>(p.x);
        greener += greenness(marked[i]) > greenness(rig.Pixels()[i]) + 30;
    }
    EXPECT_GT(greener, 10);
    // Over a plain marker texture the bar's colour is the material's at
    // alpha 180: green 255 where the goal is reached (the hanging stone is
    // above it), 150 where not (a goal above the stone), the red of what lies
    // behind kept by 75/255.
    const TQVTexture markers = MinMarkerTexture;
    MinMarkerTexture = OneColourTexture(0xFFFFFFFF);
    for (const auto& [goal, green] : {std::pair{height, 255}, std::pair{8.52f, 150}}) {
        SCOPED_TRACE(goal);
        LevelData.GoalHeight = 0;
        rig.DrawFrame();
        const std::vector<uint32_t> behind = rig.Pixels();
        LevelData.GoalHeight = goal;
        rig.DrawFrame();
        int checked = 0;
        for (float x = -4; x <= 4; x += 0.5f) {
            const TPixelPoint p = rig.OnScreen(x, goal, 0);
            const size_t i = static_cast<size_t>(p.y) * PictureWidth + static_cast<size_t>(p.x);
            const uint32_t bar = rig.Pixels()[i], back = behind[i];
            if (bar == back)
                continue; // between the bar's rows
            ++checked;
            EXPECT_NEAR(Red(bar), Red(back) * 75.0 / 255, 2) << std::hex << bar << " over " << back;
            EXPECT_NEAR(Green(bar), green * 180.0 / 255 + Green(back) * 75.0 / 255, 2)
                << std::hex << bar << " over " << back;
        }
        EXPECT_GT(checked, 10);
    }
    MinMarkerTexture = markers;
    LevelData.GoalHeight = height;
}

TEST_F(SceneRender, ATowerCastsItsShadowAwayFromTheLight)
{
    Load(1);
    ASSERT_GT(ShadowAlpha, 0);
    ASSERT_GT(LevelData.LightPos[0], 0.0f) << "the light stands at +x";
    rig.BuildTower(10);
    rig.PlaceCamera(0, 3, 0, 28, 66);
    rig.DrawFrame("tower_shadows");
    ExpectNotEmpty();
    // Measured without the level's decorations, whose shadows fall too.
    LevelData.DecorationCount = 0;
    rig.DrawFrame();
    const std::vector<uint32_t> shadowed = rig.Pixels();
    ShadowsOn = false;
    rig.DrawFrame("tower_no_shadows");
    const std::vector<uint32_t> plain = rig.Pixels();

    // Darker where a shadow falls, never lighter; most of it on the side
    // away from the light.
    int darkerLeft = 0, darkerRight = 0, lighter = 0;
    const int middle = rig.OnScreen(0, 0, 0).x;
    bool measured = false;
    const float keep = 1.0f - static_cast<float>(ShadowAlpha) / 255.0f;
    for (int y = 0; y < PictureHeight; ++y) {
        for (int x = 0; x < PictureWidth; ++x) {
            const size_t i = static_cast<size_t>(y) * PictureWidth + static_cast<size_t>(x);
            const int d = Lightness(plain[i]) - Lightness(shadowed[i]);
            if (d > 15)
                (x < middle ? darkerLeft : darkerRight) += 1;
            lighter += d < -3;
            // A shadowed ground pixel well left of the tower keeps (1 - alpha) of its colour.
            if (!measured && d > 15 && x < middle - 60 && Lightness(plain[i]) > 150) {
                EXPECT_NEAR(Lightness(shadowed[i]), Lightness(plain[i]) * keep, 9) << x << "," << y;
                measured = true;
            }
        }
    }
    EXPECT_TRUE(measured) << "shadowed ground left of the tower";
    EXPECT_GT(darkerLeft, 2000);
    EXPECT_GT(darkerLeft, 3 * darkerRight);
    EXPECT_EQ(lighter, 0) << "a shadow only darkens";
}

TEST_F(SceneRender, TheOutlineLook)
{
    const int level = rig.FindLevel([] { return OutlineOn; });
    ASSERT_GE(level, 0) << "a shipped level has the outline look";
    Load(level);
    rig.BuildTower(4);
    rig.PlaceCamera(0, 2, 0, 16, 66);
    rig.DrawFrame("outline_level");
    ExpectNotEmpty();
    const std::vector<uint32_t> outlined = rig.Pixels();
    // Rims in the outline colour round the stones and the base, where
    // without the outline pass there are none.
    OutlineOn = false;
    rig.DrawFrame();
    OutlineOn = true;
    int rim = 0;
    for (size_t i = 0; i < outlined.size(); ++i) {
        const uint32_t p = outlined[i];
        const bool inOutlineColour = std::abs(Red(p) - OutlineColour[1]) < 16
                                     && std::abs(Green(p) - OutlineColour[2]) < 16
                                     && std::abs(Blue(p) - OutlineColour[3]) < 16;
        rim += inOutlineColour && (p & 0xFFFFFF) != (rig.Pixels()[i] & 0xFFFFFF);
    }
    EXPECT_GT(rim, 400);
}

TEST_F(SceneRender, TheDistortionLook)
{
    const int level = rig.FindLevel([] { return DistortionSources[0] || DistortionSources[1]; });
    ASSERT_GE(level, 0) << "a shipped level has the distortion look";
    Load(level);
    ASSERT_TRUE(DistortionOn);
    ASSERT_TRUE(DistortTexture.Texture);
    rig.BuildTower(6);
    rig.PlaceCamera(0, 3, 0, 24, 64);
    rig.DrawFrame("distortion_level");
    ExpectNotEmpty();
    const std::vector<uint32_t> distorted = rig.Pixels();
    DistortionOn = false;
    rig.DrawFrame("distortion_level_plain");
    DistortionOn = true;
    // The stones show the scene behind them: the tower differs from the
    // plain render, the sky at the upper right does not.
    const TPixelPoint low = rig.OnScreen(-1.5f, 0, 0), high = rig.OnScreen(1.5f, TowerHeight, 0);
    EXPECT_GT(rig.Differing(distorted, rig.Pixels(), low.x, high.y, high.x, low.y), 300);
    EXPECT_EQ(rig.Differing(distorted, rig.Pixels(), PictureWidth * 5 / 6, 0, PictureWidth, PictureHeight / 6), 0);
}

TEST_F(SceneRender, TheSilhouetteAndTheTargetTower)
{
    const int level = rig.FindLevel([] { return LevelData.TargetMode; });
    ASSERT_GE(level, 0) << "a shipped level has a target tower";
    Load(level);
    ASSERT_GT(RecordTowerCount, 0);
    ASSERT_TRUE(SilhouetteShown);
    rig.PlaceCamera(0, 2.5f, 0, 20, 66);
    rig.DrawFrame("silhouette_level");
    ExpectNotEmpty();
    const std::vector<uint32_t> withSilhouette = rig.Pixels();
    // The cells the target needs, bright in the target's colour, in front of the base.
    int cells = 0;
    for (int x = GridXLow; x <= GridXHigh; ++x) {
        for (int y = GridYLow; y <= GridYHigh; ++y) {
            if (!TCellGrid::Inside(x, y) || !TargetCells(x, y))
                continue;
            ++cells;
            const uint32_t p = rig.At(rig.OnScreen(x + 0.5f, y + 0.5f, TargetData.SilhouetteZ));
            EXPECT_GT(Lightness(p), 200) << x << "," << y << " " << std::hex << p;
        }
    }
    EXPECT_GT(cells, 2);
    SilhouetteShown = false;
    rig.DrawFrame();
    SilhouetteShown = true;
    EXPECT_GT(rig.Differing(withSilhouette, rig.Pixels(), 0, 0, PictureWidth, PictureHeight), 500);

    // The target tower itself on its base beside the tower's, where the level shows it.
    LevelData.RecordTowerShown = true;
    rig.DrawFrame("target_tower_level");
    ExpectNotEmpty();
    const TPixelPoint base =
        rig.OnScreen(StoneMatrices[0](3, 0), StoneMatrices[0](3, 1) + 1.0f, StoneMatrices[0](3, 2));
    EXPECT_GT(rig.Differing(withSilhouette, rig.Pixels(), base.x - 60, base.y - 60, base.x + 60, base.y + 20), 300);
}

} // namespace
