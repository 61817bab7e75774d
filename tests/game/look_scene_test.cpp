// The look of the scene of every shipped level, close up: a tower of stones
// on the base, drawn as the play frame draws its scene (tests/support/
// scene_rig.h), and the plain look. The pictures go to test-output/look/.
// Checked at pixels: the stones' faces show their texture (not one flat
// colour), the ground in front of the base shows no grain, and the bar of
// the height goal or limit across the tower stands out from what is behind
// it. Also the worn stone style beside the plain stones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>

#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_GameTypes.h"
#include "game/u_MainGame.h"
#include "support/gl_test_window.h"
#include "support/keep_values.h"
#include "support/scene_rig.h"
#include "ui/u_Variables.h"

namespace {

constexpr int PictureWidth = 640, PictureHeight = 480;

int Luma(uint32_t p)
{
    return static_cast<int>((299 * Red(p) + 587 * Green(p) + 114 * Blue(p)) / 1000);
}

class LookScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!rig.Error().empty())
            GTEST_SKIP() << rig.Error();
    }

    void Save(const std::string& name) const
    {
        gltest::WritePng(gltest::TestOutputFile("look/" + name), rig.Pixels(), PictureWidth, PictureHeight);
    }

    // How much a stone's texture varies its face: in a square round a point,
    // the spread (standard deviation, in percent) of the brightness of the
    // frame over that of the same frame with the stones untextured, so that
    // the stone's colour and light, its bevels and the scene around it take
    // no part.
    double TextureSpread(const std::vector<uint32_t>& textured, const std::vector<uint32_t>& plain, TPixelPoint at,
                         int half) const
    {
        double sum = 0, squares = 0;
        int n = 0;
        for (int y = std::max(0, at.y - half); y <= std::min(PictureHeight - 1, at.y + half); ++y)
            for (int x = std::max(0, at.x - half); x <= std::min(PictureWidth - 1, at.x + half); ++x) {
                const size_t i = static_cast<size_t>(y) * PictureWidth + static_cast<size_t>(x);
                const double r = (Luma(textured[i]) + 1.0) / (Luma(plain[i]) + 1.0);
                sum += r;
                squares += r * r;
                ++n;
            }
        const double mean = sum / n;
        return 100 * std::sqrt(std::max(0.0, squares / n - mean * mean)) / mean;
    }

    // Grain: the mean step of brightness from a pixel to its right and lower
    // neighbour in a box.
    double Grain(int left, int top, int right, int bottom) const
    {
        double steps = 0;
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const int here = Luma(rig.Pixel(x, y));
                steps += std::abs(Luma(rig.Pixel(x + 1, y)) - here) + std::abs(Luma(rig.Pixel(x, y + 1)) - here);
                n += 2;
            }
        return steps / n;
    }

    KeepValues<uint8_t, bool, bool, uint8_t, bool> keep_{SoundCount, RenderTargetReady, ShadowsOn, GameState,
                                                         PlainLook};
    TSceneRig rig{PictureWidth, PictureHeight};
};

// The shipped level sets and their levels, in order.
std::vector<std::pair<std::string, std::vector<int>>> ShippedSets()
{
    namespace fs = std::filesystem;
    std::vector<std::pair<std::string, std::vector<int>>> sets;
    const std::regex number(R"((-?[0-9]+)\.LVL)");
    for (const auto& set : fs::directory_iterator(fs::path(STACKVALE_DATAS_DIR) / "LEVELS")) {
        if (!set.is_directory())
            continue;
        std::vector<int> levels;
        for (const auto& file : fs::directory_iterator(set.path())) {
            std::smatch m;
            const std::string name = file.path().filename().string();
            if (std::regex_match(name, m, number))
                levels.push_back(std::stoi(m[1]));
        }
        std::sort(levels.begin(), levels.end());
        sets.emplace_back(set.path().filename().string(), levels);
    }
    std::sort(sets.begin(), sets.end());
    return sets;
}

