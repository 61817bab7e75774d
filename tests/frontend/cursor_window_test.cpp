// The cursor keeps the system pointer inside the window: on an X server of
// the test's own, since the pointer is the display's, shared by every program
// on it.
#include <SDL.h>
#include <gtest/gtest.h>

#include "framework/qv_engine.h"
#include "platform/win/win_window.h"
#include "support/private_display.h"
#include "ui/u_Cursor.h"

namespace {

LRESULT PlainProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(wnd, msg, wParam, lParam);
}

// Warps the pointer and waits until the display reports it there.
bool PointerTo(int x, int y)
{
    SetCursorPos(x, y);
    for (int attempt = 0; attempt < 500; ++attempt) {
        POINT p{};
        SDL_PumpEvents();
        if (GetCursorPos(&p) && p.x == x && p.y == y)
            return true;
        SDL_Delay(2);
    }
    return false;
}

POINT PointerAfterKeepInWindow()
{
    Cursor->KeepInWindow();
    SDL_Delay(20);
    SDL_PumpEvents();
    POINT p{};
    GetCursorPos(&p);
    return p;
}

TEST(CursorWindow, PointerOutsideTheClientAreaGoesToItsMiddle)
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        GTEST_SKIP() << "needs a process of its own, as ctest runs it";
    [[maybe_unused]] const testenv::TLeaksOfTheWindowSystem notCounted;
    testenv::TPrivateDisplay display;
    ASSERT_EQ(display.Error(), "");
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "Cursor Test";
    RegisterClass(&wc);
    HWND wnd = CreateWindow("Cursor Test", "cursor", WS_VISIBLE | WS_CAPTION, 120, 90, 320, 240, nullptr, nullptr,
                            GetModuleHandle(nullptr), nullptr);
    ASSERT_NE(wnd, nullptr);
    TQVEngine engine;
    Engine = &engine;
    TCursor cursor;
    Cursor = &cursor;
    engine.Wnd = wnd;
    GetClientRect(wnd, &engine.ClientRect);
    engine.Width = engine.ClientRect.right;
    engine.Height = engine.ClientRect.bottom;
    POINT topLeft{0, 0};
    ClientToScreen(wnd, &topLeft);
    POINT bottomRight{engine.ClientRect.right, engine.ClientRect.bottom};
    ClientToScreen(wnd, &bottomRight);
    const POINT middle{topLeft.x + engine.Width / 2, topLeft.y + engine.Height / 2};

    // The edges count as inside; a pixel further the pointer jumps.
    ASSERT_TRUE(PointerTo(bottomRight.x, topLeft.y + 10));
    POINT p = PointerAfterKeepInWindow();
    EXPECT_EQ(p.x, bottomRight.x);
    ASSERT_TRUE(PointerTo(bottomRight.x + 1, topLeft.y + 10));
    p = PointerAfterKeepInWindow();
    EXPECT_EQ(p.x, middle.x);
    EXPECT_EQ(p.y, middle.y);
    ASSERT_TRUE(PointerTo(topLeft.x + 5, topLeft.y - 1));
    p = PointerAfterKeepInWindow();
    EXPECT_EQ(p.y, middle.y);

    // In full screen it does nothing.
    engine.FullScreen = 1;
    ASSERT_TRUE(PointerTo(bottomRight.x + 30, bottomRight.y + 30));
    p = PointerAfterKeepInWindow();
    EXPECT_EQ(p.x, bottomRight.x + 30);

    Cursor = nullptr;
    Engine = nullptr;
    DestroyWindow(wnd);
}

} // namespace
