// The window layer under a real X display: windows, messages from SDL events,
// the message loop, full screen, timers and message boxes.
#include <gtest/gtest.h>

// Xlib's macros (None, Bool) come after the test framework's headers.
#include "platform/win/win_clock.h"
#include "platform/win/win_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "support/private_display.h"
#include "support/scoped_env.h"
#include "support/x_input.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

std::vector<MSG> g_received; // messages the test procedure saw, in order

// Sees messages that are sent directly or dispatched. Those that Drain takes from the queue are
// not dispatched, so they do not turn up in g_received.
LRESULT RecordingProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    g_received.push_back(MSG{wnd, msg, wParam, lParam, 0, {}});
    if (msg == WM_GETMINMAXINFO) {
        // This minimum reaches SDL when a window is created; the first test reads it back as the
        // window's minimum width.
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{100, 100};
        return 0;
    }
    return DefWindowProc(wnd, msg, wParam, lParam);
}

// Gives a test one visible 320 x 240 window at (120, 90) and an empty queue. Input is pushed in as
// SDL events and read back with Drain as window messages, which covers the translation between the
// two.
class WindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASS wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = "Window Test";
        RegisterClass(&wc); // once per process; later calls find it there
        // Cleared before the window is created, so the record begins with the messages of its
        // creation.
        g_received.clear();
        wnd = CreateWindow("Window Test", "Caf\xE9 \xB4test\xB4", WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 120, 90, 320,
                           240, nullptr, nullptr, GetModuleHandle(nullptr), nullptr);
        ASSERT_NE(wnd, nullptr);
        // Opening the window queues events of its own; they are discarded so that a test finds
        // just what it pushed.
        Drain();
    }
    void TearDown() override
    {
        // A test may have destroyed the window already, as the one for WM_CLOSE does.
        if (IsWindow(wnd))
            DestroyWindow(wnd);
        Drain();
    }

    // Every message waiting now, taken from the queue.
    static std::vector<MSG> Drain()
    {
        std::vector<MSG> out;
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Timer messages come after the others that wait, so meeting one means the queue is
            // used up. Stopping here also keeps a timer that is due again at once from holding the
            // loop forever. The message that stops it is dropped.
            if (msg.message == WM_TIMER || msg.message == WM_QUIT)
                break;
            out.push_back(msg);
        }
        return out;
    }

    // The result points into the list, so the list must outlive it. Passing Drain() directly is
    // fine only where the pointer is merely compared with null.
    static const MSG* Find(const std::vector<MSG>& list, UINT message)
    {
        for (const MSG& m : list)
            if (m.message == message)
                return &m;
        return nullptr;
    }

    // Takes the event by value so that it can fill in the window's ID. Without the ID the event
    // could not be matched to this window.
    void Push(SDL_Event e)
    {
        e.window.windowID = SDL_GetWindowID(wnd); // every event kind keeps it at the same place
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    HWND wnd = nullptr;
};

TEST_F(WindowTest, OpensAtThePositionAndSizeAskedWithItsCaption)
{
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(wnd, &x, &y);
    SDL_GetWindowSize(wnd, &w, &h);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 90);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    // The caption was given in Windows-1252, with \xE9 and \xB4, while SDL works in UTF-8, so
    // CreateWindow has to convert it.
    EXPECT_STREQ(SDL_GetWindowTitle(wnd), "Caf\u00E9 \u00B4test\u00B4");

    RECT window{}, client{};
    ASSERT_TRUE(GetWindowRect(wnd, &window));
    ASSERT_TRUE(GetClientRect(wnd, &client));
    EXPECT_EQ(window.left, 120);
    // 330 is 90 + 240: the window rectangle covers the client area alone, without a caption bar or
    // frame.
    EXPECT_EQ(window.bottom, 330);
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 240);
    int minW = 0, minH = 0;
    SDL_GetWindowMinimumSize(wnd, &minW, &minH);
    EXPECT_EQ(minW, 100);

    // A new window: the limits, then creation, then its size, all sent before
    // CreateWindow returns.
    g_received.clear();
    // The messages are read from g_received and not from Drain because they are sent straight to
    // the procedure. The 64 x 48 in WM_SIZE also shows that the 100 x 100 minimum does not enlarge
    // the size asked for.
    HWND second = CreateWindow("Window Test", "second", WS_VISIBLE, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_GE(g_received.size(), 3u);
    EXPECT_EQ(g_received[0].message, WM_GETMINMAXINFO);
    EXPECT_EQ(g_received[1].message, WM_CREATE);
    EXPECT_EQ(g_received[2].message, WM_SIZE);
    EXPECT_EQ(g_received[2].lParam, MAKELPARAM(64, 48));
    DestroyWindow(second);
    EXPECT_FALSE(IsWindow(second));

    SetWindowPos(wnd, HWND_NOTOPMOST, 200, 150, 400, 300, SWP_SHOWWINDOW);
    SDL_GetWindowSize(wnd, &w, &h);
    EXPECT_EQ(w, 400);
    ASSERT_TRUE(GetWindowRect(wnd, &window));
    EXPECT_EQ(window.left, 200);
    // The rectangle's right edge is the new left plus the new width, 200 + 400.
    EXPECT_EQ(window.right, 600);
}

