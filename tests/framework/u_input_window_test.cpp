// The input engine beside a real window under X: the pointer warped back
// into the window (as the cursor code does) is no movement of the mouse.
// On an X server of its own: the pointer is the display's, shared by every
// program on it.
#include "framework/u_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "support/private_display.h"

namespace {

// Pumps SDL's queue until the motion event of the pointer reaching (x, y)
// came through; false when it never does.
bool WaitForPointerAt(int x, int y)
{
    for (int attempt = 0; attempt < 500; ++attempt) {
        SDL_PumpEvents();
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_MOUSEMOTION && event.motion.x == x && event.motion.y == y)
                return true;
        SDL_Delay(2);
    }
    return false;
}

TEST(InputWindow, WarpingThePointerIsNoMovement)
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        GTEST_SKIP() << "needs a process of its own, as ctest runs it";
    testenv::TPrivateDisplay display;
    ASSERT_EQ(display.Error(), "");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << SDL_GetError();
    SDL_SetHint(NoMouseHint, "0");
    SDL_Window* window = SDL_CreateWindow("input", 0, 0, 200, 150, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        TQVInputEngine input(window);
        ASSERT_EQ(input.Active, 1);
        const int targets[][2] = {{20, 20}, {150, 100}, {30, 120}};
        for (const auto& target : targets) {
            SDL_WarpMouseInWindow(window, target[0], target[1]);
            ASSERT_TRUE(WaitForPointerAt(target[0], target[1]));
            ASSERT_EQ(input.Update(), DI_OK);
            EXPECT_EQ(input.MouseDeltaX(), 0.0f);
            EXPECT_EQ(input.MouseDeltaY(), 0.0f);
        }
    }
    SDL_DestroyWindow(window);
}

} // namespace
