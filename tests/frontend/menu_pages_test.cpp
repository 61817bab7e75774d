// The menu pages on the shipped data set and font: every page's lines in
// English and German (caption, state, target page) and that each fits the
// screen, the pages by the level and by what the system offers, the setting
// texts, what the lines do, Escape and the hot keys, and the player-name keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/menu_fixture.h"
#include "support/temp_data_folder.h"

namespace {

using MenuPagesTest = MenuFixture;

struct LineCase {
    int line;
    const char* english;
    const char* german;
    int state;
    int target;
};

// Every page as the player meets it with two level sets: each line's caption
// in both languages (every one a German player meets in German), whether it
// acts (state 1) and where it leads. The lines go by number here, as the
// layout strings write them, so the table also holds the line names of the
// page builders to their places.
TEST_F(MenuPagesTest, EveryPageInBothLanguagesFitsTheScreen)
{
    LevelSetNames.Add("EXTRA");
    LevelData.CurLevel = 1; // a level with points, not a silhouette
    struct PageCase {
        uint8_t page;
        std::vector<LineCase> lines;
    };
    const std::vector<PageCase> pages = {
        {PageMain,
         {{1, "START GAME", "SPIEL STARTEN", 1, 0},
          {2, "LEVEL & PLAYER", "LEVEL & SPIELER", 1, 4},
          {3, "SETUP", "EINSTELLUNGEN", 1, 2},
          {4, "HOW TO PLAY", "ANLEITUNG", 1, 11},
          {5, "EXIT", "BEENDEN", 1, 0},
          {6, "CREDITS", "DANKSAGUNG", 1, 3},
          {7, "LEVEL 1", "LEVEL 1", 3, 0},
          {8, "LEVELSET: BASICS", "LEVELSET: BASICS", 3, 0},
          {9, "VERSION 1.14", "VERSION 1.14", 3, 0},
          {12, "<", "<", 1, 1},
          {13, ">", ">", 1, 1}}},
        {PageSetup,
         {{1, "BACK TO MAIN MENU", "ZURÜCK ZUM HAUPTMENÜ", 1, 1},
          {2, "SCREEN: WINDOW 800 X 600", "BILDSCHIRM: FENSTER 800 X 600", 1, 2},
          {3, "ANTI-ALIASING: OFF", "ANTI-ALIASING: AUS", 2, 0},
          {4, "SHADOW: ON", "SCHATTEN: AN", 1, 2},
          {5, "", "", 1, 2},
          {6, "SOUND: ON", "SOUND: AN", 1, 2},
          {7, "MUSIC: ON", "MUSIK: AN", 1, 2},
          {8, "VOLUME MUSIC: 80", "LAUTSTÄRKE MUSIK: 80", 1, 2},
          {9, "LANGUAGE: ENGLISH", "SPRACHE: DEUTSCH", 1, 2},
          {10, "ONLY DEFAULT GRAPHICS: OFF", "NUR STANDARD-GRAFIK: AUS", 1, 2}}},
        {PageInfoMenu,
         {{1, "BACK TO MAIN MENU", "ZURÜCK ZUM HAUPTMENÜ", 1, 1},
          {2, "PROGRAM-INFOS", "PROGRAMMINFOS", 1, 10},
          {3, "HOW TO PLAY", "ANLEITUNG", 1, 11},
          {4, "CREDITS", "DANKSAGUNG", 1, 12},
          {5, "HI-SCORES", "EHRENHALLE", 1, 13}}},
        {PageLevel,
         {{1, "BACK TO MAIN MENU", "ZURÜCK ZUM HAUPTMENÜ", 1, 1},
          {2, ">", ">", 1, 4},
          {3, "<", "<", 1, 4},
          {4, "HISCORE:", "REKORD:", 3, 0},
          {5, "START STACKVALE", "STARTE STACKVALE", 1, 0},
          {6, "--", "--", 3, 0},
          {7, "POINTS: --", "PUNKTE: --", 3, 0},
          {9, "LEVEL: 1", "LEVEL: 1", 3, 0},
          {10, "LEVELSET: BASICS", "LEVELSET: BASICS", 1, 4},
          {11, "PLAYER: ANNA", "SPIELER: ANNA", 1, 4}}},
        {PageSetSolved,
         {{1, "BACK TO MAIN MENU", "ZURÜCK ZUM HAUPTMENÜ", 1, 1},
          {2, "CONGRATULATIONS!", "GRATULATION!", 3, 0},
          {3, "YOU HAVE SOLVED THIS LEVELSET!", "SIE HABEN DAS LEVELSET GELÖST", 3, 0},
          {4, "CHANGE LEVELSET", "LEVELSET WECHSELN", 3, 0},
          {5, "LEVELSET: BASICS", "LEVELSET: BASICS", 1, 90}}},
        {PageLanguage,
         {{1, "ENGLISH", "ENGLISH", 1, 1},
          {2, "DEUTSCH", "DEUTSCH", 1, 1},
          {10, "CHOOSE LANGUAGE / WÄHLE SPRACHE:", "CHOOSE LANGUAGE / WÄHLE SPRACHE:", 3, 41}}},
        {PageQuit, {{1, "REALLY QUIT?", "WIRKLICH BEENDEN?", 3, 0}, {2, "YES", "JA", 1, 0}, {3, "NO", "NEIN", 1, 1}}},
    };
    for (uint8_t language : {0, 1})
        for (const PageCase& p : pages) {
            SCOPED_TRACE("page " + std::to_string(p.page) + " language " + std::to_string(language));
            Language = language;
            PreviousMenuPage = 0;
            Build(p.page);
            for (const LineCase& c : p.lines) {
                SCOPED_TRACE("line " + std::to_string(c.line));
                const TLine& line = Lines[c.line];
                EXPECT_EQ(line.Caption, W(language == 0 ? c.english : c.german));
                EXPECT_EQ(line.State, c.state);
                EXPECT_EQ(line.TargetPage, c.target);
            }
            // Every shown caption lies on the screen in its font.
            for (int i = 1; i <= LineCount; ++i) {
                const TLine& line = Lines[i];
                if (line.State == 0 || line.Caption.empty())
                    continue;
                EXPECT_GE(line.X, 0) << i << " " << line.Caption;
                EXPECT_LE(line.X + line.Width, 800) << i << " " << line.Caption;
                for (char ch : line.Caption)
                    EXPECT_NE(kit.GlyphIndex(ch), NoGlyph) << "no glyph for '" << ch << "' in " << line.Caption;
            }
        }
}

// Where a line of a page stands, in design units as the page's layout gives
// it: its alignment ('-' centred, 'A' to 'Z' left edge at that column of 26,
// 'a' to 'z' right edge at that column from the right), font, whether it has
// a hint, its y, spacing and x offset, and its hit rectangle (none when
// left is -1).
struct LayoutCase {
    int line;
    char align;
    int font;
    bool hint;
    int y;
    int spacing;
    int xOffset;
    int left = -1, right = -1, top = -1, bottom = -1;
};

// Each page's layout, as a player meets it with two level sets, in both
// languages and at two screen sizes: the fonts, hints, spacing and offsets
// as given, y and the hit rectangles scaled, and each text box where its
// alignment puts it (the box's left edge at its column, its right edge at
// its column from the right, or its middle at the screen's, each moved by
// the scaled x offset; within two pixels for the roundings of the width).
TEST_F(MenuPagesTest, EveryPagesLayoutInBothLanguagesAtTwoSizes)
{
    LevelSetNames.Add("EXTRA");
    LevelData.CurLevel = 1;
    struct PageLayout {
        const char* name;
        uint8_t page;
        uint8_t infoId;
        uint8_t infoReturn;
        std::vector<LayoutCase> lines;
    };
    const std::vector<PageLayout> pages = {
        {"main menu",
         PageMain,
         0,
         PageMain,
         {{1, '-', 1, true, 18, -3, 240, 496, 782, 17, 58},
          {2, '-', 1, true, 102, -3, 240, 496, 782, 99, 140},
          {3, '-', 1, true, 152, -3, 240, 496, 782, 149, 190},
          {4, '-', 1, true, 202, -3, 240, 496, 782, 199, 240},
          {5, '-', 1, true, 302, -3, 240, 496, 782, 299, 340},
          {6, '-', 1, true, 252, -3, 240, 496, 782, 249, 290},
          {7, '-', 2, false, 55, -4, 240},
          {8, '-', 2, false, 70, -4, 240},
          {9, 'a', 2, false, 579, -4, -6},
          {12, 'B', 0, true, 175, 0, 0, 17, 60, 175, 218},
          {13, 'D', 0, true, 175, 0, 0, 76, 119, 175, 218}}},
        {"setup",
         PageSetup,
         0,
         PageMain,
         {{1, '-', 0, true, 55, -3, 0},
          {2, '-', 1, true, 135, -3, 0},
          {3, '-', 1, true, 175, -3, 0},
          {4, '-', 1, true, 215, -3, 0},
          {5, '-', 1, true, 295, -3, 0},
          {6, '-', 1, true, 315, -3, 0},
          {7, '-', 1, true, 355, -3, 0},
          {8, '-', 1, true, 395, -3, 0},
          {9, '-', 1, true, 455, -3, 0},
          {10, '-', 1, true, 255, -3, 0}}},
        {"info menu",
         PageInfoMenu,
         0,
         PageMain,
         {{1, '-', 0, true, 80, 0, 0},
          {2, '-', 0, true, 200, 0, 0},
          {3, '-', 0, true, 260, 0, 0},
          {4, '-', 0, true, 320, 0, 0},
          {5, '-', 0, true, 380, 0, 0}}},
        {"level and player",
         PageLevel,
         0,
         PageMain,
         {{1, '-', 0, true, 40, -3, 0},
          {2, '-', 0, true, 228, 0, 183, 559, 602, 228, 271},
          {3, '-', 0, true, 287, 0, 180, 559, 602, 287, 330},
          {4, 'a', 3, false, 200, -3, -10},
          {5, '-', 0, true, 400, -3, 0},
          {6, 'a', 3, false, 225, -3, -10},
          {7, 'a', 3, false, 145, -3, -10},
          {8, '-', 3, false, 340, -3, 0},
          {9, 'a', 3, false, 120, -3, -10},
          {10, '-', 1, true, 470, -3, 0},
          {11, '-', 1, true, 520, -3, 0},
          {12, 'a', 2, false, 200, 0, 0}}},
        {"program information from the info menu",
         PageProgramInfo,
         PageProgramInfo,
         PageInfoMenu,
         {{1, '-', 0, true, 80, -3, 0}, {4, 'd', 1, true, 520, -2, 0}}},
        {"manual", PageManual, PageManual, PageMain, {{4, 'b', 1, false, 552, -2, 9, 633, 781, 552, 589}}},
        {"credits from the info menu",
         PageCredits,
         PageCredits,
         PageInfoMenu,
         {{1, '-', 0, true, 80, -3, 0}, {3, 'D', 1, true, 520, -2, 0}, {4, 'd', 1, true, 520, -2, 0}}},
        {"high scores from the info menu",
         PageHiScores,
         PageHiScores,
         PageInfoMenu,
         {{1, '-', 0, true, 80, -3, 0}, {3, 'D', 1, true, 520, -2, 0}, {4, 'd', 1, true, 520, -2, 0}}},
        {"level set solved",
         PageSetSolved,
         0,
         PageMain,
         {{1, '-', 0, true, 76, -3, 80},
          {2, '-', 1, true, 170, -3, 80},
          {3, '-', 1, true, 210, -3, 80},
          {4, '-', 1, true, 390, -3, 80},
          {5, '-', 1, true, 430, -3, 80}}},
        {"language choice",
         PageLanguage,
         0,
         PageMain,
         {{1, '-', 1, true, 200, 0, 0}, {2, '-', 1, true, 240, 0, 0}, {10, '-', 1, true, 30, 0, 0}}},
        {"quit question",
         PageQuit,
         0,
         PageMain,
         {{1, '-', 0, true, 320, 0, 50}, {2, 'K', 1, true, 380, 0, 50}, {3, 'k', 1, true, 380, 0, 50}}},
    };
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{800, 600}, {1024, 768}}) {
        engine.Width = width;
        engine.Height = height;
        ScaleX = width / 800.0f;
        ScaleY = height / 600.0f;
        kit.UpdateFontScale();
        const double columnWidth = width / 26.0;
        for (uint8_t language : {0, 1})
            for (const PageLayout& p : pages) {
                SCOPED_TRACE(std::string(p.name) + " language " + std::to_string(language) + " at "
                             + std::to_string(width));
                Language = language;
                PreviousMenuPage = 0;
                InfoPageId = p.infoId;
                InfoPageNumber = 0;
                InfoReturnPage = p.infoReturn;
                Build(p.page);
                for (const LayoutCase& c : p.lines) {
                    SCOPED_TRACE("line " + std::to_string(c.line));
                    const TLine& line = Lines[c.line];
                    ASSERT_NE(line.State, 0);
                    EXPECT_EQ(line.Font, c.font);
                    EXPECT_EQ(line.HasHint, c.hint);
                    EXPECT_EQ(line.Spacing, c.spacing);
                    EXPECT_EQ(line.XOffset, c.xOffset);
                    EXPECT_EQ(line.Y, std::nearbyint(c.y * ScaleY));
                    const bool hitBox = c.left >= 0;
                    EXPECT_EQ(line.HitLeft, hitBox ? std::nearbyint(c.left * ScaleX) : 0);
                    EXPECT_EQ(line.HitRight, hitBox ? std::nearbyint(c.right * ScaleX) : 0);
                    EXPECT_EQ(line.HitTop, hitBox ? std::nearbyint(c.top * ScaleY) : 0);
                    EXPECT_EQ(line.HitBottom, hitBox ? std::nearbyint(c.bottom * ScaleY) : 0);
                    const double offset = c.xOffset * ScaleX;
                    if (c.align >= 'A' && c.align <= 'Z') {
                        EXPECT_EQ(line.X, std::nearbyint(columnWidth * (c.align - 'A') + offset));
                    } else if (c.align >= 'a' && c.align <= 'z') {
                        EXPECT_NEAR(line.X + line.Width, width - columnWidth * (c.align - 'a') + offset, 2.0);
                    } else {
                        EXPECT_NEAR(line.X + line.Width / 2.0, width / 2.0 + offset, 2.0);
                    }
                    if (!line.Caption.empty()) {
                        EXPECT_GE(line.X, 0);
                        EXPECT_LE(line.X + line.Width, width);
                    }
                }
            }
    }
}

