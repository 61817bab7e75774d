// The input engine fed by SDL events pushed into SDL's queue, as the window
// layer's event loop sees them.
#include "framework/u_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/dinput/dinput_keys.h"

namespace {

// Drives the input engine with hand-made SDL events and checks the keys, buttons and movement it
// reports. Events wait in SDL's queue until Update polls the devices, and the query methods then
// answer from that poll, so each test pushes, updates and only then asks. SDL's event subsystem
// must be running before an engine is built, which the fixture sees to. Later tests cover lost
// devices, a missing mouse, a released engine and SDL not running.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Hints are process-wide and outlive a test, so this undoes the "1" that the test without
        // a mouse sets.
        SDL_SetHint(NoMouseHint, "0");
    }
    void TearDown() override
    {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // SDL counts subsystem starts, so this must balance SetUp's call; otherwise the last test
        // finds events still running and skips itself.
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    // Pushing an event does not change SDL's own keyboard state, so the engine can learn of the
    // key only from the queue. The keycode stays 0, leaving the scancode alone to identify the
    // key.
    static void Key(SDL_Scancode scancode, bool down)
    {
        SDL_Event event = {};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        SDL_PushEvent(&event);
    }
    // Only the relative fields are filled in; the absolute position stays 0 however far the mouse
    // is said to move.
    static void Motion(int dx, int dy)
    {
        SDL_Event event = {};
        event.type = SDL_MOUSEMOTION;
        event.motion.xrel = dx;
        event.motion.yrel = dy;
        SDL_PushEvent(&event);
    }
    static void Wheel(int notches, uint32_t direction)
    {
        SDL_Event event = {};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = notches;
        event.wheel.direction = direction;
        SDL_PushEvent(&event);
    }
    static void Button(uint8_t button, bool down)
    {
        SDL_Event event = {};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = button;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&event);
    }
};

// The keys the game and the menus poll, by their physical position.
struct KeyCase {
    SDL_Scancode scancode;
    // The DirectInput code as a plain number, so the test does not lean on the DIK constants.
    // Extended keys add 128: keypad Enter is 28 + 128 = 156, and losing that bit would confuse it
    // with Return.
    int dik;
};
constexpr KeyCase PolledKeys[] = {
    {SDL_SCANCODE_ESCAPE, 1},     {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_TAB, 15},    {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_I, 23},         {SDL_SCANCODE_RETURN, 28},    {SDL_SCANCODE_LSHIFT, 42}, {SDL_SCANCODE_RSHIFT, 54},
    {SDL_SCANCODE_SPACE, 57},     {SDL_SCANCODE_F3, 61},        {SDL_SCANCODE_UP, 200},    {SDL_SCANCODE_DOWN, 208},
    {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_Z, 44},         {SDL_SCANCODE_Y, 21},
};

TEST_F(InputTest, KeysReadByTheirDirectInputCodeWhileHeld)
{
    TQVInputEngine input(nullptr);
    ASSERT_EQ(input.Active, 1);
    for (const KeyCase& c : PolledKeys) {
        SCOPED_TRACE(c.dik);
        Key(c.scancode, true);
        ASSERT_EQ(input.Update(), DI_OK);
        EXPECT_TRUE(input.KeyDown(c.dik));
        // Held across frames: down in every poll until released.
        ASSERT_EQ(input.Update(), DI_OK);
        EXPECT_TRUE(input.KeyDown(c.dik));
        // No other polled key may read as down, which also proves that the keys of earlier rounds
        // were released.
        for (const KeyCase& other : PolledKeys) {
            if (other.dik != c.dik) {
                EXPECT_FALSE(input.KeyDown(other.dik)) << other.dik;
            }
        }
        Key(c.scancode, false);
        input.Update();
        EXPECT_FALSE(input.KeyDown(c.dik));
    }
}

