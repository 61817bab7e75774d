// The loading screen, the menu frame, the menu's keys, the menu music, the
// start-up defaults, the catalogue counts and the numbered sounds.
#include <algorithm>
#include <cstdio>

#include "audio/u_music.h"
#include "framework/qv_engine.h"
#include "framework/u_Encrypt.h"
#include "frontend/u_CheckSystem.h"
#include "frontend/u_Menu.h"
#include "frontend/u_MenuText.h"
#include "frontend/u_Startup.h"
#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_MainGame.h"
#include "game/u_OptionalFiles.h"
#include "platform/dinput/dinput_keys.h"
#include "platform/rtl/rtl_convert.h"
#include "platform/rtl/rtl_files.h"
#include "platform/rtl/rtl_random.h"
#include "platform/rtl/rtl_strings.h"
#include "ui/u_Cursor.h"
#include "ui/u_Effects.h"
#include "ui/u_MenuKit.h"
#include "ui/u_Variables.h"

namespace {

// The loading screen: the splash with its bar, one loading step per frame.
constexpr uint8_t LastLoadingFrame = 100;
// From this frame on the cover is not drawn, although loading steps still follow at 95, 97 and 98.
constexpr uint8_t CoverGoneFrame = 95;
// The cover over the splash's loading bar, in design units: its right edge
// stays at x 757 and its width shrinks by 3.95 a frame.
constexpr double CoverRight = 757.0;
constexpr double CoverTop = 497.0;
constexpr double CoverHeight = 36.0;
constexpr double CoverStep = 3.95;
constexpr uint32_t EndlessLoops = 0xFFFFFFFF;

constexpr int KeyEscape = 1;
constexpr int KeySpace = 57;
constexpr int KeyI = 23;
constexpr int KeyLeftShift = 42;
constexpr int KeyRightShift = 54;

const char* const MenuMusicFile = "MUSIC\\MENU.OGG";

int32_t Key()
{
    return static_cast<int32_t>(DataFileKey);
}

void LoadPicture(const std::string& name, TQVTexture& texture)
{
    LoadTexture(name, 0, 1, texture, 1, Key(), true);
}

// Lines of a catalogue without an empty last line; Missing when the file is
// not there.
int CatalogueLines(const char* file, int missing)
{
    // The caller chooses the count for a file that is not there: 1 for languages and font sets, 0
    // for the others.
    if (!rtl::FileExists(file))
        return missing;
    rtl::TStringList list;
    Encrypt->LoadStrings(file, 1, list, Key(), true);
    int count = list.Count();
    if (count > 0 && list[count - 1].empty())
        --count;
    // The callers store the count in a uint8_t. Without the limit, 300 lines would wrap round to
    // 44.
    return std::min(count, 255);
}

void DrawFullScreen(const TQVTexture& picture)
{
    Engine->Sprites->DrawScaled(0, 0, static_cast<float>(Engine->Width), static_cast<float>(Engine->Height), picture,
                                false, 0xFFFFFFFF);
}

void DrawBackground()
{
    DrawFullScreen(CurrentPicture);
}

void DrawCursor()
{
    Cursor->Draw(MouseState.HotX, MouseState.HotY, ScaleX, MouseState.CursorColour);
}

// The part of the splash's bar still to load, covered.
void DrawLoadingCover(uint8_t c)
{
    if (c >= CoverGoneFrame)
        return;
    // NextPicture holds the cover's image during loading. LoadingFrame fills it in its first call
    // if SPLASHB.K4G exists.
    const TLoadingCover cover = LoadingCoverRect(c, ScaleX, ScaleY);
    Engine->Sprites->DrawScaled(static_cast<uint16_t>(cover.Left), static_cast<uint16_t>(cover.Top),
                                static_cast<float>(cover.Width), static_cast<float>(cover.Height), NextPicture, false,
                                0xFFFFFFFF);
}

// The font set of FONTS.TXT, or the end of the program (a set that is not
// there, or a file of it that is broken, which the message names).
void LoadFontSetOrEnd()
{
    std::string fault;
    try {
        if (MenuKit->LoadFontSet(FontSetIndex))
            return;
    } catch (const std::exception& e) {
        fault = std::string(": ") + e.what();
    }
    std::fprintf(stderr, "Stackvale: the font set of FONTS.TXT cannot be loaded%s.\n", fault.c_str());
    ShutdownGame();
    Engine->RequestQuit();
    EndProgram(ExitNoFontSet);
}

// The first level's meshes or textures with the level-independent ones; a
// file of them missing or broken ends the program in order, naming it.
void LoadResourcesOrEnd(bool textures, bool meshes)
{
    if (!MainGame->LoadLevelResources(textures, meshes, true))
        FailLevelData(ResourceError);
}

void RunLoadingStep(TMenu& menu, uint8_t c)
{
    switch (c) {
    case 10:
        menu.ReadCatalogueCounts();
        break;
    case 20:
        menu.SetDefaultStyles();
        break;
    case 30:
        MenuKit->LoadCursor();
        break;
    case 40:
        MainGame->InitGame();
        break;
    case 50:
        menu.ReadSettings();
        break;
    case 55:
        menu.LoadSounds();
        break;
    case 60:
        MainGame->LoadSettings();
        break;
    case 65:
        MainGame->LoadRecords();
        break;
    case 70:
        MainGame->CreatePhysicsWorld();
        break;
    case 75:
        MainGame->EnterLevel(LevelData.CurLevel, true);
        break;
    case 80:
        LoadResourcesOrEnd(false, true);
        break;
    case 90:
        MainGame->LoadStoneSilhouettes();
        break;
    case 95:
        LoadResourcesOrEnd(true, false);
        break;
    case 97:
        Engine->Device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
        break;
    case 98:
        LoadFontSetOrEnd();
        break;
    default:
        break;
    }
}

// Leaves the page for the main menu.
void BackToMainMenu()
{
    // Ends a running effect, so that the next MenuFrame takes the idle branch with hover and
    // clicks.
    EffectState = EffectIdle;
    // Has to be stored before MenuPage changes below. On the main page itself only this
    // bookkeeping happens and the menu is not rebuilt.
    PreviousMenuPage = MenuPage;
    ClickedLineFont = 0;
    if (MenuPage != PageMain) {
        MenuPage = PageMain;
        MenuText->BuildMenu(true);
    }
}

} // namespace