TEST_F(LookScene, ATowerOnEveryLevelAndInThePlainLook)
{
    const auto sets = ShippedSets();
    ASSERT_FALSE(sets.empty());
    LevelSetNames.Clear();
    for (const auto& set : sets)
        LevelSetNames.Add(set.first);
    for (bool plain : {false, true}) {
        PlainLook = plain;
        for (size_t s = 0; s < sets.size(); ++s) {
            CurLevelSet = static_cast<uint8_t>(s);
            for (int level : sets[s].second) {
                const std::string name = (plain ? "plain-" : "tower-") + sets[s].first + "-" + std::to_string(level);
                SCOPED_TRACE(name);
                ASSERT_TRUE(rig.Load(level)) << rig.Error();
                rig.BuildTower(8);
                rig.PlaceCamera(0, 3, 0, 26, 66);
                rig.DrawFrame();
                Save(name);
                const std::vector<uint32_t> scene = rig.Pixels();
                // The same frame without the bar of the height goal or limit
                // across the tower, for the stones and the ground behind it.
                float& bar = LevelData.GoalHeight > 0.5f ? LevelData.GoalHeight : LevelData.LimitHeight;
                const float height = bar;
                bar = 0;
                rig.DrawFrame();
                bar = height;
                // The front faces of the lowest three stones, each over most of
                // the cell at its middle, against the same stones untextured:
                // the least that the texture shows on one of them.
                const std::vector<uint32_t> behind = rig.Pixels();
                TQVTexture stoneTexture = std::move(PreviewFrame2Texture);
                PreviewFrame2Texture = TQVTexture{};
                rig.DrawFrame();
                PreviewFrame2Texture = std::move(stoneTexture);
                double surface = 100;
                for (int i = 1; i <= 3; ++i) {
                    const float sx = StoneMatrices[i]._41, sy = StoneMatrices[i]._42;
                    const TPixelPoint face = rig.OnScreen(sx, sy, -0.5f);
                    const int cell = std::abs(rig.OnScreen(sx, sy + 0.5f, -0.5f).y - face.y) * 2;
                    surface = std::min(surface, TextureSpread(behind, rig.Pixels(), face, cell * 3 / 8));
                }
                // The ground in front of the base.
                const TPixelPoint near = rig.OnScreen(0, -1.5f, -7.0f);
                const double grain = Grain(near.x - 40, near.y - 12, near.x + 40, near.y + 12);
                // The bar: where it changes the picture against the frame without it.
                double marker = 0;
                if (height > 0.5f && !TowerBuilder) {
                    int changed = 0, samples = 0;
                    for (float x = -6; x <= 6; x += 0.1f) {
                        for (float dy : {-0.1f, 0.0f, 0.1f}) {
                            const TPixelPoint p = rig.OnScreen(x, height + dy, 0);
                            const size_t i = static_cast<size_t>(p.y) * PictureWidth + static_cast<size_t>(p.x);
                            const uint32_t a = scene[i], b = behind[i];
                            changed += std::max({std::abs(static_cast<int>(Red(a)) - static_cast<int>(Red(b))),
                                                 std::abs(static_cast<int>(Green(a)) - static_cast<int>(Green(b))),
                                                 std::abs(static_cast<int>(Blue(a)) - static_cast<int>(Blue(b)))})
                                       > 48;
                            ++samples;
                        }
                    }
                    marker = static_cast<double>(changed) / samples;
                    EXPECT_GT(marker, 0.8) << "the height bar stands out";
                }
                std::printf("%-18s stone surface %4.1f%%, ground grain %4.1f, height bar %3.0f%% apart\n", name.c_str(),
                            surface, grain, 100 * marker);
                // (The plain look's plastic is smooth but for the rims of the
                // cells; stones that mirror the scene show it instead.)
                if (!plain && !DistortionOn && !EnvMapOn) {
                    EXPECT_GT(surface, 5.0) << "a stone shows its surface";
                }
                EXPECT_LT(grain, 1.5) << "the ground shows no grain";
                if (level == sets[s].second.front()) {
                    // The lowest stones close up, as a closer camera shows them.
                    rig.PlaceCamera(0, 1.5f, 0, 10, 70);
                    rig.DrawFrame();
                    Save((plain ? "plain-close-" : "close-") + sets[s].first + "-" + std::to_string(level));
                }
                if (plain)
                    break; // one level is enough for the plain look
            }
            if (plain)
                break;
        }
    }
}

// The worn stone style of the meshes, close up beside the plain stones:
// the same tower, its stones' edges cut wider.
TEST_F(LookScene, TheWornStoneStyle)
{
    ASSERT_TRUE(rig.Load(1)) << rig.Error();
    rig.BuildTower(4);
    rig.PlaceCamera(0, 1.5f, 0, 10, 70);
    rig.DrawFrame();
    const std::vector<uint32_t> plain = rig.Pixels();
    LevelData.StoneStyle = "WX";
    ASSERT_TRUE(rig.Game().LoadLevelResources(false, true, false)) << ResourceError;
    rig.DrawFrame();
    Save("close-worn-stones");
    const TPixelPoint low = rig.OnScreen(-1.5f, 0, 0), high = rig.OnScreen(1.5f, TowerHeight, 0);
    EXPECT_GT(rig.Differing(plain, rig.Pixels(), low.x, high.y, high.x, low.y), 200) << "wider bevels";
}

} // namespace