// A key or button that went down and up again between two polls (a tap
// shorter than a frame) is down in the next poll and up in the one after;
// one held through a poll stays down as before.
TEST_F(InputTest, ATapBetweenTwoPollsIsDownForOnePoll)
{
    TQVInputEngine input(nullptr);
    ASSERT_EQ(input.Active, 1);
    Key(SDL_SCANCODE_ESCAPE, true);
    Key(SDL_SCANCODE_ESCAPE, false);
    Button(SDL_BUTTON_LEFT, true);
    Button(SDL_BUTTON_LEFT, false);
    ASSERT_EQ(input.Update(), DI_OK);
    EXPECT_TRUE(input.KeyDown(1));
    EXPECT_TRUE(input.MouseButtonDown(0));
    EXPECT_FALSE(input.KeyDown(57));
    EXPECT_FALSE(input.MouseButtonDown(1));
    ASSERT_EQ(input.Update(), DI_OK);
    EXPECT_FALSE(input.KeyDown(1));
    EXPECT_FALSE(input.MouseButtonDown(0));

    // Pressed, polled, released: up at the next poll (no second press).
    Key(SDL_SCANCODE_R, true);
    input.Update();
    EXPECT_TRUE(input.KeyDown(19));
    Key(SDL_SCANCODE_R, false);
    input.Update();
    EXPECT_FALSE(input.KeyDown(19));

    // A tap before the device is acquired again is not reported.
    Key(SDL_SCANCODE_SPACE, true);
    Key(SDL_SCANCODE_SPACE, false);
    input.Keyboard->Unacquire();
    ASSERT_EQ(input.Keyboard->Acquire(), DI_OK);
    input.Update();
    EXPECT_FALSE(input.KeyDown(57));
}

TEST(DikTable, EveryCodeHasOneKeyExceptTheSharedBackslash)
{
    // Holds the last scancode seen for each code, with 0 meaning none yet; 256 entries cover every
    // uint8_t value.
    int owner[256] = {};
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        const uint8_t dik = DikFromScancode(scancode);
        if (dik == 0)
            continue;
        // This code may belong to more than one scancode, so it is left out of the uniqueness
        // check.
        if (dik != 0x2B) {
            EXPECT_EQ(owner[dik], 0) << "DIK " << int(dik) << " twice";
        }
        owner[dik] = scancode;
    }
    // Scancodes just outside the table on either side must answer 0, the value for no key.
    EXPECT_EQ(DikFromScancode(-1), 0);
    EXPECT_EQ(DikFromScancode(SDL_NUM_SCANCODES), 0);
}

TEST_F(InputTest, MouseMovementAddsUpPerPollAndTheWheelCounts120ANotch)
{
    TQVInputEngine input(nullptr);
    ASSERT_EQ(input.Active, 1);
    Motion(3, -2);
    Motion(4, 7);
    Wheel(1, SDL_MOUSEWHEEL_NORMAL);
    Wheel(2, SDL_MOUSEWHEEL_NORMAL);
    ASSERT_EQ(input.Update(), DI_OK);
    // Both motions fall into one poll: 3 + 4 = 7 and -2 + 7 = 5. The three wheel notches give 3 *
    // 120 = 360.
    EXPECT_EQ(input.MouseDeltaX(), 7.0f);
    EXPECT_EQ(input.MouseDeltaY(), 5.0f);
    EXPECT_EQ(input.MouseDeltaZ(), 360.0f);

    // No movement since the last poll: zero deltas.
    ASSERT_EQ(input.Update(), DI_OK);
    EXPECT_EQ(input.MouseDeltaX(), 0.0f);
    EXPECT_EQ(input.MouseDeltaY(), 0.0f);
    EXPECT_EQ(input.MouseDeltaZ(), 0.0f);

    // A flipped wheel turns the sign; the speed factor scales every axis.
    Wheel(1, SDL_MOUSEWHEEL_FLIPPED);
    Motion(-10, 4);
    input.MouseSpeed = 0.5f;
    input.Update();
    // Halved by the speed: -10 becomes -5, 4 becomes 2, and the flipped notch's -120 becomes -60.
    EXPECT_EQ(input.MouseDeltaX(), -5.0f);
    EXPECT_EQ(input.MouseDeltaY(), 2.0f);
    EXPECT_EQ(input.MouseDeltaZ(), -60.0f);
}

