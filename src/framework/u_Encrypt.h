#pragma once
// The data-file scrambler: a byte-wise addition of the shared generator's
// stream, keyed by the file's path and a base number. Text files are read
// and written whole through it; it also lists the files matching a mask.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/rtl/rtl_streams.h"
#include "platform/rtl/rtl_strings.h"

class TEncrypt {
public:
    // The key of the file at path Name for Base; 0 when Base is 0. The name is
    // taken exactly as the program spells it (relative, with backslashes).
    int32_t KeyFromName(const std::string& name, int32_t base, bool positive) const;
    // Mode 0 scrambles, mode 1 unscrambles, any other mode leaves the bytes.
    // The shared generator's state is saved and restored around the run.
    void ScrambleBytes(uint8_t* data, size_t size, uint8_t mode, int32_t key) const;

    // Scrambles or unscrambles the whole stream in place when Key is not 0;
    // the position is 0 afterwards in every case.
    void DecodeStream(rtl::TMemoryStream& stream, uint8_t mode, int32_t key) const;
    // The byte loop itself, over the whole memory block, from position 0.
    void Scramble(rtl::TMemoryStream& stream, uint8_t mode, int32_t key) const;

    // Reads a scrambled text file (a data-folder path) into Strings, which
    // remember the file name for conversion errors. With UseName the key is
    // KeyFromName(FileName, Key, False), else Key. Throws EFOpenError.
    void LoadStrings(const std::string& fileName, uint8_t mode, rtl::TStringList& strings, int32_t key,
                     bool useName) const;
    // Writes Strings (every line ended by CR LF) as a scrambled text file,
    // with the same key rule. The file is written whole: the old one survives
    // any failure. Throws EFCreateError.
    void SaveStrings(const std::string& fileName, uint8_t mode, const rtl::TStringList& strings, int32_t key,
                     bool useName) const;
    // Replaces Strings by the bare names of the regular files matching Mask
    // ("Sounds\S*.K4V"); names starting with "." are skipped.
    void ListFiles(const std::string& mask, rtl::TStringList& strings) const;
};

extern TEncrypt* Encrypt;
