// The loading screen and the menu as the player sees them: the loading
// schedule frame by frame, the catalogue counts, the numbered sounds, the
// settings the setup page changes kept for the next start, a font set that
// cannot be loaded, and the screens rendered in both languages. Pictures go
// to test-output/menu/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "audio/u_music.h"
#include "framework/u_texture.h"
#include "frontend/u_Callbacks.h"
#include "game/u_GameResources.h"
#include "platform/rtl/rtl_streams.h"
#include "support/gl_test_window.h"
#include "support/menu_fixture.h"
#include "support/program_run.h"
#include "support/temp_data_folder.h"

namespace {

class MenuScreensTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        if (IsSkipped())
            return;
        FrameTick = 1000;
        engine.ElapsedTime = 0.015f;
    }
    // The loading screen made the game's meshes, textures and physics on this
    // test's device: they go with it.
    void TearDown() override
    {
        game.FreeGameResources();
        MenuFixture::TearDown();
    }
    // One frame of the game state's handler on the device.
    void Frame()
    {
        device.BeginFrame(0xFF000000);
        if (GameState == GameStateMenu)
            menu.MenuFrame();
        else
            menu.LoadingFrame();
        device.EndFrame();
        FrameTick += 40;
    }
    // Menu frames until the page's transitions have ended.
    void SettleMenu()
    {
        for (int i = 0; i < 60 && (i < 3 || EffectState != EffectIdle); ++i)
            Frame();
        Frame();
    }
    void Save(const std::string& name) const
    {
        gltest::WritePng(gltest::TestOutputFile("menu/" + name), device.Pixels(), static_cast<uint32_t>(device.Width),
                         static_cast<uint32_t>(device.Height));
    }
    // Pixels of a caption's gold or yellow (red and green high, blue low)
    // inside the rectangle.
    int GoldPixels(int left, int top, int right, int bottom) const
    {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const uint32_t p = device.Pixel(x, y);
                const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                count += r > 140 && g > 100 && b < 90;
            }
        return count;
    }
    int GoldPixelsOf(int line) const
    {
        const TLine& l = Lines[line];
        return GoldPixels(l.X, l.Y, l.X + l.Width, l.Y + l.Height);
    }
    KeepValues<uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, TQVMusicEngine*, bool>
        keepLoading_{GameState, LoadCounter,      MeshSetCount, TextureSetCount, SoundCount,
                     MenuPage,  PreviousMenuPage, FontSetIndex, MusicEngine,     FirstMenuMusic};
};

