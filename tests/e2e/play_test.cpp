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
    bool FileExists(const std::string& relative) const
    {
        return std::filesystem::exists(folder.Datas().Path() + "/" + relative);
    }

    ProgramFolder folder;
    std::optional<ProgramRun> run;
    std::optional<TXInput> input;
    int x = 0, y = 0, width = 0, height = 0;
};

// Text of the menu lines: bright pixels that differ from the background over
// a band of the window.
int InkIn(const TScreenImage& image, int left, int top, int w, int h)
{
    return image.Varied(left, top, w, h, 40);
}

TEST_F(EndToEnd, TheProgramStartsShowsTheMenuAndQuitsInOrder)
{
    Start();
    // The loading screen: not black.
    ASSERT_TRUE(WaitUntil(60, [&] { return Shot().Brightness(0, 0, width, height) > 20; })) << "stays black";
    Save(Shot(), "1-loading");
    // The main menu: its lines on the right half, where the layout puts them.
    ASSERT_TRUE(WaitUntil(90, [&] { return InkIn(Shot(), 420, 10, 360, 60) > 400; })) << "no main menu";
    Save(Shot(), "2-main-menu");
    run->Terminate();
    EXPECT_EQ(run->Wait().status, 0);
    EXPECT_TRUE(FileExists("FIRSTINT.CFG"));
}

} // namespace