// Line sounds follow the line's state, the animation starts at the style's
// resting value, and the hit boxes are design units times the scale.
TEST_F(MenuPagesTest, SoundsAnimationAndHitBoxes)
{
    engine.Width = 1024;
    engine.Height = 768;
    ScaleX = 1024 / 800.0f;
    ScaleY = 768 / 600.0f;
    kit.UpdateFontScale();
    LevelData.CurLevel = 0; // "<" inert at the lowest level
    Build(PageMain);
    const TLine& start = Lines[MainLine::Start];
    EXPECT_EQ(start.HitLeft, 635);
    EXPECT_EQ(start.HitRight, 1001);
    EXPECT_EQ(start.HitTop, 22);
    EXPECT_EQ(start.HitBottom, 74);
    EXPECT_EQ(start.EnterSound, 1);
    EXPECT_EQ(start.ClickSound, 2);
    const TLine& previous = Lines[MainLine::PreviousLevel];
    EXPECT_EQ(previous.State, 2);
    EXPECT_EQ(previous.EnterSound, 0);
    EXPECT_EQ(previous.ClickSound, 3);
    EXPECT_EQ(Lines[MainLine::Level].ClickSound, 0);
    EXPECT_EQ(Lines[MainLine::Level].Caption, "TUTORIAL");
    for (int i = 1; i <= LineCount; ++i)
        EXPECT_EQ(Lines[i].Anim, LineStyles[Lines[i].Style].Lo) << i;
    EXPECT_EQ(MouseState.CursorColour, 0xCCFF00FFu);
    Build(PageQuit);
    EXPECT_EQ(MouseState.CursorColour, 0xCCFFFF00u);
}

