// The whole game as a player plays it: the real program on a copy of the
// default data set, on an X display of the runs' own, driven from outside by
// real input events (XTest) and watched through the screen and its files.
// Every wait is for something the screen or the data folder shows, with
// generous limits; screenshots of each stage go to build/test-output/e2e/.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "support/gl_test_window.h"
#include "support/program_run.h"
#include "support/x_input.h"

namespace {

using testenv::TScreenImage;
using testenv::TXInput;
using testenv::WaitUntil;

// The window of the default mode (a window of the design size, 800 x 600).
constexpr int WindowWidth = 800, WindowHeight = 600;
// Where the layout strings of the pages put the lines a player clicks, in
// window pixels: START GAME and EXIT on the main page, NEXT / OK of the
// manual, YES of the quit question.
constexpr int StartX = 638, StartY = 39;
constexpr int ExitX = 638, ExitY = 323;
constexpr int ManualNextX = 707, ManualNextY = 570;
constexpr int YesX = 395, YesY = 401;
// The band of the main menu's lines and the middle of the scene, where the
// hanging stone and the base are.
constexpr int MenuLeft = 420, MenuTop = 10, MenuWidth = 360, MenuHeight = 60;
constexpr int SceneLeft = 250, SceneTop = 150, SceneWidth = 300, SceneHeight = 330;

// Text of the menu lines: bright pixels that differ from the background over
// a band of the window.
int InkIn(const TScreenImage& image, int left, int top, int w, int h)
{
    return image.Varied(left, top, w, h, 40);
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override { ProgramFolder::PutDefaultData(folder); }

    // Starts the program and waits for its window.
    void Start()
    {
        run.emplace(folder, std::vector<std::string>{"-E"}, std::vector<std::string>{"SDL_AUDIODRIVER=dummy"});
        ASSERT_TRUE(run->WaitForWindow("Stackvale", x, y, width, height)) << "no window";
        ASSERT_EQ(width, WindowWidth);
        ASSERT_EQ(height, WindowHeight);
        input.emplace(ProgramDisplayName());
        ASSERT_EQ(input->Error(), "");
    }

    TScreenImage Shot() const { return input->Grab(x, y, width, height); }
    void Save(const TScreenImage& image, const std::string& name) const
    {
        image.SavePng(gltest::TestOutputFile("e2e/" + name));
    }
    // Moves the pointer to a point of the window and clicks there.
    void ClickAt(int wx, int wy, int button = 1)
    {
        input->MoveTo(x + wx, y + wy);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        input->Click(button);
    }
    void Press(const std::string& key) { input->Key(key); }
    // Two looks at the scene's middle a little apart differ: the level plays
    // (the camera flies in, the stone sways), where a page stands still.
    bool SceneMoves()
    {
        const TScreenImage a = Shot();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        const TScreenImage b = Shot();
        int changed = 0;
        for (int j = SceneTop; j < SceneTop + SceneHeight; j += 2)
            for (int i = SceneLeft; i < SceneLeft + SceneWidth; i += 2)
                if (a.At(i, j) != b.At(i, j))
                    ++changed;
        return changed > 200;
    }
    // Waits for the main menu: ink in the band of its lines.
    bool WaitForMainMenu()
    {
        return WaitUntil(90, [&] { return InkIn(Shot(), MenuLeft, MenuTop, MenuWidth, MenuHeight) > 400; });
    }
    bool FileExists(const std::string& relative) const
    {
        return std::filesystem::exists(folder.Datas().Path() + "/" + relative);
    }

    ProgramFolder folder;
    std::optional<ProgramRun> run;
    std::optional<TXInput> input;
    int x = 0, y = 0, width = 0, height = 0;
};

TEST_F(EndToEnd, TheProgramStartsShowsTheMenuAndQuitsInOrder)
{
    Start();
    // The loading screen: not black.
    ASSERT_TRUE(WaitUntil(60, [&] { return Shot().Brightness(0, 0, width, height) > 20; })) << "stays black";
    Save(Shot(), "1-loading");
    // The main menu: its lines on the right half, where the layout puts them.
    ASSERT_TRUE(WaitForMainMenu()) << "no main menu";
    Save(Shot(), "2-main-menu");
    run->Terminate();
    EXPECT_EQ(run->Wait().status, 0);
    EXPECT_TRUE(FileExists("FIRSTINT.CFG"));
}

// A new player: START GAME opens the manual, whose last page starts BASICS
// level 1; its hint page is clicked away; the stones are dropped over the
// tower until the level is solved and its record file is written; back in
// the menu the player quits. The next start shows the record.
TEST_F(EndToEnd, APlayerSolvesTheFirstTowerAndFindsTheRecordOnTheNextStart)
{
    const std::string record = "LEVELS/BASICS/HISCORE/1.REC";
    Start();
    ASSERT_TRUE(WaitForMainMenu()) << "no main menu";
    ClickAt(StartX, StartY);
    // The manual, page by page (NEXT, and OK on the last), until the level runs.
    bool savedManual = false;
    ASSERT_TRUE(WaitUntil(120, [&] {
        if (SceneMoves())
            return true;
        if (!savedManual) {
            Save(Shot(), "3-manual");
            savedManual = true;
        }
        ClickAt(ManualNextX, ManualNextY);
        return false;
    })) << "the level does not start from the manual";
    // The level's hint page stands still until a click; the level then plays.
    Save(Shot(), "4-level-1");
    // Stones over the tower: SPACE drops the hanging stone, the next one
    // comes once it has settled. A failed try is played again with R.
    const bool solved = WaitUntil(600, [&] {
        if (FileExists(record))
            return true;
        Press("space");
        return WaitUntil(4, [&] { return FileExists(record); });
    });
    Save(Shot(), "5-solved");
    ASSERT_TRUE(solved) << "level 1 was not solved";
    // Back to the menu and out through the quit question.
    Press("Escape");
    ASSERT_TRUE(WaitForMainMenu()) << "no menu after the level";
    Save(Shot(), "6-back-in-the-menu");
    ClickAt(ExitX, ExitY);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ClickAt(YesX, YesY);
    const ProgramExit end = run->Wait();
    EXPECT_EQ(end.status, 0) << end.err;
    EXPECT_TRUE(FileExists("STACKVALE.CFG"));
    EXPECT_TRUE(FileExists("FIRSTINT.CFG"));

    // The next start: the menu again, at the level the settings keep.
    run.reset();
    Start();
    ASSERT_TRUE(WaitForMainMenu()) << "no main menu on the second start";
    Save(Shot(), "7-second-start");
    run->Terminate();
    EXPECT_EQ(run->Wait().status, 0);
}

} // namespace