// Step c runs in the frame in which the counter reaches c; the screen lasts
// 101 frames and then shows the main menu, whose frames run from then on
// (the cross-fade of 500 ms to the main menu's picture starts on the next).
TEST_F(MenuScreensTest, LoadingScheduleFrameByFrame)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TQVMusicEngine music;
    ASSERT_EQ(music.Initialize(nullptr, 128, 8), S_OK);
    music.Performance->DetachDevice();
    MusicEngine = &music;
    GameState = GameStateFirstFrame;
    LoadCounter = 0;
    LanguageCount = MusicCount = 0;
    LineStyles = {};
    Hint = THint{};
    HintsOn = false;
    CursorTexture = FontTexture = CurrentPicture = NextPicture = TQVTexture{};
    MusicVolume = 0;
    MusicMode = 0;
    MenuPage = 0;
    SoundCount = 0;
    ShapeSilhouetteCount = 0;
    ShineTexture = TQVTexture{};
    device.Device->SetRenderState(D3DRS_NORMALIZENORMALS, FALSE);

    Frame();
    EXPECT_EQ(GameState, GameStateLoading);
    EXPECT_EQ(LoadCounter, 1);
    EXPECT_TRUE(CurrentPicture.Texture);
    EXPECT_TRUE(NextPicture.Texture);

    const auto normalized = [&] {
        uint32_t on = 0;
        device.Device->GetRenderState(D3DRS_NORMALIZENORMALS, &on);
        return on != 0;
    };
    struct Step {
        int c;
        std::function<bool()> done;
        const char* what;
    };
    const std::vector<Step> steps = {
        {10, [] { return LanguageCount == 2 && MusicCount == 1 && FontSetCount == 1; }, "catalogue counts"},
        {20,
         [] {
             return HintsOn && LineStyles[1].ColourA == 0xCC9900u && Hint.Colour[1] == 0xFF0000u
                    && Hint.Colour[2] == 0xFFFF00u && Hint.Colour[3] == 0xFF00FFu && Hint.Spacing == -4
                    && Hint.Style == 0;
         },
         "default styles"},
        {30, [] { return static_cast<bool>(CursorTexture.Texture); }, "cursor"},
        {40, [] { return PlayerName == "JOHN DOE"; }, "game defaults"},
        {50, [] { return MusicVolume == 39; }, "front-end settings"},
        {55, [&] { return SoundCount == 16 && music.SoundSlotCount == 17; }, "numbered sounds"},
        {70, [] { return PhysicsWorld != nullptr; }, "physics world"},
        {75, [] { return LevelData.KindCount > 0; }, "the level's data"},
        {80, [] { return StoneModels[1] != nullptr; }, "the level's meshes"},
        {90, [] { return ShapeSilhouetteCount > 0; }, "silhouette table"},
        {95, [] { return static_cast<bool>(ShineTexture.Texture); }, "the level's textures"},
        {97, normalized, "normals normalized"},
        {98, [] { return static_cast<bool>(FontTexture.Texture); }, "font set"},
        {101, [] { return GameState == GameStateMenu && MenuPage == PageMain; }, "main menu"},
    };
    size_t next = 0;
    for (int c = 2; c <= 101; ++c) {
        SCOPED_TRACE("frame " + std::to_string(c));
        if (next < steps.size() && steps[next].c == c) {
            EXPECT_FALSE(steps[next].done()) << steps[next].what << " before its frame";
        }
        Frame();
        EXPECT_EQ(LoadCounter, c);
        if (next < steps.size() && steps[next].c == c) {
            EXPECT_TRUE(steps[next].done()) << steps[next].what;
            ++next;
        }
        if (c <= 100) {
            EXPECT_EQ(GameState, GameStateLoading);
        }
    }
    EXPECT_EQ(Lines[MainLine::Start].Caption, "START GAME");
    EXPECT_EQ(EffectState, EffectCrossFade);
    EXPECT_EQ(EffectDuration, 500u);
    EXPECT_EQ(CurrentPictureName, "M-1.K4G");
    EXPECT_EQ(EffectSpan, 0u);
    // The next frame is the menu's, through the dispatcher: the cross-fade
    // draws its first frame; the loading screen's counter stays.
    const TStateHandlers handlers = StateHandlers;
    StateHandlers = ProgramStateHandlers();
    device.BeginFrame(0xFF000000);
    if (TNotifyProc handler = HandlerOfState(GameState))
        handler();
    device.EndFrame();
    StateHandlers = handlers;
    EXPECT_EQ(GameState, GameStateMenu);
    EXPECT_EQ(LoadCounter, 101);
    EXPECT_EQ(EffectSpan, 255u);
    MusicEngine = nullptr;
}

// While the page's fade runs the menu frame draws the page under the
// fading picture, its preview pictures included: halfway through, a
// magenta preview shows through on the main page.
TEST_F(MenuScreensTest, ThePagePicturesShowThroughThePagesFade)
{
    const auto halfway = [&](bool preview) {
        std::vector<uint8_t> texels;
        for (int i = 0; i < 16; ++i)
            texels.insert(texels.end(), {255, 0, 255});
        GameState = GameStateMenu;
        Build(PageMain); // which loads the level's preview: replaced below
        PreviewTexture = TQVTexture{};
        if (preview) {
            const std::string png = gltest::EncodeImage("png", 4, 4, 3, texels);
            rtl::TMemoryStream image;
            image.Write(png.data(), png.size());
            image.SetPosition(0);
            EXPECT_EQ(CreateTextureFromStream(image, static_cast<int32_t>(png.size()), 0, 1, PreviewTexture), S_OK);
        }
        PreviewFrameTexture = TQVTexture{};
        EffectState = EffectIdle;
        Effects->Start("X", EffectFade, 400);
        FrameTick = 1000;
        Frame(); // the fade's first frame: the picture opaque
        FrameTick = 1200;
        Frame();
        return device.Pixel(119, 94);
    };
    const uint32_t with = halfway(true), without = halfway(false);
    EXPECT_GT(gltest::Red(with) + gltest::Blue(with), gltest::Red(without) + gltest::Blue(without) + 150)
        << std::hex << with << " " << without;
    PreviewTexture = TQVTexture{};
}

