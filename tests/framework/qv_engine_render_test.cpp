// The engine's render states drawn for real: fog, lights, the screen
// projection stage and the brightness quad.
#include "framework/qv_engine.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/u_camera.h"
#include "framework/u_helperfunctions.h"
#include "support/render_test_device.h"

namespace {

// Draws small frames on a test device and reads pixels back, so that the engine's state setters
// are judged by the colours they produce. The fixture attaches a 64 by 64 device to the engine,
// sets up its device state, applies a camera and makes the world matrix the identity. Each test
// then sets state through the engine, draws between BeginFrame and EndFrame, and compares pixels
// with values worked out by hand. TearDown releases the device state and clears the global Engine.
struct NormalVertex {
    float x, y, z, nx, ny, nz;
    uint32_t colour;
    float tu, tv;
};
// The flags must describe NormalVertex exactly: position, normal, colour, one pair of texture
// coordinates, in that order. Direct3D reads the vertices by this layout, with
// sizeof(NormalVertex) as the stride, so a field added to one must be added to the other.
constexpr uint32_t NormalVertexFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class EngineRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp leaves out the test body, but TearDown still runs, on an engine that was
        // not attached.
        if (!device.Error().empty())
            GTEST_SKIP() << device.Error();
        device.Attach(engine);
        engine.SetupDeviceState();
        camera = std::make_unique<TCamera>(device.Device);
        // 45 degrees with aspect 1, to match the square target. Near 0.5 and far 100 enclose the
        // depths drawn here, from 1 to 30.
        camera->SetProjection(0.7853982f, 1.0f, 0.5f, 100.0f);
        camera->Apply();
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        device.Device->SetTransform(D3DTS_WORLD, &identity);
        // Without culling, the winding of the hand-made squares does not matter.
        device.Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    }
    void TearDown() override
    {
        // After a skipped SetUp the global does not point here and nothing is released. The
        // brightness test has already released the state itself, so this call can be the second
        // one.
        if (Engine == &engine)
            engine.ReleaseDeviceState();
        Engine = nullptr;
    }

    // A square facing the camera at depth z, as big as the view there.
    void DrawLitSquare(float z, uint32_t colour)
    {
        // Half the view's height at z is z * tan(FOV / 2): at z = 5 that is 5 * 0.414 = 2.07. The
        // extra 1 percent makes sure the border pixels are covered.
        const float h = z * std::tan(camera->FOV / 2) * 1.01f;
        const TLitVertex quad[4] = {MakeLitVertex(-h, h, z, colour, 0, 0), MakeLitVertex(h, h, z, colour, 1, 0),
                                    MakeLitVertex(-h, -h, z, colour, 0, 1), MakeLitVertex(h, -h, z, colour, 1, 1)};
        device.Device->SetVertexShader(D3DFVF_LITVERTEX);
        device.Device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TLitVertex));
    }

    // Read after EndFrame; on the 64 by 64 target this is pixel (32, 32).
    uint32_t Centre() const { return device.Pixel(device.Width / 2, device.Height / 2); }

    // Members are destroyed in reverse order, so the camera and the engine go before the device
    // they use.
    RenderTestDevice device{64, 64};
    TQVEngine engine;
    std::unique_ptr<TCamera> camera;
};

// Alpha is not compared. The tolerance takes up rounding in blending and interpolation.
void ExpectRgb(uint32_t got, int r, int g, int b, int tolerance = 3)
{
    EXPECT_NEAR(Red(got), r, tolerance);
    EXPECT_NEAR(Green(got), g, tolerance);
    EXPECT_NEAR(Blue(got), b, tolerance);
}

