// The play states drawn on a real device and read back: the placed stones and
// the hanging stone in their kinds' colours, then the black fade of a level
// change over them.
#include <gtest/gtest.h>

#include "framework/qv_engine.h"
#include "framework/u_surface.h"
#include "frontend/u_Variables.h"
#include "game/u_MainGame.h"
#include "support/game_harness.h"
#include "support/render_test_device.h"

namespace {

constexpr uint32_t Clear = 0xFF3060A0;

int Brightness(uint32_t p)
{
    return static_cast<int>(Red(p) + Green(p) + Blue(p));
}

TEST(PlayRender, TheStonesAreDrawnInTheirColoursAndTheFadeDarkensThem)
{
    RenderTestDevice device(320, 240);
    if (!device.Error().empty())
        GTEST_SKIP() << device.Error();
    GameHarness game;
    device.Attach(game.GameEngine());
    game.GameEngine().Sprites = std::make_unique<TQVSpriteEngine>();
    game.GameEngine().Sprites->Init(device.Device);
    IDirect3DDevice8* d = device.Device;
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(0, 3, -16), at(0, 2, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 0.7854f, 4.0f / 3, 1, 100);

    game.StartFromMenu("BASICS", 1);
    ASSERT_TRUE(MainGame->LoadLevelResources(true, true, true)) << ResourceError;
    auto frame = [&] {
        device.BeginFrame(Clear);
        d->SetTransform(D3DTS_VIEW, &view);
        d->SetTransform(D3DTS_PROJECTION, &projection);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d->SetRenderState(D3DRS_LIGHTING, 1);
        d->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
        game.Frame();
        device.EndFrame();
    };
    for (int i = 0; i < 600 && !(GameState == GameStatePlay && !IntroPending); ++i)
        frame();
    ASSERT_TRUE(game.LowerUntilDropped());
    ASSERT_TRUE(game.WaitForNextStone());
    frame();
    device.Save("play_tower", "game");
    // The stones stand in the middle in their kinds' colours (lit, so of
    // the same hue), over the level's scene.
    auto kindColoured = [](uint32_t p) {
        const float sum = static_cast<float>(Brightness(p));
        if (sum < 60)
            return false;
        for (int k = 1; k <= LevelData.KindCount; ++k) {
            const float r = LevelData.KindColourR[k], g = LevelData.KindColourG[k], b = LevelData.KindColourB[k];
            const float kindSum = r + g + b;
            if (kindSum <= 0)
                continue;
            const float dr = Red(p) / sum - r / kindSum, dg = Green(p) / sum - g / kindSum;
            const float db = Blue(p) / sum - b / kindSum;
            if (dr * dr + dg * dg + db * db < 0.005f)
                return true;
        }
        return false;
    };
    int stonePixels = 0;
    for (int y = 0; y < device.Height; ++y)
        for (int x = 100; x < 220; ++x)
            stonePixels += kindColoured(device.Pixel(x, y));
    EXPECT_GT(stonePixels, 400) << "the placed and the hanging stone";
    const int before = Brightness(device.Pixel(5, 120));
    EXPECT_GT(before, 60) << "the level's scene at the side";

    // R leaves the try: the level change fades to black over the scene.
    game.Key(19, true);
    frame();
    game.Key(19, false);
    ASSERT_EQ(GameState, GameStateLevelChangeFirst);
    while (GameState == GameStateLevelChangeFirst && FadeAlpha < 128)
        frame();
    device.Save("play_fade_half", "game");
    const int half = Brightness(device.Pixel(5, 120));
    EXPECT_NEAR(half, before * (255 - FadeAlpha) / 255, 12);
    while (GameState == GameStateLevelChangeFirst)
        frame();
    EXPECT_EQ(GameState, GameStateLevelChangeLoad);
    frame();
    device.Save("play_fade_black", "game");
    EXPECT_LE(Brightness(device.Pixel(160, 120)), 3);
}

} // namespace