// The cover over the bar is drawn up to frame 94; from 95 on the bar shows
// whole: the band of the cover changes from frame 94 to 95 and not after.
TEST_F(MenuScreensTest, TheBarsCoverIsGoneFromFrameNinetyFive)
{
    GameState = GameStateFirstFrame;
    LoadCounter = 0;
    Frame();
    LoadCounter = 93;
    const auto band = [&] {
        std::vector<uint32_t> pixels;
        for (int y = 497; y < 533; ++y)
            for (int x = 700; x < 757; ++x)
                pixels.push_back(device.Pixel(x, y));
        return pixels;
    };
    Frame(); // frame 94
    const std::vector<uint32_t> covered = band();
    Frame(); // frame 95
    const std::vector<uint32_t> uncovered = band();
    Frame(); // frame 96
    EXPECT_NE(covered, uncovered);
    EXPECT_EQ(band(), uncovered);
}

TEST_F(MenuScreensTest, LoadingBarCoverShrinksFromTheLeft)
{
    struct Case {
        int c, left, width;
    };
    for (const Case& c :
         std::vector<Case>{{10, 402, 356}, {30, 480, 276}, {50, 560, 198}, {70, 638, 118}, {90, 718, 40}}) {
        const TLoadingCover cover = LoadingCoverRect(static_cast<uint8_t>(c.c), 1.0f, 1.0f);
        EXPECT_EQ(cover.Left, c.left) << c.c;
        EXPECT_EQ(cover.Width, c.width) << c.c;
        EXPECT_EQ(cover.Top, 497);
        EXPECT_EQ(cover.Height, 36);
    }
    const TLoadingCover scaled = LoadingCoverRect(50, 1.28f, 1.28f);
    EXPECT_EQ(scaled.Left, 716); // rnd(559.5 x 1.28) = rnd(716.16)
    EXPECT_EQ(scaled.Top, 636);  // rnd(636.16)
    EXPECT_EQ(scaled.Width, 253);
}

// Missing optional files fall back: DEFAULT.K4G for the splash, no cover,
// and the counts of absent catalogues.
TEST_F(MenuScreensTest, MissingOptionalFilesFallBack)
{
    TempDataFolder folder;
    folder.MakeFolder("GRAPHICS");
    std::filesystem::copy_file(std::string(STACKVALE_DATAS_DIR) + "/GRAPHICS/DEFAULT.K4G",
                               folder.Path() + "/GRAPHICS/DEFAULT.K4G");
    GameState = GameStateFirstFrame;
    LoadCounter = 0;
    CurrentPicture = NextPicture = TQVTexture{};
    Frame();
    EXPECT_TRUE(CurrentPicture.Texture);
    EXPECT_FALSE(NextPicture.Texture);
    Frame(); // the splash alone, with no cover to draw
    menu.ReadCatalogueCounts();
    EXPECT_EQ(LanguageCount, 1);
    EXPECT_EQ(MusicCount, 0);
    EXPECT_EQ(MeshSetCount, 0);
    EXPECT_EQ(TextureSetCount, 0);
    EXPECT_EQ(FontSetCount, 1);

    struct Case {
        const char* name;
        std::vector<std::string> langs, music, fonts;
        int languages, tracks, fontSets;
    };
    const std::vector<Case> cases = {
        {"two languages, three tracks", {"ENGLISH", "DEUTSCH"}, {"A", "B", "C", "D", "E", "F"}, {"MAIN"}, 2, 3, 1},
        {"an empty last line",
         {"ENGLISH", "DEUTSCH", ""},
         {"A", "B", "C", "D", "E", "F", ""},
         {"A", "B", "C"},
         2,
         3,
         3},
        // An empty language list would divide by zero: one language.
        {"no languages", {}, {"A", "B"}, {"MAIN"}, 1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [file, lines] : std::vector<std::pair<const char*, std::vector<std::string>>>{
                 {"LANGS.TXT", c.langs}, {"MUSIC.TXT", c.music}, {"FONTS.TXT", c.fonts}}) {
            rtl::TStringList list;
            for (const std::string& line : lines)
                list.Add(line);
            Encrypt->SaveStrings(file, 0, list, static_cast<int32_t>(DataFileKey), true);
        }
        menu.ReadCatalogueCounts();
        EXPECT_EQ(LanguageCount, c.languages);
        EXPECT_EQ(MusicCount, c.tracks);
        EXPECT_EQ(FontSetCount, c.fontSets);
    }
}

