/*
 * Runs leveltool's check, dump and build commands on the shipped levels and on small sets written
 * for one test, and judges them by exit status, printed text and the files they leave. The shipped
 * list is gathered once at program start and shared by the tests that check the whole set and
 * rebuild it from its dumps. The other tests write into a TempDataFolder, which is also the
 * current data folder while it lives, so their helpers name files relative to it, while the tool
 * gets its path as an argument.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/u_Encrypt.h"
#include "platform/rtl/rtl_files.h"
#include "platform/rtl/rtl_strings.h"
#include "platform/rtl/text1252.h"
#include "support/level_fixture.h"
#include "support/run_tool.h"
#include "support/temp_data_folder.h"
#include "ui/u_Variables.h"

namespace {

// Every level file of the shipped sets, "LEVELS/<set>/<n>.LVL".
std::vector<std::string> ShippedLevelFiles()
{
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    // Goes one level down and no further, so files in a set's subfolders are not listed.
    for (const auto& set : fs::directory_iterator(fs::path(STACKVALE_DATAS_DIR) / "LEVELS"))
        if (set.is_directory())
            for (const auto& file : fs::directory_iterator(set.path()))
                if (file.path().extension() == ".LVL")
                    files.push_back("LEVELS/" + set.path().filename().string() + "/" + file.path().filename().string());
    // Directory iteration has no fixed order; sorting gives the tool the same arguments on every
    // run.
    std::sort(files.begin(), files.end());
    return files;
}

// Filled before main starts, so the shipped LEVELS folder must exist by then: an exception thrown
// here would end the program before the first test.
const std::vector<std::string> ShippedLevels = ShippedLevelFiles();

ToolResult LevelTool(std::vector<std::string> args)
{
    return RunTool("leveltool", args);
}

// Returns the file as stored, still scrambled. The guard's destructor runs after the result has
// been read, so a caller with its own TempDataFolder finds that one current again.
std::string ShippedBytes(const std::string& path)
{
    TempDataFolder keep; // restores the data folder afterwards
    rtl::SetDataFolder(STACKVALE_DATAS_DIR);
    return rtl::ReadWholeFile(path);
}

TEST(LevelTool, TheShippedSetPassesItsCheck)
{
    std::vector<std::string> args = {"check", "--shapes", STACKVALE_STONE_SHAPES_FILE, "--data", STACKVALE_DATAS_DIR};
    args.insert(args.end(), std::begin(ShippedLevels), std::end(ShippedLevels));
    const ToolResult r = LevelTool(args);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // Asks for a line per level besides the exit status, so a level the tool passed over in
    // silence is noticed.
    for (const std::string& level : ShippedLevels)
        EXPECT_NE(r.out.find(level + ": ok"), std::string::npos) << level;
}

TEST(LevelTool, DumpBuildsBackToTheSameFile)
{
    TempDataFolder folder;
    // The build reads its languages from this plain text file, whereas the check tests below save
    // a scrambled LANGS.TXT into the data folder.
    folder.Put("LANGS.TXT", "ENGLISH\nDEUTSCH\n");
    std::vector<std::string> args = {"build", "--langs", folder.Path() + "/LANGS.TXT", "--data",
                                     folder.Path() + "/out"};
    for (const std::string& level : ShippedLevels) {
        const ToolResult dump = LevelTool({"dump", "--data", STACKVALE_DATAS_DIR, level});
        ASSERT_EQ(dump.status, 0) << level << dump.err;
        // LEVELS/<set>/<n>.LVL from src/<set>/<n>.level
        const std::string source = "src/" + level.substr(7, level.size() - 7 - 4) + ".level";
        // "LEVELS/" has 7 characters and ".LVL" has 4: from LEVELS/DUNES/8.LVL (18 characters) the
        // 7 from position 7 on are DUNES/8, which gives src/DUNES/8.level.
        folder.Put(source, dump.out);
        args.push_back(folder.Path() + "/" + source);
    }
    const ToolResult build = LevelTool(args);
    ASSERT_EQ(build.status, 0) << build.out << build.err;
    // Comparing the scrambled bytes covers the text, its line ends and the key in one go.
    for (const std::string& level : ShippedLevels)
        EXPECT_EQ(folder.Get("out/" + level), ShippedBytes(level)) << level;
}

TEST(LevelTool, CheckReportsWhatTheGameWouldMeet)
{
    TempDataFolder folder;
    const TEncrypt encrypt;
    rtl::TStringList langs;
    langs.Add("ENGLISH");
    langs.Add("DEUTSCH");
    encrypt.SaveStrings("LANGS.TXT", 0, langs, static_cast<int32_t>(DataFileKey), true);

    TLevelFile good = SmallLevel();
    good.FailTextsByReason = false;
    PutLevel("LEVELS\\T\\1.LVL", good);
    TLevelFile broken = good;
    broken.QueueLength = 0;
    PutLevel("LEVELS\\T\\2.LVL", broken);
    // Three problems in one level, each with its own message expected below: the check must go on
    // after the first.
    TLevelFile lower = good;
    lower.Titles[1] = "klein";
    lower.Messages[0] = {"HELLO;;;0"};
    lower.StoneStyle = "X";
    PutLevel("LEVELS\\T\\4.LVL", lower);

    const ToolResult r =
        LevelTool({"check", "--data", folder.Path(), "LEVELS/T/1.LVL", "LEVELS\\T\\2.LVL", "LEVELS/T/4.LVL"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("LEVELS/T/1.LVL: ok"), std::string::npos) << r.out;
    // The tool repeats a path as it was given, here with backslashes.
    EXPECT_NE(r.out.find("LEVELS\\T\\2.LVL line 185 (QueueLength)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("the font has no glyph for 'k'"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("the intro block has 1 lines"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("StoneStyle \"X\""), std::string::npos) << r.out;
    // Level 2 is counted in this gap although its file was written above; that file is the one
    // reported as broken.
    EXPECT_NE(r.out.find("levels 2 to 3 are missing"), std::string::npos) << r.out;

    // Describes shape 1 alone. The same level passed above without --shapes; now its kind 2 asks
    // for a shape that is not described.
    folder.Put("SHAPES.txt", "shape 1 cube\n#\n");
    const ToolResult shapes =
        LevelTool({"check", "--shapes", folder.Path() + "/SHAPES.txt", "--data", folder.Path(), "LEVELS/T/1.LVL"});
    EXPECT_EQ(shapes.status, 1);
    EXPECT_NE(shapes.out.find("kind 2 has shape 2, which no stone describes"), std::string::npos) << shapes.out;

    // A level that does not exist: dump complains on standard error, while check lists its
    // findings on standard output.
    const ToolResult dump = LevelTool({"dump", "--data", folder.Path(), "LEVELS/T/9.LVL"});
    EXPECT_EQ(dump.status, 1);
    EXPECT_NE(dump.err.find("9.LVL"), std::string::npos) << dump.err;
}

// Letters the font lacks and decoration lines past three lose something on
// screen, but the game plays the level: warnings, and the check passes. The
// texts reach the terminal in UTF-8.
TEST(LevelTool, CheckPassesLegalLevelsWithWarningsInUtf8)
{
    TempDataFolder folder;
    const TEncrypt encrypt;
    rtl::TStringList langs;
    langs.Add("ENGLISH");
    langs.Add("DEUTSCH");
    encrypt.SaveStrings("LANGS.TXT", 0, langs, static_cast<int32_t>(DataFileKey), true);
    TLevelFile lossy = SmallLevel();
    lossy.FailTextsByReason = false;
    lossy.Titles[1] = text1252::FromUtf8("GR\u00dcN \u00e4");
    lossy.DecorationLines = 5;
    PutLevel("LEVELS\\T\\1.LVL", lossy);

    const ToolResult r = LevelTool({"check", "--data", folder.Path(), "LEVELS/T/1.LVL"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("LEVELS/T/1.LVL: ok"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("warning: title \"GR\u00dcN \u00e4\": the font has no glyph for '\u00e4'"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("warning: only three decoration lines are used"), std::string::npos) << r.out;
}

TEST(LevelTool, BuildRefusesBrokenSourcesAndWritesNothing)
{
    TempDataFolder folder;
    folder.Put("LANGS.TXT", "ENGLISH\nDEUTSCH\n");
    const std::pair<const char*, const char*> cases[] = {
        {"ShapeNumber = 1, 2\nKindMass = 1, 2, 3\n", "1.level:2: KindMass needs 2 values"},
        {"GoalHeight = high\n", "1.level:1: GoalHeight: \"high\" does not convert"},
        {"[KLINGON]\n", "1.level:1: [KLINGON] is not a language"},
        {"[ENGLISH]\nLevelTitle = first tower\n", "the font has no glyph for 'f'"},
        {"StoneSequence = 1, 4\n", "(StoneSequence[2])"},
    };
    for (const auto& [source, expected] : cases) {
        // The broken lines come first so that the line numbers in the expected messages count from
        // them; the common ending gives both languages a section.
        folder.Put("src/SET/1.level", std::string(source) + "[ENGLISH]\nIntro = A;;;0\n[DEUTSCH]\nLevelTitle = B\n");
        const ToolResult r = LevelTool({"build", "--langs", folder.Path() + "/LANGS.TXT", "--data",
                                        folder.Path() + "/out", folder.Path() + "/src/SET/1.level"});
        EXPECT_EQ(r.status, 1) << source;
        EXPECT_NE(r.out.find(expected), std::string::npos) << source << r.out;
        // Relative to the current data folder, which is the temporary one, so this is the place
        // --data points to.
        EXPECT_FALSE(rtl::FileExists("out\\LEVELS\\SET\\1.LVL")) << source;
    }
}

} // namespace
