/*
 * Runs the text1252 program on small inputs and checks its output, exit status and error text.
 * Accepted input comes out as Windows-1252 with CR LF line ends; refused input gives status 1 and
 * the number of the offending line.
 */
#include <gtest/gtest.h>

#include "support/run_tool.h"

namespace {

TEST(Text1252Tool, TurnsUtf8SourcesIntoProgramText)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\r\nb", "a\r\nb"},
        {"\xEF\xBB\xBFÜBER ´x´\n", "\xDC"
                                   "BER \xB4x\xB4\r\n"},
        {"Größe\n\n", "Gr\xF6\xDF"
                      "e\r\n\r\n"},
    };
    for (const auto& [source, text] : cases) {
        const ToolResult r = RunTool("text1252", {}, source);
        EXPECT_EQ(r.status, 0) << source;
        EXPECT_EQ(r.out, text) << source;
    }
}

TEST(Text1252Tool, RefusesWhatWindows1252CannotHold)
{
    const std::pair<std::string, std::string> cases[] = {
        {"ok\nan arrow →\n", "line 2"},
        {"\xFF\n", "line 1"},
        {"a\nb\nGr\xF6\xDF"
         "e\n",
         "line 3"}, // already Windows-1252, not UTF-8
    };
    for (const auto& [source, message] : cases) {
        const ToolResult r = RunTool("text1252", {}, source);
        EXPECT_EQ(r.status, 1) << source;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    }
    EXPECT_EQ(RunTool("text1252", {"x"}).status, 2);
}

} // namespace
