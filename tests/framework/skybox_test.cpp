// The sky box drawn around the camera: each face where it belongs, one
// picture on all faces, a missing face white, the spin, the states it leaves.
#include "framework/u_SkyBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "framework/qv_engine.h"
#include "framework/u_zqHelperFunctions.h"
#include "support/render_test_device.h"
#include "support/temp_data_folder.h"

namespace {

constexpr int32_t KeyBase = 0x2468ACE;
constexpr int Size = 64;

struct Rgb {
    uint8_t r, g, b;
};

// Distinct colours for north, east, south, west, up and down.
const Rgb FaceColours[6] = {{200, 30, 30},  {30, 200, 30},  {30, 30, 200},
                            {200, 200, 30}, {30, 200, 200}, {200, 30, 200}};
const char* const Letters[6] = {"N", "E", "S", "W", "U", "D"};

class SkyBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!device.Error().empty())
            GTEST_SKIP() << device.Error();
        device.Attach(engine);
        sky.ResetRotation();
    }
    void TearDown() override
    {
        sky.Destroy();
        Engine = nullptr;
    }

    // A solid picture under its program path, scrambled as the data build does.
    // The lower half takes `lower` when given.
    void Picture(const std::string& programPath, Rgb colour, const Rgb* lower = nullptr)
    {
        std::vector<uint8_t> pixels;
        for (int i = 0; i < 16; ++i) {
            const Rgb c = (lower && i >= 8) ? *lower : colour;
            pixels.insert(pixels.end(), {c.r, c.g, c.b});
        }
        folder.PutScrambled(programPath, gltest::EncodeImage("png", 4, 4, 3, pixels), KeyBase);
    }

    // The colour in the middle of the view looking along `direction`.
    uint32_t Looking(const D3DXVECTOR3& direction, float spinY = 0)
    {
        D3DXMATRIX view, projection;
        const D3DXVECTOR3 eye(0, 0, 0);
        const D3DXVECTOR3 up = std::fabs(direction.y) > 0.5f ? D3DXVECTOR3(0, 0, 1) : D3DXVECTOR3(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &eye, &direction, &up);
        D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 2, 1, 1, 100);
        device.Device->SetTransform(D3DTS_VIEW, &view);
        device.Device->SetTransform(D3DTS_PROJECTION, &projection);
        device.BeginFrame(0xFF000000);
        sky.Render(eye, 0, spinY, 0, 0, 0, 0);
        device.EndFrame();
        return device.Pixel(Size / 2, Size / 2);
    }

    static uint32_t Argb(Rgb c) { return 0xFF000000u | (c.r << 16) | (c.g << 8) | c.b; }

    RenderTestDevice device{Size, Size};
    TQVEngine engine;
    TempDataFolder folder;
    TSkyBox sky;
};

const D3DXVECTOR3 Directions[6] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};

TEST_F(SkyBoxTest, EachFaceIsSeenInItsDirection)
{
    for (int i = 0; i < 6; ++i)
        Picture(std::string("TEXTURES\\SKYBOX\\TEST") + Letters[i] + ".K4G", FaceColours[i]);
    sky.Load("TEXTURES\\SKYBOX\\TEST", ".K4G", 30, KeyBase, false);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(Letters[i]);
        EXPECT_EQ(Looking(Directions[i]), Argb(FaceColours[i]));
    }
    device.Save("skybox_down");

    // The pictures stand upright: the top of the north picture is above.
    Picture("TEXTURES\\SKYBOX\\TESTN.K4G", FaceColours[0], &FaceColours[2]);
    sky.Load("TEXTURES\\SKYBOX\\TEST", ".K4G", 30, KeyBase, false);
    Looking(Directions[0]);
    device.Save("skybox_north");
    EXPECT_EQ(device.Pixel(Size / 2, Size / 4), Argb(FaceColours[0]));
    EXPECT_EQ(device.Pixel(Size / 2, 3 * Size / 4), Argb(FaceColours[2]));
}

