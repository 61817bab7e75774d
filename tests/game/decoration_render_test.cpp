// A decoration animated by its clock, drawn on a real device and read back:
// a windmill's sail at rest and turned.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/qv_engine.h"
#include "framework/u_qvmodel.h"
#include "frontend/u_Variables.h"
#include "game/u_MainGame.h"
#include "support/model_records.h"
#include "support/render_test_device.h"

namespace {

// A post and one sail blade from the hub to the right; the blade turns a
// quarter counter-clockwise over the animation range 1..100.
T3DModel Windmill()
{
    T3DObject post = model_records::Object(
        "Post", {{-0.15f, -2, 0.1f}, {0.15f, -2, 0.1f}, {0.15f, 0, 0.1f}, {-0.15f, 0, 0.1f}}, {{0, 1, 2}, {0, 2, 3}});
    T3DObject blade = model_records::Object("Sail", {{0, -0.2f, 0}, {1.8f, -0.2f, 0}, {1.8f, 0.2f, 0}, {0, 0.2f, 0}},
                                            {{0, 1, 2}, {0, 2, 3}});
    D3DXQUATERNION quarter;
    const D3DXVECTOR3 axis(0, 0, 1);
    D3DXQuaternionRotationAxis(&quarter, &axis, 3.14159265f / 2);
    blade.RotKeys = {T3DRotationKey{1, {0, 0, 0, 1}, {0, 0, 0, 1}}, T3DRotationKey{100, quarter, quarter}};
    T3DModel model;
    model.Objects = {post, blade};
    model.AnimStart = 1;
    model.AnimEnd = 100;
    return model;
}

TEST(DecorationRender, TheSailTurnsWithTheDecorationsClock)
{
    RenderTestDevice device(160, 160);
    if (!device.Error().empty())
        GTEST_SKIP() << device.Error();
    TQVEngine engine;
    device.Attach(engine);
    TQVModel windmill;
    ASSERT_EQ(windmill.Build(Windmill(), false), S_OK);
    windmill.SetAnimStart(1);
    windmill.SetAnimEnd(100);

    IDirect3DDevice8* d = device.Device;
    D3DXMATRIX view, projection, world;
    const D3DXVECTOR3 eye(0, 0, -6), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, 1, 1, 50);
    d->SetTransform(D3DTS_VIEW, &view);
    d->SetTransform(D3DTS_PROJECTION, &projection);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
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
    mill.SpeedBase = 3000;
    mill.Speed = 30;
    mill.PauseBase = 10;
    mill.StartTime = 4000;
    TMainGame game;
    auto draw = [&](const std::string& name) {
        const float frame = game.AdvanceDecoration(1);
        if (frame >= 0)
            windmill.SetAnimFrame(frame);
        device.BeginFrame(0xFF3060A0);
        D3DXMatrixIdentity(&world);
        windmill.SetWorldMatrix(world);
        windmill.Render(false, false, false);
        device.EndFrame();
        gltest::WritePng(gltest::TestOutputFile("game/" + name), device.Pixels(), 160, 160);
        return frame;
    };
    // Pixels on the blade pointing right, and pointing up and to the right.
    auto lit = [&](int x, int y) { return Red(device.Pixel(x, y)) > 200; };
    const int hubX = 80, hubY = 80;

    engine.ElapsedTime = 0.001f; // clock 0.03: the model's first frame
    EXPECT_EQ(draw("decoration_sail_at_rest"), 1);
    EXPECT_TRUE(lit(hubX + 30, hubY));
    EXPECT_FALSE(lit(hubX + 21, hubY - 21));
    EXPECT_FALSE(lit(hubX, hubY - 30)); // not wrapped round to the last frame (pointing up)
    EXPECT_TRUE(lit(hubX, hubY + 20));  // the post

    engine.ElapsedTime = 1.65f; // clock 49.53: half way, an eighth of a turn
    EXPECT_NEAR(draw("decoration_sail_turned"), 49.53f, 0.01f);
    EXPECT_FALSE(lit(hubX + 30, hubY));
    EXPECT_TRUE(lit(hubX + 21, hubY - 21));
    EXPECT_TRUE(lit(hubX, hubY + 20));
    Engine = nullptr;
}

} // namespace
