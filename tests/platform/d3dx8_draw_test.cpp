// D3DX textures from image files, the sprite and the text font, drawn and
// read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d/qv_d3dx8.h"
#include "support/gl_test_window.h"

namespace {

using gltest::Alpha;
using gltest::Blue;
using gltest::Green;
using gltest::Red;
using gltest::ScreenFVF;
using gltest::TScreenVertex;

// Side of the square render target, and also the row length that At uses to index a readback.
// Coordinates in the tests must stay below it.
constexpr uint32_t Size = 64;

using Bytes = std::vector<uint8_t>;

// An image file in memory from ARGB texels, each with its first `channels`
// bytes of red, green, blue, alpha.
Bytes Encode(const char* kind, int w, int h, int channels, const std::vector<uint32_t>& argb)
{
    // The bytes are interleaved and unpadded, in the order of the texels. With one channel only
    // the red byte is kept, so grey texels need equal components. With two, the second byte is
    // green and not alpha: 0xFF606060 is stored as 60 60.
    std::vector<uint8_t> pixels;
    for (uint32_t c : argb) {
        const uint8_t all[4] = {static_cast<uint8_t>(Red(c)), static_cast<uint8_t>(Green(c)),
                                static_cast<uint8_t>(Blue(c)), static_cast<uint8_t>(Alpha(c))};
        pixels.insert(pixels.end(), all, all + channels);
    }
    const std::string file = gltest::EncodeImage(kind, w, h, channels, pixels);
    return Bytes(file.begin(), file.end());
}

// GoogleTest builds a new fixture for each test, so the device states one test changes don't reach
// the next. Within a test they last, which matters where a loop draws several cases on the same
// target.
class D3DXDrawTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so the tests use device_ without
    // checking it. The clear to opaque black is the background that the probes expecting 0, and
    // the half-transparent sprite, rely on.
    void SetUp() override
    {
        ASSERT_NE(rig_.Device(), nullptr) << "no device: " << std::hex << rig_.CreateResult();
        device_ = rig_.Device();
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    }

    // Zero width and height and D3DFMT_UNKNOWN take size and format from the file. A mipLevels of
    // 0 asks for the full chain, and a key of 0 turns colour keying off. On success the caller
    // owns the texture and must release it.
    HRESULT Load(const Bytes& file, uint32_t mipLevels, D3DCOLOR key, D3DXIMAGE_INFO* info, IDirect3DTexture8** t)
    {
        return D3DXCreateTextureFromFileInMemoryEx(device_, file.data(), static_cast<uint32_t>(file.size()), 0, 0,
                                                   mipLevels, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                   D3DX_DEFAULT, key, info, nullptr, t);
    }

    // Rows follow each other without padding, so (4, 4) is element 4 * 64 + 4 = 260. Alpha is
    // masked off, so expected values must be given as plain RGB. Coordinates aren't range-checked.
    uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) const
    {
        return pixels[static_cast<size_t>(y) * Size + static_cast<size_t>(x)] & 0xFFFFFF;
    }

    gltest::TTestDevice rig_{Size, Size};
    // The rig's device pointer, fetched in SetUp; the tests use it without releasing it.
    IDirect3DDevice8* device_ = nullptr;
};