TEST_F(MenuScreensTest, NumberedSoundsOfTheDataSet)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TQVMusicEngine music;
    ASSERT_EQ(music.Initialize(nullptr, 128, 8), S_OK);
    music.Performance->DetachDevice();
    MusicEngine = &music;
    SoundAvailable = false;
    menu.LoadSounds();
    EXPECT_EQ(music.SoundSlotCount, 0);
    SoundAvailable = true;
    menu.LoadSounds();
    // S0 to S15: slot 1 is X.K4V, slots 2 to 17 the numbered sounds.
    EXPECT_EQ(SoundCount, 16);
    EXPECT_EQ(music.SoundSlotCount, 17);
    for (int slot = 1; slot <= 17; ++slot)
        EXPECT_NE(music.SoundSlots[static_cast<size_t>(slot - 1)], nullptr) << slot;
    // The numbered sounds at their full volume of 100: 0 hundredths of a
    // decibel down (slot 1 keeps the engine's own, which is the same).
    for (int slot = 1; slot <= 17; ++slot) {
        int32_t volume = 1;
        music.SoundSlots[static_cast<size_t>(slot - 1)]->Buffer->GetVolume(&volume);
        EXPECT_EQ(volume, 0) << slot;
    }
    MusicEngine = nullptr;
}

// The menu music takes stream slot 1: a new stream while there is none, else
// the one there (the level's music, when a game was played first) is replaced.
TEST_F(MenuScreensTest, MenuMusicTakesStreamSlotOne)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TQVMusicEngine music;
    ASSERT_EQ(music.Initialize(nullptr, 128, 8), S_OK);
    music.Performance->DetachDevice();
    MusicEngine = &music;
    FirstMenuMusic = true;
    MusicVolume = 4;
    menu.PlayMenuMusic();
    EXPECT_EQ(music.StreamCount, 1);
    EXPECT_FALSE(FirstMenuMusic);
    // At twice the music volume and 2: 10, which is 50 dB down.
    int32_t volume = 1;
    music.Streams[0]->Buffer->GetVolume(&volume);
    EXPECT_EQ(volume, -5000);
    MusicVolume = 20;
    menu.PlayMenuMusic();
    EXPECT_EQ(music.StreamCount, 1);

    // Music off at the start, then a level played: its music is in slot 1.
    TQVMusicEngine afterGame;
    ASSERT_EQ(afterGame.Initialize(nullptr, 128, 8), S_OK);
    afterGame.Performance->DetachDevice();
    MusicEngine = &afterGame;
    ASSERT_EQ(afterGame.LoadOgg("MUSIC\\DEFAULT.OGG", 0, 1, static_cast<int32_t>(DataFileKey), true), S_OK);
    FirstMenuMusic = true;
    menu.PlayMenuMusic();
    EXPECT_EQ(afterGame.StreamCount, 1);
    MusicEngine = nullptr;
}

// What the setup page changes is in the settings files after the quit and
// read back by the next start.
TEST_F(MenuScreensTest, SetupChangesAreKeptForTheNextStart)
{
    TempDataFolder folder;
    for (const char* file : {"LANGS.TXT", "MUSIC.TXT"})
        std::filesystem::copy_file(std::string(STACKVALE_DATAS_DIR) + "/" + file, folder.Path() + "/" + file);
    // The levels, for the game's settings to name one of them.
    std::filesystem::copy(std::string(STACKVALE_DATAS_DIR) + "/LEVELS", folder.Path() + "/LEVELS",
                          std::filesystem::copy_options::recursive);
    menu.ReadCatalogueCounts();
    MusicCount = 3;
    menu.ReadSettings(); // no file: the defaults
    LoadCounter = 101;   // the loading screen has read the settings
    MenuPage = PageSetup;
    const auto option = [&](int line, int value) {
        Lines[line].OptionValue = static_cast<uint8_t>(value);
        texts.DoItemAction(static_cast<uint8_t>(line));
    };
    ShadowsOn = true;
    texts.DoItemAction(SetupLine::Shadows);   // shadows off
    option(SetupLine::Sound, 2);              // sound off
    option(SetupLine::Music, 4);              // the second track
    option(SetupLine::MusicVolume, 13);       // volume 12
    option(SetupLine::Language, 2);           // German
    texts.DoItemAction(SetupLine::PlainLook); // plain look on
    menu.WriteSettings();
    game.SaveSettings();

    ShadowsOn = SoundOn = PlainLook = true;
    MusicMode = MusicVolume = Language = 0;
    menu.ReadStartupConfig({});
    menu.ReadSettings();
    game.LoadSettings();
    EXPECT_FALSE(ShadowsOn);
    EXPECT_FALSE(SoundOn);
    EXPECT_EQ(MusicMode, 3);
    EXPECT_EQ(MusicVolume, 12);
    EXPECT_EQ(Language, 1);
    EXPECT_TRUE(PlainLook);
}

