/*
 * Changes an environment variable on construction and undoes that on destruction.
 */
#include "support/scoped_env.h"

#include <cstdlib>

namespace testenv {

namespace {

void SetOrClear(const std::string& name, const char* value)
{
    if (value)
        setenv(name.c_str(), value, 1);
    else
        unsetenv(name.c_str());
}

} // namespace

TScopedEnv::TScopedEnv(const char* name, const char* value) : name_(name)
{
    // Copied before the change; an unset variable leaves previous_ without a value, unlike an
    // empty one.
    if (const char* old = std::getenv(name))
        previous_ = old;
    SetOrClear(name_, value);
}

TScopedEnv::~TScopedEnv()
{
    SetOrClear(name_, previous_ ? previous_->c_str() : nullptr);
}

} // namespace testenv