// The picture a level without a preview shows says so in the language:
// LEVELS\NA<language>.K4G where there is one (the shipped German one), else
// LEVELS\NA.K4G. Here the German one is a picture of another size.
TEST_F(MenuPagesTest, TheNoPreviewPictureOfTheLanguage)
{
    TempDataFolder folder;
    const TEncrypt encrypt;
    // A shipped file under another program path, scrambled for that one.
    const auto copyAs = [&](const std::string& from, const std::string& to) {
        std::string rel = from;
        std::replace(rel.begin(), rel.end(), '\\', '/');
        std::ifstream in(std::string(STACKVALE_DATAS_DIR) + "/" + rel, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty()) << from;
        encrypt.ScrambleBytes(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), 1,
                              encrypt.KeyFromName(from, static_cast<int32_t>(DataFileKey), false));
        folder.PutScrambled(to, bytes, static_cast<int32_t>(DataFileKey));
    };
    copyAs("LEVELS\\NA.K4G", "LEVELS\\NA.K4G");
    copyAs("GRAPHICS\\CURSOR.K4P", "LEVELS\\NA1.K4G");
    copyAs("GRAPHICS\\CORNER.K4P", "GRAPHICS\\CORNER.K4P");
    PreviewNumber = 77; // no level's picture
    struct Case {
        uint8_t language;
        bool own;
    };
    int noPreviewWidth = 0;
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE("language " + std::to_string(c.language));
        Language = c.language;
        Build(PageMain);
        ASSERT_TRUE(PreviewTexture.Texture);
        if (c.language == 0)
            noPreviewWidth = PreviewTexture.Width;
        EXPECT_EQ(PreviewTexture.Width == noPreviewWidth, !c.own) << PreviewTexture.Width;
    }
    EXPECT_GT(noPreviewWidth, 100);
}

