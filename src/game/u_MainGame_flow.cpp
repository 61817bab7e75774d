// The flow of a level around the play frame: entering the game from the menu
// (state 50), the level change (30, 35, 40), the return to the menu (60, 65,
// 70), the start and the end of a try, the game defaults and the level music.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "audio/u_music.h"
#include "framework/qv_engine.h"
#include "framework/u_camera.h"
#include "framework/u_input.h"
#include "framework/u_surface.h"
#include "framework/u_texture.h"
#include "game/u_GameHost.h"
#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_GameTypes.h"
#include "game/u_MainGame.h"
#include "game/u_MainGame_internal.h"
#include "game/u_OptionalFiles.h"
#include "game/u_ScenePasses.h"
#include "physics/u_pxBody.h"
#include "physics/u_qvxEvents.h"
#include "physics/u_rkEvent.h"
#include "platform/rtl/rtl_convert.h"
#include "platform/rtl/rtl_files.h"
#include "platform/rtl/rtl_random.h"
#include "platform/win/win_clock.h"
#include "ui/u_Cursor.h"
#include "ui/u_Effects.h"
#include "ui/u_MenuKit.h"
#include "ui/u_Variables.h"

// Each frame of these states steps FadeAlpha and, once a fade is complete, moves GameState on, so
// a level is loaded behind a black screen. StartLevelFromMenu and EndLevel choose the first state;
// StateMenuFadeOut, StateLevelChange and StateReturnToMenu carry it through. The way in from the
// menu and the level change meet in GameStateLevelChangeLoad, where StartLevel resets the try,
// builds the stone sequence and places the first stone. Solved, ReplaySame, FinishCode and
// QuickRestart carry the outcome of a try across those frames, so on a level change they are
// cleared only after the load step has read them.
TGameHost* GameHost = nullptr;

