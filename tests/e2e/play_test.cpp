// The whole game as a player plays it: the real program on a copy of the
// default data set, on an X display of the runs' own, driven from outside by
// real input events (XTest) and watched through the screen and its files.
// Every wait is for something the screen or the data folder shows, with
// generous limits, and a press or click the program may not take yet (during
// a fade, say) is repeated until the screen shows its effect; screenshots of
// each stage go to build/test-output/e2e/.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "support/gl_test_window.h"
#include "support/menu_screen.h"
#include "support/program_run.h"
#include "support/x_input.h"

namespace {

using testenv::ExitX;
using testenv::ExitY;
using testenv::GoldIn;
using testenv::GreenIn;
using testenv::MenuHeight;
using testenv::MenuLeft;
using testenv::MenuTop;
using testenv::MenuWidth;
using testenv::TScreenImage;
using testenv::TXInput;
using testenv::WaitUntil;

// The window of the default mode (a window of the design size, 800 x 600).
constexpr int WindowWidth = 800, WindowHeight = 600;
// Where the layout strings of the pages put the lines a player clicks, in
// window pixels: START GAME on the main page (EXIT: support/menu_screen.h),
// NEXT / OK of the manual, YES of the quit question.
constexpr int StartX = 638, StartY = 39;
constexpr int ManualNextX = 707, ManualNextY = 570;
constexpr int YesX = 395, YesY = 401;
constexpr int BackX = 400, BackY = 63; // BACK TO MAIN MENU of the other pages
// LEVEL & PLAYER on the main page; "<" on the level page.
constexpr int LevelPlayerX = 638, LevelPlayerY = 120;
constexpr int PreviousLevelX = 580, PreviousLevelY = 308;
// The level page's record holder, right-aligned in the upper right ("--"
// while the level has no record).
constexpr int RecordLeft = 480, RecordTop = 220, RecordWidth = 315, RecordHeight = 36;
// The middle of the scene, where the hanging stone and the base are.
constexpr int SceneLeft = 250, SceneTop = 150, SceneWidth = 300, SceneHeight = 260;
// The message box's paper in the lower part of the level's screen (its
// bubble's body, TEXTURES\PELK.CFG: x 164 to 636, y 428 to 524).
constexpr int BoxLeft = 200, BoxTop = 436, BoxWidth = 420, BoxHeight = 80;
// The middle of the hint page's picture (design 250, 100 to 550, 450).
constexpr int HintLeft = 300, HintTop = 150, HintWidth = 200, HintHeight = 250;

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
    // Presses a key until the screen shows its effect: a press the program
    // may not take yet (during a fade, say) is repeated, after each wait.
    bool PressUntil(const std::string& key, int tries, const std::function<bool()>& effect, double wait = 1)
    {
        for (int i = 0; i < tries; ++i) {
            Press(key);
            if (WaitUntil(wait, effect))
                return true;
        }
        return false;
    }
    // The same for a click at a point of the window.
    bool ClickUntil(int wx, int wy, int tries, const std::function<bool()>& effect, double wait = 2)
    {
        for (int i = 0; i < tries; ++i) {
            ClickAt(wx, wy);
            if (WaitUntil(wait, effect))
                return true;
        }
        return false;
    }
    // The rectangle of the window shows the same in two looks a little apart.
    bool StandsStill(int left, int top, int w, int h)
    {
        const TScreenImage a = Shot();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const TScreenImage b = Shot();
        for (int j = top; j < top + h; j += 2)
            for (int i = left; i < left + w; i += 2)
                if (a.At(i, j) != b.At(i, j))
                    return false;
        return true;
    }
    bool Dark() const { return Shot().Brightness(0, 0, width, height) < 8; }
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
    bool WaitForMainMenu()
    {
        return WaitUntil(90, [&] { return testenv::ShowsMainMenu(Shot()); });
    }
    // START GAME as a new player: the manual, NEXT page by page and OK on
    // its last, starts level 1: the screen fades to black and comes back
    // with the level's hint page, which a click leaves.
    void EnterLevelOneThroughTheManual()
    {
        // The manual's page replaces the menu's lines (a cross-fade).
        ASSERT_TRUE(ClickUntil(StartX, StartY, 10, [&] {
            return GoldIn(Shot(), MenuLeft, MenuTop, MenuWidth, MenuHeight) < 50;
        })) << "no manual";
        // NEXT once a page stands with its NEXT line, until the last page's
        // OK darkens the screen; a click the page does not take (its fade
        // still runs) is made again on the next round.
        bool dark = false;
        for (int click = 0; click < 20 && !dark; ++click) {
            ASSERT_TRUE(WaitUntil(20, [&] {
                dark = Dark();
                return dark || (InkIn(Shot(), 600, 540, 200, 60) > 100 && StandsStill(0, 0, width, height));
            })) << "no NEXT line";
            if (dark)
                break;
            if (click == 0)
                Save(Shot(), "3-manual");
            const TScreenImage before = Shot();
            ClickAt(ManualNextX, ManualNextY);
            WaitUntil(4, [&] {
                const TScreenImage now = Shot();
                dark = now.Brightness(0, 0, width, height) < 8;
                return dark || now.pixels != before.pixels;
            });
        }
        ASSERT_TRUE(dark) << "the manual does not start the level";
        // The hint page, once it has faded in and its picture stands (the
        // scene around it may move); a click leaves it for the level, whose
        // scene moves where the picture was (the camera flies in).
        ASSERT_TRUE(WaitUntil(60, [&] {
            return Shot().Brightness(0, 0, width, height) > 20 && StandsStill(HintLeft, HintTop, HintWidth, HintHeight);
        })) << "no hint page";
        Save(Shot(), "4-hint-page");
        ASSERT_TRUE(ClickUntil(
            WindowWidth / 2, WindowHeight / 2, 10, [&] { return SceneMoves(); }, 3))
            << "the level does not play";
        Save(Shot(), "5-level-1");
    }
    // Quits through the main menu's EXIT and the question's YES.
    void QuitFromTheMainMenu()
    {
        ASSERT_TRUE(ClickUntil(ExitX, ExitY, 5, [&] { return GoldIn(Shot(), YesX - 40, YesY - 15, 80, 30) > 50; }))
            << "no quit question";
        ASSERT_TRUE(ClickUntil(
            YesX, YesY, 5, [&] { return !run->Running(); }, 5))
            << "YES does not quit";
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
    EnterLevelOneThroughTheManual();
    // Stones over the tower: SPACE drops the hanging stone, the next one
    // comes once it has settled; a failed try starts again by itself.
    const bool solved = WaitUntil(900, [&] {
        Press("space");
        return WaitUntil(3, [&] { return FileExists(record); });
    });
    Save(Shot(), "6-solved");
    ASSERT_TRUE(solved) << "level 1 was not solved";
    // The end wait runs out and the next level plays; ESC goes back to the
    // menu, and out through the quit question.
    ASSERT_TRUE(WaitUntil(60, [&] { return Shot().Brightness(0, 0, width, height) < 8; })) << "no level change";
    ASSERT_TRUE(WaitUntil(60, [&] { return Shot().Brightness(0, 0, width, height) > 20; })) << "stays black";
    // The next level plays once its fade-in has ended and its intro shows in
    // the message box (ESC is not taken while the screen still fades).
    ASSERT_TRUE(WaitUntil(60, [&] { return Shot().Brightness(BoxLeft, BoxTop, BoxWidth, BoxHeight) > 170; }))
        << "the next level does not play";
    Save(Shot(), "7-next-level");
    // ESC leaves the level for the level page; its first line leads back to
    // the main menu. The level takes ESC only while it does not fade, so the
    // key is pressed again until the screen fades out.
    ASSERT_TRUE(PressUntil("Escape", 10, [&] { return Shot().Brightness(0, 0, width, height) < 8; }))
        << "ESC does not leave the level";
    ASSERT_TRUE(WaitUntil(60, [&] { return GoldIn(Shot(), BackX - 150, BackY - 20, 300, 40) > 300; }))
        << "no level page after the level";
    Save(Shot(), "8-level-page");
    ASSERT_TRUE(ClickUntil(BackX, BackY, 5, [&] {
        const TScreenImage shot = Shot();
        return GoldIn(shot, MenuLeft, MenuTop, MenuWidth, MenuHeight) > 300
               && GoldIn(shot, ExitX - 35, ExitY - 15, 70, 30) > 100;
    })) << "no menu after the level";
    Save(Shot(), "8-main-menu-again");
    QuitFromTheMainMenu();
    const ProgramExit end = run->Wait();
    EXPECT_EQ(end.status, 0) << end.err;
    EXPECT_TRUE(FileExists("STACKVALE.CFG"));
    EXPECT_TRUE(FileExists("FIRSTINT.CFG"));
    EXPECT_TRUE(FileExists(record));

    // The next start: the menu again, at the level the settings keep (2,
    // which has no record); its level page, and "<" to level 1, whose
    // record the start has read: its holder where level 2 shows "--".
    run.reset();
    Start();
    ASSERT_TRUE(WaitForMainMenu()) << "no main menu on the second start";
    Save(Shot(), "9-second-start");
    ASSERT_TRUE(ClickUntil(LevelPlayerX, LevelPlayerY, 5, [&] {
        return GoldIn(Shot(), BackX - 150, BackY - 20, 300, 40) > 300 && StandsStill(0, 0, width, height);
    })) << "no level page";
    const int withoutRecord = GreenIn(Shot(), RecordLeft, RecordTop, RecordWidth, RecordHeight);
    Save(Shot(), "9-level-2-page");
    ASSERT_TRUE(ClickUntil(
        PreviousLevelX, PreviousLevelY, 5,
        [&] { return InkIn(Shot(), RecordLeft, RecordTop, RecordWidth, RecordHeight) > 2 * withoutRecord + 300; }))
        << "level 1 shows no record: " << InkIn(Shot(), RecordLeft, RecordTop, RecordWidth, RecordHeight) << " against "
        << withoutRecord << " without";
    Save(Shot(), "9-level-1-page-record");
    run->Terminate();
    EXPECT_EQ(run->Wait().status, 0);
}

// A stone steered far beside the base and dropped touches the ground: the
// try fails and the message box shows its failure text.
TEST_F(EndToEnd, AStoneDroppedOffTheBaseFailsTheTryWithItsText)
{
    Start();
    ASSERT_TRUE(WaitForMainMenu()) << "no main menu";
    EnterLevelOneThroughTheManual();
    // Wait until the intro's box has gone, then steer far to the left and
    // drop; a drop the level does not take yet, or a stone that still lands
    // on the base, is tried again until the failure's message shows: the
    // bright paper of the box with its text.
    ASSERT_TRUE(WaitUntil(60, [&] { return Shot().Brightness(BoxLeft, BoxTop, BoxWidth, BoxHeight) < 170; }));
    const auto failureShown = [&] {
        const TScreenImage shot = Shot();
        return shot.Brightness(BoxLeft, BoxTop, BoxWidth, BoxHeight) > 170
               && shot.Varied(BoxLeft + 20, BoxTop + 20, BoxWidth - 40, BoxHeight - 40, 60) > 100;
    };
    bool failed = false;
    for (int tries = 0; tries < 10 && !failed; ++tries) {
        for (int i = 0; i < 8; ++i) {
            input->MoveTo(x + WindowWidth / 2 - 40 * (i + 1), y + WindowHeight / 2);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        failed = PressUntil("space", 1, failureShown, 5);
    }
    ASSERT_TRUE(failed) << "no failure text";
    Save(Shot(), "10-failed-try");
    run->Terminate();
    EXPECT_EQ(run->Wait().status, 0);
}

} // namespace
