/*
 * Gives each test a working menu on a rendering device and takes it down again. SetUp points the
 * program's global pointers at the fixture's own objects, loads the font set and puts the shared
 * state at fixed values; TearDown detaches them while the device still exists. A test then calls
 * Build for a page and drives it with Click, or with Key followed by KeyFrame. The keeper members
 * save the globals when the fixture is constructed and write them back when it is destroyed, after
 * TearDown.
 */
#pragma once
// The menus on a real device with the shipped data set and font: the
// engine with sprites and input, the menu, menu texts, transitions, cursor
// and game controller instances, and the state the pages read.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/qv_engine.h"
#include "framework/u_Encrypt.h"
#include "framework/u_input.h"
#include "framework/u_surface.h"
#include "frontend/u_CheckSystem.h"
#include "frontend/u_Menu.h"
#include "frontend/u_MenuText.h"
#include "game/u_GameState.h"
#include "game/u_GameTypes.h"
#include "game/u_MainGame.h"
#include "platform/rtl/rtl_files.h"
#include "platform/rtl/text1252.h"
#include "support/keep_values.h"
#include "support/render_test_device.h"
#include "ui/u_Cursor.h"
#include "ui/u_Effects.h"
#include "ui/u_MenuKit.h"
#include "ui/u_Variables.h"

// Test sources hold UTF-8, while the program's texts are Windows-1252: an A umlaut goes in as the
// two bytes C3 84 and comes out as the single byte C4.
inline std::string W(const char* utf8)
{
    return text1252::FromUtf8(utf8);
}

// The menu lines, fonts, scales, pages, mouse and transition of the program
// state, kept for one test and put back when it goes.
struct KeepMenuLineState
    : KeepValues<std::array<TLine, MaxLines + 1>, uint8_t, THint, std::array<TLineStyle, StyleCount>,
                 std::array<TFontMetrics, FontCount>, std::array<int8_t, FontCount>, uint8_t, uint16_t, uint16_t, float,
                 float, float, float, uint8_t, uint8_t, uint8_t, TMouseState, TScreenSetup, uint8_t, std::string,
                 uint32_t, uint8_t, TPageTransition> {
    // The arguments bind by reference, so their order has to follow the type list of the base; a
    // new global needs an entry in both.
    KeepMenuLineState()
        : KeepValues(Lines, LineCount, Hint, LineStyles, FontMetrics, FontAdjust, LetterGap, FontRowHeight,
                     FontScalePercent, FontScaleX, FontScaleY, ScaleX, ScaleY, MenuPage, PreviousMenuPage, FontSetCount,
                     MouseState, ScreenSetup, FontSetIndex, CurrentPictureName, FrameTick, EffectState, PageTransition)
    {
    }
};

