// The hanging stone: placed above the tower, faded in, pulled by its follow
// target toward where the player steers it, turned, dropped; the swap of the
// next two stones; and the keys of the play states.
#include <algorithm>
#include <cmath>

#include "audio/u_music.h"
#include "framework/qv_engine.h"
#include "framework/u_helperfunctions.h"
#include "framework/u_input.h"
#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_GameTypes.h"
#include "game/u_MainGame.h"
#include "game/u_MainGame_internal.h"
#include "physics/u_pxBody.h"
#include "physics/u_pxWorld.h"
#include "physics/u_qvxEvents.h"
#include "physics/u_rkEvent.h"
#include "platform/rtl/rtl_random.h"
#include "ui/u_Variables.h"

namespace {

// The hanging stone is placed this far above what it hangs over.
constexpr float Clearance = 2.0f;
// Start value for the minimum and maximum searches over hull vertices; it works as long as the
// coordinates stay well inside plus or minus 50000, because the first vertex then replaces it.
constexpr float NoVertexYet = 50000.0f;
// The fade-in of the next stone: its rate, the value that holds it back, and
// the value of a stone that has its body.
constexpr float AppearRate = 800.0f;
// At AppearRate the climb from -100 to 0 takes 0.125 s and the climb on to 255 about 0.32 s more.
// The stone is not drawn until the value is above 0.
constexpr float AppearHeld = -100.0f;
// Lies above both 255, the test for a finished fade, and 255.25, the test in SwapNextStones.
// UpdateActiveStone writes it once the ramp reaches 255, however far the last step overshot.
constexpr float AppearDone = 255.3f;
// Steering: mouse counts to units, the height above the tower and the side
// the stone can be steered to.
constexpr float SteerFactor = 0.03f;
constexpr float SteerAboveTower = 10.0f;
constexpr float SteerSide = 15.0f;
// The dropped stone has settled when it moves vertically within this window
// for longer than SettleWait.
constexpr float SettleDown = -0.5f;
constexpr float SettleUp = 1.0f;
constexpr float SettleWait = 0.3f;

// A new body of kind k at the matrix, made as every stone's body.
TPXBody* NewStoneBody(int k, const D3DXMATRIX& matrix)
{
    // The caller takes over the raw pointer: DropHeldStone keeps it in StoneBodies,
    // CreateHeldStoneBody in HangingBody. GravityEvent is set here for both, and the held stone is
    // given FollowTarget afterwards.
    auto* body = new TPXBody(PhysicsWorld->GetNewtonWorld(), StoneCollisions[k]->GetHandle());
    body->SetEvent(GravityEvent.get());
    const float m = KindMass[k];
    body->SetMassMatrix(m, m, m, m);
    body->SetMatrix(matrix);
    body->SetAutoFreeze(false);
    body->SetMaterialGroupID(StoneMaterial->GetGroupID());
    return body;
}

void DrawHangingStone(int k, bool blended)
{
    if (!CanDraw() || !StoneModels[k])
        return;
    // The wobble goes into a local copy, so HangingMatrix, from which DropHeldStone makes the
    // placed body, stays free of it.
    D3DXMATRIX world = HangingMatrix;
    if (WobbleStones)
        MatrixMultiply(WobbleMatrices[std::min(PlacedCount + 1, MaxSequence)], HangingMatrix, world);
    StoneModels[k]->SetWorldMatrix(world);
    const int alpha = blended ? std::clamp(RoundHalfEven(AppearAlpha), 0, 255) : 255;
    BeginShine();
    SetMaterialColor(LevelData.KindColourR[k], LevelData.KindColourG[k], LevelData.KindColourB[k],
                     static_cast<uint8_t>(alpha));
    StoneModels[k]->Render(false, false, blended);
    EndShine();
    // The material would otherwise keep the stone's colour and its fade alpha for whatever is
    // drawn next.
    SetMaterialColor(LevelData.EnvColour[1], LevelData.EnvColour[2], LevelData.EnvColour[3], 255);
}

void Turn(float angle)
{
    D3DXMATRIX r;
    if (TowerBuilder)
        MatrixRotationY(r, angle);
    else
        MatrixRotationZ(r, angle);
    // The rotation is the left factor, so the translation in _41 to _43 is kept and the stone
    // turns on the spot. The callers pass plus or minus the frame time, which makes the turning
    // speed independent of the frame rate.
    MatrixMultiply(r, ControlMatrix, ControlMatrix);
    if (!TowerBuilder)
        StoneTilted = Tilted(ControlMatrix);
}

} // namespace

