// What the player reads from the scene beyond the tower: the column of the
// next stones, the goal and limit markers, the outline set, the stencil
// shadows, the record or target tower and the silhouette target.
#include <algorithm>
#include <cmath>

#include "framework/qv_engine.h"
#include "framework/u_camera.h"
#include "framework/u_helperfunctions.h"
#include "framework/u_qvmodel.h"
#include "framework/u_shadowvolumes.h"
#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_GameTypes.h"
#include "game/u_MainGame.h"
#include "game/u_ScenePasses.h"
#include "physics/u_pxBody.h"
#include "ui/u_Variables.h"

namespace {

// The queue hangs in camera space at the upper left of the view.
constexpr float QueueX = -20.0f, QueueTopY = 23.0f, QueueStepY = 4.3f, QueueZ = 45.0f;
// The share of the depth range a mirrored level's queue is drawn in: enough
// for the stones to hide their own back faces, in front of all else.
constexpr float QueueDepthShare = 0.05f;
constexpr float QueueAngleZ = 1.5707f;
// The side markers follow the hanging stone's height at this speed (units per second).
constexpr float MarkerSpeed = 2.0f;
constexpr uint8_t MarkerAlpha = 180;
// A fading stone is drawn half-transparent up to here, then as a whole.
constexpr float AppearOpaque = 254.5f;
// The flattened target stands at depth 1.15 in front of the base, squashed to a fifth.
constexpr float TargetDepth = 1.15f, TargetFlatten = 0.2f, TargetDrop = 0.08f, TargetHullGrow = 1.01f;

bool ValidKind(int kind)
{
    return kind >= 1 && kind <= MaxKinds;
}

TQVModel* ModelOfKind(const TKindTable<TQVModel*>& models, int kind)
{
    return ValidKind(kind) ? models[static_cast<size_t>(kind)] : nullptr;
}

void KindColour(int kind)
{
    const auto k = static_cast<size_t>(kind);
    SetMaterialColor(LevelData.KindColourR[k], LevelData.KindColourG[k], LevelData.KindColourB[k], 255);
}

void EnvColour()
{
    SetMaterialColor(LevelData.EnvColour[1], LevelData.EnvColour[2], LevelData.EnvColour[3], 255);
}

void OutlineColourMaterial()
{
    SetMaterialColor(OutlineColour[1], OutlineColour[2], OutlineColour[3], 255);
}

D3DXMATRIX Translation(float x, float y, float z)
{
    D3DXMATRIX m;
    MatrixTranslation(m, x, y, z);
    return m;
}

D3DXMATRIX Scaling(float x, float y, float z)
{
    D3DXMATRIX m;
    MatrixScaling(m, x, y, z);
    return m;
}

D3DXVECTOR3 LightPosition()
{
    return D3DXVECTOR3(LevelData.LightPos[0], LevelData.LightPos[1], LevelData.LightPos[2]);
}

// The kind of the stone that hangs next; 0 when there is none (also once
// 255 stones are placed: there is no 256th).
int NextKind()
{
    return PlacedCount < 255 ? StoneSequence[static_cast<size_t>(PlacedCount + 1)] : 0;
}

// The hanging stone is shown while it fades in or hangs, the tower is not
// calm and the try runs (or the level change fades in).
bool HangingStoneShown()
{
    return AppearAlpha > 0 && NextKind() > 0 && StoneHanging && !TowerCalm
           && (FinishCode == FinishRunning || GameState == GameStateLevelChangeLast);
}

D3DXMATRIX HangingPose()
{
    return WobbledPose(HangingMatrix, PlacedCount + 1, WobbleStones);
}

// Whether each goal is reached, or the hanging stone already reaches past
// it, as the goal evaluation of the play frame judges the tower.
bool HeightReached(float goal)
{
    return std::nearbyint(TowerHeight) > goal || LevelData.HangMaxY > goal;
}
bool LeftReached(float goal)
{
    return TowerLeft < goal || LevelData.HangMinX < goal;
}
bool RightReached(float goal)
{
    return TowerRight > goal || LevelData.HangMaxX > goal;
}

struct TMarkerSet {
    float Height, Left, Right, SideY;
    uint8_t Bright, Dark; // the channel's value when reached and when not
    bool Red;
    const TQVTexture* Texture;
};

void DrawMarkerSet(const TMarkerSet& set)
{
    Engine->BindTexture(0, *set.Texture);
    auto draw = [&](TQVModel* model, float x, float y, bool reached) {
        const uint8_t c = reached ? set.Bright : set.Dark;
        SetMaterialColor(set.Red ? c : 0, set.Red ? 0 : c, 0, MarkerAlpha);
        DrawModelAt(model, Translation(x, y, 0), false, false, true);
    };
    if (set.Height > 0.5f) {
        // The camera of a mirrored level looks at the tower from nearly its
        // own height, where the flat bar shows only its edge: there the bar
        // stands up, facing the camera.
        if (LevelData.Mirror && GoalTModel) {
            const uint8_t c = HeightReached(set.Height) ? set.Bright : set.Dark;
            SetMaterialColor(set.Red ? c : 0, set.Red ? 0 : c, 0, MarkerAlpha);
            D3DXMATRIX upright, place;
            D3DXMatrixRotationX(&upright, D3DX_PI / 2);
            MatrixMultiply(upright, Translation(0, set.Height, 0), place);
            DrawModelAt(GoalTModel, place, false, false, true);
        } else {
            draw(GoalTModel, 0, set.Height, HeightReached(set.Height));
        }
    }
    if (set.Left < -0.5f)
        draw(GoalLModel, set.Left, set.SideY, LeftReached(set.Left));
    if (set.Right > 0.5f)
        draw(GoalRModel, set.Right, set.SideY, RightReached(set.Right));
}

void BuildAndRender(TShadowVolume* volume, const D3DXVECTOR3& light)
{
    if (!volume)
        return;
    volume->Build(light);
    volume->Render();
}

} // namespace

