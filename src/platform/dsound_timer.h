#pragma once
// Window timers for the sound engine's refill: a timer procedure that runs
// on the main thread when its interval has passed. The host's loop calls
// Dispatch with the millisecond clock.
#include <cstdint>
#include <vector>

namespace dsound {

class TimerWindow;
using TimerProc = void (*)(TimerWindow* window, uint32_t message, uintptr_t id, uint32_t time);

inline constexpr uint32_t WM_TIMER = 0x0113;

class TimerWindow {
public:
    // Starts (or restarts) timer id; its first run is due Elapse ms after Now.
    uintptr_t SetTimer(uintptr_t id, uint32_t elapse, TimerProc proc, uint32_t now);
    bool KillTimer(uintptr_t id);
    // Runs each due timer once (late timers do not catch up, as window timers
    // never queue more than one run).
    void Dispatch(uint32_t now);

private:
    struct Timer {
        uintptr_t id;
        uint32_t elapse;
        uint32_t due;
        TimerProc proc;
    };
    std::vector<Timer> timers_;
};

// The window-timer calls of the sound engine, on its window (nil: no timer).
uintptr_t SetTimer(TimerWindow* window, uintptr_t id, uint32_t elapse, TimerProc proc);
bool KillTimer(TimerWindow* window, uintptr_t id);

} // namespace dsound