// One SDL event to push and the message that must come out of it, with both parameters.
struct EventCase {
    const char* name;
    SDL_Event event;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Sets the state to agree with the event type, as SDL does for real keys, so the translation may
// look at either.
SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint16 mod, Uint8 repeat = 0)
{
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

// This function hides Xlib's type of the same name inside the namespace, which is why the type is
// written ::Window further down.
SDL_Event Window(Uint8 event)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

SDL_Event Motion(int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

TEST_F(WindowTest, SdlEventsBecomeWindowMessages)
{
    // In lParam the low bits hold the repeat count of 1, bit 29 says Alt is held, bit 30 that the
    // key was down before and bit 31 that it is going up. A release therefore gives 0xC0000001,
    // bits 31 and 30 plus 1. F10 is a system key even without Alt, so its bit 29 stays clear.
    const EventCase cases[] = {
        {"key a", Key(SDL_KEYDOWN, SDLK_a, KMOD_NONE), WM_KEYDOWN, 'A', 1},
        {"key repeat", Key(SDL_KEYDOWN, SDLK_SPACE, KMOD_NONE, 1), WM_KEYDOWN, VK_SPACE, 1 | (1 << 30)},
        {"key up", Key(SDL_KEYUP, SDLK_ESCAPE, KMOD_NONE), WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0000001u)},
        {"umlaut", Key(SDL_KEYDOWN, 0xF6, KMOD_NONE), WM_KEYDOWN, VK_OEM_3, 1},
        {"keypad enter", Key(SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_NONE), WM_KEYDOWN, VK_RETURN, 1},
        {"alt held", Key(SDL_KEYDOWN, SDLK_x, KMOD_LALT), WM_SYSKEYDOWN, 'X', 1 | (1 << 29)},
        {"f10", Key(SDL_KEYDOWN, SDLK_F10, KMOD_NONE), WM_SYSKEYDOWN, VK_F10, 1},
        {"motion", Motion(300, 17), WM_MOUSEMOVE, 0, MAKELPARAM(300, 17)},
        {"minimised", Window(SDL_WINDOWEVENT_MINIMIZED), WM_SIZE, SIZE_MINIMIZED, 0},
        {"restored", Window(SDL_WINDOWEVENT_RESTORED), WM_SIZE, SIZE_RESTORED, MAKELPARAM(320, 240)},
        {"exposed", Window(SDL_WINDOWEVENT_EXPOSED), WM_PAINT, 0, 0},
        {"close", Window(SDL_WINDOWEVENT_CLOSE), WM_CLOSE, 0, 0},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        Push(c.event);
        // Kept in a variable because m points into it.
        const std::vector<MSG> got = Drain();
        const MSG* m = Find(got, c.message);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->hwnd, wnd);
        EXPECT_EQ(m->wParam, c.wParam);
        EXPECT_EQ(m->lParam, c.lParam);
        // A system key must arrive as that alone; an additional WM_KEYDOWN would make the program
        // handle the key twice.
        if (c.message == WM_SYSKEYDOWN) {
            EXPECT_EQ(Find(got, WM_KEYDOWN), nullptr);
        }
    }
}

