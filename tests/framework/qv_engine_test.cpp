// The engine on a real window and device under X: the order of the game's
// callbacks, messages turned into callbacks, the run loop with activation,
// timers and closing, frame timing, device loss and display-mode changes.
#include "framework/qv_engine.h"
#include "platform/d3d/display_modes.h"
#include "platform/win/win_clock.h"
#include "support/gl_test_window.h"
#include "support/recording_game.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

namespace rg = recording_game;
using Strings = std::vector<std::string>;

// Each test gets its own engine, set up for a 320 by 240 window at (150, 100) but not yet opened,
// so a test can still change the request before Initialize. The recording game writes each
// callback into rg::Log, and most tests compare that log with the exact sequence they expect.
class EngineTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The object is reachable through the member and through the global; a plain timer
        // function such as Watchdog has no capture and can use only the global.
        engine = new TQVEngine;
        Engine = engine;
        rg::Install(*engine);
        engine->Caption = "Engine Test";
        engine->Width = 320;
        engine->Height = 240;
        engine->WindowX = 150;
        engine->WindowY = 100;
    }
    void TearDown() override
    {
        delete engine;
        Engine = nullptr;
        rg::Settle();
    }
    // For tests that start from a running engine. Events that arrive while the window settles
    // could change Active or add log entries, so Active is set and the log emptied only after
    // that. What a test then finds in the log, it caused itself.
    void Open()
    {
        ASSERT_EQ(engine->Initialize(), S_OK);
        rg::Settle();
        engine->Active = 1;
        rg::Log.clear();
    }
    TQVEngine* engine = nullptr;
};