TEST_F(SkyBoxTest, OnePictureOnEveryFaceAndAMissingFaceWhite)
{
    Picture("TEXTURES\\SKYBOX\\ONE.K4G", FaceColours[3]);
    sky.Load("TEXTURES\\SKYBOX\\ONE", ".K4G", 30, KeyBase, true);
    for (const D3DXVECTOR3& direction : Directions)
        EXPECT_EQ(Looking(direction), Argb(FaceColours[3]));

    // A set without its east face and with a south face that is no picture:
    // those faces are drawn white, the rest as given; the load names both.
    for (int i = 0; i < 6; ++i)
        if (i != 1)
            Picture(std::string("TEXTURES\\SKYBOX\\GAP") + Letters[i] + ".K4G", FaceColours[i]);
    folder.PutScrambled("TEXTURES\\SKYBOX\\GAPS.K4G", "no picture", KeyBase);
    EXPECT_EQ(sky.Load("TEXTURES\\SKYBOX\\GAP", ".K4G", 30, KeyBase, false),
              (std::vector<std::string>{"\"TEXTURES\\SKYBOX\\GAPE.K4G\" is missing",
                                        "TEXTURES\\SKYBOX\\GAPS.K4G: not a picture the texture loader reads"}));
    EXPECT_EQ(Looking(Directions[1]), 0xFFFFFFFFu);
    EXPECT_EQ(Looking(Directions[2]), 0xFFFFFFFFu);
    EXPECT_EQ(Looking(Directions[0]), Argb(FaceColours[0]));
}

TEST_F(SkyBoxTest, SpinTurnsTheBoxFromTheAngleBeforeTheFrame)
{
    for (int i = 0; i < 6; ++i)
        Picture(std::string("TEXTURES\\SKYBOX\\TEST") + Letters[i] + ".K4G", FaceColours[i]);
    sky.Load("TEXTURES\\SKYBOX\\TEST", ".K4G", 30, KeyBase, false);

    // Without spin nothing turns.
    engine.ElapsedTime = 1;
    Looking(Directions[0]);
    EXPECT_EQ(TSkyBox::SpinAngles().y, 0);

    // A quarter turn a second about y: the first frame still shows north,
    // the next the face a quarter turn round (west comes to the front).
    const float quarter = D3DX_PI / 2;
    EXPECT_EQ(Looking(Directions[0], quarter), Argb(FaceColours[0]));
    EXPECT_FLOAT_EQ(TSkyBox::SpinAngles().y, quarter);
    EXPECT_EQ(Looking(Directions[0], quarter), Argb(FaceColours[3]));
    device.Save("skybox_spun");

    // Past a full turn the angle wraps once; backwards it never wraps.
    sky.ResetRotation();
    engine.ElapsedTime = 4;
    Looking(Directions[0], 1);
    Looking(Directions[0], 1);
    EXPECT_NEAR(TSkyBox::SpinAngles().y, 8 - 2 * D3DX_PI, 1e-5);
    sky.ResetRotation();
    Looking(Directions[0], -1);
    Looking(Directions[0], -1);
    EXPECT_FLOAT_EQ(TSkyBox::SpinAngles().y, -8);
}

TEST_F(SkyBoxTest, DrawingLeavesDepthOnLightingAsItWasAndWrapAddressing)
{
    Picture("TEXTURES\\SKYBOX\\ONE.K4G", FaceColours[0]);
    sky.Load("TEXTURES\\SKYBOX\\ONE", ".K4G", 30, KeyBase, true);
    for (uint32_t lighting : {0u, 1u}) {
        device.Device->SetRenderState(D3DRS_ZENABLE, 0);
        device.Device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
        device.Device->SetRenderState(D3DRS_LIGHTING, lighting);
        Looking(Directions[0]);
        uint32_t value = 0;
        device.Device->GetRenderState(D3DRS_ZENABLE, &value);
        EXPECT_EQ(value, 1u);
        device.Device->GetRenderState(D3DRS_ZWRITEENABLE, &value);
        EXPECT_EQ(value, 1u);
        device.Device->GetRenderState(D3DRS_LIGHTING, &value);
        EXPECT_EQ(value, lighting);
        device.Device->GetTextureStageState(0, D3DTSS_ADDRESSU, &value);
        EXPECT_EQ(value, static_cast<uint32_t>(D3DTADDRESS_WRAP));
    }
}

TEST_F(SkyBoxTest, ABufferThatCannotBeMadeRaisesItsMessage)
{
    IDirect3DVertexBuffer8* buffer = nullptr;
    try {
        CreateVertexBuffer(device.Device, D3DUSAGE_WRITEONLY, 0x142, D3DPOOL_MANAGED, nullptr, 0, buffer);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "CreateVertexBuffer: Error create Vertexbuffer");
    }
}

} // namespace
