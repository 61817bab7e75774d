/*
 * Runs the scramble tool and checks its key arithmetic, its encoding of standard input both ways,
 * and its refusal of malformed arguments.
 */
#include <gtest/gtest.h>

#include "support/run_tool.h"
#include "ui/u_Variables.h"

namespace {

ToolResult Scramble(const std::vector<std::string>& args, const std::string& input = "")
{
    return RunTool("scramble", args, input);
}

TEST(ScrambleTool, PrintsTheBuildsKeyBaseAndKeys)
{
    const ToolResult base = Scramble({"base"});
    EXPECT_EQ(base.status, 0);
    EXPECT_EQ(base.out, std::to_string(static_cast<int32_t>(DataFileKey)) + "\n");

    // The results fit one rule: from the base, subtract each upper-cased character's code times
    // its position. For "abc" that is 1000 - (65*1 + 66*2 + 67*3) = 602. Slashes are not unified:
    // "/" for "\\" at position 9 gives a key 9 * (92 - 47) = 405 higher. Bases above the signed
    // range wrap, so 4294967295 is -1.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"key", "1000", "abc"}, "602\n"},
        {{"key", "0x12345678", "GRAPHICS\\CURSOR.K4P"}, "305405916\n"},
        {{"key", "0X12345678", "graphics\\cursor.k4p"}, "305405916\n"},
        {{"key", "305419896", "GRAPHICS/CURSOR.K4P"}, "305406321\n"},
        {{"key", "-5", ""}, "-5\n"},
        {{"key", "0xFFFFFFFF", ""}, "-1\n"},
        {{"key", "4294967295", ""}, "-1\n"},
        {{"key", "0", "abc"}, "0\n"},
    };
    for (const auto& [args, out] : cases) {
        const ToolResult r = Scramble(args);
        EXPECT_EQ(r.status, 0) << args[1] << " " << args[2];
        EXPECT_EQ(r.out, out) << args[1] << " " << args[2];
    }
}

TEST(ScrambleTool, EncodesAndDecodesStandardInput)
{
    const std::string plain = "Hello\r\n";
    const std::string scrambled = "\x19\xa3\xe3\x26\xff\x0e\x80";
    const ToolResult encoded = Scramble({"encode", "0x12345678", "FIRSTINT.CFG"}, plain);
    EXPECT_EQ(encoded.status, 0);
    EXPECT_EQ(encoded.out, scrambled);
    // The lower-case name must give the same key as the upper-case one used to encode.
    const ToolResult decoded = Scramble({"decode", "0x12345678", "firstint.cfg"}, scrambled);
    EXPECT_EQ(decoded.status, 0);
    EXPECT_EQ(decoded.out, plain);

    EXPECT_EQ(Scramble({"encode", "0", "FIRSTINT.CFG"}, plain).out, plain);
    // Base 65 with the name "A" gives key 65 - 65*1 = 0, which leaves the bytes as they are.
    EXPECT_EQ(Scramble({"encode", "65", "A"}, plain).out, plain);
    const ToolResult empty = Scramble({"decode", "7", "X"});
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, "");
}

TEST(ScrambleTool, WrongUsePrintsUsageAndExitsTwo)
{
    // The numbers sit just outside the accepted range of -2147483648 to 4294967295, or are not
    // wholly a number.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"base", "1"},
        {"key", "1"},
        {"encode", "1"},
        {"decode", "1", "X", "Y"},
        {"frob", "1", "X"},
        {"key", "abc", "X"},
        {"key", "12x", "X"},
        {"key", "0x", "X"},
        {"key", " 5", "X"},
        {"key", "0x-5", "X"},
        {"key", "4294967296", "X"},
        {"key", "-2147483649", "X"},
        {"key", "0x100000000", "X"},
    };
    for (const auto& args : cases) {
        const ToolResult r = Scramble(args);
        EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
        EXPECT_EQ(r.out, "") << testing::PrintToString(args);
        EXPECT_EQ(r.err.rfind("usage: scramble", 0), 0u) << testing::PrintToString(args);
    }
}

} // namespace
