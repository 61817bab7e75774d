// What the lines of the menu pages do when clicked, the background picture
// of each page, and the typing of the player's name.
#include <algorithm>

#include "audio/u_music.h"
#include "frontend/u_Menu.h"
#include "frontend/u_MenuText.h"
#include "game/u_GameState.h"
#include "game/u_MainGame.h"
#include "platform/rtl/rtl_convert.h"
#include "platform/rtl/rtl_files.h"
#include "platform/rtl/text1252.h"
#include "ui/u_Effects.h"
#include "ui/u_Variables.h"

namespace {

constexpr size_t NameLength = 15;

// The level a level arrow steps to is loaded before it becomes current.
void StepLevel(bool up)
{
    MainGame->EnterLevel(MainGame->NeighbourLevel(up), true);
}

// The start line: the level, or first the manual while it is unread.
void StartGame()
{
    MenuChanged = true;
    if (!ManualPending) {
        MainGame->StartLevelFromMenu();
    } else {
        InfoPageId = PageManual;
        InfoReturnPage = PageMain;
        StartAfterManual = true;
    }
}

// The sets follow each other in list order and wrap; the first level above
// 0 of the new set is loaded.
void NextLevelSet()
{
    const int count = LevelSetNames.Count();
    if (count == 0)
        return;
    const std::string current = rtl::UpperCase(LevelSetName());
    int k = 0;
    for (int i = 0; i < count; ++i)
        if (rtl::UpperCase(LevelSetNames[i]) == current) {
            k = i + 1;
            break;
        }
    const TLevelPlace back{CurLevelSet, LevelData.CurLevel};
    CurLevelSet = static_cast<uint8_t>(k == count ? 0 : k);
    MainGame->ScanLevelFiles();
    MainGame->LoadRecords();
    LevelData.CurLevel = 0;
    MainGame->EnterLevel(MainGame->NeighbourLevel(true), true, back);
}

// Off and the supported levels 2 to 16: a left click steps up, a right click
// down; entry 1 of the table says whether any level works.
void StepAntiAliasing()
{
    const auto& t = ChosenModeIsFullScreen() ? MultiSampleTable.FullScreen : MultiSampleTable.Windowed;
    // With 2, 4 and 8 supported, left clicks go from off to 2, 4, 8 and back to off, since the
    // search from 9 reaches 16 without finding support.
    int e = std::min<int>(MultiSampleTable.Edited, 16);
    if (MouseState.LeftClick) {
        ++e;
        if (e > 16)
            e = 0;
        if (e == 1)
            e = 2;
        while (t[e] == 0 && e < 16)
            ++e;
        if (t[e] == 0)
            e = 0;
    } else {
        // From off the step down starts at 16 and, in the same example, falls to 8. From 4 it
        // passes 3 and gives 2; from 2 it lands on 1, which means off.
        e = e > 1 ? e - 1 : 16;
        if (e == 1) {
            MultiSampleTable.Edited = 0;
            return;
        }
        while (t[e] == 0 && e >= 3)
            --e;
        if (t[e] == 0)
            e = 0;
    }
    MultiSampleTable.Edited = static_cast<uint8_t>(e);
}

// The music as the setup page leaves it: off stops the stream; a new track
// choice stops the old one, and the level music starts with the next level.
void ApplyMusicChoice()
{
    const uint8_t m = MusicMode;
    uint8_t& c = CurrentMusic;
    if (m == 0) {
        if (c > 0 && MusicEngine)
            MusicEngine->StopOgg(1);
        c = 0;
    } else if (m == 1) {
        if (c == 0)
            c = 1;
    } else if (m != c + 1 && m != c) {
        // With MusicMode 4, a CurrentMusic of 3 or 4 leaves the stream running, while 2 stops it
        // and stores 4. Nothing is started here.
        if (c > 0 && MusicEngine)
            MusicEngine->StopOgg(1);
        c = m;
    }
}

void SetupAction(uint8_t item)
{
    TLine& line = Lines[item];
    switch (item) {
    case SetupLine::Back: {
        // A new display mode or anti-aliasing level stops every sound; the
        // menu music that played goes on after it.
        const bool musicPlayed = MusicEngine && MusicEngine->IsOggPlaying(1);
        if (ResolutionIndex < ResolutionList.Count())
            Menu->ApplyDisplayMode(ResolutionList[ResolutionIndex].substr(0, 10), false);
        if (musicPlayed && !MusicEngine->IsOggPlaying(1))
            MusicEngine->PlayOgg(1);
        ApplyMusicChoice();
        break;
    }
    case SetupLine::Screen:
        ResolutionIndex = static_cast<uint16_t>(line.OptionValue - 1);
        break;
    case SetupLine::AntiAliasing:
        StepAntiAliasing();
        break;
    case SetupLine::Shadows:
        ShadowsOn = !ShadowsOn;
        break;
    case SetupLine::Sound:
        SoundOn = line.OptionValue == 1;
        break;
    case SetupLine::Music:
        if (MusicCount < 2) {
            if (MusicMode == 0) {
                MusicMode = 2;
                Menu->PlayMenuMusic();
            } else {
                MusicMode = 0;
                if (MusicEngine)
                    MusicEngine->StopOgg(1);
            }
        } else {
            MusicMode = static_cast<uint8_t>(line.OptionValue - 1);
        }
        break;
    case SetupLine::MusicVolume:
        MusicVolume = static_cast<uint8_t>(line.OptionValue - 1);
        if (MusicEngine)
            MusicEngine->SetOggVolume(MusicVolume * 2 + 2, 1);
        break;
    case SetupLine::Language:
        Language = static_cast<uint8_t>(line.OptionValue - 1);
        break;
    case SetupLine::PlainLook:
        PlainLook = !PlainLook;
        break;
    default:
        break;
    }
}

void LevelPageAction(uint8_t item)
{
    if (item != LevelLine::Player)
        NameEditing = false;
    switch (item) {
    case LevelLine::Back:
        MenuChanged = true;
        break;
    case LevelLine::NextLevel:
        MenuChanged = false;
        StepLevel(true);
        break;
    case LevelLine::PreviousLevel:
        MenuChanged = false;
        StepLevel(false);
        break;
    case LevelLine::Start:
        StartGame();
        break;
    case LevelLine::LevelSet:
        NextLevelSet();
        break;
    case LevelLine::Player:
        NameEditing = !NameEditing;
        if (NameEditing)
            PreviousPlayerName = PlayerName;
        break;
    default:
        break;
    }
}

void InfoPageAction(uint8_t item)
{
    if (item == InfoLine::Back) {
        InfoPageId = 0;
        InfoPageNumber = 0;
    } else if (item == InfoLine::PreviousPage) {
        --InfoPageNumber;
    } else if (item == InfoLine::NextPage) {
        if (InfoPageId == PageManual && InfoPageNumber == ManualLastPage) {
            InfoPageId = 0;
            InfoPageNumber = 0;
            if (StartAfterManual)
                MainGame->StartLevelFromMenu();
        } else {
            ++InfoPageNumber;
        }
    }
}

void MainPageAction(uint8_t item)
{
    switch (item) {
    case MainLine::Start:
        StartGame();
        break;
    case MainLine::LevelPlayer:
        MenuChanged = true;
        break;
    case MainLine::Setup:
        MenuChanged = true;
        MultiSampleTable.Edited = MultiSampleTable.Active;
        break;
    case MainLine::HowToPlay:
        MenuChanged = true;
        InfoPageId = PageManual;
        InfoReturnPage = PageMain;
        ManualPending = false;
        StartAfterManual = false;
        break;
    case MainLine::Exit:
        MenuChanged = true;
        Lines[MainLine::Exit].TargetPage = PageQuit;
        break;
    case MainLine::Credits:
        // The info menu: program information, manual, credits, high scores.
        MenuChanged = true;
        break;
    case MainLine::PreviousLevel:
        StepLevel(false);
        MenuChanged = false;
        break;
    case MainLine::NextLevel:
        StepLevel(true);
        MenuChanged = false;
        break;
    default:
        break;
    }
}

bool PictureExists(const std::string& name)
{
    return rtl::FileExists("GRAPHICS\\" + name);
}

// The page's own picture: by page, by page and language, for an info page
// by its id and page number; else the default picture.
std::string BackgroundOf(uint8_t page)
{
    const std::string p = rtl::IntToStr(page);
    const std::string l = rtl::IntToStr(Language);
    for (const std::string& name : {"M-" + p + ".K4G", "M-" + l + "-" + p + ".K4G"})
        if (PictureExists(name))
            return name;
    if (IsInfoPage(page)) {
        const std::string d = rtl::IntToStr(InfoPageId);
        const std::string n = rtl::IntToStr(InfoPageNumber);
        for (const std::string& name :
             {"Mp" + p + "-" + d + "-" + n + ".K4G", "Mp" + p + "-" + l + "-" + d + "-" + n + ".K4G",
              "MpX" + d + n + ".K4G", "Mp" + n + d + ".K4G"})
            if (PictureExists(name))
                return name;
    }
    return "DEFAULT.K4G";
}

// The caption of the player line, with the cursor mark while typing.
void RefreshNameLine(const std::string& name, bool mark)
{
    if (Language == 0)
        Lines[LevelLine::Player].Caption = "PLAYER: " + name + (mark ? "_" : "");
    else if (Language == 1)
        Lines[LevelLine::Player].Caption = "SPIELER: " + name + (mark ? "_" : "");
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void AppendToName(char c)
{
    if (PlayerName.size() < NameLength)
        PlayerName += c;
    RefreshNameLine(PlayerName, true);
}

} // namespace

bool EscapeTakenByName = false;

void TMenuText::DoItemAction(uint8_t Item)
{
    if (IsInfoPage(MenuPage)) {
        InfoPageAction(Item);
        return;
    }
    switch (MenuPage) {
    case PageMain:
        MainPageAction(Item);
        break;
    case PageSetup:
        SetupAction(Item);
        break;
    case PageInfoMenu:
        InfoPageNumber = 0;
        InfoPageId = Lines[Item].TargetPage;
        InfoReturnPage = PageInfoMenu;
        break;
    case PageLevel:
        LevelPageAction(Item);
        break;
    case PageSetSolved:
        if (Item == SetSolvedLine::Back && MusicMode != 0)
            Menu->PlayMenuMusic();
        if (Item == SetSolvedLine::LevelSet)
            NextLevelSet();
        break;
    case PageLanguage:
        if (Item >= LanguageLine::First && Item <= LanguageLine::Last)
            Language = static_cast<uint8_t>(Item - LanguageLine::First);
        break;
    case PageQuit:
        if (Item == QuitLine::Yes)
            QuitRequested = true;
        break;
    default:
        break;
    }
}

void TMenuText::ShowMenuBackground()
{
    if (!MenuChanged)
        return;
    if (EffectState == EffectIdle)
        Effects->Start(BackgroundOf(MenuPage), PageTransition.OutEffect, PageTransition.OutMs);
    // Tested anew because the Start above can have made the effects busy; the in effect begins
    // here only if they are idle.
    if (EffectState == EffectIdle && PageTransition.InEffect != 0 && ClickedLineFont == 0)
        Effects->Start("X", PageTransition.InEffect, PageTransition.InMs);
}

void EditPlayerName(uint16_t Key, TShiftState)
{
    if (MenuPage != PageLevel || !NameEditing)
        return;
    if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z') || Key == ' ') {
        AppendToName(static_cast<char>(Key));
    } else if (Key == 0xBA) {
        AppendToName(text1252::FromUtf8("Ü")[0]);
    } else if (Key == 0xC0) {
        AppendToName(text1252::FromUtf8("Ö")[0]);
    } else if (Key == 0xDE) {
        AppendToName(text1252::FromUtf8("Ä")[0]);
    } else if (Key == 0x08) {
        if (!PlayerName.empty())
            PlayerName.pop_back();
        RefreshNameLine(PlayerName, true);
    } else if (Key == 0x0D) {
        if (!PlayerName.empty()) {
            if (Trimmed(PlayerName).empty())
                PlayerName = PreviousPlayerName;
            RefreshNameLine(Trimmed(PlayerName), false);
            NameEditing = false;
            PreviousPlayerName = PlayerName;
        }
    } else if (Key == 0x1B) {
        // Escape ends the typing with the name as it was, and only that: the
        // menu frame does not take this press as the key that leaves the page.
        PlayerName = PreviousPlayerName;
        NameEditing = false;
        RefreshNameLine(PlayerName, false);
        EscapeTakenByName = true;
    }
    MenuKit->LayoutLinesX("11-11,");
    MenuKit->LayoutLinesY(LevelSetNames.Count() > 1 ? "11520," : "11480,");
    MenuKit->SetLineProperties("111-A0104,");
}
