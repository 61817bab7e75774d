// The real program end to end under the test display: it opens its window in
// the chosen mode, runs its loop, refuses a second instance, and stops with
// its message and exit status when something it needs is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "ui/u_Variables.h"

namespace {

// The window title by which the tests find the program's window.
const char* const Caption = "Stackvale";

// Each case starts the program, compares the window with the expected place and size, and then
// asks it to end. The position is half of what the display has left over: for 800 x 600 that is
// (1280 - 800) / 2 = 240 and (1024 - 600) / 2 = 212.
TEST(Startup, OpensTheStoredModeRunsAndQuitsInOrder)
{
    struct Case {
        std::vector<std::string> settings; // FIRSTINT.CFG, none when empty
        int x, y, width, height;
    };
    // The test display is 1280 x 1024; windows are centred on it.
    const std::vector<Case> cases = {
        {{}, 240, 212, 800, 600},
        {{"9910240768"}, 128, 128, 1024, 768},
        {{"9906400480", "0"}, 320, 272, 640, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.empty() ? "no settings" : c.settings[0]);
        ProgramFolder folder;
        ProgramFolder::PutMinimalData(folder);
        if (!c.settings.empty())
            folder.PutText("FIRSTINT.CFG", c.settings, TextFileKey);
        folder.PutText("STACKVALE.CFG", {"EASY", "3", "ANNA", "0", "0"}, TextFileKey);
        // Both files are kept as stored, still encrypted, so the later comparison notices any
        // rewriting, even one with equal values.
        const std::string before = c.settings.empty() ? "" : folder.Datas().Get("FIRSTINT.CFG");
        const std::string gameBefore = folder.Datas().Get("STACKVALE.CFG");

        ProgramRun run(folder, {});
        int x = -1, y = -1, width = 0, height = 0;
        // The text after << is evaluated only on failure. It then waits for the program to end and
        // shows what it wrote to its error output.
        ASSERT_TRUE(run.WaitForWindow(Caption, x, y, width, height)) << run.Wait().err;
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        run.Terminate();
        const ProgramExit end = run.Wait();
        EXPECT_EQ(end.status, 0) << end.err;
        EXPECT_EQ(end.err, "");
        // Quit before the loading screen read the settings: the files stay as they were.
        EXPECT_EQ(folder.Datas().Get("STACKVALE.CFG"), gameBefore);
        // Without a settings file at the start, quitting this early must not create one.
        if (c.settings.empty())
            EXPECT_FALSE(std::filesystem::exists(folder.Datas().Path() + "/FIRSTINT.CFG"));
        else
            EXPECT_EQ(folder.Datas().Get("FIRSTINT.CFG"), before);
    }
}

// The window has the size that a start without stored settings gives, here with the default data
// set in place of the minimal one.
TEST(Startup, RunsOnTheDefaultDataSet)
{
    ProgramFolder folder(true);
    ProgramRun run(folder, {});
    int x = -1, y = -1, width = 0, height = 0;
    ASSERT_TRUE(run.WaitForWindow(Caption, x, y, width, height)) << run.Wait().err;
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    run.Terminate();
    const ProgramExit end = run.Wait();
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.err, "");
}

// The second instance says so in the language that start would have: the
// arguments' (-E, -G), else the settings file's, else the system's.
TEST(Startup, RefusesASecondInstanceWhileTheFirstRunsOn)
{
    // The first runs on into the menus meanwhile: the whole data set.
    ProgramFolder folder;
    ProgramFolder::PutDefaultData(folder);
    ProgramRun first(folder, {});
    ASSERT_TRUE(first.WaitForWindow(Caption)) << first.Wait().err;

    const std::string english = "Stackvale: You can't run multiple instances!\n";
    const std::string german = "Stackvale: Sie k\u00f6nnen das Programm nicht mehrmals starten!\n";
    const std::vector<std::string> englishSystem = {"LANG=en_US.UTF-8", "LC_ALL=", "LC_MESSAGES="};
    const std::vector<std::string> germanSystem = {"LANG=de_DE.UTF-8", "LC_ALL=", "LC_MESSAGES="};
    struct Case {
        const char* name;
        std::vector<std::string> settings; // FIRSTINT.CFG, none when empty
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"English system", {}, {}, englishSystem, english},
        {"German system", {}, {}, germanSystem, german},
        {"-G", {}, {"-G"}, englishSystem, german},
        {"German settings", {"9908000600", "1"}, {}, englishSystem, german},
        {"German settings, -e", {"9908000600", "1"}, {"-e"}, germanSystem, english},
        {"the system's by the settings", {"9908000600", "-1"}, {}, germanSystem, german},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.settings.empty())
            folder.PutText("FIRSTINT.CFG", c.settings, TextFileKey);
        else
            std::filesystem::remove(folder.Datas().Path() + "/FIRSTINT.CFG");
        const ProgramExit second = RunProgramToEnd(folder, c.args, c.env);
        EXPECT_EQ(second.status, 2);
        EXPECT_EQ(second.err, c.err);
    }

    EXPECT_TRUE(first.Running());
    EXPECT_TRUE(first.WaitForWindow(Caption));
    first.Terminate();
    EXPECT_EQ(first.Wait().status, 0);
}

