#pragma once
// Test support: an X server of the test's own (Xvfb) for tests that move the
// pointer or need the keyboard focus. On the shared display every other test
// program's window takes the pointer's motion and the focus; here nobody
// else has a window. DISPLAY names the private server while the object
// lives. SDL's video must not have started yet in the process (ctest runs
// every test in a process of its own); Error() says so when it had.
#include <sys/types.h>

#include <optional>
#include <string>

#include "support/scoped_env.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace testenv {

// SDL and the X libraries behind it keep one block of a window's pointer set-up
// that they never free; they are unloaded when the test's own display goes,
// so the leak checker can no longer name them for its suppressions. Blocks
// allocated while this lives are not counted as leaks: make it before the
// display.
class TLeaksOfTheWindowSystem {
public:
#if defined(__SANITIZE_ADDRESS__)
    TLeaksOfTheWindowSystem()
    {
        __lsan_disable();
    }
    ~TLeaksOfTheWindowSystem()
    {
        __lsan_enable();
    }
#endif
};

class TPrivateDisplay {
public:
    TPrivateDisplay();
    ~TPrivateDisplay();
    TPrivateDisplay(const TPrivateDisplay&) = delete;
    TPrivateDisplay& operator=(const TPrivateDisplay&) = delete;
    // Empty when the server runs; else why there is none.
    const std::string& Error() const { return error_; }

private:
    pid_t server_ = -1;
    std::optional<TScopedEnv> display_;
    std::string error_;
};

} // namespace testenv