TEST_F(WindowTest, FocusActivatesTheApplicationUnlessHeadless)
{
    // Counts the WM_ACTIVATEAPP messages with the given wParam: 0 for losing the focus, 1 for
    // gaining it.
    auto activations = [](const std::vector<MSG>& list, WPARAM flag) {
        int n = 0;
        for (const MSG& m : list)
            n += m.message == WM_ACTIVATEAPP && m.wParam == flag;
        return n;
    };
    {
        // A null value takes the variable out of the environment for this block. Both answers are
        // checked in one process, so the variable has to be read anew at each call and not
        // remembered.
        testenv::TScopedEnv player("STACKVALE_HEADLESS", nullptr);
        EXPECT_TRUE(FocusLossDeactivates());
        Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
        // At least one, not exactly one: the window is on a real display, which can add focus
        // events of its own.
        EXPECT_GE(activations(Drain(), 0), 1);
        Push(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
        EXPECT_GE(activations(Drain(), 1), 1);
    }
    testenv::TScopedEnv headless("STACKVALE_HEADLESS", "1");
    EXPECT_FALSE(FocusLossDeactivates());
    Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_EQ(Find(Drain(), WM_ACTIVATEAPP), nullptr);
}

TEST_F(WindowTest, MouseButtonsCarryTheHeldButtonsAndDoubleClicksStayDowns)
{
    // The click count is passed on because SDL marks the second press of a double click with 2;
    // the right button below uses it and must still give a plain WM_RBUTTONDOWN.
    auto button = [](Uint32 type, Uint8 which, Uint8 clicks, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = which;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = clicks;
        e.button.x = x;
        e.button.y = y;
        return e;
    };
    Push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 5, 6));
    // The event itself carries no button state, yet MK_LBUTTON is expected with it, so the held
    // buttons have to come from the presses seen before.
    Push(Motion(7, 8));
    Push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 2, 7, 8));
    Push(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 7, 8));
    Push(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 2, 9, 10));
    Push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 1, 2));
    std::vector<MSG> mouse;
    // Keeps the mouse messages alone, since the display may slip others in between and the order
    // is compared by index.
    for (const MSG& m : Drain())
        if (m.message >= WM_MOUSEMOVE && m.message <= WM_MBUTTONDBLCLK)
            mouse.push_back(m);
    // wParam holds the buttons down after the event: a press includes its own button and a release
    // does not, so letting go of the left one leaves MK_RBUTTON.
    const struct {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } want[] = {
        {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6)},
        {WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(7, 8)},
        {WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(7, 8)},
        {WM_LBUTTONUP, MK_RBUTTON, MAKELPARAM(7, 8)},
        {WM_RBUTTONUP, 0, MAKELPARAM(9, 10)},
        {WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(1, 2)},
    };
    ASSERT_EQ(mouse.size(), std::size(want));
    for (size_t i = 0; i < mouse.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mouse[i].message, want[i].message);
        EXPECT_EQ(mouse[i].wParam, want[i].wParam);
        EXPECT_EQ(mouse[i].lParam, want[i].lParam);
    }
    // Lets go of the middle button again, so that it does not count as held in a later test.
    SDL_Event up = button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 1, 1, 2);
    Push(up);
    Drain();
}

TEST_F(WindowTest, FullScreenScalesThePointerToTheModeSize)
{
    SetWindowLong(wnd, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_SYSMENU | WS_VISIBLE));
    SetWindowPos(wnd, HWND_NOTOPMOST, 0, 0, 640, 480, 0);
    const int desktopW = GetSystemMetrics(SM_CXSCREEN), desktopH = GetSystemMetrics(SM_CYSCREEN);
    int w = 0, h = 0;
    // Going full screen takes effect some time after the request, so the events are pumped until
    // the size fits, for about a second at most.
    for (int i = 0; i < 200 && (w != desktopW || h != desktopH); ++i) {
        SDL_Delay(5);
        Drain();
        SDL_GetWindowSize(wnd, &w, &h);
    }
    ASSERT_EQ(w, desktopW);
    RECT client{};
    GetClientRect(wnd, &client);
    // The program keeps seeing the mode it asked for, 640 x 480, although the real window now has
    // the size of the desktop.
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    // The pointer is given in desktop pixels; the middle of the desktop has to come out as the
    // middle of the mode, (320, 240).
    Push(Motion(desktopW / 2, desktopH / 2));
    const MSG* m = nullptr;
    std::vector<MSG> got = Drain();
    m = Find(got, WM_MOUSEMOVE);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->lParam, MAKELPARAM(320, 240));

    // The style change alone must bring back the old place and size, since no SetWindowPos
    // follows.
    SetWindowLong(wnd, GWL_STYLE, static_cast<LONG>(WS_VISIBLE | WS_CAPTION | WS_SYSMENU));
    GetClientRect(wnd, &client);
    EXPECT_EQ(client.right, 320);
    RECT window{};
    GetWindowRect(wnd, &window);
    EXPECT_EQ(window.left, 120);
}

