// The settings file FIRSTINT.CFG and the design size: what start-up and the
// loading screen read from them, each broken line's fallback, and what the
// shutdown writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "framework/qv_engine.h"
#include "framework/u_Encrypt.h"
#include "frontend/u_CheckSystem.h"
#include "frontend/u_Menu.h"
#include "support/keep_values.h"
#include "support/read_only_folder.h"
#include "support/temp_data_folder.h"
#include "ui/u_Variables.h"

namespace {

// A data folder with the instances the settings code uses, an engine that
// is not opened, and the mode list of a 1280 x 1024 desktop.
class SettingsTest : public ::testing::Test {
protected:
    // The fixture's members are built before this runs, so keep_ is given the globals as they were
    // before the assignments below.
    void SetUp() override
    {
        // Encrypt and CheckSystem are created once and left in place, so later tests in the same
        // program share them; Engine, by contrast, is swapped for each test and put back.
        if (!Encrypt)
            Encrypt = new TEncrypt();
        if (!CheckSystem)
            CheckSystem = new TCheckSystem();
        previousEngine_ = Engine;
        Engine = &engine_;
        ResolutionList.Clear();
        // A key is two digits of colour depth, or 99 for a window, then four of width and four of
        // height: 9908000600 is a window of 800 x 600. The order matters, because the tests expect
        // positions in this list: 0 and 1 are windows, 2 is the first full-screen mode.
        for (const char* key : {"9906400480", "9908000600", "1606400480", "3206400480", "3208000600"})
            ResolutionList.Add(key);
        DesktopBpp = 32;
        SoundAvailable = true;
        ShadowsPossible = true;
        LanguageCount = 2;
        MusicCount = 3;
        // LC_ALL and LC_MESSAGES outrank LANG in the locale rules, so both are removed to let LANG
        // alone decide the system's language.
        setenv("LANG", "en_US.UTF-8", 1);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
    }
    void TearDown() override
    {
        // Engine must stop pointing at engine_ before the fixture, and engine_ with it, is
        // destroyed. ResolutionList is not among the values in keep_, so it is emptied by hand.
        Engine = previousEngine_;
        ResolutionList.Clear();
    }

    // Writes the file through Encrypt with TextFileKey, the key the round-trip test below also
    // loads it with. The list may be shorter than fourteen lines; some tests store only the first
    // one or two.
    void PutSettings(const std::vector<std::string>& lines) const
    {
        rtl::TStringList list;
        for (const std::string& line : lines)
            list.Add(line);
        Encrypt->SaveStrings("FIRSTINT.CFG", 0, list, static_cast<int32_t>(TextFileKey), true);
    }
    // Fourteen valid lines with one changed.
    static std::vector<std::string> SettingsWith(int line, const std::string& value)
    {
        // By position: display mode, language, mesh set, texture set, music mode, current track,
        // music volume, sound, a value these tests never change, font set, brightness, hints,
        // anti-aliasing level and shadows. Switches are stored as -1 for on and 0 for off.
        std::vector<std::string> lines = {"9908000600", "0",  "0", "0", "1",  "0", "39",
                                          "-1",         "-1", "0", "0", "-1", "0", "-1"};
        // The index is not checked, so line must lie between 0 and 13.
        lines[static_cast<size_t>(line)] = value;
        return lines;
    }