// Positions count from 1. The answer 0 stands for "no stone here", both past the end of the table
// and for an empty entry, and the callers use it to detect the end of the sequence.
int KindAt(int position)
{
    return position >= 1 && position <= MaxSequence ? StoneSequence[position] : 0;
}

void TMainGame::PlaceFirstStone()
{
    const int k = KindAt(1);
    if (k <= 0 || !StoneHullModels[k]) {
        // An empty sequence: no stone hangs and nothing can be dropped.
        StoneHanging = false;
        // With StoneHanging false UpdateActiveStone returns before the fade, so no body is made
        // and DropHeldStone finds nothing to drop.
        AppearAlpha = AppearHeld;
        return;
    }
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    float minY = NoVertexYet, maxY = -NoVertexYet;
    ForEachHullVertex(*StoneHullModels[k], identity, [&](const D3DXVECTOR3& v) {
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    });
    // Half the hull's height is added to the top of the base, which assumes a hull centred on its
    // origin. A hull from -1 to 1 over a base whose top is at 0 hangs at 0 + 1 + 2 = 3.
    const float halfHeight = (maxY - minY) / 2;
    float baseTop = -NoVertexYet;
    if (BaseModel && BaseBody) {
        D3DXMATRIX base;
        BaseBody->GetMatrix(base);
        ForEachHullVertex(*BaseModel, base, [&](const D3DXVECTOR3& v) { baseTop = std::max(baseTop, v.y); });
    }
    HangingMatrix = PoseAt(0, baseTop + halfHeight + Clearance, 0);
}

void TMainGame::PlaceNextStone(bool KeepPosition)
{
    const int k = KindAt(PlacedCount + 1);
    if (k <= 0)
        return;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    float minY = NoVertexYet;
    ForEachHullVertex(*StoneHullModels[k], identity, [&](const D3DXVECTOR3& v) { minY = std::min(minY, v.y); });
    // The lowest hull point ends up Clearance above the tower: with minY -1.5 and a tower height
    // of 12 the origin goes to 15.5 and the underside to 14.
    const float y = std::fabs(minY) + TowerHeight + Clearance;
    HangingMatrix._42 = y;
    if (TopStone == 0) {
        HangingMatrix = PoseAt(0, y, 0);
        return;
    }
    D3DXMATRIX& top = StoneMatrices[TopStone];
    // Random(11) - 5 gives -5 to 5, so the shift is -0.5 to 0.5 in steps of 0.1. The next stone
    // therefore does not hang exactly over the last one.
    top._41 += static_cast<float>(rtl::Random(11) - 5) / 10.0f;
    if (KeepPosition)
        HangingMatrix = PoseAt(HangingMatrix._41, y, HangingMatrix._43);
    else
        HangingMatrix = PoseAt(top._41, y, top._43);
}

void TMainGame::CreateHeldStoneBody()
{
    const int k = KindAt(PlacedCount + 1);
    if (k <= 0 || !PhysicsWorld || !StoneCollisions[k])
        return;
    HangingBody = NewStoneBody(k, HangingMatrix);
    StoneContactEvent->WatchBody(HangingBody);
    // The control pose and the follow target both start at the body's own pose, so the stone is
    // not pulled away in its first frame. The old FollowTarget is destroyed here, which is why
    // both DropHeldStone and SwapNextStones free the previous held body first.
    ControlMatrix = HangingMatrix;
    FollowTarget = std::make_unique<TQVXFollowTarget>(D3DXVECTOR3(0, 0, 0));
    FollowTarget->SetTarget(HangingMatrix);
    HangingBody->SetEvent(FollowTarget.get());
}