void TMainGame::RenderStoneQueue()
{
    if (!Camera)
        return;
    D3DXMATRIX inverseView;
    D3DXMatrixInverse(&inverseView, nullptr, &Camera->View);
    if (EnvMapOn) {
        Engine->BindTexture(1, ShineTexture);
        Engine->EnableScreenProjection(1, IdentityMatrix(), 1);
    }
    if (LevelFogOn)
        Engine->FogOff();
    // The queue hangs in camera space beside the view. Under the upside-down
    // view of a mirrored level that place lies below the ground, which would
    // hide it: there the queue is drawn in the front of the depth range.
    D3DVIEWPORT8 viewport{};
    const bool inFront = LevelData.Mirror && SUCCEEDED(Engine->Device->GetViewport(&viewport));
    if (inFront) {
        D3DVIEWPORT8 front = viewport;
        front.MaxZ = viewport.MinZ + (viewport.MaxZ - viewport.MinZ) * QueueDepthShare;
        Engine->Device->SetViewport(&front);
    }
    for (int k = 2; k <= QueueLength + 1; ++k) {
        const int at = PlacedCount + k;
        if (at > 255)
            continue;
        const int kind = StoneSequence[static_cast<size_t>(at)];
        TQVModel* model = ModelOfKind(StoneModels, kind);
        if (!model)
            continue;
        // All the shown stones swing together about the view's vertical axis.
        D3DXMATRIX place, m;
        MatrixEulerPosition(place, QueueX, QueueTopY - QueueStepY * static_cast<float>(k), QueueZ,
                            static_cast<float>(KindQueueAngle[static_cast<size_t>(kind)]) * D3DX_PI / 180.0f,
                            std::sin(Engine->Time), QueueAngleZ);
        MatrixMultiply(place, inverseView, m);
        if (OutlineOn) {
            OutlineColourMaterial();
            DrawModelAt(ModelOfKind(StoneOutlineModels, kind), m, false, false, false);
        }
        KindColour(kind);
        DrawModelAt(model, m, false, false, false);
    }
    if (inFront)
        Engine->Device->SetViewport(&viewport);
    if (EnvMapOn)
        Engine->DisableScreenProjection(1);
    if (LevelFogOn)
        Engine->FogOn();
}

void TMainGame::RenderGoalMarkers()
{
    if (TowerBuilder)
        return;
    IDirect3DDevice8* device = Engine->Device;
    device->SetRenderState(D3DRS_AMBIENT, 0x00FFFFFF);
    device->SetRenderState(D3DRS_ZENABLE, 0);
    const std::array<float, 3>& v = SceneLight.SecondVector;
    const D3DCOLORVALUE none = MakeColorValue(0, 0, 0, 0);
    Engine->SetDirectionalLight(none, none, none, D3DXVECTOR3(v[0], v[1], v[2]), 0.0f, 0);

    if (!Solved && StableTime == 0) {
        const float goal = HangingMatrix(3, 1);
        const float step = MarkerSpeed * Engine->ElapsedTime;
        MarkerY = MarkerY < goal ? std::min(MarkerY + step, goal) : std::max(MarkerY - step, goal);
    }
    DrawMarkerSet(
        {LevelData.GoalHeight, LevelData.GoalLeft, LevelData.GoalRight, MarkerY, 255, 150, false, &MinMarkerTexture});
    LimitMarkerY = MarkerY;
    DrawMarkerSet({LevelData.LimitHeight, LevelData.LimitLeft, LevelData.LimitRight, LimitMarkerY, 255, 150, true,
                   &MaxMarkerTexture});

    device->SetRenderState(D3DRS_ZENABLE, 1);
    device->SetRenderState(D3DRS_AMBIENT, 0);
}

