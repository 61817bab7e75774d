// scramble: the data build's and a maintainer's window on scrambled files.
//   scramble base                 the build's key base
//   scramble key BASE NAME        the key of NAME for BASE
//   scramble encode BASE NAME     stdin plain -> stdout scrambled
//   scramble decode BASE NAME     stdin scrambled -> stdout plain
// BASE is decimal (optionally signed; up to 4294967295, the key bases being
// 32-bit patterns) or 0x hex. Wrong use prints the usage line and exits 2.
#include "framework/u_Encrypt.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: scramble base | key BASE NAME | encode BASE NAME | decode BASE NAME\n");
    return 2;
}

std::optional<int32_t> ParseBase(const char* text)
{
    errno = 0;
    char* end = nullptr;
    const bool hex = std::strncmp(text, "0x", 2) == 0 || std::strncmp(text, "0X", 2) == 0;
    const char first = hex ? text[2] : (text[0] == '-' || text[0] == '+' ? text[1] : text[0]);
    if (!std::isxdigit(static_cast<unsigned char>(first)) || (!hex && !std::isdigit(static_cast<unsigned char>(first))))
        return std::nullopt;
    const long long value = hex ? std::strtoll(text + 2, &end, 16) : std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || (hex && end == text + 2))
        return std::nullopt;
    if (hex ? (value < 0 || value > 0xFFFFFFFFLL) : (value < INT32_MIN || value > 0xFFFFFFFFLL))
        return std::nullopt;
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

} // namespace

int main(int argc, char** argv)
{
    TEncrypt encrypt;
    if (argc == 2 && std::strcmp(argv[1], "base") == 0) {
        std::printf("%d\n", static_cast<int32_t>(STACKVALE_KEY_BASE));
        return 0;
    }
    if (argc != 4)
        return Usage();
    const std::string command = argv[1];
    const auto base = ParseBase(argv[2]);
    if (!base)
        return Usage();
    const int32_t key = encrypt.KeyFromName(argv[3], *base, false);
    if (command == "key") {
        std::printf("%d\n", key);
        return 0;
    }
    if (command != "encode" && command != "decode")
        return Usage();
    std::vector<char> bytes((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    if (key != 0)
        encrypt.ScrambleBytes(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), command == "encode" ? 0 : 1, key);
    std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return std::cout ? 0 : 1;
}
