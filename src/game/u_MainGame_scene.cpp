// The scene passes of a game frame: the sky box, the distortion's off-screen
// image, the environment (background picture, decorations, bases, ground),
// the texture stages the stones are drawn with (distortion, pulsing shine)
// and the turning light. The stones themselves take no texture or material
// of their own: the stages set here and the colour set per stone give their
// look.
#include <cmath>

#include "framework/qv_engine.h"
#include "framework/u_SkyBox.h"
#include "framework/u_camera.h"
#include "framework/u_helperfunctions.h"
#include "framework/u_qvmodel.h"
#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_GameTypes.h"
#include "game/u_MainGame.h"
#include "game/u_ScenePasses.h"
#include "physics/u_pxBody.h"
#include "ui/u_Variables.h"

namespace {

// The sky box's field of view, and the game's, which the camera keeps
// afterwards (the single 0.7854, not the nearest single to a quarter pi).
constexpr float SkyFieldOfView = 1.0f;
constexpr float GameFieldOfView = 0.7854f;
constexpr float SceneNearZ = 5.0f, SceneFarZ = 400.0f;
// The off-screen pass moves the camera only for a depth clearly off zero.
constexpr float DistortionCameraMinZ = 0.1f;

D3DCOLORVALUE ColourOf(const std::array<float, 4>& c)
{
    return MakeColorValue(c[0], c[1], c[2], c[3]);
}

// With Spinning the box's spin goes on by this frame's time; the off-screen
// image draws the box as it stands, so the sky turns once per frame.
void DrawSky(bool spinning)
{
    if (!SkyBox || !Camera)
        return;
    Camera->SetProjection(SkyFieldOfView, Camera->Aspect, SceneNearZ, SceneFarZ);
    const float spin = spinning ? 1.0f : 0.0f;
    SkyBox->Render(Camera->Position, spin * LevelData.SkySpinX, spin * LevelData.SkySpinY, spin * LevelData.SkySpinZ,
                   LevelData.SkyAngleX, LevelData.SkyAngleY, LevelData.SkyAngleZ);
    Camera->SetProjection(GameFieldOfView, Camera->Aspect, SceneNearZ, SceneFarZ);
}

D3DXMATRIX BaseMatrix()
{
    D3DXMATRIX m = IdentityMatrix();
    if (BaseBody)
        BaseBody->GetMatrix(m);
    return m;
}

} // namespace

void SetSceneLight(const std::array<float, 3>& direction)
{
    Engine->SetDirectionalLight(ColourOf(SceneLight.ColourB), ColourOf(SceneLight.ColourA), MakeColorValue(0, 0, 0, 0),
                                D3DXVECTOR3(direction[0], direction[1], direction[2]), 0.0f, 0);
}

void SetFlatWhiteLight()
{
    Engine->SetDirectionalLight(MakeColorValue(0, 0, 0, SceneLight.ColourB[3]),
                                MakeColorValue(1, 1, 1, SceneLight.ColourA[3]), MakeColorValue(0, 0, 0, 0),
                                D3DXVECTOR3(0, 20, 100), 0.0f, 0);
}

D3DXMATRIX IdentityMatrix()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

void DrawModelAt(TQVModel* model, const D3DXMATRIX& matrix, bool useTexture, bool useMaterial, bool alphaBlend)
{
    if (!model || !model->Loaded)
        return;
    model->SetWorldMatrix(matrix);
    model->Render(useTexture, useMaterial, alphaBlend);
}

D3DXMATRIX WobbledPose(const D3DXMATRIX& pose, int index, bool wobble)
{
    if (!wobble)
        return pose;
    D3DXMATRIX m;
    MatrixMultiply(WobbleMatrices[static_cast<size_t>(index)], pose, m);
    return m;
}