void TMainGame::RenderOutlinePass()
{
    if (!OutlineOn)
        return;
    OutlineColourMaterial();
    DrawModelAt(GroundOutlineModel, IdentityMatrix(), true, false, GroundAlphaBlend);
    for (int i = 1; i <= LevelData.DecorationCount; ++i)
        DrawModelAt(Decorations[static_cast<size_t>(i)].Model, IdentityMatrix(), true, false, false);
    D3DXMATRIX base = IdentityMatrix();
    if (BaseBody)
        BaseBody->GetMatrix(base);
    DrawModelAt(BaseOutlineModel, base, true, false, false);
    if (LevelData.RecordTowerShown) {
        DrawModelAt(BaseOutlineModel, StoneMatrices[0], true, false, false);
        for (int i = 1; i <= RecordTowerCount; ++i) {
            DrawModelAt(ModelOfKind(StoneOutlineModels, TargetSequence[static_cast<size_t>(i)]),
                        WobbledPose(RecordStoneMatrices[static_cast<size_t>(i)], i, WobbleTarget), true, false, false);
        }
    }
    for (int i = 1; i <= PlacedCount && i <= 255; ++i) {
        DrawModelAt(ModelOfKind(StoneOutlineModels, StoneSequence[static_cast<size_t>(i)]),
                    WobbledPose(StoneMatrices[static_cast<size_t>(i)], i, WobbleStones), true, false, false);
    }
    if (!HangingStoneShown())
        return;
    TQVModel* outline = ModelOfKind(StoneOutlineModels, NextKind());
    if (AppearAlpha <= AppearOpaque) {
        SetMaterialColor(0, 0, 0, static_cast<uint8_t>(std::nearbyint(AppearAlpha)));
        DrawModelAt(outline, HangingPose(), true, false, true);
    } else {
        DrawModelAt(outline, HangingPose(), true, false, false);
    }
}

void TMainGame::RenderShadows()
{
    if (!ShadowsOn || ShadowAlpha == 0)
        return;
    // The overlay multiplies by stage 0's texture: none, so that the
    // shadows' darkness is ShadowAlpha whatever the stones left bound.
    Engine->UnbindTexture(0);
    const D3DXVECTOR3 light = LightPosition();
    BuildAndRender(BaseShadow, light); // the base stands where the environment drew it
    for (int i = 1; i <= LevelData.DecorationCount; ++i) {
        if (Decorations[static_cast<size_t>(i)].CastsShadow)
            BuildAndRender(Decorations[static_cast<size_t>(i)].Shadow, light);
    }
    // Stones of one kind share one volume, built anew for each stone.
    auto stoneShadow = [&](int kind, const D3DXMATRIX& pose) {
        TQVModel* model = ModelOfKind(StoneOutlineModels, kind);
        if (!model)
            return;
        model->SetWorldMatrix(pose);
        BuildAndRender(StoneShadows[static_cast<size_t>(kind)], light);
    };
    for (int i = 1; i <= PlacedCount && i <= 255; ++i)
        stoneShadow(StoneSequence[static_cast<size_t>(i)],
                    WobbledPose(StoneMatrices[static_cast<size_t>(i)], i, WobbleStones));
    if (LevelData.RecordTowerShown && BaseModel) {
        BaseModel->SetWorldMatrix(StoneMatrices[0]);
        BuildAndRender(BaseShadow, light); // the record tower's stones cast none
    }
    if (HangingStoneShown()) {
        if (AppearAlpha <= AppearOpaque) {
            // The fading stone's shadow fades with it, over the others drawn once.
            DrawShadowOverlay(ShadowAlpha);
            Engine->Device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0);
            stoneShadow(NextKind(), HangingPose());
            DrawShadowOverlay(static_cast<uint8_t>(std::nearbyint(AppearAlpha * ShadowFactor)));
            return;
        }
        stoneShadow(NextKind(), HangingPose());
    }
    DrawShadowOverlay(ShadowAlpha);
}