TEST_F(D3DXDrawTest, TexturesFromImageFilesKeepSizeFormatAndTexels)
{
    // 3 x 2 texels, top row red, green, blue; bottom row white, black, grey.
    const std::vector<uint32_t> texels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF808080};
    // PNG appears with both 4 and 3 channels because the reported source format follows the
    // channels in the file, not just its kind.
    const struct {
        const char* kind;
        int channels;
        D3DFORMAT source;
        D3DXIMAGE_FILEFORMAT fileFormat;
    } cases[] = {
        {"png", 4, D3DFMT_A8R8G8B8, D3DXIFF_PNG},
        {"bmp", 3, D3DFMT_R8G8B8, D3DXIFF_BMP},
        {"tga", 3, D3DFMT_R8G8B8, D3DXIFF_TGA},
        {"png", 3, D3DFMT_R8G8B8, D3DXIFF_PNG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " with " + std::to_string(c.channels) + " channels");
        D3DXIMAGE_INFO info;
        IDirect3DTexture8* texture = nullptr;
        ASSERT_EQ(Load(Encode(c.kind, 3, 2, c.channels, texels), 1, 0, &info, &texture), S_OK);
        EXPECT_EQ(info.Width, 3u);
        EXPECT_EQ(info.Height, 2u);
        EXPECT_EQ(info.Format, c.source);
        EXPECT_EQ(info.ImageFileFormat, c.fileFormat);
        D3DSURFACE_DESC desc;
        texture->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.Width, 3u); // not stretched to a power of two
        EXPECT_EQ(texture->GetLevelCount(), 1u);

        // Drawn 1:1 with point sampling, each texel lands on its pixel.
        device_->SetTexture(0, texture);
        // Takes the texture colour alone instead of multiplying it by the vertex colour.
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        // Strip order is top left, top right, bottom left, bottom right. Across 3 pixels u grows
        // by a third per pixel, and down 2 pixels v grows by a half, which gives one texel per
        // pixel.
        const TScreenVertex quad[4] = {{0, 0, 0, 1, 0xFFFFFFFF, 0, 0},
                                       {3, 0, 0, 1, 0xFFFFFFFF, 1, 0},
                                       {0, 2, 0, 1, 0xFFFFFFFF, 0, 1},
                                       {3, 2, 0, 1, 0xFFFFFFFF, 1, 1}};
        device_->SetVertexShader(ScreenFVF);
        device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TScreenVertex));
        const std::vector<uint32_t> pixels = device_->ReadRenderTarget(nullptr, nullptr);
        // Texel i sits in column i % 3 and row i / 3: i = 4 is the middle of the bottom row, (1,
        // 1).
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(At(pixels, i % 3, i / 3), texels[static_cast<size_t>(i)] & 0xFFFFFF) << i;
        // A bound texture is referenced by the device, so it is unbound before the test gives up
        // its own reference.
        device_->SetTexture(0, nullptr);
        texture->Release();
    }
}

TEST_F(D3DXDrawTest, LossyAndGreyImagesLoadToo)
{
    // Every image is a single flat colour, so JPEG loss shows only as a small shift, which the
    // tolerance of 3 below allows for.
    const struct {
        const char* kind;
        int channels;
        uint32_t texel;
        D3DFORMAT source;
        D3DXIMAGE_FILEFORMAT fileFormat;
    } cases[] = {
        {"jpg", 3, 0xFF3080C0, D3DFMT_R8G8B8, D3DXIFF_JPG},
        {"png", 1, 0xFF606060, D3DFMT_L8, D3DXIFF_PNG},
        {"png", 2, 0xFF606060, D3DFMT_A8L8, D3DXIFF_PNG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " with " + std::to_string(c.channels) + " channels");
        D3DXIMAGE_INFO info;
        IDirect3DTexture8* texture = nullptr;
        ASSERT_EQ(Load(Encode(c.kind, 8, 8, c.channels, std::vector<uint32_t>(64, c.texel)), 1, 0, &info, &texture),
                  S_OK);
        EXPECT_EQ(info.Format, c.source);
        EXPECT_EQ(info.ImageFileFormat, c.fileFormat);
        ID3DXSprite* sprite = nullptr;
        D3DXCreateSprite(device_, &sprite);
        // With null rectangle, scaling and translation the whole 8 x 8 image lands at the target's
        // corner, so pixel (4, 4) is well inside it. The white colour leaves the texels unchanged.
        sprite->Draw(texture, nullptr, nullptr, nullptr, 0, nullptr, 0xFFFFFFFF); // outside Begin and End
        const uint32_t got = At(device_->ReadRenderTarget(nullptr, nullptr), 4, 4);
        EXPECT_NEAR(Red(got), Red(c.texel), 3);
        EXPECT_NEAR(Green(got), Green(c.texel), 3);
        EXPECT_NEAR(Blue(got), Blue(c.texel), 3);
        sprite->Release();
        texture->Release();
    }
}