TEST(MenuProgram, EndsWhenTheFontSetCannotBeLoaded)
{
    struct Case {
        const char* set; // FONTS.TXT's one line; none without
        int status;
        const char* err;
    };
    for (const Case& c :
         std::vector<Case>{{"NOSUCH", 10, "Stackvale: the font set of FONTS.TXT cannot be loaded.\n"},
                           {"", 10, "Stackvale: the font set of FONTS.TXT cannot be loaded.\n"},
                           {nullptr, 10,
                            "Stackvale: the font set of FONTS.TXT cannot be loaded: Cannot open file \"FONTS.TXT\": "
                            "No such file or directory.\n"}}) {
        SCOPED_TRACE(c.set ? c.set : "no FONTS.TXT");
        ProgramFolder folder;
        ProgramFolder::PutMinimalData(folder);
        if (c.set)
            folder.PutText("FONTS.TXT", {c.set}, DataFileKey);
        const ProgramExit end = RunProgramToEnd(folder, {});
        EXPECT_EQ(end.status, c.status);
        EXPECT_NE(end.err.find(c.err), std::string::npos) << end.err;
    }
}

// The loading screen half way and the menu pages as the player sees them,
// in English and German.
TEST_F(MenuScreensTest, ScreensInBothLanguages)
{
    GameState = GameStateFirstFrame;
    LoadCounter = 0;
    MusicMode = 0;
    std::vector<uint32_t> halfWay;
    while (LoadCounter < 96) {
        Frame();
        if (LoadCounter == 50) {
            Save("loading_half_way");
            halfWay = device.Pixels();
        }
    }
    // At 96 the bar shows whole; half way its right part was still covered.
    const auto at = [&](const std::vector<uint32_t>& pixels, int x, int y) {
        return pixels[static_cast<size_t>(y * device.Width + x)];
    };
    const int barY = 497 + 18;
    EXPECT_NE(at(halfWay, 700, barY), device.Pixel(700, barY));
    EXPECT_EQ(at(halfWay, 450, barY), device.Pixel(450, barY));
    while (GameState != GameStateMenu)
        Frame();

    LevelData.CurLevel = 1;
    for (uint8_t language : {0, 1}) {
        const std::string suffix = language == 0 ? "_en" : "_de";
        Language = language;
        MenuChanged = true;
        Build(PageMain);
        SettleMenu();
        Save("main_menu" + suffix);
        for (int line : {1, 2, 3, 4, 5, 6})
            EXPECT_GT(GoldPixelsOf(line), 100) << "main menu line " << line << suffix;
        // The preview in its frame at the top left is no background colour.
        EXPECT_NE(device.Pixel(120, 95), device.Pixel(300, 95));

        PreviousMenuPage = PageMain;
        Build(PageLevel);
        SettleMenu();
        Save("level_page" + suffix);
        for (int line : {1, 5, 11})
            EXPECT_GT(GoldPixelsOf(line), 100) << "level page line " << line << suffix;
        EXPECT_NE(device.Pixel(400, 215), device.Pixel(400, 560)); // the large preview

        Build(PageSetup);
        SettleMenu();
        Save("setup_page" + suffix);
        for (int line : {1, 2, 4, 6, 7, 8, 9, 10})
            EXPECT_GT(GoldPixelsOf(line), 100) << "setup line " << line << suffix;
    }
}

} // namespace