void TMainGame::RenderRecordTower()
{
    if (!LevelData.RecordTowerShown)
        return;
    EnvColour();
    if (EnvMapOn) {
        Engine->BindTexture(1, ShineTexture);
        Engine->EnableScreenProjection(1, IdentityMatrix(), 1);
    }
    const bool target = LevelData.TargetMode && RecordPoints[LevelData.CurLevel] == 0;
    if (target) {
        if (TargetData.TargetTextured) {
            Engine->BindTexture(0, TargetTowerTexture);
            if (EnvMapOn)
                Engine->DisableScreenProjection(1);
        }
        if (TargetData.TargetTinted) {
            SetMaterialColor(TargetData.TargetColour[1], TargetData.TargetColour[2], TargetData.TargetColour[3], 255);
            if (EnvMapOn)
                Engine->DisableScreenProjection(1);
        }
        if (TargetData.TargetOwnLight)
            SetFlatWhiteLight();
        for (int i = 1; i <= RecordTowerCount; ++i) {
            const int kind = TargetSequence[static_cast<size_t>(i)];
            if (!ValidKind(kind))
                continue;
            if (!TargetData.TargetTinted)
                KindColour(kind);
            TQVModel* model = ModelOfKind(TargetData.TargetHullShapes ? StoneHullModels : StoneModels, kind);
            DrawModelAt(model, RecordStoneMatrices[static_cast<size_t>(i)], false, false, false);
        }
        if (TargetData.TargetOwnLight && TargetData.TargetTinted)
            SetSceneLight(SceneLight.MainVector);
    } else {
        for (int i = 1; i <= RecordTowerCount; ++i) {
            const int kind = TargetSequence[static_cast<size_t>(i)];
            if (!ValidKind(kind))
                continue;
            KindColour(kind);
            DrawModelAt(ModelOfKind(StoneModels, kind),
                        WobbledPose(RecordStoneMatrices[static_cast<size_t>(i)], i, WobbleTarget), false, false, false);
        }
    }
    if (EnvMapOn)
        Engine->DisableScreenProjection(1);
}

void TMainGame::RenderSilhouette()
{
    Engine->BindTexture(0, TargetTowerTexture);
    SetMaterialColor(TargetData.TargetColour[1], TargetData.TargetColour[2], TargetData.TargetColour[3],
                     TargetData.TargetAlpha);
    if (LevelData.SilhouetteMode) {
        if (TargetData.SilhouetteOwnLight)
            SetFlatWhiteLight();
        for (int x = GridXLow; x <= GridXHigh; ++x) {
            for (int y = GridYLow; y <= GridYHigh; ++y) {
                if (TCellGrid::Inside(x, y) && TargetCells(x, y) && !CoverageGrid(x, y)) {
                    DrawModelAt(TargetStoneModel,
                                Translation(static_cast<float>(x), static_cast<float>(y), TargetData.SilhouetteZ),
                                false, false, true);
                }
            }
        }
        SetSceneLight(SceneLight.MainVector);
        EnvColour();
        return;
    }
    // The target tower flattened in front of the base: moved so that its
    // base stands at x = 0 and depth 1.15.
    const D3DXMATRIX t = Translation(-TargetBaseX, -static_cast<float>(LevelData.RecordOffset[1]) - TargetDrop,
                                     -TargetBaseZ + TargetDepth);
    if (TargetData.FlatTargetHulls && TargetData.SilhouetteOwnLight)
        SetFlatWhiteLight();
    for (int i = 1; i <= RecordTowerCount; ++i) {
        if (!TargetUsedFlags[static_cast<size_t>(i)] && !TargetData.CoverageClears)
            continue;
        const int kind = TargetSequence[static_cast<size_t>(i)];
        const D3DXMATRIX& pose = RecordStoneMatrices[static_cast<size_t>(i)];
        if (TargetData.FlatTargetHulls) {
            // Each stone squashed along its own depth before its pose.
            DrawModelAt(ModelOfKind(StoneHullModels, kind),
                        Scaling(TargetHullGrow, TargetHullGrow, TargetFlatten) * pose * t, false, false, true);
        } else {
            // The tower moved first, then flattened as a whole toward z = 0.
            DrawModelAt(ModelOfKind(StoneModels, kind), pose * t * Scaling(1, 1, TargetFlatten), false, false, true);
        }
    }
    if (TargetData.FlatTargetHulls)
        SetSceneLight(SceneLight.MainVector);
    EnvColour();
}
