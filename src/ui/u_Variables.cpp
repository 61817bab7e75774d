/*
 * Defines the globals that the front end and the game play share, and three reset functions that
 * put start values back by lifetime: program, level and try. The resets are independent and call
 * nothing of one another, so a full restart needs all three. The instance pointers, render target
 * objects and key bases at the top are outside the resets and keep their values through them.
 */
#include "ui/u_Variables.h"

#include "platform/d3d/qv_d3d8.h"

TVariables* Variables = nullptr;
TQVMusicEngine* MusicEngine = nullptr;
TComPtr<IDirect3DTexture8> RenderTargetTexture;
TComPtr<IDirect3DSurface8> RenderTargetSurface;
TComPtr<IDirect3DSurface8> RenderTargetDepth;
TComPtr<IDirect3DSurface8> SavedRenderTarget;
TComPtr<IDirect3DSurface8> SavedDepthStencil;
uint32_t DataFileKey = static_cast<uint32_t>(STACKVALE_KEY_BASE);
uint32_t TextFileKey = static_cast<uint32_t>(STACKVALE_KEY_BASE);

// ---- Program ----

uint8_t GameState = GameStateFirstFrame;
uint8_t LoadCounter = 0;
bool QuitRequested = false;
bool ShutdownDone = false;
uint32_t FrameTick = 0;
// About 0.0667. The float literals matter, because the integer division 1 / 15 would give 0.
float SlowFrameTime = 1.0f / 15.0f;
bool SlowFrame = false;
std::string GameTitle = "STACKVALE";

TScreenSetup ScreenSetup;
uint16_t DesktopWidth = 0;
uint16_t DesktopHeight = 0;
uint16_t DesktopBpp = 0;
float ScaleX = 0.0f;
float ScaleY = 0.0f;
rtl::TStringList ResolutionList;
uint16_t ResolutionIndex = 0;
TMultiSampleTable MultiSampleTable;
bool UseDesktopAspect = false;
bool RenderTargetReady = false;

uint8_t Language = 0;
uint8_t MeshSetIndex = 0;
uint8_t TextureSetIndex = 0;
uint8_t MusicMode = 0;
uint8_t CurrentMusic = 0;
uint8_t MusicVolume = 39;
bool SoundOn = false;
uint8_t FontSetIndex = 0;
int8_t Brightness = 0;
bool HintsOn = true;
bool ShadowsOn = false;
bool ShadowsPossible = false;
bool ShowFPS = false;

uint8_t LanguageCount = 0;
uint8_t MusicCount = 0;
uint8_t MeshSetCount = 0;
uint8_t TextureSetCount = 0;
uint8_t FontSetCount = 0;
uint8_t SoundCount = 0;

uint8_t MenuPage = 0;
uint8_t PreviousMenuPage = 0;
bool MenuChanged = false;
uint8_t InfoPageId = 0;
uint8_t InfoPageNumber = 0;
// Starts at PageMain (1) rather than 0, since 0 is not one of the page constants.
uint8_t InfoReturnPage = PageMain;
uint8_t ClickedLineFont = 0;
bool FirstMenuMusic = true;
TPageTransition PageTransition;

TMouseState MouseState;
std::array<bool, 256> KeyPressed{};

std::string CurrentPictureName;
TQVTexture CurrentPicture;
TQVTexture NextPicture;
TQVTexture CursorTexture;
TQVTexture PreviewTexture;
TQVTexture PreviewFrameTexture;
TQVTexture PreviewFrame2Texture;
TQVTexture ParticleTexture;

// 26 entries, so that the 1-based index 25 is still inside the array.
std::array<TLine, MaxLines + 1> Lines;
uint8_t LineCount = 0;
THint Hint;
// A writable copy: changes made here leave the constant table intact for ResetProgramVariables to
// copy again.
std::array<TLineStyle, StyleCount> LineStyles = DefaultLineStyles;
uint8_t HoveredLine = 0;

