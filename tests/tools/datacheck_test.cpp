// datacheck on the shipped data set and on copies of it that break one rule
// each: the rule's message names the level and what it misses, and the
// check fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "framework/u_Encrypt.h"
#include "game/u_LevelFile.h"
#include "game/u_RecordFile.h"
#include "platform/rtl/rtl_files.h"
#include "platform/rtl/rtl_strings.h"
#include "support/level_fixture.h"
#include "support/run_tool.h"
#include "support/temp_data_folder.h"
#include "ui/u_Variables.h"

namespace {

namespace fs = std::filesystem;

// A copy of the shipped data folder, the current data folder while it lives.
class ShippedCopy {
public:
    // Members are built before this body runs, so the temporary folder already exists, empty and
    // current, when the files are copied into it.
    ShippedCopy() { fs::copy(STACKVALE_DATAS_DIR, folder_.Path(), fs::copy_options::recursive); }

    // fs::remove returns false for a file that does not exist, so a case whose path no longer
    // matches the data set is reported instead of quietly checking an unbroken copy. Takes a path
    // with forward slashes, unlike PutText.
    void Remove(const std::string& relative) const { ASSERT_TRUE(fs::remove(folder_.Path() + "/" + relative)); }

    // Level n of the set, changed and written back as the game reads it.
    void ChangeLevel(const std::string& set, int n, const std::function<void(TLevelFile&)>& change) const
    {
        rtl::TStringList lines;
        encrypt_.LoadStrings(LevelFileName(set, n), 1, lines, static_cast<int32_t>(TextFileKey), true);
        // ReadLevelFile is handed no path, just the lines, so the list has to carry the level's
        // name.
        lines.FileName = LevelFileName(set, n);
        TLevelFile level = ReadLevelFile(lines, false);
        change(level);
        // No folder is passed: the write lands in the copy because folder_ is the current data
        // folder.
        PutLevel(LevelFileName(set, n), level);
    }

    // The path is written with backslashes, as the program names the file, because the scrambling
    // key is made from it.
    void PutText(const std::string& programPath, const std::string& text) const
    {
        folder_.PutScrambled(programPath, text, static_cast<int32_t>(TextFileKey));
    }

    ToolResult Check() const { return RunTool("datacheck", {folder_.Path()}); }

