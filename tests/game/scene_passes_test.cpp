// The scene passes' own arithmetic and the device state they leave: the sky
// box's field of view, the turning light, the pulsing shine, the camera of
// the distortion's off-screen pass, the spin of a sky drawn twice, and the
// side markers following the hanging stone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "framework/qv_engine.h"
#include "framework/u_SkyBox.h"
#include "framework/u_camera.h"
#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_GameTypes.h"
#include "game/u_MainGame.h"
#include "platform/rtl/rtl_files.h"
#include "support/render_test_device.h"
#include "ui/u_Variables.h"

namespace {

// The game code under test works on globals, so SetUp puts those it reads into a known state and
// each test changes only what it needs. TearDown takes back the pointers to fixture members,
// because the globals outlive every fixture.
class ScenePasses : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GoogleTest runs TearDown even after a skip here, when the engine was never attached to a
        // device; the check of Engine in TearDown covers that case.
        if (!device.Error().empty())
            GTEST_SKIP() << device.Error();
        device.Attach(engine);
        engine.CreateDeviceObjects();
        engine.SetupDeviceState();
        // Half a second per frame: the expected values in the light, shine and sky spin tests are
        // all a rate times 0.5.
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

    // The distortion's render target and its depth buffer, as the system checks make them.
    void MakeRenderTarget(uint32_t size)
    {
        ASSERT_EQ(D3DXCreateTexture(device.Device, size, size, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                    D3DPOOL_DEFAULT, RenderTargetTexture.Put()),
                  S_OK);
        RenderTargetTexture->GetSurfaceLevel(0, RenderTargetSurface.Put());
        device.Device->CreateDepthStencilSurface(size, size, D3DFMT_D24S8, D3DMULTISAMPLE_NONE,
                                                 RenderTargetDepth.Put());
    }
    // Needed at the end of each test that calls MakeRenderTarget: the surfaces and the texture sit
    // in globals and would otherwise hold on to a device that goes away with the fixture.
    static void FreeRenderTarget()
    {
        for (TComPtr<IDirect3DSurface8>* s :
             {&SavedRenderTarget, &SavedDepthStencil, &RenderTargetSurface, &RenderTargetDepth})
            s->Reset();
        RenderTargetTexture.Reset();
    }

    // The alpha is the top byte of the packed ARGB factor, so 0x80FFFFFF gives 128.
    uint32_t TextureFactorAlpha()
    {
        uint32_t factor = 0;
        device.Device->GetRenderState(D3DRS_TEXTUREFACTOR, &factor);
        return factor >> 24;
    }

    // Declared first and so destroyed last, after the engine and the sky that use it.
    RenderTestDevice device{64, 64};
    TQVEngine engine;
    TSkyBox sky;
    TMainGame game;
};

TEST_F(ScenePasses, SkyBoxLeavesTheGamesFieldOfView)
{
    // Field of view, near and far start at values other than the expected ones, so a sky pass that
    // leaves them alone fails. The aspect of 1.5 is the one value that must survive.
    Camera->SetProjection(1.3f, 1.5f, 1.0f, 1000.0f);
    game.RenderSkyBox();
    EXPECT_EQ(Camera->FOV, 0.7854f); // the single 0.7854 itself
    EXPECT_EQ(Camera->NearZ, 5.0f);
    EXPECT_EQ(Camera->FarZ, 400.0f);
    EXPECT_EQ(Camera->Aspect, 1.5f);
    D3DXMATRIX projection;
    device.Device->GetTransform(D3DTS_PROJECTION, &projection);
    // Read back from the device, since a projection changed only in the Camera object would not
    // affect drawing.
    EXPECT_FLOAT_EQ(projection(0, 0), Camera->Projection(0, 0));
}

TEST_F(ScenePasses, LightTurnsAboutTheVerticalAxis)
{
    // The angle is the spin times the frame's half second, so a spin of pi turns by 90 degrees: +x
    // goes to -z, and +z goes to +x. Height and distance from the axis stay the same.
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

    // Each call adds 255 * 0.5 = 127.5 and the weight is the value without its sign: 127.5, 255,
    // -255, -127.5, 0. The jump changes the sign but not the weight, so the shine has no visible
    // step.
    PulseSpeed = 255;
    // 127.5 rounds to 128 (half to even), 255 stays, 382.5 jumps to -255
    // (weight 255) and the weight falls again.
    for (uint32_t expected : {128u, 255u, 255u, 128u, 0u}) {
        game.PulseTextureFactor();
        EXPECT_EQ(TextureFactorAlpha(), expected) << "pulse " << PulseValue;
    }
    // Stage 1 was disabled above and only the pulse has run since, so the pulse itself must switch
    // the blend on.
    device.Device->GetTextureStageState(1, D3DTSS_COLOROP, &op);
    EXPECT_EQ(op, uint32_t{D3DTOP_BLENDFACTORALPHA});
}