// The start line and the level arrows of pages 1 and 4 by the level.
TEST_F(MenuPagesTest, StartLineAndArrowsByTheLevel)
{
    struct Case {
        int level, unlocked;
        bool manual;
        int lowest, highest;
        int startState, startTarget;
        bool startAfterManual;
        int leftState, rightState;
    };
    const std::vector<Case> cases = {
        {2, 3, false, 0, 5, 1, 0, false, 1, 1},   {4, 3, false, 0, 5, 2, 0, false, 1, 1},
        {2, 3, true, 0, 5, 1, 11, true, 1, 1},    {0, 3, false, 0, 5, 1, 0, false, 2, 1},
        {5, 200, false, 0, 5, 1, 0, false, 1, 2}, {1, 3, false, 1, 1, 1, 0, false, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + (c.manual ? " manual" : ""));
        LevelData.CurLevel = static_cast<int16_t>(c.level);
        UnlockedLevel = static_cast<uint8_t>(c.unlocked);
        ManualPending = c.manual;
        StartAfterManual = false;
        LevelData.LowestLevel = static_cast<int8_t>(c.lowest);
        LevelData.HighestLevel = static_cast<uint8_t>(c.highest);
        Build(PageMain);
        EXPECT_EQ(Lines[MainLine::Start].State, c.startState);
        EXPECT_EQ(Lines[MainLine::Start].TargetPage, c.startTarget);
        EXPECT_EQ(StartAfterManual, c.startAfterManual);
        EXPECT_EQ(Lines[MainLine::PreviousLevel].State, c.leftState);
        EXPECT_EQ(Lines[MainLine::NextLevel].State, c.rightState);
        StartAfterManual = false;
        PreviousMenuPage = PageMain;
        Build(PageLevel);
        EXPECT_EQ(Lines[LevelLine::Start].State, c.startState);
        EXPECT_EQ(Lines[LevelLine::Start].TargetPage, c.startTarget);
        EXPECT_EQ(StartAfterManual, c.startAfterManual);
        EXPECT_EQ(Lines[LevelLine::PreviousLevel].State, c.leftState);
        EXPECT_EQ(Lines[LevelLine::NextLevel].State, c.rightState);
    }
    // One level set: no set line, the level line sits lower, the player line higher.
    LevelData.CurLevel = 2;
    Build(PageMain);
    EXPECT_EQ(Lines[MainLine::LevelSet].State, 0);
    Build(PageLevel);
    EXPECT_EQ(Lines[LevelLine::LevelSet].State, 0);
    LevelSetNames.Add("EXTRA");
    const int lowerPlayerLine = Lines[LevelLine::Player].Y;
    Build(PageLevel);
    EXPECT_EQ(Lines[LevelLine::LevelSet].State, 1);
    EXPECT_GT(Lines[LevelLine::Player].Y, lowerPlayerLine);
    // Tutorial levels show no record and no level number.
    LevelData.CurLevel = 0;
    Build(PageLevel);
    for (int line : {LevelLine::RecordLabel, LevelLine::RecordName, LevelLine::RecordPoints, LevelLine::Number})
        EXPECT_EQ(Lines[line].Caption, "") << line;
}

// The shipped silhouette level says who solved it instead of the points.
TEST_F(MenuPagesTest, LevelPageOfASilhouetteLevelAndARecord)
{
    int silhouette = 0;
    for (int level = 0; level <= 5 && silhouette == 0; ++level)
        if (rtl::FileExists("LEVELS\\BASICS\\TGR\\" + std::to_string(level) + ".RTG"))
            silhouette = level;
    ASSERT_GT(silhouette, 0) << "the data set has a silhouette level";
    LevelData.CurLevel = static_cast<int16_t>(silhouette);
    RecordPoints[silhouette] = 120;
    RecordName[silhouette] = "BEN";
    Build(PageLevel);
    EXPECT_TRUE(LevelData.SilhouetteMode);
    EXPECT_EQ(Lines[LevelLine::RecordLabel].Caption, "SOLVED BY:");
    EXPECT_EQ(Lines[LevelLine::RecordName].Caption, "BEN");
    EXPECT_EQ(Lines[LevelLine::RecordPoints].Caption, "SILHOUETTE LEVEL");
    Language = 1;
    Build(PageLevel);
    EXPECT_EQ(Lines[LevelLine::RecordLabel].Caption, W("GELÖST VON:"));
    EXPECT_EQ(Lines[LevelLine::RecordPoints].Caption, "SILHOUETTEN-LEVEL");
    RecordPoints[silhouette] = 0;
    RecordName[silhouette].clear();

    Language = 0;
    LevelData.CurLevel = 1;
    RecordPoints[1] = 345;
    RecordName[1] = "CARL";
    Build(PageLevel);
    EXPECT_FALSE(LevelData.SilhouetteMode);
    EXPECT_EQ(Lines[LevelLine::RecordName].Caption, "CARL");
    EXPECT_EQ(Lines[LevelLine::RecordPoints].Caption, "POINTS: 345");
    RecordPoints[1] = 0;
    RecordName[1].clear();
}

