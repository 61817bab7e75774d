// The engine's camera on a real window and device: its view and projection
// survive a device reset.
#include "framework/qv_engine.h"

#include <gtest/gtest.h>

#include "framework/u_camera.h"
#include "support/recording_game.h"

namespace {

namespace rg = recording_game;

// Gives each test an engine of its own with a real window and device. The global Engine points to
// it from before Initialize until after its destructor has run.
class EngineObjectsTest : public testing::Test {
protected:
    void SetUp() override {
        engine = new TQVEngine;
        Engine = engine;
        rg::Install(*engine);
        engine->Caption = "Engine Objects Test";
        engine->Width = 160;
        engine->Height = 120;
        // If this fails, the test body is skipped but TearDown still runs and deletes the engine.
        ASSERT_EQ(engine->Initialize(), S_OK);
        rg::Settle();
        engine->Active = 1;
    }
    void TearDown() override {
        delete engine;
        Engine = nullptr;
        rg::Settle();
    }
    TQVEngine* engine = nullptr;
};

TEST_F(EngineObjectsTest, TheCameraIsAppliedAgainAfterAReset) {
    Camera->Position = D3DXVECTOR3(3, 4, -20);
    Camera->LookAt = D3DXVECTOR3(0, 2, 0);
    Camera->Apply();
    Camera->SetProjection(1.0f, 1.5f, 5.0f, 400.0f);
    // Copies from before the loss, so the device is compared with these and not with whatever the
    // camera holds later.
    const D3DXMATRIX view = Camera->View, projection = Camera->Projection;
    engine->Device->SimulateDeviceLoss();
    // Presenting while the device is lost must still succeed; the reset waits for the next frame
    // after the device can be restored.
    ASSERT_EQ(engine->PresentFrame(), S_OK);
    engine->Device->RestoreLostDevice();
    ASSERT_EQ(engine->PresentFrame(), S_OK);  // resets the device
    ASSERT_EQ(engine->Device->TestCooperativeLevel(), S_OK);
    // Read from the device itself, since a Direct3D 8 reset discards its transforms while the
    // camera's own matrices would look unchanged.
    D3DMATRIX onDevice;
    engine->Device->GetTransform(D3DTS_VIEW, &onDevice);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(onDevice.m[r][c], view.m[r][c]) << r << c;
    engine->Device->GetTransform(D3DTS_PROJECTION, &onDevice);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(onDevice.m[r][c], projection.m[r][c]) << r << c;
    EXPECT_NE(engine->Sprites->Sprite, nullptr);
}

} // namespace