TEST_F(EngineTest, InitializeOpensTheWindowAndDeviceAndCallsTheGameInOrder)
{
    ASSERT_EQ(engine->Initialize(), S_OK);
    // The window has to exist before the device, and objects are initialised before they are
    // restored. Later resets repeat only the restore half, so the split matters.
    EXPECT_EQ(rg::Log, (Strings{"create window", "init device objects", "restore device objects"}));
    EXPECT_EQ(engine->Active, 1);
    EXPECT_EQ(engine->Ready, 1);
    EXPECT_EQ(engine->Windowed, 1);

    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(engine->Wnd, &x, &y);
    SDL_GetWindowSize(engine->Wnd, &w, &h);
    EXPECT_EQ(x, 150);
    EXPECT_EQ(y, 100);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    EXPECT_STREQ(SDL_GetWindowTitle(engine->Wnd), "Engine Test");
    EXPECT_EQ(engine->Style, 0x10C80000u);

    const D3DPRESENT_PARAMETERS& pp = engine->PresentParams;
    EXPECT_EQ(pp.Windowed, 1u);
    EXPECT_EQ(pp.BackBufferWidth, 320u);
    EXPECT_EQ(pp.BackBufferHeight, 240u);
    // In a window the back buffer takes the desktop's format; BitsPerPixel is not what decides
    // here, unlike in full screen.
    EXPECT_EQ(pp.BackBufferFormat, engine->GraphicSystem.Adapters[0].DesktopMode.Format);
    EXPECT_EQ(pp.FullScreen_PresentationInterval, D3DPRESENT_INTERVAL_DEFAULT);
    EXPECT_EQ(pp.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(pp.EnableAutoDepthStencil, 1u);
    EXPECT_EQ(pp.AutoDepthStencilFormat, D3DFMT_D16);
    EXPECT_EQ(engine->BackBufferDesc.Width, 320u);
    EXPECT_EQ(engine->BackBufferDesc.Height, 240u);

    // The device state the engine sets up for the game.
    uint32_t value = 0;
    // The values are read back from the device, not from the engine's own fields, so they show
    // what drawing will really use.
    engine->Device->GetRenderState(D3DRS_DITHERENABLE, &value);
    EXPECT_EQ(value, 1u);
    engine->Device->GetRenderState(D3DRS_AMBIENT, &value);
    EXPECT_EQ(value, 0xFF000000u);
    engine->Device->GetTextureStageState(0, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, uint32_t{D3DTOP_MODULATE});
    engine->Device->GetTextureStageState(7, D3DTSS_ALPHAOP, &value);
    EXPECT_EQ(value, uint32_t{D3DTOP_DISABLE});
    engine->Device->GetTextureStageState(3, D3DTSS_MIPFILTER, &value);
    EXPECT_EQ(value, uint32_t{D3DTEXF_LINEAR});
    ASSERT_NE(engine->Font, nullptr);
    EXPECT_NE(engine->Font->Font, nullptr);
    ASSERT_NE(engine->Sprites, nullptr);
    EXPECT_NE(engine->Sprites->Sprite, nullptr);
    ASSERT_NE(Camera, nullptr);
    ASSERT_NE(engine->Input, nullptr);
    ASSERT_EQ(engine->QuadReady, 1);
    // The quad spans the whole back buffer in screen coordinates: vertex 0 lies on the bottom edge
    // (y = 240) and vertex 3 on the right edge (x = 320). Its colour starts as white with alpha 0,
    // and SetBrightness later gives it weight.
    EXPECT_EQ(engine->QuadVertices[0].y, 240.0f);
    EXPECT_EQ(engine->QuadVertices[3].x, 320.0f);
    EXPECT_EQ(engine->QuadVertices[2].rhw, 0.5f);
    EXPECT_EQ(engine->QuadVertices[1].Colour, 0x00FFFFFFu);

    // Closing mirrors opening: device objects are invalidated while the device still exists, and
    // the final cleanup comes last.
    rg::Log.clear();
    engine->CloseDevice();
    EXPECT_EQ(rg::Log, (Strings{"invalidate device objects", "final cleanup"}));
    EXPECT_EQ(engine->Device, nullptr);
    EXPECT_EQ(engine->Font, nullptr);
    EXPECT_EQ(engine->Sprites, nullptr);
    EXPECT_EQ(engine->Input, nullptr);
    rg::Log.clear();
    engine->CloseDevice(); // a second close only shuts down
    EXPECT_EQ(rg::Log, (Strings{"final cleanup"}));
}

TEST_F(EngineTest, InitializeInFullScreenTakesTheModeAsked)
{
    // These four fields are the request and must be set before Initialize, which picks adapter,
    // device and mode from them.
    engine->FullScreen = 1;
    engine->Width = 800;
    engine->Height = 600;
    engine->BitsPerPixel = 32;
    ASSERT_TRUE(engine->CanUseDisplayMode());
    ASSERT_EQ(engine->Initialize(), S_OK);
    EXPECT_EQ(engine->Windowed, 0);
    // The choice is stored as indices: CurrentAdapter leads to the adapter, its CurrentDevice to
    // the device, and that one's CurrentMode to the mode.
    const TD3DAdapterInfo& adapter = engine->GraphicSystem.Adapters[engine->GraphicSystem.CurrentAdapter];
    const TD3DDeviceInfo& device = adapter.Devices[adapter.CurrentDevice];
    EXPECT_EQ(device.Windowed, 0);
    EXPECT_EQ(device.Modes[device.CurrentMode].Width, 800u);
    EXPECT_EQ(device.Modes[device.CurrentMode].Format, D3DFMT_X8R8G8B8);
    const D3DPRESENT_PARAMETERS& pp = engine->PresentParams;
    EXPECT_EQ(pp.Windowed, 0u);
    EXPECT_EQ(pp.BackBufferWidth, 800u);
    EXPECT_EQ(pp.BackBufferHeight, 600u);
    EXPECT_EQ(pp.BackBufferFormat, D3DFMT_X8R8G8B8);
    // Full screen presents without waiting for the vertical blank, where a window uses the default
    // interval. Pacing is therefore left to the engine, as the refresh-rate test below shows.
    EXPECT_EQ(pp.FullScreen_PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
    EXPECT_EQ(GetWindowLong(engine->Wnd, GWL_STYLE), static_cast<LONG>(0x90080000u));
    RECT client{};
    GetClientRect(engine->Wnd, &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    rg::Log.clear();
    ASSERT_EQ(engine->PresentFrame(), S_OK);
    EXPECT_EQ(rg::Log, (Strings{"render"}));
}

TEST_F(EngineTest, ARequestNoDeviceServesFailsBeforeAnyWindow)
{
    // A full-screen size has to match a listed mode exactly, and 700 by 500 does not. Wnd and D3D
    // are still null afterwards, so the failure leaves nothing to undo and the same engine can be
    // asked again further down.
    engine->FullScreen = 1;
    engine->Width = 700;
    engine->Height = 500;
    EXPECT_FALSE(engine->CanUseDisplayMode());
    EXPECT_EQ(engine->Initialize(), E_FAIL);
    EXPECT_EQ(engine->Wnd, nullptr);
    EXPECT_EQ(engine->D3D, nullptr);
    engine->Width = 800;
    engine->Height = 600;
    engine->BitsPerPixel = 24; // no format belongs to 24 bits
    EXPECT_FALSE(engine->CanUseDisplayMode());
    engine->BitsPerPixel = 32;
    EXPECT_TRUE(engine->CanUseDisplayMode());
    // In a window no listed mode is needed, so the stencil demand alone makes this request fail.
    // Initialize reports it with a different code than the unlisted mode above.
    engine->FullScreen = 0;
    engine->MinStencilBits = 9; // no depth-stencil format has that many
    EXPECT_FALSE(engine->CanUseDisplayMode());
    EXPECT_EQ(engine->Initialize(), D3DAPPERR_NOCOMPATIBLEDEVICES);
}

TEST_F(EngineTest, MessagesReachTheGameAsCallbacks)
{
    Open();
    // Key callbacks read the live modifier state, so it has to be neutral or the expected key
    // entries would gain extra bits.
    SDL_SetModState(KMOD_NONE);
    // An entry reads: event, button (0 left, 1 right, 2 middle) for presses and releases, state
    // bits, x, y. The state bits are not the MK_ values: shift counts 1, control 4, left 8, right
    // 16, middle 32. So left with shift logs 9 and right with control logs 20. For keys, bit 29 of
    // lParam adds 2. Coordinates are unsigned words: 0xFFFF0001 gives x = 1 and y = 65535, not -1.
    struct Case {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        const char* logged; // null: no callback
    } cases[] = {
        {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(10, 20), "mouse down 0 9 10 20"},
        {WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, MAKELPARAM(1, 2), "mouse down 1 20 1 2"},
        {WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(3, 4), "mouse down 2 32 3 4"},
        {WM_MOUSEMOVE, 0, static_cast<LPARAM>(0xFFFF0001u), "mouse move 0 1 65535"},
        {WM_LBUTTONUP, 0, MAKELPARAM(5, 6), "mouse up 0 0 5 6"},
        {WM_RBUTTONUP, MK_LBUTTON, MAKELPARAM(5, 6), "mouse up 1 8 5 6"},
        {WM_MBUTTONUP, 0, MAKELPARAM(7, 8), "mouse up 2 0 7 8"},
        {WM_KEYDOWN, 'A', 1, "key down 65 0"},
        {WM_KEYDOWN, VK_SPACE, 1 | (1 << 29), "key down 32 2"},
        {WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0000001u), "key up 27 0"},
        {WM_SYSKEYDOWN, 'X', 1 | (1 << 29), nullptr},
        {WM_SYSKEYUP, 'X', static_cast<LPARAM>(0xE0000001u), nullptr},
        {WM_RBUTTONDBLCLK, MK_RBUTTON, MAKELPARAM(5, 6), nullptr},
    };
    // SendMessage returns only after the window procedure has run, so the log can be checked at
    // once. The result is 0 for the messages that reach no callback as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged ? c.logged : "none");
        rg::Log.clear();
        EXPECT_EQ(SendMessage(engine->Wnd, c.msg, c.wParam, c.lParam), 0);
        EXPECT_EQ(rg::Log, c.logged ? Strings{c.logged} : Strings{});
    }
    // Shift and control of key messages are the keys' state at that moment.
    SDL_SetModState(static_cast<SDL_Keymod>(KMOD_LSHIFT | KMOD_RCTRL));
    rg::Log.clear();
    SendMessage(engine->Wnd, WM_KEYDOWN, 'Z', 1);
    // The modifier state belongs to SDL and not to the engine, so it would outlive this test if it
    // were not put back.
    SDL_SetModState(KMOD_NONE);
    // 90 is 'Z', and 5 is shift (1) plus control (4); here the left shift and the right control
    // key were enough to set them.
    EXPECT_EQ(rg::Log, (Strings{"key down 90 5"}));
}

TEST_F(EngineTest, RefusedCloseKeepsEverythingAndAllowedCloseEndsTheLoop)
{
    Open();
    // The game's answer to the close query. With a refusal the window, the device and Ready must
    // all stay as they were.
    rg::AllowClose = false;
    SendMessage(engine->Wnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(rg::Log, (Strings{"close query preset"}));
    EXPECT_TRUE(IsWindow(engine->Wnd));
    EXPECT_NE(engine->Device, nullptr);
    EXPECT_EQ(engine->Ready, 1);

    rg::AllowClose = true;
    rg::Log.clear();
    // Posted, not sent, so that Run itself takes the close from the queue; the quit message that
    // follows is what ends the loop.
    PostMessage(engine->Wnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(engine->Run(), 0); // the loop sees the quit message posted by the close
    EXPECT_EQ(rg::Log, (Strings{"close query preset", "invalidate device objects", "final cleanup"}));
    EXPECT_EQ(engine->Device, nullptr);
    EXPECT_EQ(engine->Wnd, nullptr);
}

// On the third tick the timer is stopped before the engine is made active again, so no fourth
// "timer" entry can slip in between the later frames.
void TimerTick(HWND wnd, UINT, UINT_PTR, DWORD)
{
    rg::Log.push_back("timer");
    if (rg::Entries("timer").size() == 3) {
        KillTimer(wnd, 1);
        PostMessage(wnd, WM_ACTIVATEAPP, 1, 0);
    }
}

TEST_F(EngineTest, LoopDrawsWhileActiveAndWaitsWithTimersWhileInactive)
{
    Open();
    // Frames count from 1. Frame 2 deactivates the engine and starts the timer, three ticks pass
    // without a frame, the third reactivates it, and frame 4 quits. That gives two renders, three
    // timers, two renders. Ticks are delivered while inactive only because the waiting loop still
    // handles messages.
    rg::FrameScript = [this](int frame) {
        if (frame == 2) {
            // Leave: the loop must stop drawing until the third tick comes back.
            PostMessage(engine->Wnd, WM_ACTIVATEAPP, 0, 0);
            SetTimer(engine->Wnd, 1, 10, TimerTick);
        }
        if (frame == 4)
            engine->RequestQuit();
    };
    engine->Run();
    Strings frames;
    for (const std::string& e : rg::Log)
        if (e == "render" || e == "timer")
            frames.push_back(e);
    EXPECT_EQ(frames, (Strings{"render", "render", "timer", "timer", "timer", "render", "render"}));
    EXPECT_EQ(engine->Device, nullptr); // the quit request closed the device
}

TEST_F(EngineTest, MinimisingStopsFramesAndRestoringResumesThem)
{
    Open();
    rg::FrameScript = [this](int frame) {
        if (frame == 1) {
            // Sent, so Active is already 0 on the next line, inside the frame. The restore is
            // posted instead and is handled only once this frame has returned to the loop.
            SendMessage(engine->Wnd, WM_SIZE, SIZE_MINIMIZED, 0);
            EXPECT_EQ(engine->Active, 0);
            PostMessage(engine->Wnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(320, 240));
            PostMessage(engine->Wnd, WM_NULL, 0, 0);
        }
        if (frame == 2)
            engine->RequestQuit();
    };
    engine->Run();
    // Frame 2 requests the quit, so reaching it proves that drawing came back, and a count above 2
    // would mean frames after the quit.
    EXPECT_EQ(rg::Frames, 2);
}

TEST_F(EngineTest, FrameTimeIsSmoothedWithATenthOfEachNewFrame)
{
    int64_t frequency = 0;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    ASSERT_EQ(engine->UsePerfCounter, 1);
    EXPECT_NEAR(engine->SecondsPerTick, 1.0 / static_cast<double>(frequency), 1e-15);
    float sum = 0;
    // Fakes a frame of the given length without sleeping: LastCounter is moved back by that many
    // ticks, and UpdateFrame then measures the gap. The real time spent between the two calls is
    // added, but only a tenth of it counts, so the tolerance of 0.0002 s forgives a delay of up to
    // 2 ms.
    auto frameOf = [&](double seconds) {
        int64_t now = 0;
        QueryPerformanceCounter(&now);
        engine->LastCounter = now - static_cast<int64_t>(seconds * static_cast<double>(frequency));
        engine->UpdateFrame();
        sum += engine->ElapsedTime;
        return engine->ElapsedTime;
    };
    engine->ElapsedTime = 0;
    engine->Time = 0;
    EXPECT_NEAR(frameOf(0.050), 0.005, 2e-4); // the first frame counts a tenth
    // Each step keeps nine tenths of the old value. After 80 steps about 0.0002 of the starting
    // difference of 0.005 remains, which is far below the tolerance.
    for (int i = 0; i < 80; ++i)
        frameOf(0.010);
    EXPECT_NEAR(engine->ElapsedTime, 0.010, 2e-4);
    // 0.9 * 0.010 + 0.1 * 0.100 = 0.019.
    EXPECT_NEAR(frameOf(0.100), 0.019, 2e-4); // one slow frame is damped
    // Time adds up the smoothed values, not the measured ones, so it stays in step with what the
    // game receives as ElapsedTime.
    EXPECT_FLOAT_EQ(engine->Time, sum);
}

TEST_F(EngineTest, FramesPerSecondCountTheSecondThatIsFull)
{
    // Each GetFPS call counts one frame and adds ElapsedTime. The sums are 0.3, 0.6, 0.9 and 1.2,
    // so the fourth call fills a second and publishes 4. The surplus of 0.2 is dropped: if it were
    // carried over, the seventh call would already fill the next second and show 3.
    engine->ElapsedTime = 0.3f;
    Strings counts;
    for (int i = 0; i < 8; ++i)
        counts.push_back(std::to_string(engine->GetFPS()));
    EXPECT_EQ(counts, (Strings{"0", "0", "0", "4", "4", "4", "4", "4"}));
}

TEST_F(EngineTest, WaitFrameReturnsAtLeastTheMinimumAfterThePreviousReturn)
{
    engine->WaitFrame(0.015f);
    // WaitStart holds the counter reading of the last return and is the point the next wait
    // measures from. The first call here only provides that reference.
    const int64_t first = engine->WaitStart;
    engine->WaitFrame(0.015f);
    EXPECT_GE(static_cast<double>(engine->WaitStart - first) * engine->SecondsPerTick, 0.015);
    const int64_t second = engine->WaitStart;
    engine->WaitFrame(0.0f); // nothing to wait for: no fresh reading
    EXPECT_EQ(engine->WaitStart, second);
}

// Frames of 15 ms at least, back to back: each wait ends no sooner than
// 15 ms after the one before and, unless held up, hardly later; and the
// waits sleep: the thread's processor time stays well below their time.
TEST_F(EngineTest, WaitFrameHoldsFramesTo15MillisecondsSleeping)
{
    // Processor time of this thread alone, which stands still while the thread sleeps; this is how
    // a sleeping wait is told from a spinning one.
    auto threadSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
    };
    constexpr int Frames = 20;
    engine->WaitFrame(0.015f);
    std::vector<double> frames;
    const double cpuStart = threadSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Frames; ++i) {
        const int64_t before = engine->WaitStart;
        engine->WaitFrame(0.015f);
        // Measured from one WaitStart to the next, so the whole frame is covered, including the
        // little time spent between two waits.
        frames.push_back(static_cast<double>(engine->WaitStart - before) * engine->SecondsPerTick);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = threadSeconds() - cpuStart;
    for (double f : frames)
        EXPECT_GE(f, 0.015);
    // As precise as reading the clock in a loop: a frame that is not held up
    // by the machine's other work ends within a fraction of a millisecond
    // of its 15 ms (a busy machine may hold up most of them, not all).
    std::sort(frames.begin(), frames.end());
    // Index 20 / 4 = 5 of the sorted times is the sixth fastest, so at least six of the 20 frames
    // must end within 0.3 ms of their minimum.
    EXPECT_LT(frames[Frames / 4], 0.0153) << "the fastest quarter of the frames";
    EXPECT_LT(cpu, wall / 2) << "processor time of the waits";

    // A short wait sleeps for half of it at least.
    engine->WaitFrame(0.002f);
    // The wait just before has set a fresh reference, so nearly the full 2 ms are waited here.
    // Sleeping for half leaves about 1 ms of clock reading, and the limit of 1.5 ms adds some
    // slack.
    const double shortStart = threadSeconds();
    engine->WaitFrame(0.002f);
    EXPECT_LT(threadSeconds() - shortStart, 0.0015);
}

// Full screen presents at once, but a frame that sets itself no minimum
// time (a menu's) is held to the display's rate: a dozen take eleven
// periods at least, where frames of 1 ms at least go faster.
TEST_F(EngineTest, InFullScreenFramesWithoutAMinimumKeepToTheRefreshRate)
{
    engine->FullScreen = 1;
    engine->Width = 800;
    engine->Height = 600;
    engine->BitsPerPixel = 32;
    ASSERT_TRUE(engine->CanUseDisplayMode());
    ASSERT_EQ(engine->Initialize(), S_OK);
    rg::Settle();
    engine->Active = 1;
    bool minimum = false;
    // The wait happens inside the render callback, where a game would call it; that call is what
    // marks the frame as having its own minimum. The flag is captured by reference, so both runs
    // share one script.
    rg::FrameScript = [&](int) {
        if (minimum)
            engine->WaitFrame(0.001f);
    };
    constexpr int Frames = 12;
    auto frames = [&](bool withMinimum) {
        minimum = withMinimum;
        // One frame goes by untimed, so the clock starts right after a present and the mode switch
        // is not counted.
        engine->PresentFrame();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < Frames; ++i)
            EXPECT_EQ(engine->PresentFrame(), S_OK);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // At 60 Hz eleven periods are about 0.183 s. Twelve frames of 1 ms need little more than 0.012
    // s, so the second run stays clearly below the same bound.
    EXPECT_GE(frames(false), (Frames - 1) / 60.0);
    EXPECT_LT(frames(true), (Frames - 1) / 60.0);
}

TEST_F(EngineTest, FramesAreClearedToTheClearColourAndBrightened)
{
    Open();
    engine->ClearColor = 0xFF336699;
    std::vector<uint32_t> pixels;
    uint32_t w = 0, h = 0;
    // Pixels are read within the callback, after the clear and before the present, because
    // D3DSWAPEFFECT_DISCARD leaves the back buffer undefined once it has been presented.
    rg::FrameScript = [&](int frame) {
        if (frame == 1) {
            pixels = engine->Device->ReadRenderTarget(&w, &h);
            gltest::WritePng(gltest::TestOutputFile("engine_clear"), pixels, w, h);
        }
        if (frame == 2) {
            engine->SetBrightness(100);
            engine->DrawBrightness();
            pixels = engine->Device->ReadRenderTarget(&w, &h);
            gltest::WritePng(gltest::TestOutputFile("engine_brightness"), pixels, w, h);
            engine->RequestQuit();
        }
    };
    ASSERT_EQ(engine->PresentFrame(), S_OK);
    ASSERT_EQ(w, 320u);
    ASSERT_EQ(h, 240u);
    // The top byte is masked off, since only red, green and blue are compared. A corner and the
    // centre together show that the clear covered more than one region.
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0x336699u);
    EXPECT_EQ(pixels[h / 2 * w + w / 2] & 0xFFFFFF, 0x336699u);
    ASSERT_EQ(engine->PresentFrame(), S_OK);
    // 100/255 of white added: 0x33 + 100 = 0x97, 0x66 + 100 = 0xCA, 0x99 + 100 = 0xFD.
    const uint32_t p = pixels[h / 2 * w + w / 2];
    // The blend may round, so each channel is allowed to differ by 2.
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 0x97, 2);
    EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 0xCA, 2);
    EXPECT_NEAR(static_cast<int>(p & 0xFF), 0xFD, 2);
    EXPECT_EQ(engine->QuadBrightness, 100);
}

