// The play frame (game state 20) and the rules of a try: the scan of the
// placed stones, the goals and limits, the stability countdown, points and
// record, and the end of a failed try.
#include <algorithm>
#include <cmath>

#include "audio/u_music.h"
#include "framework/qv_engine.h"
#include "framework/u_helperfunctions.h"
#include "framework/u_input.h"
#include "framework/u_surface.h"
#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_GameTypes.h"
#include "game/u_MainGame.h"
#include "game/u_MainGame_internal.h"
#include "physics/u_pxBody.h"
#include "physics/u_pxWorld.h"
#include "physics/u_rkEvent.h"
#include "ui/u_MenuKit.h"
#include "ui/u_Variables.h"

namespace {

// A finished try ends this long after its outcome.
constexpr uint32_t EndWait = 3000;
constexpr uint32_t GroundShake = 500;
// A limit crossed by a calm tower for longer than this fails the try.
constexpr float LimitWait = 2.0f;
// A stone whose hull reaches this low has fallen off.
constexpr float FallenY = -3.0f;
// A tower-builder stone must rest this much higher than the one before.
constexpr float StackStep = 0.5f;
// A goal or limit exists only beyond this distance from the base's centre.
constexpr float NoGoal = 0.5f;
// The tower must meet the goal this long before it counts as calm; the
// countdown ticks from TickFrom and ends at Countdown.
constexpr float CalmWait = 0.3f;
constexpr float TickFrom = 0.5f;
constexpr double Countdown = 5.9;
// With the last stone placed and the goal not met, the try fails after this.
constexpr float NoStonesWait = 2.5f;
constexpr uint16_t MostPoints = 65535;

void DrawPlacedStone(int i, int k, const D3DXMATRIX& matrix)
{
    if (!CanDraw() || !StoneModels[k])
        return;
    D3DXMATRIX world = matrix;
    if (WobbleStones)
        MatrixMultiply(WobbleMatrices[i], matrix, world);
    StoneModels[k]->SetWorldMatrix(world);
    BeginShine();
    SetMaterialColor(LevelData.KindColourR[k], LevelData.KindColourG[k], LevelData.KindColourB[k], 255);
    StoneModels[k]->Render(false, false, false);
    EndShine();
    SetMaterialColor(LevelData.EnvColour[1], LevelData.EnvColour[2], LevelData.EnvColour[3], 255);
}

// The scene before the camera moves, and after it (and the physics step)
// the environment and the stone stages.
void SceneBackground(bool distortion)
{
    if (CanDraw())
        MainGame->RenderSceneBackground(distortion);
    MainGame->UpdateCamera();
}

void SceneBeforeStones()
{
    if (CanDraw())
        MainGame->RenderSceneBeforeStones();
}

void SceneStones(bool updateStone, bool goals)
{
    if (updateStone)
        MainGame->UpdateActiveStone();
    MainGame->UpdateTower();
    if (CanDraw())
        MainGame->RenderSceneAfterStones(goals);
    if (goals)
        MainGame->EvaluateGoals();
}

// The goal test's own failures (no stones left, a stone outside the
// silhouette) end the try like the others: countdown and ambient sound
// stopped, the hanging stone gone, the camera backing off.
void FailByGoalTest(uint8_t reason)
{
    if (reason != FailNotGiven)
        FailReason = reason;
    MainGame->FinishLevel(1);
}

} // namespace

int TryPoints()
{
    return RoundHalfEven(TowerHeight) + DropPoints + TiltBonus;
}

int CountdownSeconds()
{
    // In single precision 5.9 - 1.4 is 4.5 exactly and would show 4.
    return RoundHalfEven(Countdown - static_cast<double>(StableTime));
}

void RenderLevelScene(bool distortion, bool updateStone, bool goals)
{
    SceneBackground(distortion);
    SceneBeforeStones();
    SceneStones(updateStone, goals);
}