// ControlMatrix is where the player wants the stone; HangingMatrix is where the physics body
// really is. Input changes the first, FollowTarget pulls the body toward it, and the body's pose
// is read back into the second for drawing and dropping.
void TMainGame::UpdateActiveStone()
{
    const int k = KindAt(PlacedCount + 1);
    if (TowerCalm || !StoneHanging || k <= 0)
        return;
    const float dt = Engine->ElapsedTime;
    if (GameState == GameStatePlay && AppearAlpha >= 255) {
        // Steering scales with the camera distance: at 80 a mouse movement of 100 counts moves the
        // target 3 units before the level's multiplier, at 40 only 1.5.
        const float f = CameraDistance / 80.0f;
        if (!Solved && AllowMove && !IntroPending && Engine->Input) {
            ControlMatrix._41 += Engine->Input->MouseDeltaX() * f * SteerFactor * LevelData.MouseMulX;
            ControlMatrix._42 -= Engine->Input->MouseDeltaY() * f * SteerFactor * LevelData.MouseMulY;
        }
        ControlMatrix._42 = std::min(ControlMatrix._42, TowerHeight + SteerAboveTower);
        SwayAngleX += static_cast<float>(SwayRateX) * dt;
        SwayAngleY += static_cast<float>(SwayRateY) * dt;
        while (SwayAngleX > 360)
            SwayAngleX -= 360;
        while (SwayAngleY > 360)
            SwayAngleY -= 360;
        constexpr float degree = 3.14159265358979f / 180.0f;
        SwayOffsetX = std::sin(SwayAngleX * degree) * SwayAmplitude;
        SwayOffsetY = std::sin(SwayAngleY * degree) * SwayAmplitude;
        ControlMatrix._41 += SwayOffsetX;
        ControlMatrix._42 += SwayOffsetY;
    }
    // The extents start at 0, so they include the tower's axis: a hull lying between x 2 and 4
    // gives 0 and 4. During the fade they stay 0.
    LevelData.HangMinX = LevelData.HangMaxX = LevelData.HangMaxY = 0;
    if (AppearAlpha >= 255 && StoneHullModels[k])
        ForEachHullVertex(*StoneHullModels[k], ControlMatrix, [](const D3DXVECTOR3& v) {
            LevelData.HangMinX = std::min(LevelData.HangMinX, v.x);
            LevelData.HangMaxX = std::max(LevelData.HangMaxX, v.x);
            LevelData.HangMaxY = std::max(LevelData.HangMaxY, v.y);
        });
    ControlMatrix._41 = std::clamp(ControlMatrix._41, -SteerSide, SteerSide);
    // A click that closed the hint page must not turn the stone as well, so turning waits until
    // both buttons have been seen up.
    if (LevelData.WaitButtonsUp) {
        if (!ButtonDown(0) && !ButtonDown(1))
            LevelData.WaitButtonsUp = false;
    } else if (AllowTurn) {
        if (ButtonDown(0))
            Turn(dt);
        if (ButtonDown(1))
            Turn(-dt);
    }
    if (AppearAlpha < 255) {
        // While the stones still move too fast the fade is held at its start, but no longer than
        // NextStoneDeadline. Once the value is above 0 it runs through, whatever the tower does.
        if (MaxStoneSpeed >= LevelData.NextStoneSpeed && AppearAlpha <= 0 && FrameTick <= LevelData.NextStoneDeadline) {
            AppearAlpha = AppearHeld;
        } else {
            const float a = AppearAlpha + AppearRate * dt;
            // True for the one step that crosses zero, so the sound plays once per fade: from -10
            // with a frame of 0.02 s the value goes to 6.
            if (AppearAlpha < 0 && a >= 0)
                PlayGameSound(GameSound::NextStone);
            AppearAlpha = a;
        }
        if (AppearAlpha >= 255) {
            AppearAlpha = AppearDone;
            CreateHeldStoneBody();
        }
        if (AppearAlpha > 0 && AppearAlpha < 255)
            DrawHangingStone(k, true);
    }
    // Tested after the fade block, so the frame that creates the body also draws it opaque and
    // leaves no gap. The body may be absent when CreateHeldStoneBody returned early.
    if (AppearAlpha >= 255 && HangingBody) {
        FollowTarget->SetTarget(ControlMatrix);
        HangingBody->GetMatrix(HangingMatrix);
        DrawHangingStone(k, false);
    }
}

void TMainGame::DropHeldStone()
{
    if (!HangingBody)
        return;
    // SPACE drops the stone once SPACE and the turn button have been up since
    // the last drop (a held SPACE does not drop the next stone too); a stone
    // that touches the tower drops whatever is held, a turn button included.
    const bool hit = StoneContactEvent->GetHit();
    if (!hit && !(DropReleased && KeyDown(GameKey::Space)))
        return;
    StoneTilted = false;
    // A negative wait is raised to 0 first, because the cast to unsigned would turn it into a huge
    // deadline.
    LevelData.NextStoneDeadline = FrameTick + static_cast<uint32_t>(std::max<int16_t>(LevelData.NextStoneWait, 0));
    // Raised before it is used as an index: the held stone sits at the old count plus 1, which is
    // now PlacedCount.
    ++PlacedCount;
    const int k = StoneSequence[PlacedCount];
    // Penalty points cannot take the sum below 1: 3 points and a kind worth -5 give 1, not -2.
    DropPoints = static_cast<int16_t>(std::max(DropPoints + LevelData.KindPoints[k], 1));
    TPXBody* body = NewStoneBody(k, HangingMatrix);
    D3DXVECTOR3 v;
    // The placed stone is a new body that takes over pose and velocity but no spin. The held body
    // must still exist here, so it is freed further down.
    HangingBody->GetVelocity(v);
    body->SetVelocity(v);
    body->SetOmega(D3DXVECTOR3(0, 0, 0));
    StoneBodies[PlacedCount] = body;
    PlayGameSound(hit ? GameSound::DropTouch : GameSound::DropKey);
    TouchDropped = hit;
    DropReleased = false;
    StoneHanging = false;
    FreeStoneBody(HangingBody);
    StableTime = 0;
    EndTimer = 0;
    // The fade stays at this value until WaitDroppedStoneSettled sets StoneHanging again, as
    // UpdateActiveStone does nothing before that.
    AppearAlpha = AppearHeld;
}