namespace {

// A fade covers 255 steps of alpha at 300 per second.
constexpr float FadeRate = 300.0f;
// The message that a record could not be saved stays as long as a solved
// level's message does before the level changes.
constexpr uint32_t RecordNotSavedWait = 3000;
// The level music must report playing within this time, or it is switched off.
constexpr uint32_t MusicStartWait = 5000;
constexpr uint32_t MessageShowTime = 5000;

// Blocks the calling thread until slot 1 reports playing, so the rest of StartLevel runs only once
// the music is heard or given up.
void StartMusicAndWait()
{
    if (MusicMode == 0 || !MusicEngine)
        return;
    // A slot without music (its file missing or broken) cannot start: the
    // level plays without it, at once.
    if (FAILED(MusicEngine->PlayOgg(1)))
        return;
    // The unsigned difference of two tick counts stays right when the counter wraps: from
    // 0xFFFFFFF0 to 0x00000010 is 32.
    const uint32_t start = GetTickCount();
    while (!MusicEngine->IsOggPlaying(1)) {
        if (GetTickCount() - start > MusicStartWait) {
            // This reaches beyond the level: with MusicMode at 0 the next StartMusicAndWait
            // returns at once, and PlayLevelMusic and the menu music are skipped too.
            CurrentMusic = 0;
            MusicMode = 0;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The tower measures and the last try's bodies, gone before anything of the
// new try is computed from them.
void ClearTry()
{
    // Taken by reference, so that FreeStoneBody sets the array's own slot to null; empty slots are
    // passed over.
    for (TPXBody*& body : StoneBodies)
        FreeStoneBody(body);
    // The held body must not also stand in StoneBodies: only the pointer handed over is set to
    // null, and a second pointer to the same body would delete it twice.
    FreeStoneBody(HangingBody);
    FollowTarget.reset();
    FinishCode = FinishRunning;
    TowerHeight = TowerLeft = TowerRight = 0;
    PlacedCount = 0;
}

// Pose and both velocities go back together, so a base pushed about in the last try starts neither
// out of place nor still moving.
void ResetBase()
{
    if (!BaseBody)
        return;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    BaseBody->SetMatrix(identity);
    BaseBody->SetVelocity(D3DXVECTOR3(0, 0, 0));
    BaseBody->SetOmega(D3DXVECTOR3(0, 0, 0));
}

// A picture of the data folder into a texture slot (nothing headless).
void LoadPicture(const std::string& name, TQVTexture& texture)
{
    // Without the file the slot keeps the picture it already held.
    if (CanDraw() && rtl::FileExists(name))
        LoadTexture(name, 0, 1, texture, 1, static_cast<int32_t>(DataFileKey), true);
}

// The menu page under the fades of states 50 and 70, drawn as the menu frame
// draws it, then the fade.
void DrawMenuUnderFade()
{
    if (!CanDraw() || !MenuKit)
        return;
    BeginSprites();
    MenuKit->DrawMenuPage();
    DrawFade();
    EndSprites();
}

// The win sound takes the slot of GameSound::NextStone, so that slot no longer holds its former
// sound afterwards. The level set's own file goes before the common one; with neither present, the
// slot is played with what it held.
void LoadWinSound()
{
    if (!SoundOn || !MusicEngine)
        return;
    const std::string own = "SOUNDS\\" + LevelSetName() + "\\WIN.K4V";
    const std::string name = rtl::FileExists(own) ? own : "SOUNDS\\WIN.K4V";
    if (rtl::FileExists(name))
        LoadSoundOrLeaveOut(*MusicEngine, name, GameSound::NextStone);
    PlayGameSound(GameSound::NextStone);
}

} // namespace

// A level whose data cannot be loaded ends the program, through the front end.
[[noreturn]] void EndOnBrokenData(const std::string& text)
{
    if (GameHost)
        GameHost->EndOnBrokenData(text);
    // Reached without a host, and also should the host's call return; the abort is what keeps the
    // promise of [[noreturn]].
    std::fprintf(stderr, "Stackvale: %s\n", text.c_str());
    std::abort();
}

// Without an engine or its input nothing counts as held, so a headless run needs no check of its
// own; ButtonDown does the same.
bool KeyDown(int key)
{
    return Engine && Engine->Input && Engine->Input->KeyDown(key);
}

bool ButtonDown(int button)
{
    return Engine && Engine->Input && Engine->Input->MouseButtonDown(button);
}

uint16_t Pixel(double value)
{
    // Clamped before the narrowing, since a cast alone would wrap: -1 would become 65535 instead
    // of 0, and 65536 would become 0 instead of 65535.
    return static_cast<uint16_t>(std::clamp(rtl::Round(value), 0, 65535));
}

void PlayGameSound(int slot, bool always)
{
    if ((SoundOn || always) && MusicEngine)
        MusicEngine->PlaySound(0x4080, slot, nullptr);
}

// With the sounds off this does nothing, even for a slot that was started with always.
void StopGameSound(int slot)
{
    if (SoundOn && MusicEngine && MusicEngine->IsSoundPlaying(slot))
        MusicEngine->StopSound(slot);
}

void FreeStoneBody(TPXBody*& body)
{
    if (!body)
        return;
    // The event knows the stone by its Newton body, which can only be asked for while the object
    // still exists, so this stands before the delete.
    if (StoneContactEvent && StoneContactEvent->WatchedBody == body->GetNewtonBody())
        StoneContactEvent->WatchBody(nullptr);
    delete body;
    // The caller's pointer is cleared, which makes a second call harmless; ClearTry relies on it,
    // running both on leaving the menu and again in StartLevel.
    body = nullptr;
}

D3DXMATRIX PoseAt(float x, float y, float z)
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    // Direct3D multiplies row vectors, so the translation sits in the fourth row.
    m._41 = x;
    m._42 = y;
    m._43 = z;
    return m;
}

bool CanDraw()
{
    return Engine && Engine->Device;
}

// EndShine tests the same conditions again: EnvMapOn must not change between the two, or the
// projection on stage 1 would be left on.
void BeginShine()
{
    if (!EnvMapOn || !CanDraw())
        return;
    Engine->BindTexture(1, ShineTexture);
    Engine->EnableScreenProjection(1, IdentityMatrix(), 1);
}

void EndShine()
{
    if (EnvMapOn && CanDraw())
        Engine->DisableScreenProjection(1);
}

// The step follows the frame time, so a full fade takes about 0.85 s at any frame rate. With
// frames of 0.02 s the step is 6: fading out from 0, the 43rd frame goes from 252 to 258, is cut
// to 255 and returns true.
bool StepFade(bool out, bool belowZero)
{
    // Read without a check: unlike the drawing helpers, a fade needs the engine even when there is
    // no device.
    const float dt = Engine->ElapsedTime;
    if (out) {
        FadeAlpha += FadeRate * dt;
        if (FadeAlpha > 255) {
            FadeAlpha = 255;
            return true;
        }
        return false;
    }
    FadeAlpha -= FadeRate * dt;
    // Landing exactly on 0 ends the fade at once without belowZero; with it, one more frame passes
    // before the state may change.
    if (belowZero ? FadeAlpha < 0 : FadeAlpha <= 0) {
        FadeAlpha = 0;
        return true;
    }
    return false;
}

void DrawFade()
{
    if (!CanDraw() || !Engine->Sprites || !BlackTexture.Texture)
        return;
    // Alpha fills the top byte and leaves the colour black: 127.5 rounds to 128 and gives
    // 0x80000000. The clamp keeps the value within that byte.
    const auto alpha = static_cast<uint32_t>(std::clamp(RoundHalfEven(FadeAlpha), 0, 255));
    Engine->Sprites->DrawScaled(0, 0, static_cast<float>(Engine->Width), static_cast<float>(Engine->Height),
                                BlackTexture, true, alpha << 24);
}

void BeginSprites()
{
    if (CanDraw() && Engine->Sprites)
        Engine->Sprites->BeginDraw();
}

void EndSprites()
{
    if (CanDraw() && Engine->Sprites)
        Engine->Sprites->EndDraw();
}

void BeginStateFrame(bool shake)
{
    if (Cursor)
        Cursor->KeepInWindow();
    if (shake)
        MainGame->UpdateShake();
    if (WobbleStones || WobbleTarget)
        MainGame->UpdateWobble();
    if (LevelData.LightSpin != 0)
        MainGame->RotateLight();
}

// Fills StoneSequence from position 1: first the level's fixed stones, then random ones, then 0
// for no stone. With a StoneCount of -10 and a SequenceLength of 4, positions 1 to 4 are fixed, 5
// to 10 random and the rest 0. A tower-builder level keeps the sequence it already has.
void BuildStoneSequence()
{
    if (TowerBuilder)
        return;
    int k = LevelData.SequenceLength;
    int t = std::abs(LevelData.StoneCount);
    // The fixed part cannot outlast the stones. A StoneCount of 0 means no end, and as t is then 0
    // it also cuts the fixed part to nothing, leaving every position random outside target mode.
    if (t < k) {
        k = t;
        LevelData.SequenceLength = static_cast<uint8_t>(t);
    }
    for (int i = 1; i <= k; ++i)
        StoneSequence[i] = LoadedSequence[i];
    if (LevelData.TargetMode) {
        // A target tower is a stock of stones: the count stays negative, as the
        // target load set it, so the screen keeps showing the stones to use.
        LevelData.StoneCount = static_cast<int16_t>(-RecordTowerCount);
        LevelData.RequiredStones = RecordTowerCount;
        t = RecordTowerCount;
        // With differing lengths the target's own stones replace the whole sequence, the fixed
        // part included; with equal lengths the loaded sequence stands.
        if (t != k)
            for (int i = 1; i <= t; ++i)
                StoneSequence[i] = TargetSequence[i];
        for (int i = t + 1; i <= MaxSequence; ++i)
            StoneSequence[i] = 0;
        // Only neighbours are exchanged, so the stock of stones stays the same, and the first k
        // places are never touched: with k = 3 and t = 6 the pairs are 6-5 and 5-4. Going
        // downwards, one stone can be carried forward several places in a single pass.
        // ShuffleSwaps is the chance of each exchange in percent.
        if (LevelData.SwapAllowed && k + 2 <= t)
            for (int i = t; i >= k + 2; --i)
                if (rtl::Random(100) < TargetData.ShuffleSwaps)
                    std::swap(StoneSequence[i], StoneSequence[i - 1]);
        return;
    }
    const int kinds = LevelData.KindCount;
    for (int i = k + 1; i <= MaxSequence; ++i) {
        if (LevelData.StoneCount != 0 && i > t) {
            StoneSequence[i] = 0;
            continue;
        }
        int kind = rtl::Random(kinds) + 1;
        // A repeat is drawn once more, and if it repeats again the next kind is taken, going
        // round: of 4 kinds, 2 becomes 3 and 4 becomes 1. The last fixed stone counts as a
        // predecessor too. With a single kind the result is 1 again, so repeats remain.
        if (LevelData.NoRepeat && i > 1 && kind == StoneSequence[i - 1]) {
            kind = rtl::Random(kinds) + 1;
            if (kind == StoneSequence[i - 1])
                kind = kind % kinds + 1;
        }
        StoneSequence[i] = static_cast<int8_t>(kind);
    }
}

void TMainGame::InitGame()
{
    PlayerName = "JOHN DOE";
    PreviousPlayerName = PlayerName;
    MessageLines.Clear();
    LevelData.LevelGravity = 0;
    OutlineOn = true;
    CurLevelSet = 0;
    DistortionCameraZ = -40;
    ManualPending = true;
    StartAfterManual = false;
    LevelData.CurLevel = 1;
    ScanLevelFiles();
    SceneLight = TSceneLight();
    if (CanDraw()) {
        const auto& a = SceneLight.ColourA;
        const auto& b = SceneLight.ColourB;
        const auto& v = SceneLight.MainVector;
        // The diffuse colour comes first and the ambient second, so ColourB goes before ColourA.
        Engine->SetDirectionalLight({b[0], b[1], b[2], b[3]}, {a[0], a[1], a[2], a[3]}, {0, 0, 0, 0},
                                    D3DXVECTOR3(v[0], v[1], v[2]), 0, 0);
    }
    if (Camera) {
        // In radians, a view of 45 degrees.
        Camera->FOV = 0.7854f;
        Camera->SetProjection(Camera->FOV, Camera->Aspect, 5.0f, 400.0f);
    }
    PlainLook = false;
}

// Enters the level's data at once, but leaves textures and models to the load step, which runs
// when the menu has faded to black.
void TMainGame::StartLevelFromMenu()
{
    StartAfterManual = false;
    ManualPending = false;
    QuickRestart = false;
    FadeAlpha = 0;
    GameState = GameStateMenuFadeOut;
    // Nothing of the last try lives on into the new one: the keys of state
    // 50 would otherwise act on its stones and its outcome.
    ClearTry();
    StoneHanging = false;
    AppearAlpha = -100;
    EndTimer = 0;
    EnterLevel(LevelData.CurLevel, false);
    RecordTowerCount = 0;
    Solved = false;
    LoadRecordTower();
    // Makes the coming StartLevel load the level's music, which a mere retry does not ask for
    // here.
    MusicPending = true;
}

// Expects the level's data and resources to be loaded. Everything the last try left behind is
// reset before the first stone is placed, as the later steps read those values.
void TMainGame::StartLevel()
{
    StartLevelScene();
    if (MusicPending)
        PlayLevelMusic();
    StartMusicAndWait();
    ComputeUnlockedLevel();
    // The tower of the last try is gone before the tutorial page measures
    // its goals from it.
    ClearTry();
    TowerCalm = false;
    ParticleBurst = false;
    Solved = SetCompleted = ReplaySame = RecordChanged = NewRecord = LimitCrossed = false;
    SwapLatch = StoneTilted = CameraPullBack = false;
    StoneHanging = GoalMissing = AllowMove = AllowTurn = DropReleased = true;
    ShakeEnd = 0;
    LevelData.WaitButtonsUp = false;
    Tutorial.Active = Tutorial.HasFile;
    LineCount = Tutorial.Active ? 12 : 9;
    if (Tutorial.Active) {
        // A negative StartValue begins at page 0; StateLevelChange turns it positive after a
        // finished try.
        Tutorial.Page = static_cast<int8_t>(Tutorial.StartValue >= 0 ? Tutorial.StartValue : 0);
        ParseTutorialStep(static_cast<uint8_t>(Tutorial.Page));
    }
    MessageDeadline = FrameTick + MessageShowTime;
    MaxStoneSpeed = 0;
    LevelData.NextStoneDeadline = 0;
    ResetBase();
    if (GroundContactEvent)
        GroundContactEvent->SecondMarker = 0;
    BurstTime = 0;
    FailReason = FailNotGiven;
    MessageState = 255;
    // Above the limit up to which a stone is drawn as fading, so the first stone and its shadow
    // appear solid at once.
    AppearAlpha = 255.3f;
    EndTimer = 0;
    StableTime = MessageAlpha = SettleTime = CalmTime = LimitTime = NoStonesTime = 0;
    // With an intro pending, the camera's distance and height are left as they are; the angles and
    // the sideways target are reset in either case.
    if (!IntroPending) {
        CameraDistance = DefaultCameraDistance;
        CameraTarget[1] = CameraGoal[1] = 2.0f;
    }
    CameraPitch = 60;
    CameraYaw = 180;
    CameraTarget[0] = CameraTarget[2] = 0;
    FollowSpeedX = FollowSpeedY = 0;
    if (LevelData.TargetMode)
        ClearSilhouetteCoverage();
    DropPoints = LevelData.StartPoints;
    // The goal markers light up by these extents as well as by the tower, so old values would show
    // goals as reached.
    LevelData.HangMinX = LevelData.HangMaxX = LevelData.HangMaxY = 0;
    // The hanging stone's kind is read from the sequence at PlacedCount + 1, so the sequence must
    // be complete before a stone is placed.
    BuildStoneSequence();
    PlaceFirstStone();
    UpdateHudText(true);
    CreateHeldStoneBody();
    PlayGameSound(GameSound::LevelStart);
    if (AmbientLoop && SoundOn && MusicEngine) {
        MusicEngine->StopSound(GameSound::Ambient);
        MusicEngine->SetSoundRepeats(0xFFFFFFFF, GameSound::Ambient);
        PlayGameSound(GameSound::Ambient);
    }
}

void TMainGame::EndLevel()
{
    StopGameSound(GameSound::Countdown);
    StopGameSound(GameSound::LimitWarning);
    StopGameSound(GameSound::Ambient);
    // A record that could not be written is told in the message box, which
    // stays up through one more end wait before the level goes.
    if (NewRecord && !SaveRecord()) {
        ShowRecordNotSaved();
        EndTimer = FrameTick + RecordNotSavedWait;
        return;
    }
    // The fade out counts up from here, whichever of the two ways is taken.
    FadeAlpha = 0;
    GameState = GameStateLevelChangeFirst;
    // Solving the highest level leads back to the menu instead of to a next level, and
    // StateReturnToMenu reads this flag to choose its page.
    SetCompleted = Solved && LevelData.CurLevel == LevelData.HighestLevel && !QuickRestart;
    if (SetCompleted)
        GameState = GameStateReturnFirst;
}

// Only loads and sets up slot 1; StartMusicAndWait starts it.
void TMainGame::PlayLevelMusic()
{
    if (MusicMode > 0 && !LevelData.MusicName.empty() && MusicEngine) {
        const std::string own = "MUSIC\\" + LevelData.MusicName + ".OGG";
        const std::string name = rtl::FileExists(own) ? own : "MUSIC\\DEFAULT.OGG";
        LoadMusicOrLeaveOut(*MusicEngine, name, 1);
        MusicEngine->SetOggLoops(0xFFFFFFFF, 1);
        MusicEngine->SetOggVolume(MusicVolume * 2 + 2, 1);
    }
    // Cleared even when nothing was loaded, so the next try does not ask again.
    MusicPending = false;
}

void TMainGame::StateMenuFadeOut()
{
    if (Cursor)
        Cursor->KeepInWindow();
    if (WobbleStones || WobbleTarget)
        UpdateWobble();
    HandleGameKeys();
    // The keys may have left the state (ESC): the rest belongs to state 50.
    if (GameState != GameStateMenuFadeOut)
        return;
    const bool done = StepFade(true, false);
    DrawMenuUnderFade();
    if (done) {
        for (int line = 5; line <= 7; ++line)
            Lines[line].XOffset = Lines[line].Spacing = 0;
        GameState = GameStateLevelChangeLoad;
    }
}

void TMainGame::StateLevelChange()
{
    BeginStateFrame(false);
    HandleGameKeys();
    // The state as the keys left it (ESC in state 30 goes to 60).
    const uint8_t state = GameState;
    // Not drawn in the load state, where the resources of the scene are being exchanged.
    if (state == GameStateLevelChangeFirst || state == GameStateLevelChangeLast)
        RenderLevelScene(DistortionOn, state == GameStateLevelChangeLast || FinishCode == FinishRunning);
    if (state == GameStateLevelChangeFirst) {
        const bool done = StepFade(true, false);
        BeginSprites();
        DrawMessageBox();
        DrawFade();
        EndSprites();
        if (done)
            GameState = GameStateLevelChangeLoad;
    } else if (state == GameStateLevelChangeLoad) {
        // A solved level moves on to its neighbour unless a replay was asked for; a failed one
        // stays and needs no new EnterLevel.
        if (Solved && !ReplaySame) {
            EnterLevel(NeighbourLevel(true), false);
            RecordTowerCount = 0;
            LoadRecordTower();
        } else if (TowerBuilder && ReplaySame) {
            // The tower-builder sequence grows with the record.
            EnterLevel(LevelData.CurLevel, false);
            RecordTowerCount = 0;
        }
        if (ReplaySame && RecordChanged)
            LoadRecordTower();
        // Textures need the graphics device; the rules also run without one.
        if (!QuickRestart && !LoadLevelResources(CanDraw(), true, false))
            EndOnBrokenData(ResourceError);
        // Cleared only here, because a quick restart skips the loading above and goes on with the
        // resources in place.
        QuickRestart = false;
        // A StartValue of -3 opens the tutorial at page 0 on the first try and, once a try has
        // finished, at page 3. This must come before StartLevel, which reads StartValue and sets
        // FinishCode back to FinishRunning.
        if (FinishCode != FinishRunning)
            Tutorial.StartValue = static_cast<int8_t>(std::abs(Tutorial.StartValue));
        StartLevel();
        GameState = GameStateLevelChangeLast;
        // This frame shows plain black; the new scene is first drawn in the next one, under the
        // fade in.
        FadeAlpha = 255;
        BeginSprites();
        DrawFade();
        EndSprites();
        UpdateCamera();
    } else if (state == GameStateLevelChangeLast) {
        const bool done = StepFade(false, true);
        BeginSprites();
        DrawFade();
        EndSprites();
        if (done)
            GameState = LevelData.BigHint >= 1 ? GameStateBigHint : GameStatePlay;
    }
}

// Runs in three phases: the level fades out, one black frame builds the menu page, and the page
// fades in.
void TMainGame::StateReturnToMenu()
{
    if (WobbleStones || WobbleTarget)
        UpdateWobble();
    if (GameState == GameStateReturnFirst) {
        if (LevelData.LightSpin != 0)
            RotateLight();
        RenderLevelScene(false, FinishCode == FinishRunning);
        const bool done = StepFade(true, false);
        BeginSprites();
        DrawMessageBox();
        if (CanDraw() && MenuKit)
            MenuKit->DrawLines();
        DrawFade();
        EndSprites();
        if (done)
            GameState = GameStateReturnFirst + 5;
    } else if (GameState == GameStateReturnFirst + 5) {
        GameState = GameStateReturnLast;
        HoveredLine = 0;
        if (SetCompleted) {
            MenuPage = PageSetSolved;
            const std::string own = "LEVELS\\" + LevelSetName() + "\\CONGR.K4G";
            LoadPicture(rtl::FileExists(own) ? own : "GRAPHICS\\CONGR.K4G", CurrentPicture);
            LoadWinSound();
        } else {
            MenuPage = PageLevel;
            LoadPicture("GRAPHICS\\M-" + std::to_string(MenuPage) + ".K4G", CurrentPicture);
            LoadPicture("GRAPHICS\\CORNER2.K4P", PreviewFrame2Texture);
        }
        if (GameHost)
            GameHost->BuildMenuPage();
        // The level's music stops before the menu's may begin; the page of a solved set gets no
        // menu music, so its win sound is heard alone.
        if (MusicEngine)
            MusicEngine->StopOgg(1);
        if (MusicMode > 0 && MenuPage != PageSetSolved && GameHost)
            GameHost->PlayMenuMusic();
        FadeAlpha = 255;
        BeginSprites();
        DrawFade();
        EndSprites();
    } else {
        if (GameHost)
            GameHost->MenuKeyEdges();
        // The main page does not wait for the fade and goes to the menu state at once.
        if (MenuPage == PageMain) {
            GameState = GameStateMenu;
            MouseState.LeftClick = MouseState.LeftDown = MouseState.RightClick = MouseState.RightDown = false;
            return;
        }
        if (GameHost)
            GameHost->MenuHotkeys();
        const bool done = StepFade(false, false);
        DrawMenuUnderFade();
        if (done) {
            GameState = GameStateMenu;
            EffectState = 0;
            // Clicks made during the fade are dropped, so that the menu does not act on them.
            MouseState.LeftClick = MouseState.LeftDown = MouseState.RightClick = MouseState.RightDown = false;
        }
        if (MenuKit)
            MenuKit->UpdateLineHover();
        if (ShowFPS && MenuKit)
            MenuKit->DrawFPS();
    }
}