void TMainGame::StatePlay()
{
    const float dt = Engine->ElapsedTime;
    BeginStateFrame(true);
    if (FinishCode != FinishRunning && EndTimer == 0)
        EndTimer = FrameTick + EndWait;
    SceneBackground(DistortionOn);
    // A solved tower stands still through its end wait; a failing one moves on.
    if (!(FinishCode == FinishRunning && EndTimer != 0) && PhysicsWorld)
        PhysicsWorld->Update(dt);
    WaitDroppedStoneSettled();
    SceneBeforeStones();
    SceneStones(FinishCode == FinishRunning, true);
    if (FinishCode == FinishRunning)
        CheckLevelGoal();
    BeginSprites();
    DrawMessageBox();
    UpdateHudText(false);
    if (CanDraw() && MenuKit) {
        MenuKit->DrawLines();
        if (ParticleBurst)
            DrawParticleBurst();
    }
    EndSprites();
    HandleGameKeys();
    if (AppearAlpha >= 255 && FinishCode == FinishRunning && EndTimer == 0)
        DropHeldStone();
    if (SlowFrame && CanDraw()) {
        BeginSprites();
        DrawBanner();
        EndSprites();
    }
    if (ShowFPS && MenuKit)
        MenuKit->DrawFPS();
    if (!ButtonDown(0) && !KeyDown(GameKey::Space) && AppearAlpha > 254)
        DropReleased = true;
    if (EndTimer > 0 && FrameTick > EndTimer && !KeyDown(GameKey::Space))
        EndLevel();
    if (Tutorial.Active)
        AdvanceTutorial();
}

void TMainGame::UpdateTower()
{
    TowerHeight = TowerLeft = TowerRight = 0;
    TiltBonus = 0;
    const bool grounded = GroundContactEvent && GroundContactEvent->SecondMarker > 0;
    if (FinishCode == FinishRunning && (grounded || LimitTime > LimitWait)) {
        if (grounded) {
            FailReason = FailGroundContact;
            ShakeEnd = FrameTick + GroundShake;
        }
        FinishLevel(FinishNoStone);
    }
    for (int i = 1; i <= PlacedCount; ++i) {
        const int k = StoneSequence[i];
        if (!StoneBodies[i] || k < 1)
            continue;
        StoneBodies[i]->GetMatrix(StoneMatrices[i]);
        const D3DXMATRIX& m = StoneMatrices[i];
        if (TowerBuilder && FinishCode == FinishRunning && i > 1 && StoneMatrices[i - 1]._42 + StackStep > m._42) {
            FinishLevel(static_cast<uint8_t>(i));
            FailReason = FailBrokeRule;
        }
        if (Tilted(m))
            TiltBonus = static_cast<int16_t>(TiltBonus + LevelData.KindTiltBonus[k]);
        if (StoneHullModels[k])
            ForEachHullVertex(*StoneHullModels[k], m, [&](const D3DXVECTOR3& v) {
                if (v.y > TowerHeight) {
                    TowerHeight = v.y;
                    TopStone = static_cast<uint8_t>(i);
                }
                TowerLeft = std::min(TowerLeft, v.x);
                TowerRight = std::max(TowerRight, v.x);
                if (FinishCode == FinishRunning && v.y <= FallenY) {
                    FinishLevel(static_cast<uint8_t>(i));
                    FailReason = FailFellOff;
                }
            });
        DrawPlacedStone(i, k, m);
    }
}

void TMainGame::EvaluateGoals()
{
    const float dt = Engine->ElapsedTime;
    const bool calm = MaxStoneSpeed < LevelData.CalmSpeed;
    const int height = RoundHalfEven(TowerHeight);
    GoalMissing = false;
    if (LevelData.GoalHeight > NoGoal && !(height > LevelData.GoalHeight))
        GoalMissing = true;
    if (LevelData.GoalLeft < -NoGoal && !(TowerLeft < LevelData.GoalLeft))
        GoalMissing = true;
    if (LevelData.GoalRight > NoGoal && !(TowerRight > LevelData.GoalRight))
        GoalMissing = true;
    const bool previous = LimitCrossed;
    LimitCrossed = (LevelData.LimitHeight > NoGoal && height > LevelData.LimitHeight)
                   || (LevelData.LimitLeft < -NoGoal && TowerLeft < LevelData.LimitLeft)
                   || (LevelData.LimitRight > NoGoal && TowerRight > LevelData.LimitRight);
    // The limit counts only while the try is played: a tower left by R or
    // ESC, or one that already failed, cannot fail (again) or warn.
    if (GameState != GameStatePlay || FinishCode != FinishRunning) {
        LimitTime = 0;
        return;
    }
    if (LimitCrossed && previous && calm) {
        if (LimitTime == 0 && !(MusicEngine && MusicEngine->IsSoundPlaying(GameSound::LimitWarning)))
            PlayGameSound(GameSound::LimitWarning, true);
        LimitTime += dt;
    } else {
        LimitTime = 0;
    }
}