TEST_F(EngineTest, ALostDeviceSkipsFramesAndIsResetWhenItCanBe)
{
    Open();
    engine->Device->SimulateDeviceLoss();
    ASSERT_EQ(engine->PresentFrame(), S_OK);
    EXPECT_EQ(rg::Log, Strings{}); // lost: no frame, no reset
    engine->Device->RestoreLostDevice();
    // The frame that finds the device ready again is spent on the reset: it logs invalidate and
    // restore but no render. Drawing resumes with the next call.
    ASSERT_EQ(engine->PresentFrame(), S_OK);
    EXPECT_EQ(rg::Log, (Strings{"invalidate device objects", "restore device objects"}));
    EXPECT_EQ(engine->QuadReady, 1);
    rg::Log.clear();
    ASSERT_EQ(engine->PresentFrame(), S_OK);
    EXPECT_EQ(rg::Log, (Strings{"render"}));
}

TEST_F(EngineTest, TheCameraIsAppliedAgainAfterAReset)
{
    Open();
    Camera->Position = D3DXVECTOR3(3, 4, -20);
    Camera->LookAt = D3DXVECTOR3(0, 2, 0);
    Camera->Apply();
    Camera->SetProjection(1.0f, 1.5f, 5.0f, 400.0f);
    // Copies taken before the loss. Reset puts the device's transforms back to their defaults, so
    // finding these values on the device afterwards means that they were set again.
    const D3DXMATRIX view = Camera->View, projection = Camera->Projection;
    engine->Device->SimulateDeviceLoss();
    ASSERT_EQ(engine->PresentFrame(), S_OK);
    engine->Device->RestoreLostDevice();
    ASSERT_EQ(engine->PresentFrame(), S_OK); // resets the device
    // Makes sure the reset really took place; otherwise the comparisons below would say nothing
    // about it.
    ASSERT_EQ(engine->Device->TestCooperativeLevel(), S_OK);
    D3DMATRIX onDevice;
    engine->Device->GetTransform(D3DTS_VIEW, &onDevice);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(onDevice.m[r][c], view.m[r][c]) << r << c;
    engine->Device->GetTransform(D3DTS_PROJECTION, &onDevice);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(onDevice.m[r][c], projection.m[r][c]) << r << c;
    EXPECT_NE(engine->Sprites->Sprite, nullptr);
}

