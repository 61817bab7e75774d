/*
 * Checks the text format of a level, in which a value is known by its line position and by nothing
 * else. The usual path is SmallLevel to WriteLevelFile, then a change to one line, then
 * ReadLevelFile, and the test looks at the resulting fields or at the text of the EConvertError.
 * Because the counts inside a file move the lines after them, the literal indexes used here hold
 * only for the counts of SmallLevel; changing that fixture means working them out again. Indexes
 * count from 0, while error messages count lines from 1.
 */
#include <gtest/gtest.h>

#include "game/u_LevelFile.h"
#include "platform/rtl/rtl_convert.h"
#include "platform/rtl/rtl_strings.h"
#include "support/hostile_bytes.h"
#include "support/level_fixture.h"

namespace {

// The file name is set by hand because the list is not loaded from disk; the reader puts it in
// front of its error messages.
rtl::TStringList ListOf(const std::vector<std::string>& lines)
{
    rtl::TStringList list;
    for (const std::string& line : lines)
        list.Add(line);
    list.FileName = "LEVELS\\T\\1.LVL";
    return list;
}

TLevelFile RoundTrip(const TLevelFile& level, bool solved = false)
{
    return ReadLevelFile(ListOf(WriteLevelFile(level)), solved);
}

// The message of the error a broken file raises, or "" when it loads.
std::string ErrorOf(const std::vector<std::string>& lines, bool solved = false)
{
    // Only conversion errors are turned into text. Another kind of exception escapes and fails the
    // test, so a broken file has to be reported in this one way.
    try {
        ReadLevelFile(ListOf(lines), solved);
    } catch (const rtl::EConvertError& e) {
        return e.what();
    }
    return "";
}

TEST(LevelFile, LinesSitWhereTheCountsPutThem)
{
    // N = 2, M = 3, S = 3, messages 2 + 2 + 2, R = 1: B = 33, C = 55, D = 62,
    // E = 89, F = 94, G = 121, H = 126, I = 140, J = 153, P = 156, Q = 181.
    TLevelFile level = SmallLevel();
    level.KindTiltBonus[2] = -3;
    level.GoalHeight = 4.5f;
    level.FogColour = 12345;
    level.QueueLength = 7;
    level.PulseSpeed = 777;
    const std::vector<std::string> lines = WriteLevelFile(level);
    ASSERT_EQ(lines.size(), 203u);
    const std::pair<size_t, std::string> golden[] = {
        {17, "2"},  {27, "-3"},   {28, "3"},  {33, "MESH"}, {64, "4.5"}, {100, "12345"}, {121, "3"},
        {122, "1"}, {123, "-2"},  {126, "1"}, {128, "2"},   {149, "1"},  {153, "1"},     {154, "100;50;0;0;1;"},
        {184, "7"}, {202, "777"},
    };
    for (const auto& [line, text] : golden)
        EXPECT_EQ(lines[line], text) << "line " << line;
}

TEST(LevelFile, ReadsBackWhatWasWritten)
{
    std::vector<TLevelFile> levels;
    levels.push_back(SmallLevel());
    TLevelFile one = SmallLevel();
    // With a single kind, the slots of kind 2 are cleared and the sequence names kind 1 alone, so
    // the level holds nothing that its shorter file cannot carry.
    one.KindCount = 1;
    one.ShapeNumber[2] = one.KindSymmetry[2] = one.KindColourR[2] = one.KindColourG[2] = 0;
    one.KindMass[2] = 0;
    one.KindPoints[2] = one.KindTiltBonus[2] = one.KindQueueAngle[2] = 0;
    one.Sequence = {1};
    one.SymmetryRows = 12;
    one.DecorationLines = 0;
    one.Decorations.clear();
    levels.push_back(one);
    TLevelFile fifteen = SmallLevel();
    fifteen.KindCount = 15;
    fifteen.SymmetryRows = 15;
    for (int k = 1; k <= 15; ++k) {
        fifteen.ShapeNumber[k] = static_cast<uint8_t>(k);
        fifteen.KindSymmetry[k] = static_cast<uint8_t>(k % 4);
        fifteen.KindColourB[k] = static_cast<uint8_t>(k * 10);
    }
    // An empty sequence is a valid level too, and is written as a length without entries.
    fifteen.Sequence.clear();
    // Five decoration lines: only the first three are read.
    fifteen.DecorationLines = 5;
    // DecorationLines keeps the file's count of 5 although the list holds three entries, so the
    // two must not be taken for the same number.
    fifteen.Decorations = {{100, 0, 20, 10, false, 5}, {0, 10, 5, 5, true, 5}, {100, 0, 0, 0, true, 7}};
    levels.push_back(fifteen);
    for (const TLevelFile& level : levels)
        EXPECT_TRUE(RoundTrip(level) == level) << "kinds " << int(level.KindCount);
}

TEST(LevelFile, ConvertsValuesAsTheGameDoes)
{
    // line, text, what the level then holds
    struct Case {
        size_t line;
        const char* text;
        bool (*holds)(const TLevelFile&);
    };
    const Case cases[] = {
        {51, "$FF", [](const TLevelFile& f) { return f.EnvColour[0] == 255; }},
        {45, "1e2", [](const TLevelFile& f) { return f.LevelGravity == 100.0f; }},
        {77, "x", [](const TLevelFile& f) { return !f.EnvMapOn; }},
        {104, "x", [](const TLevelFile& f) { return f.SwapAllowed; }},
        {126, "TRUE", [](const TLevelFile& f) { return f.OutlineOn; }},
        {80, "1001",
         [](const TLevelFile& f) {
             return f.DistortionSources[0] && !f.DistortionSources[1] && !f.DistortionSources[2]
                    && f.DistortionSources[3];
         }},
        {163, "-200", [](const TLevelFile& f) { return f.TargetColour[0] == 200; }},
        {187, "-4", [](const TLevelFile& f) { return f.TutorialStart == -4; }},
        {154, "100;0;0;0;1;7;8",
         [](const TLevelFile& f) {
             // The text has seven values but six semicolons, and FieldCount is 6: a last value
             // without a closing semicolon is not counted.
             return f.Decorations[0].SpeedBase == 100 && f.Decorations[0].CastsShadow
                    && f.Decorations[0].FieldCount == 6;
         }},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = WriteLevelFile(SmallLevel());
        lines[c.line] = c.text;
        const TLevelFile f = ReadLevelFile(ListOf(lines), false);
        EXPECT_TRUE(c.holds(f)) << "line " << c.line << " = " << c.text;
    }
}

// Signed 32-bit fields (the HUD's ARGB colours) take a hexadecimal value as a
// bit pattern, as the conversion does elsewhere in the file; a decimal value
// past 32 bits stays refused.
TEST(LevelFile, HexadecimalValuesWithTheSignBitFitSigned32BitFields)
{
    TLevelFile marked = SmallLevel();
    // A number that is easy to recognise marks the field, so its line can be found by searching
    // and the test does not depend on the layout.
    marked.HudColours[0] = 123456789;
    const std::vector<std::string> written = WriteLevelFile(marked);
    size_t line = 0;
    while (line < written.size() && written[line] != "123456789")
        ++line;
    ASSERT_LT(line, written.size());
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {{"$FFFFFFFF", -1},
                 {"$80000000", INT32_MIN},
                 {"$FF808080", static_cast<int32_t>(0xFF808080u)},
                 {"-1", -1},
                 {"2147483647", INT32_MAX}};
    for (const auto& c : cases) {
        std::vector<std::string> lines = written;
        lines[line] = c.text;
        EXPECT_EQ(ReadLevelFile(ListOf(lines), false).HudColours[0], c.value) << c.text;
    }
    // 4294967295 has the same bits as the accepted $FFFFFFFF but is decimal, so it counts as too
    // large. $100000000 needs 33 bits and fits in neither reading.
    for (const char* refused : {"4294967295", "$100000000"}) {
        std::vector<std::string> lines = written;
        lines[line] = refused;
        EXPECT_NE(ErrorOf(lines, false), "") << refused;
    }
}

TEST(LevelFile, SolvedLevelsDoNotReadTheirHintLine)
{
    std::vector<std::string> lines = WriteLevelFile(SmallLevel());
    lines[186] = "garbage";
    EXPECT_EQ(ErrorOf(lines, true), "");
    EXPECT_NE(ErrorOf(lines, false), "");
}

TEST(LevelFile, BrokenFilesNameFileLineAndField)
{
    struct Case {
        size_t line; // 0-based; the message counts from 1
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {62, "abc", "LEVELS\\T\\1.LVL line 63 (CalmSpeed)"},
        {45, "1,5", "line 46 (LevelGravity)"},
        {51, "256", "line 52 (EnvColour[1])"},
        {17, "16", "line 18 (KindCount)"},
        {17, "0", "line 18 (KindCount)"},
        {80, "10", "line 81 (DistortionSources)"},
        {122, "3", "line 123 (StoneSequence[1])"},
        {122, "0", "line 123 (StoneSequence[1])"},
        {126, "x", "line 127 (OutlineOn)"},
        {153, "-1", "line 154 (DecorationLines)"},
        {154, "1;x;0;0;1;", "line 155 (Decorations[1])"},
        {163, "-300", "line 164 (TargetColour[1])"},
        {184, "0", "line 185 (QueueLength)"},
        {184, "14", "line 185 (QueueLength)"},
        {187, "129", "line 188 (TutorialStart)"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = WriteLevelFile(SmallLevel());
        lines[c.line] = c.text;
        EXPECT_NE(ErrorOf(lines).find(c.expected), std::string::npos)
            << "line " << c.line << " = " << c.text << ": " << ErrorOf(lines);
    }
}

// A message about a broken value quotes a few of its bytes (the others as
// \xNN), never the bytes themselves.
TEST(LevelFile, MessagesQuoteTheBytesOfTheFile)
{
    const std::vector<std::string> written = WriteLevelFile(SmallLevel());
    size_t hudColour = 0;
    while (hudColour < written.size() && written[hudColour] != std::to_string(SmallLevel().HudColours[0]))
        ++hudColour;
    // This is 1e60, too large for a float though a double could hold it. The message keeps the
    // first 24 characters, the 1 and 23 zeros, and then cuts off.
    const std::string huge = "1" + std::string(60, '0');
    const struct {
        size_t line;
        std::string text;
        std::string expected;
    } cases[] = {
        {51, HostileBytes, "line 52 (EnvColour[1]): " + HostileBytesQuoted + " is not a whole number"},
        {hudColour, HostileBytes, HostileBytesQuoted + " is not a whole number of 32 bits"},
        {62, HostileBytes, "line 63 (CalmSpeed): " + HostileBytesQuoted + " is not a number"},
        {62, huge, "line 63 (CalmSpeed): \"1" + std::string(23, '0') + "...\" is too large"},
        {126, HostileBytes, "line 127 (OutlineOn): " + HostileBytesQuoted + " is not a truth value"},
        {80, "\x1B\x07", "line 81 (DistortionSources): \"\\x1B\\x07\" has fewer than four characters"},
        {154, "1;" + HostileBytes + ";0;0;1;", "line 155 (Decorations[1]): field 2 " + HostileBytesQuoted},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines = written;
        // The checked at() matters here: if the search for the HUD colour finds nothing, hudColour
        // equals the size, and plain indexing would write past the end.
        lines.at(c.line) = c.text;
        const std::string error = ErrorOf(lines);
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.expected << "\n" << error;
        EXPECT_TRUE(ShowsNoRawBytes(error)) << error;
    }
}

TEST(LevelFile, StructuralFaultsAreRefused)
{
    std::vector<std::string> truncated = WriteLevelFile(SmallLevel());
    truncated.pop_back();
    EXPECT_NE(ErrorOf(truncated).find("line 203 (PulseSpeed): missing"), std::string::npos) << ErrorOf(truncated);

    // A tower-builder sequence without a marked (negative) entry repeats nothing.
    TLevelFile builder = SmallLevel();
    builder.TowerBuilder = true;
    builder.Sequence = {1, 2, 1};
    // The fault belongs to the sequence as a whole, so the error points to the line of its length,
    // 122, rather than to an entry. Making the second entry -2 is enough for the level to load.
    EXPECT_NE(ErrorOf(WriteLevelFile(builder)).find("line 122 (SequenceLength)"), std::string::npos);
    builder.Sequence = {1, -2, 1};
    EXPECT_EQ(ErrorOf(WriteLevelFile(builder)), "");

    // A decoration count far beyond the file's end is a missing line, not a jump.
    std::vector<std::string> far = WriteLevelFile(SmallLevel());
    // This is the largest signed 32-bit number: adding it to a line index of that type would
    // overflow, so the reader has to notice the end of the file before relying on such a sum.
    far[153] = "2147483647";
    EXPECT_NE(ErrorOf(far).find("missing"), std::string::npos);
}

} // namespace
