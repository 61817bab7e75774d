#pragma once
// The game controller run headless for the tests: a copy of the default data
// set in a fresh data folder, the real
// physics world and bodies, a fixed frame time of 1/64 s, and the keyboard
// and mouse fed through the input layer (SDL events, read by the input
// engine as in the program). No window and no device: nothing is drawn,
// unless a test attaches a device to GameEngine() (then the play states draw).
#include <functional>
#include <memory>
#include <string>

#include "framework/qv_engine.h"
#include "framework/u_Encrypt.h"
#include "frontend/u_Callbacks.h"
#include "game/u_MainGame.h"
#include "support/temp_data_folder.h"

class RenderTestDevice;
class TCamera;
class TQVInputEngine;
class TSkyBox;

class GameHarness {
public:
    static constexpr float FrameTime = 1.0f / 64.0f;

    GameHarness();
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // The level set (a folder of DATAS/LEVELS) with its records, at level n,
    // as the menu's start leaves it: game state 50.
    void StartFromMenu(const std::string& set, int level);
    // One frame of the dispatcher at the fixed frame time. The hint page of
    // state 25 is clicked away at once (its screen is not drawn here).
    void Frame();
    // Frames until the condition holds or the frames run out; whether it held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);
    void Frames(int count);

    // Input, as the window delivers it.
    void Key(int dik, bool down);
    void MouseMove(int dx, int dy);
    void Button(int button, bool down);
    // Steers the hanging stone toward x (one mouse move) and waits until the
    // stone hangs there, still; false when it does not get there.
    bool SteerTo(float x);
    // The hanging stone dropped with SPACE, and the key released again.
    void Drop();
    // Lowers the hanging stone with the mouse until it touches the tower and
    // drops by itself; false when it does not.
    bool LowerUntilDropped();
    // Waits until the next stone hangs, fully faded in, and can be steered
    // (false when it does not come, for example because the try ended).
    bool WaitForNextStone(int maxFrames = 2000);

    // From now on the play states draw on the device: it is the engine's,
    // with a sprite engine, and a camera (4:3, the game's field of view) and
    // a sky box are the program's Camera and SkyBox while the harness lives.
    void DrawOn(RenderTestDevice& device);

    const TempDataFolder& Folder() const { return folder_; }
    TQVEngine& GameEngine() { return engine_; }

private:
    TempDataFolder folder_;
    TEncrypt encrypt_;
    TQVEngine engine_;
    TMainGame game_;
    std::unique_ptr<TCamera> camera_;
    std::unique_ptr<TSkyBox> sky_;
    TQVEngine* previousEngine_ = nullptr;
    TStateHandlers previousHandlers_;
    TMainGame* previousGame_ = nullptr;
    double clock_ = 1000.0;
};