// Where the X server has the window, in screen pixels: the rectangle a
// player sees, whatever SDL takes it for.
struct TServerGeometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const TServerGeometry&) const = default;
};

// GoogleTest finds this overload by its name and uses it to print both geometries when a
// comparison fails.
void PrintTo(const TServerGeometry& g, std::ostream* out)
{
    *out << g.width << " x " << g.height << " at " << g.x << ", " << g.y;
}

// Asks the X server over a connection of its own, so the answer does not depend on what SDL
// remembers. When something fails, the fields not filled in stay zero, which matches none of the
// geometries the test waits for.
TServerGeometry ServerGeometry(HWND wnd)
{
    SDL_SysWMinfo wm;
    // SDL needs the caller's version in the structure before it will fill it in.
    SDL_VERSION(&wm.version);
    TServerGeometry g;
    if (!SDL_GetWindowWMInfo(wnd, &wm) || wm.subsystem != SDL_SYSWM_X11)
        return g;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return g;
    XWindowAttributes attributes{};
    ::Window child = 0;
    if (XGetWindowAttributes(display, wm.info.x11.window, &attributes)) {
        // The position in the attributes is relative to the parent window, which may be a window
        // manager's frame. Translating the point (0, 0) to the root window gives the place on the
        // screen.
        XTranslateCoordinates(display, wm.info.x11.window, DefaultRootWindow(display), 0, 0, &g.x, &g.y, &child);
        g.width = attributes.width;
        g.height = attributes.height;
    }
    XCloseDisplay(display);
    return g;
}

// Whether a window manager of the EWMH runs on the test display.
bool WindowManagerOnTheDisplay()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    // With True the atom is looked up but not created, so None means that no client of this
    // display has ever named it and no such manager is running.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = check != None
                       && XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                             &format, &count, &after, &data)
                              == Success
                       && count == 1;
    if (data)
        XFree(data);
    XCloseDisplay(display);
    return found;
}

// Pumps the window's events until the server shows the geometry (bounded).
TServerGeometry SettleAt(HWND wnd, const TServerGeometry& wanted)
{
    TServerGeometry g = ServerGeometry(wnd);
    // Gives up after 200 rounds of 5 ms and returns the last geometry seen, so the caller has to
    // compare the result with what it wanted.
    for (int i = 0; i < 200 && !(g == wanted); ++i) {
        SDL_Delay(5);
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_TIMER && msg.message != WM_QUIT) {}
        g = ServerGeometry(wnd);
    }
    return g;
}

