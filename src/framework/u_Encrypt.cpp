#include "framework/u_Encrypt.h"

#include "platform/rtl_random.h"

TEncrypt* Encrypt = nullptr;

int32_t TEncrypt::KeyFromName(const std::string& name, int32_t base, bool positive) const
{
    if (base == 0)
        return 0;
    uint32_t sum = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        uint8_t c = static_cast<uint8_t>(name[i]);
        if (c >= 'a' && c <= 'z')
            c = static_cast<uint8_t>(c - 'a' + 'A');
        sum += static_cast<uint32_t>(i + 1) * c;
    }
    if (!positive)
        sum = 0u - sum;
    return static_cast<int32_t>(sum + static_cast<uint32_t>(base));
}

void TEncrypt::ScrambleBytes(uint8_t* data, size_t size, uint8_t mode, int32_t key) const
{
    if (mode > 1)
        return;
    const uint32_t saved = rtl::RandSeed;
    rtl::RandSeed = static_cast<uint32_t>(key);
    for (size_t i = 0; i < size; ++i) {
        const auto r = static_cast<uint8_t>(rtl::Random(256));
        data[i] = static_cast<uint8_t>(mode == 0 ? data[i] + r : data[i] - r);
    }
    rtl::RandSeed = saved;
}
