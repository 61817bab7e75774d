// The game camera: a fixed pitch and heading, a look-at point that follows the
// hanging stone, the player's zoom, the fly-in at a level start, the overview
// during the countdown and the pull-back after a failure.
#include <algorithm>
#include <cmath>

#include "framework/qv_engine.h"
#include "framework/u_camera.h"
#include "framework/u_helperfunctions.h"
#include "game/u_GameState.h"
#include "game/u_GameTypes.h"
#include "game/u_MainGame.h"
#include "game/u_MainGame_internal.h"
#include "ui/u_Variables.h"

namespace {

// The player's zoom range and rates.
constexpr float NearestDistance = 30;
constexpr float FarthestDistance = 80;
constexpr float ZoomKeyRate = 15;        // units per second while a cursor key is held
constexpr float ZoomWheelFactor = 0.04f; // units per wheel unit
// The fly-in ends at this distance, once the look-at point follows slowly.
constexpr float IntroDistance = 45;
constexpr float IntroRate = 15;
constexpr float IntroEndFollowSpeed = 4.5f;
constexpr float IntroFollowCap = 5;
constexpr float HomeYaw = 180;
constexpr float YawRate = 50; // degrees per second
constexpr float LeastFollowSpeed = 0.2f;
constexpr float LeastOverviewRate = 0.2f;
constexpr float CountdownRunning = 0.0005f;
constexpr float FailureLookAtY = 10;
constexpr float LeastLookAtY = 3;
constexpr float PullBackDistance = 100; // the distance the pull-back heads for (capped at the farthest)
// The look-at height factor of a mirrored level (the view from below).
constexpr float MirrorPitch = 85;

constexpr float Radians(float degrees)
{
    return degrees * 3.14159265358979f / 180.0f;
}

// value moved toward goal by at most step, not past it.
float Toward(float value, float goal, float step)
{
    return value < goal ? std::min(value + step, goal) : std::max(value - step, goal);
}

void Zoom(const TCameraFrame& f)
{
    if (f.ZoomIn) {
        CameraDistance = std::max(CameraDistance - ZoomKeyRate * f.Dt, NearestDistance);
        DefaultCameraDistance = CameraDistance;
    }
    if (f.ZoomOut) {
        CameraDistance = std::min(CameraDistance + ZoomKeyRate * f.Dt, FarthestDistance);
        DefaultCameraDistance = CameraDistance;
    }
    if (f.WheelDelta != 0) {
        CameraDistance = std::clamp(CameraDistance + f.WheelDelta * ZoomWheelFactor, NearestDistance, FarthestDistance);
        DefaultCameraDistance = CameraDistance;
    }
}

// The frame that reaches (or stands at) 45 ends the fly-in when the look-at
// point already followed slowly in the frame before.
void FlyIn(float dt)
{
    const float step = IntroRate * dt;
    if (std::fabs(IntroDistance - CameraDistance) <= step) {
        CameraDistance = IntroDistance;
        if (FollowSpeedY < IntroEndFollowSpeed)
            IntroPending = false;
    } else {
        CameraDistance = Toward(CameraDistance, IntroDistance, step);
    }
}

} // namespace

void TMainGame::UpdateCamera()
{
    TCameraFrame frame;
    frame.Dt = Engine->ElapsedTime;
    if (Engine->Input) {
        frame.ZoomIn = Engine->Input->KeyDown(GameKey::Up);
        frame.ZoomOut = Engine->Input->KeyDown(GameKey::Down);
        frame.WheelDelta = Engine->Input->MouseDeltaZ();
    }
    frame.State = GameState;
    frame.HangingX = HangingMatrix._41;
    frame.HangingY = HangingMatrix._42;
    frame.StableTime = StableTime;
    frame.FinishCode = FinishCode;
    AdvanceCamera(frame);
    PlaceCamera();
}

void TMainGame::AdvanceCamera(const TCameraFrame& f)
{
    if (!IntroPending && !CameraPullBack)
        Zoom(f);
    if (IntroPending && f.State == GameStatePlay)
        FlyIn(f.Dt);
    CameraYaw = Toward(CameraYaw, HomeYaw, YawRate * f.Dt);

    FollowSpeedX = std::fabs(CameraGoal[0] - CameraTarget[0]);
    FollowSpeedY = std::fabs(CameraGoal[1] - CameraTarget[1]);
    if (IntroPending && FollowSpeedY > IntroFollowCap) {
        FollowSpeedX = 0;
        FollowSpeedY = IntroFollowCap;
    }
    FollowSpeedX = std::max(FollowSpeedX, LeastFollowSpeed);
    FollowSpeedY = std::max(FollowSpeedY, LeastFollowSpeed);

    if (f.StableTime > CountdownRunning) {
        CameraGoal = {0, TowerHeight / 2};
        const float overview = LevelData.OverviewDistance;
        const float rate = std::max(LeastOverviewRate, std::fabs(overview - CameraDistance));
        CameraDistance = Toward(CameraDistance, overview, rate * f.Dt);
    } else if (f.FinishCode != FinishRunning) {
        CameraGoal = {0, FailureLookAtY};
    } else {
        CameraGoal = {f.HangingX, std::max(f.HangingY, LeastLookAtY)};
    }
    CameraTarget[1] = Toward(CameraTarget[1], CameraGoal[1], FollowSpeedY * f.Dt);
    CameraTarget[0] = Toward(CameraTarget[0], CameraGoal[0], FollowSpeedX * f.Dt);

    if (CameraPullBack && CameraDistance < FarthestDistance)
        CameraDistance =
            std::min(CameraDistance + (PullBackDistance - CameraDistance) / 20 * f.Dt * 6, FarthestDistance);
}

void TMainGame::PlaceCamera()
{
    const float pitch = Radians(CameraPitch), yaw = Radians(CameraYaw);
    const float h = std::sin(pitch) * CameraDistance;
    float v = std::cos(pitch) * CameraDistance;
    if (CameraPitch > 90)
        v = -v;
    const float f = LevelData.Mirror ? std::cos(Radians(MirrorPitch)) : std::cos(pitch);
    MatrixEulerPosition(CameraMatrix, std::sin(yaw) * h + CameraTarget[0], f * v + CameraTarget[1],
                        std::cos(yaw) * h + CameraTarget[2], 0, 0, 0);
    if (!Camera)
        return;
    Camera->Position = D3DXVECTOR3(CameraMatrix._41, CameraMatrix._42, CameraMatrix._43);
    Camera->LookAt = D3DXVECTOR3(CameraTarget[0] + ShakeX, CameraTarget[1] + ShakeY, CameraTarget[2]);
    Camera->Apply();
}