void TMainGame::WaitDroppedStoneSettled()
{
    if (StoneHanging || FinishCode != FinishRunning || PlacedCount < 1 || !StoneBodies[PlacedCount])
        return;
    D3DXVECTOR3 v;
    StoneBodies[PlacedCount]->GetVelocity(v);
    // One frame outside the window starts the wait again, so a stone that is briefly slow at the
    // top of a bounce does not count as settled.
    if (v.y > SettleDown && v.y < SettleUp)
        SettleTime += Engine->ElapsedTime;
    else
        SettleTime = 0;
    if (SettleTime > SettleWait) {
        StoneHanging = true;
        StoneTilted = false;
        SettleTime = 0;
        PlaceNextStone(false);
    }
}

void TMainGame::SwapNextStones()
{
    const int next = PlacedCount + 1;
    // The alpha test demands a finished fade, and both positions must hold a stone. SwapLatch
    // allows one swap per press; HandleGameKeys clears it when Tab is up.
    if (SwapLatch || AppearAlpha < 255.25f || KindAt(next) == 0 || KindAt(next + 1) == 0)
        return;
    SwapLatch = true;
    std::swap(StoneSequence[next], StoneSequence[next + 1]);
    FreeStoneBody(HangingBody);
    // Keeps x and z, so the swapped stone appears where the player had steered the old one, but
    // recomputes the height for the new hull.
    PlaceNextStone(true);
    CreateHeldStoneBody();
    PlayGameSound(GameSound::Swap);
}

void TMainGame::HandleGameKeys()
{
    if (Engine->Input)
        Engine->Input->Update();
    if (KeyDown(GameKey::LeftShift)) {
        if (KeyDown(GameKey::I))
            ShowFPS = true;
    } else if (!KeyDown(GameKey::RightShift)) {
        ShowFPS = false;
    } else if (KeyDown(GameKey::I)) {
        ShowFPS = true;
    }
    if (KeyDown(GameKey::R) && EndTimer > 0) {
        if (NewRecord)
            RecordChanged = true;
        // Moves the end time into the past, so the wait after a finished try is cut short.
        EndTimer = FrameTick - 1;
        IntroPending = false;
        ReplaySame = true;
    }
    if (!KeyDown(GameKey::Tab)) {
        SwapLatch = false;
        TabRefused = false;
    } else if (!LevelData.SwapAllowed) {
        if (SoundOn && !TabRefused && !(MusicEngine && MusicEngine->IsSoundPlaying(GameSound::SwapRefused)))
            PlayGameSound(GameSound::SwapRefused);
        // Set even with the sound off, and cleared when Tab is released, so a held Tab gives the
        // refusal sound once.
        TabRefused = true;
    } else {
        SwapNextStones();
    }
    if (KeyDown(GameKey::F3))
        ParticleBurst = true;
    if (KeyDown(GameKey::R) && GameState == GameStatePlay) {
        QuickRestart = true;
        IntroPending = false;
        EndLevel();
    }
    if (KeyDown(GameKey::Escape) && FadeAlpha == 0) {
        if (GameState != GameStateLevelChangeFirst)
            FadeAlpha = 0;
        GameState = GameStateReturnFirst;
        StopGameSound(GameSound::LimitWarning);
        StopGameSound(GameSound::Ambient);
        StopGameSound(GameSound::Countdown);
        // The fade to the menu shows the message box: it tells when the
        // record could not be saved.
        if (NewRecord && !SaveRecord())
            ShowRecordNotSaved();
        ComputeUnlockedLevel();
    }
}