class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a usable device the test is skipped, not failed, and the rest of SetUp does not
        // run.
        if (!device.Error().empty())
            GTEST_SKIP() << device.Error();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Made by the first test that finds none; TearDown leaves it in place for later ones.
        if (!Encrypt)
            Encrypt = new TEncrypt();
        // Has to come before LoadFontSet, which needs the shipped data.
        rtl::SetDataFolder(STACKVALE_DATAS_DIR);
        device.Attach(engine);
        engine.Width = device.Width;
        engine.Height = device.Height;
        engine.Sprites = std::make_unique<TQVSpriteEngine>();
        engine.Sprites->Init(device.Device);
        engine.Input = std::make_unique<TQVInputEngine>(nullptr);
        // Remembered before the globals are overwritten, so that TearDown can put them back.
        previousMenu_ = Menu;
        previousKit_ = MenuKit;
        Menu = &menu;
        MenuKit = &kit;
        MenuText = &texts;
        MenuPages = &texts;
        Effects = &effects;
        Cursor = &cursor;
        previousGame_ = MainGame;
        MainGame = &game;
        // Scale 1 and a design size equal to the 800 x 600 device make design units and pixels the
        // same. Set before the font set loads, as MenuKitInUse::Load does.
        ScaleX = ScaleY = 1.0f;
        ScreenSetup.DesignWidth = 800;
        ScreenSetup.DesignHeight = 600;
        FontSetCount = 1;
        ASSERT_TRUE(kit.LoadFontSet(0));
        menu.SetDefaultStyles();
        menu.ReadCatalogueCounts();
        ResolutionList.Clear();
        for (const char* key : {"9908000600", "3210240768", "1606400480"})
            ResolutionList.Add(key);
        ResolutionIndex = 0;
        MultiSampleTable = TMultiSampleTable{};
        SoundAvailable = true;
        SoundOn = true;
        ShadowsPossible = true;
        ShadowsOn = true;
        MusicMode = 2;
        MusicVolume = 39;
        CurrentMusic = 0;
        PlainLook = false;
        Language = 0;
        LevelSetNames.Clear();
        LevelSetNames.Add("BASICS");
        CurLevelSet = 0;
        LevelData = TLevelData{};
        // Level 2 lies inside the range 0 to 5 and one below the unlocked level 3, which leaves
        // room to step either way.
        LevelData.CurLevel = 2;
        LevelData.LowestLevel = 0;
        LevelData.HighestLevel = 5;
        UnlockedLevel = 3;
        ManualPending = false;
        StartAfterManual = false;
        NameEditing = false;
        PlayerName = "ANNA";
        PreviewNumber = 1;
        MenuChanged = false;
        EffectState = EffectIdle;
        MenuPage = PageMain;
        PreviousMenuPage = PageMain;
        QuitRequested = false;
        InfoReturnPage = PageMain;
        MouseState = TMouseState{};
    }
    void TearDown() override
    {
        // The globals point at members of this fixture, which are gone after the test, so none of
        // them may keep its address.
        MenuPages = nullptr;
        MenuText = nullptr;
        Menu = previousMenu_;
        MenuKit = previousKit_;
        Effects = nullptr;
        Cursor = nullptr;
        MainGame = previousGame_;
        // These textures are globals and would outlive the fixture; they are emptied while the
        // device is still there.
        FontTexture = CursorTexture = CurrentPicture = NextPicture = TQVTexture{};
        PreviewTexture = PreviewFrameTexture = PreviewFrame2Texture = TQVTexture{};
        engine.Sprites.reset();
        engine.Input.reset();
        Engine = nullptr;
        ResolutionList.Clear();
        LevelSetNames.Clear();
        rtl::SetDataFolder("");
        // Key events a test left unread must not reach the next one. SDL counts the starts of a
        // subsystem, so the queue can survive the quit below.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    void Build(uint8_t page)
    {
        MenuPage = page;
        texts.BuildMenu(true);
    }
    // Points at the line and clicks it, as a player does.
    void Click(int line, bool left = true)
    {
        // The line must exist already, usually through Build. The pointer goes to the middle of
        // the line, or of its hit area when that has a width: edges 100 and 300 give X 200.
        const TLine& l = Lines[line];
        MouseState.X = l.X + l.Width / 2;
        MouseState.Y = l.Y + l.Height / 2;
        if (l.HitRight > l.HitLeft) {
            MouseState.X = (l.HitLeft + l.HitRight) / 2;
            MouseState.Y = (l.HitTop + l.HitBottom) / 2;
        }
        // Idle before the click and again after it, so that a transition started by one click does
        // not carry over into the next.
        EffectState = EffectIdle;
        kit.UpdateLineHover();
        (left ? MouseState.LeftClick : MouseState.RightClick) = true;
        kit.HandleLineClick();
        EffectState = EffectIdle;
    }
    // Only queues the event; SDL's own keyboard state array does not change through a pushed
    // event. Press and release are separate calls.
    static void Key(SDL_Scancode scancode, bool down)
    {
        SDL_Event event = {};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        SDL_PushEvent(&event);
    }
    // One frame of key handling: the edges are read first, since the hotkeys act on them.
    void KeyFrame()
    {
        menu.ReadKeyEdges();
        menu.HandleHotkeys();
    }

    // The keepers stand before the other members, so they save first and, as members are destroyed
    // in reverse order, restore last.
    KeepMenuLineState keepLines_;
    KeepValues<uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, bool, bool, bool, bool, bool, bool, uint16_t,
               TMultiSampleTable, uint8_t, uint8_t, TLevelData, uint8_t, bool, bool, bool, std::string, std::string,
               uint8_t, bool, bool, bool, uint8_t, uint8_t, bool, std::array<bool, 256>, uint8_t, uint8_t>
        keepState_{Language,        MusicMode,          MusicVolume,      CurrentMusic,      LanguageCount,
                   SoundOn,         SoundAvailable,     ShadowsOn,        ShadowsPossible,   PlainLook,
                   HintsOn,         ResolutionIndex,    MultiSampleTable, MusicCount,        CurLevelSet,
                   LevelData,       UnlockedLevel,      ManualPending,    StartAfterManual,  NameEditing,
                   PlayerName,      PreviousPlayerName, PreviewNumber,    MenuChanged,       QuitRequested,
                   ShowFPS,         InfoPageId,         InfoPageNumber,   EscapeTakenByName, KeyPressed,
                   ClickedLineFont, SoundCount};
    // A click on a start line starts the level and changes the game state.
    KeepValues<uint8_t> keepGameState_{GameState};
    // Where the info pages go back to.
    KeepValues<uint8_t> keepInfoReturn_{InfoReturnPage};
    // Declared ahead of the engine and menu objects, so it is destroyed after them.
    RenderTestDevice device{800, 600};
    TQVEngine engine;
    TMenu menu;
    TMenuKit kit;
    TMenu* previousMenu_ = nullptr;
    TMenuKit* previousKit_ = nullptr;
    TMenuText texts;
    TEffects effects;
    TCursor cursor;
    TMainGame game;
    TMainGame* previousGame_ = nullptr;
};
