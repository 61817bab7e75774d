// The menu pages: captions in English and German, the fields the layout
// strings do not set, and the layout strings themselves; the display texts
// of the settings.
#include "frontend/u_MenuText.h"

#include "framework/u_Encrypt.h"
#include "frontend/u_CheckSystem.h"
#include "game/u_GameState.h"
#include "platform/rtl/rtl_convert.h"
#include "platform/rtl/rtl_files.h"
#include "platform/rtl/text1252.h"
#include "ui/u_Language.h"
#include "ui/u_Variables.h"

// Builds the menu pages in the global table Lines and turns the settings into display text.
// BuildMenu clears the table, lets the builder for MenuPage fill captions, spacing, hit boxes and
// layout strings, then starts the background and derives each line's sounds and animation from the
// State and Style the builder left, so the builder has to run first. GetValueText supplies the
// setting texts and, for the language and info pages, fills whole lines itself. OptionValue counts
// from 1 while the settings count from 0; DoItemAction subtracts the 1 again when a line is
// clicked.
TMenuText* MenuText = nullptr;

namespace {

// Hit rectangle in design units.
void SetHitBox(int line, int left, int right, int top, int bottom)
{
    // The layout strings carry design units, but the hit box is stored already scaled: left 496 at
    // a ScaleX of 1.25 becomes 620. Horizontal and vertical edges use their own factors, and the
    // parameters come as left, right, top, bottom.
    Lines[line].HitLeft = rtl::Round(left * static_cast<double>(ScaleX));
    Lines[line].HitRight = rtl::Round(right * static_cast<double>(ScaleX));
    Lines[line].HitTop = rtl::Round(top * static_cast<double>(ScaleY));
    Lines[line].HitBottom = rtl::Round(bottom * static_cast<double>(ScaleY));
}

void SetSpacing(std::initializer_list<int> lines, int32_t spacing)
{
    for (int line : lines)
        Lines[line].Spacing = spacing;
}

void SetXOffset(std::initializer_list<int> lines, int32_t offset)
{
    for (int line : lines)
        Lines[line].XOffset = offset;
}

void Layout(const char* x, const char* y, const char* properties)
{
    MenuKit->LayoutLinesX(x);
    MenuKit->LayoutLinesY(y);
    MenuKit->SetLineProperties(properties);
}

// Line Index of a catalogue, empty when the file or the line is not there
// (a settings file from another data set may name a track or a language
// this one does not list).
std::string CatalogueLine(const char* file, int index)
{
    // A negative index arises when MusicMode is below 2, and an index past the end when a setting
    // names more than the file lists; both give an empty caption instead of a read outside the
    // list.
    if (index < 0 || !rtl::FileExists(file))
        return "";
    rtl::TStringList list;
    Encrypt->LoadStrings(file, 1, list, static_cast<int32_t>(DataFileKey), true);
    return index < list.Count() ? list[index] : "";
}

// Follows the mode chosen on the setup page, which may differ from the running one until the page
// is left. The index is the level, 0 to 16; entry 1 is no level but tells whether any level works.
const std::array<uint8_t, 17>& ChosenMultiSampleRow()
{
    return ChosenModeIsFullScreen() ? MultiSampleTable.FullScreen : MultiSampleTable.Windowed;
}

bool SeveralLevelSets()
{
    return LevelSetNames.Count() > 1;
}

// The first of the level set's own preview, the common one and the "no
// preview" picture (its lettering in the language: LEVELS\NA<language>.K4G,
// else LEVELS\NA.K4G); and the frame over it.
void LoadPreviewPictures()
{
    // Each test replaces the name only when the file before it is missing, so the order of the
    // tests is the order of preference.
    const std::string number = rtl::IntToStr(PreviewNumber);
    std::string name = "LEVELS\\" + LevelSetName() + "\\" + number + ".K4G";
    if (!rtl::FileExists(name))
        name = "LEVELS\\" + number + ".K4G";
    if (!rtl::FileExists(name))
        name = "LEVELS\\NA" + rtl::IntToStr(Language) + ".K4G";
    if (!rtl::FileExists(name))
        name = "LEVELS\\NA.K4G";
    LoadTexture(name, 0, 1, PreviewTexture, 1, static_cast<int32_t>(DataFileKey), true);
    LoadTexture("GRAPHICS\\CORNER.K4P", 0, 1, PreviewFrameTexture, 1, static_cast<int32_t>(DataFileKey), true);
}

// The start line (MainLine::Start, LevelLine::Start): inert beyond the
// unlocked levels; with the manual still unread the click opens it first.
void LayoutStartLine(int line)
{
    const std::string number = (line < 10 ? "0" : "") + rtl::IntToStr(line);
    // State 2 keeps the line visible but gives it the click sound of a blocked line in BuildMenu.
    if (LevelData.CurLevel > UnlockedLevel) {
        MenuKit->SetLineProperties(number + "2-A0100,");
    } else if (ManualPending) {
        MenuKit->SetLineProperties(number + "1-A0111,");
        // Set while the page is built, before any click. Leaving the last manual page with the
        // next button then starts the level; opening the manual through its own button on the main
        // page clears the flag first.
        StartAfterManual = true;
    } else {
        MenuKit->SetLineProperties(number + "1-A0100,");
    }
}

bool AtLowestLevel()
{
    return LevelData.CurLevel == LevelData.LowestLevel;
}

bool AtHighestLevel()
{
    return LevelData.CurLevel >= LevelData.HighestLevel;
}

void BuildMainPage()
{
    Lines[MainLine::Start].Caption = InLanguage("START GAME", "SPIEL STARTEN");
    Lines[MainLine::LevelPlayer].Caption = InLanguage("LEVEL & PLAYER", "LEVEL & SPIELER");
    Lines[MainLine::Setup].Caption = InLanguage("SETUP", "EINSTELLUNGEN");
    Lines[MainLine::HowToPlay].Caption = InLanguage("HOW TO PLAY", "ANLEITUNG");
    Lines[MainLine::Exit].Caption = InLanguage("EXIT", "BEENDEN");
    Lines[MainLine::Credits].Caption = InLanguage("CREDITS", "DANKSAGUNG");
    // Level 0 and those below it are the tutorial and show no number.
    Lines[MainLine::Level].Caption =
        LevelData.CurLevel >= 1 ? "LEVEL " + rtl::IntToStr(LevelData.CurLevel) : "TUTORIAL";
    Lines[MainLine::LevelSet].Caption = "LEVELSET: " + LevelSetName();
    Lines[MainLine::Version].Caption = "VERSION 1.14";
    Lines[MainLine::PreviousLevel].Caption = "<";
    Lines[MainLine::NextLevel].Caption = ">";
    // The six buttons stand in one column, each hit box 41 high.
    const struct {
        int line;
        int top;
    } buttons[] = {{MainLine::Start, 17},      {MainLine::LevelPlayer, 99}, {MainLine::Setup, 149},
                   {MainLine::HowToPlay, 199}, {MainLine::Exit, 299},       {MainLine::Credits, 249}};
    // The hit boxes are set by hand to give the buttons equal areas whatever the length of their
    // captions; Start, for example, reaches from 17 to 58 in design units.
    for (const auto& button : buttons) {
        Lines[button.line].Spacing = -3;
        Lines[button.line].XOffset = 240;
        SetHitBox(button.line, 496, 782, button.top, button.top + 41);
    }
    SetSpacing({MainLine::Level, MainLine::LevelSet, MainLine::Version}, -4);
    SetXOffset({MainLine::Level, MainLine::LevelSet}, 240);
    Lines[MainLine::Version].XOffset = -6;
    SetHitBox(MainLine::PreviousLevel, 17, 60, 175, 218);
    SetHitBox(MainLine::NextLevel, 76, 119, 175, 218);

    Layout("1-11,2-11,3-11,4-11,5-11,6-11,9a20,12B01,13D01,", "1018,2102,3152,4202,5302,6252,9579,12175,13175,",
           "021-A0104,031-A0102,041-A0111,051-A0100,061-A0103,093-A0000,");
    MenuKit->MarkWrappingLines("1,2,");
    // The level set's name gets a position only when there is a choice of sets. With a single set,
    // the level line moves from 055 to 061 to take up the room.
    if (SeveralLevelSets())
        Layout("7-20,8-20,", "7055,8070,", "073-A0000,083-A0000,");
    else
        Layout("7-20,", "7061,", "073-A0000,");
    // The strings above hold no properties for the start line and the two arrows, because their
    // state depends on the current level.
    LayoutStartLine(MainLine::Start);
    MenuKit->SetLineProperties(AtLowestLevel() ? "122-A0101," : "121-A0101,");
    MenuKit->SetLineProperties(AtHighestLevel() ? "132-A0101," : "131-A0101,");

    // The quit page sets a different cursor colour, so this page has to put its own back on each
    // build.
    MouseState.CursorColour = 0xCCFF00FF;
    LoadPreviewPictures();
}

void BuildSetupPage(TMenuText& texts)
{
    std::string text;
    Lines[SetupLine::Back].Caption = InLanguage("BACK TO MAIN MENU", "ZURÜCK ZUM HAUPTMENÜ");
    texts.GetValueText(ValueScreen, text);
    Lines[SetupLine::Screen].Caption = InLanguage("SCREEN: ", "BILDSCHIRM: ") + text;
    // This call also changes data: it lowers MultiSampleTable.Edited to a level the chosen mode
    // supports. A rebuild after a change of the screen line therefore corrects the anti-aliasing
    // level too.
    texts.GetValueText(ValueAntiAliasing, text);
    Lines[SetupLine::AntiAliasing].Caption = InLanguage("ANTI-ALIASING: ", "ANTI-ALIASING: ") + text;
    texts.GetValueText(ValueShadows, text);
    Lines[SetupLine::Shadows].Caption = InLanguage("SHADOW: ", "SCHATTEN: ") + text;
    texts.GetValueText(ValueSound, text);
    Lines[SetupLine::Sound].Caption = InLanguage("SOUND: ", "SOUND: ") + text;
    // Without music tracks the two music lines keep empty captions and, further down, get no
    // vertical position. The volume 0 to 49 is shown as 2 to 100, the same value SetupAction hands
    // to the music engine.
    if (MusicCount > 0) {
        texts.GetValueText(ValueMusic, text);
        Lines[SetupLine::Music].Caption = InLanguage("MUSIC: ", "MUSIK: ") + text;
        Lines[SetupLine::MusicVolume].Caption =
            InLanguage("VOLUME MUSIC: ", "LAUTSTÄRKE MUSIK: ") + rtl::IntToStr(MusicVolume * 2 + 2);
    }
    texts.GetValueText(ValueLanguage, text);
    Lines[SetupLine::Language].Caption = InLanguage("LANGUAGE: ", "SPRACHE: ") + text;
    Lines[SetupLine::PlainLook].Caption = PlainLook
                                              ? InLanguage("ONLY DEFAULT GRAPHICS: ON", "NUR STANDARD-GRAFIK: AN")
                                              : InLanguage("ONLY DEFAULT GRAPHICS: OFF", "NUR STANDARD-GRAFIK: AUS");
    // Relies on the setup lines being numbered without gaps from Back to PlainLook.
    for (int line = SetupLine::Back; line <= SetupLine::PlainLook; ++line)
        Lines[line].Spacing = -3;

    Layout("1-01,2-11,3-11,", "1055,2135,3175,", "011-A0101,021-A0002,");
    Layout("4-11,5-11,6-11,7-11,8-11,9-11,10-11,", "4215,5295,6315,10255,", "051-A0102,061-A0202,101-A0102,");
    // Where the option cannot be used, the line gets state 2 and no target page.
    MenuKit->SetLineProperties(ShadowsPossible ? "041-A0102," : "042-A0000,");
    MenuKit->SetLineProperties(ChosenMultiSampleRow()[1] != 0 ? "031-A0102," : "032-A0000,");
    // The property string holds 00 as the option count of this line, since the number of modes is
    // known only at run time; the real count is written after it.
    Lines[SetupLine::Screen].OptionCount = static_cast<uint8_t>(ResolutionList.Count());
    Lines[SetupLine::Screen].OptionValue = static_cast<uint8_t>(ResolutionIndex + 1);
    // With a single language there is nothing to choose, and the line stays without position and
    // properties. The count is written behind a fixed 0 to fill a two-digit field, as in
    // "091-A0302," for three languages, so it has to stay below ten.
    if (LanguageCount > 1) {
        MenuKit->LayoutLinesY("9455,");
        MenuKit->SetLineProperties("091-A0" + rtl::IntToStr(LanguageCount) + "02,");
        Lines[SetupLine::Language].OptionValue = static_cast<uint8_t>(Language + 1);
    }
    if (MusicCount > 0) {
        MenuKit->LayoutLinesY("7355,8395,");
        MenuKit->SetLineProperties("071-A0002,081-A5002,");
        // Two options come before the tracks: off (MusicMode 0) and random (1). With five tracks
        // there are seven options, and MusicMode 2, the first track, is option 3.
        Lines[SetupLine::Music].OptionCount = static_cast<uint8_t>(MusicCount + 2);
        Lines[SetupLine::Music].OptionValue = static_cast<uint8_t>(MusicMode + 1);
    }
    // Option 1 is on and 2 is off; SetupAction reads the value back in the same sense.
    Lines[SetupLine::Sound].OptionValue = SoundOn ? 1 : 2;
    Lines[SetupLine::MusicVolume].OptionValue = static_cast<uint8_t>(MusicVolume + 1);
    // Comes after the property strings, which set these lines to state 1. BuildMenu later takes
    // the sounds and the animation from the values written here.
    if (!SoundAvailable)
        for (int line : {SetupLine::Sound, SetupLine::Music, SetupLine::MusicVolume}) {
            Lines[line].State = 2;
            Lines[line].Style = 2;
        }
    MenuKit->MarkWrappingLines("2,6,7,8,9,");
}

void BuildInfoMenuPage()
{
    Lines[InfoMenuLine::Back].Caption = InLanguage("BACK TO MAIN MENU", "ZURÜCK ZUM HAUPTMENÜ");
    Lines[InfoMenuLine::ProgramInfo].Caption = InLanguage("PROGRAM-INFOS", "PROGRAMMINFOS");
    Lines[InfoMenuLine::Manual].Caption = InLanguage("HOW TO PLAY", "ANLEITUNG");
    Lines[InfoMenuLine::Credits].Caption = InLanguage("CREDITS", "DANKSAGUNG");
    Lines[InfoMenuLine::HiScores].Caption = InLanguage("HI-SCORES", "EHRENHALLE");
    Layout("1-01,2-01,3-01,4-01,5-01,", "1080,2200,3260,4320,5380,",
           "011-A0101,021-A0110,031-A0111,041-A0112,051-A0113,");
}

// A record entry of the level, when the record tables cover its number.
bool HasRecordEntry(int level)
{
    return level >= LowestLevelNumber && level <= HighestLevelNumber;
}

void BuildLevelPage()
{
    // Typing goes on when the page is merely rebuilt, but entering it from another page starts
    // without the name cursor.
    if (PreviousMenuPage != PageLevel)
        NameEditing = false;
    const int level = LevelData.CurLevel;
    // A level counts as a silhouette level when its set has an RTG file with the level's number.
    // The result is kept in LevelData, not just used for the captions here.
    LevelData.SilhouetteMode = rtl::FileExists("LEVELS\\" + LevelSetName() + "\\TGR\\" + rtl::IntToStr(level) + ".RTG");
    // The range test has to come before the table access. Levels outside the tables get 0 points,
    // which the captions below show as "--".
    const uint16_t points = HasRecordEntry(level) ? RecordPoints[level] : 0;

    Lines[LevelLine::Back].Caption = InLanguage("BACK TO MAIN MENU", "ZURÜCK ZUM HAUPTMENÜ");
    Lines[LevelLine::NextLevel].Caption = ">";
    Lines[LevelLine::PreviousLevel].Caption = "<";
    Lines[LevelLine::RecordLabel].Caption =
        LevelData.SilhouetteMode ? InLanguage("SOLVED BY:", "GELÖST VON:") : InLanguage("HISCORE:", "REKORD:");
    Lines[LevelLine::Start].Caption = InLanguage("START ", "STARTE ") + GameTitle;
    // Testing the points first also protects RecordName: for a level outside the tables they are
    // 0, and the name is not read.
    Lines[LevelLine::RecordName].Caption = points == 0 ? "--" : RecordName[level];
    if (LevelData.SilhouetteMode)
        Lines[LevelLine::RecordPoints].Caption = InLanguage("SILHOUETTE LEVEL", "SILHOUETTEN-LEVEL");
    else
        Lines[LevelLine::RecordPoints].Caption =
            InLanguage("POINTS: ", "PUNKTE: ") + (points == 0 ? "--" : rtl::IntToStr(points));
    Lines[LevelLine::Number].Caption = "LEVEL: " + rtl::IntToStr(level);
    Lines[LevelLine::LevelSet].Caption = "LEVELSET: " + LevelSetName();
    Lines[LevelLine::Player].Caption = InLanguage("PLAYER: ", "SPIELER: ") + PlayerName + (NameEditing ? "_" : "");
    // The record and the level number of a tutorial level are not shown.
    const std::initializer_list<int> recordLines = {LevelLine::RecordLabel, LevelLine::RecordName,
                                                    LevelLine::RecordPoints, LevelLine::Number};
    // Clears after the captions were filled above, so this has to stay behind them.
    if (level < 1)
        for (int line : recordLines)
            Lines[line].Caption.clear();
    Lines[LevelLine::NextLevel].XOffset = 183;
    Lines[LevelLine::PreviousLevel].XOffset = 180;
    SetHitBox(LevelLine::NextLevel, 559, 602, 228, 271);
    SetHitBox(LevelLine::PreviousLevel, 559, 602, 287, 330);
    SetSpacing({LevelLine::Back, LevelLine::RecordLabel, LevelLine::Start, LevelLine::RecordName,
                LevelLine::RecordPoints, LevelLine::Empty, LevelLine::Number, LevelLine::LevelSet, LevelLine::Player},
               -3);
    SetXOffset(recordLines, -10);
    Lines[LevelLine::Empty].XOffset = 0;

    MenuKit->LayoutLinesX("1-01,2-01,3-01,4a30,5-01,6a30,7a30,8-30,9a30,11a20,12a20,");
    MenuKit->SetLineProperties(AtLowestLevel() ? "032-A0104," : "031-A0104,");
    MenuKit->SetLineProperties(AtHighestLevel() ? "022-A0104," : "021-A0104,");
    MenuKit->LayoutLinesY("1040,2228,3287,4200,5400,6225,7145,8340,9120,12200,");
    MenuKit->SetLineProperties("011-A0101,043-A0000,063-A0000,073-A0000,083-A0000,093-A0000,123-A0000,");
    LoadPreviewPictures();
    LayoutStartLine(LevelLine::Start);
    // The player line stands at 520 below the level-set line, or at 480 when there is only one
    // set. EditPlayerName lays this line out again with the same numbers after each key, so both
    // places must change together.
    if (SeveralLevelSets()) {
        Layout("10-11,", "10470,", "101-A0104,");
        MenuKit->LayoutLinesX("11-11,");
        MenuKit->LayoutLinesY("11520,");
    } else {
        MenuKit->LayoutLinesX("11-11,");
        MenuKit->LayoutLinesY("11480,");
    }
    MenuKit->SetLineProperties("111-A0104,");
    LoadTexture("GRAPHICS\\CORNER2.K4P", 0, 1, PreviewFrame2Texture, 1, static_cast<int32_t>(DataFileKey), true);
}

void BuildSetSolvedPage()
{
    Lines[SetSolvedLine::Back].Caption = InLanguage("BACK TO MAIN MENU", "ZURÜCK ZUM HAUPTMENÜ");
    Lines[SetSolvedLine::Congratulations].Caption = InLanguage("CONGRATULATIONS!", "GRATULATION!");
    Lines[SetSolvedLine::Solved].Caption =
        InLanguage("YOU HAVE SOLVED THIS LEVELSET!", "SIE HABEN DAS LEVELSET GELÖST");
    const std::initializer_list<int> message = {SetSolvedLine::Back, SetSolvedLine::Congratulations,
                                                SetSolvedLine::Solved};
    SetXOffset(message, 80);
    SetSpacing(message, -3);
    Layout("1-01,2-11,3-11,", "1076,2170,3210,", "011-A0101,023-A0000,033-A0000,");
    // The offer to change the set makes sense only with several sets. The heading is plain text in
    // state 3; the set's name below it takes the click and moves on to the next set.
    if (SeveralLevelSets()) {
        Lines[SetSolvedLine::ChangeLevelSet].Caption = InLanguage("CHANGE LEVELSET", "LEVELSET WECHSELN");
        Lines[SetSolvedLine::LevelSet].Caption = "LEVELSET: " + LevelSetName();
        const std::initializer_list<int> change = {SetSolvedLine::ChangeLevelSet, SetSolvedLine::LevelSet};
        SetXOffset(change, 80);
        SetSpacing(change, -3);
        Layout("4-11,5-11,", "4390,5430,", "043-A0000,051-A0190,");
    }
}

void BuildLanguagePage(TMenuText& texts)
{
    // Holds both languages in one caption, since this page is where the language gets chosen. The
    // umlaut needs the conversion from the UTF-8 source text to the Windows-1252 of the captions.
    Lines[LanguageLine::Title].Caption = text1252::FromUtf8("CHOOSE LANGUAGE / WÄHLE SPRACHE:");
    Layout("10-11,", "10030,", "103-A0141,");
    // This item writes the language lines straight into Lines and leaves the string untouched.
    std::string unused;
    texts.GetValueText(ValueLanguageLines, unused);
}

void BuildQuitPage()
{
    Lines[QuitLine::Question].Caption = InLanguage("REALLY QUIT?", "WIRKLICH BEENDEN?");
    Lines[QuitLine::Yes].Caption = InLanguage("YES", "JA");
    Lines[QuitLine::No].Caption = InLanguage("NO", "NEIN");
    SetXOffset({QuitLine::Question, QuitLine::Yes, QuitLine::No}, 50);
    Layout("1-01,2K11,3k11,", "1320,2380,3380,", "013-A0000,021-A0100,031-A0101,");
    MouseState.CursorColour = 0xCCFFFF00;
}

// "FULLSCREEN, 32 BIT 1024 X 768" or "WINDOW 800 X 600" from a mode key, in
// German "VOLLBILD, ..." and "FENSTER ..."; a leading zero of the width or the
// height is dropped.
std::string ModeText(const std::string& mode)
{
    // A mode key has two digits for the colour depth or 99 for a window, then four each for width
    // and height. The length test keeps the fixed positions below inside the string.
    if (mode.size() < 10 || !HasOwnTexts())
        return "";
    // The colour depth belongs only to the full-screen branch. "3210240768" gives "FULLSCREEN, 32
    // BIT 1024 X 768", while "9908000600" gives "WINDOW 800 X 600".
    std::string text = mode.substr(0, 2) == "99"
                           ? InLanguage("WINDOW ", "FENSTER ")
                           : InLanguage("FULLSCREEN, ", "VOLLBILD, ") + mode.substr(0, 2) + " BIT ";
    text += mode[2] == '0' ? mode.substr(3, 3) : mode.substr(2, 4);
    text += " X ";
    text += mode[6] == '0' ? mode.substr(7, 3) : mode.substr(6, 4);
    return text;
}

// The highest supported anti-aliasing level at or below the chosen one.
void CorrectEditedMultiSampling()
{
    const auto& row = ChosenMultiSampleRow();
    uint8_t& edited = MultiSampleTable.Edited;
    // The row ends at index 16, so a larger level must be cut before it is used as an index.
    if (edited > 16)
        edited = 16;
    if (row[1] == 0) {
        edited = 0;
        return;
    }
    // Steps down to the next supported level. With only 2 and 4 supported, 6 goes over 5 to 4; the
    // test for 0 ends the search at off.
    while (edited != 0 && row[edited] == 0)
        --edited;
    // The search can stop at 1 because that entry is set whenever some level works. It is a flag
    // and not a level, so it counts as off: with only 4 supported, 3 ends here and becomes 0.
    if (edited == 1)
        edited = 0;
}

} // namespace

