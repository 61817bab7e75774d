#pragma once
// Test support: sets (or clears) an environment variable for a scope and
// puts the previous value back afterwards.
#include <optional>
#include <string>

namespace testenv {

class TScopedEnv {
public:
    // value null clears the variable.
    TScopedEnv(const char* name, const char* value);
    ~TScopedEnv();
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

} // namespace testenv
