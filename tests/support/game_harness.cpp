/*
 * Builds a running game from the program's globals and steps it one frame at a time. The
 * constructor points those globals at objects the harness owns, and the destructor clears them or
 * puts the saved values back, so harnesses whose lifetimes overlap must end in reverse order.
 * Input methods only queue SDL events; the game reacts once Frame runs the handler of the current
 * state. The steering and waiting methods loop over Frame while watching the globals, and sound
 * requests are logged with their frame number for later queries.
 */
#include "support/game_harness.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "framework/u_SkyBox.h"
#include "framework/u_camera.h"
#include "framework/u_input.h"
#include "framework/u_surface.h"
#include "frontend/u_Callbacks.h"
#include "frontend/u_CheckSystem.h"
#include "frontend/u_Menu.h"
#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_MainGame.h"
#include "game/u_MainGame_internal.h"
#include "physics/u_pxBody.h"
#include "physics/u_pxWorld.h"
#include "physics/u_qvxEvents.h"
#include "physics/u_rkEvent.h"
#include "platform/dinput/dinput_keys.h"
#include "platform/rtl/rtl_files.h"
#include "support/level_fixture.h"
#include "support/render_test_device.h"
#include "ui/u_Variables.h"

namespace {

// The level load's calls into the engine go nowhere: nothing is drawn.
class HeadlessLevelServices final : public TLevelServices {
public:
    void ResetSkyRotation() override {}
    void SetClearColour(uint32_t) override {}
    void SetFog(uint32_t, float, float) override {}
    void FogOn() override {}
    void FogOff() override {}
    void SetDirectionalLight(const std::array<float, 4>&, const std::array<float, 4>&, const std::array<float, 4>&,
                             const std::array<float, 3>&, float, int) override
    {
    }
    void SetCameraUp(float, float, float) override {}
};

HeadlessLevelServices Services;

// DirectInput key code to SDL scancode for the keys the game reads.
SDL_Scancode ScancodeOf(int dik)
{
    // Drop's 57, for example, becomes SPACE. An unlisted code throws instead of being ignored, so
    // a test that needs another key must get a case here.
    switch (dik) {
    case 1:
        return SDL_SCANCODE_ESCAPE;
    case 14:
        return SDL_SCANCODE_BACKSPACE;
    case 15:
        return SDL_SCANCODE_TAB;
    case 19:
        return SDL_SCANCODE_R;
    case 23:
        return SDL_SCANCODE_I;
    case 28:
        return SDL_SCANCODE_RETURN;
    case 42:
        return SDL_SCANCODE_LSHIFT;
    case 54:
        return SDL_SCANCODE_RSHIFT;
    case 57:
        return SDL_SCANCODE_SPACE;
    case 61:
        return SDL_SCANCODE_F3;
    case 200:
        return SDL_SCANCODE_UP;
    case 208:
        return SDL_SCANCODE_DOWN;
    default:
        throw std::invalid_argument("no scancode for key " + std::to_string(dik));
    }
}

} // namespace

// Puts a stone of shape k straight into slot i, without hanging or dropping it. The physics world
// and the collision shape k must already exist.
void PlaceStone(int i, int k, const D3DXMATRIX& pose)
{
    auto* body = new TPXBody(PhysicsWorld->GetNewtonWorld(), StoneCollisions[k]->GetHandle());
    body->SetMatrix(pose);
    StoneBodies[i] = body;
    StoneSequence[i] = static_cast<int8_t>(k);
    // The count only rises: filling slot 3 and then slot 1 leaves it at 3.
    PlacedCount = std::max(PlacedCount, i);
}

D3DXMATRIX Turned(float degrees, float x, float y)
{
    D3DXMATRIX m;
    // This call fills the whole matrix, so the position has to be written after it. With row
    // vectors the turn comes first and then the shift: Turned(90, 2, 5) takes the local point (1,
    // 0) to (2, 6).
    D3DXMatrixRotationZ(&m, degrees * 3.14159265f / 180.0f);
    m._41 = x;
    m._42 = y;
    return m;
}