// One request to ChangeDisplayMode, in the order of its arguments.
struct ModeStep {
    int32_t w, h, bpp;
    bool fullScreen;
};

TEST_F(EngineTest, DisplayModeChangesKeepManagedResourcesAndRebuildTheDefaultPool)
{
    Open();
    IDirect3DTexture8* texture = nullptr;
    // A managed texture survives Reset, so this one is created once and must stay usable through
    // all the steps. A default-pool resource held like this would make the reset fail.
    ASSERT_EQ(engine->Device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), S_OK);
    // From the 320 by 240 window the steps go window to full screen, full screen to another size
    // and depth, and back to a window, then once more each way. The last step restores the opening
    // size, which the refused change at the end relies on.
    const ModeStep steps[] = {
        {800, 600, 32, true}, {640, 480, 16, true}, {400, 300, 32, false}, {1024, 768, 32, true}, {320, 240, 32, false},
    };
    for (const ModeStep& s : steps) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + (s.fullScreen ? " full" : " window"));
        rg::Log.clear();
        ASSERT_EQ(engine->ChangeDisplayMode(s.w, s.h, s.bpp, s.fullScreen), S_OK);
        // No final cleanup and no new init: the same device is reset rather than closed and opened
        // again.
        EXPECT_EQ(rg::Log, (Strings{"invalidate device objects", "restore device objects"}));
        EXPECT_EQ(engine->Ready, 1);
        EXPECT_EQ(engine->Windowed, s.fullScreen ? 0 : 1);
        EXPECT_EQ(engine->FullScreen, s.fullScreen ? 1 : 0);
        EXPECT_EQ(engine->Width, s.w);
        EXPECT_EQ(engine->BackBufferDesc.Width, static_cast<uint32_t>(s.w));
        EXPECT_EQ(engine->BackBufferDesc.Height, static_cast<uint32_t>(s.h));
        EXPECT_EQ(engine->PresentParams.FullScreen_PresentationInterval,
                  s.fullScreen ? D3DPRESENT_INTERVAL_IMMEDIATE : D3DPRESENT_INTERVAL_DEFAULT);
        EXPECT_EQ(engine->QuadReady, 1);
        EXPECT_EQ(engine->QuadVertices[3].x, static_cast<float>(s.w));
        EXPECT_EQ(GetWindowLong(engine->Wnd, GWL_STYLE), static_cast<LONG>(s.fullScreen ? 0x90080000u : 0x10C80000u));
        RECT client{};
        GetClientRect(engine->Wnd, &client);
        EXPECT_EQ(client.right, s.w);
        EXPECT_EQ(client.bottom, s.h);
        D3DMATRIX projection{};
        engine->Device->GetTransform(D3DTS_PROJECTION, &projection);
        EXPECT_EQ(projection._11, Camera->Projection._11); // the camera survives the reset
        // A perspective projection has 1 here, where the identity matrix has 0, so this tells a
        // restored camera from a device left at its defaults.
        EXPECT_EQ(projection._34, 1.0f);
        D3DSURFACE_DESC desc{};
        EXPECT_EQ(texture->GetLevelDesc(0, &desc), S_OK);
        EXPECT_EQ(desc.Width, 8u);
        rg::Log.clear();
        ASSERT_EQ(engine->PresentFrame(), S_OK);
        EXPECT_EQ(rg::Log, (Strings{"render"}));
    }
    texture->Release();

    // A size no device lists changes nothing.
    rg::Log.clear();
    // The request is turned down before anything is invalidated; the log stays empty and the
    // engine keeps its size and stays ready.
    EXPECT_EQ(engine->ChangeDisplayMode(700, 500, 32, true), E_FAIL);
    EXPECT_EQ(rg::Log, Strings{});
    EXPECT_EQ(engine->Width, 320);
    EXPECT_EQ(engine->Ready, 1);
}

