// The per-frame dispatcher and the engine callbacks: which handler each game
// state runs, the frame work before it, the brightness quad after it, the
// mouse record and the close request.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/qv_engine.h"
#include "framework/u_helperfunctions.h"
#include "frontend/u_Callbacks.h"
#include "support/keep_values.h"
#include "support/render_test_device.h"
#include "ui/u_Variables.h"

namespace {

// The handlers are lambdas without captures, so what they see must go into globals. Elapsed time
// and the slow flag are copied while the handler runs, which shows that OnRender settled them
// before calling it.
std::vector<std::string> Calls;
float SeenElapsed = 0;
bool SeenSlow = false;

// Reads through Engine, so the global must be set before a frame is run with these handlers.
void Record(const char* name)
{
    Calls.emplace_back(name);
    SeenElapsed = Engine->ElapsedTime;
    SeenSlow = SlowFrame;
}

// Fills the handlers that depend on the game state, each recording its own name; NameKey is not
// among them.
TStateHandlers RecordingHandlers()
{
    TStateHandlers h;
    h.LoadingFrame = [] { Record("LoadingFrame"); };
    h.MenuFrame = [] { Record("MenuFrame"); };
    h.Play = [] { Record("Play"); };
    h.BigHint = [] { Record("BigHint"); };
    h.LevelChange = [] { Record("LevelChange"); };
    h.MenuFadeOut = [] { Record("MenuFadeOut"); };
    h.ReturnToMenu = [] { Record("ReturnToMenu"); };
    return h;
}

class DispatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = Engine;
        Engine = &engine_;
        // Replaces the whole table, so no handler of the program runs in these tests.
        StateHandlers = RecordingHandlers();
        Calls.clear();
        ResetProgramVariables();
    }
    void TearDown() override
    {
        Engine = previous_;
        StateHandlers = TStateHandlers{};
    }

    // Constructed with the fixture, so it takes the values before SetUp calls
    // ResetProgramVariables.
    KeepValues<uint8_t, int8_t, bool, float, TMouseState, uint8_t> keep_{GameState,     Brightness, QuitRequested,
                                                                         SlowFrameTime, MouseState, PreviousMenuPage};
    TQVEngine engine_;
    TQVEngine* previous_ = nullptr;
};

// States 30, 35 and 40 share one handler, as do 60, 65 and 70, and 0 and 1. Values between and
// beyond the groups, such as 41, 55 and 71, must run nothing and do no harm.
TEST_F(DispatcherTest, EachGameStateRunsItsHandler)
{
    struct Case {
        uint8_t state;
        const char* handler; // null: nothing runs
    } const cases[] = {
        {0, "LoadingFrame"},  {1, "LoadingFrame"},  {10, "MenuFrame"},   {20, "Play"},        {25, "BigHint"},
        {30, "LevelChange"},  {35, "LevelChange"},  {40, "LevelChange"}, {50, "MenuFadeOut"}, {60, "ReturnToMenu"},
        {65, "ReturnToMenu"}, {70, "ReturnToMenu"}, {2, nullptr},        {19, nullptr},       {29, nullptr},
        {41, nullptr},        {45, nullptr},        {55, nullptr},       {71, nullptr},       {255, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        Calls.clear();
        GameState = c.state;
        OnRender();
        // Comparing the whole list also catches a handler that runs twice or a second one that
        // runs after it.
        EXPECT_EQ(Calls, c.handler ? std::vector<std::string>{c.handler} : std::vector<std::string>{});
    }
    // The program's table has a handler for every state group.
    const TStateHandlers program = ProgramStateHandlers();
    // Only checked for being there, not called: the program's own handlers would need far more set
    // up than this fixture has.
    for (const TNotifyProc handler : {program.LoadingFrame, program.MenuFrame, program.Play, program.BigHint,
                                      program.LevelChange, program.MenuFadeOut, program.ReturnToMenu}) {
        EXPECT_NE(handler, nullptr);
    }
    EXPECT_NE(program.NameKey, nullptr);
    // A state whose handler is not there yet runs nothing.
    StateHandlers.MenuFrame = nullptr;
    GameState = 10;
    Calls.clear();
    OnRender();
    EXPECT_TRUE(Calls.empty());
}

// State 19 does not wait and 29 does, so the limit lies between them. 29, 45 and 255 have no
// handler and still wait, so the wait does not hang on a handler being run.
TEST_F(DispatcherTest, GameStatesWaitOutTheMinimumFrameTime)
{
    for (const auto& [state, waits] :
         {std::pair{19, false}, std::pair{10, false}, std::pair{29, true}, std::pair{45, true}, std::pair{255, true}}) {
        SCOPED_TRACE(state);
        // The last wait ended long ago: waiting returns at once and restarts the wait.
        engine_.WaitStart = 0;
        engine_.WaitCounter = int64_t{1} << 50;
        GameState = static_cast<uint8_t>(state);
        OnRender();
        // WaitStart was set to 0 above, and only a wait writes a new start time into it.
        EXPECT_EQ(engine_.WaitStart != 0, waits);
    }
}

// A frame is slow only when it takes longer than 1/15 second: exactly 1/15 is not slow, and
// nextafter gives the very next float above, which is. An elapsed time of 0 is raised to 1.0e-8,
// so the handler does not see a zero.
TEST_F(DispatcherTest, FrameTimeFloorAndSlowFrames)
{
    const float slow = 1.0f / 15.0f;
    struct Case {
        float elapsed, seen;
        bool slowFrame;
    } const cases[] = {
        {0.0f, 1.0e-8f, false}, {0.016f, 0.016f, false},
        {slow, slow, false},    {std::nextafter(slow, 1.0f), std::nextafter(slow, 1.0f), true},
        {0.5f, 0.5f, true},
    };
    GameState = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        // Set anew for each case, because OnRender writes the raised value back into the engine,
        // where Record reads it.
        engine_.ElapsedTime = c.elapsed;
        OnRender();
        EXPECT_EQ(SeenElapsed, c.seen);
        EXPECT_EQ(SeenSlow, c.slowFrame);
        EXPECT_EQ(SlowFrame, c.slowFrame);
    }
}