// On an X server without a window manager nobody answers the request to go
// full screen: the window covers the display itself (SDL alone would draw a
// display-sized frame into the window left as it was), and a pointer moved
// there by a player's mouse comes in pixels of the mode. Back in a window, it
// stands where it stood. On a display of the test's own, since the window
// covers everything there.
TEST(FullScreenWindow, CoversTheDisplayWithoutAWindowManager)
{
    [[maybe_unused]] const testenv::TLeaksOfTheWindowSystem notCounted;
    // Made before the window, so that the window opens on this display, and destroyed after it.
    testenv::TPrivateDisplay display;
    ASSERT_EQ(display.Error(), "");
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "Full Screen Test";
    RegisterClass(&wc);
    HWND wnd = CreateWindow("Full Screen Test", "full", WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 120, 90, 320, 240,
                            nullptr, nullptr, GetModuleHandle(nullptr), nullptr);
    ASSERT_NE(wnd, nullptr);
    // The point of the test is that nobody answers the request to go full screen; with a window
    // manager present it would prove nothing.
    ASSERT_FALSE(WindowManagerOnTheDisplay());
    const TServerGeometry windowed{120, 90, 320, 240};
    // Waits until the server shows the windowed place, since this is the place that the way back
    // is compared with.
    ASSERT_EQ(SettleAt(wnd, windowed), windowed);
    const int desktopW = GetSystemMetrics(SM_CXSCREEN), desktopH = GetSystemMetrics(SM_CYSCREEN);

    SetWindowLong(wnd, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_SYSMENU | WS_VISIBLE));
    SetWindowPos(wnd, HWND_NOTOPMOST, 0, 0, 320, 240, 0);
    EXPECT_TRUE(IsShownFullScreen(wnd));
    const TServerGeometry full{0, 0, desktopW, desktopH};
    EXPECT_EQ(SettleAt(wnd, full), full);
    int drawW = 0, drawH = 0;
    // The drawing area must cover the display as well, or the picture would fill just part of the
    // window.
    SDL_GL_GetDrawableSize(wnd, &drawW, &drawH);
    EXPECT_EQ(drawW, desktopW);
    EXPECT_EQ(drawH, desktopH);

    testenv::TXInput input(std::getenv("DISPLAY"));
    ASSERT_EQ(input.Error(), "");
    // The pointer is moved through the X server and not by a pushed event, so the coordinates take
    // the same way as those of a real mouse.
    input.MoveTo(desktopW / 4, desktopH / 4);
    LPARAM at = 0;
    for (int i = 0; i < 200 && at != MAKELPARAM(80, 60); ++i) {
        SDL_Delay(5);
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_TIMER)
            if (msg.message == WM_MOUSEMOVE)
                at = msg.lParam;
    }
    EXPECT_EQ(at, MAKELPARAM(80, 60)); // a quarter of 320 x 240

    SetWindowLong(wnd, GWL_STYLE, static_cast<LONG>(WS_VISIBLE | WS_CAPTION | WS_SYSMENU));
    EXPECT_FALSE(IsShownFullScreen(wnd));
    EXPECT_EQ(SettleAt(wnd, windowed), windowed);
    DestroyWindow(wnd);
}

int g_ticks = 0;

// Runs from DispatchMessage, not when the timer falls due, and counts timer 7 alone.
void CountTick(HWND, UINT message, UINT_PTR id, DWORD)
{
    if (message == WM_TIMER && id == 7)
        ++g_ticks;
}

TEST_F(WindowTest, TimersArriveWhileTheLoopBlocksAndWaitForOtherMessages)
{
    // Blocking: nothing else happens, so GetMessage must wake up for the timer.
    ASSERT_NE(SetTimer(wnd, 7, 20, CountTick), 0u);
    g_ticks = 0;
    MSG msg{};
    // Another message may wake the loop first, so it goes on until the callback has run. A
    // GetMessage that did not wake for timers would hang here.
    while (g_ticks == 0) {
        ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
        DispatchMessage(&msg);
    }
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, 7u);

    // A due timer comes after the messages that wait.
    ASSERT_NE(SetTimer(wnd, 8, 0, nullptr), 0u);
    PostMessage(wnd, WM_NULL, 11, 0);
    // Timer 8 is due at once and was set before WM_NULL was posted. The loop skips unrelated
    // messages and stops at whichever of the two comes first, which has to be the posted one.
    do {
        ASSERT_TRUE(GetMessage(&msg, wnd, 0, 0));
    } while (msg.message != WM_NULL && msg.message != WM_TIMER);
    EXPECT_EQ(msg.message, WM_NULL);
    ASSERT_TRUE(GetMessage(&msg, wnd, WM_TIMER, WM_TIMER));
    EXPECT_EQ(msg.wParam, 8u);
    // The timer was set without a callback, and lParam carries the callback, so it is zero.
    EXPECT_EQ(msg.lParam, 0);

    EXPECT_TRUE(KillTimer(wnd, 7));
    EXPECT_TRUE(KillTimer(wnd, 8));
    EXPECT_FALSE(KillTimer(wnd, 8));
    PostQuitMessage(3);
    // GetMessage returns false for WM_QUIT alone, which is what ends a message loop; the exit code
    // 3 travels in wParam.
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(WindowTest, CloseThroughTheDefaultProcedureDestroysTheWindow)
{
    // The timer and the posted message are left pending on purpose, to show that destroying the
    // window removes both.
    SetTimer(wnd, 1, 1000, nullptr);
    PostMessage(wnd, WM_NULL, 0, 0);
    g_received.clear();
    // SendMessage calls the procedure directly, and RecordingProc passes WM_CLOSE on to
    // DefWindowProc, so the window is already gone when the call returns.
    SendMessage(wnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(wnd));
    ASSERT_NE(Find(g_received, WM_DESTROY), nullptr);
    EXPECT_FALSE(KillTimer(wnd, 1)); // went with the window
    EXPECT_EQ(Find(Drain(), WM_NULL), nullptr);
}

