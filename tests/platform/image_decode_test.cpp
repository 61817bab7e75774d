// The picture decoder: every kind read back pixel for pixel, both TGA row
// orders and its run-length packing, and broken or oversized pictures
// refused with their reason instead of read past their end.
#include "platform/image/image_decode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/gl_test_window.h"

namespace {

using image_decode::TImage;
using image_decode::TImageKind;

// A 3 x 2 picture of six different colours, each pixel's first `channels` bytes.
std::vector<uint8_t> Pixels(int channels)
{
    // The six colours differ and the alpha values include 0 and 128, so swapped channels, swapped
    // pixels or a lost alpha show up in the comparison.
    const uint8_t rgba[6][4] = {{255, 0, 0, 255}, {0, 255, 0, 128},   {0, 0, 255, 255},
                                {255, 255, 0, 0}, {0, 255, 255, 255}, {40, 80, 120, 200}};
    std::vector<uint8_t> out;
    for (const auto& p : rgba)
        out.insert(out.end(), p, p + channels);
    return out;
}

// Returns a complete encoded file of the 3 x 2 picture. The odd width matters for BMP, whose rows
// are padded to a multiple of four bytes: three pixels of three bytes need 12, not 9.
std::vector<uint8_t> File(const std::string& kind, int channels)
{
    const std::string bytes = gltest::EncodeImage(kind, 3, 2, channels, Pixels(channels));
    return {bytes.begin(), bytes.end()};
}

bool Decode(const std::vector<uint8_t>& bytes, TImage& image, std::string& error)
{
    return image_decode::Decode(bytes.data(), bytes.size(), image, error);
}

TEST(ImageDecode, EveryKindReadsBackItsPixels)
{
    const struct {
        const char* kind;
        int channels;
        TImageKind expected;
        int tolerance; // JPEG is lossy
    } cases[] = {
        {"png", 4, TImageKind::Png, 0}, {"png", 3, TImageKind::Png, 0}, {"bmp", 3, TImageKind::Bmp, 0},
        {"tga", 4, TImageKind::Tga, 0}, {"tga", 3, TImageKind::Tga, 0}, {"jpg", 3, TImageKind::Jpeg, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " with " + std::to_string(c.channels) + " channels");
        TImage image;
        std::string error;
        ASSERT_TRUE(Decode(File(c.kind, c.channels), image, error)) << error;
        EXPECT_EQ(image.Kind, c.expected);
        EXPECT_EQ(image.Width, 3u);
        EXPECT_EQ(image.Height, 2u);
        EXPECT_EQ(image.Channels, c.channels);
        // Decoded pixels come as four bytes each whatever the file held, so 3 x 2 pixels give 24
        // bytes, while Channels still tells what the file had.
        const std::vector<uint8_t> want = Pixels(4);
        ASSERT_EQ(image.Rgba.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            // Every fourth byte is alpha. A source without alpha must decode as opaque, so 255 is
            // expected there in place of the table's value, such as 128 at byte 7.
            const bool alpha = i % 4 == 3;
            const int expected = alpha && c.channels < 4 ? 255 : want[i];
            EXPECT_NEAR(image.Rgba[i], expected, c.tolerance) << "byte " << i;
        }
    }
}

// An uncompressed 2 x 2 grey TGA; `fromTop` sets the descriptor's row order.
std::vector<uint8_t> GreyTga(bool fromTop)
{
    // A TGA header is 18 bytes. The fields set below are the picture type (3, uncompressed grey),
    // the low bytes of width and height, the bits per pixel and the descriptor, whose bit 0x20
    // says that the top row comes first.
    std::vector<uint8_t> tga(18, 0);
    tga[2] = 3;
    tga[12] = 2;
    tga[14] = 2;
    tga[16] = 8;
    tga[17] = fromTop ? 0x20 : 0;
    tga.insert(tga.end(), {10, 20, 30, 40});
    return tga;
}

TEST(ImageDecode, TgaRowOrderAndRunLengthPacking)
{
    for (const bool fromTop : {false, true}) {
        TImage image;
        std::string error;
        ASSERT_TRUE(Decode(GreyTga(fromTop), image, error)) << error;
        EXPECT_EQ(image.Channels, 1);
        // The stored rows are 10, 20 and 30, 40. Read from the bottom up, the second stored row is
        // the top one, so the first pixel is 30.
        EXPECT_EQ(image.Rgba[0], fromTop ? 10 : 30) << fromTop;
        EXPECT_EQ(image.Rgba[3], 255);
    }
    // Packed: a run of three of one grey, then one raw pixel.
    std::vector<uint8_t> packed = GreyTga(true);
    // Type 11 is the run-length packed form of grey. The resize then drops the four plain pixels
    // and keeps the header.
    packed[2] = 11;
    packed.resize(18);
    // The high bit of a packet byte marks a run and the low seven bits hold the count less one:
    // 0x82 repeats 7 three times, and 0x00 announces one raw pixel, 9.
    packed.insert(packed.end(), {0x82, 7, 0x00, 9});
    TImage image;
    std::string error;
    ASSERT_TRUE(Decode(packed, image, error)) << error;
    EXPECT_EQ(image.Rgba[0], 7);
    // Byte 8 begins the third pixel, the first of the second row, so the run has to carry on
    // across the end of a row.
    EXPECT_EQ(image.Rgba[8], 7);
    EXPECT_EQ(image.Rgba[12], 9);
}

TEST(ImageDecode, BrokenAndOversizedPicturesAreRefused)
{
    // Takes its bytes by value, so shortening them leaves the caller's picture whole.
    auto cut = [](std::vector<uint8_t> bytes, size_t size) {
        bytes.resize(size);
        return bytes;
    };
    std::vector<uint8_t> hugeTga = GreyTga(false);
    hugeTga[12] = hugeTga[13] = hugeTga[14] = hugeTga[15] = 0xFF; // 65535 x 65535 announced
    std::vector<uint8_t> runPastTheEnd = GreyTga(true);
    runPastTheEnd[2] = 11;
    runPastTheEnd.resize(18);
    runPastTheEnd.push_back(0x7F); // a raw packet of 128 pixels with none there
    std::vector<uint8_t> hugePng = File("png", 4);
    // The width follows the 8-byte signature and the chunk's 4-byte length and 4-byte name, high
    // byte first, so this changes 3 into 0x7F000003.
    hugePng[16] = 0x7F; // the width in the header chunk
    // TGA has no signature at its start, so bytes that fit no other kind, even none at all, are
    // refused as a bad TGA. The TGA cut to 20 bytes keeps its header and two of its four pixels.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"nothing", {}, "TGA"},
        {"a PNG cut short", cut(File("png", 4), 40), "PNG"},
        {"a PNG with a huge width", hugePng, "PNG"},
        {"a JPEG with only its start", {0xFF, 0xD8, 0xFF, 0xE0, 0, 4}, "JPEG"},
        {"a BMP cut short", cut(File("bmp", 3), 30), "BMP"},
        {"a TGA cut inside its pixels", cut(GreyTga(false), 20), "end early"},
        {"a TGA announcing 65535 x 65535", hugeTga, "65535 x 65535"},
        {"a TGA packet past the end", runPastTheEnd, "end early"},
        {"a portable pixmap", {'P', '6', '\n', '1', ' ', '1', '\n', '2', '5', '5', '\n', 1, 2, 3}, "TGA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TImage image;
        std::string error;
        EXPECT_FALSE(Decode(c.bytes, image, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // A refused picture must not hand back the part that was decoded before the fault.
        EXPECT_TRUE(image.Rgba.empty());
    }
}

} // namespace