// Buttons 0, 1 and 2 are left, right and middle. The Down flags follow the button, while the Click
// flags stay set after the release.
TEST_F(DispatcherTest, MouseRecordFromTheMouseCallbacks)
{
    // Starts from an empty record, so that each flag seen below comes from the calls of this test.
    MouseState = TMouseState{};
    OnMouseMove(0, 120, 340);
    OnMouseDown(0, 0, 5, 6);
    EXPECT_TRUE(MouseState.LeftClick);
    EXPECT_TRUE(MouseState.LeftDown);
    OnMouseUp(0, 0, 7, 8);
    EXPECT_TRUE(MouseState.LeftClick) << "click events stay until handled";
    EXPECT_FALSE(MouseState.LeftDown);
    EXPECT_EQ(MouseState.X, 120) << "downs and ups do not move the pointer";
    EXPECT_EQ(MouseState.Y, 340);

    // A double click of the right button is two downs and two ups.
    for (int i = 0; i < 2; ++i) {
        OnMouseDown(1, 0, 0, 0);
        EXPECT_TRUE(MouseState.RightDown);
        OnMouseUp(1, 0, 0, 0);
    }
    EXPECT_TRUE(MouseState.RightClick);
    EXPECT_FALSE(MouseState.RightDown);
    OnMouseDown(2, 0, 0, 0);
    EXPECT_TRUE(MouseState.MiddleClick && MouseState.MiddleDown);
    OnMouseDown(3, 0, 0, 0); // a fourth button means nothing
    EXPECT_FALSE(MouseState.LeftDown);
}

// The close is refused and turned into a request: canClose comes back false, QuitRequested is set
// and the previous menu page goes from 5 to 1.
TEST_F(DispatcherTest, ClosingTheWindowAsksForTheOrderlyQuit)
{
    bool canClose = true;
    PreviousMenuPage = 5;
    OnCloseQuery(canClose);
    EXPECT_FALSE(canClose);
    EXPECT_EQ(PreviousMenuPage, 1);
    EXPECT_TRUE(QuitRequested);
}

// The brightness quad over a mid-grey frame, in handled and unhandled states.
TEST(DispatcherBrightness, QuadLaidOverTheFrameWhenSet)
{
    RenderTestDevice device(64, 64);
    if (!device.Error().empty())
        GTEST_SKIP() << device.Error();
    KeepValues<uint8_t, int8_t> keep{GameState, Brightness};
    TQVEngine engine;
    TQVEngine* previous = Engine;
    // engine.Device becomes a second holder of the device beside RenderTestDevice, so it needs a
    // reference of its own.
    device.Device->AddRef();
    engine.Device.Reset(device.Device);
    engine.PresentParams.BackBufferWidth = 64;
    engine.PresentParams.BackBufferHeight = 64;
    engine.SetupDeviceState();
    Engine = &engine;
    struct Case {
        uint8_t state;
        int8_t brightness;
        int grey;
    } const cases[] = {{10, 0, 128}, {10, 3, 182}, {45, 3, 182}, {10, -1, 119}, {255, -1, 119}};
    // The quad gets 18 steps for each unit of brightness. Upwards they are added: 3 * 18 = 54 and
    // 128 + 54 = 182. Downwards the frame is darkened in proportion: 128 * (255 - 18) / 255 is
    // about 119. States 45 and 255 have no handler, yet the quad is drawn.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + " / " + std::to_string(c.brightness));
        GameState = c.state;
        Brightness = c.brightness;
        // The strength is handed to the engine here; the global Brightness set above is what the
        // frame itself goes by.
        engine.SetBrightness(c.brightness * 18);
        device.BeginFrame(0xFF808080u);
        OnRender();
        device.EndFrame();
        // One is added so that the file name has no minus sign: -1 becomes 0.
        device.Save("dispatcher-brightness-" + std::to_string(c.state) + "-" + std::to_string(c.brightness + 1));
        const uint32_t centre = device.Pixel(32, 32);
        // Two steps of tolerance leave room for rounding in the blending.
        EXPECT_NEAR(Red(centre), c.grey, 2);
        EXPECT_NEAR(Green(centre), c.grey, 2);
        EXPECT_NEAR(Blue(centre), c.grey, 2);
    }
    // Released while the device still exists; the local engine is then destroyed before the
    // device, which was declared first.
    engine.ReleaseDeviceState();
    Engine = previous;
}

} // namespace