TEST_F(D3DXDrawTest, BadImageDataMakesNoTexture)
{
    Bytes png = Encode("png", 2, 2, 4, std::vector<uint32_t>(4, 0xFFFFFFFF));
    const Bytes garbage = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    // Twenty bytes hold the PNG signature and the header chunk only up to its width field. The
    // data can still be recognised as PNG but not decoded, unlike the garbage, which has no known
    // signature.
    const Bytes truncated(png.begin(), png.begin() + 20);
    for (const Bytes& bad : {garbage, truncated}) {
        // A non-null marker, never dereferenced: the check below passes only if the failing load
        // itself writes null.
        IDirect3DTexture8* texture = reinterpret_cast<IDirect3DTexture8*>(1);
        D3DXIMAGE_INFO info;
        EXPECT_EQ(Load(bad, 1, 0, &info, &texture), D3DXERR_INVALIDDATA);
        EXPECT_EQ(texture, nullptr);
    }
}

TEST_F(D3DXDrawTest, MipLevelsAndColourKeyAsAsked)
{
    const Bytes file = Encode("png", 16, 8, 4, std::vector<uint32_t>(128, 0xFFFF00FF));
    D3DXIMAGE_INFO info;
    IDirect3DTexture8* chain = nullptr;
    // The levels are 16x8, 8x4, 4x2, 2x1 and 1x1, so the last has index 4. Height reaches 1 first
    // and stays there while width goes on halving.
    ASSERT_EQ(Load(file, 0, 0, &info, &chain), S_OK);
    EXPECT_EQ(chain->GetLevelCount(), 5u); // 16x8 down to 1x1
    D3DSURFACE_DESC desc;
    chain->GetLevelDesc(4, &desc);
    EXPECT_EQ(desc.Width, 1u);
    chain->Release();

    // Magenta keyed out: transparent and dropped by the sprite's alpha test.
    IDirect3DTexture8* keyed = nullptr;
    ASSERT_EQ(Load(file, 1, 0xFFFF00FF, &info, &keyed), S_OK);
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3DXCreateSprite(device_, &sprite), S_OK);
    // The background isn't black, so keyed texels drawn as opaque black would be noticed.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);
    sprite->Begin();
    sprite->Draw(keyed, nullptr, nullptr, nullptr, 0, nullptr, 0xFFFFFFFF);
    sprite->End();
    EXPECT_EQ(At(device_->ReadRenderTarget(nullptr, nullptr), 4, 4), 0x102030u);
    sprite->Release();
    keyed->Release();
}