// The setup page by what the system offers.
TEST_F(MenuPagesTest, SetupPageByWhatTheSystemOffers)
{
    Build(PageSetup);
    EXPECT_EQ(Lines[SetupLine::Screen].OptionCount, 3);
    EXPECT_EQ(Lines[SetupLine::Screen].OptionValue, 1);
    EXPECT_EQ(Lines[SetupLine::Sound].OptionCount, 2);
    EXPECT_EQ(Lines[SetupLine::Sound].OptionValue, 1);
    EXPECT_EQ(Lines[SetupLine::Music].OptionCount, MusicCount + 2);
    EXPECT_EQ(Lines[SetupLine::Music].OptionValue, 3);
    EXPECT_EQ(Lines[SetupLine::MusicVolume].OptionCount, 50);
    EXPECT_EQ(Lines[SetupLine::MusicVolume].OptionValue, 40);
    EXPECT_EQ(Lines[SetupLine::Language].OptionCount, 2);
    EXPECT_EQ(Lines[SetupLine::Language].OptionValue, 1);
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(Lines[i].Wrap, i == 2 || i == 6 || i == 7 || i == 8 || i == 9) << i;

    SoundAvailable = false;
    ShadowsPossible = false;
    LanguageCount = 1;
    MultiSampleTable.Windowed[1] = 1;
    MultiSampleTable.Windowed[4] = 1;
    Build(PageSetup);
    for (int line : {SetupLine::Sound, SetupLine::Music, SetupLine::MusicVolume}) {
        EXPECT_EQ(Lines[line].State, 2) << line;
        EXPECT_EQ(Lines[line].Style, 2) << line;
    }
    EXPECT_EQ(Lines[SetupLine::Sound].Caption, "SOUND: OFF");
    EXPECT_EQ(Lines[SetupLine::Shadows].State, 2);
    EXPECT_EQ(Lines[SetupLine::Shadows].Caption, "SHADOW: OFF");
    EXPECT_EQ(Lines[SetupLine::Language].State, 0);
    EXPECT_EQ(Lines[SetupLine::AntiAliasing].State, 1); // the window mode offers anti-aliasing

    SoundAvailable = true;
    MusicCount = 0;
    Build(PageSetup);
    EXPECT_EQ(Lines[SetupLine::Music].State, 0);
    EXPECT_EQ(Lines[SetupLine::Music].Caption, "");
    EXPECT_EQ(Lines[SetupLine::MusicVolume].State, 0);
}

TEST_F(MenuPagesTest, SettingTexts)
{
    struct Case {
        const char* mode;
        uint8_t language;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{"9908000600", 0, "WINDOW 800 X 600"},
                                           {"3210240768", 0, "FULLSCREEN, 32 BIT 1024 X 768"},
                                           {"1606400480", 0, "FULLSCREEN, 16 BIT 640 X 480"},
                                           {"9912801024", 0, "WINDOW 1280 X 1024"},
                                           {"9908000600", 1, "FENSTER 800 X 600"},
                                           {"3210240768", 1, "VOLLBILD, 32 BIT 1024 X 768"},
                                           {"9908000600", 2, ""}}) {
        ResolutionList.Clear();
        ResolutionList.Add(c.mode);
        ResolutionIndex = 0;
        Language = c.language;
        std::string text;
        texts.GetValueText(ValueScreen, text);
        EXPECT_EQ(text, c.text);
    }
    Language = 0;

    // The anti-aliasing text shows the highest supported level at or below
    // the chosen one, and corrects the choice to it.
    ResolutionList.Clear();
    ResolutionList.Add("3210240768");
    ResolutionIndex = 0;
    MultiSampleTable.FullScreen[1] = 1;
    MultiSampleTable.FullScreen[2] = 1;
    MultiSampleTable.FullScreen[4] = 1;
    struct AaCase {
        uint8_t edited, language;
        const char* text;
        uint8_t corrected;
    };
    for (const AaCase& c : std::vector<AaCase>{
             {6, 0, "4-FOLD", 4}, {4, 1, "4-FACH", 4}, {3, 0, "2-FOLD", 2}, {1, 0, "OFF", 0}, {0, 1, "AUS", 0}}) {
        MultiSampleTable.Edited = c.edited;
        Language = c.language;
        std::string text;
        texts.GetValueText(ValueAntiAliasing, text);
        EXPECT_EQ(text, c.text) << int(c.edited);
        EXPECT_EQ(MultiSampleTable.Edited, c.corrected);
    }
    MultiSampleTable.FullScreen[1] = 0;
    MultiSampleTable.Edited = 4;
    std::string text;
    texts.GetValueText(ValueAntiAliasing, text);
    EXPECT_EQ(MultiSampleTable.Edited, 0);

    struct MusicCase {
        uint8_t mode, language;
        const char* text;
    };
    // MUSIC.TXT of the data set holds one track per language: "ON", "AN".
    for (const MusicCase& c : std::vector<MusicCase>{{0, 0, "OFF"},
                                                     {0, 1, "AUS"},
                                                     {1, 1, "ZUFALL"},
                                                     {1, 0, "RANDOM"},
                                                     {2, 0, "ON"},
                                                     {2, 1, "AN"},
                                                     {7, 0, ""}}) {
        MusicMode = c.mode;
        Language = c.language;
        texts.GetValueText(ValueMusic, text);
        EXPECT_EQ(text, c.text) << int(c.mode);
    }
    Language = 1;
    MenuPage = PageSetup;
    MusicMode = 1;
    texts.BuildMenu(true);
    EXPECT_EQ(Lines[SetupLine::Music].Caption, "MUSIK: ZUFALL");
    // A third language has no captions, and no crash.
    Language = 2;
    texts.BuildMenu(true);
    EXPECT_EQ(Lines[SetupLine::Back].Caption, "");
}