void TMainGame::StartLevelScene()
{
    if (Engine && Engine->Device) {
        SetupShineStage(PulseOn);
        Engine->SetLighting(true);
    }
    PulseValue = 0;
    MarkerY = LimitMarkerY = 0;
    // A target level shows its silhouette or its flattened target tower in
    // front of the base; every stone of the target takes part.
    SilhouetteShown = LevelData.TargetMode && (TargetData.ShowSilhouette || LevelData.SilhouetteMode);
    TargetUsedFlags.fill(false);
    if (LevelData.TargetMode) {
        TargetBaseX = StoneMatrices[0](3, 0);
        TargetBaseZ = StoneMatrices[0](3, 2);
        for (int i = 1; i <= RecordTowerCount; ++i)
            TargetUsedFlags[static_cast<size_t>(i)] = true;
    }
}

void TMainGame::RenderSceneBackground(bool DistortionSource)
{
    if (DistortionOn && DistortionSource)
        RenderDistortionSource();
    if (SkyBoxOn)
        RenderSkyBox();
}

void TMainGame::RenderSceneBeforeStones()
{
    RenderEnvironment();
    if (SilhouetteShown)
        RenderSilhouette();
    if (DistortionOn) {
        PrepareDistortionStages();
    } else {
        Engine->BindTexture(0, PreviewFrame2Texture);
    }
    if (PulseOn)
        PulseTextureFactor();
}

void TMainGame::RenderSceneAfterStones(bool Markers)
{
    RenderStoneQueue();
    RenderRecordTower();
    if (PulseOn)
        Engine->Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    if (DistortionOn)
        ResetTextureStages();
    RenderOutlinePass();
    RenderShadows();
    if (Markers)
        RenderGoalMarkers();
}

void TMainGame::RenderSkyBox()
{
    DrawSky(true);
}

void TMainGame::RenderDistortionSource()
{
    if (!RenderTargetSurface || !RenderTargetDepth || !Camera)
        return;
    IDirect3DDevice8* device = Engine->Device;
    device->GetRenderTarget(SavedRenderTarget.Put());
    device->GetDepthStencilSurface(SavedDepthStencil.Put());
    device->SetRenderTarget(RenderTargetSurface, RenderTargetDepth);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, Engine->ClearColor, 1.0f, 0);

    if (DistortionSources[0])
        DrawSky(false);
    SetMaterialColor(255, 255, 255, 255);
    SetSceneLight(SceneLight.MainVector);
    const bool moveCamera = std::fabs(DistortionCameraZ) > DistortionCameraMinZ;
    if (moveCamera) {
        Camera->Position = D3DXVECTOR3(CameraMatrix(3, 0), CameraMatrix(3, 1), DistortionCameraZ);
        Camera->LookAt = D3DXVECTOR3(CameraTarget[0], CameraTarget[1], CameraTarget[2]);
        Camera->Apply();
    }
    if (DistortionSources[1])
        DrawModelAt(GroundModel, IdentityMatrix(), true, false, GroundAlphaBlend);
    if (DistortionSources[2]) {
        for (int i = 1; i <= LevelData.DecorationCount; ++i)
            DrawModelAt(Decorations[static_cast<size_t>(i)].Model, IdentityMatrix(), true, false, false);
    }
    if (DistortionSources[3])
        DrawModelAt(BaseModel, BaseMatrix(), true, false, false);

    device->SetRenderTarget(SavedRenderTarget, SavedDepthStencil);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, Engine->ClearColor, 1.0f, 0);
    // The camera goes back to where it was without moving on: the game
    // camera's motion runs once per frame, in its own pass.
    if (moveCamera)
        PlaceCamera();
}

void TMainGame::RenderEnvironment()
{
    if (BackPictureOn && NextPicture.Texture && Engine->Sprites) {
        Engine->Sprites->BeginDraw();
        Engine->Sprites->DrawScaled(0, 0, static_cast<float>(Engine->Width), static_cast<float>(Engine->Height),
                                    NextPicture, false, 0xFFFFFFFF);
        Engine->Sprites->EndDraw();
    }
    Engine->SetLighting(true);
    SetMaterialColor(LevelData.EnvColour[1], LevelData.EnvColour[2], LevelData.EnvColour[3], 255);
    SetSceneLight(SceneLight.SecondVector);
    for (uint8_t i = 1; i <= LevelData.DecorationCount; ++i) {
        AdvanceDecoration(i);
        DrawModelAt(Decorations[i].Model, IdentityMatrix(), true, false, Decorations[i].AlphaBlend);
    }
    if (LevelData.RecordTowerShown)
        DrawModelAt(BaseModel, StoneMatrices[0], true, false, false);
    DrawModelAt(BaseModel, BaseMatrix(), true, false, false);
    DrawModelAt(GroundModel, IdentityMatrix(), true, false, GroundAlphaBlend);
    SetSceneLight(SceneLight.MainVector);
}