    // The types must follow the order of the variables below, with int8_t in ninth place for
    // Brightness. A test that changes a global not listed here has to restore it itself.
    KeepValues<uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, int8_t, bool, bool, bool, bool,
               bool, TScreenSetup, TMultiSampleTable, uint16_t, uint16_t, uint8_t, uint8_t, uint8_t, bool>
        keep_{Language,        MeshSetIndex,   TextureSetIndex, MusicMode,        CurrentMusic,    MusicVolume,
              FontSetIndex,    LoadCounter,    Brightness,      SoundOn,          HintsOn,         ShadowsOn,
              ShadowsPossible, SoundAvailable, ScreenSetup,     MultiSampleTable, ResolutionIndex, DesktopBpp,
              LanguageCount,   MusicCount,     GameState,       FirstMenuMusic};
    TempDataFolder folder_;
    TQVEngine engine_;
    TQVEngine* previousEngine_ = nullptr;
    TMenu menu_;
};

// An argument beats the file, and the file beats the locale. With de_DE a stored 0 gives language
// 0, while -1 leaves the choice to the locale and gives 1; with a stored 0 the argument -G still
// gives 1. Letter case in the argument does not matter, and the unknown -x changes nothing.
TEST_F(SettingsTest, LanguageFromTheFileTheLocaleAndTheArgument)
{
    struct Case {
        const char* lang;
        std::optional<std::string> line1; // none: no settings file
        std::vector<std::string> args;
        uint8_t language;
    };
    const std::vector<Case> cases = {
        {"de_DE.UTF-8", std::nullopt, {}, 1},
        {"de_DE.UTF-8", std::nullopt, {"-e"}, 0},
        {"en_US", "-1", {}, 0},
        {"de_DE", "-1", {}, 1},
        {"de_DE", "0", {}, 0},
        {"en_US", "0", {"-G"}, 1},
        {"de_DE", std::nullopt, {"-x"}, 1},
        {"en_US", "1", {"-E", "-G"}, 0},
        {"de_DE", "abc", {}, 1}, // not a number: the system's language
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " / " + c.line1.value_or("no file"));
        // A new folder for each case, so that a case without a settings file does not find the one
        // an earlier case wrote.
        TempDataFolder folder;
        setenv("LANG", c.lang, 1);
        if (c.line1)
            PutSettings({"9908000600", *c.line1});
        menu_.ReadStartupConfig(c.args);
        EXPECT_EQ(Language, c.language);
        EXPECT_TRUE(FirstMenuMusic);
    }
}