// A walk through the pages by clicks.
TEST_F(MenuPagesTest, ClicksWalkThePageTree)
{
    Build(PageMain);
    Click(MainLine::Exit);
    EXPECT_EQ(MenuPage, PageQuit);
    Click(QuitLine::No);
    EXPECT_EQ(MenuPage, PageMain);
    EXPECT_FALSE(QuitRequested);
    Click(MainLine::Setup);
    EXPECT_EQ(MenuPage, PageSetup);
    Click(SetupLine::Back);
    EXPECT_EQ(MenuPage, PageMain);
    Click(MainLine::LevelPlayer);
    EXPECT_EQ(MenuPage, PageLevel);
    Click(LevelLine::NextLevel);
    EXPECT_EQ(MenuPage, PageLevel);
    EXPECT_FALSE(MenuChanged);
    Click(LevelLine::Back);
    EXPECT_EQ(MenuPage, PageMain);
    EXPECT_TRUE(MenuChanged);
    Click(MainLine::HowToPlay);
    EXPECT_EQ(MenuPage, PageManual);
    EXPECT_EQ(InfoPageId, PageManual);
    EXPECT_FALSE(StartAfterManual);
    Build(PageMain);
    Click(MainLine::Credits);
    EXPECT_EQ(MenuPage, PageInfoMenu);
    // START with the manual unread opens it and starts the level after it.
    ManualPending = true;
    Build(PageMain);
    Click(MainLine::Start);
    EXPECT_EQ(MenuPage, PageManual);
    EXPECT_EQ(InfoPageId, PageManual);
    EXPECT_TRUE(StartAfterManual);
    MenuPage = PageManual;
    InfoPageNumber = 3;
    texts.DoItemAction(InfoLine::NextPage); // OK on the manual's last page
    EXPECT_EQ(InfoPageId, 0);
    EXPECT_EQ(InfoPageNumber, 0);
    InfoPageId = PageManual;
    InfoPageNumber = 1;
    texts.DoItemAction(InfoLine::NextPage);
    EXPECT_EQ(InfoPageNumber, 2);
    texts.DoItemAction(InfoLine::PreviousPage);
    EXPECT_EQ(InfoPageNumber, 1);
    Build(PageInfoMenu);
    Click(InfoMenuLine::HiScores);
    EXPECT_EQ(InfoPageId, 13);
    EXPECT_EQ(MenuPage, 13);
    // The languages page: a language and back to the main menu.
    Build(PageLanguage);
    Click(LanguageLine::First + 1); // DEUTSCH
    EXPECT_EQ(Language, 1);
    EXPECT_EQ(MenuPage, PageMain);
    Build(PageMain);
    Click(MainLine::Exit);
    Click(QuitLine::Yes);
    EXPECT_TRUE(QuitRequested);
}

// The info menu, which the main menu's CREDITS opens: each of its lines
// opens its info page on the shipped files (program information, manual,
// credits, high scores), and each comes back to it, the manual through the
// OK of its last page; its own back line goes to the main menu. HOW TO PLAY
// on the main menu still opens the manual, which comes back there.
TEST_F(MenuPagesTest, TheInfoMenuOpensEveryInfoPageAndEachComesBack)
{
    struct Case {
        int line;
        uint8_t page;
        const char* firstText; // the first text line of the page's first page
    };
    const uint8_t state = GameState;
    for (uint8_t language : {0, 1}) {
        SCOPED_TRACE("language " + std::to_string(language));
        Language = language;
        Build(PageMain);
        Click(MainLine::Credits);
        ASSERT_EQ(MenuPage, PageInfoMenu);
        for (const Case& c : std::vector<Case>{{InfoMenuLine::ProgramInfo, PageProgramInfo, nullptr},
                                               {InfoMenuLine::Manual, PageManual, nullptr},
                                               {InfoMenuLine::Credits, PageCredits, nullptr},
                                               {InfoMenuLine::HiScores, PageHiScores, "HALL OF FAME"}}) {
            SCOPED_TRACE("page " + std::to_string(c.page));
            Click(c.line);
            ASSERT_EQ(MenuPage, c.page);
            EXPECT_EQ(InfoPageId, c.page);
            EXPECT_EQ(InfoPageNumber, 0);
            EXPECT_NE(Lines[InfoLine::NoFileMessage].Caption,
                      InLanguage("FILE NOT FOUND...", "DATEI NICHT GEFUNDEN..."));
            if (c.firstText && language == 0) {
                EXPECT_EQ(Lines[InfoLine::FirstText].Caption, c.firstText);
            }
            if (c.page == PageManual) {
                EXPECT_EQ(Lines[InfoLine::Back].State, 0);
                for (int page = 1; page <= ManualLastPage; ++page)
                    Click(InfoLine::NextPage);
                EXPECT_EQ(Lines[InfoLine::NextPage].Caption, "OK");
                Click(InfoLine::NextPage);
            } else {
                EXPECT_EQ(Lines[InfoLine::Back].Caption, InLanguage("BACK TO INFO MENU", "ZURÜCK ZUM INFOMENÜ"));
                Click(InfoLine::Back);
            }
            EXPECT_EQ(MenuPage, PageInfoMenu);
            EXPECT_EQ(InfoPageNumber, 0);
        }
        Click(InfoMenuLine::Back);
        EXPECT_EQ(MenuPage, PageMain);
        Click(MainLine::HowToPlay);
        ASSERT_EQ(MenuPage, PageManual);
        for (int page = 0; page <= ManualLastPage; ++page)
            Click(InfoLine::NextPage);
        EXPECT_EQ(MenuPage, PageMain);
        EXPECT_EQ(GameState, state); // no game started
    }
}

TEST_F(MenuPagesTest, SetupLinesChangeTheSettings)
{
    Build(PageSetup);
    Click(SetupLine::Shadows);
    EXPECT_FALSE(ShadowsOn);
    EXPECT_EQ(Lines[SetupLine::Shadows].Caption, "SHADOW: OFF");
    Click(SetupLine::Shadows);
    EXPECT_TRUE(ShadowsOn);
    Click(SetupLine::Sound);
    EXPECT_FALSE(SoundOn);
    EXPECT_EQ(Lines[SetupLine::Sound].Caption, "SOUND: OFF");
    Click(SetupLine::Sound);
    EXPECT_TRUE(SoundOn);
    // A left click steps an option back, a right click on.
    Click(SetupLine::MusicVolume);
    EXPECT_EQ(MusicVolume, 38);
    EXPECT_EQ(Lines[SetupLine::MusicVolume].Caption, "VOLUME MUSIC: 78");
    Click(SetupLine::MusicVolume, false);
    Click(SetupLine::MusicVolume, false);
    EXPECT_EQ(MusicVolume, 40);
    Click(SetupLine::PlainLook);
    EXPECT_TRUE(PlainLook);
    EXPECT_EQ(Lines[SetupLine::PlainLook].Caption, "ONLY DEFAULT GRAPHICS: ON");
    Click(SetupLine::Screen);
    EXPECT_EQ(ResolutionIndex, 2);
    EXPECT_EQ(Lines[SetupLine::Screen].Caption, "SCREEN: FULLSCREEN, 16 BIT 640 X 480");
    Click(SetupLine::Screen, false);
    EXPECT_EQ(ResolutionIndex, 0);
    Click(SetupLine::Language);
    EXPECT_EQ(Language, 1);
    EXPECT_EQ(Lines[SetupLine::Language].Caption, "SPRACHE: DEUTSCH");
    EXPECT_EQ(Lines[SetupLine::Back].Caption, W("ZURÜCK ZUM HAUPTMENÜ"));
    // With one track the music line switches it off and on.
    ASSERT_EQ(MusicCount, 1);
    MusicMode = 2;
    Click(SetupLine::Music);
    EXPECT_EQ(MusicMode, 0);
    EXPECT_EQ(Lines[SetupLine::Music].Caption, "MUSIK: AUS");
    Click(SetupLine::Music);
    EXPECT_EQ(MusicMode, 2);
    // With several tracks it chooses one.
    MusicCount = 3;
    texts.BuildMenu(false);
    Click(SetupLine::Music, false);
    EXPECT_EQ(MusicMode, 3);
}

