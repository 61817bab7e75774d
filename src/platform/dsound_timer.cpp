/*
 * Keeps a list of timers with millisecond due times and runs the due procedures inside Dispatch,
 * on the thread that calls it.
 */
#include "platform/dsound_timer.h"

#include <SDL.h>

#include <algorithm>

namespace dsound {

uintptr_t TimerWindow::SetTimer(uintptr_t id, uint32_t elapse, TimerProc proc, uint32_t now)
{
    // Removing the old entry first keeps one timer per id.
    KillTimer(id);
    timers_.push_back({id, std::max<uint32_t>(elapse, 1), now + std::max<uint32_t>(elapse, 1), proc});
    return id;
}

bool TimerWindow::KillTimer(uintptr_t id)
{
    return std::erase_if(timers_, [id](const Timer& t) { return t.id == id; }) > 0;
}

void TimerWindow::Dispatch(uint32_t now)
{
    // A procedure may set or kill timers, so work on a copy of the due ones.
    std::vector<Timer> due;
    for (Timer& t : timers_) {
        // The signed difference survives the clock's wrap: at 0xFFFFFFFE a timer due at 5 gives
        // -7, so it waits.
        if (static_cast<int32_t>(now - t.due) >= 0) {
            due.push_back(t);
            t.due = now + t.elapse;
        }
    }
    for (const Timer& t : due)
        t.proc(this, WM_TIMER, t.id, now);
}

uintptr_t SetTimer(TimerWindow* window, uintptr_t id, uint32_t elapse, TimerProc proc)
{
    return window ? window->SetTimer(id, elapse, proc, SDL_GetTicks()) : 0;
}

bool KillTimer(TimerWindow* window, uintptr_t id)
{
    return window && window->KillTimer(id);
}

} // namespace dsound
