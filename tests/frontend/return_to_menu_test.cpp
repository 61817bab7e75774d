// The menu around the game's fades: entering a level from the menu (state
// 50) and returning to it (state 70) show the menu page as the menu frame
// shows it, and the return reads the menu's keys as the menu frame does.
#include <gtest/gtest.h>

#include <cstdlib>

#include "frontend/u_FrontEndHost.h"
#include "game/u_GameHost.h"
#include "support/menu_fixture.h"

namespace {

class ReturnToMenu : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        if (IsSkipped())
            return;
        FrameTick = 1000;
        engine.ElapsedTime = 0.015f;
        previousHost_ = GameHost;
        GameHost = &host_;
    }
    void TearDown() override
    {
        GameHost = previousHost_;
        MenuFixture::TearDown();
    }
    // The level page built and its background loaded, its transitions over.
    void ShowLevelPage()
    {
        Build(PageLevel);
        LoadTexture("GRAPHICS\\M-4.K4G", 0, 1, CurrentPicture, 1, static_cast<int32_t>(DataFileKey), true);
        EffectState = EffectIdle;
        MouseState.X = 400;
        MouseState.Y = 590;
    }

    TFrontEndHost host_;
    TGameHost* previousHost_ = nullptr;
};

// How many pixels of two frames differ by more than a tolerance in a channel.
int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int tolerance)
{
    int count = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF))
                > tolerance) {
                ++count;
                break;
            }
    return count;
}

TEST_F(ReturnToMenu, TheFadesShowTheMenuPageAsTheMenuFrameDoes)
{
    ShowLevelPage();
    GameState = GameStateMenu;
    device.BeginFrame(0xFF000000);
    menu.MenuFrame();
    device.EndFrame();
    device.Save("menu_frame_level_page", "frontend");
    const std::vector<uint32_t> menuFrame = device.Pixels();

    // The first frame of each fade: FadeAlpha a few steps from clear.
    for (const uint8_t state : {GameStateMenuFadeOut, GameStateReturnLast}) {
        SCOPED_TRACE(static_cast<int>(state));
        ShowLevelPage();
        GameState = state;
        FadeAlpha = state == GameStateMenuFadeOut ? 0.0f : 5.0f;
        device.BeginFrame(0xFF000000);
        if (state == GameStateMenuFadeOut)
            game.StateMenuFadeOut();
        else
            game.StateReturnToMenu();
        device.EndFrame();
        device.Save("under_fade_" + std::to_string(state), "frontend");
        // The picture, lines and cursor where the menu frame has them, a
        // little darker: hardly a pixel differs by more than the fade.
        EXPECT_LT(Differing(device.Pixels(), menuFrame, 12), device.Width * device.Height / 100);
    }
}

// On the main page the return ends at once, before the menu's hot keys
// would act (ESC there would go back to the main menu anew).
TEST_F(ReturnToMenu, OnTheMainPageTheReturnEndsBeforeTheHotKeys)
{
    Build(PageMain);
    PreviousMenuPage = PageLevel;
    GameState = GameStateReturnLast;
    Key(SDL_SCANCODE_ESCAPE, true);
    Key(SDL_SCANCODE_ESCAPE, false);
    game.StateReturnToMenu();
    EXPECT_EQ(GameState, GameStateMenu);
    EXPECT_EQ(MenuPage, PageMain);
    EXPECT_EQ(PreviousMenuPage, PageLevel);
}

} // namespace
