/*
 * Answers the Windows clock calls from SDL's performance counter and the system's monotonic clock.
 */
#include "platform/win/win_clock.h"

#include <SDL.h>

#include <ctime>

BOOL QueryPerformanceCounter(int64_t* count)
{
    *count = static_cast<int64_t>(SDL_GetPerformanceCounter());
    return TRUE;
}

BOOL QueryPerformanceFrequency(int64_t* frequency)
{
    *frequency = static_cast<int64_t>(SDL_GetPerformanceFrequency());
    return *frequency != 0 ? TRUE : FALSE;
}

DWORD GetTickCount()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The sum is formed in 64 bits and only then cut to 32, so the count wraps after about 49.7
    // days.
    const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<DWORD>(ms);
}

DWORD timeGetTime()
{
    return GetTickCount();
}
