// A decoration animated by its clock, drawn on a real device and read back:
// the shipped windmill's sails at rest and turned.
#include <gtest/gtest.h>

#include "framework/qv_engine.h"
#include "framework/u_qvmodel.h"
#include "framework/u_texture.h"
#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_GameTypes.h"
#include "game/u_MainGame.h"
#include "platform/rtl/rtl_files.h"
#include "support/render_test_device.h"
#include "ui/u_Variables.h"

namespace {

TEST(DecorationRender, TheWindmillsSailsTurnWithTheDecorationsClock)
{
    RenderTestDevice device(160, 160);
    if (!device.Error().empty())
        GTEST_SKIP() << device.Error();
    TQVEngine engine;
    device.Attach(engine);
    const std::string previous = rtl::DataFolder();
    rtl::SetDataFolder(STACKVALE_DATAS_DIR);
    TQVModel windmill;
    ASSERT_EQ(windmill.LoadFromFile("Meshes\\MILL.ADD\\1.K4M", 1, static_cast<int32_t>(DataFileKey), true, false), S_OK)
        << windmill.LoadError();
    TQVTexture wood;
    ASSERT_EQ(LoadTexture("TEXTURES\\MILL.ADD\\1.K4G", 0, 1, wood, 1, static_cast<int32_t>(DataFileKey), true), S_OK);
    rtl::SetDataFolder(previous);
    for (auto& object : windmill.Objects)
        object->Texture = wood;
    windmill.SetAnimStart(1); // the range the level resources give decorations
    windmill.SetAnimEnd(100);

    // Looking straight at the sails' hub from in front (the hub of the
    // windmill of data/meshes/MESHES.txt: its foot (12, -1.5, 10), height
    // 11, sails 4.5 long).
    IDirect3DDevice8* d = device.Device;
    D3DXMATRIX view, projection, world;
    const D3DXVECTOR3 eye(12, 7.3f, -3), at(12, 7.3f, 9), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, 1, 1, 50);
    d->SetTransform(D3DTS_VIEW, &view);
    d->SetTransform(D3DTS_PROJECTION, &projection);
    d->SetRenderState(D3DRS_LIGHTING, 1);
    d->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
    D3DMATERIAL8 white{};
    white.Ambient = {1, 1, 1, 1};
    d->SetMaterial(&white);

    // A one-shot decoration waiting at clock 0 (its pause), then running.
    ResetLevelState();
    FrameTick = 5000;
    TDecoration& mill = Decorations[1];
    mill.Mode = 1;
    mill.SpeedBase = 1000;
    mill.Speed = 10;
    mill.PauseBase = 10;
    mill.StartTime = 4000;
    mill.Model = &windmill;
    TMainGame game;
    constexpr uint32_t sky = 0xFF3060A0;
    auto draw = [&](const std::string& name) {
        game.AdvanceDecoration(1);
        device.BeginFrame(sky);
        D3DXMatrixIdentity(&world);
        windmill.SetWorldMatrix(world);
        windmill.Render(true, false, false);
        device.EndFrame();
        gltest::WritePng(gltest::TestOutputFile("game/" + name), device.Pixels(), 160, 160);
    };
    // The hub is the middle of the picture; the four arms of the cross reach
    // about 75 pixels, the tower stands below it.
    auto drawn = [&](int x, int y) { return device.Pixel(x, y) != sky; };

    engine.ElapsedTime = 0.001f; // clock 0.01: the model's first frame
    draw("decoration_sail_at_rest");
    EXPECT_NEAR(windmill.AnimPos, 0, 1e-6); // not wrapped round to the last frame
    EXPECT_TRUE(drawn(80 + 45, 80));
    EXPECT_TRUE(drawn(80 - 45, 80));
    EXPECT_TRUE(drawn(80, 80 - 45));
    EXPECT_FALSE(drawn(80 + 32, 80 - 32));
    EXPECT_TRUE(drawn(80, 80 + 45)); // the tower

    engine.ElapsedTime = 1.25f; // clock 12.5: an eighth of a turn
    draw("decoration_sail_turned");
    EXPECT_NEAR(mill.Clock, 12.51f, 0.01f);
    EXPECT_FALSE(drawn(80 + 45, 80));
    EXPECT_FALSE(drawn(80 - 45, 80));
    EXPECT_FALSE(drawn(80, 80 - 45));
    EXPECT_TRUE(drawn(80 + 32, 80 - 32));
    EXPECT_TRUE(drawn(80 - 32, 80 - 32));
    mill.Model = nullptr;
    Engine = nullptr;
}

} // namespace
