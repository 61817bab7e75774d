/*
 * Converts text between UTF-8 and Windows-1252 one character at a time, putting a substitute where
 * a character cannot be converted. One direction decodes a code point and looks for its byte; the
 * other turns each byte into a code point and encodes it. Both share one table for 0x80 to 0x9F,
 * the range where byte and code point differ.
 */
#include "platform/rtl/text1252.h"

#include <cstdint>

namespace text1252 {

namespace {

// Code points of the bytes 0x80 to 0x9F; 0 marks a byte without a character.
constexpr uint16_t HighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char ByteOf(uint32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<char>(codePoint);
    // The table is searched from value to index: U+20AC sits at index 0 and gives byte 0x80.
    // U+FFFD is not in it, so malformed input ends as '?'.
    for (int i = 0; i < 32; ++i) {
        if (HighControls[i] != 0 && HighControls[i] == codePoint)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

// Decodes one UTF-8 sequence at `pos`; advances `pos`. Malformed input gives
// U+FFFD and consumes one byte.
uint32_t NextCodePoint(const std::string& s, size_t& pos)
{
    const auto lead = static_cast<uint8_t>(s[pos]);
    int length = 0;
    uint32_t cp = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else {
        ++pos;
        return 0xFFFD;
    }
    if (pos + length > s.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<uint8_t>(s[pos + i]);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: E2 82 AC starts with 2, becomes 0x82 and then
        // 0x20AC.
        cp = (cp << 6) | (next & 0x3F);
    }
    constexpr uint32_t Smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, surrogates and values past the end of Unicode. C0 80 decodes to 0,
    // below the 0x80 a two-byte form must reach, so it gives U+FFFD, and the 80 is then read again
    // as a second malformed byte.
    if (cp < Smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return 0xFFFD;
    }
    pos += length;
    return cp;
}

// Three bytes are the longest form written, enough for values that come from a byte or a 16-bit
// table entry. 0xFC becomes C3 BC.
void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::string FromUtf8(const std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size())
        out += ByteOf(NextCodePoint(utf8, pos));
    return out;
}

std::string ToUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte >= 0x80 && byte <= 0x9F)
            AppendUtf8(out, HighControls[byte - 0x80] != 0 ? HighControls[byte - 0x80] : 0xFFFD);
        else
            AppendUtf8(out, byte);
    }
    return out;
}

} // namespace text1252
