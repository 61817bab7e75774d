// The info pages and the hover hints: paging through info files of several
// lengths on the 13-line and the 8-line pages, the line prefixes, the
// language file preference, a missing or faulty file, the manual that can
// always be left, every hint text by page, line and language, the shipped
// INFOS files, and a manual page and a hovered line rendered to
// test-output/menu/.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/gl_test_window.h"
#include "support/hostile_bytes.h"
#include "support/menu_fixture.h"
#include "support/temp_data_folder.h"

namespace {

constexpr uint32_t Colour1 = 0xFFCC33, Colour2 = 0x99DDFF, Colour3 = 0xFF8866;

class InfoPagesTest : public MenuFixture {
protected:
    // An info file: the three colours, then the text lines.
    void PutInfo(const std::string& name, const std::vector<std::string>& lines)
    {
        if (!folder_) {
            folder_ = std::make_unique<TempDataFolder>();
            folder_->MakeFolder("GRAPHICS");
            std::filesystem::copy_file(std::string(STACKVALE_DATAS_DIR) + "/GRAPHICS/DEFAULT.K4G",
                                       folder_->Path() + "/GRAPHICS/DEFAULT.K4G");
        }
        std::string text =
            std::to_string(Colour1) + "\r\n" + std::to_string(Colour2) + "\r\n" + std::to_string(Colour3) + "\r\n";
        for (const std::string& line : lines)
            text += W(line.c_str()) + "\r\n";
        folder_->PutScrambled("INFOS\\" + name, text, static_cast<int32_t>(DataFileKey));
    }
    // Text lines "-  LINE 1" to "-  LINE count".
    static std::vector<std::string> Numbered(int count)
    {
        std::vector<std::string> lines;
        for (int i = 1; i <= count; ++i)
            lines.push_back("-  LINE " + std::to_string(i));
        return lines;
    }
    void OpenInfo(uint8_t menuPage, uint8_t id, uint8_t number)
    {
        InfoPageId = id;
        InfoPageNumber = number;
        Build(menuPage);
    }
    // Text line i (from 0) of the page shown.
    static const TLine& Text(int i) { return Lines[InfoLine::FirstText + i]; }
    // The captions of the text lines, empty ones left out.
    static std::vector<std::string> TextCaptions()
    {
        std::vector<std::string> captions;
        for (int n = InfoLine::FirstText; n <= InfoLine::LastText; ++n)
            if (Lines[n].State != 0)
                captions.push_back(Lines[n].Caption);
        return captions;
    }
    void Hover(int line)
    {
        for (int i = 1; i <= MaxLines; ++i)
            Lines[i].Hovered = i == line;
        kit.ResetHint();
        texts.UpdateHints();
    }
    std::unique_ptr<TempDataFolder> folder_;
};

// 20 and 16 text lines, 8 to a page on the credits page (menu page 12) and 13
// on the same file opened from the main menu (menu page 11): the lines each
// page shows and whether "< PAGE" and "PAGE >" act.
TEST_F(InfoPagesTest, PageTurningOverFilesOfSeveralLengths)
{
    struct Case {
        int textLines;
        uint8_t menuPage;
        uint8_t number;
        int first, last; // 0, 0: no text line
        int backState, nextState;
    };
    const Case cases[] = {
        {20, 12, 0, 1, 8, 2, 1},   {20, 12, 1, 9, 16, 1, 1}, {20, 12, 2, 17, 20, 1, 2},
        {16, 12, 1, 9, 16, 1, 1},  {16, 12, 2, 0, 0, 1, 2},  {20, 11, 0, 1, 13, 2, 1},
        {20, 11, 1, 14, 20, 1, 2}, {8, 12, 0, 1, 8, 2, 1}, // a full last page still offers the next
        {7, 12, 0, 1, 7, 2, 2},    {0, 12, 0, 0, 0, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("lines " + std::to_string(c.textLines) + " page " + std::to_string(c.menuPage) + "/"
                     + std::to_string(c.number));
        PutInfo("CREDITS.TXT", Numbered(c.textLines));
        OpenInfo(c.menuPage, 12, c.number);
        std::vector<std::string> expected;
        for (int i = c.first; c.first > 0 && i <= c.last; ++i)
            expected.push_back("LINE " + std::to_string(i));
        EXPECT_EQ(TextCaptions(), expected);
        const TLine& previous = Lines[InfoLine::PreviousPage];
        const TLine& next = Lines[InfoLine::NextPage];
        EXPECT_EQ(previous.State, c.backState);
        EXPECT_EQ(next.State, c.nextState);
        EXPECT_EQ(Lines[InfoLine::Back].Caption, "BACK TO MAIN MENU");
        EXPECT_EQ(Lines[InfoLine::Back].TargetPage, PageMain);
        if (c.backState == 1) {
            EXPECT_EQ(previous.TargetPage, c.menuPage);
        }
        // With neither page line acting both are hidden.
        const bool hidden = c.backState == 2 && c.nextState == 2;
        EXPECT_EQ(previous.Caption.empty(), hidden);
        EXPECT_EQ(next.Caption.empty(), hidden);
        if (hidden) {
            EXPECT_EQ(next.TextLength, 0);
        }
    }
    // 13 lines a page in font 3, 25 design units apart; 8 in font 1, 40 apart.
    PutInfo("CREDITS.TXT", Numbered(20));
    OpenInfo(11, 12, 0);
    EXPECT_EQ(Text(0).Font, 3);
    EXPECT_EQ(Text(1).Y - Text(0).Y, 25);
    EXPECT_EQ(Text(0).Y, 140);
    OpenInfo(12, 12, 0);
    EXPECT_EQ(Text(0).Font, 1);
    EXPECT_EQ(Text(1).Y - Text(0).Y, 40);
    EXPECT_EQ(Text(0).Spacing, -2);

    // Clicking "PAGE >" turns the page, "< PAGE" back.
    Click(InfoLine::NextPage);
    EXPECT_EQ(InfoPageNumber, 1);
    EXPECT_EQ(Text(0).Caption, "LINE 9");
    Click(InfoLine::PreviousPage);
    EXPECT_EQ(InfoPageNumber, 0);
    EXPECT_EQ(Text(0).Caption, "LINE 1");
}

// The three prefix characters: alignment, colour (5: type 5; 1 to 3: the
// file's colours), unused. A blank or short line is a blank line and moves
// no other line; a leading comma does not split the layout.
TEST_F(InfoPagesTest, LinePrefixesAndBlankLines)
{
    PutInfo("CREDITS.TXT", {"A1xHELLO", "-5 TYPE FIVE", "b2 RIGHT", "", "C", ",3 COMMA", "-  PLAIN"});
    OpenInfo(12, 12, 0);
    EXPECT_EQ(Text(0).Caption, "HELLO");
    EXPECT_EQ(Text(0).X, 0);
    EXPECT_EQ(Text(0).State, 4);
    EXPECT_EQ(Text(0).FixedColour, Colour1);
    EXPECT_EQ(Text(1).State, 5);
    EXPECT_EQ(Text(1).FixedColour, StyleColour);
    EXPECT_EQ(Text(2).FixedColour, Colour2);
    EXPECT_EQ(Text(2).X + Text(2).Width, 800 - 31); // right edge at column 1
    EXPECT_EQ(Text(3).Caption, "");
    EXPECT_EQ(Text(3).State, 4);
    EXPECT_EQ(Text(4).Caption, "");
    EXPECT_EQ(Text(5).Caption, "COMMA");
    EXPECT_EQ(Text(5).FixedColour, Colour3);
    EXPECT_EQ(Text(6).Caption, "PLAIN");
    EXPECT_EQ(Text(6).FixedColour, StyleColour);
    // The back line kept its place and font.
    EXPECT_EQ(Lines[InfoLine::Back].Font, 0);
    EXPECT_EQ(Lines[InfoLine::Back].Y, 80);

    // 13 blank lines on the 13-line page: all blank, nothing else moves.
    PutInfo("CREDITS.TXT", std::vector<std::string>(13, ""));
    OpenInfo(11, 12, 0);
    EXPECT_EQ(Lines[InfoLine::Back].Font, 0);
    EXPECT_EQ(Lines[InfoLine::Back].Caption, "BACK TO MAIN MENU");
    EXPECT_EQ(Text(5).Y, 140 + 25 * 5);
}

// The language's own file first (German: 1, English: 0), else the common one.
TEST_F(InfoPagesTest, TheLanguagesOwnFileComesFirst)
{
    PutInfo("HISCORE.TXT", {"-  COMMON"});
    PutInfo("HISCORE1.TXT", {"-  DEUTSCH"});
    Language = 1;
    OpenInfo(13, 13, 0);
    EXPECT_EQ(Text(0).Caption, "DEUTSCH");
    Language = 0;
    OpenInfo(13, 13, 0);
    EXPECT_EQ(Text(0).Caption, "COMMON");
    PutInfo("HISCORE0.TXT", {"-  ENGLISH"});
    OpenInfo(13, 13, 0);
    EXPECT_EQ(Text(0).Caption, "ENGLISH");
    EXPECT_EQ(InfoFilePath(13, 1), "INFOS\\HISCORE1.TXT");
    EXPECT_EQ(InfoFilePath(12, 1), "");
}

// No file: "FILE NOT FOUND..." ("DATEI NICHT GEFUNDEN...") with both page lines hidden; the program page
// adds the title and the version; a colour that is not a number names the
// file and the line.
TEST_F(InfoPagesTest, AMissingOrFaultyFile)
{
    PutInfo("HISCORE.TXT", {"-  X"});
    for (uint8_t language : {0, 1}) {
        Language = language;
        OpenInfo(12, 12, 0);
        const TLine& message = Lines[InfoLine::NoFileMessage];
        EXPECT_EQ(message.Caption, language == 0 ? "FILE NOT FOUND..." : "DATEI NICHT GEFUNDEN...");
        EXPECT_EQ(message.Y, 320);
        EXPECT_EQ(Lines[InfoLine::PreviousPage].State, 2);
        EXPECT_EQ(Lines[InfoLine::NextPage].State, 2);
        EXPECT_EQ(Lines[InfoLine::PreviousPage].Caption, "");
        EXPECT_EQ(Lines[InfoLine::NextPage].Caption, "");
        EXPECT_EQ(Lines[InfoLine::NoFileTitle].State, 0);
        OpenInfo(10, 10, 0);
        EXPECT_EQ(Lines[InfoLine::NoFileTitle].Caption, "STACKVALE");
        EXPECT_EQ(Lines[InfoLine::NoFileVersion].Caption, "VERSION 1.14");
        EXPECT_EQ(message.State, 4);
    }
    folder_->PutScrambled("INFOS\\CREDITS.TXT", "1\r\nBLUE\r\n3\r\n-  FINE\r\n-2 COLOURED\r\n",
                          static_cast<int32_t>(DataFileKey));
    Language = 0;
    try {
        OpenInfo(12, 12, 0);
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("INFOS\\CREDITS.TXT line 2"), std::string::npos) << e.what();
    }
    // The colour's bytes are quoted, not copied into the message.
    folder_->PutScrambled("INFOS\\CREDITS.TXT", "1\r\n" + HostileBytes + "\r\n3\r\n-2 COLOURED\r\n",
                          static_cast<int32_t>(DataFileKey));
    try {
        OpenInfo(12, 12, 0);
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("colour 2 " + HostileBytesQuoted), std::string::npos) << e.what();
        EXPECT_TRUE(ShowsNoRawBytes(e.what())) << e.what();
    }
}