// For c = 60 at scale 1 the width is 40 * 3.95 = 158 and the left edge 757 - 158 = 599. The width
// would turn negative above 100, but DrawLoadingCover stops at CoverGoneFrame.
TLoadingCover LoadingCoverRect(uint8_t c, float scaleX, float scaleY)
{
    const double w = (100 - c) * CoverStep;
    return {rtl::Round((CoverRight - w) * scaleX), rtl::Round(CoverTop * scaleY), rtl::Round(w * scaleX),
            rtl::Round(CoverHeight * scaleY)};
}

// The first call only loads the splash and sets the scales. Each later call draws the splash, then
// runs at most one loading step, and the call that reaches 101 switches to the menu.
void TMenu::LoadingFrame()
{
    Engine->Sprites->BeginDraw();
    if (LoadCounter == 0) {
        LoadPicture(rtl::FileExists("GRAPHICS\\SPLASH.K4G") ? "GRAPHICS\\SPLASH.K4G" : "GRAPHICS\\DEFAULT.K4G",
                    CurrentPicture);
        if (rtl::FileExists("GRAPHICS\\SPLASHB.K4G"))
            LoadPicture("GRAPHICS\\SPLASHB.K4G", NextPicture);
        // Screen pixels per design unit: a width of 1600 over a DesignWidth of 800 gives 2. The
        // loading cover and UpdateFontScale depend on these scales, so they are set before the
        // first step.
        ScaleX = static_cast<float>(Engine->Width) / ScreenSetup.DesignWidth;
        ScaleY = static_cast<float>(Engine->Height) / ScreenSetup.DesignHeight;
        GameState = GameStateLoading;
        LoadCounter = 1;
        Engine->Sprites->EndDraw();
        return;
    }
    // The counter stops at 101, one past the last loading frame, and that value triggers the
    // change to the menu below.
    if (LoadCounter <= LastLoadingFrame)
        ++LoadCounter;
    const uint8_t c = LoadCounter;
    DrawFullScreen(CurrentPicture);
    DrawLoadingCover(c);
    RunLoadingStep(*this, c);
    if (c > LastLoadingFrame) {
        if (MusicMode != 0)
            PlayMenuMusic();
        MenuPage = PageMain;
        Effects->Start(rtl::FileExists("GRAPHICS\\M-1.K4G") ? "M-1.K4G" : "DEFAULT.K4G", EffectCrossFade, 500);
        MenuText->BuildMenu(true);
        GameState = GameStateMenu;
    }
    Engine->Sprites->EndDraw();
}

void TMenu::MenuFrame()
{
    ReadKeyEdges();
    HandleHotkeys();
    Engine->Sprites->BeginDraw();
    if (EffectState == EffectFade) {
        DrawBackground();
        MenuKit->DrawLines();
        if (HintsOn)
            MenuKit->DrawHint();
        if (MenuPage == PageLevel || MenuPage == PageMain)
            MenuKit->DrawPagePictures();
        Effects->Draw();
        DrawCursor();
        Engine->Sprites->EndDraw();
        MenuKit->UpdateLineHover();
    } else if (EffectState != EffectIdle) {
        Effects->Draw();
        if (EffectState == EffectIdle) {
            if (PageTransition.InEffect != 0)
                Effects->Start("X", PageTransition.InEffect, PageTransition.InMs);
            DrawBackground();
        }
        DrawCursor();
        Engine->Sprites->EndDraw();
    } else {
        MenuKit->DrawMenuPage();
        Engine->Sprites->EndDraw();
        MenuKit->UpdateLineHover();
        MenuKit->HandleLineClick();
        if (ShowFPS)
            MenuKit->DrawFPS();
    }
}

