// The shutdown's writes when the disk refuses some of them: FIRSTINT.CFG, a
// record still waiting and STACKVALE.CFG are each written on their own, a
// file that cannot be written is reported with its reason and keeps its old
// contents, and the shutdown runs once.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/qv_engine.h"
#include "framework/u_Encrypt.h"
#include "frontend/u_Menu.h"
#include "frontend/u_Startup.h"
#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_MainGame.h"
#include "game/u_RecordFile.h"
#include "physics/u_pxBody.h"
#include "physics/u_pxWorld.h"
#include "platform/newton/newton.h"
#include "platform/rtl/rtl_files.h"
#include "support/read_only_folder.h"
#include "support/temp_data_folder.h"
#include "ui/u_Variables.h"

namespace {

// Standard error into a pipe for the time of one call: unlike a file it
// takes the output even under a file-size limit. (The messages are short;
// the pipe holds them until they are read.)
std::string StandardErrorOf(const std::function<void()>& run)
{
    int ends[2];
    if (pipe(ends) != 0)
        return "no pipe";
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(ends[1], STDERR_FILENO);
    close(ends[1]);
    run();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(ends[0]);
    return text;
}

const std::string FrontSettings = "FIRSTINT.CFG";
const std::string GameSettings = "STACKVALE.CFG";
const std::string Record = "LEVELS\\T\\HISCORE\\1.REC";
const std::string RecordPath = "LEVELS/T/HISCORE/1.REC";

// The program's single instances the shutdown uses, an engine that is not
// opened (its mode is what FIRSTINT.CFG keeps), the loading screen passed,
// and a level solved with a new record of one stone that waits for its end.
class Shutdown : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = {Encrypt, Engine, Menu, MainGame};
        Encrypt = &encrypt_;
        Engine = &engine_;
        Menu = &menu_;
        MainGame = &game_;
        LevelServices = nullptr;
        Prepare();
    }
    void TearDown() override
    {
        Clear();
        Encrypt = previous_.encrypt;
        Engine = previous_.engine;
        Menu = previous_.menu;
        MainGame = previous_.game;
    }
    // The state of the end of such a run, and the files as an earlier run
    // left them.
    void Prepare()
    {
        ResetProgramState();
        ResetLevelSetState();
        ResetLevelState();
        ResetTryState();
        engine_.Width = 800;
        engine_.Height = 600;
        LoadCounter = 101;
        LevelSetNames.Add("T");
        LevelData.CurLevel = 1;
        LevelData.KindCount = 1;
        PlayerName = "NEW";

        Put(FrontSettings, {"9906400480", "0", "0", "0", "1", "0", "39", "-1", "-1", "0", "0", "-1", "0", "-1"});
        Put(GameSettings, {"T", "1", "OLD", "0", "0"});
        TTowerFile old;
        old.Name = "OLD";
        old.Points = 5;
        Put(Record, WriteRecordFile(old));

        game_.CreatePhysicsWorld();
        NewtonCollision* box = NewtonCreateBox(PhysicsWorld->Handle, 1, 1, 1, nullptr);
        BaseBody = new TPXBody(PhysicsWorld->Handle, box);
        StoneBodies[1] = new TPXBody(PhysicsWorld->Handle, box);
        NewtonReleaseCollision(PhysicsWorld->Handle, box);
        StoneSequence[1] = 1;
        PlacedCount = 1;
        TowerHeight = 1;
        RecordPoints[1] = 40;
        NewRecord = true;
    }
    void Clear()
    {
        game_.FreeGameResources();
        ResetTryState();
        ResetProgramState();
        for (const char* path : {"FIRSTINT.CFG", "STACKVALE.CFG", "LEVELS"})
            std::filesystem::remove_all(folder_.Path() + "/" + path);
    }

    void Put(const std::string& programPath, const std::vector<std::string>& lines) const
    {
        const size_t folder = programPath.rfind('\\');
        if (folder != std::string::npos)
            rtl::ForceDirectories(programPath.substr(0, folder));
        rtl::TStringList list;
        for (const std::string& line : lines)
            list.Add(line);
        encrypt_.SaveStrings(programPath, 0, list, static_cast<int32_t>(TextFileKey), true);
    }
    std::vector<std::string> Get(const std::string& programPath) const
    {
        rtl::TStringList lines;
        encrypt_.LoadStrings(programPath, 1, lines, static_cast<int32_t>(TextFileKey), true);
        return lines.Items();
    }
    // A folder where the file should be: no write can replace it.
    void Block(const std::string& path) const
    {
        std::filesystem::remove(folder_.Path() + "/" + path);
        folder_.MakeFolder(path);
    }

    TempDataFolder folder_;
    TEncrypt encrypt_;
    TQVEngine engine_;
    TMenu menu_;
    TMainGame game_;
    struct {
        TEncrypt* encrypt;
        TQVEngine* engine;
        TMenu* menu;
        TMainGame* game;
    } previous_{};
};

