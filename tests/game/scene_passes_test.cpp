// The scene passes' own arithmetic and the device state they leave: the sky
// box's field of view, the turning light, the pulsing shine, the camera of
// the distortion's off-screen pass, the spin of a sky drawn twice, and the
// side markers following the hanging stone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "framework/qv_engine.h"
#include "framework/u_SkyBox.h"
#include "framework/u_camera.h"
#include "frontend/u_Variables.h"
#include "game/u_MainGame.h"
#include "game/u_SceneSeam.h"
#include "platform/rtl_files.h"
#include "support/render_test_device.h"

namespace {

class ScenePasses : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!device.Error().empty())
            GTEST_SKIP() << device.Error();
        device.Attach(engine);
        engine.CreateDeviceObjects();
        engine.SetupDeviceState();
        engine.ElapsedTime = 0.5f;
        LevelData = TLevelData();
        TowerBuilder = false;
        Solved = false;
        StableTime = 0;
        MarkerY = 0;
        DistortionOn = false;
        DistortionSources = {};
        SkyBox = &sky;
        sky.ResetRotation();
    }
    void TearDown() override
    {
        sky.Destroy();
        SkyBox = nullptr;
        if (Engine == &engine)
            engine.ReleaseDeviceState();
        Engine = nullptr;
        rtl::SetDataFolder("");
    }

    uint32_t TextureFactorAlpha()
    {
        uint32_t factor = 0;
        device.Device->GetRenderState(D3DRS_TEXTUREFACTOR, &factor);
        return factor >> 24;
    }

    RenderTestDevice device{64, 64};
    TQVEngine engine;
    TSkyBox sky;
    TMainGame game;
};

TEST_F(ScenePasses, SkyBoxLeavesTheGamesFieldOfView)
{
    Camera->SetProjection(1.3f, 1.5f, 1.0f, 1000.0f);
    game.RenderSkyBox();
    EXPECT_EQ(Camera->FOV, 0.7854f); // the single 0.7854 itself
    EXPECT_EQ(Camera->NearZ, 5.0f);
    EXPECT_EQ(Camera->FarZ, 400.0f);
    EXPECT_EQ(Camera->Aspect, 1.5f);
    D3DXMATRIX projection;
    device.Device->GetTransform(D3DTS_PROJECTION, &projection);
    EXPECT_FLOAT_EQ(projection(0, 0), Camera->Projection(0, 0));
}

TEST_F(ScenePasses, LightTurnsAboutTheVerticalAxis)
{
    const struct {
        std::array<float, 3> from;
        float spin;
        std::array<float, 3> to;
    } cases[] = {
        {{1, 7, 0}, D3DX_PI, {0, 7, -1}}, // a quarter turn in half a second
        {{0, 7, 0}, 3.0f, {0, 7, 0}},     // on the axis: unchanged
        {{0, 2, 4}, D3DX_PI, {4, 2, 0}},
    };
    for (const auto& c : cases) {
        LevelData.LightPos = c.from;
        LevelData.LightSpin = c.spin;
        game.RotateLight();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(LevelData.LightPos[i], c.to[i], 1e-5f) << i;
    }
}

TEST_F(ScenePasses, ShinePulsesInATriangle)
{
    game.SetupShineStage(false);
    uint32_t op = 0;
    device.Device->GetTextureStageState(1, D3DTSS_COLOROP, &op);
    EXPECT_EQ(op, uint32_t{D3DTOP_DISABLE});
    EXPECT_EQ(PulseValue, 0.0f);

    PulseSpeed = 255;
    // 127.5 rounds to 128 (half to even), 255 stays, 382.5 jumps to -255
    // (weight 255) and the weight falls again.
    for (uint32_t expected : {128u, 255u, 255u, 128u, 0u}) {
        game.PulseTextureFactor();
        EXPECT_EQ(TextureFactorAlpha(), expected) << "pulse " << PulseValue;
    }
    device.Device->GetTextureStageState(1, D3DTSS_COLOROP, &op);
    EXPECT_EQ(op, uint32_t{D3DTOP_BLENDFACTORALPHA});
}

