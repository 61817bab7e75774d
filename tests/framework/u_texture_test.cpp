// Scrambled picture files loaded into texture records on a real device.
#include "framework/u_texture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "framework/qv_engine.h"
#include "framework/u_surface.h"
#include "platform/rtl/rtl_files.h"
#include "support/render_test_device.h"
#include "support/temp_data_folder.h"
#include "ui/u_Variables.h"

namespace {

// Files are scrambled and loaded with the same base key; with two different ones the loads would
// read garbage. The data set test uses DataFileKey instead.
constexpr int32_t KeyBase = 0x1234567;

// Repeats the first channels bytes of pixel for w * h pixels, so pixel must hold at least that
// many. A 3 x 5 picture with 4 channels gives 60 bytes.
std::vector<uint8_t> Solid(int w, int h, int channels, std::vector<uint8_t> pixel)
{
    std::vector<uint8_t> px;
    for (int i = 0; i < w * h; ++i)
        px.insert(px.end(), pixel.begin(), pixel.begin() + channels);
    return px;
}

class TextureTest : public ::testing::Test {
protected:
    // A skip here keeps the test body from running, but TearDown still runs.
    void SetUp() override
    {
        if (!device.Error().empty())
            GTEST_SKIP() << device.Error();
        device.Attach(engine);
    }
    // Clears the global before the fixture's engine is destroyed, so it never points to a dead
    // object.
    void TearDown() override { Engine = nullptr; }

    HRESULT Load(const std::string& name, TQVTexture& texture, int32_t mipLevels = 1)
    {
        return LoadTexture(name, 0, mipLevels, texture, 1, KeyBase, true);
    }