// The manual has four pages: "NEXT" on the first three, "OK" on the last,
// which goes back to the menu it was opened from (the main menu or the info
// menu) or, after a new player's first START, to the level. That line never becomes inert, not even without a manual file.
TEST_F(InfoPagesTest, TheManualCanAlwaysBeLeft)
{
    for (bool withFile : {true, false}) {
        SCOPED_TRACE(withFile ? "with the file" : "without a file");
        if (withFile)
            PutInfo("MANUAL.TXT", Numbered(52));
        else
            PutInfo("CREDITS.TXT", {});
        for (uint8_t from : {PageMain, PageInfoMenu})
            for (bool startAfter : {false, true})
                for (uint8_t number = 0; number <= 3; ++number) {
                    StartAfterManual = startAfter && from == PageMain;
                    InfoReturnPage = from;
                    OpenInfo(PageManual, PageManual, number);
                    const TLine& next = Lines[InfoLine::NextPage];
                    EXPECT_EQ(next.Caption, number == 3 ? "OK" : "NEXT");
                    EXPECT_EQ(next.State, 1);
                    EXPECT_EQ(next.OptionCount, 1);
                    EXPECT_EQ(next.TargetPage, number < 3 ? PageManual : StartAfterManual ? 0 : from);
                    EXPECT_EQ(next.XOffset, number == 3 ? 0 : 9);
                    EXPECT_EQ(next.HitLeft, 633);
                    EXPECT_EQ(next.HitBottom, 589);
                    EXPECT_EQ(Lines[InfoLine::Back].State, 0);
                    if (withFile) {
                        EXPECT_EQ(Text(0).Caption, "LINE " + std::to_string(number * 13 + 1));
                    }
                }
    }
    // A new player's START opens the manual (the shipped one); NEXT three
    // times, then OK.
    folder_.reset();
    ManualPending = true;
    InfoPageNumber = 0; // as every way off an info page leaves it
    StartAfterManual = false;
    Build(PageMain);
    EXPECT_EQ(Lines[MainLine::Start].TargetPage, PageManual);
    Click(MainLine::Start);
    EXPECT_EQ(MenuPage, PageManual);
    EXPECT_EQ(InfoPageId, PageManual);
    EXPECT_TRUE(StartAfterManual);
    for (int page = 1; page <= 3; ++page) {
        Click(InfoLine::NextPage);
        EXPECT_EQ(InfoPageNumber, page);
        EXPECT_EQ(MenuPage, PageManual);
    }
    EXPECT_EQ(Lines[InfoLine::NextPage].Caption, "OK");
    EXPECT_EQ(Lines[InfoLine::NextPage].State, 1);
    // The scaled hit rectangle at 1024 x 768.
    ScaleX = 1.28f;
    ScaleY = 1.28f;
    Build(PageManual);
    EXPECT_EQ(Lines[InfoLine::NextPage].HitLeft, 810); // 810.24
    EXPECT_EQ(Lines[InfoLine::NextPage].HitRight, 1000);
}

