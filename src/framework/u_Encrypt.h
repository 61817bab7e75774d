#pragma once
// The data-file scrambler: a byte-wise addition of the shared generator's
// stream, keyed by the file's path and a base number.
#include <cstddef>
#include <cstdint>
#include <string>

class TEncrypt {
public:
    // The key of the file at path Name for Base; 0 when Base is 0.
    int32_t KeyFromName(const std::string& name, int32_t base, bool positive) const;
    // Mode 0 scrambles, mode 1 unscrambles, any other mode leaves the bytes.
    // The shared generator's state is saved and restored around the run.
    void ScrambleBytes(uint8_t* data, size_t size, uint8_t mode, int32_t key) const;
};

extern TEncrypt* Encrypt;