void TMainGame::PrepareDistortionStages()
{
    if (!Camera)
        return;
    IDirect3DDevice8* device = Engine->Device;
    // The off-screen image laid over the screen as seen at the fixed depth
    // of DistortionParam: the stones show what lies behind them, shifted.
    const D3DXMATRIX& p = Camera->Projection;
    const float depth = static_cast<float>(DistortionParam) * p(2, 2) + p(2, 3);
    D3DXMATRIX t = IdentityMatrix();
    t(0, 0) = 0.5f * p(0, 0) / depth;
    t(1, 1) = -0.5f * p(1, 1) / depth;
    t(3, 0) = 0.5f;
    t(3, 1) = 0.5f;

    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BUMPENVMAP);
    device->SetTextureStageState(0, D3DTSS_BUMPENVMAT00, FloatBits(DistortionScale));
    device->SetTextureStageState(0, D3DTSS_BUMPENVMAT01, FloatBits(0.0f));
    device->SetTextureStageState(0, D3DTSS_BUMPENVMAT10, FloatBits(0.0f));
    device->SetTextureStageState(0, D3DTSS_BUMPENVMAT11, FloatBits(DistortionScale));
    device->SetTextureStageState(0, D3DTSS_BUMPENVLSCALE, FloatBits(1.0f));
    device->SetTextureStageState(0, D3DTSS_BUMPENVLOFFSET, FloatBits(0.0f));

    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);

    device->SetTextureStageState(2, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(2, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(2, D3DTSS_TEXCOORDINDEX, 0);

    Engine->BindTexture(0, DistortTexture);
    device->SetTexture(1, RenderTargetTexture);
    Engine->BindTexture(2, PreviewFrame2Texture);

    device->SetTransform(D3DTS_TEXTURE1, &t);
    device->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
    SetSceneLight(SceneLight.MainVector);
}

void TMainGame::ResetTextureStages()
{
    IDirect3DDevice8* device = Engine->Device;
    device->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
}

void TMainGame::SetupShineStage(bool Enable)
{
    IDirect3DDevice8* device = Engine->Device;
    D3DXMATRIX t = IdentityMatrix();
    t(3, 0) = 0.5f; // the fourth row takes no part for two vertex coordinates
    t(3, 1) = 0.5f;
    device->SetTransform(D3DTS_TEXTURE1, &t);
    if (Enable) {
        Engine->BindTexture(1, ShineTexture);
        device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
        device->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_BLENDFACTORALPHA);
        device->SetRenderState(D3DRS_TEXTUREFACTOR, 0x00FFFFFF);
    } else {
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    }
    PulseValue = 0;
}

void TMainGame::PulseTextureFactor()
{
    // A triangle: the shine's weight rises from 0 to 255 and falls back.
    PulseValue += static_cast<float>(PulseSpeed) * Engine->ElapsedTime;
    if (PulseValue > 255.0f)
        PulseValue = -255.0f;
    const auto weight = static_cast<uint32_t>(std::nearbyint(std::fabs(PulseValue)));
    Engine->Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_BLENDFACTORALPHA);
    Engine->Device->SetRenderState(D3DRS_TEXTUREFACTOR, (weight << 24) | 0x00FFFFFFu);
}

void TMainGame::RotateLight()
{
    const float a = Engine->ElapsedTime * LevelData.LightSpin;
    std::array<float, 3>& p = LevelData.LightPos;
    const float x = p[0], z = p[2];
    p[0] = x * std::cos(a) + z * std::sin(a);
    p[2] = z * std::cos(a) - x * std::sin(a);
}