    // Public because the silhouette case below decodes and re-encodes a target file itself.
    TEncrypt encrypt_;

private:
    // Its destructor removes the copy and restores the previous data folder, so two copies that
    // overlap must end in reverse order of their creation.
    TempDataFolder folder_;
};

// Standard error has to be empty as well, so a message that leaves the exit status at 0 still
// fails the test.
TEST(DataCheck, TheShippedDataSetKeepsEveryRule)
{
    const ToolResult r = RunTool("datacheck", {STACKVALE_DATAS_DIR});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

// One way to break the data set. breakIt can take the copy as const because it changes files on
// disk and not the object.
struct TBreak {
    const char* what;
    std::function<void(const ShippedCopy&)> breakIt;
    // Each line must be among the problems.
    std::vector<std::string> problems;
};

// The expected texts also show where the tool looks. A hint page is sought in the level set's own
// BIGHINTS folder and in the common INFOS\BIGHINTS, so removing a common file is reported for a
// level that uses it. A hint text needs four lines per language: 2 languages need 8, and the case
// that writes 4 is refused.
TEST(DataCheck, RefusesALevelThatBreaksARuleTheGameReliesOn)
{
    const TBreak cases[] = {
        {"the pulse with the shine",
         [](const ShippedCopy& data) { data.ChangeLevel("BASICS", 5, [](TLevelFile& l) { l.PulseSpeed = 200; }); },
         {"LEVELS\\BASICS\\5.LVL: combines the pulse (PulseSpeed 200) and the shine (EnvMapOn): they draw on the "
          "same texture stage, a level has one of them"}},
        {"the shine with the distortion",
         [](const ShippedCopy& data) { data.ChangeLevel("DUNES", 8, [](TLevelFile& l) { l.EnvMapOn = true; }); },
         {"LEVELS\\DUNES\\8.LVL: combines the shine (EnvMapOn) and the distortion (DistortionSources)"}},
        {"a hint page without any picture",
         [](const ShippedCopy& data) {
             // Language n has the picture with suffix n-1, or else the one without a suffix. With
             // 5.K4G and 5-1.K4G gone, both languages are left without one. The next case keeps
             // 5-1.K4G, which still serves language 2, so language 1 is the one reported.
             data.Remove("LEVELS/DUNES/BIGHINTS/5.K4G");
             data.Remove("LEVELS/DUNES/BIGHINTS/5-1.K4G");
         },
         {"LEVELS\\DUNES\\5.LVL: hint page 5 has no picture for language 1: neither "
          "LEVELS\\DUNES\\BIGHINTS\\5-0.K4G nor LEVELS\\DUNES\\BIGHINTS\\5.K4G exists",
          "LEVELS\\DUNES\\5.LVL: hint page 5 has no picture for language 2: neither "
          "LEVELS\\DUNES\\BIGHINTS\\5-1.K4G nor LEVELS\\DUNES\\BIGHINTS\\5.K4G exists"}},
        {"a hint page whose only picture is of the other language",
         [](const ShippedCopy& data) { data.Remove("LEVELS/DUNES/BIGHINTS/5.K4G"); },
         {"LEVELS\\DUNES\\5.LVL: hint page 5 has no picture for language 1"}},
        {"the common hint page's picture",
         [](const ShippedCopy& data) { data.Remove("INFOS/BIGHINTS/10.K4G"); },
         {"LEVELS\\WINTER\\5.LVL: hint page 10 has no picture for language 1: neither INFOS\\BIGHINTS\\10-0.K4G nor "
          "INFOS\\BIGHINTS\\10.K4G exists"}},
        {"a hint page without text",
         [](const ShippedCopy& data) { data.Remove("INFOS/BIGHINTS/10.TXT"); },
         {"LEVELS\\WINTER\\5.LVL: hint page 10 has no text: neither LEVELS\\WINTER\\BIGHINTS\\10.TXT nor "
          "INFOS\\BIGHINTS\\10.TXT exists"}},
        {"a hint text of one language",
         [](const ShippedCopy& data) { data.PutText("INFOS\\BIGHINTS\\10.TXT", "A\r\nB\r\nC\r\nD\r\n"); },
         {"LEVELS\\WINTER\\5.LVL: INFOS\\BIGHINTS\\10.TXT holds 4 lines, not four for each of the 2 languages"}},
        {"a silhouette without its target file",
         [](const ShippedCopy& data) { data.Remove("LEVELS/BASICS/TGR/2.RTG"); },
         {"LEVELS\\BASICS\\2.LVL: asks for a silhouette (ShowSilhouette, SilhouetteStrict or CoverageClears) but "
          "LEVELS\\BASICS\\TGR\\2.RTG is missing"}},
        {"a target of shapes the level has not",
         [](const ShippedCopy& data) {
             // The target file is left as it was: its stone 1 still names shape 2, which no kind
             // has once kind 2 gets shape 3.
             data.ChangeLevel("BASICS", 2, [](TLevelFile& l) {
                 l.ShapeNumber[2] = 3;
                 l.SymmetryRows = 3;
             });
         },
         {"LEVELS\\BASICS\\2.LVL: LEVELS\\BASICS\\TGR\\2.RTG is not used: stone 1 has shape 2, which no kind of the "
          "level has"}},
        {"a silhouette its stones do not fill",
         [](const ShippedCopy& data) {
             // Loaded and saved under the same name and key base, so the tool can still decode the
             // file and gets as far as comparing the cells.
             rtl::TStringList lines;
             const std::string name = TargetFileName("BASICS", 2);
             data.encrypt_.LoadStrings(name, 1, lines, static_cast<int32_t>(TextFileKey), true);
             TTargetFile target = ReadTargetFile(lines);
             // The window's top corners beside the pyramid's top (x -2 and 1,
             // y 2; x outer, three rows) are needed too.
             target.Silhouette.Cells[2] = 1;
             // With x outer and three rows, a cell's index is column * 3 + row. Index 2 is column
             // 0, row 2 (x -2, y 2); for the four columns x -2 to 1 the last index is 3 * 3 + 2 =
             // 11 (x 1, y 2).
             target.Silhouette.Cells.back() = 1;
             rtl::TStringList out;
             for (const std::string& line : WriteTargetFile(target))
                 out.Add(line);
             data.encrypt_.SaveStrings(name, 0, out, static_cast<int32_t>(TextFileKey), true);
         },
         {"LEVELS\\BASICS\\2.LVL: LEVELS\\BASICS\\TGR\\2.RTG: its stones, where the target tower stands, do not cover "
          "the silhouette cell for cell"}},
    };
    for (const TBreak& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that one break cannot add to the problems of the next.
        ShippedCopy data;
        c.breakIt(data);
        const ToolResult r = data.Check();
        EXPECT_EQ(r.status, 1) << r.err;
        // Looked up as parts of the whole output: a break may cause further messages without
        // failing the case.
        for (const std::string& problem : c.problems)
            EXPECT_NE(r.err.find(problem), std::string::npos) << r.err;
    }
}

} // namespace