TEST_F(EngineTest, InFullScreenTheMouseComesInPixelsOfTheMode)
{
    Open();
    ASSERT_EQ(engine->ChangeDisplayMode(640, 480, 16, true), S_OK);
    const int desktopW = GetSystemMetrics(SM_CXSCREEN), desktopH = GetSystemMetrics(SM_CYSCREEN);
    int w = 0, h = 0;
    // The window reaches full size only after the window system has handled the change, which can
    // take several rounds of events; the limit of 100 keeps a failure from hanging the test.
    for (int i = 0; i < 100 && w != desktopW; ++i) {
        rg::Settle();
        SDL_GetWindowSize(engine->Wnd, &w, &h);
    }
    ASSERT_EQ(w, desktopW);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(engine->Wnd);
    // The SDL window covers the desktop while the game works in 640 by 480, so the position has to
    // be scaled. On a desktop of 1920 by 1080, for example, 960 * 640 / 1920 = 320 and 540 * 480 /
    // 1080 = 240.
    e.motion.x = desktopW / 2;
    e.motion.y = desktopH / 2;
    SDL_PushEvent(&e);
    rg::Log.clear();
    rg::Settle();
    // The pointer at the middle of the desktop is the middle of the mode (the
    // X server may report it there once more as the window settles).
    const Strings moves = rg::Entries("mouse move");
    ASSERT_FALSE(moves.empty());
    for (const std::string& move : moves)
        EXPECT_EQ(move, "mouse move 0 320 240");
}