TEST_F(EngineRenderTest, LinearFogBetweenStartAndEnd)
{
    // The share of the square's own white is (20 - z) / 10, clamped to 0..1. At z = 15 it is 0.5,
    // so green and blue fall to 128 while red stays 255, as the fog is red too. At 5 no fog shows,
    // at 30 nothing but fog.
    struct Case {
        uint8_t tableFog;
        bool fogOn;
        float z;
        int r, g, b;
    } const cases[] = {
        {0, true, 5, 255, 255, 255},  {0, true, 15, 255, 128, 128},  {0, true, 30, 255, 0, 0},
        {1, true, 15, 255, 128, 128}, {1, false, 15, 255, 255, 255},
    };
    engine.SetLighting(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        // Overwritten so that both the table and the vertex path run, whatever the device reports.
        engine.TableFogUsable = c.tableFog;
        engine.SetFog(0xFFFF0000u, 10, 20);
        // Starts at 1, so a read that stores nothing cannot pass for "off".
        uint32_t enabled = 1;
        device.Device->GetRenderState(D3DRS_FOGENABLE, &enabled);
        EXPECT_EQ(enabled, 0u); // setting the fog does not switch it on
        uint32_t table = 0, vertex = 0;
        device.Device->GetRenderState(D3DRS_FOGTABLEMODE, &table);
        device.Device->GetRenderState(D3DRS_FOGVERTEXMODE, &vertex);
        // One of the two modes is linear and the other is none.
        EXPECT_EQ(table, c.tableFog ? uint32_t(D3DFOG_LINEAR) : uint32_t(D3DFOG_NONE));
        EXPECT_EQ(vertex, c.tableFog ? uint32_t(D3DFOG_NONE) : uint32_t(D3DFOG_LINEAR));
        if (c.fogOn)
            engine.FogOn();
        device.BeginFrame(0xFF000000u);
        DrawLitSquare(c.z, 0xFFFFFFFFu);
        device.EndFrame();
        // Fog left on would make the next round's FOGENABLE check fail.
        engine.FogOff();
        ExpectRgb(Centre(), c.r, c.g, c.b);
    }
    device.Save("engine_fog");
}

TEST_F(EngineRenderTest, DirectionalAndPointLights)
{
    const D3DCOLORVALUE red = MakeColorValue(1, 0, 0, 1), green = MakeColorValue(0, 1, 0, 1);
    const D3DCOLORVALUE none = MakeColorValue(0, 0, 0, 0);
    const float tilt = std::cos(1.0471976f); // 60 degrees off the normal
    // Brightness is the vertex colour times the cosine between the normal (0, 0, -1) and the
    // reversed light direction: 200 * 1, 200 * 0.5, and a negative cosine clamped to 0.
    struct Case {
        D3DXVECTOR3 direction;
        bool point;
        bool lighting;
        int r, g, b;
    } const cases[] = {
        {{0, 0, 1}, false, true, 200, 0, 0},                       // straight onto the square
        {{0, std::sin(1.0471976f), tilt}, false, true, 100, 0, 0}, // at 60 degrees: half
        {{0, 0, -1}, false, true, 0, 0, 0},                        // from behind
        {{0, 0, 1}, true, true, 200, 200, 0},                      // plus a point light far in front (lit per vertex)
        {{0, 0, 1}, true, false, 200, 200, 200},                   // lighting off: the vertex colour
    };
    SetMaterialColor(255, 255, 255, 255);
    D3DMATERIAL8 material;
    device.Device->GetMaterial(&material);
    EXPECT_EQ(material.Diffuse.r, 1.0f);
    EXPECT_EQ(material.Ambient.a, 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r + c.g);
        engine.SetDirectionalLight(red, none, none, c.direction, 1000, 0);
        // The point light of an earlier round must not reach a round that asks for the directional
        // one alone.
        device.Device->LightEnable(1, 0);
        // From z = -995 the square at z = 5 is 1000 away, so the rays reach its corners almost
        // head on and green comes out at the full 200.
        if (c.point)
            engine.SetPointLight(green, none, none, D3DXVECTOR3(0, 0, -995), 5000, 1);
        engine.SetLighting(c.lighting);
        const uint32_t grey = 0xFFC8C8C8u; // 200: the vertex colour feeds the lit diffuse
        const NormalVertex quad[4] = {{-5, 5, 5, 0, 0, -1, grey, 0, 0},
                                      {5, 5, 5, 0, 0, -1, grey, 1, 0},
                                      {-5, -5, 5, 0, 0, -1, grey, 0, 1},
                                      {5, -5, 5, 0, 0, -1, grey, 1, 1}};
        device.BeginFrame(0xFF000000u);
        device.Device->SetVertexShader(NormalVertexFormat);
        device.Device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(NormalVertex));
        device.EndFrame();
        ExpectRgb(Centre(), c.r, c.g, c.b, 4);
    }
    // The last round set both lights, so slots 0 and 1 can be read back here.
    D3DLIGHT8 light;
    device.Device->GetLight(1, &light);
    EXPECT_EQ(light.Type, D3DLIGHT_POINT);
    EXPECT_EQ(light.Attenuation0, 1.0f);
    EXPECT_EQ(light.Range, 5000.0f);
    EXPECT_EQ(light.Position.z, -995.0f);
    device.Device->GetLight(0, &light);
    EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
}

