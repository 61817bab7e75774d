// The start-up checks: the display modes offered, the file list, the
// anti-aliasing fit, the graphics and language questions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/u_Encrypt.h"
#include "frontend/u_CheckSystem.h"
#include "platform/d3d/display_modes.h"
#include "platform/d3d/gl_support.h"
#include "support/keep_values.h"
#include "support/read_only_folder.h"
#include "support/temp_data_folder.h"
#include "ui/u_Variables.h"

namespace {

// Gives the list as a plain vector, so that EXPECT_EQ compares whole lists and prints both when
// they differ.
std::vector<std::string> Items(const rtl::TStringList& list)
{
    return list.Items();
}

// The refresh rate is fixed at 60, since the expected keys carry no rate.
D3DDISPLAYMODE Mode(uint32_t w, uint32_t h, D3DFORMAT f)
{
    return {w, h, 60, f};
}

// A key is two digits of kind, four of width and four of height: "9906400480" is a 640 x 480
// window, "1606400480" and "3206400480" are full screen at 16 and 32 bits. Windows lead the list.
// A size equal to the desktop gets no window, so 1024 x 768 on a 1024 x 768 desktop appears only
// as "3210240768".
TEST(ResolutionKeys, FilterAndOrderOfTheDeviceModes)
{
    const D3DFORMAT x8 = D3DFMT_X8R8G8B8, r5 = D3DFMT_R5G6B5;
    struct Case {
        const char* name;
        std::vector<D3DDISPLAYMODE> modes;
        int desktopWidth, desktopHeight, desktopBpp;
        std::vector<std::string> keys;
    };
    const std::vector<Case> cases = {
        {"windows below the desktop size first",
         {Mode(640, 480, x8), Mode(800, 600, x8), Mode(1024, 768, x8)},
         1024,
         768,
         32,
         {"9906400480", "9908000600", "3206400480", "3208000600", "3210240768"}},
        {"a mode listed twice is one entry",
         {Mode(800, 600, x8), Mode(800, 600, x8)},
         1280,
         1024,
         32,
         {"9908000600", "3208000600"}},
        {"4:3 only: 1280 x 1024 left out, 1280 x 960 kept",
         {Mode(1280, 1024, x8), Mode(1280, 960, x8)},
         1600,
         1200,
         32,
         {"9912800960", "3212800960"}},
        {"bounds included, beyond left out",
         {Mode(640, 480, r5), Mode(1600, 1200, x8), Mode(1920, 1440, x8), Mode(512, 384, x8)},
         2000,
         1500,
         32,
         {"9916001200", "1606400480", "3216001200"}},
        {"16-bit modes give no window on a 32-bit desktop",
         {Mode(640, 480, r5), Mode(640, 480, x8)},
         1280,
         1024,
         32,
         {"9906400480", "1606400480", "3206400480"}},
        {"a 16-bit desktop takes its windows from the 16-bit modes",
         {Mode(640, 480, r5), Mode(640, 480, x8)},
         1280,
         1024,
         16,
         {"9906400480", "1606400480", "3206400480"}},
        {"A8R8G8B8 and R8G8B8 count as 32 bits",
         {Mode(640, 480, D3DFMT_A8R8G8B8), Mode(800, 600, D3DFMT_R8G8B8)},
         640,
         480,
         32,
         {"3206400480", "3208000600"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The default bounds run from 640 x 480 to 1600 x 1200 inclusive, as the case of the
        // bounds shows: 512 x 384 and 1920 x 1440 drop out.
        EXPECT_EQ(BuildResolutionKeys(c.modes, TResolutionBounds{}, c.desktopWidth, c.desktopHeight, c.desktopBpp),
                  c.keys);
    }
}

class ReadResolutionsTest : public ::testing::Test {
protected:
    // Both the desktop override and ResolutionList are global, so they are emptied for the tests
    // that follow.
    void TearDown() override
    {
        display_modes::OverrideDesktop(std::nullopt);
        ResolutionList.Clear();
    }
    // The size goes into the override and into the program's globals, which must agree. DesktopBpp
    // is left alone on purpose of the check below: ReadResolutions sets it from the desktop.
    static void UseDesktop(uint32_t w, uint32_t h, uint32_t bpp, std::vector<display_modes::TModeSize> modes = {})
    {
        display_modes::OverrideDesktop(display_modes::TDesktop{w, h, bpp, 60, std::move(modes)});
        DesktopWidth = static_cast<uint16_t>(w);
        DesktopHeight = static_cast<uint16_t>(h);
    }
    // Constructed with the fixture, before UseDesktop or ReadResolutions change these globals.
    KeepValues<uint16_t, uint16_t, uint16_t> keep_{DesktopWidth, DesktopHeight, DesktopBpp};
    TCheckSystem check;
};

// On the 1280 x 1024 desktop, 1280 x 960 is offered in full screen but not as a window, because
// its width equals the desktop's; 1280 x 1024 itself is 5:4 and drops out. A 16-bit desktop still
// offers the 32-bit full screen modes.
TEST_F(ReadResolutionsTest, ListsTheModesOfTheDesktop)
{
    struct Case {
        uint32_t width, height, bpp;
        std::vector<display_modes::TModeSize> systemModes;
        uint16_t desktopBpp;
        std::vector<std::string> keys;
    };
    const std::vector<Case> cases = {
        // The test display: a 24-bit desktop counts as 32 bits.
        {1280,
         1024,
         24,
         {{1280, 1024}},
         32,
         {"9906400480", "9908000600", "9910240768", "9911520864", "1606400480", "1608000600", "1610240768",
          "1611520864", "1612800960", "3206400480", "3208000600", "3210240768", "3211520864", "3212800960"}},
        {1024,
         768,
         16,
         {},
         16,
         {"9906400480", "9908000600", "1606400480", "1608000600", "1610240768", "3206400480", "3208000600",
          "3210240768"}},
        // A wide desktop: its own mode is no 4:3 mode, 1152 x 864 does not fit.
        {1280,
         800,
         32,
         {{1280, 800}},
         32,
         {"9906400480", "9908000600", "9910240768", "1606400480", "1608000600", "1610240768", "3206400480",
          "3208000600", "3210240768"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        UseDesktop(c.width, c.height, c.bpp, c.systemModes);
        check.ReadResolutions(TResolutionBounds{});
        EXPECT_EQ(DesktopBpp, c.desktopBpp);
        // The same list is refilled for each case, so a match also shows that old entries are
        // dropped before reading.
        EXPECT_EQ(Items(ResolutionList), c.keys);
    }
}

// Both ways out use exit code 6 and differ in their message: the first desktop has no modes at
// all, the second has modes but none within the bounds.
TEST_F(ReadResolutionsTest, EndsTheProgramWhenNothingCanBeOffered)
{
    // In this style the child process runs the test binary anew instead of going on from a fork,
    // so the exit and the changed globals stay out of the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    UseDesktop(0, 0, 32);
    EXPECT_EXIT(check.ReadResolutions(TResolutionBounds{}), ::testing::ExitedWithCode(6),
                "Can`t init HAL-modes.\nProgram terminates!");
    UseDesktop(1280, 1024, 24);
    // The widest mode of this desktop is 1280, so a minimum width of 2000 leaves nothing.
    TResolutionBounds tooLarge;
    tooLarge.MinWidth = 2000;
    EXPECT_EXIT(check.ReadResolutions(tooLarge), ::testing::ExitedWithCode(6),
                "Error reading resolutions.\nPlease reboot your PC\nand try again.\n\nProgram terminates...");
}

// The first line is a count that must equal the number of lines after it, and each of those must
// name an existing file inside the data folder. "2" followed by A.TXT and B.TXT passes; "3" with
// the same two names fails, and so does an extra empty line, which counts as a third entry.
TEST(CheckFileList, CountAndEveryListedFile)
{
    struct Case {
        const char* name;
        const char* text; // FILELIST.TXT before scrambling; null for no file
        bool result;
    };
    const std::vector<Case> cases = {
        {"no file", nullptr, false},
        {"empty file", "", false},
        {"nothing listed", "0\r\n", true},
        {"both files there", "2\r\nA.TXT\r\nB.TXT\r\n", true},
        {"count too high", "3\r\nA.TXT\r\nB.TXT\r\n", false},
        {"count not a number", "x\r\nA.TXT\r\n", false},
        {"one file missing", "2\r\nA.TXT\r\nMISSING.TXT\r\n", false},
        {"a trailing empty line adds a line", "2\r\nA.TXT\r\nB.TXT\r\n\r\n", false},
        {"names found without regard to case", "1\r\nGRAPHICS\\DEFAULT.K4G\r\n", true},
        {"a folder is no file", "1\r\nGRAPHICS\r\n", false},
        {"a name outside the data folder", "1\r\n..\\A.TXT\r\n", false},
    };
    // The list is written through this global, so it must exist before the first SaveStrings. It
    // is made only if nothing has set it yet.
    if (!Encrypt)
        Encrypt = new TEncrypt();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that no list written for one case is there for the next.
        TempDataFolder folder;
        folder.Put("A.TXT", "a");
        folder.Put("B.TXT", "b");
        // Stored in lower case with a slash, while the list names it in capitals with a backslash:
        // the lookup must bridge both differences.
        folder.Put("graphics/default.k4g", "picture");
        if (c.text) {
            rtl::TStringList list;
            list.SetText(c.text);
            // SetText drops nothing but the empty text after the last line end.
            if (std::string(c.text).ends_with("\r\n\r\n"))
                list.Add("");
            Encrypt->SaveStrings("FILELIST.TXT", 0, list, static_cast<int32_t>(DataFileKey), true);
        }
        EXPECT_EQ(TCheckSystem().CheckFileList("FILELIST.TXT"), c.result);
    }
    // A list that exists but cannot be read checks like a missing one.
    TempDataFolder folder;
    rtl::TStringList list;
    // This text passes as "nothing listed" in the table above, so a false result can only come
    // from the file being unreadable.
    list.SetText("0\r\n");
    Encrypt->SaveStrings("FILELIST.TXT", 0, list, static_cast<int32_t>(DataFileKey), true);
    UnreadableFile unreadable(folder.Path() + "/FILELIST.TXT");
    EXPECT_FALSE(TCheckSystem().CheckFileList("FILELIST.TXT"));
}

// The index into the row is the sample count and a nonzero entry means supported. The search goes
// strictly below the active level: with 1, 2 and 4 supported, 8 gives 4 and 2 gives 1. If nothing
// below is supported the level comes back unchanged, as 8 does for the empty row and 0 does for
// any start at 0.
TEST(MultiSampling, HighestSupportedLevelBelowTheStoredOne)
{
    std::array<uint8_t, 17> twoAndFour{}, twoOnly{}, none{};
    twoAndFour[1] = twoAndFour[2] = twoAndFour[4] = 1;
    twoOnly[1] = twoOnly[2] = 1;
    struct Case {
        std::array<uint8_t, 17> row;
        uint8_t active, result;
    } const cases[] = {
        {twoAndFour, 8, 4}, {twoOnly, 8, 2}, {twoOnly, 3, 2}, {twoAndFour, 2, 1}, {none, 8, 8}, {twoAndFour, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.active));
        EXPECT_EQ(HighestSupportedBelow(c.row, c.active), c.result);
    }
}

TEST(GraphicsCheck, OpenGLTwoOneWithFramebufferObjects)
{
    struct Case {
        TGLSupport support;
        bool sufficient;
    } const cases[] = {
        {{false, 0, 0, false}, false}, {{true, 2, 0, true}, false}, {{true, 2, 1, false}, false},
        {{true, 2, 1, true}, true},    {{true, 3, 0, true}, true},  {{true, 4, 6, true}, true},
        {{true, 1, 5, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.support.Major) + "." + std::to_string(c.support.Minor));
        EXPECT_EQ(IsGLSufficient(c.support), c.sufficient);
    }
    // The test display's OpenGL carries the layer.
    EXPECT_TRUE(IsGLSufficient(ProbeGLSupport()));
}

// Sets or removes (null) an environment variable for one test, then restores it.
class EnvVar {
public:
    // The old value is copied because the pointer from getenv may not survive the setenv below.
    // had_ tells a variable set to an empty text from one not set at all, which old_ alone cannot.
    // Only the pointer to the name is kept, so the name must outlive the object, as a literal
    // does.
    EnvVar(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        had_ = std::getenv(name) != nullptr;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~EnvVar() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(SoundDevice, PresentWhenSdlAudioStarts)
{
    // Each in a fresh process, since the audio system starts once.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code carries the answer out of the child process: 1 for a device present, 0 for
    // none. The driver variable is also set only in the child.
    const auto present = [](const char* driver) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        std::exit(TCheckSystem().SoundDevicePresent() ? 1 : 0);
    };
    EXPECT_EXIT(present("dummy"), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(present("nonexistent"), ::testing::ExitedWithCode(0), "");
}

// LC_ALL goes before LC_MESSAGES, and that before LANG; the first that is set and not empty
// decides. So en_GB in LC_ALL beats de_DE in LANG, while an empty LC_ALL lets de_CH through. The
// result is "1" for German and "0" for all else, including no locale.
TEST(SystemLanguage, GermanFromTheLocale)
{
    struct Case {
        const char *all, *messages, *lang, *result;
    } const cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", "1"}, {nullptr, nullptr, "de", "1"},
        {nullptr, nullptr, "en_US", "0"},       {nullptr, nullptr, "C", "0"},
        {nullptr, nullptr, nullptr, "0"},       {"en_GB.UTF-8", nullptr, "de_DE", "0"},
        {nullptr, "de_AT", "en_US", "1"},       {"", nullptr, "de_CH", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang ? c.lang : "unset") + " / " + (c.all ? c.all : "-"));
        // All three are set or removed for every case, so the locale of the machine running the
        // test has no influence. They are restored at the end of each round.
        EnvVar all("LC_ALL", c.all), messages("LC_MESSAGES", c.messages), lang("LANG", c.lang);
        EXPECT_EQ(TCheckSystem().GetLanguage(), c.result);
    }
}

} // namespace