TQVTexture FontTexture;
std::array<TFontMetrics, FontCount> FontMetrics;
std::array<int8_t, FontCount> FontAdjust{};
uint8_t LetterGap = 0;
uint16_t FontRowHeight = 0;
uint16_t FontScalePercent = 100;
float FontScaleX = 1.0f;
float FontScaleY = 1.0f;
namespace {
// Strip position 0 is a valid row start, so a missing row needs its own marker; zero-filled
// entries would read as four rows starting at x 0.
constexpr std::array<uint16_t, 4> NoRows{NoRow, NoRow, NoRow, NoRow};
}
// One NoRows per font. If FontCount grew without another entry here, the added font would be
// zero-filled instead of marked as having no rows.
std::array<std::array<uint16_t, 4>, FontCount> GlyphRowStarts{NoRows, NoRows, NoRows, NoRows};

// Start values are written out a second time here, so a change to one must be made in both places;
// MusicVolume, for instance, is 39 in its definition and again below.
void ResetProgramVariables()
{
    GameState = GameStateFirstFrame;
    LoadCounter = 0;
    QuitRequested = false;
    ShutdownDone = false;
    FrameTick = 0;
    SlowFrameTime = 1.0f / 15.0f;
    SlowFrame = false;
    GameTitle = "STACKVALE";

    // Assigning a fresh record takes the start values from the member initialisers in the header,
    // so a field added there is reset without a change here.
    ScreenSetup = TScreenSetup();
    DesktopWidth = 0;
    DesktopHeight = 0;
    DesktopBpp = 0;
    ScaleX = 0.0f;
    ScaleY = 0.0f;
    ResolutionList = rtl::TStringList();
    ResolutionIndex = 0;
    MultiSampleTable = TMultiSampleTable();
    UseDesktopAspect = false;
    RenderTargetReady = false;

    Language = 0;
    MeshSetIndex = 0;
    TextureSetIndex = 0;
    MusicMode = 0;
    CurrentMusic = 0;
    MusicVolume = 39;
    SoundOn = false;
    FontSetIndex = 0;
    Brightness = 0;
    HintsOn = true;
    ShadowsOn = false;
    ShadowsPossible = false;
    ShowFPS = false;

    LanguageCount = 0;
    MusicCount = 0;
    MeshSetCount = 0;
    TextureSetCount = 0;
    FontSetCount = 0;
    SoundCount = 0;

    MenuPage = 0;
    PreviousMenuPage = 0;
    MenuChanged = false;
    InfoPageId = 0;
    InfoPageNumber = 0;
    InfoReturnPage = PageMain;
    ClickedLineFont = 0;
    FirstMenuMusic = true;
    PageTransition = TPageTransition();

    MouseState = TMouseState();
    KeyPressed.fill(false);

    CurrentPictureName.clear();
    CurrentPicture = TQVTexture();
    NextPicture = TQVTexture();
    CursorTexture = TQVTexture();
    PreviewTexture = TQVTexture();
    PreviewFrameTexture = TQVTexture();
    PreviewFrame2Texture = TQVTexture();

    Lines.fill(TLine());
    LineCount = 0;
    // A fresh THint also brings Spacing back to -4, which plain zeroing would lose.
    Hint = THint();
    LineStyles = DefaultLineStyles;
    HoveredLine = 0;

    FontTexture = TQVTexture();
    FontMetrics.fill(TFontMetrics());
    FontAdjust.fill(0);
    LetterGap = 0;
    FontRowHeight = 0;
    FontScalePercent = 100;
    FontScaleX = 1.0f;
    FontScaleY = 1.0f;
    GlyphRowStarts.fill(NoRows);
}

// ---- Level ----

TSceneLight SceneLight;
bool DistortionOn = false;
std::array<bool, 4> DistortionSources{};
float DistortionScale = 0.0f;
uint8_t DistortionParam = 0;

// Puts back the default light and switches distortion off, so that values of the previous level do
// not carry over into one that sets fewer of them.
void ResetLevelVariables()
{
    SceneLight = TSceneLight();
    DistortionOn = false;
    DistortionSources.fill(false);
    DistortionScale = 0.0f;
    DistortionParam = 0;
}

// ---- Try ----

bool ParticleBurst = false;
float BurstTime = 0.0f;

// Touches only the burst state; the light and distortion of the level stay as they are for the
// next try.
void ResetTryVariables()
{
    ParticleBurst = false;
    BurstTime = 0.0f;
}
