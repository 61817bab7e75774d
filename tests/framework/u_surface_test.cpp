// Sprites and text drawn on a real device and read back.
#include "framework/u_surface.h"

#include <gtest/gtest.h>

#include "framework/u_font.h"
#include "support/render_test_device.h"

namespace {

// Untouched pixels are compared with this whole value, alpha included, and its blue part of 0x40
// enters the blending sums in TintAndAlphaBlend.
constexpr uint32_t Background = 0xFF000040u; // dark blue
constexpr uint32_t White = 0xFFFFFFFFu;

// Quadrants: red top left, green top right, blue bottom left, white bottom right.
std::vector<uint8_t> Quadrants(int size, int channels, uint8_t alpha = 255)
{
    std::vector<uint8_t> px;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool right = x >= size / 2, bottom = y >= size / 2;
            // Red is set on one diagonal, green on the right half and blue on the bottom half, so
            // all three meet only at the bottom right. With size 8, x = 5 and y = 2 give right but
            // not bottom, hence 0, 255, 0.
            const uint8_t r = (!bottom && !right) || (bottom && right) ? 255 : 0;
            const uint8_t g = (!bottom && right) || (bottom && right) ? 255 : 0;
            const uint8_t b = bottom ? 255 : 0;
            px.insert(px.end(), {r, g, b});
            if (channels == 4)
                px.push_back(alpha);
        }
    return px;
}

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A device that could not be set up reports it through Error, and the tests are then
        // skipped instead of failing.
        if (!device.Error().empty())
            GTEST_SKIP() << device.Error();
        sprites.Init(device.Device);
        // Without a sprite object the engine's draws silently do nothing, so going on would only
        // give misleading pixel failures.
        ASSERT_NE(sprites.Sprite, nullptr);
    }

    // Builds a texture record straight from encoded picture bytes, without the scrambled files
    // that LoadTexture reads. This keeps the drawing tests independent of file loading.
    TQVTexture Texture(const std::string& image)
    {
        TQVTexture texture;
        IDirect3DTexture8* created = nullptr;
        D3DXIMAGE_INFO info;
        // Zero sizes and D3DFMT_UNKNOWN leave size and format to the picture, and a single mip
        // level is made. The info structure receives what the picture itself declares.
        EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(device.Device, image.data(), uint32_t(image.size()), 0, 0, 1, 0,
                                                      D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                      &info, nullptr, &created),
                  S_OK);
        // The record takes over the created pointer, so there is no Release in this helper.
        texture.Texture = TTextureRef::Adopt(created);
        texture.Width = int32_t(info.Width);
        texture.Height = int32_t(info.Height);
        texture.Format = info.Format;
        return texture;
    }

    // Expected colours of the quadrant picture at the four quadrant centres.
    void ExpectQuadrants(int left, int top, int size, const uint32_t colours[4])
    {
        // A quarter of the size leads to the middle of the first quadrant and three quarters to
        // the second: left 10 and size 8 give x = 12 and x = 16. Sampling there keeps clear of the
        // edges between colours.
        const int q = size / 4;
        const int points[4][2] = {
            {left + q, top + q}, {left + 3 * q, top + q}, {left + q, top + 3 * q}, {left + 3 * q, top + 3 * q}};
        // Alpha is masked off on both sides, so the expected colours can be written as plain RGB.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(device.Pixel(points[i][0], points[i][1]) & 0xFFFFFF, colours[i] & 0xFFFFFF)
                << "quadrant " << i << " at " << points[i][0] << "," << points[i][1];
    }

    // Declared before the sprite engine so that it is destroyed after it, since the engine is
    // initialised with this device.
    RenderTestDevice device{160, 120};
    TQVSpriteEngine sprites;
};

