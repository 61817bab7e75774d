#pragma once
// The game controller run headless for the tests: a copy of the default data
// set in a fresh data folder, the real physics world and bodies, a fixed
// frame time (1/64 s unless the test chooses another), the keyboard and
// mouse fed through the input layer (SDL events, read by the input engine as
// in the program), and the real sound engine with the data set's sounds
// loaded as the loading screen loads them. Its mixer is rendered by the
// harness, the frame's time of sound after each frame, so that a sound
// plays for as many frames as it lasts; every play, stop and repeat request
// of a sound slot is recorded with the frame it came in. No window and no
// device: nothing is drawn, unless a test attaches a device to GameEngine()
// (then the play states draw).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/u_music.h"
#include "framework/qv_engine.h"
#include "framework/u_Encrypt.h"
#include "frontend/u_Callbacks.h"
#include "game/u_LevelFile.h"
#include "game/u_MainGame.h"
#include "support/temp_data_folder.h"

class RenderTestDevice;
class TCamera;
class TQVInputEngine;
class TSkyBox;

// Placed stone i of kind k at the pose, as the scan finds it: a body of the
// kind's shape that no force moves (it stays where it is put).
void PlaceStone(int i, int k, const D3DXMATRIX& pose);
// A pose turned by the angle about the view axis, at (x, y, 0).
D3DXMATRIX Turned(float degrees, float x, float y);

// One request to a sound slot, and the frame it came in (counted from 1; 0
// before the first frame).
struct TSoundCall {
    TSoundRequest Request;
    int Slot;
    uint32_t Value;
    int Frame;
};

class GameHarness {
public:
    // The frame time unless a test chooses another: exact in single
    // precision, so that timers sum without rounding.
    static constexpr float FrameTime = 1.0f / 64.0f;

    explicit GameHarness(float frameTime = FrameTime);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // The level set (a folder of DATAS/LEVELS) with its records, at level n,
    // as the menu's start leaves it: game state 50.
    void StartFromMenu(const std::string& set, int level);
    // StartFromMenu, then the fades run until the try is played (the hint
    // page clicked away); false when it does not come.
    bool Enter(const std::string& set, int level);
    // Level n of BASICS written as a copy of level `from` (without its hint
    // page) with the changes.
    void PutVariant(int n, const std::function<void(TLevelFile&)>& change, int from = 1) const;
    // One frame of the dispatcher at the harness's frame time, then the
    // frame's time of sound mixed. The hint page of state 25 is clicked away
    // at once (its screen is not drawn here).
    void Frame();
    // Frames until the condition holds or the frames run out; whether it held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);
    void Frames(int count);
    // Frames until the condition holds after one, counted from the next
    // frame (1 when it holds after the next); -1 when it does not within the limit.
    int FramesUntil(const std::function<bool()>& done, int maxFrames);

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
    // Steers the next stone over the top of the tower (the first one over
    // the base) and lowers it until it touches and drops.
    bool PlaceOnTop();

    // From now on the play states draw on the device: it is the engine's,
    // with a sprite engine, and a camera (4:3, the game's field of view) and
    // a sky box are the program's Camera and SkyBox while the harness lives.
    void DrawOn(RenderTestDevice& device);

    // The frame time, and the frames run so far.
    float Dt() const { return frameTime_; }
    int FrameNumber() const { return frames_; }

    // Sound: every request since the harness began (or since ForgetSounds),
    // the slots asked to play from frame `from` on, in order, and whether a
    // slot sounds now.
    const std::vector<TSoundCall>& SoundCalls() const { return calls_; }
    std::vector<int> Played(int from = 0) const;
    // Whether the slot was asked for the request in that frame (a repeat
    // request with that count).
    bool AskedIn(int frame, TSoundRequest request, int slot, uint32_t value = 0) const;
    bool PlayedIn(int frame, int slot) const { return AskedIn(frame, TSoundRequest::Play, slot); }
    // How often the slot was asked to play.
    int Plays(int slot) const;
    bool Sounding(int slot) { return music_->IsSoundPlaying(slot); }
    void ForgetSounds() { calls_.clear(); }
    TQVMusicEngine& Music() { return *music_; }

    const TempDataFolder& Folder() const { return folder_; }
    TQVEngine& GameEngine() { return engine_; }

private:
    TempDataFolder folder_;
    TEncrypt encrypt_;
    TQVEngine engine_;
    TMainGame game_;
    std::unique_ptr<TCamera> camera_;
    std::unique_ptr<TSkyBox> sky_;
    // The program's sound engine, which its shutdown deletes as MusicEngine
    // (a test may run that shutdown); the harness deletes it otherwise.
    TQVMusicEngine* music_ = nullptr;
    TQVEngine* previousEngine_ = nullptr;
    TStateHandlers previousHandlers_;
    TMainGame* previousGame_ = nullptr;
    TQVMusicEngine* previousMusic_ = nullptr;
    const float frameTime_;
    double clock_ = 1000.0;
    int frames_ = 0;
    std::vector<TSoundCall> calls_;
    // Sound frames owed to the mixer (the frame time is not a whole number of them).
    double mixOwed_ = 0;
};
