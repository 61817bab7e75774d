// Every shipped level as a player first sees it, drawn 800 x 600 on the real
// device through the game's own frames: its hint page, its start with the
// intro in the message box (saved under test-output/levels for looking at),
// and the hanging stone's height on the screen at the level's own camera
// distance, measured as the pixels that change when the stone is not drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/qv_engine.h"
#include "framework/u_camera.h"
#include "frontend/u_Menu.h"
#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_GameTypes.h"
#include "game/u_LevelFile.h"
#include "game/u_MainGame.h"
#include "game/u_MainGame_internal.h"
#include "support/game_harness.h"
#include "support/menu_kit_in_use.h"
#include "support/render_test_device.h"
#include "ui/u_MenuKit.h"
#include "ui/u_Variables.h"

namespace {

constexpr int Width = 800, Height = 600;
constexpr uint32_t Clear = 0xFF101820;

struct TLevelName {
    std::string set;
    int level = 0;
};

void PrintTo(const TLevelName& l, std::ostream* out)
{
    *out << l.set << " " << l.level;
}

// The levels of the built data folder, by set and number.
std::vector<TLevelName> BuiltLevels()
{
    namespace fs = std::filesystem;
    std::vector<TLevelName> levels;
    for (const auto& set : fs::directory_iterator(fs::path(STACKVALE_DATAS_DIR) / "LEVELS")) {
        if (!set.is_directory())
            continue;
        for (int n = LowestLevelNumber; n <= HighestLevelNumber; ++n)
            if (fs::exists(set.path() / (std::to_string(n) + ".LVL")))
                levels.push_back({set.path().filename().string(), n});
    }
    std::sort(levels.begin(), levels.end(), [](const TLevelName& a, const TLevelName& b) {
        return std::tie(a.set, a.level) < std::tie(b.set, b.level);
    });
    return levels;
}

// The pixel the world point falls on.
std::pair<int, int> OnScreen(const D3DXVECTOR3& p)
{
    const D3DXMATRIX m = Camera->View * Camera->Projection;
    const float x = p.x * m(0, 0) + p.y * m(1, 0) + p.z * m(2, 0) + m(3, 0);
    const float y = p.x * m(0, 1) + p.y * m(1, 1) + p.z * m(2, 1) + m(3, 1);
    const float w = p.x * m(0, 3) + p.y * m(1, 3) + p.z * m(2, 3) + m(3, 3);
    return {static_cast<int>((x / w + 1) * 0.5f * Width), static_cast<int>((1 - y / w) * 0.5f * Height)};
}

class ShippedLevelRender : public ::testing::TestWithParam<TLevelName> {
protected:
    void SetUp() override
    {
        if (!device.Error().empty())
            GTEST_SKIP() << device.Error();
        game.DrawOn(device);
        ASSERT_TRUE(menu_.Load(Width, Height));
        ScreenSetup.Width = Width;
        ScreenSetup.Height = Height;
        ShadowsOn = true;
    }

    void Frame()
    {
        device.BeginFrame(Clear);
        game.Frame();
        device.EndFrame();
    }
    std::string Name(const std::string& what) const
    {
        return GetParam().set + "_" + std::to_string(GetParam().level) + "_" + what;
    }