void TMenu::ReadKeyEdges()
{
    TQVInputEngine& input = *Engine->Input;
    // The old states must be read before input.Update() replaces them, since a key press counts
    // only in the frame in which the key goes down.
    const bool escapeBefore = input.KeyDown(KeyEscape);
    const bool spaceBefore = input.KeyDown(KeySpace);
    input.Update();
    const bool escapeEdge = input.KeyDown(KeyEscape) && !escapeBefore;
    // An Escape pressed during an effect is dropped, not kept for later: by the next frame the key
    // already counts as held.
    KeyPressed[KeyEscape] = escapeEdge && EffectState == EffectIdle && !EscapeTakenByName;
    // The mark suppresses at most one press. It is cleared by that press, or as soon as the key is
    // seen released.
    if (escapeEdge || !input.KeyDown(KeyEscape))
        EscapeTakenByName = false;
    KeyPressed[KeySpace] = input.KeyDown(KeySpace) && !spaceBefore;
}

void TMenu::HandleHotkeys()
{
    const TQVInputEngine& input = *Engine->Input;
    if (input.KeyDown(KeyLeftShift) || input.KeyDown(KeyRightShift)) {
        if (input.KeyDown(KeyI))
            ShowFPS = true;
    } else {
        ShowFPS = false;
    }
    if (!KeyPressed[KeyEscape])
        return;
    switch (MenuPage) {
    case PageLanguage:
        return;
    case PageSetSolved:
        if (MusicMode != 0)
            PlayMenuMusic();
        break;
    case PageManual:
        if (StartAfterManual)
            return;
        InfoPageId = 0;
        InfoPageNumber = 0;
        break;
    case PageLevel:
        MenuChanged = true;
        // The first Escape only ends the name entry and stays on the page; the next one goes back
        // to the main menu.
        if (NameEditing) {
            NameEditing = false;
            return;
        }
        break;
    default:
        break;
    }
    BackToMainMenu();
}

void TMenu::PlayMenuMusic()
{
    if (!MusicEngine)
        return;
    // Without the file the music stays as it was (the menu goes on without it).
    if (!rtl::FileExists(MenuMusicFile)) {
        ReportLeftOut(rtl::QuotedPath(MenuMusicFile) + " is missing");
        return;
    }
    // A new stream while none is loaded; else the stream in slot 1 (which
    // may hold the level's music) is replaced.
    const int slot = MusicEngine->StreamCount == 0 ? 0 : 1;
    // Music that cannot be played leaves the menu without it.
    LoadMusicOrLeaveOut(*MusicEngine, MenuMusicFile, slot);
    FirstMenuMusic = false;
    MusicEngine->SetOggLoops(EndlessLoops, 1);
    MusicEngine->SetOggVolume(MusicVolume * 2 + 2, 1);
    MusicEngine->PlayOgg(1);
}

void TMenu::SetDefaultStyles()
{
    rtl::Randomize();
    ShadowsOn = ShadowsPossible;
    MenuChanged = true;
    SoundOn = SoundAvailable;
    HintsOn = true;
    LineStyles = DefaultLineStyles;
    // The hint colours carry no alpha. DrawHint adds it to the top byte, and a value already there
    // would be added to it and spoil the result.
    Hint.Colour[1] = 0xFF0000;
    Hint.Colour[2] = 0xFFFF00;
    Hint.Colour[3] = 0xFF00FF;
    Hint.Spacing = -4;
    Hint.Style = 0;
}

void TMenu::ReadCatalogueCounts()
{
    // The other catalogues hold one block of entries per language; an empty
    // language list counts as one language.
    LanguageCount = static_cast<uint8_t>(std::max(CatalogueLines("LANGS.TXT", 1), 1));
    // With 2 languages, 12 lines make 6 entries. The maximum of 1 above also keeps these divisions
    // from dividing by zero when LANGS.TXT is empty.
    MusicCount = static_cast<uint8_t>(CatalogueLines("MUSIC.TXT", 0) / LanguageCount);
    MeshSetCount = static_cast<uint8_t>(CatalogueLines("MESHES.TXT", 0) / LanguageCount);
    TextureSetCount = static_cast<uint8_t>(CatalogueLines("TEXTURES.TXT", 0) / LanguageCount);
    // Not divided, because font sets are listed once for all languages and LoadFontSet uses the
    // index as a line number.
    FontSetCount = static_cast<uint8_t>(CatalogueLines("FONTS.TXT", 1));
}

void TMenu::LoadSounds()
{
    if (!SoundAvailable || !MusicEngine)
        return;
    rtl::TStringList files;
    Encrypt->ListFiles("Sounds\\S*.K4V", files);
    SoundCount = static_cast<uint8_t>(std::min(files.Count(), 253));
    for (int k = 0; k < SoundCount; ++k) {
        // A sound that cannot be loaded leaves its slot silent.
        if (k == 0)
            LoadSoundOrLeaveOut(*MusicEngine, rtl::FileExists("SOUNDS\\X.K4V") ? "SOUNDS\\X.K4V" : "SOUNDS\\S0.K4V", 1);
        LoadSoundOrLeaveOut(*MusicEngine, "SOUNDS\\S" + rtl::IntToStr(k) + ".K4V", k + 2);
        MusicEngine->SetSoundVolume(100, k + 2);
    }
}
