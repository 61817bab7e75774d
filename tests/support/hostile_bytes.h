#pragma once
// Bytes as a broken or hostile file may hold them, for the tests of what the
// messages about such a file show: a terminal escape, a bell and a run of
// control bytes longer than a message quotes.
#include <string>

inline const std::string HostileBytes = "\x1B[2J\x07" + std::string(40, '\x01');
// How a message shows them (rtl::QuotedValue): the first few, each byte that
// is no character as \xNN, then "...".
inline const std::string HostileBytesQuoted = "\"\\x1B[2J\\x07\\x01\\x01\\x01...\"";

// The message holds only characters: no control byte and none of the codes
// Windows-1252 leaves without a character.
inline bool ShowsNoRawBytes(const std::string& message)
{
    for (const char c : message) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x20 || code == 0x7F || code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D)
            return false;
    }
    return true;
}
