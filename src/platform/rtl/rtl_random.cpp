/*
 * Steps one shared 32-bit state, RandSeed, once for each draw, so the same seed and the same order
 * of calls give the same numbers.
 */
#include "platform/rtl/rtl_random.h"

#include <chrono>

namespace rtl {

uint32_t RandSeed = 0;

static uint32_t NextState()
{
    RandSeed = RandSeed * 134775813u + 1u;
    return RandSeed;
}

int32_t Random(int32_t n)
{
    const uint64_t state = NextState();
    // The step is already taken here, so a draw with n <= 0 still moves the sequence on.
    if (n <= 0)
        return 0;
    return static_cast<int32_t>((state * static_cast<uint64_t>(n)) >> 32);
}

double RandomFloat()
{
    return static_cast<double>(NextState()) / 4294967296.0;
}

void Randomize()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    RandSeed = static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

} // namespace rtl
