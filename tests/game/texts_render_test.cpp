// The texts of a level drawn on a real device with the shipped data and font
// and read back: the hint page of BASICS level 1, its intro message in the
// message box, and the head-up lines while the countdown runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "framework/qv_engine.h"
#include "framework/u_surface.h"
#include "framework/u_texture.h"
#include "frontend/u_Menu.h"
#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_GameTypes.h"
#include "game/u_MainGame.h"
#include "platform/rtl/rtl_streams.h"
#include "support/game_harness.h"
#include "support/gl_test_window.h"
#include "support/menu_kit_in_use.h"
#include "support/render_test_device.h"
#include "ui/u_MenuKit.h"
#include "ui/u_Variables.h"

namespace {

constexpr uint32_t Clear = 0xFF101820;

int Brightness(uint32_t p)
{
    return static_cast<int>(Red(p) + Green(p) + Blue(p));
}

// Pixels in the rectangle that differ from the clear colour.
int Drawn(const RenderTestDevice& device, int left, int top, int right, int bottom)
{
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            n += device.Pixel(x, y) != Clear;
    return n;
}

TEST(TextsRender, HintPageLevelMessageAndCountdown)
{
    RenderTestDevice device(800, 600);
    if (!device.Error().empty())
        GTEST_SKIP() << device.Error();
    GameHarness game;
    game.DrawOn(device);
    MenuKitInUse menu;
    ASSERT_TRUE(menu.Load(800, 600));

    game.StartFromMenu("BASICS", 1);
    ASSERT_TRUE(MainGame->LoadLevelResources(true, true, true)) << ResourceError;
    ASSERT_TRUE(game.RunUntil([] { return GameState == GameStatePlay || GameState == GameStateBigHint; }, 400));
    // The hint page, as state 25 draws it over the scene (the scene itself
    // is another part's: nothing of it is checked here).
    GameState = GameStateBigHint;
    LevelData.BigHint = 1;
    device.BeginFrame(Clear);
    MainGame->StateBigHint();
    device.EndFrame();
    device.Save("hint_page", "game");
    EXPECT_EQ(GameState, GameStateBigHint);
    // The picture fills 300 by 350 pixels from (250, 100): a landscape
    // whose sky is light blue at the top.
    const uint32_t sky = device.Pixel(400, 110);
    EXPECT_GT(Blue(sky), Red(sky));
    EXPECT_GT(Brightness(sky), 250);
    EXPECT_EQ(Drawn(device, 260, 110, 540, 440), 280 * 330);
    // The four text lines are drawn around their rows, centred.
    for (int y : {348, 365, 382, 420})
        EXPECT_GT(Drawn(device, 100, y, 700, y + 12), 200) << y;
    // A picture of one colour shows the rectangle exactly: (250, 100) to
    // (549, 449), 300 by 350 pixels at the design's scale.
    {
        const TQVTexture picture = BigHintTexture;
        BigHintTexture = OneColourTexture(0xFFFF00FF);
        LevelData.BigHint = 0; // the page stays loaded
        device.BeginFrame(Clear);
        MainGame->StateBigHint();
        device.EndFrame();
        const auto magenta = [&](int x, int y) { return device.Pixel(x, y) == 0xFFFF00FFu; };
        for (const auto& [x, y] : {std::pair{250, 100}, {549, 100}, {250, 449}, {549, 449}, {400, 300}})
            EXPECT_TRUE(magenta(x, y)) << x << ", " << y;
        for (const auto& [x, y] : {std::pair{249, 100}, {550, 100}, {250, 99}, {250, 450}, {549, 450}})
            EXPECT_FALSE(magenta(x, y)) << x << ", " << y;
        BigHintTexture = picture;
    }

    // Clicked away: the try's lines and its intro message in the box.
    game.Button(0, true);
    device.BeginFrame(Clear);
    MainGame->StateBigHint();
    device.EndFrame();
    game.Button(0, false);
    ASSERT_EQ(GameState, GameStatePlay);
    for (int i = 0; i < 60; ++i) {
        device.BeginFrame(Clear);
        game.Frame();
        device.EndFrame();
    }
    device.Save("level_message", "game");
    EXPECT_EQ(Lines[7].Caption, "STACK THREE BLOCKS");
    EXPECT_EQ(Lines[8].Caption, "UP TO THE MARK.");
    ASSERT_FLOAT_EQ(MessageAlpha, 255);
    const TPelkLayout& p = PelkLayout;
    // The bubble's paper inside its frame, the messenger on the left.
    const uint32_t paper = device.Pixel(p.BubbleX[0] + 60, p.BubbleY[0] + 100);
    EXPECT_GT(Brightness(paper), 600);
    EXPECT_GT(Drawn(device, p.X + 20, p.Y + 20, p.X + 108, p.Y + 108), 88 * 88 / 2);
    // The message's two lines sit between the three rows, over the paper.
    for (int k : {7, 8}) {
        const TLine& l = Lines[k];
        EXPECT_GT(l.Width, 50);
        int ink = 0;
        for (int y = l.Y; y < l.Y + l.Height; ++y)
            for (int x = l.X; x < l.X + l.Width; ++x)
                ink += Brightness(device.Pixel(x, y)) < 500;
        EXPECT_GT(ink, 50) << k;
    }

    // The box's picture by the try's state: frame 0 of the layout while it
    // runs, 1 solved, 2 failed (the picture's part of the texture drawn
    // there alone is the same).
    {
        // The picture's part left of the bubble.
        const int right = std::min(p.X + 128, static_cast<int>(p.BubbleX[0]));
        const auto picture = [&] {
            std::vector<uint32_t> pixels;
            for (int y = p.Y; y < p.Y + 128; ++y)
                for (int x = p.X; x < right; ++x)
                    pixels.push_back(device.Pixel(x, y));
            return pixels;
        };
        struct State {
            bool solved;
            uint8_t finish;
            int frame;
        } const states[] = {{false, FinishRunning, 0}, {true, FinishRunning, 1}, {false, FinishNoStone, 2}};
        std::vector<std::vector<uint32_t>> drawn;
        for (const State& st : states) {
            SCOPED_TRACE(st.frame);
            Solved = st.solved;
            FinishCode = st.finish;
            MessageAlpha = 255;
            MessageDeadline = FrameTick + 10000;
            device.BeginFrame(Clear);
            game.GameEngine().Sprites->BeginDraw();
            MainGame->DrawMessageBox();
            game.GameEngine().Sprites->EndDraw();
            device.EndFrame();
            drawn.push_back(picture());
            device.BeginFrame(Clear);
            game.GameEngine().Sprites->BeginDraw();
            game.GameEngine().Sprites->DrawRectRotated(static_cast<uint16_t>(p.X), static_cast<uint16_t>(p.Y), 1, 1,
                                                       p.Frames[static_cast<size_t>(st.frame)], PelkTexture, 0, 0, 0,
                                                       true, 0xFFFFFFFF);
            game.GameEngine().Sprites->EndDraw();
            device.EndFrame();
            EXPECT_EQ(drawn.back(), picture());
        }
        EXPECT_NE(drawn[0], drawn[1]);
        EXPECT_NE(drawn[1], drawn[2]);
        Solved = false;
        FinishCode = FinishRunning;
        // A tutorial page whose first line is a single blank shows the
        // picture without its bubble.
        MessageLayout = 0;
        const int bubbleX = p.BubbleX[0] + (p.Bubbles[0].right - p.Bubbles[0].left) / 2;
        const int bubbleY = p.BubbleY[0] + (p.Bubbles[0].bottom - p.Bubbles[0].top) / 2;
        const bool tutorial = Tutorial.Active;
        const std::string first = Lines[7].Caption;
        Tutorial.Active = true;
        for (const auto& [caption, bubble] : {std::pair{" ", false}, std::pair{"X", true}}) {
            Lines[7].Caption = caption;
            MessageAlpha = 255;
            device.BeginFrame(Clear);
            game.GameEngine().Sprites->BeginDraw();
            MainGame->DrawMessageBox();
            game.GameEngine().Sprites->EndDraw();
            device.EndFrame();
            EXPECT_EQ(device.Pixel(bubbleX, bubbleY) != Clear, bubble) << "\"" << caption << "\"";
            EXPECT_NE(device.Pixel(p.X + 64, p.Y + 64), Clear) << "the picture";
        }
        Tutorial.Active = tutorial;
        Lines[7].Caption = first;
    }

    // The head-up lines while the countdown runs, drawn as the play frame
    // draws them.
    StableTime = 2.0f;
    EndTimer = 0;
    device.BeginFrame(Clear);
    MainGame->UpdateHudText(false);
    game.GameEngine().Sprites->BeginDraw();
    menu.kit.DrawLines();
    game.GameEngine().Sprites->EndDraw();
    device.EndFrame();
    device.Save("hud_countdown", "game");
    EXPECT_EQ(Lines[5].Caption, "TOWER MUST BE STABLE FOR 4 SEC.");
    const TLine& countdown = Lines[5];
    EXPECT_EQ(countdown.X, 212);
    EXPECT_EQ(countdown.Y, 550);
    EXPECT_GT(Drawn(device, countdown.X, countdown.Y, countdown.X + countdown.Width, countdown.Y + countdown.Height),
              300);
    // Left of it, above the level line, nothing is drawn.
    EXPECT_EQ(Drawn(device, 0, 548, 200, 566), 0);
    // Points and height stand at the top left.
    EXPECT_GT(Drawn(device, Lines[3].X, Lines[3].Y, Lines[3].X + Lines[3].Width, Lines[3].Y + Lines[3].Height), 50);

    StableTime = 0;
}

} // namespace
