// The screen effects drawn on a real device and read back: the new-record
// burst in mid-flight.
#include <gtest/gtest.h>

#include <memory>

#include "framework/qv_engine.h"
#include "framework/u_texture.h"
#include "game/u_GameState.h"
#include "game/u_MainGame.h"
#include "platform/rtl/rtl_files.h"
#include "platform/rtl/rtl_streams.h"
#include "support/render_test_device.h"
#include "ui/u_Variables.h"

namespace {

void SaveGamePicture(const RenderTestDevice& device, const std::string& name)
{
    gltest::WritePng(gltest::TestOutputFile("game/" + name), device.Pixels(), static_cast<uint32_t>(device.Width),
                     static_cast<uint32_t>(device.Height));
}

// A 400 x 300 screen of the 800 x 600 design: the burst's ring must be
// centred on the screen whatever the scale.
TEST(EffectsRender, BurstRingIsCentredAndAdditive)
{
    RenderTestDevice device(400, 300);
    if (!device.Error().empty())
        GTEST_SKIP() << device.Error();
    TQVEngine engine;
    device.Attach(engine);
    engine.Sprites = std::make_unique<TQVSpriteEngine>();
    engine.Sprites->Init(device.Device);
    const std::string previous = rtl::DataFolder();
    rtl::SetDataFolder(STACKVALE_DATAS_DIR);
    ASSERT_EQ(LoadTexture("TEXTURES\\PARTICLE.K4P", 0, 1, ParticleTexture, 1, static_cast<int32_t>(DataFileKey), true),
              S_OK);
    rtl::SetDataFolder(previous);

    ResetProgramState();
    ScreenSetup.DesignWidth = 800;
    ScreenSetup.DesignHeight = 600;
    ScaleX = ScaleY = 0.5f;
    ParticleBurst = true;
    BurstTime = 140 - 190.0f / 60; // the frame's step brings it to 140: the largest sprites
    engine.ElapsedTime = 1.0f / 60;
    TMainGame game;
    device.BeginFrame(0xFF000000);
    engine.Sprites->BeginDraw();
    game.DrawParticleBurst();
    engine.Sprites->EndDraw();
    device.EndFrame();
    SaveGamePicture(device, "particle_burst");
    EXPECT_TRUE(ParticleBurst);
    EXPECT_NEAR(BurstTime, 140, 1e-3);

    // Inside the ring and at the corners nothing is drawn; on it the sprites
    // show their colours.
    EXPECT_EQ(device.Pixel(200, 150), 0xFF000000u);
    EXPECT_EQ(device.Pixel(5, 5), 0xFF000000u);
    const uint32_t onRing = device.Pixel(200 + 70, 150);
    EXPECT_GT(Red(onRing) + Green(onRing) + Blue(onRing), 100) << std::hex << onRing;
    // The lit pixels' centre is the screen's.
    double sumX = 0, sumY = 0, weight = 0;
    for (int y = 0; y < device.Height; ++y)
        for (int x = 0; x < device.Width; ++x) {
            const uint32_t p = device.Pixel(x, y);
            const double w = Red(p) + Green(p) + Blue(p);
            sumX += w * x;
            sumY += w * y;
            weight += w;
        }
    ASSERT_GT(weight, 0);
    EXPECT_NEAR(sumX / weight, 199.5, 2);
    EXPECT_NEAR(sumY / weight, 149.5, 2);

    // Additive: over grey the red, green and blue sprites only ever brighten,
    // no channel of any pixel drops below the grey.
    BurstTime = 140 - 190.0f / 60;
    device.BeginFrame(0xFF404040);
    engine.Sprites->BeginDraw();
    game.DrawParticleBurst();
    engine.Sprites->EndDraw();
    device.EndFrame();
    int darker = 0;
    for (uint32_t p : device.Pixels())
        darker += Red(p) < 0x40 || Green(p) < 0x40 || Blue(p) < 0x40;
    EXPECT_EQ(darker, 0);
    const uint32_t lit = device.Pixel(200 + 70, 150);
    EXPECT_GT(Red(lit) + Green(lit) + Blue(lit), 3 * 0x40 + 100) << std::hex << lit;

    ParticleTexture = TQVTexture();
    ResetProgramState();
    engine.Sprites.reset();
    Engine = nullptr;
}

// The slow-frame mark: the 55 x 55 square of the font texture at (0, 456),
// faint white, at the top of the screen by the design's scale.
TEST(EffectsRender, SlowFrameMarkIsTheFontTexturesSquare)
{
    RenderTestDevice device(400, 300);
    if (!device.Error().empty())
        GTEST_SKIP() << device.Error();
    TQVEngine engine;
    device.Attach(engine);
    engine.Sprites = std::make_unique<TQVSpriteEngine>();
    engine.Sprites->Init(device.Device);
    // A font texture of 64 x 512 texels: the square white, the rest red.
    std::vector<uint8_t> texels;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool square = x < 55 && y >= 456 && y < 511;
            texels.insert(texels.end(),
                          {255, static_cast<uint8_t>(square ? 255 : 0), static_cast<uint8_t>(square ? 255 : 0), 255});
        }
    const std::string png = gltest::EncodeImage("png", 64, 512, 4, texels);
    rtl::TMemoryStream image;
    image.Write(png.data(), png.size());
    image.SetPosition(0);
    ResetProgramState();
    ASSERT_EQ(CreateTextureFromStream(image, static_cast<int32_t>(png.size()), 0, 1, FontTexture), S_OK);
    ScaleX = ScaleY = 0.5f;
    TMainGame game;
    device.BeginFrame(0xFF000000);
    game.DrawBanner(); // outside a sprite batch, as the play frame draws it
    device.EndFrame();
    SaveGamePicture(device, "slow_frame_mark");
    // At (186, 5), 27.5 pixels square: white at alpha 150 over black.
    const uint32_t mark = device.Pixel(199, 18);
    EXPECT_NEAR(Red(mark), 150, 3) << std::hex << mark;
    EXPECT_NEAR(Green(mark), 150, 3);
    EXPECT_NEAR(Blue(mark), 150, 3);
    EXPECT_EQ(device.Pixel(184, 18), 0xFF000000u);
    EXPECT_EQ(device.Pixel(216, 18), 0xFF000000u);
    EXPECT_EQ(device.Pixel(199, 35), 0xFF000000u);
    int reddish = 0;
    for (uint32_t p : device.Pixels())
        reddish += Red(p) > Green(p) + 10;
    EXPECT_EQ(reddish, 0); // nothing of the texture beside the square
    FontTexture = TQVTexture();
    ResetProgramState();
    engine.Sprites.reset();
    Engine = nullptr;
}

} // namespace