TEST(Startup, StopsWithItsMessageWhenSomethingIsMissing)
{
    // The system's text with the first fault: the file missing, or what is wrong with the list.
    const auto missing = [](const std::string& fault) {
        return "Stackvale: some files are missing!   \n" + fault + "\nProgram terminates...\n";
    };
    struct Case {
        const char* name;
        std::vector<std::string> fileList; // FILELIST.TXT lines, none when empty
        bool levelSet;
        std::vector<std::string> env;
        int status;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"listed file missing",
         {"3", "StSil.txt", "GRAPHICS\\DEFAULT.K4G", "GRAPHICS\\GONE.K4G"},
         true,
         {},
         3,
         missing("missing: \"GRAPHICS\\DEFAULT.K4G\"")},
        {"count wrong",
         {"2", "FILELIST.TXT"},
         true,
         {},
         3,
         missing("FILELIST.TXT line 0: \"2\" is not the count of the 1 names that follow")},
        {"count not a number",
         {"\x01\x02two", "FILELIST.TXT"},
         true,
         {},
         3,
         missing("FILELIST.TXT line 0: \"\\x01\\x02two\" is not a number")},
        {"no file list", {}, true, {}, 3, missing("FILELIST.TXT is missing")},
        {"no level set", {"0"}, false, {}, 4, missing("LEVELS holds no level set")},
        // Without graphics both graphics checks speak, the second one ends the start.
        {"no graphics",
         {"0"},
         true,
         {"SDL_VIDEODRIVER=nonexistent"},
         5,
         "Stackvale: DirectX not found.\nPlease Install.\n\nProgram terminates...   \n"
         "Stackvale: Error initiating Direct3D.\nPlease check your DirectX Version !\n"},
        // The old-version check asks to end; the device then cannot be made either.
        {"graphics too old",
         {"0"},
         true,
         {"MESA_GL_VERSION_OVERRIDE=2.0"},
         7,
         "Stackvale: You are using an old\nversion of DirectX.\n\nYou need to update to   \nDirectX 8.1.\n\n"
         "Program terminates...\nStackvale: the window and the graphics device could not be opened.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder folder;
        if (!c.fileList.empty())
            folder.PutText("FILELIST.TXT", c.fileList, DataFileKey);
        folder.Datas().MakeFolder(c.levelSet ? "LEVELS/EASY" : "LEVELS");
        folder.Datas().Put("StSil.txt", "0\r\n0\r\n");
        const ProgramExit end = RunProgramToEnd(folder, {}, c.env);
        EXPECT_EQ(end.status, c.status);
        EXPECT_EQ(end.err, c.err);
    }
}

TEST(Startup, FindsTheLevelFolderWithoutRegardToCase)
{
    ProgramFolder folder;
    ProgramFolder::PutMinimalData(folder);
    // On a file system that tells case apart, the program's own spelling LEVELS no longer matches,
    // so the start succeeds only if the name is searched for without regard to case.
    std::filesystem::rename(folder.Datas().Path() + "/LEVELS", folder.Datas().Path() + "/Levels");
    ProgramRun run(folder, {});
    ASSERT_TRUE(run.WaitForWindow(Caption)) << run.Wait().err;
    run.Terminate();
    EXPECT_EQ(run.Wait().status, 0);
}

// The folder has no file list either, yet the status is 8 and not 3: entering LEVELS comes before
// the complaint about the list.
TEST(Startup, StopsWhenTheDataFolderCannotBeEntered)
{
    ProgramFolder folder; // DATAS without LEVELS
    const ProgramExit end = RunProgramToEnd(folder, {});
    EXPECT_EQ(end.status, 8);
    // Only parts of the message are checked, as the full path depends on where the test folder
    // lies.
    EXPECT_NE(end.err.find("Cannot enter the folder"), std::string::npos) << end.err;
    EXPECT_NE(end.err.find("DATAS/LEVELS"), std::string::npos) << end.err;
}

} // namespace