bool ChosenModeIsFullScreen()
{
    // An index outside the list, as with an empty one, counts as full screen, which also decides
    // the anti-aliasing row in use.
    if (ResolutionIndex >= ResolutionList.Count())
        return true;
    return ResolutionList[ResolutionIndex].substr(0, 2) != "99";
}

void TMenuText::BuildMenu(bool Reset)
{
    if (Reset)
        MenuKit->ResetHint();
    // The builders set only the fields their page needs, so the lines of the previous page have to
    // go first.
    MenuKit->ClearLines();
    switch (MenuPage) {
    case PageMain:
        BuildMainPage();
        break;
    case PageSetup:
        BuildSetupPage(*this);
        break;
    case PageInfoMenu:
        BuildInfoMenuPage();
        break;
    case PageLevel:
        BuildLevelPage();
        break;
    case PageSetSolved:
        BuildSetSolvedPage();
        break;
    case PageLanguage:
        BuildLanguagePage(*this);
        break;
    case PageQuit:
        BuildQuitPage();
        break;
    case PageProgramInfo:
    case PageManual:
    case PageCredits:
    case PageHiScores:
        BuildInfoPage();
        break;
    default:
        break;
    }
    // Does nothing unless MenuChanged is set, so a rebuild after an option click keeps the
    // picture.
    ShowMenuBackground();
    // Runs after the builder because it depends on the final state: 1 is a clickable line, 2 a
    // blocked one with its own click sound, 3 plain text without sounds. Sounds a builder sets
    // itself for these states are overwritten here.
    for (int i = 1; i <= LineCount; ++i) {
        TLine& line = Lines[i];
        if (line.State == 1) {
            line.EnterSound = 1;
            line.LeaveSound = 0;
            line.ClickSound = 2;
        } else if (line.State == 2) {
            line.EnterSound = 0;
            line.LeaveSound = 0;
            line.ClickSound = 3;
        } else if (line.State == 3) {
            line.EnterSound = line.LeaveSound = line.ClickSound = 0;
        }
        // The animation starts at the lower end of the range of the line's style, so the style has
        // to be final by now.
        line.Anim = LineStyles[line.Style].Lo;
    }
    if (Reset) {
        UpdateHints();
    } else if (Hint.OwnerLine != 0 && Lines[Hint.OwnerLine].Hovered) {
        // The page rebuilt under the pointer (an option changed, the language
        // with it): the hint of the line there is written anew, in the box
        // as it is shown.
        for (int k = 1; k <= 3; ++k)
            Hint.Text[k].clear();
        UpdateHints();
    }
}

