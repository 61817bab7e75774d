#pragma once
// The program's cross-cutting state: plain globals that the front end and the
// game play read and write directly, and the small records they share.
//
// Globals whose types belong to other units join this list with those units:
// the text line and font tables.
#include <array>
#include <cstdint>
#include <string>

#include "framework/u_texture.h"
#include "platform/rtl/com_ptr.h"
#include "platform/rtl/rtl_strings.h"
#include "ui/u_MenuLines.h"

class TQVMusicEngine;
class IDirect3DTexture8;
class IDirect3DSurface8;

// Has no state of its own; its one instance exists because the main block
// creates one of every controller.
class TVariables {
public:
    TVariables() = default;
};

// Values of GameState, the per-frame dispatcher's switch. Any value from 30 to
// 40 is a level change and any from 60 to 70 a return to the menu.
constexpr uint8_t GameStateFirstFrame = 0;
constexpr uint8_t GameStateLoading = 1;
constexpr uint8_t GameStateMenu = 10;
constexpr uint8_t GameStatePlay = 20;
constexpr uint8_t GameStateBigHint = 25;
constexpr uint8_t GameStateLevelChangeFirst = 30;
constexpr uint8_t GameStateLevelChangeLoad = 35;
constexpr uint8_t GameStateLevelChangeLast = 40;
constexpr uint8_t GameStateMenuFadeOut = 50;
constexpr uint8_t GameStateReturnFirst = 60;
constexpr uint8_t GameStateReturnLast = 70;
// The game's own states: play, hint page, level change, entering a level
// from the menu and returning to it (every state from 20 on).
constexpr bool IsGameState(uint8_t state)
{
    return state >= GameStatePlay;
}

// Menu pages (MenuPage); the names of their lines are in the front end's
// frontend/u_MenuText_lines.h.
constexpr uint8_t PageMain = 1;
constexpr uint8_t PageSetup = 2;
constexpr uint8_t PageInfoMenu = 3;
constexpr uint8_t PageLevel = 4;
// The info pages; InfoPageId names the info file by the same numbers.
constexpr uint8_t PageProgramInfo = 10;
constexpr uint8_t PageManual = 11;
constexpr uint8_t PageCredits = 12;
constexpr uint8_t PageHiScores = 13;
constexpr uint8_t PageSetSolved = 90;
constexpr uint8_t PageLanguage = 98;
constexpr uint8_t PageQuit = 99;

constexpr bool IsInfoPage(uint8_t page)
{
    return page >= PageProgramInfo && page <= PageHiScores;
}

// Design size of the layouts and the display mode to open. The defaults are
// those the main block starts with: 800 x 600 design, 640 x 480 x 16 full screen.
struct TScreenSetup {
    uint16_t DesignWidth = 800;
    uint16_t DesignHeight = 600;
    uint16_t Width = 640;
    uint16_t Height = 480;
    uint8_t Bpp = 16;
    bool FullScreen = true;
};

// The pointer as the window messages report it. Click events stay set until
// the code that handles them clears them; held flags follow the button.
struct TMouseState {
    int32_t X = 0;
    int32_t Y = 0;
    int8_t HotX = 0;
    int8_t HotY = 0;
    bool LeftClick = false;
    bool MiddleClick = false;
    bool RightClick = false;
    bool LeftDown = false;
    bool MiddleDown = false;
    bool RightDown = false;
    uint32_t CursorColour = 0;
};

// Anti-aliasing support: entry t (2 to 16) is 1 when multisample type t works,
// entry 1 when any type does; Active is the level in use, Edited the level
// chosen on the setup page and not yet applied.
struct TMultiSampleTable {
    std::array<uint8_t, 17> FullScreen{};
    std::array<uint8_t, 17> Windowed{};
    uint8_t Active = 0;
    uint8_t Edited = 0;
};

// The two picture transitions of a menu page change (modes of the picture
// transitions); the defaults are written whenever a page is built.
struct TPageTransition {
    uint8_t OutEffect = 3;
    uint8_t InEffect = 4;
    uint16_t OutMs = 250;
    uint16_t InMs = 350;
};

// The light of the game scene, with the defaults the game starts from.
struct TSceneLight {
    std::array<float, 3> MainVector{2.3f, -14.9f, 6.0f};
    std::array<float, 3> SecondVector{};
    std::array<float, 4> ColourA{0.5f, 0.5f, 0.5f, 0.0f};
    std::array<float, 4> ColourB{1.0f, 1.0f, 1.0f, 0.0f};
};

// The globals below are grouped by how long their values live. A group's
// reset function gives every variable of the group its start value (the
// value the program starts with); the game calls it where that lifetime
// begins and test fixtures call it to start from a known state. The game
// controller's state (game/u_MainGame.h) follows the same groups, and its
// ResetProgramState, ResetLevelState and ResetTryState call the resets here.
//
// A new variable goes in the group of the shortest lifetime that keeps its
// value long enough: declared here, defined with its start value in
// u_Variables.cpp, and given that value again in the group's reset function.

