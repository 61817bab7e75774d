// The look of the scene of every shipped level, close up: a tower of stones
// on the base, drawn as the play frame draws its scene (tests/support/
// scene_rig.h), and the plain look. The pictures go to test-output/look/.
// Checked at pixels: the stones show a surface (their texture and bevels,
// not one flat colour), the ground in front of the base shows no grain, and
// the goal marker across the tower stands out from what is behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>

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

    // The spread (standard deviation) of the brightness in a square round a
    // point of the screen, in percent of its mean: the same for a stone of
    // any colour.
    double Spread(TPixelPoint at, int half) const
    {
        double sum = 0, squares = 0;
        int n = 0;
        for (int y = at.y - half; y <= at.y + half; ++y)
            for (int x = at.x - half; x <= at.x + half; ++x) {
                const double l =
                    Luma(rig.Pixel(std::clamp(x, 0, PictureWidth - 1), std::clamp(y, 0, PictureHeight - 1)));
                sum += l;
                squares += l * l;
                ++n;
            }
        const double mean = sum / n;
        return 100 * std::sqrt(std::max(0.0, squares / n - mean * mean)) / std::max(mean, 1.0);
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
                // The second stone's front face, over most of one cell.
                const float sx = StoneMatrices[2]._41, sy = StoneMatrices[2]._42;
                const TPixelPoint face = rig.OnScreen(sx, sy, -0.5f);
                const int cell = std::abs(rig.OnScreen(sx, sy + 0.5f, -0.5f).y - face.y) * 2;
                const double surface = Spread(face, cell * 3 / 8);
                // The ground in front of the base.
                const TPixelPoint near = rig.OnScreen(0, -1.5f, -7.0f);
                const double grain = Grain(near.x - 40, near.y - 12, near.x + 40, near.y + 12);
                // The bar of the height goal or limit across the tower: where it
                // changes the picture against the same frame without it.
                double marker = 0;
                float& bar = LevelData.GoalHeight > 0.5f ? LevelData.GoalHeight : LevelData.LimitHeight;
                if (bar > 0.5f && !TowerBuilder) {
                    const float height = bar;
                    bar = 0;
                    rig.DrawFrame();
                    bar = height;
                    int changed = 0, samples = 0;
                    for (float x = -6; x <= 6; x += 0.1f) {
                        for (float dy : {-0.1f, 0.0f, 0.1f}) {
                            const TPixelPoint p = rig.OnScreen(x, height + dy, 0);
                            const size_t i = static_cast<size_t>(p.y) * PictureWidth + static_cast<size_t>(p.x);
                            const uint32_t a = scene[i], b = rig.Pixels()[i];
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
                if (!DistortionOn && !EnvMapOn) {
                    EXPECT_GT(surface, 7.0) << "a stone shows its surface";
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