void TMenuText::GetValueText(uint8_t Item, std::string& Text)
{
    switch (Item) {
    case ValueScreen:
        // An index outside the mode list gives an empty text.
        Text = ResolutionIndex < ResolutionList.Count() ? ModeText(ResolutionList[ResolutionIndex]) : "";
        break;
    case ValueShadows:
        // Shows off when shadows are impossible, but leaves the setting as it was, so it still
        // counts where they are possible.
        Text = ShadowsOn && ShadowsPossible ? InLanguage("ON", "AN") : InLanguage("OFF", "AUS");
        break;
    case ValueSound:
        Text = SoundOn && SoundAvailable ? InLanguage("ON", "AN") : InLanguage("OFF", "AUS");
        break;
    case ValueMusic:
        if (MusicMode == 0)
            Text = InLanguage("OFF", "AUS");
        else if (MusicMode == 1)
            Text = InLanguage("RANDOM", "ZUFALL");
        else
            Text = HasOwnTexts() ? CatalogueLine("MUSIC.TXT", MusicMode - 2 + Language * MusicCount) : "";
        break;
    case ValueAntiAliasing:
        // Must come before the text is formed, so that the page shows only a level the chosen mode
        // supports.
        CorrectEditedMultiSampling();
        Text = MultiSampleTable.Edited == 0 ? InLanguage("OFF", "AUS")
                                            : rtl::IntToStr(MultiSampleTable.Edited) + InLanguage("-FOLD", "-FACH");
        break;
    case ValueLanguage:
        Text = CatalogueLine("LANGS.TXT", Language);
        break;
    case ValueLanguageLines: {
        rtl::TStringList list;
        // Without the file the list stays empty and the loop below adds no lines.
        if (rtl::FileExists("LANGS.TXT"))
            Encrypt->LoadStrings("LANGS.TXT", 1, list, static_cast<int32_t>(DataFileKey), true);
        // Language i on line LanguageLine::First + i; the page has room for
        // eight.
        const int room = LanguageLine::Last - LanguageLine::First + 1;
        // Languages beyond the room on the page are left out. The order of the file is the
        // language number: DoItemAction gets it back by subtracting LanguageLine::First from the
        // clicked line.
        for (int i = 0; i < list.Count() && i < room; ++i) {
            const int n = LanguageLine::First + i;
            // The leading 0 in the property string makes a two-digit number only while the
            // language lines are numbered below ten. The positions run from 200 for the first to
            // 480 for the eighth, so they fill the three digits the y string needs.
            const std::string line = rtl::IntToStr(n);
            Lines[n].Caption = list[i];
            MenuKit->LayoutLinesX(line + "-11,");
            MenuKit->LayoutLinesY(line + rtl::IntToStr(200 + 40 * i) + ",");
            MenuKit->SetLineProperties("0" + line + "1-A0101,");
        }
        break;
    }
    case ValueInfoLines:
        GetInfoLines();
        break;
    default:
        break;
    }
}