TEST(ProgramIcon, IsAPictureOfStackedStones)
{
    auto* icon = static_cast<SDL_Surface*>(LoadIcon(GetModuleHandle(nullptr), "QV_ICON"));
    ASSERT_NE(icon, nullptr);
    // The same pointer comes back whatever instance is passed, so the surface is shared and a
    // caller must not free it.
    EXPECT_EQ(LoadIcon(nullptr, "QV_ICON"), icon); // one icon for the program
    EXPECT_EQ(LoadIcon(nullptr, "OTHER"), nullptr);
    ASSERT_EQ(icon->w, 32);
    // The pitch is in bytes and a pixel has four, so a quarter of it is the step from row to row.
    // The top byte of a pixel is its alpha.
    auto pixel = [icon](int x, int y) { return static_cast<const Uint32*>(icon->pixels)[y * icon->pitch / 4 + x]; };
    EXPECT_EQ(pixel(0, 0) >> 24, 0u);      // clear around the tower
    EXPECT_EQ(pixel(16, 26) >> 24, 0xFFu); // the bottom stone
    EXPECT_EQ(pixel(16, 8) >> 24, 0xFFu);  // the top stone
    EXPECT_EQ(pixel(2, 8) >> 24, 0u);      // beside the top stone
}

TEST(MessageBox, WritesToStandardErrorWhenNobodyCanClick)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(
        MessageBox(nullptr, "some files are missing!   \r\nProgram terminates...", "Stackvale", MB_OK | MB_ICONERROR),
        IDOK);
    EXPECT_EQ(MessageBox(nullptr, "You can\xB4t run\rtwice", "Warn\xB4", MB_OK | MB_ICONWARNING), IDOK);
    const std::string err = testing::internal::GetCapturedStderr();
    // The caption comes before the text, CR LF and a lone CR both become one line feed, and
    // Windows-1252 bytes come out as UTF-8. Spaces at the end of a line are kept.
    EXPECT_EQ(err, "Stackvale: some files are missing!   \nProgram terminates...\n"
                   "Warn\u00B4: You can\u00B4t run\ntwice\n");
}

// Whoever runs the tests under whatever display, a message box of the code
// under test writes to standard error at once instead of waiting for a click
// (the test programs say that nobody can click: one test once waited ten
// minutes on the box of a level whose data could not load). The box is shown
// by a child of its own, which is ended, with whatever shows its box, when
// it waits.
TEST(MessageBox, NeverWaitsForAClickInATestProgram)
{
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Puts the child in a process group of its own, so that the kill below also reaches any
        // helper it started to show the box.
        setpgid(0, 0);
        dup2(err[1], STDERR_FILENO);
        MessageBox(nullptr, "a level's data cannot load", "Stackvale", MB_OK | MB_ICONERROR);
        _exit(0);
    }
    // The read loop ends when no writer is left; if the parent kept its copy of the write end, it
    // would wait forever.
    close(err[1]);
    int status = 0;
    bool ended = false;
    // Polls for up to 15 seconds, 300 times 50 ms, because a plain waitpid would hang together
    // with a box that waits.
    for (int i = 0; i < 300 && !ended; ++i) {
        ended = waitpid(child, &status, WNOHANG) == child;
        if (!ended)
            SDL_Delay(50);
    }
    if (!ended) {
        // The negative number addresses the whole process group. The waitpid after it collects the
        // child, so that no zombie is left.
        kill(-child, SIGKILL);
        waitpid(child, &status, 0);
    }
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(err[0]);
    EXPECT_TRUE(ended) << "the box waited for a click";
    EXPECT_EQ(text, "Stackvale: a level's data cannot load\n");
}

TEST(DesktopMetrics, ReportTheScreen)
{
    SDL_DisplayMode mode{};
    ASSERT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), mode.w);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), mode.h);
    HDC dc = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32); // a 24-bit X screen keeps four bytes a pixel
    ReleaseDC(nullptr, dc);
    int64_t a = 0, b = 0, f = 0;
    ASSERT_TRUE(QueryPerformanceFrequency(&f));
    QueryPerformanceCounter(&a);
    QueryPerformanceCounter(&b);
    // Two readings in quick succession may be equal, so the counter is only required not to run
    // backwards.
    EXPECT_GE(b, a);
}

} // namespace