// Only a missing file leads to the 800 x 600 window at position 1. A file whose first line matches
// no key leads to the first full-screen mode at position 2, even if that line is empty.
TEST_F(SettingsTest, DisplayModeAndAntiAliasingLevel)
{
    struct Case {
        const char* name;
        // An empty list and a list holding one empty string are different cases: the first writes
        // no file, the second writes a file without a usable mode.
        std::vector<std::string> lines; // empty: no settings file
        uint16_t index, width, height;
        uint8_t bpp;
        bool fullScreen;
        uint8_t active;
    };
    const std::vector<Case> cases = {
        {"no file: a window of 800 x 600", {}, 1, 800, 600, 32, false, 0},
        {"a stored window", {"9906400480"}, 0, 640, 480, 32, false, 0},
        {"a stored full-screen mode", {"1606400480"}, 2, 640, 480, 16, true, 0},
        {"a mode the list lacks: the first full-screen mode", {"3212800960"}, 2, 640, 480, 16, true, 0},
        {"a stored 32-bit mode", {"3208000600"}, 4, 800, 600, 32, true, 0},
        {"a stored key with more after it is no key", {"3208000600 and more"}, 2, 640, 480, 16, true, 0},
        {"an empty file", {""}, 2, 640, 480, 16, true, 0},
        {"anti-aliasing level read", SettingsWith(SettingsLine::AntiAliasing, "4"), 1, 800, 600, 32, false, 4},
        {"anti-aliasing level not a number", SettingsWith(SettingsLine::AntiAliasing, "abc"), 1, 800, 600, 32, false,
         0},
        {"anti-aliasing level beyond 16", SettingsWith(SettingsLine::AntiAliasing, "17"), 1, 800, 600, 32, false, 0},
        {"anti-aliasing level of 16", SettingsWith(SettingsLine::AntiAliasing, "16"), 1, 800, 600, 32, false, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDataFolder folder;
        // Reset so that the level 4 read in one case cannot carry over into the next, which
        // expects 0 for "abc".
        MultiSampleTable.Active = 0;
        if (!c.lines.empty())
            PutSettings(c.lines);
        menu_.ReadStartupConfig({});
        EXPECT_EQ(ResolutionIndex, c.index);
        EXPECT_EQ(ScreenSetup.Width, c.width);
        EXPECT_EQ(ScreenSetup.Height, c.height);
        EXPECT_EQ(ScreenSetup.Bpp, c.bpp);
        EXPECT_EQ(ScreenSetup.FullScreen, c.fullScreen);
        EXPECT_EQ(MultiSampleTable.Active, c.active);
    }
    // A list of windows only: the first window.
    ResolutionList.Clear();
    // With no full-screen mode to fall back on, an unknown key selects position 0, the 640 x 480
    // window, and not the 800 x 600 window used when the file is missing.
    ResolutionList.Add("9906400480");
    ResolutionList.Add("9908000600");
    PutSettings({"3212800960"});
    menu_.ReadStartupConfig({});
    EXPECT_EQ(ResolutionIndex, 0);
    EXPECT_FALSE(ScreenSetup.FullScreen);
}

// Width and height fall back separately: "1024" followed by "0" gives 1024 x 600. Zero, a negative
// number, text and a missing line each give the default of 800 or 600.
TEST_F(SettingsTest, DesignSize)
{
    struct Case {
        std::vector<std::string> lines; // empty: no DEFRESO.TXT
        uint16_t width, height;
    };
    const std::vector<Case> cases = {
        {{}, 800, 600},
        {{"1024", "768"}, 1024, 768},
        {{"0", "0"}, 800, 600},
        {{"1024", "0"}, 1024, 600},
        {{"abc", "-5"}, 800, 600},
        {{"640"}, 640, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.empty() ? "no file" : c.lines[0]);
        TempDataFolder folder;
        if (!c.lines.empty()) {
            rtl::TStringList list;
            for (const std::string& line : c.lines)
                list.Add(line);
            // The design size is stored with DataFileKey, unlike the settings file, which uses
            // TextFileKey.
            Encrypt->SaveStrings("DEFRESO.TXT", 0, list, static_cast<int32_t>(DataFileKey), true);
        }
        menu_.ReadStartupConfig({});
        EXPECT_EQ(ScreenSetup.DesignWidth, c.width);
        EXPECT_EQ(ScreenSetup.DesignHeight, c.height);
    }
}

// Each case changes one line of the valid set, and all the results are checked, so a line that
// disturbs another setting is noticed too.
TEST_F(SettingsTest, EachSettingsLineAndItsFallback)
{
    struct Case {
        int line;
        const char* value;
        bool soundAvailable, shadowsPossible;
        // Expected afterwards.
        uint8_t musicMode, musicVolume;
        bool soundOn, hintsOn, shadowsOn;
        int8_t brightness;
    };
    // Fallbacks differ by line. An unreadable switch counts as on, but an unreadable music volume
    // or mode becomes 0; the volume of 39 is the default for a missing file only. Mode 9 with
    // three tracks becomes 4, since track modes start at 2 and the last is the track count plus
    // one.
    const std::vector<Case> cases = {
        {SettingsLine::SoundOn, "-1", true, true, 1, 39, true, true, true, 0},
        {SettingsLine::SoundOn, "0", true, true, 1, 39, false, true, true, 0},
        {SettingsLine::SoundOn, "TRUE", true, true, 1, 39, true, true, true, 0},
        {SettingsLine::SoundOn, "false", true, true, 1, 39, false, true, true, 0},
        {SettingsLine::SoundOn, "abc", true, true, 1, 39, true, true, true, 0},
        {SettingsLine::SoundOn, "2", true, true, 1, 39, true, true, true, 0},
        {SettingsLine::HintsOn, "0", true, true, 1, 39, true, false, true, 0},
        {SettingsLine::HintsOn, "maybe", true, true, 1, 39, true, true, true, 0},
        {SettingsLine::ShadowsOn, "0", true, true, 1, 39, true, true, false, 0},
        {SettingsLine::MusicVolume, "x", true, true, 1, 0, true, true, true, 0},
        {SettingsLine::MusicMode, "3", true, true, 3, 39, true, true, true, 0},
        {SettingsLine::MusicMode, "x", true, true, 0, 39, true, true, true, 0},
        // Beyond the music catalogue: its last track.
        {SettingsLine::MusicMode, "9", true, true, 4, 39, true, true, true, 0},
        {SettingsLine::MusicMode, "2", true, true, 2, 39, true, true, true, 0},
        {SettingsLine::Brightness, "-1", true, true, 1, 39, true, true, true, -1},
        {SettingsLine::Brightness, "junk", true, true, 1, 39, true, true, true, 0},
        // No sound device: no music, no sounds; no stencil: no shadows.
        {SettingsLine::SoundOn, "-1", false, true, 0, 39, false, true, true, 0},
        {SettingsLine::ShadowsOn, "-1", true, false, 1, 39, true, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("line " + std::to_string(c.line) + " = " + c.value);
        TempDataFolder folder;
        // Set in every case because the last two turn one of them off. A missing device overrides
        // the file: without sound the stored music mode 1 becomes 0 and the stored -1 for sound
        // reads as off.
        SoundAvailable = c.soundAvailable;
        ShadowsPossible = c.shadowsPossible;
        PutSettings(SettingsWith(c.line, c.value));
        menu_.ReadSettings();
        EXPECT_EQ(MusicMode, c.musicMode);
        EXPECT_EQ(MusicVolume, c.musicVolume);
        EXPECT_EQ(SoundOn, c.soundOn);
        EXPECT_EQ(HintsOn, c.hintsOn);
        EXPECT_EQ(ShadowsOn, c.shadowsOn);
        EXPECT_EQ(Brightness, c.brightness);
        // Reading the settings also passes the brightness on to the engine, 18 units per step: a
        // stored -1 gives -18.
        EXPECT_EQ(engine_.QuadBrightness, c.brightness * 18);
    }
}

// With fewer than two tracks 2 is the mode that plays music: it stays.
TEST_F(SettingsTest, MusicModeTwoStaysWithFewerThanTwoTracks)
{
    // The highest mode is the track count plus one, but not less than 2. Two tracks turn a stored
    // 7 into 3; no tracks turn a stored 5 into 2, not 1. A stored 1 is within range and stays.
    for (const auto& [count, stored, mode] : {std::tuple{0, "2", 2}, std::tuple{1, "2", 2}, std::tuple{0, "5", 2},
                                              std::tuple{1, "1", 1}, std::tuple{2, "7", 3}}) {
        SCOPED_TRACE(std::to_string(count) + " tracks, stored " + stored);
        TempDataFolder folder;
        MusicCount = static_cast<uint8_t>(count);
        PutSettings(SettingsWith(SettingsLine::MusicMode, stored));
        menu_.ReadSettings();
        EXPECT_EQ(MusicMode, mode);
    }
}

// The locale's language may be one the catalogue lacks: the first is taken
// whether or not there is a settings file.
TEST_F(SettingsTest, ALanguageTheCatalogueLacksFallsBackWithOrWithoutTheFile)
{
    for (const bool withFile : {false, true}) {
        SCOPED_TRACE(withFile ? "with FIRSTINT.CFG" : "without FIRSTINT.CFG");
        TempDataFolder folder;
        if (withFile)
            PutSettings(SettingsWith(SettingsLine::Language, "5"));
        LanguageCount = 2;
        // Stands for a language that start-up took from the locale. With two languages only 0 and
        // 1 are valid, so ReadSettings has to correct the value even when there is no file to
        // read.
        Language = 5;
        menu_.ReadSettings();
        EXPECT_EQ(Language, 0);
    }
}

// Files that exist but cannot be read are taken as missing: the defaults.
TEST_F(SettingsTest, UnreadableSettingsAndDesignSizeFallBackAsMissingOnes)
{
    TempDataFolder folder;
    // These values differ from the defaults on purpose: if the file were read, the mode would be
    // position 2, the music mode 3 and the volume 10, and the checks below would fail.
    PutSettings({"1606400480", "1", "0", "0", "3", "0", "10"});
    rtl::TStringList design;
    design.Add("1024");
    design.Add("768");
    Encrypt->SaveStrings("DEFRESO.TXT", 0, design, static_cast<int32_t>(DataFileKey), true);
    // Both objects are declared after the folder and so are destroyed before it, while the files'
    // folder still exists.
    UnreadableFile settings(folder.Path() + "/FIRSTINT.CFG");
    UnreadableFile designSize(folder.Path() + "/DEFRESO.TXT");
    MusicCount = 3;
    menu_.ReadStartupConfig({"-E"});
    EXPECT_EQ(ResolutionIndex, 1);
    EXPECT_EQ(ScreenSetup.Width, 800);
    EXPECT_FALSE(ScreenSetup.FullScreen);
    EXPECT_EQ(ScreenSetup.DesignWidth, 800);
    EXPECT_EQ(ScreenSetup.DesignHeight, 600);
    menu_.ReadSettings();
    EXPECT_EQ(MusicVolume, 39);
    EXPECT_EQ(MusicMode, 1);
}

// The default music mode depends on the catalogue: 1 with three tracks, 2 with one or none. The
// fixture's folder is enough here, as no case writes a settings file.
TEST_F(SettingsTest, WithoutTheFileTheMusicDefaults)
{
    for (const auto& [count, mode] : {std::pair{1, 2}, std::pair{3, 1}, std::pair{0, 2}}) {
        SCOPED_TRACE(count);
        MusicCount = static_cast<uint8_t>(count);
        // Neither value is the expected one, so the checks pass only if ReadSettings sets both.
        MusicVolume = 0;
        CurrentMusic = 5;
        menu_.ReadSettings();
        EXPECT_EQ(MusicVolume, 39);
        EXPECT_EQ(MusicMode, mode);
        EXPECT_EQ(CurrentMusic, 0);
    }
}

// Writes the settings, compares the decoded lines, then clears the globals and reads the file back
// through both readers, as a later start would.
TEST_F(SettingsTest, WrittenAtShutdownAndReadBack)
{
    struct Case {
        int width, height, bpp;
        bool fullScreen;
        const char* line0;
    } const cases[] = {
        {1024, 768, 32, false, "9910240768"}, {800, 600, 16, true, "1608000600"}, {640, 480, 32, true, "3206400480"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line0);
        TempDataFolder folder;
        // Reading back finds a stored mode only if the list has its key; otherwise the fallback
        // would be chosen. The third key is already in the list, so the check below compares the
        // key and not its position.
        ResolutionList.Add(c.line0);
        // The stored mode comes from the engine's current values, not from ResolutionIndex. A
        // window is written with 99 whatever its depth: 1024 x 768 at 32 bits becomes 9910240768.
        engine_.Width = c.width;
        engine_.Height = c.height;
        engine_.BitsPerPixel = c.bpp;
        engine_.FullScreen = c.fullScreen;
        // WriteSettings leaves the file alone while this counter is too low, as the last test
        // shows with 99.
        LoadCounter = 101;
        Language = 1;
        MeshSetIndex = 2;
        TextureSetIndex = 3;
        MusicMode = 3;
        CurrentMusic = 7;
        MusicVolume = 20;
        SoundOn = false;
        FontSetIndex = 1;
        Brightness = -2;
        HintsOn = false;
        MultiSampleTable.Active = 4;
        ShadowsOn = false;
        menu_.WriteSettings();

        rtl::TStringList plain;
        Encrypt->LoadStrings("FIRSTINT.CFG", 1, plain, static_cast<int32_t>(TextFileKey), true);
        EXPECT_EQ(plain.Items(), (std::vector<std::string>{c.line0, "1", "2", "3", "3", "7", "20", "0", "-1", "1", "-2",
                                                           "0", "4", "0"}));
        EXPECT_EQ(folder.Get("FIRSTINT.CFG").find(c.line0), std::string::npos) << "stored scrambled";

        // Cleared so that the values checked below can only come from the file. CurrentMusic keeps
        // its 7, yet 0 is expected: the track is written, but ReadSettings starts again from 0.
        Language = MeshSetIndex = TextureSetIndex = MusicMode = MusicVolume = FontSetIndex = 0;
        Brightness = 0;
        SoundOn = HintsOn = ShadowsOn = true;
        MultiSampleTable.Active = 0;
        // Both calls are needed: ReadStartupConfig restores the display mode and the anti-aliasing
        // level, ReadSettings the music, sound, brightness and other switches.
        menu_.ReadStartupConfig({});
        menu_.ReadSettings();
        EXPECT_EQ(ResolutionList[ResolutionIndex], c.line0);
        EXPECT_EQ(Language, 1);
        EXPECT_EQ(MeshSetIndex, 2);
        EXPECT_EQ(TextureSetIndex, 3);
        EXPECT_EQ(MusicMode, 3);
        EXPECT_EQ(CurrentMusic, 0);
        EXPECT_EQ(MusicVolume, 20);
        EXPECT_FALSE(SoundOn);
        EXPECT_EQ(FontSetIndex, 1);
        EXPECT_EQ(Brightness, -2);
        EXPECT_FALSE(HintsOn);
        EXPECT_EQ(MultiSampleTable.Active, 4);
        EXPECT_FALSE(ShadowsOn);
    }
}

// Until the settings have been read, the globals do not hold the player's choices, and writing
// them would replace the stored ones.
TEST_F(SettingsTest, NotWrittenBeforeTheLoadingScreenReadThem)
{
    PutSettings(SettingsWith(SettingsLine::MusicVolume, "12"));
    const std::string before = folder_.Get("FIRSTINT.CFG");
    LoadCounter = 99;
    // Differs from the stored 12, so a write at this point would change the file's contents and be
    // noticed.
    MusicVolume = 30;
    menu_.WriteSettings();
    EXPECT_EQ(folder_.Get("FIRSTINT.CFG"), before);
    LoadCounter = 100;
    menu_.StoreSettings();
    EXPECT_NE(folder_.Get("FIRSTINT.CFG"), before);
}

} // namespace