TEST_F(ScenePasses, OffScreenPassPutsTheCameraBack)
{
    IDirect3DTexture8* target = nullptr;
    ASSERT_EQ(
        D3DXCreateTexture(device.Device, 512, 512, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target),
        S_OK);
    RenderTargetTexture = target;
    target->GetSurfaceLevel(0, &RenderTargetSurface);
    device.Device->CreateDepthStencilSurface(512, 512, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, &RenderTargetDepth);
    for (float z : {0.1f, -0.1f, -40.0f}) {
        DistortionCameraZ = z;
        Camera->Position = D3DXVECTOR3(1, 20, -30);
        Camera->LookAt = D3DXVECTOR3(0, 5, 0);
        Camera->Apply();
        const D3DXMATRIX before = Camera->View;
        game.RenderDistortionSource();
        EXPECT_EQ(Camera->Position.z, -30.0f) << z;
        EXPECT_EQ(Camera->LookAt.y, 5.0f) << z;
        D3DXMATRIX view;
        device.Device->GetTransform(D3DTS_VIEW, &view);
        EXPECT_EQ(std::memcmp(&view, &before, sizeof view), 0) << z;
        IDirect3DSurface8* current = nullptr;
        device.Device->GetRenderTarget(&current);
        EXPECT_EQ(current, SavedRenderTarget) << "drawing goes back to the back buffer";
        current->Release();
    }
    for (IDirect3DSurface8** s : {&SavedRenderTarget, &SavedDepthStencil, &RenderTargetSurface, &RenderTargetDepth}) {
        (*s)->Release();
        *s = nullptr;
    }
    RenderTargetTexture->Release();
    RenderTargetTexture = nullptr;
}

TEST_F(ScenePasses, SkyDrawnTwiceSpinsOncePerFrame)
{
    rtl::SetDataFolder(STACKVALE_DATAS_DIR);
    sky.Load("TEXTURES\\SKYBOX\\DEFAULT", ".K4G", 30, static_cast<int32_t>(DataFileKey), false);
    IDirect3DTexture8* target = nullptr;
    D3DXCreateTexture(device.Device, 64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target);
    RenderTargetTexture = target;
    target->GetSurfaceLevel(0, &RenderTargetSurface);
    device.Device->CreateDepthStencilSurface(64, 64, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, &RenderTargetDepth);
    LevelData.SkySpinY = 0.2f;
    SkyBoxOn = true;
    DistortionOn = true;
    DistortionSources = {true, false, false, false};
    game.RenderSceneBackground(true);
    EXPECT_FLOAT_EQ(TSkyBox::SpinAngles().y, 0.2f * 0.5f);
    for (IDirect3DSurface8** s : {&SavedRenderTarget, &SavedDepthStencil, &RenderTargetSurface, &RenderTargetDepth}) {
        (*s)->Release();
        *s = nullptr;
    }
    RenderTargetTexture->Release();
    RenderTargetTexture = nullptr;
    DistortionOn = false;
    SkyBoxOn = false;
}

TEST_F(ScenePasses, SideMarkersFollowTheHangingStone)
{
    const struct {
        const char* name;
        float from, hanging, dt;
        bool solved;
        float stable;
        float to;
    } cases[] = {
        {"rises at two units a second", 0, 5, 0.5f, false, 0, 1},
        {"stops at the stone from below", 4.5f, 5, 0.5f, false, 0, 5},
        {"stops at the stone from above", 5.5f, 5, 0.5f, false, 0, 5},
        {"falls at two units a second", 9, 5, 0.25f, false, 0, 8.5f},
        {"still during the countdown", 2, 5, 0.5f, false, 0.1f, 2},
        {"still once solved", 2, 5, 0.5f, true, 0, 2},
    };
    LevelData.GoalLeft = -3;
    for (const auto& c : cases) {
        MarkerY = c.from;
        D3DXMatrixIdentity(&HangingMatrix);
        HangingMatrix(3, 1) = c.hanging;
        engine.ElapsedTime = c.dt;
        Solved = c.solved;
        StableTime = c.stable;
        game.RenderGoalMarkers();
        EXPECT_FLOAT_EQ(MarkerY, c.to) << c.name;
        EXPECT_FLOAT_EQ(LimitMarkerY, c.to) << c.name;
    }
    uint32_t z = 0, ambient = 1;
    device.Device->GetRenderState(D3DRS_ZENABLE, &z);
    device.Device->GetRenderState(D3DRS_AMBIENT, &ambient);
    EXPECT_EQ(z, 1u);
    EXPECT_EQ(ambient, 0u);
}

} // namespace