TEST_F(MenuPagesTest, AntiAliasingStepsThroughTheSupportedLevels)
{
    struct Case {
        const char* mode;
        bool left;
        std::vector<int> steps;
    };
    const std::vector<Case> cases = {
        {"3210240768", true, {2, 4, 0, 2}},
        {"3210240768", false, {4, 2, 0, 4}},
        // A window mode takes the window table, which offers level 8 only.
        {"9908000600", true, {8, 0, 8}},
        {"9908000600", false, {8, 0, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.left ? " left" : " right"));
        ResolutionList.Clear();
        ResolutionList.Add(c.mode);
        ResolutionIndex = 0;
        MultiSampleTable = TMultiSampleTable{};
        MultiSampleTable.FullScreen[1] = MultiSampleTable.FullScreen[2] = MultiSampleTable.FullScreen[4] = 1;
        MultiSampleTable.Windowed[1] = MultiSampleTable.Windowed[8] = 1;
        MenuPage = PageSetup;
        for (int expected : c.steps) {
            MouseState.LeftClick = c.left;
            MouseState.RightClick = !c.left;
            texts.DoItemAction(SetupLine::AntiAliasing);
            EXPECT_EQ(MultiSampleTable.Edited, expected);
        }
    }
    // From level 16 a left click lands on entry 1, which the text shows as off.
    MultiSampleTable = TMultiSampleTable{};
    MultiSampleTable.FullScreen[1] = MultiSampleTable.FullScreen[16] = 1;
    ResolutionList.Clear();
    ResolutionList.Add("3210240768");
    MultiSampleTable.Edited = 16;
    MouseState.LeftClick = true;
    texts.DoItemAction(SetupLine::AntiAliasing);
    std::string text;
    texts.GetValueText(ValueAntiAliasing, text);
    EXPECT_EQ(text, "OFF");
    EXPECT_EQ(MultiSampleTable.Edited, 0);
}

TEST_F(MenuPagesTest, MusicChoiceAsTheSetupPageIsLeft)
{
    struct Case {
        uint8_t mode, current, after;
    };
    for (const Case& c :
         std::vector<Case>{{0, 3, 0}, {0, 0, 0}, {1, 0, 1}, {1, 2, 2}, {4, 3, 3}, {4, 4, 4}, {4, 2, 4}, {3, 0, 3}}) {
        MusicMode = c.mode;
        CurrentMusic = c.current;
        MenuPage = PageSetup;
        texts.DoItemAction(SetupLine::Back);
        EXPECT_EQ(CurrentMusic, c.after) << int(c.mode) << " " << int(c.current);
    }
}

TEST_F(MenuPagesTest, EscapeSpaceAndTheFrameCounterKey)
{
    // Held keys count once, on the frame they went down.
    Key(SDL_SCANCODE_SPACE, true);
    std::vector<bool> space;
    for (int frame = 0; frame < 3; ++frame) {
        KeyFrame();
        space.push_back(KeyPressed[57]);
    }
    EXPECT_EQ(space, (std::vector<bool>{true, false, false}));
    Key(SDL_SCANCODE_SPACE, false);

    // Shift+I shows the counter; releasing I keeps it, releasing Shift hides it.
    Key(SDL_SCANCODE_LSHIFT, true);
    Key(SDL_SCANCODE_I, true);
    KeyFrame();
    EXPECT_TRUE(ShowFPS);
    Key(SDL_SCANCODE_I, false);
    KeyFrame();
    EXPECT_TRUE(ShowFPS);
    Key(SDL_SCANCODE_LSHIFT, false);
    KeyFrame();
    EXPECT_FALSE(ShowFPS);

    struct Case {
        const char* name;
        uint8_t page;
        uint8_t effect;
        bool startAfterManual;
        bool editing;
        uint8_t pageAfter;
        bool editingAfter;
    };
    const std::vector<Case> cases = {
        {"setup back to main", PageSetup, EffectIdle, false, false, PageMain, false},
        {"during a transition nothing", PageSetup, EffectCrossFade, false, false, PageSetup, false},
        {"language page stays", PageLanguage, EffectIdle, false, false, PageLanguage, false},
        {"manual before the level stays", PageManual, EffectIdle, true, false, PageManual, false},
        {"manual", PageManual, EffectIdle, false, false, PageMain, false},
        {"level page editing stays", PageLevel, EffectIdle, false, true, PageLevel, false},
        {"level page", PageLevel, EffectIdle, false, false, PageMain, false},
        {"set solved", PageSetSolved, EffectIdle, false, false, PageMain, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.page);
        EffectState = c.effect;
        StartAfterManual = c.startAfterManual;
        NameEditing = c.editing;
        InfoPageId = c.page == PageManual ? PageManual : 0;
        Key(SDL_SCANCODE_ESCAPE, true);
        KeyFrame();
        EXPECT_EQ(KeyPressed[1], c.effect == EffectIdle);
        EXPECT_EQ(MenuPage, c.pageAfter);
        EXPECT_EQ(NameEditing, c.editingAfter);
        if (c.pageAfter == PageMain) {
            EXPECT_EQ(Lines[MainLine::Start].Caption, "START GAME");
            EXPECT_EQ(InfoPageId, 0);
        }
        KeyFrame();
        EXPECT_FALSE(KeyPressed[1]);
        Key(SDL_SCANCODE_ESCAPE, false);
        KeyFrame();
    }
}

