// The look of the shipped levels as the player meets them, drawn through the
// play states on a real device at 800 x 600 with the shipped data and font:
// every level's hint page and its start with the intro in the message box,
// and the message box after a solved and after a failed try of the first
// level. The pictures go to test-output/look/. Checked at pixels: the
// messages in dark ink on the bubble's paper and in its middle, the
// countdown line clear of the box, and head-up lines whose letters stand
// out from the sky and ground behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>

#include "framework/qv_engine.h"
#include "framework/u_camera.h"
#include "frontend/u_Menu.h"
#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_GameTypes.h"
#include "game/u_MainGame.h"
#include "platform/rtl/rtl_random.h"
#include "support/game_harness.h"
#include "support/menu_kit_in_use.h"
#include "support/render_test_device.h"
#include "ui/u_MenuKit.h"
#include "ui/u_Variables.h"

namespace {

constexpr int ScreenW = 800, ScreenH = 600;
constexpr uint32_t Clear = 0xFF000000;

// Relative luminance of an sRGB pixel, 0 to 1.
double Luminance(uint32_t p)
{
    const auto linear = [](uint32_t byte) {
        const double c = byte / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(Red(p)) + 0.7152 * linear(Green(p)) + 0.0722 * linear(Blue(p));
}

// The contrast ratio of two luminances, 1 to 21.
double Contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

int ChannelDistance(uint32_t a, uint32_t b)
{
    return std::max({std::abs(static_cast<int>(Red(a)) - static_cast<int>(Red(b))),
                     std::abs(static_cast<int>(Green(a)) - static_cast<int>(Green(b))),
                     std::abs(static_cast<int>(Blue(a)) - static_cast<int>(Blue(b)))});
}

// The value at a share (0 lowest, 1 highest) of the sorted values.
double Quantile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

struct TBox {
    int left, top, right, bottom; // right and bottom outside
    bool Meets(const TBox& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

TBox BoxOf(const TLine& l)
{
    return {l.X, l.Y, l.X + l.Width, l.Y + l.Height};
}

class LookRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!device.Error().empty())
            GTEST_SKIP() << device.Error();
        game.DrawOn(device);
        ASSERT_TRUE(menu.Load(ScreenW, ScreenH));
    }

    // The level from the menu, with the resources the loading screen makes
    // once (the markers, the target stone) the first time.
    void Start(const std::string& set, int level)
    {
        game.StartFromMenu(set, level);
        if (!firstTimeLoaded_) {
            ASSERT_TRUE(MainGame->LoadLevelResources(true, true, true)) << ResourceError;
        }
        firstTimeLoaded_ = true;
        ASSERT_TRUE(game.RunUntil([] { return GameState == GameStatePlay || GameState == GameStateBigHint; }, 600));
    }

    void Frame()
    {
        device.BeginFrame(Clear);
        game.Frame();
        device.EndFrame();
    }

    // One frame of the hint page (state 25) as the dispatcher runs it.
    void HintPageFrame()
    {
        device.BeginFrame(Clear);
        MainGame->StateBigHint();
        device.EndFrame();
    }

    // The hint page, when the level shows one, clicked away as a player does.
    void ClickAwayHintPage()
    {
        if (GameState != GameStateBigHint)
            return;
        game.Button(0, true);
        HintPageFrame();
        game.Button(0, false);
        ASSERT_EQ(GameState, GameStatePlay);
    }

    // Frames until the message box has faded in (or the frames run out).
    void ShowMessageBox(int maxFrames = 120)
    {
        for (int i = 0; i < maxFrames && MessageAlpha < 255; ++i)
            Frame();
        Frame();
    }

    // The paper of the bubble beside a message line, its colour and how
    // far its middle row reaches left and right.
    struct TPaper {
        uint32_t colour = 0;
        int left = 0, right = 0;
    };
    TPaper Paper(const TLine& line) const
    {
        const TPelkLayout& p = PelkLayout;
        const int g = MessageLayout;
        const int top = p.BubbleY[g], height = p.Bubbles[g].bottom - p.Bubbles[g].top;
        const int left = p.BubbleX[g], width = p.Bubbles[g].right - p.Bubbles[g].left;
        TPaper paper;
        // A paper pixel left of the text, at the line's middle row.
        const int y = line.Y + line.Height / 2;
        paper.colour = device.Pixel(std::min(line.X - 8, left + width / 6), y);
        // A row of the body above the tail, from either side inwards over the
        // bubble's dark rim to the paper.
        const int middle = top + height * 3 / 8;
        const auto isPaper = [&](int x) { return ChannelDistance(device.Pixel(x, middle), paper.colour) < 24; };
        const auto isRim = [&](int x) { return Luminance(device.Pixel(x, middle)) < 0.1; };
        paper.left = left;
        while (paper.left < left + width / 4 && !isRim(paper.left))
            ++paper.left;
        while (paper.left < left + width / 4 && !isPaper(paper.left))
            ++paper.left;
        paper.right = left + width - 1;
        while (paper.right > left + width * 3 / 4 && !isRim(paper.right))
            --paper.right;
        while (paper.right > left + width * 3 / 4 && !isPaper(paper.right))
            --paper.right;
        return paper;
    }

    // The letters of a message line against the paper: the contrast of their
    // lighter part (the fill, where a dark outline meets a light letter) and
    // the middle of their extent.
    struct TInk {
        double contrast = 0;
        double centre = 0;
        int pixels = 0;
    };
    TInk Ink(const TLine& line, uint32_t paper) const
    {
        std::vector<double> lights;
        int lo = ScreenW, hi = -1;
        for (int y = line.Y; y < line.Y + line.Height; ++y)
            for (int x = std::max(0, line.X - 4); x < std::min(ScreenW, line.X + line.Width + 4); ++x) {
                const uint32_t p = device.Pixel(x, y);
                if (ChannelDistance(p, paper) < 100)
                    continue;
                lights.push_back(Luminance(p));
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
        TInk ink;
        ink.pixels = static_cast<int>(lights.size());
        ink.contrast = Contrast(Quantile(lights, 0.75), Luminance(paper));
        ink.centre = (lo + hi) / 2.0;
        return ink;
    }

    // The message lines in the box: dark on the paper, in the middle of the
    // bubble; the smallest contrast of their letters.
    double ExpectReadableMessage(const std::string& what, bool lightPaper = true) const
    {
        double least = 21;
        for (int k = 7; k < 7 + MessageLineCount; ++k) {
            const TLine& line = Lines[k];
            SCOPED_TRACE(what + " line " + std::to_string(k) + " \"" + line.Caption + "\"");
            const TPaper paper = Paper(line);
            if (lightPaper) {
                EXPECT_GT(Luminance(paper.colour), 0.6) << "light paper";
            }
            const TInk ink = Ink(line, paper.colour);
            EXPECT_GT(ink.pixels, 40);
            EXPECT_GE(ink.contrast, 4.5);
            EXPECT_NEAR(ink.centre, (paper.left + paper.right) / 2.0, 5.0)
                << "paper from " << paper.left << " to " << paper.right;
            least = std::min(least, ink.contrast);
        }
        return least;
    }

    // The head-up lines 1 to 6 that show text: the light and the dark of
    // their letters (fill and outline) apart, and one of them apart from the
    // scene beside the line; the smallest contrast against the scene.
    double ExpectReadableHud(const std::string& what) const
    {
        double least = 21;
        for (int k = 1; k <= 6; ++k) {
            const TLine& line = Lines[k];
            if (line.State == 0 || line.TextLength == 0)
                continue;
            SCOPED_TRACE(what + " line " + std::to_string(k) + " \"" + line.Caption + "\"");
            const TBox box = BoxOf(line);
            std::vector<double> letters, scene;
            for (int y = std::max(0, box.top); y < std::min(ScreenH, box.bottom); ++y) {
                for (int x = std::max(0, box.left); x < std::min(ScreenW, box.right); ++x)
                    letters.push_back(Luminance(device.Pixel(x, y)));
                for (int x = box.right + 8; x < std::min(ScreenW, box.right + 48); ++x)
                    scene.push_back(Luminance(device.Pixel(x, y)));
            }
            if (scene.empty())
                continue;
            const double light = Quantile(letters, 0.95), dark = Quantile(letters, 0.05);
            const double behind = Quantile(scene, 0.5);
            EXPECT_GE(Contrast(light, dark), 7.0);
            const double apart = std::max(Contrast(light, behind), Contrast(dark, behind));
            EXPECT_GE(apart, 3.0) << "light " << light << ", dark " << dark << ", behind " << behind;
            least = std::min(least, apart);
        }
        return least;
    }

    // Pixels a stone cell of the hanging stone spans on the screen, from
    // its lower to its upper face.
    double StoneHeight() const
    {
        const D3DXMATRIX m = Camera->View * Camera->Projection;
        const auto screenY = [&](float x, float y, float z) {
            const float cy = x * m(0, 1) + y * m(1, 1) + z * m(2, 1) + m(3, 1);
            const float w = x * m(0, 3) + y * m(1, 3) + z * m(2, 3) + m(3, 3);
            return (1 - cy / w) * 0.5 * ScreenH;
        };
        const float x = HangingMatrix(3, 0), y = HangingMatrix(3, 1), z = HangingMatrix(3, 2);
        return std::fabs(screenY(x, y - 0.5f, z) - screenY(x, y + 0.5f, z));
    }

    RenderTestDevice device{ScreenW, ScreenH};
    GameHarness game;
    MenuKitInUse menu;
    bool firstTimeLoaded_ = false;
};

// The shipped levels by set, in the order of their numbers.
std::vector<std::pair<std::string, int>> ShippedLevels()
{
    namespace fs = std::filesystem;
    std::vector<std::pair<std::string, int>> levels;
    const std::regex number(R"((-?[0-9]+)\.LVL)");
    for (const auto& set : fs::directory_iterator(fs::path(STACKVALE_DATAS_DIR) / "LEVELS")) {
        if (!set.is_directory())
            continue;
        for (const auto& file : fs::directory_iterator(set.path())) {
            std::smatch m;
            const std::string name = file.path().filename().string();
            if (std::regex_match(name, m, number))
                levels.emplace_back(set.path().filename().string(), std::stoi(m[1]));
        }
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

TEST_F(LookRender, EveryShippedLevelStartsWithReadableTexts)
{
    const auto levels = ShippedLevels();
    ASSERT_FALSE(levels.empty());
    for (const auto& [set, level] : levels) {
        const std::string name = set + "-" + std::to_string(level);
        SCOPED_TRACE(name);
        Start(set, level);
        if (GameState == GameStateBigHint) {
            HintPageFrame();
            device.Save(name + "-hint", "look");
        }
        ClickAwayHintPage();
        ShowMessageBox();
        device.Save(name + "-start", "look");
        const double hud = ExpectReadableHud(name);
        std::printf("%-12s stone %4.1f px high, head-up lines %4.1f:1 against the scene", name.c_str(), StoneHeight(),
                    hud);
        if (MessageAlpha >= 255 && MessageLineCount > 0)
            std::printf(", message ink %4.1f:1 on the paper", ExpectReadableMessage(name));
        std::printf("\n");
    }
}

// The first level solved and then failed, in English and in German: the box
// shows the success and the failure message, and the countdown line that
// stays on the screen after the solve keeps clear of the box.
TEST_F(LookRender, TheMessageBoxAfterASolveAndAfterAFailure)
{
    for (uint8_t language : {0, 1}) {
        Language = language;
        rtl::RandSeed = 12345; // the stone sequence of a tower that stands
        const std::string suffix = language == 0 ? "-en" : "-de";
        Start("BASICS", 1);
        ClickAwayHintPage();
        for (int n = 0; n < 10 && !GoalMet && FinishCode == 0; ++n) {
            ASSERT_TRUE(game.WaitForNextStone());
            const float x = PlacedCount > 0 && TopStone ? StoneMatrices[TopStone]._41 : 0.0f;
            ASSERT_TRUE(game.SteerTo(x) && game.LowerUntilDropped());
            game.RunUntil([] { return StoneHanging || FinishCode != 0 || Solved; }, 600);
        }
        ASSERT_TRUE(game.RunUntil([] { return Solved || FinishCode != 0; }, 1200));
        ASSERT_TRUE(Solved) << "failed with reason " << int(FailReason);
        ShowMessageBox();
        device.Save("solved" + suffix, "look");
        EXPECT_GE(ExpectReadableMessage("solved" + suffix), 4.5);
        const TLine& countdown = Lines[5];
        ASSERT_GT(countdown.TextLength, 0) << "the countdown line stays after the solve";
        const TPelkLayout& p = PelkLayout;
        const TBox bubble{p.BubbleX[MessageLayout], p.BubbleY[MessageLayout],
                          p.BubbleX[MessageLayout]
                              + static_cast<int>(p.Bubbles[MessageLayout].right - p.Bubbles[MessageLayout].left),
                          p.BubbleY[MessageLayout]
                              + static_cast<int>(p.Bubbles[MessageLayout].bottom - p.Bubbles[MessageLayout].top)};
        const TBox messenger{p.X, p.Y, p.X + static_cast<int>(p.Frames[1].right - p.Frames[1].left),
                             p.Y + static_cast<int>(p.Frames[1].bottom - p.Frames[1].top)};
        EXPECT_FALSE(BoxOf(countdown).Meets(bubble)) << countdown.Caption;
        EXPECT_FALSE(BoxOf(countdown).Meets(messenger)) << countdown.Caption;
        EXPECT_FALSE(BoxOf(Lines[6]).Meets(bubble));
        EXPECT_FALSE(BoxOf(Lines[6]).Meets(messenger));

        // Once more, the first stone dropped beside the base.
        Start("BASICS", 1);
        ClickAwayHintPage();
        ASSERT_TRUE(game.WaitForNextStone());
        ASSERT_TRUE(game.SteerTo(12.0f));
        game.Drop();
        ASSERT_TRUE(game.RunUntil([] { return FinishCode != 0; }, 600));
        ShowMessageBox();
        device.Save("failed" + suffix, "look");
        EXPECT_GE(ExpectReadableMessage("failed" + suffix), 4.5);
    }
    Language = 0;
}

// The plain look keeps its fixed message colours (yellow, green, red); its
// own, dark message box makes them read.
TEST_F(LookRender, ThePlainLooksMessagesReadOnItsOwnBox)
{
    PlainLook = true;
    Start("BASICS", 1);
    ClickAwayHintPage();
    ShowMessageBox();
    device.Save("plain-message", "look");
    EXPECT_EQ(PelkLayoutFile, "TEXTURES\\PELK.CFG");
    EXPECT_GE(ExpectReadableMessage("plain intro", false), 4.5);
    PlainLook = false;
}

} // namespace