struct HintCase {
    uint8_t page;
    int line;
    uint8_t language;
    int sets;
    const char* text1;
    const char* text2;
    const char* text3;
};

// Every hint by page, line and language, and where there is none. The lines
// go by number, as the pages lay them out.
TEST_F(InfoPagesTest, HintTextsByPageLineAndLanguage)
{
    const HintCase cases[] = {
        {1, 1, 0, 1, "", "", "START STACKVALE"},
        {1, 1, 1, 1, "", "", "STACKVALE STARTEN"},
        {1, 2, 0, 1, "", "CHOOSE LEVEL, VIEW HIGH SCORES", "AND CHANGE PLAYERS NAME"},
        {1, 2, 0, 2, "", "CHOOSE LEVEL, VIEW HIGH SCORES", "CHANGE LEVELSETS & PLAYERS NAME"},
        {1, 2, 1, 1, "", "LEVEL AUSWÄHLEN, REKORDE ANZEIGEN", "UND SPIELERNAME ÄNDERN"},
        {1, 2, 1, 2, "", "LEVEL AUSWÄHLEN, REKORDE ANZEIGEN", "LEVELSETS WECHSELN & SPIELERNAME ÄNDERN"},
        {1, 3, 0, 1, "", "", "SETUP GRAPHICS AND SOUND"},
        {1, 4, 1, 1, "", "", "ANLEITUNG ANZEIGEN"},
        {1, 5, 0, 1, "", "", "QUIT STACKVALE AND RETURN TO THE DESKTOP"},
        {1, 5, 1, 1, "", "", "STACKVALE VERLASSEN UND ZURÜCK ZUM DESKTOP"},
        {1, 6, 0, 1, "", "INFOS ABOUT THE PROGRAM, HOW TO PLAY,", "CREDITS AND THE BEST PLAYERS"},
        {1, 6, 1, 1, "", "PROGRAMMINFOS, ANLEITUNG,", "DANKSAGUNG UND EHRENHALLE"},
        {1, 7, 0, 1, "", "", ""},
        {1, 12, 0, 1, "", "", "LOAD PREVIOUS LEVEL"},
        {1, 13, 1, 1, "", "", "NÄCHSTEN LEVEL LADEN"},
        {2, 3, 0, 1, "CHANGE THE ANTI ALIASING QUALITY",
         "THE HIGHER THE VALUE, THE BETTER THE EDGE SMOOTHING WILL BECOME,",
         "BUT THE PC BECOMES SLOWER. DEACTIVATE ON OLDER SYSTEMS!"},
        {2, 3, 1, 1, "ANTI-ALIASING QUALITÄT EINSTELLEN.",
         "JE HÖHER DER WERT, DESTO BESSER WERDEN DIE KANTEN GEGLÄTTET,",
         "ABER DESTO LANGSAMER WIRD DER PC. AUF ÄLTEREN SYSTEMEN DEAKTIVIEREN!"},
        {2, 5, 0, 1, "", "", ""},
        {2, 8, 1, 1, "", "", "LAUTSTÄRKE DER HINTERGRUNDMUSIK EINSTELLEN"},
        {2, 10, 0, 1, "IF ENABLED YOU WILL ONLY SEE A BLUE BACKGROUND AND THE",
         "DEFAULT STONES LIKE IN THE TUTORIALS WITHOUT ANIMATIONS",
         "OR DIFFERENT THEMES. USE THIS SETTINGS ONLY ON SLOW PCS."},
        {2, 10, 1, 1, "FALLS AKTIVIERT, BESCHRÄNKT SICH DIE GRAFIK AUF EINEN BLÄULICHEN",
         "HINTERGRUND UND DEN VOREINGESTELLTEN STEINEN WIE IM TUTORIAL.",
         "VERWENDEN SIE DIESEN MODUS NUR AUF LANGSAMEN PCS."},
        {3, 2, 0, 1, "", "", "INFOS ABOUT THE PROGRAM (E.G. VERSION)"},
        {3, 4, 0, 1, "", "", "THE TEAM WHICH HAS CREATED STACKVALE"},
        {3, 4, 1, 1, "", "", "DAS TEAM, DAS STACKVALE ERSCHAFFEN HAT"},
        {3, 5, 1, 1, "", "", "REKORDE DER BESTEN SPIELER"},
        {4, 5, 0, 1, "", "", "START STACKVALE"},
        {4, 5, 1, 1, "", "", "STACKVALE STARTEN"},
        {4, 10, 1, 2, "", "", "NEUES LEVELSET LADEN"},
        {4, 11, 0, 1, "", "", "CLICK AND ENTER NAME OF PLAYER"},
        {10, 3, 0, 1, "", "", "PREVIOUS PAGE"},
        {11, 4, 1, 1, "", "", "NÄCHSTE SEITE"},
        {12, 1, 1, 1, "", "", "ZURÜCK ZUM HAUPTMENÜ"},
        {13, 1, 0, 1, "", "", "BACK TO MAIN MENU"},
        {13, 3, 1, 1, "", "", "VORHERIGE SEITE"},
        {13, 4, 0, 1, "", "", "NEXT PAGE"},
        {13, 2, 0, 1, "", "", ""},
        {90, 5, 1, 2, "", "", "KLICKEN, UM LEVELSET ZU WECHSELN"},
        {90, 2, 0, 2, "", "", ""},
        {98, 1, 0, 1, "", "", ""},
        {99, 2, 0, 1, "", "", ""},
        {1, 3, 2, 1, "", "", ""}, // a third language has no hints
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page) + " line " + std::to_string(c.line) + " language "
                     + std::to_string(c.language));
        LevelSetNames.Clear();
        for (int s = 0; s < c.sets; ++s)
            LevelSetNames.Add(s == 0 ? "BASICS" : "EXTRA");
        Language = c.language;
        MenuPage = c.page;
        Hover(c.line);
        EXPECT_EQ(Hint.Text[1], W(c.text1));
        EXPECT_EQ(Hint.Text[2], W(c.text2));
        EXPECT_EQ(Hint.Text[3], W(c.text3));
        // Laid out: a text has its width, the box is centred.
        EXPECT_EQ(Hint.Length[3], Hint.Text[3].size());
        if (!Hint.Text[3].empty()) {
            EXPECT_GT(Hint.Width[3], 0);
        }
    }
    // An info page opened from the info menu goes back there.
    InfoReturnPage = PageInfoMenu;
    for (uint8_t language : {0, 1}) {
        Language = language;
        MenuPage = PageHiScores;
        Hover(InfoLine::Back);
        EXPECT_EQ(Hint.Text[3], W(language == 0 ? "BACK TO INFO MENU" : "ZURÜCK ZUM INFOMENÜ"));
    }
}