TEST_F(EngineTest, AFailedResetStillLetsTheWindowClose)
{
    Open();
    rg::AllowClose = false;                      // the game would only quit in a frame
    IDirect3DVertexBuffer8* forgotten = nullptr; // a default-pool buffer keeps Reset from working
    ASSERT_EQ(engine->Device->CreateVertexBuffer(64, 0, D3DFVF_SCREENVERTEX, D3DPOOL_DEFAULT, &forgotten), S_OK);
    // Failed HRESULT values are negative. The old mode is not brought back either: Ready stays 0.
    EXPECT_LT(engine->ChangeDisplayMode(800, 600, 32, true), 0);
    EXPECT_EQ(engine->Ready, 0);
    forgotten->Release();
    PostMessage(engine->Wnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(engine->Run(), 0);
    // With Ready at 0 the game is not asked, so its refusal cannot hold the window open.
    EXPECT_EQ(rg::Entries("close query"), Strings{});
    EXPECT_EQ(engine->Wnd, nullptr);
}

// Global because the callback that releases it is a plain function without a capture.
IDirect3DVertexBuffer8* g_forgotten = nullptr;
int g_invalidations = 0;

// The game lets go of its buffer only when the device goes.
void ReleaseForgottenOnClose()
{
    rg::Log.push_back("invalidate device objects");
    // The first invalidation belongs to the reset, which must fail, so the buffer is kept. The
    // second comes from closing the device, and there the reference is given up.
    if (++g_invalidations == 2 && g_forgotten != nullptr) {
        g_forgotten->Release();
        g_forgotten = nullptr;
    }
}

// Processor time used by the calling thread; only the difference between two calls has a meaning,
// and sleeping adds nothing to it.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Ends a loop that would otherwise never end.
void Watchdog(HWND, UINT, UINT_PTR, DWORD)
{
    rg::Log.push_back("watchdog");
    Engine->RequestQuit();
}

// Works once: a timer repeats until it is killed, so it removes itself before posting the close.
void CloseWindowTimer(HWND wnd, UINT, UINT_PTR id, DWORD)
{
    KillTimer(wnd, id);
    PostMessage(wnd, WM_CLOSE, 0, 0);
}

// A minimised full-screen window: the device is lost and no frame can be
// drawn. The loop sleeps instead of polling, and a close (a window closed, a
// SIGTERM) is acted on at once instead of waiting for a frame that never comes.
TEST_F(EngineTest, WhileTheDeviceIsLostTheLoopWaitsAndACloseEndsIt)
{
    Open();
    rg::AllowClose = false; // the game would only quit in a frame
    engine->Device->SimulateDeviceLoss();
    // The close comes after 0.6 s and the watchdog after 3 s. A run shorter than 2 s was therefore
    // ended by the close, and the long idle stretch gives the processor-time check something to
    // measure.
    SetTimer(engine->Wnd, 1, 600, CloseWindowTimer);
    SetTimer(engine->Wnd, 2, 3000, Watchdog);
    const double cpuBefore = ThreadSeconds();
    const uint32_t wallBefore = GetTickCount();
    EXPECT_EQ(engine->Run(), 0);
    const double cpu = ThreadSeconds() - cpuBefore;
    // Unsigned subtraction gives the right difference even if the tick count wraps around in
    // between.
    const double wall = (GetTickCount() - wallBefore) / 1000.0;
    EXPECT_EQ(rg::Entries("watchdog"), Strings{});
    EXPECT_EQ(rg::Entries("render"), Strings{});
    EXPECT_EQ(rg::Entries("final cleanup"), Strings{"final cleanup"});
    EXPECT_EQ(engine->Device, nullptr);
    EXPECT_LT(wall, 2.0);
    EXPECT_LT(cpu, 0.5 * wall) << "the loop polled while nothing could be drawn";
}

TEST_F(EngineTest, AFrameThatKeepsFailingClosesTheWindow)
{
    Open();
    rg::AllowClose = false;
    g_invalidations = 0;
    // Replaces the recording game's callback, so it has to come after SetUp has installed that
    // one; it logs the same text.
    engine->OnInvalidateDeviceObjects = ReleaseForgottenOnClose;
    ASSERT_EQ(engine->Device->CreateVertexBuffer(64, 0, D3DFVF_SCREENVERTEX, D3DPOOL_DEFAULT, &g_forgotten), S_OK);
    // Lost and at once recoverable, so the first pass of the loop tries a reset, and the buffer
    // still held makes it fail. Nobody posts a close here: Run has to end by itself.
    engine->Device->SimulateDeviceLoss();
    engine->Device->RestoreLostDevice();
    EXPECT_EQ(engine->Run(), 0); // the reset fails, the window closes
    EXPECT_EQ(engine->Device, nullptr);
    // Null only if a second invalidation took place, which shows that the device was closed in the
    // proper order after the failed reset.
    EXPECT_EQ(g_forgotten, nullptr);
    EXPECT_EQ(rg::Entries("render"), Strings{});
    EXPECT_EQ(rg::Entries("close query"), Strings{});
}

} // namespace
