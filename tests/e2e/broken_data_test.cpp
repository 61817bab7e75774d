// The real program on a copy of the default data set with one file broken
// (deleted, cut to half, overwritten with random bytes), run to the end of
// its loading screen (the main menu) or to its own end, and on a data folder
// that refuses the writes of its end: it never ends with a signal, its
// status is one of README's, and what it could not use or write is named.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "frontend/u_Startup.h"
#include "support/menu_screen.h"
#include "support/program_run.h"
#include "support/read_only_folder.h"

namespace {

// The exit statuses README's table gives.
std::set<int> ReadmeStatuses()
{
    std::ifstream readme(std::string(STACKVALE_FIXTURES_DIR) + "/../../README.md");
    std::set<int> statuses;
    const std::regex row(R"(^\| (\d+) \| .+ \|$)");
    bool inTable = false;
    for (std::string line; std::getline(readme, line);) {
        if (line == "| status | meaning |")
            inTable = true;
        else if (inTable && line.empty())
            break;
        std::smatch m;
        if (inTable && std::regex_match(line, m, row))
            statuses.insert(std::stoi(m[1]));
    }
    return statuses;
}

struct TMenuRun {
    ProgramExit end;
    bool menuShown = false; // the loading screen ended
};

// Starts the program, waits until its main menu shows or it ends by itself,
// then asks it to end (SIGTERM, as a close of its window) and waits for that.
// With fullDisk the program is started under a file-size limit of 8 bytes,
// which stands for a full disk: every write of a settings file fails.
TMenuRun RunToTheMainMenu(const ProgramFolder& folder, bool fullDisk = false)
{
    TMenuRun run;
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 8;
    if (fullDisk)
        setrlimit(RLIMIT_FSIZE, &small);
    ProgramRun program(folder, {"-E"});
    setrlimit(RLIMIT_FSIZE, &saved);
    int x = 0, y = 0, width = 0, height = 0;
    if (program.WaitForWindow("Stackvale", x, y, width, height)) {
        const testenv::TXInput input(ProgramDisplayName());
        testenv::WaitUntil(120, [&] {
            run.menuShown = program.Running() && testenv::ShowsMainMenu(input.Grab(x, y, width, height));
            return run.menuShown || !program.Running();
        });
        program.Terminate();
    }
    run.end = program.Wait();
    return run;
}

enum TBreak { Deleted, Halved, Random };

struct BrokenFile {
    const char* path; // in DATAS
    TBreak how;
    int status;          // the program's end
    const char* message; // in standard error; none when null
};

std::ostream& operator<<(std::ostream& out, const BrokenFile& c)
{
    static const char* const hows[] = {"deleted", "halved", "random"};
    return out << c.path << " " << hows[c.how];
}

void Break(const std::string& file, TBreak how)
{
    const auto size = std::filesystem::file_size(file);
    if (how == Deleted) {
        std::filesystem::remove(file);
    } else if (how == Halved) {
        std::filesystem::resize_file(file, size / 2);
    } else {
        std::mt19937 random(static_cast<unsigned>(size));
        std::string bytes(size, '\0');
        for (char& b : bytes)
            b = static_cast<char>(random());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
}

class BrokenData : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(BrokenData, EndsInOrderOrGoesOnWithoutTheFile)
{
    const BrokenFile& c = GetParam();
    ProgramFolder folder;
    ProgramFolder::PutDefaultData(folder);
    Break(folder.Datas().Path() + "/" + c.path, c.how);
    const TMenuRun run = RunToTheMainMenu(folder);
    const ProgramExit& end = run.end;
    EXPECT_NE(end.status, -1) << "ended by a signal\n" << end.err;
    EXPECT_TRUE(ReadmeStatuses().count(end.status)) << end.status << " is none of README's statuses";
    EXPECT_EQ(end.status, c.status) << end.err;
    if (c.message) {
        EXPECT_NE(end.err.find(c.message), std::string::npos) << end.err;
    }
    if (c.status == 0) {
        // The game went on to its menu without the file, and quit in order.
        EXPECT_TRUE(run.menuShown) << end.err;
        EXPECT_TRUE(std::filesystem::exists(folder.Datas().Path() + "/FIRSTINT.CFG"));
    }
}

// A representative file of each kind the loading screen reads: the needed
// ones end the program naming them (3 when FILELIST.TXT lists a missing one,
// 10 for the font set, else 11); without an optional one the game goes on.
const BrokenFile BrokenFiles[] = {
    {"LEVELS/BASICS/1.LVL", Deleted, 11, "LEVELS\\BASICS\\1.LVL: the level file is missing"},
    {"LEVELS/BASICS/1.LVL", Halved, 11, "LEVELS\\BASICS\\1.LVL line "},
    {"LEVELS/BASICS/1.LVL", Random, 11, "LEVELS\\BASICS\\1.LVL line "},
    {"TEXTURES/Ground.K4G", Deleted, 3, "missing: \"TEXTURES\\Ground.K4G\""},
    {"TEXTURES/Ground.K4G", Halved, 11, "TEXTURES\\Ground.K4G: not a picture"},
    {"TEXTURES/Ground.K4G", Random, 11, "TEXTURES\\Ground.K4G: not a picture"},
    {"MESHES/SOCKLE/DEFAULT.K4M", Deleted, 3, "missing: \"MESHES\\SOCKLE\\DEFAULT.K4M\""},
    {"MESHES/SOCKLE/DEFAULT.K4M", Halved, 11, "Meshes\\Sockle\\DEFAULT.K4M: "},
    {"MESHES/SOCKLE/DEFAULT.K4M", Random, 11, "Meshes\\Sockle\\DEFAULT.K4M: "},
    {"MESHES/STONES/DUMMY5.K4M", Deleted, 3, "missing: \"MESHES\\STONES\\DUMMY5.K4M\""},
    {"MESHES/STONES/DUMMY5.K4M", Random, 11, "MESHES\\STONES\\DUMMY5.K4M: "},
    {"TEXTURES/PELK.CFG", Deleted, 11, "\"TEXTURES\\PELK.CFG\""},
    {"TEXTURES/PELK.CFG", Halved, 11, "TEXTURES\\PELK.CFG, line "},
    {"TEXTURES/PELK.CFG", Random, 11, "TEXTURES\\PELK.CFG, line "},
    {"FONTS/MAIN3.K4P", Deleted, 3, "missing: \"FONTS\\MAIN3.K4P\""},
    {"FONTS/MAIN3.K4P", Random, 10, "cannot be loaded: FONTS\\MAIN3.K4P: not a picture"},
    {"StSil.txt", Deleted, 3, "missing: \"StSil.txt\""},
    {"StSil.txt", Random, 11, "StSil.txt"},
    // A decoration set ends before a mesh that is missing (which is no
    // fault) or broken; a decoration goes without its picture; a face of
    // the sky box stays white; a sound is silent; the menu has no music.
    {"MESHES/MILL.ADD/1.K4M", Deleted, 0, nullptr},
    {"MESHES/MILL.ADD/1.K4M", Halved, 0, "Meshes\\MILL.ADD\\1.K4M: "},
    {"MESHES/MILL.ADD/1.K4M", Random, 0, "Meshes\\MILL.ADD\\1.K4M: "},
    {"TEXTURES/MILL.ADD/1.K4G", Halved, 0, "TEXTURES\\MILL.ADD\\1.K4G: not a picture"},
    {"TEXTURES/MILL.ADD/1.K4G", Random, 0, "TEXTURES\\MILL.ADD\\1.K4G: not a picture"},
    {"TEXTURES/SKYBOX/DEFAULTN.K4G", Deleted, 0, "\"TEXTURES\\SKYBOX\\DEFAULTN.K4G\" is missing; going on without it"},
    {"TEXTURES/SKYBOX/DEFAULTN.K4G", Random, 0, "TEXTURES\\SKYBOX\\DEFAULTN.K4G: not a picture"},
    {"SOUNDS/S3.K4V", Deleted, 0, "\"SOUNDS\\S3.K4V\" is missing; going on without it"},
    {"SOUNDS/S3.K4V", Halved, 0, nullptr},
    {"SOUNDS/S3.K4V", Random, 0, "SOUNDS\\S3.K4V: not a sound file; going on without it"},
    {"MUSIC/MENU.OGG", Deleted, 0, "\"MUSIC\\MENU.OGG\" is missing; going on without it"},
    {"MUSIC/MENU.OGG", Random, 0, "MUSIC\\MENU.OGG: not a playable Ogg Vorbis stream; going on without it"},
};

INSTANTIATE_TEST_SUITE_P(EachKind, BrokenData, ::testing::ValuesIn(BrokenFiles));

// The writes of the end refused: each settings file is written or named
// with the reason, and the status says that a file could not be saved.
TEST(RefusedWrites, EndWithTheStatusThatAFileWasNotSaved)
{
    enum TRefusal { ReadOnlyData, FolderInPlace, FullDisk };
    const struct {
        const char* what;
        TRefusal how;
        std::vector<std::string> notWritten, written;
        const char* reason;
    } cases[] = {
        {"a read-only data folder", ReadOnlyData, {"FIRSTINT.CFG", "STACKVALE.CFG"}, {}, "Permission denied"},
        {"a folder in place of FIRSTINT.CFG", FolderInPlace, {"FIRSTINT.CFG"}, {"STACKVALE.CFG"}, "Is a directory"},
        {"a full disk", FullDisk, {"FIRSTINT.CFG", "STACKVALE.CFG"}, {}, "File too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder folder;
        ProgramFolder::PutDefaultData(folder);
        if (c.how == FolderInPlace)
            folder.Datas().MakeFolder("FIRSTINT.CFG");
        std::optional<ReadOnlyFolder> readOnly;
        if (c.how == ReadOnlyData)
            readOnly.emplace(folder.Datas().Path());
        const TMenuRun run = RunToTheMainMenu(folder, c.how == FullDisk);
        readOnly.reset();
        ASSERT_TRUE(run.menuShown) << run.end.err;
        EXPECT_EQ(run.end.status, ExitNotSaved) << run.end.err;
        EXPECT_NE(run.end.err.find("Not everything could be saved"), std::string::npos) << run.end.err;
        for (const std::string& file : c.notWritten) {
            EXPECT_NE(run.end.err.find(file + " was not written: Cannot "), std::string::npos) << run.end.err;
            EXPECT_FALSE(std::filesystem::is_regular_file(folder.Datas().Path() + "/" + file));
        }
        EXPECT_NE(run.end.err.find(c.reason), std::string::npos) << run.end.err;
        for (const std::string& file : c.written) {
            EXPECT_EQ(run.end.err.find(file), std::string::npos) << run.end.err;
            EXPECT_TRUE(std::filesystem::is_regular_file(folder.Datas().Path() + "/" + file));
        }
    }
}

// README's statuses are the program's: the table gives each status the
// program ends with, and no other.
TEST(ExitStatuses, ReadmeGivesThoseOfTheProgram)
{
    EXPECT_EQ(ReadmeStatuses(), (std::set<int>{ExitOrderly, ExitAlreadyRunning, ExitFilesMissing, ExitNoLevelSet,
                                               ExitNoGraphics, ExitNoDisplayMode, ExitEngineFailed, ExitNoDataFolder,
                                               ExitGraphicsTooOld, ExitNoFontSet, ExitDataFileError, ExitNotSaved}));
}

} // namespace