// Typing the player's name on the level page; Escape while typing gives the
// name back and stays on the page, the same press does not leave the page.
TEST_F(MenuPagesTest, PlayerNameKeys)
{
    Build(PageLevel);
    Click(LevelLine::Player);
    EXPECT_TRUE(NameEditing);
    EXPECT_EQ(PreviousPlayerName, "ANNA");
    EXPECT_EQ(MenuPage, PageLevel);
    EXPECT_EQ(Lines[LevelLine::Player].Caption, "PLAYER: ANNA_");
    for (uint16_t key : {0x08, 0x08, 0x08, 0x08, 0x08})
        EditPlayerName(key, {});
    EXPECT_EQ(PlayerName, "");
    EditPlayerName(0x0D, {}); // an empty name is not taken
    EXPECT_TRUE(NameEditing);
    for (uint16_t key : std::vector<uint16_t>{'J', 'O', ' ', '7', 0xBA, 0x21})
        EditPlayerName(key, {});
    EXPECT_EQ(PlayerName, "JO 7" + W("Ü"));
    EXPECT_EQ(Lines[LevelLine::Player].Caption, "PLAYER: JO 7" + W("Ü") + "_");
    for (int i = 0; i < 20; ++i)
        EditPlayerName('X', {});
    EXPECT_EQ(PlayerName.size(), 15u);
    while (PlayerName.size() > 2)
        EditPlayerName(0x08, {});
    EditPlayerName(0x0D, {});
    EXPECT_FALSE(NameEditing);
    EXPECT_EQ(PlayerName, "JO");
    EXPECT_EQ(PreviousPlayerName, "JO");
    EXPECT_EQ(Lines[LevelLine::Player].Caption, "PLAYER: JO");
    EXPECT_GT(Lines[LevelLine::Player].Width, 0);

    // Escape: the window's key message first, then the frame's poll.
    Click(LevelLine::Player);
    EditPlayerName('Z', {});
    EXPECT_EQ(Lines[LevelLine::Player].Caption, "PLAYER: JOZ_");
    Key(SDL_SCANCODE_ESCAPE, true);
    EditPlayerName(0x1B, {});
    KeyFrame();
    EXPECT_EQ(PlayerName, "JO");
    EXPECT_FALSE(NameEditing);
    EXPECT_EQ(MenuPage, PageLevel);
    EXPECT_EQ(Lines[LevelLine::Player].Caption, "PLAYER: JO");
    Key(SDL_SCANCODE_ESCAPE, false);
    KeyFrame();
    // The next press leaves the page.
    Key(SDL_SCANCODE_ESCAPE, true);
    KeyFrame();
    EXPECT_EQ(MenuPage, PageMain);
    Key(SDL_SCANCODE_ESCAPE, false);
    KeyFrame();
    // Other pages and a page that is not being edited take no name keys.
    EditPlayerName('Q', {});
    EXPECT_EQ(PlayerName, "JO");
}

} // namespace

namespace {

// The background of a page: its own picture, else by language, else the
// default; the page fades in at once when its picture is the one shown.
TEST_F(MenuPagesTest, PageBackgrounds)
{
    struct Case {
        const char* name;
        uint8_t page;
        bool changed;
        const char* shown;
        uint8_t clickedFont;
        uint8_t effect;
        const char* after;
    };
    const std::vector<Case> cases = {
        {"own picture", PageSetup, true, "M-1.K4G", 0, EffectCrossFade, "M-2.K4G"},
        {"no picture of its own", PageSetSolved, true, "M-1.K4G", 0, EffectCrossFade, "DEFAULT.K4G"},
        {"info page with a picture of its own", 12, true, "M-1.K4G", 0, EffectCrossFade, "M-12.K4G"},
        {"shown already: fade in", PageSetup, true, "M-2.K4G", 0, EffectFade, "M-2.K4G"},
        {"shown already, clicked in another font", PageSetup, true, "M-2.K4G", 1, EffectIdle, "M-2.K4G"},
        {"level arrows: unchanged", PageMain, false, "M-2.K4G", 0, EffectIdle, "M-2.K4G"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuPage = c.page;
        MenuChanged = c.changed;
        CurrentPictureName = c.shown;
        ClickedLineFont = c.clickedFont;
        EffectState = EffectIdle;
        texts.ShowMenuBackground();
        EXPECT_EQ(EffectState, c.effect);
        EXPECT_EQ(CurrentPictureName, c.after);
    }
    // A running transition is not replaced.
    MenuPage = PageSetup;
    MenuChanged = true;
    CurrentPictureName = "M-1.K4G";
    EffectState = EffectFade;
    texts.ShowMenuBackground();
    EXPECT_EQ(CurrentPictureName, "M-1.K4G");

    // By language when the page has none of its own.
    TempDataFolder folder;
    folder.MakeFolder("GRAPHICS");
    for (const char* name : {"DEFAULT.K4G", "M-1-2.K4G"})
        std::filesystem::copy_file(std::string(STACKVALE_DATAS_DIR) + "/GRAPHICS/M-2.K4G",
                                   folder.Path() + "/GRAPHICS/" + name);
    for (uint8_t language : {0, 1}) {
        Language = language;
        MenuPage = PageSetup;
        CurrentPictureName = "M-1.K4G";
        EffectState = EffectIdle;
        texts.ShowMenuBackground();
        EXPECT_EQ(CurrentPictureName, language == 1 ? "M-1-2.K4G" : "DEFAULT.K4G");
    }
    // An info page without a picture of its own shows the default one.
    Language = 0;
    MenuPage = 12;
    MenuChanged = true;
    CurrentPictureName = "M-1.K4G";
    EffectState = EffectIdle;
    texts.ShowMenuBackground();
    EXPECT_EQ(CurrentPictureName, "DEFAULT.K4G");
}

} // namespace
