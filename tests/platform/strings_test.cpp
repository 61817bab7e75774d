#include <gtest/gtest.h>

#include "platform/rtl/rtl_strings.h"

using rtl::TStringList;

namespace {

struct SplitCase {
    std::string text;
    std::vector<std::string> lines;
};

TEST(StringList, SplitsTextByTheLineRules)
{
    using namespace std::string_literals;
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
    stream.SetPosition(0);
    TStringList back;
    back.LoadFromStream(stream);
    EXPECT_EQ(back.Items(), list.Items());
}

TEST(StringList, LoadsTheRestOfAStreamFromItsPosition)
{
    rtl::TMemoryStream stream;
    stream.Write("skip\r\nkeep\r\n", 12);
    stream.SetPosition(6);
    TStringList list;
    list.LoadFromStream(stream);
    EXPECT_EQ(list.Items(), std::vector<std::string>{"keep"});
}

TEST(StringList, IndexOutsideTheListRaises)
{
    TStringList list;
    list.Add("only");
    EXPECT_EQ(list[0], "only");
    EXPECT_THROW(list[1], rtl::EListError);
    EXPECT_THROW(list[-1], rtl::EListError);
}

} // namespace