TEST_F(InputTest, MouseButtonsByDirectInputIndex)
{
    TQVInputEngine input(nullptr);
    struct {
        uint8_t sdlButton;
        // SDL numbers left, middle and right 1, 2 and 3, while DirectInput puts right before
        // middle. Subtracting one would therefore swap those two.
        int index;
    } const cases[] = {{SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        Button(c.sdlButton, true);
        input.Update();
        for (int b = 0; b < 8; ++b)
            EXPECT_EQ(input.MouseButtonDown(b), b == c.index) << b;
        Button(c.sdlButton, false);
        input.Update();
        EXPECT_FALSE(input.MouseButtonDown(c.index));
    }
}

TEST_F(InputTest, LostDevicesAreAcquiredAgainAndReadFresh)
{
    TQVInputEngine input(nullptr);
    Motion(5, 5);
    // The motion pushed before this call has not been polled yet, and it must be lost along with
    // the later input.
    input.DirectInput->DebugLoseDevices();
    // Movement and keys while the input belongs to another program are not seen.
    Motion(9, 9);
    Key(SDL_SCANCODE_SPACE, true);
    // This Update acquires the devices again and still reports success, but with empty state:
    // neither 5 nor 9 shows up in the movement.
    EXPECT_EQ(input.Update(), DI_OK);
    EXPECT_EQ(input.MouseDeltaX(), 0.0f);
    EXPECT_FALSE(input.KeyDown(DIK_SPACE));
    // From the new acquire on, events arrive again.
    Motion(2, 1);
    Key(SDL_SCANCODE_SPACE, true);
    EXPECT_EQ(input.Update(), DI_OK);
    // Only the new motion counts; had the older ones survived, the sum would be 16.
    EXPECT_EQ(input.MouseDeltaX(), 2.0f);
    EXPECT_TRUE(input.KeyDown(DIK_SPACE));
}

TEST_F(InputTest, WithoutAMouseTheWholeObjectIsInactive)
{
    SDL_SetHint(NoMouseHint, "1");
    // The hint must be set before this line, because the engine is already inactive once
    // constructed. The keyboard goes silent too, although only the mouse is missing.
    TQVInputEngine input(nullptr);
    EXPECT_EQ(input.Active, 0);
    Key(SDL_SCANCODE_SPACE, true);
    Button(SDL_BUTTON_LEFT, true);
    EXPECT_EQ(input.Update(), E_FAIL);
    EXPECT_FALSE(input.KeyDown(DIK_SPACE));
    EXPECT_FALSE(input.MouseButtonDown(0));
    EXPECT_EQ(input.MouseDeltaX(), 0.0f);
}

TEST_F(InputTest, ReleasedEngineAnswersUpAndFailsItsUpdate)
{
    TQVInputEngine input(nullptr);
    Key(SDL_SCANCODE_ESCAPE, true);
    input.Update();
    ASSERT_TRUE(input.KeyDown(DIK_ESCAPE));
    // Escape is still held at this point, so the later check shows that Release drops the key
    // state without any key-up event.
    input.Release();
    EXPECT_EQ(input.Active, 0);
    EXPECT_EQ(input.DirectInput, nullptr);
    EXPECT_FALSE(input.KeyDown(DIK_ESCAPE));
    EXPECT_EQ(input.Update(), E_FAIL);
}

// A plain TEST without the fixture, so nothing here starts SDL events.
TEST(DirectInput, NeedsSdlEventsRunning)
{
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0)
        GTEST_SKIP() << "SDL left running by an earlier test";
    IDirectInput8* di = nullptr;
    EXPECT_EQ(DirectInput8Create(DIRECTINPUT_VERSION, &di), DIERR_NOTINITIALIZED);
    EXPECT_EQ(di, nullptr);
    // The failed creation must leave the engine inactive rather than throw from its constructor.
    TQVInputEngine input(nullptr);
    EXPECT_EQ(input.Active, 0);
}

} // namespace