TEST_F(D3DXDrawTest, SpritesLandOnExactPixels)
{
    const Bytes file = Encode("png", 4, 4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF));
    D3DXIMAGE_INFO info;
    IDirect3DTexture8* white = nullptr;
    ASSERT_EQ(Load(file, 1, 0, &info, &white), S_OK);
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3DXCreateSprite(device_, &sprite), S_OK);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW); // saved and given back

    sprite->Begin();
    const D3DXVECTOR2 scale(2, 2), at(10, 20);
    sprite->Draw(white, nullptr, &scale, nullptr, 0, &at, 0xFFFF0000); // red 8 x 8 at (10, 20)
    // Right and bottom are exclusive: columns 0..3 and rows 0..1.
    const RECT half{0, 0, 4, 2};
    const D3DXVECTOR2 origin(0, 0), turnedAt(40, 10);
    // The rotation is about the origin (0, 0), and the translation follows it. The far corner (4,
    // 2) turns to (-2, 4) and moves to (38, 14), the exclusive lower left end of the area probed
    // below.
    sprite->Draw(white, &half, nullptr, &origin, D3DX_PI / 2, &turnedAt, 0xFF00FF00); // 4 x 2 turned a quarter
    const D3DXVECTOR2 faded(30, 40);
    sprite->Draw(white, nullptr, nullptr, nullptr, 0, &faded, 0x800000FF); // half-transparent blue
    sprite->End();

    const std::vector<uint32_t> pixels = rig_.Snapshot("sprites");
    // The 4 x 4 texture scaled by 2 covers x 10..17 and y 20..27, so the probes take its first and
    // last pixels and the neighbours just outside. Blue at alpha 0x80 over black gives about 0x80.
    const struct {
        int x, y;
        uint32_t rgb;
    } probes[] = {
        {10, 20, 0xFF0000},
        {17, 27, 0xFF0000},
        {9, 20, 0},
        {18, 20, 0},
        {10, 19, 0},
        {10, 28, 0},
        // (x, y) turns to (-y, x): the 4 x 2 rectangle covers x 38..39, y 10..13.
        {38, 10, 0x00FF00},
        {39, 13, 0x00FF00},
        {40, 10, 0},
        {38, 14, 0},
        {37, 10, 0},
        {31, 41, 0x000080},
    };
    // Only blue gets a tolerance, for rounding in the blend; red and green are 0 or full and must
    // match exactly.
    for (const auto& p : probes) {
        const uint32_t got = At(pixels, p.x, p.y);
        EXPECT_NEAR(Blue(got), Blue(p.rgb), 1) << p.x << "," << p.y;
        EXPECT_EQ(Red(got), Red(p.rgb)) << p.x << "," << p.y;
        EXPECT_EQ(Green(got), Green(p.rgb)) << p.x << "," << p.y;
    }
    // D3DCULL_CW isn't the Direct3D default, so this tells a restored state from one merely set
    // back to the default.
    uint32_t cull = 0;
    device_->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(cull, uint32_t{D3DCULL_CW});
    sprite->Release();
    white->Release();
}

TEST_F(D3DXDrawTest, TextStartsAtItsTopLeftCorner)
{
    ID3DXFont* font = gltest::CreateTestFont(device_);
    ASSERT_NE(font, nullptr) << "no font";

    // Only left and top place the text. Right and bottom lie before them, so the ink expected
    // below also shows that the text isn't clipped to this rectangle.
    RECT place{12, 20, -1, -1};
    font->Begin();
    EXPECT_GT(font->DrawText("HIH \xC4", -1, &place, 0, 0xFFFFFFFF), 0); // with a Windows-1252 letter
    font->End();
    const std::vector<uint32_t> pixels = rig_.Snapshot("text");
    // The bounds start inside out. If nothing is drawn, left stays 64 and the check against 14
    // fails.
    int left = Size, top = Size, right = -1, bottom = -1;
    for (int y = 0; y < static_cast<int>(Size); ++y) {
        for (int x = 0; x < static_cast<int>(Size); ++x) {
            // Skips the background and faint glyph edges, so the box holds only clearly lit
            // pixels. One channel is enough because the text is white.
            if (Green(At(pixels, x, y)) < 128)
                continue;
            left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
        }
    }
    // The H stem starts a pixel or two right of the corner, the capitals a few
    // pixels below it, and 12-pixel text stays within about a line.
    EXPECT_GE(left, 12);
    EXPECT_LE(left, 14);
    EXPECT_GE(top, 20);
    EXPECT_LE(top, 25);
    EXPECT_LE(bottom, 20 + 15);
    // Requires ink well beyond the first stem: with left at 13, right must be at least 26.
    EXPECT_GT(right, left + 12);

    // The glyph texture is a default-pool object: released before a reset, made after.
    font->OnLostDevice();
    D3DPRESENT_PARAMETERS pp = gltest::WindowedParameters(rig_.Window(), Size, Size);
    ASSERT_EQ(device_->Reset(&pp), S_OK);
    font->OnResetDevice();
    // Wipes the target so that the bright pixel sought below can only come from the text drawn
    // after the reset.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    font->DrawText("H", 1, &place, 0, 0xFFFFFFFF);
    const std::vector<uint32_t> again = device_->ReadRenderTarget(nullptr, nullptr);
    // Any bright pixel will do here: this checks that the font draws again, not where.
    EXPECT_TRUE(std::any_of(again.begin(), again.end(), [](uint32_t p) { return Green(p) > 128; }));
    font->Release();
}

} // namespace