// The shipped INFOS files in both languages: every page of every file builds
// and each line fits the screen; the manual has its four pages of 13 lines.
TEST_F(InfoPagesTest, TheShippedFilesFitTheirPages)
{
    for (uint8_t language : {0, 1}) {
        Language = language;
        EXPECT_EQ(InfoFilePath(11, language), language == 0 ? "INFOS\\MANUAL.TXT" : "INFOS\\MANUAL1.TXT");
        struct Opened {
            uint8_t menuPage, id;
        };
        for (Opened o : {Opened{10, 10}, Opened{11, 11}, Opened{11, 12}, Opened{12, 12}, Opened{13, 13}}) {
            for (uint8_t number = 0; number < 8; ++number) {
                SCOPED_TRACE("language " + std::to_string(language) + " info " + std::to_string(o.id) + " on "
                             + std::to_string(o.menuPage) + " page " + std::to_string(number));
                OpenInfo(o.menuPage, o.id, number);
                EXPECT_NE(Lines[InfoLine::NoFileMessage].Caption, "FILE NOT FOUND...");
                for (int n = 1; n <= InfoLine::LastText; ++n) {
                    if (Lines[n].State == 0)
                        continue;
                    EXPECT_GE(Lines[n].X, 0) << n;
                    EXPECT_LE(Lines[n].X + Lines[n].Width, 800) << n << " " << Lines[n].Caption;
                    for (unsigned char ch : Lines[n].Caption)
                        EXPECT_NE(kit.GlyphIndex(static_cast<char>(ch)), NoGlyph) << Lines[n].Caption;
                }
                if (o.id == 11 && number == 3) {
                    EXPECT_EQ(Lines[InfoLine::LastText].State, 4); // the manual fills its last page
                }
                if (o.id == 11) {
                    EXPECT_EQ(TextCaptions().size(), number <= 3 ? 13u : 0u);
                    if (number == 3)
                        break;
                }
                if (Lines[InfoLine::NextPage].State != 1 && o.id != 11)
                    break;
            }
        }
    }
}

