/*
 * Checks how program paths with backslashes and loose spelling reach files on a case-sensitive
 * disk, and how those files are read, written, listed and streamed. A test first creates a
 * TempDataFolder, whose path is the root that rtl resolves against, and fills it directly. It then
 * calls rtl with program paths and compares the results with what is on the disk. The tests of
 * broken writes lower the file-size limit of the process, so they either restore it or work in a
 * forked child.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/rtl/rtl_files.h"
#include "platform/rtl/rtl_streams.h"
#include "support/temp_data_folder.h"

namespace {

using Names = std::vector<std::string>;

TEST(PathResolver, MatchesEachComponentWithoutRegardToCase)
{
    TempDataFolder data;
    data.Put("Meshes/Sockle/DEFAULT.K4M", "mesh");
    data.Put("GRAPHICS/CURSOR.K4P", "cursor");
    const std::string root = data.Path();

    const std::pair<const char*, std::string> cases[] = {
        {"Meshes\\Sockle\\DEFAULT.K4M", root + "/Meshes/Sockle/DEFAULT.K4M"},
        {"MESHES\\SOCKLE\\default.k4m", root + "/Meshes/Sockle/DEFAULT.K4M"},
        {"graphics/cursor.K4P", root + "/GRAPHICS/CURSOR.K4P"},
        {".\\GRAPHICS\\\\CURSOR.K4P", root + "/GRAPHICS/CURSOR.K4P"},
        // Missing components keep their spelling, for files about to be made.
        {"graphics\\New\\FILE.CFG", root + "/GRAPHICS/New/FILE.CFG"},
        {"", root},
    };
    for (const auto& [programPath, linuxPath] : cases)
        EXPECT_EQ(rtl::ResolvePath(programPath), linuxPath) << programPath;

    // Reading goes through the same matching, so a third spelling of the path still finds the
    // file.
    EXPECT_EQ(rtl::ReadWholeFile("meshes\\sockle\\Default.k4m"), "mesh");
}

TEST(PathResolver, PrefersTheExactSpellingAndSeesNewFiles)
{
    // The order of steps matters: the lookups of A.TXT and B.TXT come before the new files are put
    // on disk. A resolver that kept its first answers would return "lower" for A.TXT and still
    // miss b.txt.
    TempDataFolder data;
    data.Put("a.txt", "lower");
    EXPECT_TRUE(rtl::FileExists("A.TXT"));
    EXPECT_FALSE(rtl::FileExists("B.TXT"));
    data.Put("A.TXT", "upper"); // written behind the resolver's back
    data.Put("b.txt", "new");
    EXPECT_EQ(rtl::ReadWholeFile("A.TXT"), "upper");
    EXPECT_EQ(rtl::ReadWholeFile("a.txt"), "lower");
    EXPECT_TRUE(rtl::FileExists("B.TXT"));
}

TEST(PathResolver, RefusesPathsOutsideTheDataFolder)
{
    TempDataFolder data;
    data.Put("LEVELS/1.LVL", "x");
    // LEVELS/../1.LVL would lead back into the data folder and is refused all the same, so a path
    // is not judged by where it ends up. Drive letters are refused with and without a slash after
    // the colon.
    for (const char* path : {"\\etc\\passwd", "/etc/passwd", "C:\\WINDOWS\\WIN.INI", "c:secret", "..\\x",
                             "LEVELS\\..\\..\\x", "LEVELS/../1.LVL", "..", "\\\\server\\share"}) {
        EXPECT_THROW(rtl::ResolvePath(path), rtl::EPathError) << path;
        EXPECT_THROW(rtl::FileExists(path), rtl::EPathError) << path;
        EXPECT_THROW(rtl::WriteWholeFile(path, "x"), rtl::EPathError) << path;
    }
    EXPECT_TRUE(rtl::FileExists("LEVELS\\1.LVL"));
}

TEST(Files, ExistenceMeansARegularFile)
{
    TempDataFolder data;
    data.Put("LEVELS/BASICS/1.LVL", "x");
    EXPECT_TRUE(rtl::FileExists("levels\\basics\\1.lvl"));
    EXPECT_FALSE(rtl::FileExists("LEVELS\\BASICS"));
    EXPECT_TRUE(rtl::DirectoryExists("Levels\\Basics"));
    EXPECT_FALSE(rtl::DirectoryExists("LEVELS\\BASICS\\1.LVL"));
    // Opening a folder can succeed on Linux, so reading one has to raise the open error rather
    // than return an empty string.
    EXPECT_THROW(rtl::ReadWholeFile("LEVELS\\BASICS"), rtl::EFOpenError);
    try {
        rtl::ReadWholeFile("LEVELS\\MISSING.LVL");
        ADD_FAILURE() << "no error";
    } catch (const rtl::EFOpenError& error) {
        // The message has to name the path as the program spelled it, with its backslashes, not
        // the resolved Linux path.
        EXPECT_NE(std::string(error.what()).find("LEVELS\\MISSING.LVL"), std::string::npos) << error.what();
    }
    // A name made of a file's bytes is quoted by its printable characters.
    try {
        rtl::ReadWholeFile("LEVELS\\" + std::string("\x1B[2J\x07") + std::string(300, 'x'));
        ADD_FAILURE() << "no error";
    } catch (const rtl::EFOpenError& error) {
        // rfind with position 0 tests for a prefix. The two backslashes in a row are the path's
        // own separator followed by the one that starts the escape \x1B.
        EXPECT_EQ(std::string(error.what()).rfind("Cannot open file \"LEVELS\\\\x1B[2J\\x07xxx", 0), 0u)
            << error.what();
        EXPECT_NE(std::string(error.what()).find("xxx...\": "), std::string::npos) << error.what();
        // The name holds 300 x characters, so a length below 150 shows that the quoted path was
        // shortened.
        EXPECT_LT(std::string(error.what()).size(), 150u) << error.what();
    }
}

TEST(Files, ForceDirectoriesReusesExistingFoldersOfAnotherCase)
{
    TempDataFolder data;
    data.MakeFolder("LEVELS");
    // LEVELS is found despite the lower-case request, and the two missing folders below it are
    // made with the spelling given here. A folder named "levels" beside it would split the data in
    // two.
    EXPECT_TRUE(rtl::ForceDirectories("levels\\Basics\\HISCORE"));
    EXPECT_TRUE(std::filesystem::is_directory(data.Path() + "/LEVELS/Basics/HISCORE"));
    EXPECT_FALSE(std::filesystem::exists(data.Path() + "/levels"));
    rtl::WriteWholeFile("LEVELS\\BASICS\\HISCORE\\1.REC", "record");
    EXPECT_EQ(data.Get("LEVELS/Basics/HISCORE/1.REC"), "record");

    data.Put("FILE", "x");
    // A regular file stands where a folder is needed; this is reported by the return value, not by
    // an exception.
    EXPECT_FALSE(rtl::ForceDirectories("FILE\\SUB"));
}

TEST(Files, WriteWholeFileReplacesTheFileAndReusesItsSpelling)
{
    TempDataFolder data;
    data.Put("Settings.CFG", "old");
    rtl::WriteWholeFile("SETTINGS.CFG", "new content");
    EXPECT_EQ(data.Get("Settings.CFG"), "new content");
    rtl::WriteWholeFile("EMPTY.CFG", "");
    EXPECT_TRUE(rtl::FileExists("EMPTY.CFG"));
    EXPECT_EQ(rtl::ReadWholeFile("empty.cfg"), "");
    Names all;
    for (const auto& entry : std::filesystem::directory_iterator(data.Path()))
        all.push_back(entry.path().filename().string());
    std::sort(all.begin(), all.end());
    // Two names mean that writing SETTINGS.CFG neither made a second file beside Settings.CFG nor
    // left a temporary one behind.
    EXPECT_EQ(all, (Names{"EMPTY.CFG", "Settings.CFG"}));

    EXPECT_TRUE(rtl::DeleteFile("settings.cfg"));
    EXPECT_FALSE(rtl::FileExists("SETTINGS.CFG"));
    EXPECT_FALSE(rtl::DeleteFile("SETTINGS.CFG"));
}

// A write that fails part-way (here: the file-size limit standing in for a
// full disk) must leave the old file as it was and no temporary file behind.
TEST(Files, OldFileSurvivesAFailedWrite)
{
    TempDataFolder data;
    data.Put("FIRSTINT.CFG", "old settings");
    // By default SIGXFSZ ends the process. Ignored, it lets the write call fail with an error,
    // which WriteWholeFile can then turn into EFCreateError.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered: an unprivileged process could not raise the hard limit again
    // afterwards.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(rtl::WriteWholeFile("FIRSTINT.CFG", std::string(100000, 'x')), rtl::EFCreateError);
    // Restored before the checks, because the limit holds for the whole process and would also
    // break files written later.
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_EQ(data.Get("FIRSTINT.CFG"), "old settings");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data.Path()), {}), 1);

    // A folder in the file's place cannot be replaced either.
    data.MakeFolder("RECORD.REC/inside");
    EXPECT_THROW(rtl::WriteWholeFile("RECORD.REC", "x"), rtl::EFCreateError);
    EXPECT_THROW(rtl::WriteWholeFile("NOFOLDER\\X.REC", "x"), rtl::EFCreateError);
    // The two entries are FIRSTINT.CFG and the folder RECORD.REC, so the two refused writes left
    // no temporary file in the data folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data.Path()), {}), 2);
}

// Writes the file whole in a child process that is killed part-way through
// (the file-size limit stands in for the moment of the kill).
void WriteKilledPartWay(const std::string& programPath)
{
    // The limit and the signal handler are set in the child alone, so the test process keeps its
    // own.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit small{16, 16};
        setrlimit(RLIMIT_FSIZE, &small);
        // SIGKILL cannot be caught, so no destructor or catch block gets to tidy up and the
        // temporary file stays on disk. With the signal ignored, as in the test above,
        // WriteWholeFile would clean up after itself.
        std::signal(SIGXFSZ, [](int) { kill(getpid(), SIGKILL); });
        try {
            rtl::WriteWholeFile(programPath, std::string(100000, 'x'));
        } catch (...) {
        }
        // Reached when the write was not killed; the parent then reports the normal exit. _exit
        // keeps the child from running the exit handlers it inherited from the test program.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the write was not killed: " << status;
}

// The names in a folder on disk, sorted.
Names NamesIn(const std::string& folder)
{
    Names all;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        all.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted before they are compared
    // or indexed.
    std::sort(all.begin(), all.end());
    return all;
}

TEST(Files, LeftoversOfKilledWritesAreRemovedAndNothingElse)
{
    TempDataFolder data;
    data.Put("FIRSTINT.CFG", "old settings");
    data.Put("LEVELS/BASICS/HISCORE/3.REC", "old record");
    WriteKilledPartWay("FIRSTINT.CFG");
    WriteKilledPartWay("LEVELS\\BASICS\\HISCORE\\3.REC");
    const Names left = NamesIn(data.Path());
    // A dot sorts before letters, so the leftover is left[0]. The size is asserted first because
    // the next line indexes the list.
    ASSERT_EQ(left.size(), 3u); // the settings, the leftover, LEVELS
    const std::string leftover = left[0];
    EXPECT_EQ(leftover.rfind(".FIRSTINT.CFG.", 0), 0u) << leftover;
    ASSERT_EQ(NamesIn(data.Path() + "/LEVELS/BASICS/HISCORE").size(), 2u);

    // Names that only look like a leftover, and a link named like one.
    const Names lookAlikes = {".FIRSTINT.CFG.abc12", ".FIRSTINT.CFG.abc1234", ".FIRSTINT.CFG.ab-123",
                              "FIRSTINT.CFG.abc123", "..FIRSTINT.abc123",     ".abc123",
                              "FIRSTINT.CFG~"};
    // The look-alikes each miss the pattern of a dot, the file name, a dot and six letters or
    // digits: five or seven characters at the end, a hyphen among them, no leading dot or two of
    // them, or no file name.
    for (const std::string& name : lookAlikes)
        data.Put(name, "keep");
    // These two names do fit the pattern, but one belongs to a folder and the other to a symbolic
    // link, so neither may be removed.
    data.MakeFolder(".SAVES.abc123");
    std::filesystem::create_symlink(data.Path() + "/FIRSTINT.CFG", data.Path() + "/.LINK.CFG.abc123");

    // The folder alone, then the folders below it too.
    EXPECT_EQ(rtl::RemoveWriteLeftovers("", false), 1);
    EXPECT_FALSE(std::filesystem::exists(data.Path() + "/" + leftover));
    // Without the flag for subfolders, the leftover beside 3.REC must still be there; the next
    // call, with the flag, removes exactly that one.
    EXPECT_EQ(NamesIn(data.Path() + "/LEVELS/BASICS/HISCORE").size(), 2u);
    EXPECT_EQ(rtl::RemoveWriteLeftovers("", true), 1);
    EXPECT_EQ(NamesIn(data.Path() + "/LEVELS/BASICS/HISCORE"), Names{"3.REC"});
    EXPECT_EQ(rtl::RemoveWriteLeftovers("", true), 0);

    Names kept = lookAlikes;
    for (const char* name : {"FIRSTINT.CFG", "LEVELS", ".SAVES.abc123", ".LINK.CFG.abc123"})
        kept.push_back(name);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(NamesIn(data.Path()), kept);
    EXPECT_EQ(data.Get("FIRSTINT.CFG"), "old settings");
    EXPECT_EQ(data.Get("LEVELS/BASICS/HISCORE/3.REC"), "old record");
}

TEST(Files, ListFilesByMask)
{
    TempDataFolder data;
    // The set holds the awkward names: .S2.K4V begins with a dot and appears in no result, S5 has
    // no dot and still matches *.*, and s1.k4v matches a mask in capitals.
    for (const char* name : {"S0.K4V", "s1.k4v", ".S2.K4V", "X.K4V", "S10.K4V", "S4.OGG", "S5"})
        data.Put(std::string("SOUNDS/") + name, "x");
    // A folder whose name fits S*.K4V; ListFiles leaves it out and ListFolders returns it.
    data.MakeFolder("SOUNDS/S3.K4V");
    data.MakeFolder("SOUNDS/Set");

    // Results are ordered without regard to case: byte order would put s1.k4v after X.K4V. The
    // last mask finds nothing because the data folder itself holds no such file and subfolders are
    // not searched.
    const std::pair<const char*, Names> cases[] = {
        {"Sounds\\S*.K4V", {"S0.K4V", "s1.k4v", "S10.K4V"}},
        {"SOUNDS\\S?.K4V", {"S0.K4V", "s1.k4v"}},
        {"sounds\\*.*", {"S0.K4V", "s1.k4v", "S10.K4V", "S4.OGG", "S5", "X.K4V"}},
        {"SOUNDS\\*", {"S0.K4V", "s1.k4v", "S10.K4V", "S4.OGG", "S5", "X.K4V"}},
        {"SOUNDS\\*.WAV", {}},
        {"MISSING\\*.*", {}},
        {"*.K4V", {}},
    };
    for (const auto& [mask, names] : cases)
        EXPECT_EQ(rtl::ListFiles(mask), names) << mask;
    EXPECT_EQ(rtl::ListFolders("sounds"), (Names{"S3.K4V", "Set"}));
}

TEST(Streams, MemoryStreamReadsWritesAndSavesWhole)
{
    TempDataFolder data;
    rtl::TMemoryStream stream;
    EXPECT_EQ(stream.Write("abcdef", 6), 6u);
    stream.SetPosition(2);
    char buffer[8] = {};
    // Eight bytes are asked for at position 2 of 6, so four are delivered. The buffer was zeroed,
    // which ends the string for the next check.
    EXPECT_EQ(stream.Read(buffer, 8), 4u);
    EXPECT_STREQ(buffer, "cdef");
    stream.SetPosition(4);
    // Writing at position 4 replaces "ef" and grows the stream by one byte, from 6 to 7.
    stream.Write("XYZ", 3);
    EXPECT_EQ(stream.Size(), 7);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Memory()), 7), "abcdXYZ");

    stream.SaveToFile("STREAM.BIN");
    rtl::TMemoryStream loaded;
    loaded.LoadFromFile("stream.bin");
    EXPECT_EQ(loaded.Position(), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(loaded.Memory()), 7), "abcdXYZ");
    EXPECT_THROW(loaded.LoadFromFile("MISSING.BIN"), rtl::EFOpenError);

    rtl::TFileStream file("Stream.Bin");
    EXPECT_EQ(file.Size(), 7);
    file.SetPosition(4);
    rtl::TMemoryStream rest;
    // Loading starts at the source's current position, not at its beginning: from 4 of 7, three
    // bytes remain.
    rest.LoadFromStream(file);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rest.Memory()), 3), "XYZ");
    // A file stream opened this way does not write; it reports zero bytes instead of raising.
    EXPECT_EQ(file.Write("x", 1), 0u);
    EXPECT_THROW(rtl::TFileStream("MISSING.BIN"), rtl::EFOpenError);
}

} // namespace
