#pragma once
// The Windows system services the start-up checks ask, in their Linux forms:
// the beep, the wave-out device count, the system language, the folder of the
// program and the one-instance guard.
#include <string>

#include "platform/win/win_types.h"

inline constexpr UINT MB_DEFAULT_BEEP = 0xFFFFFFFFu;

// The default beep: BEL on standard error when that is a terminal.
BOOL MessageBeep(UINT type);

// Audio output devices SDL can open: 0 when its audio cannot start; a device
// list SDL cannot count counts as one device.
UINT waveOutGetNumDevs();

// The language part of the user's locale ("de" for de_DE.UTF-8): the first of
// LC_ALL, LC_MESSAGES and LANG that is set; "" for none and for "C"/"POSIX".
std::string SystemLanguageCode();

// The folder of the running program (from /proc/self/exe), without the
// trailing slash.
std::string ProgramFolder();

// Takes the per-user instance lock for the rest of the process; false when
// another process holds it. The lock file is STACKVALE_LOCK_FILE when set,
// else stackvale.lock in XDG_RUNTIME_DIR, else /tmp/stackvale-<uid>.lock.
// The kernel drops the lock when the process ends, however it ends.
bool TakeInstanceLock();