TEST_F(EngineRenderTest, ScreenProjectionLaysTheTextureOverTheScreen)
{
    // Quadrants: red top left, green top right, blue bottom left, white bottom right.
    const uint8_t px[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    const std::string image = gltest::EncodeImage("png", 2, 2, 3, std::vector<uint8_t>(px, px + 12));
    IDirect3DTexture8* created = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device.Device, image.data(), uint32_t(image.size()), 0, 0, 1, 0,
                                                  D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                  nullptr, nullptr, &created),
              S_OK);
    TQVTexture texture;
    // No Release follows: the reference returned by the creation passes to the texture.
    texture.Texture = TTextureRef::Adopt(created);
    // Point sampling keeps each quadrant a flat colour; linear filtering would mix neighbouring
    // texels into the sampled pixels.
    device.Device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    device.Device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    device.Device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    engine.SetLighting(false);
    engine.BindTexture(0, texture);
    // Mode picks the factor of the modulation: 48 (0x30) becomes 48, 96, 192 and 48 again.
    struct Case {
        uint8_t mode;
        int scale;
    } const cases[] = {{0, 1}, {1, 2}, {2, 4}, {3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        engine.EnableScreenProjection(0, camera->Projection, c.mode);
        // The camera-space square at depth 1 fills the view; a darker vertex
        // colour shows the modulation's scale.
        device.BeginFrame(0xFF000000u);
        DrawLitSquare(1.0f, 0xFF303030u);
        device.EndFrame();
        const int v = std::min(255, 0x30 * c.scale);
        ExpectRgb(device.Pixel(8, 8), v, 0, 0);
        ExpectRgb(device.Pixel(56, 8), 0, v, 0);
        ExpectRgb(device.Pixel(8, 56), 0, 0, v);
        ExpectRgb(device.Pixel(56, 56), v, v, v);
    }
    device.Save("engine_screen_projection");
    engine.DisableScreenProjection(0);
    uint32_t op = 0;
    device.Device->GetTextureStageState(0, D3DTSS_COLOROP, &op);
    EXPECT_EQ(op, uint32_t(D3DTOP_DISABLE));
    engine.UnbindTexture(0);
    // Starts non-null, so the null below must come from the device.
    IDirect3DTexture8* bound = created;
    device.Device->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr);
}

TEST_F(EngineRenderTest, BrightnessQuadOverMidGrey)
{
    // A positive value is added to the grey: 128 + 100 = 228. A negative one takes about half its
    // size from this mid grey: 128 - 50 = 78 and 128 - 9 = 119.
    struct Case {
        int32_t value;
        int expected;
    } const cases[] = {{0, 128}, {100, 228}, {-1, 128}, {-101, 78}, {-18, 119}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        engine.SetBrightness(c.value);
        device.BeginFrame(0xFF808080u);
        engine.DrawBrightness();
        device.EndFrame();
        ExpectRgb(Centre(), c.expected, c.expected, c.expected, 2);
        // The corner shows that the quad reaches the edge of the target.
        ExpectRgb(device.Pixel(0, 0), c.expected, c.expected, c.expected, 2);
    }
    // Without a quad nothing changes, the stored value included.
    engine.ReleaseDeviceState();
    // -18 is the value of the last case, still stored because 50 was not taken.
    engine.SetBrightness(50);
    EXPECT_EQ(engine.QuadBrightness, -18);
}

} // namespace