// What became of each file: written anew, or left as it was and named in
// the report with the reason.
TEST_F(Shutdown, EachFileIsWrittenOnItsOwnAndAFailureIsReported)
{
    struct Case {
        const char* what;
        std::function<bool()> run; // the shutdown under the condition; its result
        bool frontWritten, recordWritten, gameWritten;
        const char* reason;
    };
    const auto withFolderFor = [this](const std::string& path) {
        return [this, path] {
            Block(path);
            return ShutdownGame();
        };
    };
    const Case cases[] = {
        {"everything writable", [] { return ShutdownGame(); }, true, true, true, ""},
        {"a folder in place of FIRSTINT.CFG", withFolderFor("FIRSTINT.CFG"), false, true, true, "Is a directory"},
        {"a folder in place of the record", withFolderFor(RecordPath), true, false, true, "Is a directory"},
        {"a folder in place of STACKVALE.CFG", withFolderFor("STACKVALE.CFG"), true, true, false, "Is a directory"},
        {"read-only folders",
         [this] {
             ReadOnlyFolder records(folder_.Path() + "/LEVELS/T/HISCORE");
             ReadOnlyFolder data(folder_.Path());
             return ShutdownGame();
         },
         false, false, false, "Permission denied"},
        {"a full disk",
         [] {
             // A write beyond the file-size limit fails as on a full disk.
             const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
             rlimit saved{};
             getrlimit(RLIMIT_FSIZE, &saved);
             rlimit small = saved;
             small.rlim_cur = 8;
             setrlimit(RLIMIT_FSIZE, &small);
             const bool saved_ = ShutdownGame();
             setrlimit(RLIMIT_FSIZE, &saved);
             std::signal(SIGXFSZ, previousHandler);
             return saved_;
         },
         false, false, false, "File too large"},
    };
    const std::vector<std::string> oldFront = Get(FrontSettings), oldRecord = Get(Record), oldGame = Get(GameSettings);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        Prepare();
        bool saved = false;
        const std::string err = StandardErrorOf([&] { saved = c.run(); });
        EXPECT_EQ(saved, c.frontWritten && c.recordWritten && c.gameWritten);
        const struct {
            const std::string& file;
            bool written;
            std::vector<std::string> old;
            std::string changedLine; // a line the run writes otherwise
            size_t line;
        } files[] = {{FrontSettings, c.frontWritten, oldFront, "9908000600", 0},
                     {Record, c.recordWritten, oldRecord, "NEW", 3},
                     {GameSettings, c.gameWritten, oldGame, "NEW", 2}};
        for (const auto& f : files) {
            SCOPED_TRACE(f.file);
            if (f.written) {
                ASSERT_TRUE(rtl::FileExists(f.file));
                EXPECT_EQ(Get(f.file).at(f.line), f.changedLine);
                EXPECT_EQ(err.find(f.file), std::string::npos) << err;
            } else {
                // Kept as it was (a folder stays a folder), and named with the reason.
                if (rtl::FileExists(f.file)) {
                    EXPECT_EQ(Get(f.file), f.old);
                }
                EXPECT_NE(err.find(f.file + " was not written"), std::string::npos) << err;
            }
        }
        if (!saved) {
            EXPECT_NE(err.find("Not everything could be saved"), std::string::npos) << err;
            EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        }
    }
}

// A second shutdown (the error path of the main block after a shutdown that
// ran) does nothing: it neither writes nor reports again.
TEST_F(Shutdown, RunsOnce)
{
    Block("FIRSTINT.CFG");
    bool saved = true;
    EXPECT_NE(StandardErrorOf([&] { saved = ShutdownGame(); }), "");
    EXPECT_FALSE(saved);
    std::filesystem::remove(folder_.Path() + "/STACKVALE.CFG");
    NewRecord = true;
    EXPECT_EQ(StandardErrorOf([&] { saved = ShutdownGame(); }), "");
    EXPECT_TRUE(saved);
    EXPECT_FALSE(rtl::FileExists(GameSettings));
}

// Before the loading screen has read the settings nothing is written, and
// nothing is reported.
TEST_F(Shutdown, WritesNothingBeforeTheLoadingScreenReadTheSettings)
{
    LoadCounter = 99;
    Block("FIRSTINT.CFG");
    const std::vector<std::string> oldGame = Get(GameSettings), oldRecord = Get(Record);
    bool saved = false;
    EXPECT_EQ(StandardErrorOf([&] { saved = ShutdownGame(); }), "");
    EXPECT_TRUE(saved);
    EXPECT_EQ(Get(GameSettings), oldGame);
    EXPECT_EQ(Get(Record), oldRecord);
}

} // namespace