    RenderTestDevice device{Width, Height};
    GameHarness game;
    MenuKitInUse menu_;
};

TEST_P(ShippedLevelRender, ItsFirstScreensReadAndItsStonesStandLargeEnough)
{
    const TLevelName& l = GetParam();
    game.StartFromMenu(l.set, l.level);
    ASSERT_TRUE(MainGame->LoadLevelResources(true, true, true)) << ResourceError;
    // The camera's up as the level load gives it to the program's camera
    // (a mirrored level is seen upside down).
    Camera->Up = D3DXVECTOR3(0, LevelData.Mirror ? -1.0f : 1.0f, 0);
    for (int i = 0; i < 400 && GameState != GameStatePlay && GameState != GameStateBigHint; ++i)
        Frame();
    if (GameState == GameStateBigHint) {
        // The hint page as its state draws it, in both languages; then, in
        // the first, a click leaves it.
        for (const char* shot : {"hint_de", "hint", ""}) {
            const bool leave = *shot == 0;
            Language = std::string(shot) == "hint_de" ? 1 : 0;
            game.Button(0, leave);
            device.BeginFrame(Clear);
            MainGame->StateBigHint();
            device.EndFrame();
            if (!leave)
                device.Save(Name(shot), "levels");
        }
        game.Button(0, false);
    }
    ASSERT_EQ(GameState, GameStatePlay);

    // The hanging stone's height on the screen at the level's own distance
    // (the fly-in starts from it): the rows that change around the stone
    // when it is not drawn. For the two frames the camera is held there,
    // looking where it follows the stone to, and what else moves near the
    // stone stands still: the sky, the sway, the side marks (shadows are
    // off, their fall changes other pixels).
    const float startDistance = CameraDistance;
    const bool intro = IntroPending;
    const TLevelData level = LevelData;
    const float sway = SwayAmplitude;
    IntroPending = false;
    LevelData.SkySpinX = LevelData.SkySpinY = LevelData.SkySpinZ = 0;
    SwayAmplitude = 0;
    ShadowsOn = false;
    const auto hold = [startDistance] {
        CameraDistance = startDistance;
        CameraTarget[0] = CameraGoal[0] = HangingMatrix._41;
        CameraTarget[1] = CameraGoal[1] = std::max(HangingMatrix._42, 3.0f);
        MarkerY = LimitMarkerY = HangingMatrix._42;
    };
    hold();
    Frame();
    hold();
    Frame();
    const std::vector<uint32_t> with = device.Pixels();
    StoneHanging = false;
    hold();
    Frame();
    StoneHanging = true;
    ShadowsOn = true;
    SwayAmplitude = sway;
    IntroPending = intro;
    LevelData.SkySpinX = level.SkySpinX;
    LevelData.SkySpinY = level.SkySpinY;
    LevelData.SkySpinZ = level.SkySpinZ;
    const std::vector<uint32_t> without = device.Pixels();
    // Looked for over the columns of the stone's hull with a margin, in the
    // rows around it (the message box below fades in).
    const int middle = OnScreen(D3DXVECTOR3(HangingMatrix._41, HangingMatrix._42, HangingMatrix._43)).second;
    int left = Width, right = 0;
    ForEachHullVertex(*StoneHullModels[StoneSequence[1]], HangingMatrix, [&](const D3DXVECTOR3& v) {
        left = std::min(left, OnScreen(v).first);
        right = std::max(right, OnScreen(v).first);
    });
    int top = Height, bottom = -1;
    for (int y = std::max(middle - 150, 0); y < std::min(middle + 150, Height); ++y)
        for (int x = std::max(left - 12, 0); x < std::min(right + 12, Width); ++x) {
            const size_t i = static_cast<size_t>(y) * Width + static_cast<size_t>(x);
            if (with[i] != without[i]) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }

    // The start: the intro in its box, up as far as it fades in.
    for (int i = 0; i < 60 && MessageAlpha < 255; ++i)
        Frame();
    device.Save(Name("start"), "levels");
    EXPECT_GT(MessageAlpha, 250) << "the intro's box did not come up";

    const int pixels = bottom - top + 1;
    RecordProperty("StoneHeightPixels", pixels);
    RecordProperty("CameraDistance", static_cast<int>(startDistance));
    // Every stone reads; the first level of a set, its stones two cells
    // high, at least 30 pixels.
    EXPECT_GE(pixels, 15) << "at distance " << startDistance;
    if (l.level == 1) {
        EXPECT_GE(pixels, 30) << "at distance " << startDistance;
    }
}

std::string NameOf(const ::testing::TestParamInfo<TLevelName>& info)
{
    return info.param.set + "_" + (info.param.level < 0 ? "m" : "") + std::to_string(std::abs(info.param.level));
}

INSTANTIATE_TEST_SUITE_P(Sets, ShippedLevelRender, ::testing::ValuesIn(BuiltLevels()), NameOf);

} // namespace