// Set once by the main block and start-up, never reset: the controller
// instances, the objects the render passes own, the key bases.
extern TVariables* Variables;
extern TQVMusicEngine* MusicEngine;
// The render target of the distortion passes and the targets saved around
// them, released when the device's objects go (OnInvalidateDeviceObjects).
extern TComPtr<IDirect3DTexture8> RenderTargetTexture;
extern TComPtr<IDirect3DSurface8> RenderTargetSurface;
extern TComPtr<IDirect3DSurface8> RenderTargetDepth;
extern TComPtr<IDirect3DSurface8> SavedRenderTarget;
extern TComPtr<IDirect3DSurface8> SavedDepthStencil;
// Key bases of the scrambled data files, both the build's key base: the first
// for pictures, meshes, sounds, music and the front end's files, the second
// for the game play's text files and the settings file.
extern uint32_t DataFileKey;
extern uint32_t TextFileKey;

// ---- Program: from start-up to the end (ResetProgramVariables) ----

// Program flow and timing.
extern uint8_t GameState;
extern uint8_t LoadCounter;
extern bool QuitRequested;
// The shutdown has run (it runs once, whichever way the program ends).
extern bool ShutdownDone;
extern uint32_t FrameTick;
extern float SlowFrameTime;
extern bool SlowFrame;
extern std::string GameTitle;

// Display.
extern TScreenSetup ScreenSetup;
extern uint16_t DesktopWidth;
extern uint16_t DesktopHeight;
extern uint16_t DesktopBpp;
extern float ScaleX;
extern float ScaleY;
extern rtl::TStringList ResolutionList;
extern uint16_t ResolutionIndex;
extern TMultiSampleTable MultiSampleTable;
extern bool UseDesktopAspect;
extern bool RenderTargetReady;

// Settings.
extern uint8_t Language;
extern uint8_t MeshSetIndex;
extern uint8_t TextureSetIndex;
extern uint8_t MusicMode;
extern uint8_t CurrentMusic;
extern uint8_t MusicVolume;
extern bool SoundOn;
extern uint8_t FontSetIndex;
extern int8_t Brightness;
extern bool HintsOn;
extern bool ShadowsOn;
extern bool ShadowsPossible;
extern bool ShowFPS;

// Catalogue counts.
extern uint8_t LanguageCount;
extern uint8_t MusicCount;
extern uint8_t MeshSetCount;
extern uint8_t TextureSetCount;
extern uint8_t FontSetCount;
extern uint8_t SoundCount;

// Menu navigation.
extern uint8_t MenuPage;
extern uint8_t PreviousMenuPage;
extern bool MenuChanged;
extern uint8_t InfoPageId;
extern uint8_t InfoPageNumber;
// The page an info page goes back to: the main menu, or the info menu it was
// opened from.
extern uint8_t InfoReturnPage;
extern uint8_t ClickedLineFont;
extern bool FirstMenuMusic;
extern TPageTransition PageTransition;

// Input: KeyPressed is indexed by DirectInput key code.
extern TMouseState MouseState;
extern std::array<bool, 256> KeyPressed;

// Pictures: the shown and the incoming full-screen picture of the picture
// transitions (the game reuses the slots for its level textures), the
// cursor sprite and the level preview with its two frames.
extern std::string CurrentPictureName;
// Texture slots shared by the menus and the game (in a level: the back
// picture, the base, the ground and the stones' textures). They hold device
// textures: the loaders replace them, no reset clears them.
extern TQVTexture CurrentPicture;
extern TQVTexture NextPicture;
extern TQVTexture CursorTexture;
extern TQVTexture PreviewTexture;
extern TQVTexture PreviewFrameTexture;
extern TQVTexture PreviewFrame2Texture;
extern TQVTexture ParticleTexture;

// Text lines: Lines is indexed 1 to 25 (entry 0 unused); LineCount lines from
// line 1 on take part in hover, click and drawing.
extern std::array<TLine, MaxLines + 1> Lines;
extern uint8_t LineCount;
extern THint Hint;
extern std::array<TLineStyle, StyleCount> LineStyles;
extern uint8_t HoveredLine;

// The font set: glyph texture, per-font metrics and the set-wide values of
// its metrics file. GlyphRowStarts[f][r] is the strip x at which row r + 1
// of font f begins, NoRow when the strip has no such row.
extern TQVTexture FontTexture;
extern std::array<TFontMetrics, FontCount> FontMetrics;
extern std::array<int8_t, FontCount> FontAdjust;
extern uint8_t LetterGap;
extern uint16_t FontRowHeight;
extern uint16_t FontScalePercent;
extern float FontScaleX;
extern float FontScaleY;
extern std::array<std::array<uint16_t, 4>, FontCount> GlyphRowStarts;

void ResetProgramVariables();

// ---- Level: from one level load to the next (ResetLevelVariables) ----

// The scene's light and distortion look the level file gives.
extern TSceneLight SceneLight;
extern bool DistortionOn;
extern std::array<bool, 4> DistortionSources; // sky, ground, decorations, base
extern float DistortionScale;
extern uint8_t DistortionParam;

void ResetLevelVariables();

// ---- Try: from the start of a try to its end (ResetTryVariables) ----

extern bool ParticleBurst;
extern float BurstTime;

void ResetTryVariables();