GameHarness::GameHarness(float frameTime) : frameTime_(frameTime)
{
    namespace fs = std::filesystem;
    // The records are deleted from this copy, so the source data set keeps its files.
    fs::copy(STACKVALE_DATAS_DIR, folder_.Path(), fs::copy_options::recursive);
    // No records: every test starts from a set nobody has played.
    for (const auto& set : fs::directory_iterator(fs::path(folder_.Path()) / "LEVELS"))
        if (fs::is_directory(set.path() / "HISCORE"))
            for (const auto& file : fs::directory_iterator(set.path() / "HISCORE"))
                fs::remove(file.path());
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(SDL_GetError());
    SDL_SetHint(NoMouseHint, "0");
    // Game state lives in globals that outlast a harness, so what an earlier test left there is
    // reset before anything is built on it.
    ResetProgramState();
    ResetLevelSetState();
    ResetLevelState();
    ResetTryState();
    Encrypt = &encrypt_;
    previousEngine_ = Engine;
    Engine = &engine_;
    engine_.Input = std::make_unique<TQVInputEngine>(nullptr);
    engine_.ElapsedTime = frameTime_;
    previousGame_ = MainGame;
    MainGame = &game_;
    LevelServices = &Services;
    // The game's own states run the game controller's handlers; the
    // loading screen, the menu frame and the hint page's screen do not run.
    previousHandlers_ = StateHandlers;
    StateHandlers = ProgramStateHandlers();
    // Frame skips a state whose handler is null, and a null BigHint also makes it turn that state
    // into play.
    StateHandlers.LoadingFrame = StateHandlers.MenuFrame = StateHandlers.BigHint = nullptr;
    StateHandlers.NameKey = nullptr;
    // The sound engine on SDL's dummy output, whose mixer the harness
    // renders itself; the numbered sounds as the loading screen loads them.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    music_ = new TQVMusicEngine();
    if (FAILED(music_->Initialize(nullptr, 128, 8)))
        throw std::runtime_error("the sound engine did not start");
    // With the device detached, sound advances only as Frame renders it, in step with game time
    // rather than real time.
    music_->Performance->DetachDevice();
    music_->Listener = [this](TSoundRequest request, int slot, uint32_t value) {
        calls_.push_back({request, slot, value, frames_});
    };
    previousMusic_ = MusicEngine;
    MusicEngine = music_;
    SoundAvailable = true;
    TMenu().LoadSounds();
    SoundOn = true;
    MusicMode = 0;
    FrameTick = static_cast<uint32_t>(clock_);
    game_.CreatePhysicsWorld();
    game_.LoadStoneSilhouettes();
    // Requests made during set-up are dropped, so the log starts with the test's own sounds.
    calls_.clear();
}

