/*
 * Turns files into scrambled or plain bytes by adding or subtracting a pseudo-random sequence that
 * the key seeds. LoadStrings and SaveStrings derive the key, run Scramble over a memory stream and
 * convert to or from lines; DecodeStream does the same for a stream the caller holds. A key of 0
 * makes these three leave the bytes as they are.
 */
#include "framework/u_Encrypt.h"

#include "platform/rtl/rtl_files.h"
#include "platform/rtl/rtl_random.h"

TEncrypt* Encrypt = nullptr;

int32_t TEncrypt::KeyFromName(const std::string& name, int32_t base, bool positive) const
{
    if (base == 0)
        return 0;
    // Each upper-cased byte is weighted by its place, counted from 1: "aB" gives 1 x 65 + 2 x 66 =
    // 197, so base 10 yields 207, or -187 when not positive. A renamed file therefore gets another
    // key.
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
    // The generator is shared with the rest of the program, so its state is put back afterwards.
    const uint32_t saved = rtl::RandSeed;
    rtl::RandSeed = static_cast<uint32_t>(key);
    for (size_t i = 0; i < size; ++i) {
        const auto r = static_cast<uint8_t>(rtl::Random(256));
        // Bytes wrap at 256, which makes the modes exact inverses: 250 + 10 becomes 4, and 4 - 10
        // becomes 250.
        data[i] = static_cast<uint8_t>(mode == 0 ? data[i] + r : data[i] - r);
    }
    rtl::RandSeed = saved;
}

void TEncrypt::Scramble(rtl::TMemoryStream& stream, uint8_t mode, int32_t key) const
{
    stream.SetPosition(0);
    ScrambleBytes(stream.Memory(), static_cast<size_t>(stream.Size()), mode, key);
}

void TEncrypt::DecodeStream(rtl::TMemoryStream& stream, uint8_t mode, int32_t key) const
{
    if (key != 0)
        Scramble(stream, mode, key);
    stream.SetPosition(0);
}

void TEncrypt::LoadStrings(const std::string& fileName, uint8_t mode, rtl::TStringList& strings, int32_t key,
                           bool useName) const
{
    if (useName)
        key = KeyFromName(fileName, key, false);
    rtl::TMemoryStream stream;
    stream.LoadFromFile(fileName);
    if (key != 0)
        Scramble(stream, mode, key);
    stream.SetPosition(0);
    strings.LoadFromStream(stream);
    strings.FileName = fileName;
}

void TEncrypt::SaveStrings(const std::string& fileName, uint8_t mode, const rtl::TStringList& strings, int32_t key,
                           bool useName) const
{
    if (useName)
        key = KeyFromName(fileName, key, false);
    rtl::TMemoryStream stream;
    strings.SaveToStream(stream);
    stream.SetPosition(0);
    if (key != 0)
        Scramble(stream, mode, key);
    stream.SaveToFile(fileName);
}

void TEncrypt::ListFiles(const std::string& mask, rtl::TStringList& strings) const
{
    strings.Clear();
    for (std::string& name : rtl::ListFiles(mask))
        strings.Add(std::move(name));
}