    // Members are destroyed in reverse order, so the engine goes before the device it was attached
    // to.
    RenderTestDevice device{64, 64};
    TQVEngine engine;
    TempDataFolder folder;
};

// Odd sizes such as 3 x 5 must come back unrounded. PNG and JPEG both appear under .K4G, so the
// name does not settle the encoding.
TEST_F(TextureTest, PicturesOfEachKindLoadWithTheirImageSizeAndFormat)
{
    struct Case {
        const char* name;
        std::string image;
        int32_t width, height;
        uint32_t format;
    } const cases[] = {
        {"TEXTURES\\A.K4P", gltest::EncodeImage("png", 3, 5, 4, Solid(3, 5, 4, {9, 8, 7, 128})), 3, 5, D3DFMT_A8R8G8B8},
        {"TEXTURES\\B.K4G", gltest::EncodeImage("png", 4, 2, 3, Solid(4, 2, 3, {1, 2, 3})), 4, 2, D3DFMT_R8G8B8},
        {"GRAPHICS\\C.K4G", gltest::EncodeImage("jpg", 24, 8, 3, Solid(24, 8, 3, {200, 100, 50})), 24, 8,
         D3DFMT_R8G8B8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.PutScrambled(c.name, c.image, KeyBase);
        TQVTexture texture;
        // The second round loads into a record that already holds a texture, so replacing one is
        // covered as well.
        for (int32_t mipLevels : {1, 0}) {
            ASSERT_EQ(Load(c.name, texture, mipLevels), S_OK);
            EXPECT_TRUE(texture.Texture);
            EXPECT_EQ(texture.Width, c.width);
            EXPECT_EQ(texture.Height, c.height);
            EXPECT_EQ(texture.Format, c.format);
        }
    }
}

// Upper and lower case give the same key, but a slash for a backslash or an added ".\" changes it,
// even though the path still leads to the file. A negative HRESULT is a failure.
TEST_F(TextureTest, TheKeyComesFromThePathAsWritten)
{
    const std::string image = gltest::EncodeImage("png", 4, 4, 3, Solid(4, 4, 3, {0, 0, 0}));
    folder.PutScrambled("TEXTURES\\BLACK.K4G", image, KeyBase);
    TQVTexture texture;
    EXPECT_EQ(Load("TEXTURES\\BLACK.K4G", texture), S_OK);
    EXPECT_EQ(Load("textures\\black.k4g", texture), S_OK); // letters are folded into the key
    // The same file under another spelling unscrambles to garbage.
    EXPECT_LT(Load("TEXTURES/BLACK.K4G", texture), 0);
    EXPECT_FALSE(texture.Texture);
    EXPECT_LT(Load("TEXTURES\\.\\BLACK.K4G", texture), 0);
    // A missing file is reported by an exception, not by a failing HRESULT as for unreadable
    // contents.
    EXPECT_THROW(Load("TEXTURES\\WHITE.K4G", texture), rtl::EFOpenError);
}

TEST_F(TextureTest, AFailedReloadReleasesTheOldTextureAndKeepsItsSize)
{
    folder.PutScrambled("A.K4P", gltest::EncodeImage("png", 8, 4, 4, Solid(8, 4, 4, {1, 1, 1, 1})), KeyBase);
    folder.PutScrambled("BAD.K4P", "not a picture at all", KeyBase);
    TQVTexture texture;
    ASSERT_EQ(Load("A.K4P", texture), S_OK);
    const TTextureRef held = texture.Texture; // a second record sharing the texture
    // The raw pointer stays valid after the failed load because held still owns a reference.
    IDirect3DTexture8* old = held.get();
    // AddRef returns the new count: the record, held and this call make 3. The Release that
    // follows takes the probe back.
    EXPECT_EQ(old->AddRef(), 3u);
    old->Release();
    EXPECT_LT(Load("BAD.K4P", texture), 0);
    EXPECT_FALSE(texture.Texture);
    EXPECT_EQ(texture.Width, 8);
    EXPECT_EQ(texture.Height, 4);
    EXPECT_EQ(old->AddRef(), 2u); // only the other record holds it now
    old->Release();
}

// The 6 x 3 picture drawn at 12 x 6 from (20, 30) covers x 20 to 31 and y 30 to 35. The probes are
// the first and last pixel inside, then one pixel beyond the right and the bottom edge.
TEST_F(TextureTest, ALoadedPictureDrawsAsASprite)
{
    folder.PutScrambled("GRAPHICS\\DOT.K4P", gltest::EncodeImage("png", 6, 3, 4, Solid(6, 3, 4, {255, 200, 0, 255})),
                        KeyBase);
    TQVTexture texture;
    ASSERT_EQ(Load("GRAPHICS\\DOT.K4P", texture), S_OK);
    TQVSpriteEngine sprites;
    sprites.Init(device.Device);
    device.BeginFrame(0xFF000000u);
    sprites.BeginDraw();
    sprites.DrawScaled(20, 30, 12, 6, texture, false, 0xFFFFFFFFu);
    sprites.EndDraw();
    device.EndFrame();
    EXPECT_EQ(device.Pixel(20, 30) & 0xFFFFFF, 0xFFC800u);
    EXPECT_EQ(device.Pixel(31, 35) & 0xFFFFFF, 0xFFC800u);
    EXPECT_EQ(device.Pixel(32, 35) & 0xFFFFFF, 0u);
    EXPECT_EQ(device.Pixel(31, 36) & 0xFFFFFF, 0u);
}

// Every picture of the default data set loads under its own program path
// with the program's key, and has alpha exactly when it is a .K4P.
TEST_F(TextureTest, EveryPictureOfTheDataSetLoads)
{
    rtl::SetDataFolder(STACKVALE_DATAS_DIR);
    int pictures = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(STACKVALE_DATAS_DIR)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".K4G" && ext != ".K4P")
            continue;
        std::string name = std::filesystem::relative(entry.path(), STACKVALE_DATAS_DIR).string();
        // The key depends on the separators, so the path must have the program's backslashes
        // before it is used as a name.
        std::replace(name.begin(), name.end(), '/', '\\');
        SCOPED_TRACE(name);
        TQVTexture texture;
        ASSERT_EQ(LoadTexture(name, 0, 1, texture, 1, static_cast<int32_t>(DataFileKey), true), S_OK);
        EXPECT_GT(texture.Width, 0);
        // Comparing two truth values checks both directions: a .K4P without alpha fails, and so
        // does a .K4G with it.
        EXPECT_EQ(texture.Format == D3DFMT_A8R8G8B8, ext == ".K4P");
        ++pictures;
    }
    // Without this an empty or misplaced folder would pass with nothing loaded.
    EXPECT_GT(pictures, 0);
}

} // namespace
