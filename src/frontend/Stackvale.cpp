// The program's main block: refuses a second instance, creates the single
// instances, runs the start-up checks, opens the engine and the sound engine
// in the chosen display mode and hands over to the run loop.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "audio/u_music.h"
#include "framework/qv_engine.h"
#include "framework/u_Encrypt.h"
#include "framework/u_SkyBox.h"
#include "frontend/u_Callbacks.h"
#include "frontend/u_CheckSystem.h"
#include "frontend/u_FrontEndHost.h"
#include "frontend/u_Menu.h"
#include "frontend/u_MenuText.h"
#include "frontend/u_Startup.h"
#include "game/u_GameState.h"
#include "game/u_MainGame.h"
#include "platform/win/win_system.h"
#include "platform/win/win_window.h"
#include "ui/u_Cursor.h"
#include "ui/u_Effects.h"
#include "ui/u_MenuKit.h"
#include "ui/u_Variables.h"

namespace {

void CreateInstances()
{
    Variables = new TVariables();
    Encrypt = new TEncrypt();
    CheckSystem = new TCheckSystem();
    Effects = new TEffects();
    SkyBox = new TSkyBox();
    MenuKit = new TMenuKit();
    Menu = new TMenu();
    MainGame = new TMainGame();
    MenuText = new TMenuText();
    Cursor = new TCursor();
}

// Each game state runs its handler; the menu texts build the pages and act
// on their lines.
void InstallMenus()
{
    StateHandlers = ProgramStateHandlers();
    MenuPages = MenuText;
}

// What the game asks of the front end, and of the engine when a level loads.
void InstallGameServices()
{
    GameHost = new TFrontEndHost();
    LevelServices = new TEngineLevelServices();
}

void SetUpEngine()
{
    Engine = new TQVEngine();
    Engine->Caption = "Stackvale";
    Engine->Width = ScreenSetup.Width;
    Engine->Height = ScreenSetup.Height;
    Engine->WindowX = (DesktopWidth - Engine->Width) / 2;
    Engine->WindowY = (DesktopHeight - Engine->Height) / 2;
    Engine->BitsPerPixel = ScreenSetup.Bpp;
    Engine->FullScreen = ScreenSetup.FullScreen ? 1 : 0;
    Engine->ShowCursor = 0; // the program draws its own
    InstallCallbacks(*Engine);
}

// Shadows need a stencil buffer of 4 bits; without one the game draws none.
void ChooseStencil()
{
    ShadowsPossible = true;
    Engine->MinStencilBits = 4;
    if (!Engine->CanUseDisplayMode()) {
        ShadowsPossible = false;
        ShadowsOn = false;
        Engine->MinStencilBits = 0;
    }
}

// The stored anti-aliasing level, fitted to what the device offers in this mode.
void FitMultiSampling()
{
    CheckSystem->CheckMultiSampleTypes();
    const auto& row = Engine->FullScreen ? MultiSampleTable.FullScreen : MultiSampleTable.Windowed;
    if (row[1] == 0)
        MultiSampleTable.Active = 0;
    else if (row[MultiSampleTable.Active] == 0)
        CheckSystem->SelectMultiSampleType();
}

void StartSoundEngine()
{
    MusicEngine = new TQVMusicEngine();
    // Without a working sound engine the sounds and the music stay off.
    if (FAILED(MusicEngine->Initialize(Engine->Wnd, 128, 8)))
        SoundAvailable = false;
}

// A data file the game cannot do without could not be read: the message
// names it; what the player set is kept as far as it can be written (the
// shutdown runs once: when it has already run, it does nothing here).
[[noreturn]] void EndOnDataError(const std::string& what)
{
    MessageBox(nullptr, what.c_str(), "Stackvale", MB_OK | MB_ICONERROR);
    try {
        ShutdownGame();
    } catch (const std::exception&) {
    }
    EndProgram(ExitDataFileError);
}

} // namespace

int main(int argc, char** argv)
{
    // A write past the file-size limit fails like one on a full disk (and is
    // reported) instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    if (TCheckSystem().IsAlreadyRunning())
        RefuseSecondInstance(args);
    CreateInstances();
    InstallMenus();
    InstallGameServices();
    DesktopWidth = static_cast<uint16_t>(GetSystemMetrics(SM_CXSCREEN));
    DesktopHeight = static_cast<uint16_t>(GetSystemMetrics(SM_CYSCREEN));
    ScreenSetup.Width = 640;
    ScreenSetup.Height = 480;
    ScreenSetup.Bpp = 16;
    ScreenSetup.FullScreen = true;
    InitProgram();
    Menu->ReadStartupConfig(args);
    SetUpEngine();
    ChooseStencil();
    if (FAILED(Engine->Initialize())) {
        std::fprintf(stderr, "Stackvale: the window and the graphics device could not be opened.\n");
        EndProgram(ExitEngineFailed);
    }
    FitMultiSampling();
    StartSoundEngine();
    Menu->ApplyDisplayMode("", true);
    int status = 0;
    try {
        status = Engine->Run();
    } catch (const std::exception& error) {
        EndOnDataError(error.what());
    }
    // The quit of the menus shuts down in its frame; every other way out of the
    // loop (a close with a device that cannot draw, a failed frame, a fatal
    // message) comes here and keeps the settings and a waiting record too.
    const bool saved = ShutdownGame();
    EndProgram(status == ExitOrderly && !saved ? ExitNotSaved : static_cast<TExitCode>(status));
}