// In the order in which ExpectQuadrants samples: top left, top right, bottom left, bottom right.
constexpr uint32_t Upright[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

TEST_F(SpriteTest, PngAndJpegPicturesAtTheirPixelPositions)
{
    const TQVTexture png = Texture(gltest::EncodeImage("png", 8, 8, 3, Quadrants(8, 3)));
    const TQVTexture jpeg = Texture(gltest::EncodeImage("jpg", 16, 16, 3, Quadrants(16, 3)));
    device.BeginFrame(Background);
    sprites.BeginDraw();
    sprites.Draw(10, 20, png, White);
    sprites.Draw(100, 60, jpeg, White);
    sprites.EndDraw();
    device.EndFrame();
    device.Save("sprite_png_jpeg");
    ExpectQuadrants(10, 20, 8, Upright);
    EXPECT_EQ(device.Pixel(10, 20) & 0xFFFFFF, 0xFF0000u); // the top-left texel on the top-left pixel
    // The last texel: 8 texels starting at (10, 20) end at (17, 27). The two checks after this one
    // look one pixel outside that square, to the left and to the right.
    EXPECT_EQ(device.Pixel(17, 27) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(device.Pixel(9, 20), Background);
    EXPECT_EQ(device.Pixel(18, 27), Background);
    const uint32_t* jpegColours = Upright;
    for (int i = 0; i < 4; ++i) {
        // The remainder of i picks the column and the quotient the row, so i = 2 samples (104,
        // 72), the middle of the bottom left quadrant of the 16 x 16 picture.
        const int x = 100 + (i % 2 ? 12 : 4), y = 60 + (i / 2 ? 12 : 4);
        const uint32_t p = device.Pixel(x, y);
        // JPEG is lossy, so each channel may differ by up to 12, whereas the PNG is compared
        // exactly.
        EXPECT_NEAR(Red(p), Red(jpegColours[i]), 12) << i;
        EXPECT_NEAR(Green(p), Green(jpegColours[i]), 12) << i;
        EXPECT_NEAR(Blue(p), Blue(jpegColours[i]), 12) << i;
    }
}

TEST_F(SpriteTest, ScaledToATargetSizeOrByFactors)
{
    const TQVTexture tex = Texture(gltest::EncodeImage("png", 8, 8, 3, Quadrants(8, 3)));
    device.BeginFrame(Background);
    sprites.BeginDraw();
    sprites.DrawScaled(10, 10, 32, 32, tex, false, White); // 8 x 8 texels to 32 x 32 pixels
    sprites.DrawScaled(60, 10, 2, 2, tex, true, White);    // factor 2
    const RECT right{4, 0, 8, 8};                          // the right half: green over white
    // The 4 x 8 rectangle is stretched to 16 x 32, a factor of 4 each way, covering x from 100 to
    // 115 and y from 10 to 41.
    sprites.DrawRectScaled(100, 10, 16, 32, right, tex, false, White);
    sprites.EndDraw();
    device.EndFrame();
    device.Save("sprite_scaled");
    ExpectQuadrants(10, 10, 32, Upright);
    // The first pixel past the right edge, 10 + 32.
    EXPECT_EQ(device.Pixel(42, 20), Background);
    // Factor 2 makes the 8 texels 16 pixels wide, so the picture ends at x = 75.
    ExpectQuadrants(60, 10, 16, Upright);
    EXPECT_EQ(device.Pixel(77, 20), Background);
    EXPECT_EQ(device.Pixel(104, 14) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(device.Pixel(112, 36) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(device.Pixel(117, 20), Background);
}

TEST_F(SpriteTest, RotatedAboutItsCentreAndMirrored)
{
    const TQVTexture tex = Texture(gltest::EncodeImage("png", 16, 16, 3, Quadrants(16, 3)));
    const RECT whole{0, 0, 16, 16};
    device.BeginFrame(Background);
    sprites.BeginDraw();
    // 90 degrees turns the picture a quarter to the left about (8, 8).
    sprites.DrawRectRotated(10, 10, 1, 1, whole, tex, 90, 8, 8, true, White);
    // Mirrored in x: the picture lies left of its position.
    sprites.DrawRectMirrored(80, 10, 1, 1, whole, tex, 0, 0, 0, -1, 1, true, White);
    sprites.EndDraw();
    device.EndFrame();
    device.Save("sprite_rotated_mirrored");
    // After the quarter turn to the left, the old right side is on top: green moves to the top
    // left and white to the top right.
    const uint32_t turnedLeft[4] = {0x00FF00, 0xFFFFFF, 0xFF0000, 0x0000FF};
    ExpectQuadrants(10, 10, 16, turnedLeft);
    const uint32_t mirrored[4] = {0x00FF00, 0xFF0000, 0xFFFFFF, 0x0000FF};
    // Mirroring about the position puts the 16 pixels at x from 64 to 79, that is 80 - 16 onwards.
    ExpectQuadrants(64, 10, 16, mirrored);
    EXPECT_EQ(device.Pixel(81, 14), Background);
}

TEST_F(SpriteTest, MirroredWithFactorsOneDrawsWhatRotatedDraws)
{
    const TQVTexture tex = Texture(gltest::EncodeImage("png", 16, 16, 3, Quadrants(16, 3)));
    // A 12 x 10 part drawn at 30 x 20 gives unequal factors, 2.5 and 2, so swapped axes would show
    // up in the comparison.
    const RECT part{2, 0, 14, 10};
    auto frame = [&](bool mirrored) {
        device.BeginFrame(Background);
        sprites.BeginDraw();
        if (mirrored)
            sprites.DrawRectMirrored(50, 40, 30, 20, part, tex, 37, 6, 3, 1, 1, false, White);
        else
            sprites.DrawRectRotated(50, 40, 30, 20, part, tex, 37, 6, 3, false, White);
        sprites.EndDraw();
        device.EndFrame();
        return device.Pixels();
    };
    const std::vector<uint32_t> rotated = frame(false);
    EXPECT_EQ(frame(true), rotated);
    int drawn = 0;
    for (uint32_t p : rotated)
        drawn += p != Background;
    // Two blank frames would also be equal. The unrotated target covers 30 x 20 = 600 pixels, and
    // more than 400 have to differ from the background.
    EXPECT_GT(drawn, 400);
}

TEST_F(SpriteTest, TintAndAlphaBlend)
{
    // 48 bytes are 4 x 4 pixels of 3 channels.
    const TQVTexture white = Texture(gltest::EncodeImage("png", 4, 4, 3, std::vector<uint8_t>(48, 255)));
    const TQVTexture half = Texture(gltest::EncodeImage("png", 4, 4, 4, Quadrants(4, 4, 128)));
    EXPECT_EQ(half.Format, uint32_t(D3DFMT_A8R8G8B8));
    EXPECT_EQ(white.Format, uint32_t(D3DFMT_R8G8B8));
    device.BeginFrame(Background);
    sprites.BeginDraw();
    sprites.DrawScaled(10, 10, 4, 4, white, true, 0xFFFF0000u); // a red tint: no blue may show
    sprites.DrawScaled(40, 10, 4, 4, white, true, 0x80FFFFFFu); // half transparent white
    sprites.DrawScaled(80, 10, 4, 4, half, true, White);        // alpha from the picture
    sprites.EndDraw();
    device.EndFrame();
    device.Save("sprite_tint_alpha");
    // Factor 4 turns 4 texels into 16 pixels, so x and y run from 10 to 25 and each pixel of the
    // square is checked.
    for (int y = 10; y < 26; ++y)
        for (int x = 10; x < 26; ++x)
            ASSERT_EQ(device.Pixel(x, y) & 0xFFFFFF, 0xFF0000u) << x << "," << y;
    const uint32_t blended = device.Pixel(48, 18);
    // The background has no red, so half of 255 remains, about 128. Blue starts at 64 and goes
    // half the way to 255, about 159.
    EXPECT_NEAR(Red(blended), 128, 3);
    EXPECT_NEAR(Blue(blended), 0x40 + (255 - 0x40) / 2, 3);
    // A point in the red quadrant: the picture adds no blue there, so the background's 64 drops to
    // 32.
    const uint32_t redHalf = device.Pixel(84, 14);
    EXPECT_NEAR(Red(redHalf), 128, 3);
    EXPECT_NEAR(Blue(redHalf), 0x40 / 2, 3);
}

TEST_F(SpriteTest, ScaledDrawsOfAnEmptyRecordOrRectangleDrawNothing)
{
    const TQVTexture tex = Texture(gltest::EncodeImage("png", 8, 8, 3, Quadrants(8, 3)));
    TQVTexture neverLoaded;
    // Left equals right, so the width is 0 while the height is still 5. Scaling to a target size
    // would have to divide by that width.
    const RECT empty{3, 3, 3, 8};
    device.BeginFrame(Background);
    sprites.BeginDraw();
    sprites.DrawScaled(10, 10, 64, 64, neverLoaded, false, White);
    sprites.DrawRectScaled(10, 10, 64, 64, empty, tex, false, White);
    sprites.DrawRectRotated(10, 10, 64, 64, empty, tex, 45, 4, 4, false, White);
    sprites.Draw(10, 10, neverLoaded, White);
    sprites.EndDraw();
    device.EndFrame();
    for (uint32_t p : device.Pixels())
        ASSERT_EQ(p, Background);
}

TEST_F(SpriteTest, TextAtItsPosition)
{
    TSimpleFont font;
    font.Init(device.Device);
    ASSERT_NE(font.Font, nullptr);
    device.BeginFrame(Background);
    font.DrawText(40, 50, "60 FPS", White);
    device.EndFrame();
    device.Save("font_text");
    // The minima start beyond the 160 x 120 frame, so if no text is drawn they stay at 1000 and
    // the limits below fail.
    int inside = 0, outside = 0, topRow = 1000, leftColumn = 1000;
    for (int y = 0; y < device.Height; ++y)
        for (int x = 0; x < device.Width; ++x) {
            if (device.Pixel(x, y) == Background)
                continue;
            // A box of 70 x 18 pixels from the text position, which the whole string has to stay
            // inside.
            const bool near = x >= 40 && x < 110 && y >= 50 && y < 68;
            (near ? inside : outside)++;
            topRow = std::min(topRow, y);
            leftColumn = std::min(leftColumn, x);
        }
    EXPECT_GT(inside, 30);
    EXPECT_EQ(outside, 0);
    // The first lit pixel may lie up to 4 rows down and 3 columns in, since glyphs need not touch
    // the edge of their cell.
    EXPECT_LE(topRow, 54);
    EXPECT_LE(leftColumn, 43);
    font.Release();
    EXPECT_EQ(font.Font, nullptr);
    font.DrawText(40, 50, "no font", White); // does nothing
}

} // namespace