// A manual page and a hovered line with its hint, drawn on the device.
TEST_F(InfoPagesTest, ManualPageAndHoveredHintRendered)
{
    const auto draw = [&](const std::string& name) {
        device.BeginFrame(0xFF000000);
        kit.DrawLines();
        kit.DrawHint();
        device.EndFrame();
        gltest::WritePng(gltest::TestOutputFile("menu/" + name), device.Pixels(), static_cast<uint32_t>(device.Width),
                         static_cast<uint32_t>(device.Height));
    };
    // Pixels close to an RGB colour inside a box.
    const auto near = [&](int left, int top, int right, int bottom, uint32_t rgb) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const uint32_t p = device.Pixel(x, y);
                int d = 0;
                for (int s : {0, 8, 16})
                    d = std::max(d, std::abs(static_cast<int>((p >> s) & 0xFF) - static_cast<int>((rgb >> s) & 0xFF)));
                count += d < 40;
            }
        return count;
    };
    for (uint8_t language : {0, 1}) {
        const std::string suffix = language == 0 ? "_en" : "_de";
        Language = language;
        OpenInfo(PageManual, PageManual, 1);
        for (int n = 1; n <= MaxLines; ++n)
            Lines[n].Anim = LineStyles[Lines[n].Style].Hi;
        draw("manual_page" + suffix);
        // The heading in colour 1 of the file, a key name in colour 2.
        const TLine& heading = Text(0);
        EXPECT_GT(near(heading.X, heading.Y, heading.X + heading.Width, heading.Y + heading.Height, Colour1), 50);
        const TLine& key = Text(2);
        EXPECT_GT(near(key.X, key.Y, key.X + key.Width, key.Y + key.Height, Colour2), 30);
        EXPECT_EQ(device.Pixel(400, 20), 0xFF000000u);

        Build(PageMain);
        for (int n = 1; n <= MaxLines; ++n)
            Lines[n].Anim = LineStyles[Lines[n].Style].Hi;
        const TLine& setup = Lines[MainLine::Setup];
        MouseState.X = setup.HitLeft + 20;
        MouseState.Y = setup.HitTop + 20;
        for (int i = 1; i <= MaxLines; ++i)
            Lines[i].Hovered = false;
        engine.ElapsedTime = 1.0f;
        kit.UpdateLineHover();
        ASSERT_EQ(Hint.Text[3], W(language == 0 ? "SETUP GRAPHICS AND SOUND" : "GRAFIK UND SOUND EINSTELLEN"));
        ASSERT_GT(Hint.Fade, 0.0f);
        draw("hovered_hint" + suffix);
        const int lit = near(Hint.X[3], Hint.Y[3], Hint.X[3] + Hint.Width[3], Hint.Y[3] + Hint.Height[3],
                             LineStyles[Hint.Style].ColourB);
        EXPECT_GT(lit, 50);
        EXPECT_GE(Hint.Y[3], 500);
    }
}

} // namespace