GameHarness::~GameHarness()
{
    // Camera and SkyBox are cleared only if DrawOn set them.
    if (camera_)
        Camera = nullptr;
    if (sky_)
        SkyBox = nullptr;
    // Bodies and resources are freed while Engine, MainGame and MusicEngine have not yet been put
    // back.
    FreeStoneBody(HangingBody);
    FollowTarget.reset();
    game_.FreeGameResources();
    LevelServices = nullptr;
    // If the global no longer points at this engine, other code has replaced or cleared it, and
    // deleting music_ here could free it twice.
    if (MusicEngine == music_)
        delete music_;
    MusicEngine = previousMusic_;
    StateHandlers = previousHandlers_;
    MainGame = previousGame_;
    engine_.Input.reset();
    Engine = previousEngine_;
    Encrypt = nullptr;
    // The event subsystem is reference counted and may stay up for another user, so unread input
    // is flushed to keep it from reaching the next test.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void GameHarness::StartFromMenu(const std::string& set, int level)
{
    LevelSetNames.Clear();
    for (const std::string& name : rtl::ListFolders("LEVELS"))
        LevelSetNames.Add(name);
    // A name that is not found leaves the first set chosen, with no error. The choice must be made
    // before the level files and records are read.
    CurLevelSet = 0;
    for (int i = 0; i < LevelSetNames.Count(); ++i)
        if (LevelSetNames[i] == set)
            CurLevelSet = static_cast<uint8_t>(i);
    game_.ScanLevelFiles();
    game_.LoadRecords();
    LevelData.CurLevel = static_cast<int16_t>(level);
    game_.StartLevelFromMenu();
}

bool GameHarness::Enter(const std::string& set, int level)
{
    StartFromMenu(set, level);
    // If the start did not lead to the fade-out, this returns false without running a frame.
    return GameState == GameStateMenuFadeOut && RunUntil([] { return GameState == GameStatePlay; }, 400);
}

void GameHarness::PutVariant(int n, const std::function<void(TLevelFile&)>& change, int from) const
{
    rtl::TStringList lines;
    Encrypt->LoadStrings(LevelFileName("BASICS", from), 1, lines, static_cast<int32_t>(TextFileKey), true);
    TLevelFile level = ReadLevelFile(lines, false);
    // Cleared before the change runs, so a test can still set a hint page of its own.
    level.BigHint = 0;
    change(level);
    PutLevel(LevelFileName("BASICS", n), level);
}

void GameHarness::DrawOn(RenderTestDevice& device)
{
    device.Attach(engine_);
    // The screen is the device's back buffer: full-screen pictures and the
    // layouts cover it.
    engine_.Width = device.Width;
    engine_.Height = device.Height;
    engine_.Sprites = std::make_unique<TQVSpriteEngine>();
    engine_.Sprites->Init(device.Device);
    camera_ = std::make_unique<TCamera>(device.Device);
    camera_->Aspect = 4.0f / 3;
    // 0.7854 radians is 45 degrees.
    camera_->SetProjection(0.7854f, camera_->Aspect, 5.0f, 400.0f);
    Camera = camera_.get();
    sky_ = std::make_unique<TSkyBox>();
    SkyBox = sky_.get();
}

void GameHarness::Frame()
{
    // Time moves before the handler runs. At 1/64 s the clock goes from 1000 to 1015.625 and the
    // tick reads 1015; the double keeps the fraction, so 64 frames add exactly 1000 ms.
    clock_ += 1000.0 * frameTime_;
    FrameTick = static_cast<uint32_t>(clock_);
    engine_.ElapsedTime = frameTime_;
    ++frames_;
    if (GameState == GameStateBigHint && !StateHandlers.BigHint)
        GameState = GameStatePlay;
    if (TNotifyProc handler = HandlerOfState(GameState))
        handler();
    // The fraction of a sample is carried over. A rate of 44100 at 1/64 s would owe 689.0625
    // samples: 689 are rendered, and the remainders add up to one extra every 16 frames.
    mixOwed_ += dsound::MixRate * static_cast<double>(frameTime_);
    const auto mix = static_cast<size_t>(mixOwed_);
    mixOwed_ -= static_cast<double>(mix);
    std::vector<int16_t> out(mix * dsound::MixChannels);
    // The samples are thrown away; rendering serves to move the playing sounds forward.
    if (MusicEngine == music_)
        music_->Performance->Mixer()->Render(out.data(), mix);
}

bool GameHarness::AskedIn(int frame, TSoundRequest request, int slot, uint32_t value) const
{
    // The value counts only for Repeats requests; for the others it is ignored.
    return std::any_of(calls_.begin(), calls_.end(), [&](const TSoundCall& c) {
        return c.Frame == frame && c.Slot == slot && c.Request == request
               && (request != TSoundRequest::Repeats || c.Value == value);
    });
}

int GameHarness::Plays(int slot) const
{
    const std::vector<int> played = Played();
    return static_cast<int>(std::count(played.begin(), played.end(), slot));
}

int GameHarness::FramesUntil(const std::function<bool()>& done, int maxFrames)
{
    // Runs a frame before each test, unlike RunUntil, so the result is at least 1 even if the
    // condition already held.
    for (int n = 1; n <= maxFrames; ++n) {
        Frame();
        if (done())
            return n;
    }
    return -1;
}

std::vector<int> GameHarness::Played(int from) const
{
    std::vector<int> slots;
    for (const TSoundCall& call : calls_)
        if (call.Request == TSoundRequest::Play && call.Frame >= from)
            slots.push_back(call.Slot);
    return slots;
}

bool GameHarness::RunUntil(const std::function<bool()>& done, int maxFrames)
{
    for (int i = 0; i < maxFrames; ++i) {
        if (done())
            return true;
        Frame();
    }
    // One more test after the loop, so that the last frame's effect counts.
    return done();
}

void GameHarness::Frames(int count)
{
    for (int i = 0; i < count; ++i)
        Frame();
}

void GameHarness::Key(int dik, bool down)
{
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = ScancodeOf(dik);
    SDL_PushEvent(&event);
}

void GameHarness::MouseMove(int dx, int dy)
{
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    SDL_PushEvent(&event);
}

void GameHarness::Button(int button, bool down)
{
    SDL_Event event = {};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    // 0 is the left button, any other number the right.
    event.button.button = static_cast<uint8_t>(button == 0 ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
}

bool GameHarness::SteerTo(float x)
{
    // Distance moved per mouse count. At camera distance 80 and multiplier 1 it is 0.03, so a move
    // of 1.5 takes 50 counts. Zero would mean the mouse cannot steer, and the division below needs
    // it nonzero.
    const float perCount = CameraDistance / 80.0f * 0.03f * static_cast<float>(LevelData.MouseMulX);
    if (perCount == 0)
        return false;
    MouseMove(static_cast<int>(std::lround((x - ControlMatrix._41) / perCount)), 0);
    int still = 0;
    return RunUntil(
        [&] {
            if (!HangingBody)
                return false;
            D3DXVECTOR3 v;
            HangingBody->GetVelocity(v);
            // The stone must be near the control position and slow for 11 tests in a row; one miss
            // starts the count again. A single test proves little: a swinging stone passes through
            // the position, and the first test runs before the queued mouse move is read.
            still =
                std::fabs(HangingMatrix._41 - ControlMatrix._41) < 0.05f && D3DXVec3Length(&v) < 0.05f ? still + 1 : 0;
            return still > 10;
        },
        600);
}

void GameHarness::Drop()
{
    Key(57, true);
    // Frames run between press and release so that the game sees the key held; queued back to
    // back, both events would wait for the same frame.
    Frames(2);
    Key(57, false);
    Frames(2);
}

bool GameHarness::LowerUntilDropped()
{
    const int placed = PlacedCount;
    for (int i = 0; i < 1200; ++i) {
        // Tested before the body, since a stone that has just been placed may no longer be the
        // hanging one.
        if (PlacedCount > placed)
            return true;
        if (!HangingBody)
            return false;
        MouseMove(0, 2);
        Frame();
    }
    return false;
}

bool GameHarness::PlaceOnTop()
{
    if (!WaitForNextStone())
        return false;
    // With no stone to aim at, the target is the middle, x = 0.
    const float x = PlacedCount > 0 && TopStone ? StoneMatrices[TopStone]._41 : 0.0f;
    return SteerTo(x) && LowerUntilDropped();
}

// There is no early exit: if no stone comes, false is returned only after maxFrames frames.
bool GameHarness::WaitForNextStone(int maxFrames)
{
    // The stone cannot be steered before the camera's fly-in has ended.
    return RunUntil(
        [] { return GameState == GameStatePlay && StoneHanging && AppearAlpha >= 255 && HangingBody && !IntroPending; },
        maxFrames);
}
