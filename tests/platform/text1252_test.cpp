/*
 * Checks the conversion between UTF-8 and Windows-1252 in both directions, including input that
 * one side cannot express.
 */
#include <gtest/gtest.h>

#include "platform/rtl/text1252.h"

namespace {

TEST(Text1252, ConvertsUtf8LiteralsBothWays)
{
    const std::pair<const char*, const char*> cases[] = {
        {"plain ASCII", "plain ASCII"},
        {"Ä Ö Ü ä ö ü ß", "\xC4 \xD6 \xDC \xE4 \xF6 \xFC \xDF"},
        {"´", "\xB4"},
        {"€ – “x”", "\x80 \x96 \x93x\x94"},
    };
    for (const auto& [utf8, cp1252] : cases) {
        EXPECT_EQ(text1252::FromUtf8(utf8), cp1252) << utf8;
        EXPECT_EQ(text1252::ToUtf8(cp1252), utf8) << utf8;
    }
}

TEST(Text1252, CharactersWithoutACodeAndBrokenInputBecomeQuestionMarks)
{
    EXPECT_EQ(text1252::FromUtf8("→ Ω"), "? ?");
    EXPECT_EQ(text1252::FromUtf8("a\xC3"), "a?");         // cut-off sequence
    EXPECT_EQ(text1252::FromUtf8("\xC0\x80"), "??");      // overlong NUL
    EXPECT_EQ(text1252::FromUtf8("\xED\xA0\x80"), "???"); // surrogate
    // In this direction the substitute is U+FFFD, here as its three UTF-8 bytes, not a question
    // mark: UTF-8 can express it, Windows-1252 cannot.
    EXPECT_EQ(text1252::ToUtf8("\x81"), "\xEF\xBF\xBD");
}

} // namespace
