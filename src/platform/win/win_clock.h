#pragma once
// The Windows clocks: the performance counter and the millisecond tick count
// (milliseconds since the system started, wrapping like GetTickCount).
#include "platform/win/win_types.h"

BOOL QueryPerformanceCounter(int64_t* count);
BOOL QueryPerformanceFrequency(int64_t* frequency);
DWORD GetTickCount();
DWORD timeGetTime();
