/*
 * Checks the list of lines and the quoting of values for messages. The list tests send text
 * through SetText, Text and the stream calls and compare the resulting items, so splitting and
 * joining are held to the same rules. The quoting tests compare exact output, because escapes and
 * shortening interact at the length limit.
 */
#include <gtest/gtest.h>

#include "platform/rtl/rtl_strings.h"

using rtl::TStringList;

namespace {

// The text is a std::string, not a char pointer, so that a case can hold a zero byte in its
// middle.
struct SplitCase {
    std::string text;
    std::vector<std::string> lines;
};

TEST(StringList, SplitsTextByTheLineRules)
{
    using namespace std::string_literals;
    // CR LF, a lone CR and a lone LF each end one line, so "\n\r" counts as two ends with an empty
    // line between. An end at the very end of the text adds no further line, and a zero byte ends
    // the text: "a\0b\r\nc" gives just "a".
    const SplitCase cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\n\r\n", {"a", ""}},
        {"\r\n", {""}},
        {"a\rb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\0b\r\nc"s, {"a"}},
        {"a\r\n\0b"s, {"a"}},
        {"\0a"s, {}},
        {"\xC4\xD6\xDC\xB4 x \r\n", {"\xC4\xD6\xDC\xB4 x "}},
    };
    for (const SplitCase& c : cases) {
        TStringList list;
        // An earlier item shows that SetText replaces the contents instead of adding to them.
        list.Add("old");
        list.SetText(c.text);
        EXPECT_EQ(list.Items(), c.lines) << "text: " << testing::PrintToString(c.text);
    }
}

TEST(StringList, TextEndsEveryLineWithCrLfAndReadsBack)
{
    TStringList list;
    EXPECT_EQ(list.Text(), "");
    for (const char* line : {"first", "", "last"})
        list.Add(line);
    EXPECT_EQ(list.Text(), "first\r\n\r\nlast\r\n");

    rtl::TMemoryStream stream;
    list.SaveToStream(stream);
    // Saving leaves the position behind the written text, and loading starts at the position, so
    // the stream has to be rewound.
    stream.SetPosition(0);
    TStringList back;
    back.LoadFromStream(stream);
    EXPECT_EQ(back.Items(), list.Items());
}

TEST(StringList, LoadsTheRestOfAStreamFromItsPosition)
{
    rtl::TMemoryStream stream;
    stream.Write("skip\r\nkeep\r\n", 12);
    // "skip" and its line end take six bytes, so loading starts exactly at "keep".
    stream.SetPosition(6);
    TStringList list;
    list.LoadFromStream(stream);
    EXPECT_EQ(list.Items(), std::vector<std::string>{"keep"});
}

// What a message shows of a value: its printable characters, bytes that are
// not as \xNN, and no more than 24 characters of either with "..." after.
TEST(QuotedValue, ShowsAFewPrintableCharacters)
{
    const std::string twentyFour(24, 'a');
    // The limit counts shown characters, and an escape takes four: six escapes fill the 24
    // exactly, while after 23 letters an escape no longer fits and is dropped whole.
    const struct {
        std::string value;
        std::string shown;
    } cases[] = {
        {"12", "\"12\""},
        {"", "\"\""},
        {"LEVELS\\BASICS\\3.LVL", "\"LEVELS\\BASICS\\3.LVL\""},
        {"Gr\xFC\xDF \x80 5", "\"Gr\xFC\xDF \x80 5\""}, // Windows-1252 letters and the euro sign
        {std::string(4, '\0'), "\"\\x00\\x00\\x00\\x00\""},
        {"1\r\n\t\x7F", "\"1\\x0D\\x0A\\x09\\x7F\""},
        {"\x81\x8D\x8F\x90\x9D", "\"\\x81\\x8D\\x8F\\x90\\x9D\""}, // codes without a character
        {twentyFour, "\"" + twentyFour + "\""},
        {twentyFour + "b", "\"" + twentyFour + "...\""},
        {std::string(23, 'a') + "\x01", "\"" + std::string(23, 'a') + "...\""}, // an escape is not split
        {std::string(1000, '\xFF'), "\"" + std::string(24, '\xFF') + "...\""},
        {std::string(10, '\x02'), "\"" + std::string("\\x02\\x02\\x02\\x02\\x02\\x02") + "...\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rtl::QuotedValue(c.value), c.shown) << c.shown;
    EXPECT_EQ(rtl::QuotedValue("x", '\''), "'x'");
    EXPECT_EQ(rtl::QuotedValue("abcdef", '"', 3), "\"abc...\"");
    const std::string path = "LEVELS\\" + std::string(70, 'L') + "\\1.LVL";
    // The path has 7 + 70 + 6 = 83 characters, three over the 80 that QuotedPath shows before the
    // dots.
    EXPECT_EQ(rtl::QuotedPath(path), "\"" + path.substr(0, 80) + "...\"");
}

TEST(StringList, IndexOutsideTheListRaises)
{
    TStringList list;
    list.Add("only");
    EXPECT_EQ(list[0], "only");
    EXPECT_THROW(list[1], rtl::EListError);
    // A negative index must raise too, not be taken for a large one or counted from the end.
    EXPECT_THROW(list[-1], rtl::EListError);
}

} // namespace