void TMainGame::CheckLevelGoal()
{
    const float dt = Engine->ElapsedTime;
    const bool stonesLeft = KindAt(PlacedCount + 1) != 0;
    // A stone outside the silhouette, as the last coverage test found it; with
    // no stone left to come the coverage is tested every frame once the last
    // stone has settled.
    bool outside = LevelData.TargetMode && OutsideCell;
    if (LevelData.TargetMode && PlacedCount > 0
        && (AppearAlpha > 254.5f || StableTime + dt >= TickFrom || (!stonesLeft && StoneHanging))) {
        CheckSilhouetteCoverage();
        outside = OutsideCell;
        if (outside) {
            if (TargetData.SilhouetteStrict) {
                FailByGoalTest(FailBrokeRule);
                return;
            }
            if (stonesLeft)
                return;
        }
    }
    GoalMet = false;
    if (PlacedCount > 0) {
        // A silhouette is not filled while a stone lies outside it: the
        // countdown runs only for a tower that meets the goal.
        GoalMet = !GoalMissing && !LimitCrossed && LevelData.RequiredStones <= PlacedCount && !outside;
        // With no stone left and the goal not met the try fails; the rest of
        // the test still runs, so the countdown of a goal just lost stops.
        if (!stonesLeft) {
            NoStonesTime += dt;
            if (!GoalMet && NoStonesTime > NoStonesWait && FinishCode == FinishRunning)
                FailByGoalTest(FailNotGiven);
        }
        MaxStoneSpeed = 0;
        for (int i = 1; i <= PlacedCount; ++i) {
            if (!StoneBodies[i])
                continue;
            D3DXVECTOR3 v;
            StoneBodies[i]->GetVelocity(v);
            MaxStoneSpeed = std::max(MaxStoneSpeed, D3DXVec3Length(&v));
        }
        if (MaxStoneSpeed > LevelData.CalmSpeed)
            GoalMet = false;
    }
    if (GoalMet) {
        CalmTime += dt;
        if (CalmTime > CalmWait)
            TowerCalm = true;
    } else {
        TowerCalm = false;
        CalmTime = 0;
    }
    if (GoalMet && TowerCalm) {
        StableTime += dt;
    } else {
        if (StableTime > 0)
            ClearHudCountdown();
        StableTime = 0;
        EndTimer = 0;
        StopGameSound(GameSound::Countdown);
    }
    if (StableTime >= TickFrom && StableTime - dt < TickFrom && SoundOn && MusicEngine
        && !MusicEngine->IsSoundPlaying(GameSound::Countdown) && FinishCode == FinishRunning) {
        MusicEngine->SetSoundRepeats(0xFFFFFFFF, GameSound::Countdown);
        PlayGameSound(GameSound::Countdown);
    }
    if (StableTime < Countdown || EndTimer != 0)
        return;
    uint16_t& record = RecordPoints[LevelData.CurLevel];
    if (!LevelData.TargetMode) {
        // Points are counted in 32 bits; a record holds 1..65535.
        const int points = TryPoints();
        if (points > record) {
            record = static_cast<uint16_t>(std::min<int>(points, MostPoints));
            NewRecord = true;
        }
    } else if (record == 0) {
        record = 1;
        NewRecord = true;
        StoreSolutionAsTarget();
    }
    MessageState = 255;
    if (SoundOn) {
        StopGameSound(GameSound::Countdown);
        StopGameSound(GameSound::Ambient);
        CurrentMusic = 0;
        if (MusicEngine)
            MusicEngine->StopOgg(1);
        PlayGameSound(NewRecord ? GameSound::NewRecord : GameSound::Solved);
    }
    if (NewRecord)
        ParticleBurst = true;
    Solved = true;
    EndTimer = FrameTick + EndWait;
}

void TMainGame::FinishLevel(uint8_t Code)
{
    CameraPullBack = true;
    FinishCode = Code;
    if (GroundContactEvent)
        GroundContactEvent->SecondMarker = 0;
    MessageState = 255;
    StopGameSound(GameSound::Countdown);
    StopGameSound(GameSound::Ambient);
    PlayGameSound(FailReason == FailGroundContact ? GameSound::GroundContact : GameSound::Failed);
    FreeStoneBody(HangingBody);
}
