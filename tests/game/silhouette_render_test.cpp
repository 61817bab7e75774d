// The silhouette level of the default set drawn as the play frame draws it
// (tests/support/scene_rig.h), with two of its target stones placed: the
// cells they cover show the stones, the cells still to fill the target's
// cells, the rest of the window nothing.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "game/u_GameState.h"
#include "support/keep_values.h"
#include "support/scene_rig.h"
#include "ui/u_Variables.h"

namespace {

constexpr int PictureWidth = 480, PictureHeight = 360;

TEST(SilhouetteRender, CoveredCellsShowTheStonesAndTheOthersTheOutline)
{
    KeepValues<uint8_t, bool, bool, uint8_t> keep{SoundCount, RenderTargetReady, ShadowsOn, GameState};
    TSceneRig rig(PictureWidth, PictureHeight);
    if (!rig.Error().empty())
        GTEST_SKIP() << rig.Error();
    const int level = rig.FindLevel([] { return LevelData.TargetMode && LevelData.SilhouetteMode; });
    ASSERT_GE(level, 0) << "a shipped silhouette level";
    ASSERT_TRUE(rig.Load(level)) << rig.Error();
    rig.Game().LoadStoneSilhouettes(); // as the loading screen does
    ASSERT_TRUE(SilhouetteShown);
    ASSERT_GE(RecordTowerCount, 3);

    // The first two stones of the target where the target has them.
    const float sign = LevelData.Mirror ? -1.0f : 1.0f;
    for (int i = 1; i <= 2; ++i) {
        StoneSequence[i] = TargetSequence[i];
        StoneMatrices[i] = RecordStoneMatrices[i];
        StoneMatrices[i]._41 -= LevelData.RecordOffset[0] * sign;
        StoneMatrices[i]._42 -= LevelData.RecordOffset[1];
        StoneMatrices[i]._43 = 0;
    }
    PlacedCount = 2;
    rig.Game().CheckSilhouetteCoverage();
    EXPECT_FALSE(OutsideCell);
    std::set<std::pair<int, int>> covered, open;
    for (int x = GridXLow; x <= GridXHigh; ++x)
        for (int y = GridYLow; y <= GridYHigh; ++y)
            if (TargetCells(x, y))
                (CoverageGrid(x, y) ? covered : open).insert({x, y});
    ASSERT_FALSE(covered.empty());
    ASSERT_FALSE(open.empty());

    rig.PlaceCamera(0, 2, 0, 16, 80);
    rig.DrawFrame("silhouette_two_stones_placed");

    // A cell's middle, just in front of where the outline is drawn.
    auto cellAt = [&](const std::pair<int, int>& c) {
        return rig.At(rig.OnScreen(c.first + 0.5f, c.second + 0.5f, TargetData.SilhouetteZ));
    };
    const uint32_t openCell = cellAt(*open.begin());
    for (const auto& c : open)
        EXPECT_LE(std::abs(Lightness(cellAt(c)) - Lightness(openCell)), 60) << c.first << ", " << c.second;
    for (const auto& c : covered) {
        const uint32_t stone = cellAt(c);
        EXPECT_GT(std::abs(Lightness(stone) - Lightness(openCell)) + std::abs(Red(stone) - Red(openCell))
                      + std::abs(Blue(stone) - Blue(openCell)),
                  60)
            << c.first << ", " << c.second << std::hex << " stone " << stone << " open " << openCell;
    }
    // Taking the stones away shows the outline in the cells they covered.
    PlacedCount = 0;
    rig.Game().CheckSilhouetteCoverage();
    rig.DrawFrame("silhouette_no_stone");
    for (const auto& c : covered)
        EXPECT_LE(std::abs(Lightness(cellAt(c)) - Lightness(openCell)), 60) << c.first << ", " << c.second;
}

} // namespace
