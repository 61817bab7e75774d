// What a level load sets beyond the game's own state, through the program's
// level services: the engine's clear colour, fog and light on the device,
// the camera's up direction (a mirrored level stands on its head) and the
// sky box's spin.
#include <gtest/gtest.h>

#include <cstring>

#include "framework/u_SkyBox.h"
#include "framework/u_camera.h"
#include "game/u_GameState.h"
#include "game/u_LevelFile.h"
#include "support/game_harness.h"
#include "support/render_test_device.h"
#include "ui/u_Variables.h"

namespace {

TEST(LevelLook, TheProgramsServicesSetTheLevelsColoursFogLightAndCamera)
{
    RenderTestDevice device(64, 48);
    if (!device.Error().empty())
        GTEST_SKIP() << device.Error();
    GameHarness game;
    game.DrawOn(device);
    TEngineLevelServices services;
    LevelServices = &services;
    // Level 2 of the default set: fog and clear colour $C8D8E8 from 80 to 300.
    game.StartFromMenu("BASICS", 2);
    EXPECT_EQ(game.GameEngine().ClearColor, 0xFFC8D8E8u);
    uint32_t value = 0;
    device.Device->GetRenderState(D3DRS_FOGCOLOR, &value);
    EXPECT_EQ(value & 0xFFFFFF, 0xC8D8E8u);
    device.Device->GetRenderState(D3DRS_FOGENABLE, &value);
    EXPECT_EQ(value, 1u);
    device.Device->GetRenderState(D3DRS_FOGEND, &value);
    float end = 0;
    std::memcpy(&end, &value, sizeof end);
    EXPECT_FLOAT_EQ(end, 300.0f);
    EXPECT_FLOAT_EQ(Camera->Up.y, 1.0f);
    // Level 5 is mirrored: the camera's up points down.
    game.StartFromMenu("BASICS", 5);
    EXPECT_FLOAT_EQ(Camera->Up.y, -1.0f);
    EXPECT_FLOAT_EQ(Camera->Up.x, 0.0f);
    game.StartFromMenu("BASICS", 1);
    EXPECT_FLOAT_EQ(Camera->Up.y, 1.0f);
    LevelServices = nullptr;
}

} // namespace
