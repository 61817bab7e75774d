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

namespace testenv {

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
