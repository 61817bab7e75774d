/*
 * Turns engine events into the program's own actions. InstallCallbacks connects the procedures. On
 * each render call, OnRender prepares the timing, runs the handler that HandlerOfState picks from
 * StateHandlers for GameState, and last acts on a close request. The mouse procedures only record
 * into MouseState, and OnCloseQuery only raises QuitRequested, so others act on both later. The
 * device-object pair must stay matched: what OnRestoreDeviceObjects has created is released by
 * OnInvalidateDeviceObjects.
 */
#include "frontend/u_Callbacks.h"

#include "framework/u_camera.h"
#include "frontend/u_CheckSystem.h"
#include "frontend/u_Menu.h"
#include "frontend/u_MenuText.h"
#include "frontend/u_Startup.h"
#include "game/u_MainGame.h"
#include "platform/win/win_clock.h"
#include "ui/u_Variables.h"

TStateHandlers StateHandlers;

TStateHandlers ProgramStateHandlers()
{
    // The lambdas read Menu and MainGame when they run, not here, so the table can be built before
    // either object exists.
    TStateHandlers h;
    h.LoadingFrame = [] { Menu->LoadingFrame(); };
    h.MenuFrame = [] { Menu->MenuFrame(); };
    h.Play = [] { MainGame->StatePlay(); };
    h.BigHint = [] { MainGame->StateBigHint(); };
    h.LevelChange = [] { MainGame->StateLevelChange(); };
    h.MenuFadeOut = [] { MainGame->StateMenuFadeOut(); };
    h.ReturnToMenu = [] { MainGame->StateReturnToMenu(); };
    h.NameKey = EditPlayerName;
    return h;
}

TNotifyProc HandlerOfState(uint8_t state)
{
    if (state <= GameStateLoading)
        return StateHandlers.LoadingFrame;
    if (state == GameStateMenu)
        return StateHandlers.MenuFrame;
    if (state == GameStatePlay)
        return StateHandlers.Play;
    if (state == GameStateBigHint)
        return StateHandlers.BigHint;
    if (state >= GameStateLevelChangeFirst && state <= GameStateLevelChangeLast)
        return StateHandlers.LevelChange;
    if (state == GameStateMenuFadeOut)
        return StateHandlers.MenuFadeOut;
    if (state >= GameStateReturnFirst && state <= GameStateReturnLast)
        return StateHandlers.ReturnToMenu;
    // States between the ranges run nothing: 35 lies within 30 to 40 and gives LevelChange, 45
    // matches no test and gives null.
    return nullptr;
}

void BeginFrame()
{
    // Game frames last at least 15 ms; the loading screen and the menus run free.
    if (IsGameState(GameState))
        Engine->WaitFrame(0.015f);
    // The tick is taken after the wait, so it includes the time spent waiting.
    FrameTick = GetTickCount();
    // A frame time of exactly zero becomes a tiny positive one, so dividing by it stays possible.
    if (Engine->ElapsedTime == 0.0f)
        Engine->ElapsedTime = 1.0e-8f;
    SlowFrame = Engine->ElapsedTime > SlowFrameTime;
}

void OnCreateWindow() {}
void OnFinalCleanup() {}
void OnInitDeviceObjects() {}
void OnKeyUp(uint16_t, TShiftState) {}

void OnCloseQuery(bool& CanClose)
{
    // The window must not close yet: OnRender still has to run ShutdownGame, whose result decides
    // the exit code.
    CanClose = false;
    PreviousMenuPage = PageMain;
    QuitRequested = true;
}

void OnRender()
{
    BeginFrame();
    if (TNotifyProc handler = HandlerOfState(GameState))
        handler();
    // Drawn after the handler so that it affects the finished picture.
    if (Brightness != 0)
        Engine->DrawBrightness();
    if (QuitRequested) {
        const bool saved = ShutdownGame();
        Engine->RequestQuit();
        // The frame is neither ended nor presented.
        EndProgram(saved ? ExitOrderly : ExitNotSaved);
    }
}

void OnRestoreDeviceObjects()
{
    Engine->SetDirectionalLight({1, 1, 1, 0}, {0.5f, 0.5f, 0.5f, 0}, {0, 0, 0, 0}, D3DXVECTOR3(2.3f, -45.9f, 6.0f), 0,
                                0);
    CheckSystem->CreateRenderTarget(512);
    // With an 800 by 600 mode on a 1920 by 1080 desktop, full screen uses 1.78 if UseDesktopAspect
    // is set, otherwise 1.33.
    Camera->Aspect = UseDesktopAspect && Engine->FullScreen
                         ? static_cast<float>(DesktopWidth) / static_cast<float>(DesktopHeight)
                         : static_cast<float>(Engine->Width) / static_cast<float>(Engine->Height);
    Camera->SetProjection(Camera->FOV, Camera->Aspect, 5.0f, 400.0f);
    Engine->Device->SetRenderState(D3DRS_NORMALIZENORMALS, 1);
}

void OnInvalidateDeviceObjects()
{
    // Direct3D 8 cannot reset a device while resources in the default pool are still referenced,
    // so every reference goes here.
    RenderTargetTexture.Reset();
    RenderTargetSurface.Reset();
    RenderTargetDepth.Reset();
    SavedRenderTarget.Reset();
    SavedDepthStencil.Reset();
}

void OnMouseDown(int Button, TShiftState, int, int)
{
    switch (Button) {
    case 0:
        // Click and Down are set together, but OnMouseUp clears only Down, so a press and release
        // between two frames still leaves a click to be read.
        MouseState.LeftClick = MouseState.LeftDown = true;
        break;
    case 1:
        MouseState.RightClick = MouseState.RightDown = true;
        break;
    case 2:
        MouseState.MiddleClick = MouseState.MiddleDown = true;
        break;
    default:
        break;
    }
}

void OnMouseUp(int Button, TShiftState, int, int)
{
    switch (Button) {
    case 0:
        MouseState.LeftDown = false;
        break;
    case 1:
        MouseState.RightDown = false;
        break;
    case 2:
        MouseState.MiddleDown = false;
        break;
    default:
        break;
    }
}

void OnMouseMove(TShiftState, int X, int Y)
{
    MouseState.X = X;
    MouseState.Y = Y;
}

void OnKeyDown(uint16_t Key, TShiftState Shift)
{
    // The entry is null until a table is installed; keys are then ignored.
    if (StateHandlers.NameKey)
        StateHandlers.NameKey(Key, Shift);
}

void InstallCallbacks(TQVEngine& engine)
{
    engine.OnCreateWindow = ::OnCreateWindow;
    engine.OnFinalCleanup = ::OnFinalCleanup;
    engine.OnCloseQuery = ::OnCloseQuery;
    engine.OnRender = ::OnRender;
    engine.OnInitDeviceObjects = ::OnInitDeviceObjects;
    engine.OnRestoreDeviceObjects = ::OnRestoreDeviceObjects;
    engine.OnInvalidateDeviceObjects = ::OnInvalidateDeviceObjects;
    engine.OnMouseDown = ::OnMouseDown;
    engine.OnMouseMove = ::OnMouseMove;
    engine.OnMouseUp = ::OnMouseUp;
    engine.OnKeyDown = ::OnKeyDown;
    engine.OnKeyUp = ::OnKeyUp;
}
