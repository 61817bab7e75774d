#pragma once
// The program's answers to the engine's twelve callbacks: the per-frame
// dispatcher on GameState, the device-object upkeep, the mouse record, the
// player-name keys and the orderly close.
#include <cstdint>

#include "framework/qv_engine.h"

// What each game state runs per frame, and the player-name keys. The main
// block installs the program's (ProgramStateHandlers); a test may install
// its own. An empty entry runs nothing.
struct TStateHandlers {
    TNotifyProc LoadingFrame = nullptr; // 0, 1
    TNotifyProc MenuFrame = nullptr;    // 10
    TNotifyProc Play = nullptr;         // 20
    TNotifyProc BigHint = nullptr;      // 25
    TNotifyProc LevelChange = nullptr;  // 30 to 40
    TNotifyProc MenuFadeOut = nullptr;  // 50
    TNotifyProc ReturnToMenu = nullptr; // 60 to 70
    // The player-name keys of the level-and-player page.
    TKeyProc NameKey = nullptr;
};
extern TStateHandlers StateHandlers;

// The program's handlers: the menu's loading screen and menu frame, the
// game controller's states, the name editing of the menu texts.
TStateHandlers ProgramStateHandlers();

// The handler of a game state (null for a state that runs nothing).
TNotifyProc HandlerOfState(uint8_t state);

// The frame work before the handler: the minimum frame time of the game
// states, the tick, the frame time's floor and the slow-frame flag.
void BeginFrame();

void OnCreateWindow();
void OnFinalCleanup();
void OnCloseQuery(bool& CanClose);
void OnRender();
void OnInitDeviceObjects();
void OnRestoreDeviceObjects();
void OnInvalidateDeviceObjects();
void OnMouseDown(int Button, TShiftState Shift, int X, int Y);
void OnMouseMove(TShiftState Shift, int X, int Y);
void OnMouseUp(int Button, TShiftState Shift, int X, int Y);
void OnKeyDown(uint16_t Key, TShiftState Shift);
void OnKeyUp(uint16_t Key, TShiftState Shift);

// Installs the twelve procedures on the engine.
void InstallCallbacks(TQVEngine& engine);