TEST_F(ScenePasses, OffScreenPassPutsTheCameraBack)
{
    MakeRenderTarget(512);
    CameraTarget = {0, 5, 0};
    CameraDistance = 30;
    CameraYaw = 170;
    CameraPitch = 70;
    for (float z : {0.1f, -0.1f, -40.0f}) {
        DistortionCameraZ = z;
        game.PlaceCamera();
        // Copies, because Camera points to the live object that the pass works with.
        const D3DXVECTOR3 position = Camera->Position;
        const D3DXMATRIX before = Camera->View;
        game.RenderDistortionSource();
        EXPECT_EQ(Camera->Position.z, position.z) << z;
        EXPECT_EQ(Camera->LookAt.y, 5.0f) << z;
        D3DXMATRIX view;
        device.Device->GetTransform(D3DTS_VIEW, &view);
        // Compared bit for bit, so even a rounding difference in the restored view fails.
        EXPECT_EQ(std::memcmp(&view, &before, sizeof view), 0) << z;
        IDirect3DSurface8* current = nullptr;
        device.Device->GetRenderTarget(&current);
        EXPECT_EQ(current, SavedRenderTarget) << "drawing goes back to the back buffer";
        // GetRenderTarget adds a reference, which has to be given back on each turn of the loop.
        current->Release();
    }
    FreeRenderTarget();
}

TEST_F(ScenePasses, SkyDrawnTwiceSpinsOncePerFrame)
{
    rtl::SetDataFolder(STACKVALE_DATAS_DIR);
    sky.Load("TEXTURES\\SKYBOX\\DEFAULT", ".K4G", 30, static_cast<int32_t>(DataFileKey), false);
    MakeRenderTarget(64);
    LevelData.SkySpinY = 0.2f;
    SkyBoxOn = true;
    DistortionOn = true;
    DistortionSources = {true, false, false, false};
    game.RenderSceneBackground(true);
    // The angles are static, shared by all sky boxes, which is why SetUp resets them. One step
    // gives 0.2 * 0.5 = 0.1; a second step for the off-screen drawing would give 0.2.
    EXPECT_FLOAT_EQ(TSkyBox::SpinAngles().y, 0.2f * 0.5f);
    FreeRenderTarget();
    DistortionOn = false;
    SkyBoxOn = false;
}

// A texture of one colour per texel, top row first.
TQVTexture MakeTexture(IDirect3DDevice8* d, uint32_t w, uint32_t h, const std::vector<uint32_t>& argb)
{
    // Reorders each 0xAARRGGBB value into R, G, B, A bytes: 0xFFFF8080 becomes FF 80 80 FF. PNG is
    // lossless, so shift values reach the texture unchanged.
    std::vector<uint8_t> rgba;
    for (uint32_t c : argb) {
        rgba.insert(rgba.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c),
                                 static_cast<uint8_t>(c >> 24)});
    }
    const std::string png = gltest::EncodeImage("png", static_cast<int>(w), static_cast<int>(h), 4, rgba);
    IDirect3DTexture8* t = nullptr;
    D3DXCreateTextureFromFileInMemoryEx(d, png.data(), static_cast<uint32_t>(png.size()), 0, 0, 1, 0, D3DFMT_A8R8G8B8,
                                        D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &t);
    TQVTexture texture;
    texture.Texture = TTextureRef::Adopt(t);
    return texture;
}

// The field order must match D3DFVF_XYZRHW | D3DFVF_DIFFUSE, as the vertices go to the device as
// raw memory.
struct TScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};

// Coordinates are target pixels, already transformed, so neither camera nor world matrix matters.
// The corners run in strip order: top left, top right, bottom left, bottom right.
void FillRect(IDirect3DDevice8* d, float x1, float y1, float x2, float y2, D3DCOLOR colour)
{
    const TScreenVertex quad[4] = {
        {x1, y1, 0, 1, colour}, {x2, y1, 0, 1, colour}, {x1, y2, 0, 1, colour}, {x2, y2, 0, 1, colour}};
    d->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TScreenVertex));
}

// With no shift the distorted stones show the off-screen image exactly
// where they stand on the screen when they stand at the projection's fixed
// depth; a shift moves what they show.
TEST_F(ScenePasses, StonesShowTheOffScreenImageWhereTheyStand)
{
    IDirect3DDevice8* d = device.Device;
    IDirect3DTexture8* target = nullptr;
    ASSERT_EQ(D3DXCreateTexture(d, 64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target), S_OK);
    IDirect3DSurface8 *surface = nullptr, *back = nullptr, *depth = nullptr;
    target->GetSurfaceLevel(0, &surface);
    // Both getters add a reference; the two surfaces are kept to restore the target below and are
    // released at the end.
    d->GetRenderTarget(&back);
    d->GetDepthStencilSurface(&depth);
    // The off-screen image: red, green / blue, white.
    d->SetRenderTarget(surface, nullptr);
    d->SetTexture(0, nullptr);
    FillRect(d, 0, 0, 32, 32, 0xFFFF0000);
    FillRect(d, 32, 0, 64, 32, 0xFF00FF00);
    FillRect(d, 0, 32, 32, 64, 0xFF0000FF);
    FillRect(d, 32, 32, 64, 64, 0xFFFFFFFF);
    // The image must stop being the render target before the stones can sample it as a texture.
    d->SetRenderTarget(back, depth);
    RenderTargetTexture.Reset(target);

    const TQVTexture white = MakeTexture(d, 1, 1, {0xFFFFFFFF});
    PreviewFrame2Texture = white;
    Camera->Position = D3DXVECTOR3(0, 0, 0);
    Camera->LookAt = D3DXVECTOR3(0, 0, 1);
    Camera->Apply();
    Camera->SetProjection(0.7854f, 1.0f, 5.0f, 400.0f);
    DistortionParam = 20;
    DistortionScale = 0.5f;
    // The 20 must equal DistortionParam: this is the one depth at which image and screen line up.
    // With near 5 and far 400 it is 20 * 400 / 395 + 1, about 21.25.
    const float z = 20 * Camera->Projection(2, 2) + Camera->Projection(2, 3);
    // Half the view's height at that depth, about 8.8, plus a tenth, so the quad reaches past
    // every screen edge.
    const float h = z * std::tan(0.7854f / 2) * 1.1f;
    struct TVertex {
        float x, y, z;
        D3DCOLOR colour;
    };
    const TVertex quad[4] = {
        {-h, h, z, 0xFFFFFFFF}, {h, h, z, 0xFFFFFFFF}, {-h, -h, z, 0xFFFFFFFF}, {h, -h, z, 0xFFFFFFFF}};
    // A bump byte of 0x80 means no shift. Red 0xFF is nearly +1, and the scale of 0.5 makes that
    // 32 of 64 pixels: pixel 16 shows the green from 48, and pixel 48 wraps round to the red at
    // 16.
    const struct {
        const char* name;
        uint32_t bump;
        uint32_t topLeft, topRight, bottomLeft;
    } cases[] = {
        {"no shift: the image in place", 0xFF808080, 0xFF0000, 0x00FF00, 0x0000FF},
        {"du of +1 by half the image: swapped sideways", 0xFFFF8080, 0x00FF00, 0xFF0000, 0xFFFFFF},
    };
    for (const auto& c : cases) {
        DistortTexture = MakeTexture(d, 1, 1, {c.bump});
        device.BeginFrame(0xFF000000);
        game.PrepareDistortionStages();
        // The quad has no normals, so its white vertex colour has to be used as it is.
        d->SetRenderState(D3DRS_LIGHTING, 0);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        D3DXMATRIX world;
        D3DXMatrixIdentity(&world);
        d->SetTransform(D3DTS_WORLD, &world);
        d->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TVertex));
        game.ResetTextureStages();
        device.EndFrame();
        device.Save(std::string("distorted_") + (c.bump == 0xFF808080 ? "in_place" : "shifted"));
        // The sampled pixels are the middles of the quarters, 16 pixels from any colour edge, so
        // filtering cannot mix two colours.
        EXPECT_EQ(device.Pixel(16, 16) & 0xFFFFFF, c.topLeft) << c.name;
        EXPECT_EQ(device.Pixel(48, 16) & 0xFFFFFF, c.topRight) << c.name;
        EXPECT_EQ(device.Pixel(16, 48) & 0xFFFFFF, c.bottomLeft) << c.name;
    }
    uint32_t op = 0;
    d->GetTextureStageState(0, D3DTSS_COLOROP, &op);
    // The distortion's stage setup must not leak into later drawing; stage 0 is back to plain
    // modulation after ResetTextureStages.
    EXPECT_EQ(op, uint32_t{D3DTOP_MODULATE});
    DistortTexture = TQVTexture();
    PreviewFrame2Texture = TQVTexture();
    RenderTargetTexture.Reset();
    for (D3DUnknown* o :
         {static_cast<D3DUnknown*>(surface), static_cast<D3DUnknown*>(back), static_cast<D3DUnknown*>(depth)})
        o->Release();
}

TEST_F(ScenePasses, SideMarkersFollowTheHangingStone)
{
    // The step is 2 * dt, cut off at the stone: 4.5 + 1 would be 5.5 but ends at 5, and 9 - 0.5
    // gives 8.5. A running StableTime or Solved alone is enough to hold the marker.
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
        // Row 3 of a Direct3D matrix holds the translation, so this is the stone's height.
        HangingMatrix(3, 1) = c.hanging;
        engine.ElapsedTime = c.dt;
        Solved = c.solved;
        StableTime = c.stable;
        game.RenderGoalMarkers();
        EXPECT_FLOAT_EQ(MarkerY, c.to) << c.name;
        EXPECT_FLOAT_EQ(LimitMarkerY, c.to) << c.name;
    }
    // Both start at the opposite of the expected value, so a read that writes nothing cannot pass.
    uint32_t z = 0, ambient = 1;
    device.Device->GetRenderState(D3DRS_ZENABLE, &z);
    device.Device->GetRenderState(D3DRS_AMBIENT, &ambient);
    EXPECT_EQ(z, 1u);
    EXPECT_EQ(ambient, 0u);
}

} // namespace
