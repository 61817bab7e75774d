// Small scenes drawn through the device layer, read back and checked at
// pixels against what Direct3D 8 shows. Each scene is saved as a PNG. Every
// scene is drawn twice: with the back buffer in the window's own framebuffer
// (its rows bottom up) and offscreen (stored top row first), which must look
// the same.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/d3d/qv_d3d8_internal.h"
#include "platform/d3d/qv_d3dx8.h"
#include "support/gl_test_window.h"

namespace {

using gltest::Alpha;
using gltest::Blue;
using gltest::Green;
using gltest::Red;

// Side of the square back buffer, in pixels. ExpectProbes also uses it as the row length when it
// indexes a snapshot, and the probe coordinates and many rectangles below are written out for 64
// (32 is the middle), so changing it alone breaks them.
constexpr uint32_t Size = 64;

using gltest::ModelFVF;
using gltest::ScreenFVF;
using gltest::TModelVertex;
using gltest::TScreenVertex;

// The member order has to follow ColourFVF: position, diffuse colour, one pair of texture
// coordinates, with no gaps. The array goes to the device as raw bytes with sizeof as the stride.
// There is no normal, so scenes using this vertex turn lighting off.
struct TColourVertex {
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};
constexpr uint32_t ColourFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// A screen rectangle [x1, x2) x [y1, y2) as a strip, texture 0..1 across it.
void DrawScreenRect(IDirect3DDevice8* d, float x1, float y1, float x2, float y2, D3DCOLOR colour, float z = 0.0f)
{
    // Top left, top right, bottom left, bottom right: the strip is clockwise on screen and
    // survives the default culling of counter-clockwise faces. Passing x1 greater than x2 covers
    // the same pixels but turns the winding round, which the stencil scenes use to draw a back
    // face.
    const TScreenVertex quad[4] = {{x1, y1, z, 1, colour, 0, 0},
                                   {x2, y1, z, 1, colour, 1, 0},
                                   {x1, y2, z, 1, colour, 0, 1},
                                   {x2, y2, z, 1, colour, 1, 1}};
    // Direct3D 8 takes a vertex format code here when no shader is used, so this call selects how
    // the bytes of the next draw are read.
    d->SetVertexShader(ScreenFVF);
    d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TScreenVertex));
}

// Draws at depth 0. Under the default LESSEQUAL test that passes over the cleared depth of 1 and
// also over an earlier full-screen quad, so scenes can lay several of these over each other.
void DrawFullScreen(IDirect3DDevice8* d, D3DCOLOR colour)
{
    DrawScreenRect(d, 0, 0, Size, Size, colour);
}

// A texture of w x h ARGB texels (top row first).
IDirect3DTexture8* MakeTexture(IDirect3DDevice8* d, uint32_t w, uint32_t h, const std::vector<uint32_t>& argb,
                               uint32_t levels = 1)
{
    // The caller owns the returned reference and must release it.
    IDirect3DTexture8* t = nullptr;
    d->CreateTexture(w, h, levels, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t);
    // The upload takes bytes in the order red, green, blue, alpha, so 0xFF204080 becomes 20 40 80
    // FF. It gets a bare pointer without a length, so argb has to hold w * h texels.
    std::vector<uint8_t> rgba;
    for (uint32_t c : argb) {
        rgba.insert(rgba.end(), {static_cast<uint8_t>(Red(c)), static_cast<uint8_t>(Green(c)),
                                 static_cast<uint8_t>(Blue(c)), static_cast<uint8_t>(Alpha(c))});
    }
    D3DLayer::Upload(*t, rgba.data());
    return t;
}

// Two triangles in clip space: on the left one wound clockwise on screen,
// on the right one wound counter-clockwise.
void DrawWindingPair(IDirect3DDevice8* d)
{
    // The vertices carry no normals, so lighting would spoil their white. The transforms are not
    // touched: the positions count as clip space only while world, view and projection are still
    // the identity, as they are after a reset.
    d->SetRenderState(D3DRS_LIGHTING, 0);
    const TColourVertex tris[6] = {
        {-0.9f, 0.5f, 0.5f, 0xFFFFFFFF, 0, 0},  {-0.1f, 0.5f, 0.5f, 0xFFFFFFFF, 0, 0},
        {-0.9f, -0.5f, 0.5f, 0xFFFFFFFF, 0, 0}, {0.1f, 0.5f, 0.5f, 0xFFFFFFFF, 0, 0},
        {0.1f, -0.5f, 0.5f, 0xFFFFFFFF, 0, 0},  {0.9f, 0.5f, 0.5f, 0xFFFFFFFF, 0, 0},
    };
    d->SetVertexShader(ColourFVF);
    d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, tris, sizeof(TColourVertex));
}

// Camera at the origin looking along +z, 90 degrees, square, near 1, far 100.
void SetCamera(IDirect3DDevice8* d)
{
    // With 90 degrees and a square aspect the projection scales x and y by 1, so a point lands at
    // pixel x = 32 + 32 * x / z and y = 32 - 32 * y / z. The probe positions of the camera scenes
    // follow from this.
    D3DXMATRIX view, proj;
    const D3DXVECTOR3 eye(0, 0, 0), at(0, 0, 1), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&proj, D3DX_PI / 2, 1.0f, 1.0f, 100.0f);
    d->SetTransform(D3DTS_VIEW, &view);
    d->SetTransform(D3DTS_PROJECTION, &proj);
}

// A cube of side 16 centred at (0, 0, z), faces with outward normals.
void DrawCube(IDirect3DDevice8* d, float z, D3DCOLOR colour)
{
    // Half the side. A cube centred at z = 28 therefore has its front face at z = 20, the distance
    // the fog and point-light scenes reckon with.
    constexpr float h = 8.0f;
    std::vector<TModelVertex> v;
    const float n[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (const auto& f : n) {
        // Two axes spanning the face, ordered so the face is clockwise seen from outside.
        const float ax[3] = {f[1] != 0 ? 1.0f : f[2], 0.0f, f[1] != 0 ? 0.0f : -f[0]};
        // The cross product of the normal and ax, negated below because the unnegated axis would
        // wind the face the other way. For the normal (0, 0, -1), ax is (-1, 0, 0) and ay ends as
        // (0, -1, 0), so the first three corners are (1, -1), (-1, -1), (1, 1): clockwise for a
        // viewer looking along +z.
        float ay[3] = {f[1] * ax[2] - f[2] * ax[1], f[2] * ax[0] - f[0] * ax[2], f[0] * ax[1] - f[1] * ax[0]};
        for (float& c : ay)
            c = -c;
        // Two triangles in units of (ax, ay), both wound the same way, so one ordering of the axes
        // settles the winding of the whole face.
        const float corners[6][2] = {{-1, 1}, {1, 1}, {-1, -1}, {-1, -1}, {1, 1}, {1, -1}};
        for (const auto& c : corners) {
            // Adding the normal before scaling by h pushes the face out from the centre; only z is
            // offset. The four corners share one normal, which gives flat faces, and the texture
            // coordinates are all 0, so a texture shows a single colour.
            v.push_back({h * (f[0] + c[0] * ax[0] + c[1] * ay[0]), h * (f[1] + c[0] * ax[1] + c[1] * ay[1]),
                         z + h * (f[2] + c[0] * ax[2] + c[1] * ay[2]), f[0], f[1], f[2], colour, 0, 0});
        }
    }
    d->SetVertexShader(ModelFVF);
    d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(v.size() / 3), v.data(), sizeof(TModelVertex));
}

// dirZ is the way the light travels, not the way to the light. With 1, a face with normal (0, 0,
// -1) gets the full diffuse colour; with -1 the product is negative and that face gets none.
void SetWhiteLight(IDirect3DDevice8* d, float dirZ)
{
    D3DLIGHT8 light;
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = {0, 0, dirZ};
    d->SetLight(0, &light);
    d->LightEnable(0, 1);
}

// The diffuse part counts only where D3DRS_DIFFUSEMATERIALSOURCE is set to the material, because
// by default the vertex colour takes its place. The ambient part is multiplied by D3DRS_AMBIENT.
void SetMaterial(IDirect3DDevice8* d, D3DCOLORVALUE diffuse, D3DCOLORVALUE ambient)
{
    D3DMATERIAL8 m;
    m.Diffuse = diffuse;
    m.Ambient = ambient;
    d->SetMaterial(&m);
}

// Render states and stage states are 32-bit integers, and Direct3D expects a float's bit pattern
// in them, not its value: 10.0f has to arrive as 0x41200000, not as 10. Copying the bytes avoids
// reading a float through an integer pointer.
uint32_t FloatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// A mid-grey texture and a stage-0 set-up of op(TEXTURE, DIFFUSE).
void DrawCombined(IDirect3DDevice8* d, uint32_t op, D3DCOLOR diffuse, bool withTexture = true)
{
    // Sets only the colour operation and its arguments. The alpha operation, blending and texture
    // factor stay as the scene left them, so a scene sets those before calling this.
    IDirect3DTexture8* grey = MakeTexture(d, 1, 1, {0xFF808080});
    d->SetTexture(0, withTexture ? grey : nullptr);
    d->SetTextureStageState(0, D3DTSS_COLOROP, op);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // Grey 0x80 is about 0.502, so modulating halves a channel: diffuse FF 80 40 gives 80 40 20.
    // Doubling brings the diffuse colour back, and 4x turns 80 40 20 into FF 80 40, with red
    // clamped.
    DrawFullScreen(d, diffuse);
    grey->Release();
}

// One pixel to check, counted from the top left. The tolerance is per channel and absorbs
// rounding: 128 * 128 / 255 is 64.25, for instance. Scenes that need exact bytes set it to 0.
struct TProbe {
    int x, y;
    uint32_t rgb; // expected colour (alpha not compared)
    int tolerance = 2;
};

// The name appears in failure messages and in the name of the saved picture, so it should differ
// from the other scenes' names. The draw function runs between BeginScene and EndScene on a
// cleared black buffer.
struct TScene {
    const char* name;
    std::function<void(IDirect3DDevice8*)> draw;
    std::vector<TProbe> probes;
};

// The pixels must be Size wide with the top row first, in both back buffer modes. A wrong pixel is
// a non-fatal failure, so the remaining probes are still reported.
void ExpectProbes(const std::vector<uint32_t>& pixels, const std::vector<TProbe>& probes)
{
    for (const TProbe& p : probes) {
        const uint32_t got = pixels[static_cast<size_t>(p.y) * Size + static_cast<size_t>(p.x)];
        const bool close = std::abs(Red(got) - Red(p.rgb)) <= p.tolerance
                           && std::abs(Green(got) - Green(p.rgb)) <= p.tolerance
                           && std::abs(Blue(got) - Blue(p.rgb)) <= p.tolerance;
        EXPECT_TRUE(close) << "pixel (" << p.x << ", " << p.y << ") is " << std::hex << (got & 0xFFFFFF)
                           << ", expected " << p.rgb;
    }
}

// The parameter is true for a back buffer in the window's own framebuffer and false for one kept
// offscreen. Each test hands a list of scenes to Run, which gives them the same device one after
// the other.
class SceneTest : public ::testing::TestWithParam<bool> {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so Run can use device_ without
    // checking it.
    void SetUp() override
    {
        ASSERT_NE(rig_.Device(), nullptr) << "no device: " << std::hex << rig_.CreateResult();
        device_ = rig_.Device();
    }

    // An ASSERT in Run ends it and skips the remaining scenes. An ASSERT inside a scene's draw
    // function leaves only that function: the scene is still ended and its probes still checked.
    void Run(const std::vector<TScene>& scenes)
    {
        for (const TScene& scene : scenes) {
            SCOPED_TRACE(scene.name);
            D3DPRESENT_PARAMETERS pp = gltest::WindowedParameters(rig_.Window(), Size, Size);
            // Direct3D 8 refuses a reset while default-pool resources are still held, so a scene
            // that leaks one makes the next scene fail here.
            ASSERT_EQ(device_->Reset(&pp), S_OK); // every scene starts from Direct3D's defaults
            // Confirms that the window size chosen for rig_ really led to the mode under test;
            // otherwise both parameter values could run the same path unnoticed.
            ASSERT_EQ(D3DLayer::BackBufferInWindow(*device_), InWindow());
            // Opaque black, farthest depth, stencil 0. A probe of colour 0 therefore means that
            // nothing was drawn at that pixel.
            device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
            device_->BeginScene();
            scene.draw(device_);
            device_->EndScene();
            const std::string way = InWindow() ? "" : "_offscreen";
            ExpectProbes(rig_.Snapshot(std::string("scene_") + scene.name + way), scene.probes);
        }
    }

    // Can be used in the initialiser of rig_ below, because GoogleTest sets the parameter before
    // it constructs the fixture.
    static bool InWindow() { return GetParam(); }

    // Offscreen: a window wider than the back buffer, which is then scaled.
    gltest::TTestDevice rig_{InWindow() ? Size : 2 * Size, Size};
    // Borrowed from rig_ and not released here; null until SetUp has run.
    IDirect3DDevice8* device_ = nullptr;
};

TEST_P(SceneTest, ScreenVerticesAndClearing)
{
    // The first scene probes both sides of each edge: Direct3D 8 puts pixel centres on whole
    // coordinates and its fill rule takes the left and top edge but not the right and bottom. So
    // 10 to 20 fills columns 10 to 19, and 5 to 15 fills rows 5 to 14.
    Run({
        {"screen_rect_pixels",
         [](IDirect3DDevice8* d) { DrawScreenRect(d, 10, 5, 20, 15, 0xFFFF0000); },
         {{10, 5, 0xFF0000}, {19, 14, 0xFF0000}, {9, 5, 0}, {20, 5, 0}, {10, 4, 0}, {10, 15, 0}}},
        {"vertex_colour_byte_order",
         [](IDirect3DDevice8* d) {
             // Three different channel values with tolerance 0: any swap of red, green and blue
             // shows.
             DrawScreenRect(d, 0, 0, 32, 64, 0xFF204080);
             DrawScreenRect(d, 32, 0, 64, 64, 0xFF00FF00);
         },
         {{10, 10, 0x204080, 0}, {40, 10, 0x00FF00, 0}}},
        {"clear_ignores_write_masks",
         [](IDirect3DDevice8* d) {
             // Depth goes to 0 first so that the second clear has something to undo. If the depth
             // mask held that clear back, the green quad at 0.5 would fail against 0 and the left
             // half would stay blue.
             d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.0f, 0);
             d->SetRenderState(D3DRS_ZWRITEENABLE, 0);
             d->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
             d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
             // Colour writes have to come back on, or the green quad could not show whether its
             // depth test passed.
             d->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
             DrawScreenRect(d, 0, 0, 32, 64, 0xFF00FF00, 0.5f); // passes only if depth went back to 1
         },
         {{10, 10, 0x00FF00}, {50, 10, 0x0000FF}}},
        {"colour_write_mask_by_channel",
         [](IDirect3DDevice8* d) {
             d->SetRenderState(D3DRS_COLORWRITEENABLE, 1); // red only
             DrawScreenRect(d, 0, 0, 32, 64, 0xFFFFFFFF);
             d->SetRenderState(D3DRS_COLORWRITEENABLE, 4 | 2); // blue and green
             DrawScreenRect(d, 32, 0, 64, 64, 0xFFFFFFFF);
         },
         {{10, 10, 0xFF0000}, {40, 10, 0x00FFFF}}},
        {"clear_of_rectangles",
         [](IDirect3DDevice8* d) {
             // Left, top, right, bottom, with right and bottom excluded: pixel (23, 31) is
             // cleared, while (8, 32) is not.
             const D3DRECT r{8, 16, 24, 32};
             d->Clear(1, &r, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
         },
         {{8, 16, 0xFFFFFF}, {23, 31, 0xFFFFFF}, {7, 16, 0}, {8, 32, 0}}},
        {"viewport_places_clip_space_and_bounds_clearing",
         [](IDirect3DDevice8* d) {
             // Origin (16, 8), size 32 x 16: a clear without rectangles must stay within columns
             // 16 to 47 and rows 8 to 23. The probes sit on both sides of these limits.
             const D3DVIEWPORT8 viewport{16, 8, 32, 16, 0.0f, 1.0f};
             d->SetViewport(&viewport);
             d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
             const D3DVIEWPORT8 top{0, 0, 64, 32, 0.0f, 1.0f}; // the upper half
             d->SetViewport(&top);
             d->SetRenderState(D3DRS_LIGHTING, 0);
             // In the 64 x 32 viewport these corners land at pixels (0, 0), (32, 0) and (0, 16).
             // Had the viewport been ignored, the triangle would reach row 32 and cover (2, 20);
             // had it been measured from the bottom, it would cover (2, 40).
             const TColourVertex corner[3] = {
                 {-1, 1, 0.5f, 0xFFFF0000, 0, 0}, {0, 1, 0.5f, 0xFFFF0000, 0, 0}, {-1, 0, 0.5f, 0xFFFF0000, 0, 0}};
             d->SetVertexShader(ColourFVF);
             d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, corner, sizeof(TColourVertex));
         },
         {{16, 8, 0x0000FF},
          {47, 23, 0x0000FF},
          {15, 20, 0},
          {47, 7, 0},
          {48, 23, 0},
          {47, 24, 0},
          {2, 2, 0xFF0000},
          {2, 20, 0},
          {2, 40, 0}}},
        {"alpha_blending",
         [](IDirect3DDevice8* d) {
             DrawFullScreen(d, 0xFFFFFFFF);
             d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
             d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
             d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
             // Source alpha is 128 / 255, so red stays 255 while green and blue keep 127 / 255 of
             // the white: FF7F7F. The additive quad below it instead saturates and leaves the
             // white unchanged.
             DrawScreenRect(d, 0, 0, 32, 64, 0x80FF0000);
             d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE); // additive
             d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
             DrawScreenRect(d, 32, 0, 64, 64, 0xFF000040);
         },
         {{10, 10, 0xFF7F7F}, {40, 10, 0xFFFFFF}}},
    });
}

TEST_P(SceneTest, CullingFollowsTheWindingOnScreen)
{
    // The returned function runs after this one has ended, so it keeps its own copy of the mode.
    auto withCull = [](uint32_t mode) {
        return [mode](IDirect3DDevice8* d) {
            d->SetRenderState(D3DRS_CULLMODE, mode);
            DrawWindingPair(d);
        };
    };
    // Left triangle: clockwise on screen; right one counter-clockwise.
    Run({
        {"cull_ccw_default", [](IDirect3DDevice8* d) { DrawWindingPair(d); }, {{12, 28, 0xFFFFFF}, {40, 20, 0}}},
        {"cull_cw", withCull(D3DCULL_CW), {{12, 28, 0}, {40, 20, 0xFFFFFF}}},
        {"cull_none", withCull(D3DCULL_NONE), {{12, 28, 0xFFFFFF}, {40, 20, 0xFFFFFF}}},
    });
}

TEST_P(SceneTest, LightsMaterialAndFog)
{
    // Builds a draw function for a white cube whose front face covers roughly pixels 19 to 45, so
    // (32, 32) is on the cube and (2, 2) on the background. The ambient light adds 0x40; with the
    // light in front the sum clamps to white, with the light behind only the ambient part is left.
    auto litCube = [](float lightZ, bool fog) {
        return [lightZ, fog](IDirect3DDevice8* d) {
            SetCamera(d);
            SetWhiteLight(d, lightZ);
            SetMaterial(d, {1, 1, 1, 1}, {1, 1, 1, 1});
            d->SetRenderState(D3DRS_AMBIENT, 0x00404040);
            // The cube's vertices are green and would replace the white material under the default
            // source.
            d->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
            if (fog) {
                d->SetRenderState(D3DRS_FOGENABLE, 1);
                d->SetRenderState(D3DRS_FOGCOLOR, 0x000000FF);
                // At z = 20 the fog factor is (30 - 20) / (30 - 10) = 0.5, so white and blue mix
                // to 8080FF. The background stays black because fog acts on what is drawn, not on
                // the cleared buffer.
                d->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
                d->SetRenderState(D3DRS_FOGSTART, FloatBits(10.0f));
                d->SetRenderState(D3DRS_FOGEND, FloatBits(30.0f));
            }
            DrawCube(d, 28.0f, 0xFF00FF00); // front face at eye z 20
        };
    };
    Run({
        // The light travels along +z and so falls on the face turned toward the camera.
        {"light_on_front_face", litCube(1.0f, false), {{32, 32, 0xFFFFFF}, {2, 2, 0}}},
        {"light_from_behind_leaves_ambient", litCube(-1.0f, false), {{32, 32, 0x404040}}},
        {"linear_fog_half_way", litCube(1.0f, true), {{32, 32, 0x8080FF, 3}, {2, 2, 0}}},
        {"vertex_colour_as_diffuse_source",
         [](IDirect3DDevice8* d) {
             SetCamera(d);
             SetWhiteLight(d, 1.0f);
             // A red material under green vertices: the pixel's colour tells which of the two
             // supplied the diffuse term.
             SetMaterial(d, {1, 0, 0, 1}, {0, 0, 0, 0});
             DrawCube(d, 28.0f, 0xFF00FF00); // COLOR1 is the default: the vertex colour wins
         },
         {{32, 32, 0x00FF00}}},
        {"lighting_off_shows_vertex_colour",
         [](IDirect3DDevice8* d) {
             SetCamera(d);
             d->SetRenderState(D3DRS_LIGHTING, 0);
             DrawCube(d, 28.0f, 0xFF2060A0);
         },
         {{32, 32, 0x2060A0}}},
        {"points_above_the_axis_land_in_the_top_half",
         [](IDirect3DDevice8* d) {
             SetCamera(d);
             d->SetRenderState(D3DRS_LIGHTING, 0);
             // At z = 2 the rows run from 32 - 32 * 0.75 = 8 down to 32 - 32 * 0.25 = 24. Row 20
             // lies inside; row 44 is its mirror image and would turn white if the picture were
             // upside down.
             const TColourVertex tri[3] = {
                 {-1, 0.5f, 2, 0xFFFFFFFF, 0, 0}, {0, 1.5f, 2, 0xFFFFFFFF, 0, 0}, {1, 0.5f, 2, 0xFFFFFFFF, 0, 0}};
             d->SetVertexShader(ColourFVF);
             d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(TColourVertex));
         },
         {{32, 20, 0xFFFFFF}, {32, 44, 0}}},
        {"depth_runs_from_the_near_to_the_far_plane",
         [](IDirect3DDevice8* d) {
             SetCamera(d); // near 1, far 100
             d->SetRenderState(D3DRS_LIGHTING, 0);
             d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
             // Scaling x and y by z cancels the perspective division, so a band covers the same
             // columns at any depth: -0.5 to 0 is always columns 16 to 31, over the full height.
             // Only the depth decides whether it shows.
             auto band = [d](float x1, float x2, float z, D3DCOLOR c) {
                 const TColourVertex q[4] = {{x1 * z, z, z, c, 0, 0},
                                             {x2 * z, z, z, c, 0, 0},
                                             {x1 * z, -z, z, c, 0, 0},
                                             {x2 * z, -z, z, c, 0, 0}};
                 d->SetVertexShader(ColourFVF);
                 d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(TColourVertex));
             };
             // The projection gives z = 0.8 a depth of about -0.25. Direct3D's range starts at 0,
             // so the band has to go; a clip volume reaching down to -1 would let it through.
             band(-1.0f, -0.5f, 0.8f, 0xFFFF0000); // before the near plane: clipped
             band(-0.5f, 0.0f, 99.0f, 0xFF00FF00); // just inside the far plane
             band(0.0f, 0.5f, 101.0f, 0xFF0000FF); // beyond it: clipped
             band(0.5f, 1.0f, 50.0f, 0xFFFFFFFF);  // drawn, then hidden by a nearer band
             band(0.5f, 1.0f, 10.0f, 0xFFFFFF00);
             band(0.5f, 1.0f, 30.0f, 0xFF00FFFF); // farther than what is there: fails LESSEQUAL
         },
         {{8, 32, 0}, {24, 32, 0x00FF00}, {40, 32, 0}, {56, 32, 0xFFFF00}}},
        {"vertex_fog_mode_and_exponential_fog",
         [](IDirect3DDevice8* d) {
             SetCamera(d);
             d->SetRenderState(D3DRS_LIGHTING, 0);
             d->SetRenderState(D3DRS_FOGENABLE, 1);
             d->SetRenderState(D3DRS_FOGCOLOR, 0x00FFFFFF);
             // The vertex mode takes effect because the table mode is still at its default of
             // none. The corners of the front face share eye depth 20, so the interpolated fog is
             // the same across it.
             d->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR); // table fog off
             d->SetRenderState(D3DRS_FOGSTART, FloatBits(0.0f));
             d->SetRenderState(D3DRS_FOGEND, FloatBits(80.0f));
             DrawCube(d, 28.0f, 0xFF000000); // 20 of 80: a quarter of the fog colour
         },
         {{32, 32, 0x404040, 3}}},
    });
}

TEST_P(SceneTest, TextureStageCombiners)
{
    Run({
        {"modulate", [](IDirect3DDevice8* d) { DrawCombined(d, D3DTOP_MODULATE, 0xFFFF8040); }, {{32, 32, 0x804020}}},
        {"modulate2x",
         [](IDirect3DDevice8* d) { DrawCombined(d, D3DTOP_MODULATE2X, 0xFFFF8040); },
         {{32, 32, 0xFF8040, 3}}},
        {"modulate4x",
         [](IDirect3DDevice8* d) { DrawCombined(d, D3DTOP_MODULATE4X, 0xFF804020); },
         {{32, 32, 0xFF8040, 3}}},
        {"blend_factor_alpha",
         [](IDirect3DDevice8* d) {
             // The factor's alpha, about 0.502, weighs the texture and the rest weighs the diffuse
             // colour: red is 64 + 127 = 191 (BF), green and blue are 64 (40) from the texture
             // alone.
             d->SetRenderState(D3DRS_TEXTUREFACTOR, 0x80FFFFFF);
             DrawCombined(d, D3DTOP_BLENDFACTORALPHA, 0xFFFF0000); // half texture, half diffuse
         },
         {{32, 32, 0xBF4040, 3}}},
        {"no_texture_gives_the_diffuse_colour",
         [](IDirect3DDevice8* d) { DrawCombined(d, D3DTOP_MODULATE, 0xFF3060C0, false); },
         {{32, 32, 0x3060C0}}},
        {"diffuse_alpha_selected_for_blending",
         [](IDirect3DDevice8* d) {
             DrawFullScreen(d, 0xFFFFFFFF);
             d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
             d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
             d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
             // The texture's alpha is 1 and would cover the white completely, so alpha is taken
             // from the diffuse colour instead. At 0x40, about 0.25, the result is 128 * 0.25 +
             // 255 * 0.75, or 223 (DF). DrawCombined leaves these two states as they are.
             d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
             d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
             DrawCombined(d, D3DTOP_SELECTARG1, 0x40000000); // grey texture at a quarter over white
         },
         {{32, 32, 0xDFDFDF, 3}}},
        {"no_texture_gives_the_diffuse_alpha_too",
         [](IDirect3DDevice8* d) {
             DrawFullScreen(d, 0xFF808080);
             // With no texture bound, both operations have to yield the diffuse value unchanged.
             // If the missing texture made alpha 1, the sum would clamp to white; if it made alpha
             // 0, the grey would stay 808080.
             for (auto type : {D3DTSS_COLOROP, D3DTSS_ALPHAOP})
                 d->SetTextureStageState(0, type, D3DTOP_MODULATE);
             d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
             d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
             d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
             d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
             d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
             DrawFullScreen(d, 0x64FFFFFF); // the brightness quad: grey 128 plus 100
         },
         {{32, 32, 0xE4E4E4}}},
        {"a_disabled_stage_ends_the_chain",
         [](IDirect3DDevice8* d) {
             // The black texture on stage 1 makes a mistake visible: were that stage reached, the
             // pixel would be black instead of the diffuse colour.
             IDirect3DTexture8* black = MakeTexture(d, 1, 1, {0xFF000000});
             d->SetTexture(1, black);
             d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
             d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1); // never reached
             DrawFullScreen(d, 0xFF3060C0);
             black->Release();
         },
         {{32, 32, 0x3060C0}}},
        {"second_stage_modulates_the_first",
         [](IDirect3DDevice8* d) {
             IDirect3DTexture8* grey = MakeTexture(d, 1, 1, {0xFF808080});
             d->SetTexture(0, grey);
             d->SetTexture(1, grey);
             d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             // Half of a half: 0x80 * 0x80 / 255 gives 0x40. The vertices bring only one set of
             // texture coordinates, which does no harm here because a 1 x 1 texture reads the same
             // everywhere.
             d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
             d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
             d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
             DrawFullScreen(d, 0xFFFFFFFF);
             grey->Release();
         },
         {{32, 32, 0x404040}}},
    });
}

TEST_P(SceneTest, StencilMarksAndWraps)
{
    // Makes the following quads change the stencil only: the blend factors keep the colour and
    // depth writes are off. The quads lie at the same depth 0 as the white background, so they
    // pass LESSEQUAL and the pass operation is the one that runs.
    auto stencilPass = [](IDirect3DDevice8* d, uint32_t pass) {
        d->SetRenderState(D3DRS_STENCILENABLE, 1);
        d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
        d->SetRenderState(D3DRS_STENCILPASS, pass);
        d->SetRenderState(D3DRS_ZWRITEENABLE, 0);
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1); // colour left as it is
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    };
    // Makes the stencil visible by blending half-opaque black, which takes white to 7F, where the
    // comparison holds. Direct3D puts the reference on the left: ref func stencil. The pass
    // operation goes back to KEEP so that this quad does not alter the counts.
    auto overlay = [](IDirect3DDevice8* d, uint32_t func, uint32_t ref) {
        d->SetRenderState(D3DRS_STENCILFUNC, func);
        d->SetRenderState(D3DRS_STENCILREF, ref);
        d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        DrawFullScreen(d, 0x80000000);
    };
    Run({
        {"shadow_volume_marks_its_inside",
         [&](IDirect3DDevice8* d) {
             DrawFullScreen(d, 0xFFFFFFFF);
             stencilPass(d, D3DSTENCILOP_INCR);
             DrawScreenRect(d, 0, 0, 48, 64, 0xFFFF0000); // front faces
             // Columns 0 to 31 were counted up once and stay at 1, columns 32 to 47 go up and down
             // again to 0, and the rest was never touched. Only the first group meets 1 <=
             // stencil.
             d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_DECR);
             DrawScreenRect(d, 32, 0, 48, 64, 0xFFFF0000); // back faces
             overlay(d, D3DCMP_LESSEQUAL, 1);              // ref 1 <= stencil: inside only
         },
         {{10, 10, 0x7F7F7F}, {40, 10, 0xFFFFFF}, {56, 10, 0xFFFFFF}}},
        // Culling off, one triangle each way round: with two-sided stencil
        // the clockwise one counts up and the counter-clockwise one down;
        // without it both take the same operations.
        {"two_sided_stencil_counts_each_side_its_way",
         [&](IDirect3DDevice8* d) {
             DrawFullScreen(d, 0xFFFFFFFF);
             stencilPass(d, D3DSTENCILOP_INCR);
             d->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, 1);
             d->SetRenderState(D3DRS_CCW_STENCILPASS, D3DSTENCILOP_DECR);
             d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
             DrawScreenRect(d, 0, 0, 48, 64, 0xFFFF0000);
             // Left and right are exchanged, so this covers columns 32 to 47 with the opposite
             // winding. Culling has to be off or it would not be drawn.
             DrawScreenRect(d, 48, 0, 32, 64, 0xFFFF0000); // counter-clockwise
             d->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, 0);
             overlay(d, D3DCMP_LESSEQUAL, 1);
         },
         {{10, 10, 0x7F7F7F}, {40, 10, 0xFFFFFF}, {56, 10, 0xFFFFFF}}},
        {"one_sided_stencil_counts_both_sides_alike",
         [&](IDirect3DDevice8* d) {
             DrawFullScreen(d, 0xFFFFFFFF);
             stencilPass(d, D3DSTENCILOP_INCR);
             // Set on purpose while two-sided mode is off: it must have no effect. Columns 32 to
             // 47 are then counted up twice, and the overlay for 2 darkens just those.
             d->SetRenderState(D3DRS_CCW_STENCILPASS, D3DSTENCILOP_DECR);
             d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
             DrawScreenRect(d, 0, 0, 48, 64, 0xFFFF0000);
             DrawScreenRect(d, 48, 0, 32, 64, 0xFFFF0000);
             overlay(d, D3DCMP_EQUAL, 2);
         },
         {{10, 10, 0xFFFFFF}, {40, 10, 0x7F7F7F}, {56, 10, 0xFFFFFF}}},
        {"decrement_wraps_below_zero",
         [&](IDirect3DDevice8* d) {
             DrawFullScreen(d, 0xFFFFFFFF);
             // The stencil was cleared to 0, so one decrement in eight bits gives 255. The
             // untouched right half remains 0 and fails the comparison.
             stencilPass(d, D3DSTENCILOP_DECR);
             DrawScreenRect(d, 0, 0, 32, 64, 0xFFFF0000);
             overlay(d, D3DCMP_EQUAL, 255);
         },
         {{10, 10, 0x7F7F7F}, {40, 10, 0xFFFFFF}}},
        {"saturating_decrement_stays_at_zero",
         [&](IDirect3DDevice8* d) {
             DrawFullScreen(d, 0xFFFFFFFF);
             // Here 0 stays 0, so both halves equal the reference and both are darkened.
             stencilPass(d, D3DSTENCILOP_DECRSAT);
             DrawScreenRect(d, 0, 0, 32, 64, 0xFFFF0000);
             overlay(d, D3DCMP_EQUAL, 0);
         },
         {{10, 10, 0x7F7F7F}, {40, 10, 0x7F7F7F}}},
    });
}

TEST_P(SceneTest, TexturesSampleTheRightWayUp)
{
    // Texels: red, green / blue, white.
    const std::vector<uint32_t> quadrants = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    Run({
        {"top_left_texel_at_top_left",
         [&](IDirect3DDevice8* d) {
             // Each texel fills a block of 32 x 32 pixels. Four different colours reveal a flip or
             // a mirror in either direction.
             IDirect3DTexture8* t = MakeTexture(d, 2, 2, quadrants);
             d->SetTexture(0, t);
             d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             DrawFullScreen(d, 0xFFFFFFFF);
             t->Release();
         },
         {{8, 8, 0xFF0000}, {56, 8, 0x00FF00}, {8, 56, 0x0000FF}, {56, 56, 0xFFFFFF}}},
        {"render_target_sampled_upright",
         [](IDirect3DDevice8* d) {
             IDirect3DTexture8* rt = nullptr;
             ASSERT_EQ(D3DXCreateTexture(d, 32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &rt),
                       S_OK);
             // Each of the calls below that hands out a surface adds a reference, so every one of
             // them is released at the end of the scene. The old target and depth buffer are kept
             // to be put back.
             IDirect3DSurface8 *surface = nullptr, *back = nullptr, *depth = nullptr;
             IDirect3DSurface8* rtDepth = nullptr;
             rt->GetSurfaceLevel(0, &surface);
             d->GetRenderTarget(&back);
             d->GetDepthStencilSurface(&depth);
             ASSERT_EQ(d->CreateDepthStencilSurface(32, 32, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, &rtDepth), S_OK);
             // Setting a target also sets the viewport to all of it, so the clear and the
             // rectangles below count in the target's 32 x 32 pixels.
             ASSERT_EQ(d->SetRenderTarget(surface, rtDepth), S_OK);
             d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
             DrawScreenRect(d, 0, 0, 32, 16, 0xFFFF0000, 0.5f); // red on the top half of the target
             // Covers the whole target at depth 0.7 but fails against 0.5 where the red lies,
             // which shows that the target's own depth buffer is in use. No blue should be left.
             DrawScreenRect(d, 0, 0, 32, 32, 0xFF00FF00, 0.7f); // behind it: only the bottom half
             rtDepth->Release();
             // The back buffer has to return before the texture is read, since a texture cannot
             // serve as target and source in the same draw.
             d->SetRenderTarget(back, depth);
             d->SetTexture(0, rt);
             d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             DrawFullScreen(d, 0xFFFFFFFF);
             // The device holds a reference to a bound texture. Unbinding it lets the releases
             // below free this default-pool texture, which would otherwise stand in the way of the
             // next reset.
             d->SetTexture(0, nullptr);
             for (auto* o : {static_cast<D3DUnknown*>(surface), static_cast<D3DUnknown*>(back),
                             static_cast<D3DUnknown*>(depth), static_cast<D3DUnknown*>(rt)}) {
                 o->Release();
             }
         },
         {{32, 8, 0xFF0000}, {32, 56, 0x00FF00}}},
        {"screen_projection_lays_the_texture_over_the_screen",
         [&](IDirect3DDevice8* d) {
             D3DXMATRIX proj, t;
             D3DXMatrixPerspectiveFovLH(&proj, D3DX_PI / 2, 1.0f, 0.5f, 100.0f);
             d->SetTransform(D3DTS_PROJECTION, &proj);
             d->SetRenderState(D3DRS_LIGHTING, 0);
             IDirect3DTexture8* tex = MakeTexture(d, 2, 2, quadrants);
             d->SetTexture(0, tex);
             // Maps camera space to texture space: u = 0.5 * x + 0.5 and v = 0.5 - 0.5 * y, as
             // both projection scales are 1. The corner (-1, 1) gets (0, 0), the top left texel.
             // There is no division by z, but the quad lies at z = 1, where none is needed.
             t = D3DXMATRIX(0.5f * proj._11, 0, 0, 0, 0, -0.5f * proj._22, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0, 1);
             d->SetTransform(D3DTS_TEXTURE0, &t);
             d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
             // The position replaces the vertex's own coordinates, so the 9s in the quad must have
             // no influence. It enters the matrix as (x, y, z, 1), which is why the offsets stand
             // in the fourth row here.
             d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
             d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             const TColourVertex quad[4] = {{-1, 1, 1, 0xFFFFFFFF, 9, 9},
                                            {1, 1, 1, 0xFFFFFFFF, 9, 9},
                                            {-1, -1, 1, 0xFFFFFFFF, 9, 9},
                                            {1, -1, 1, 0xFFFFFFFF, 9, 9}};
             d->SetVertexShader(ColourFVF);
             d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TColourVertex));
             tex->Release();
         },
         {{8, 8, 0xFF0000}, {56, 8, 0x00FF00}, {8, 56, 0x0000FF}, {56, 56, 0xFFFFFF}}},
        {"one_level_texture_with_mip_filter",
         [](IDirect3DDevice8* d) {
             // Eight texels on four pixels ask for the next smaller mip level, which this texture
             // lacks. The device must fall back on the level it has and still show green.
             IDirect3DTexture8* t = MakeTexture(d, 8, 8, std::vector<uint32_t>(64, 0xFF00FF00), 1);
             d->SetTexture(0, t);
             for (auto type : {D3DTSS_MINFILTER, D3DTSS_MAGFILTER, D3DTSS_MIPFILTER}) {
                 d->SetTextureStageState(0, type, D3DTEXF_LINEAR);
             }
             DrawScreenRect(d, 0, 0, 4, 4, 0xFFFFFFFF); // minified
             t->Release();
         },
         {{1, 1, 0x00FF00}}},
        {"texture_shift_in_the_third_row_applies",
         [&](IDirect3DDevice8* d) {
             IDirect3DTexture8* t = MakeTexture(d, 2, 2, quadrants);
             d->SetTexture(0, t);
             D3DXMATRIX m;
             D3DXMatrixIdentity(&m);
             // Pixel 8 has u of about 0.13 and reads at 0.63, the green texel; pixel 40 goes past
             // 1 and wraps round to red. Were the fourth row used as well, v would shift too and
             // (8, 8) would be white.
             m._31 = 0.5f; // u + 0.5 for two coordinates (u, v, 1)
             m._42 = 0.5f; // the fourth row takes no part
             d->SetTransform(D3DTS_TEXTURE0, &m);
             d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
             d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             DrawFullScreen(d, 0xFFFFFFFF);
             t->Release();
         },
         {{8, 8, 0x00FF00}, {40, 8, 0xFF0000}, {8, 56, 0xFFFFFF}}},
    });
}

TEST_P(SceneTest, BuffersAlphaTestAndWorldSpaceLights)
{
    Run({
        {"indexed_list_from_managed_buffers_with_base_vertex",
         [](IDirect3DDevice8* d) {
             // Eight vertices; the indices name the last four through a base of 4.
             const TColourVertex v[8] = {{0, 0, 0.5f, 0xFFFF0000, 0, 0},  {0, 0, 0.5f, 0xFFFF0000, 0, 0},
                                         {0, 0, 0.5f, 0xFFFF0000, 0, 0},  {0, 0, 0.5f, 0xFFFF0000, 0, 0},
                                         {-1, 1, 0.5f, 0xFF00FF00, 0, 0}, {0, 1, 0.5f, 0xFF00FF00, 0, 0},
                                         {-1, 0, 0.5f, 0xFF00FF00, 0, 0}, {0, 0, 0.5f, 0xFF00FF00, 0, 0}};
             // Two clockwise triangles over the top left quarter of the screen. Without the base
             // vertex they would name the first four vertices, which all lie on one point, and
             // nothing would be drawn.
             const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
             IDirect3DVertexBuffer8* vb = nullptr;
             IDirect3DIndexBuffer8* ib = nullptr;
             ASSERT_EQ(d->CreateVertexBuffer(sizeof v, D3DUSAGE_WRITEONLY, ColourFVF, D3DPOOL_MANAGED, &vb), S_OK);
             ASSERT_EQ(d->CreateIndexBuffer(sizeof idx, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib),
                       S_OK);
             uint8_t* p = nullptr;
             ASSERT_EQ(vb->Lock(0, 0, &p, 0), S_OK);
             std::memcpy(p, v, sizeof v);
             vb->Unlock();
             ASSERT_EQ(ib->Lock(0, 0, &p, 0), S_OK);
             std::memcpy(p, idx, sizeof idx);
             ib->Unlock();
             d->SetRenderState(D3DRS_LIGHTING, 0);
             d->SetVertexShader(ColourFVF);
             d->SetStreamSource(0, vb, sizeof(TColourVertex));
             d->SetIndices(ib, 4);
             EXPECT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), S_OK);
             // Three triangles need nine indices and the buffer holds six, so the call has to be
             // refused.
             EXPECT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 3), D3DERR_INVALIDCALL); // past the end
             vb->Release();
             ib->Release();
         },
         {{16, 16, 0x00FF00}, {48, 16, 0}, {16, 48, 0}}},
        {"strip_from_a_dynamic_buffer_locked_with_discard",
         [](IDirect3DDevice8* d) {
             IDirect3DVertexBuffer8* vb = nullptr;
             ASSERT_EQ(d->CreateVertexBuffer(8 * sizeof(TScreenVertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                             ScreenFVF, D3DPOOL_DEFAULT, &vb),
                       S_OK);
             // The fourth value is 0.5 here instead of 1: screen positions are already final, so
             // it must not move or scale the corners.
             const TScreenVertex quad[4] = {{0, 64, 0, 0.5f, 0xFF0000FF, 0, 0},
                                            {0, 0, 0, 0.5f, 0xFF0000FF, 0, 0},
                                            {32, 64, 0, 0.5f, 0xFF0000FF, 0, 0},
                                            {32, 0, 0, 0.5f, 0xFF0000FF, 0, 0}};
             uint8_t* p = nullptr;
             ASSERT_EQ(vb->Lock(0, 0, &p, D3DLOCK_DISCARD), S_OK);
             // A discarding lock leaves the old contents undefined, so only the second half is
             // defined. The draw below therefore starts at vertex 4 and reads 4 to 7.
             std::memcpy(p + 4 * sizeof(TScreenVertex), quad, sizeof quad); // the second half
             vb->Unlock();
             d->SetVertexShader(ScreenFVF);
             d->SetStreamSource(0, vb, sizeof(TScreenVertex));
             EXPECT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), S_OK);
             vb->Release();
         },
         {{16, 32, 0x0000FF}, {48, 32, 0}}},
        {"alpha_test_drops_texels_and_their_depth",
         [](IDirect3DDevice8* d) {
             // Left texel transparent, right opaque; then a red quad behind everything.
             IDirect3DTexture8* t = MakeTexture(d, 2, 1, {0x00FFFFFF, 0xFFFFFFFF});
             d->SetTexture(0, t);
             d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
             d->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
             // Alpha 0 fails 0 >= 1 and alpha 255 passes. A dropped pixel must not write depth
             // either: on the left the red quad at 0.6 then meets the cleared 1 and shows, on the
             // right it meets 0.2 and fails.
             d->SetRenderState(D3DRS_ALPHAREF, 1);
             d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
             DrawScreenRect(d, 0, 0, 64, 64, 0xFFFFFFFF, 0.2f);
             d->SetTexture(0, nullptr);
             d->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
             DrawScreenRect(d, 0, 0, 64, 64, 0xFFFF0000, 0.6f);
             t->Release();
         },
         {{16, 32, 0xFF0000}, {48, 32, 0xFFFFFF}}},
        {"lights_stay_in_world_space_when_the_view_turns",
         [](IDirect3DDevice8* d) {
             // Looking along +x; the light travels along +x too and so meets the face toward us.
             D3DXMATRIX view, proj, world;
             const D3DXVECTOR3 eye(0, 0, 0), at(1, 0, 0), up(0, 1, 0);
             // The D3DX functions return their output pointer, so the result can be passed
             // straight on.
             d->SetTransform(D3DTS_VIEW, D3DXMatrixLookAtLH(&view, &eye, &at, &up));
             d->SetTransform(D3DTS_PROJECTION, D3DXMatrixPerspectiveFovLH(&proj, D3DX_PI / 2, 1, 1, 100));
             d->SetTransform(D3DTS_WORLD, D3DXMatrixRotationY(&world, D3DX_PI / 2)); // the cube's front to -x
             D3DLIGHT8 light;
             light.Type = D3DLIGHT_DIRECTIONAL;
             light.Diffuse = {1, 1, 1, 1};
             // The rotated front face has normal (-1, 0, 0) and so gets the full light. If the
             // direction were taken in view space, it would run across that face and, with no
             // ambient part, leave it black.
             light.Direction = {1, 0, 0};
             d->SetLight(0, &light);
             d->LightEnable(0, 1);
             SetMaterial(d, {1, 1, 0, 1}, {0, 0, 0, 0});
             d->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
             DrawCube(d, 28.0f, 0xFFFFFFFF); // rotated with the world matrix: centre at x = 28
         },
         {{32, 32, 0xFFFF00}}},
        {"point_light_falls_off_with_distance",
         [](IDirect3DDevice8* d) {
             SetCamera(d);
             D3DLIGHT8 light;
             light.Type = D3DLIGHT_POINT;
             light.Diffuse = {1, 1, 1, 1};
             light.Position = {0, 0, 0};
             light.Range = 1000;
             // With no constant term the light is weakened by the linear term alone, and the range
             // lies far beyond the cube, so it cuts nothing off.
             light.Attenuation0 = 0;
             light.Attenuation1 = 0.1f; // 1 / (0.1 d)
             d->SetLight(0, &light);
             d->LightEnable(0, 1);
             SetMaterial(d, {1, 1, 1, 1}, {0, 0, 0, 0});
             d->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
             // The four corners of the front face are equally far from the light, so interpolation
             // keeps one value across it. Lighting each pixel would give 1 / 2 at the centre,
             // about 0x80 instead of 0x61.
             DrawCube(d, 28.0f, 0xFFFFFFFF);
         },
         // Lit per vertex: each corner is 23 away, seen at cos 0.87: 0.87 / 2.3 = 0.38.
         {{32, 32, 0x616161, 3}}},
    });
}

} // namespace

// Stage 0 as the bump-environment stage: its bump map shifts where stage 1
// reads, through the bump matrix; the stages after it combine as usual.
// The bump map is unsigned: 128 is no shift, 255 is +1 in red (du) or green (dv).
void DrawBumped(IDirect3DDevice8* d, uint32_t bumpTexel, float m00, float m01, float m10, float m11,
                IDirect3DTexture8* stage1, IDirect3DTexture8* stage2 = nullptr, D3DCOLOR diffuse = 0xFFFFFFFF)
{
    // Only the bump map belongs to this function; the textures for stages 1 and 2 stay the
    // caller's to release.
    IDirect3DTexture8* bump = MakeTexture(d, 1, 1, {bumpTexel});
    d->SetTexture(0, bump);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BUMPENVMAP);
    // The shift is u += M00 * du + M10 * dv and v += M01 * du + M11 * dv: the first digit names
    // the input, the second the coordinate it moves. The values travel as float bits.
    d->SetTextureStageState(0, D3DTSS_BUMPENVMAT00, FloatBits(m00));
    d->SetTextureStageState(0, D3DTSS_BUMPENVMAT01, FloatBits(m01));
    d->SetTextureStageState(0, D3DTSS_BUMPENVMAT10, FloatBits(m10));
    d->SetTextureStageState(0, D3DTSS_BUMPENVMAT11, FloatBits(m11));
    d->SetTexture(1, stage1);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    // The vertices have a single set of texture coordinates, while stage 1 would ask for set 1 by
    // default.
    d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    // Without a second image, stage 2 keeps its default disabled state and ends the chain after
    // stage 1.
    if (stage2) {
        d->SetTexture(2, stage2);
        d->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_MODULATE);
        d->SetTextureStageState(2, D3DTSS_TEXCOORDINDEX, 0);
    }
    DrawFullScreen(d, diffuse);
    bump->Release();
}

TEST_P(SceneTest, BumpEnvironmentStage)
{
    D3DCAPS8 caps;
    device_->GetDeviceCaps(&caps);
    ASSERT_NE(caps.TextureOpCaps & D3DTEXOPCAPS_BUMPENVMAP, 0u) << "the device offers the bump-environment stage";
    // Texels: red, green / blue, white.
    const std::vector<uint32_t> quadrants = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    // Makes a draw function for one bump texel and matrix over the four-colour image. The inner
    // function copies its captures because it runs after this call has returned. A stage2Texel of
    // 0 means no third stage.
    auto bumped = [&](uint32_t bumpTexel, float m00, float m01, float m10, float m11, uint32_t stage2Texel = 0,
                      D3DCOLOR diffuse = 0xFFFFFFFF) {
        return [=](IDirect3DDevice8* d) {
            IDirect3DTexture8* image = MakeTexture(d, 2, 2, quadrants);
            IDirect3DTexture8* second = stage2Texel ? MakeTexture(d, 1, 1, {stage2Texel}) : nullptr;
            DrawBumped(d, bumpTexel, m00, m01, m10, m11, image, second, diffuse);
            image->Release();
            if (second)
                second->Release();
        };
    };
    // What the image shows when nothing is shifted; the shifted scenes expect the same four
    // colours in exchanged places.
    const std::vector<TProbe> upright = {{8, 8, 0xFF0000}, {56, 8, 0x00FF00}, {8, 56, 0x0000FF}, {56, 56, 0xFFFFFF}};
    // A bump channel c stands for (c - 128) / 127, so 255 gives 1 and 1 gives -1. A shift of 0.5
    // is one texel of the 2 x 2 image, and reading past the edge wraps round.
    Run({
        {"bump_no_shift_reads_in_place", bumped(0xFF808080, 1, 0, 0, 1), upright},
        {"bump_full_scale_zero_matrix_reads_in_place", bumped(0xFFFFFF80, 0, 0, 0, 0), upright},
        // du = +1 through M00 = 0.5: half the image to the right, the quadrants swap sideways.
        {"bump_du_shifts_u",
         bumped(0xFFFF8080, 0.5f, 0, 0, 0),
         {{8, 8, 0x00FF00}, {56, 8, 0xFF0000}, {8, 56, 0xFFFFFF}, {56, 56, 0x0000FF}}},
        // du = +1 through M01: the shift lands on v, the quadrants swap up and down.
        {"bump_du_through_m01_shifts_v",
         bumped(0xFFFF8080, 0, 0.5f, 0, 0),
         {{8, 8, 0x0000FF}, {56, 8, 0xFFFFFF}, {8, 56, 0xFF0000}, {56, 56, 0x00FF00}}},
        // dv = -1 (green 1) through M10 = -0.5: +0.5 on u.
        {"bump_dv_through_m10_shifts_u",
         bumped(0xFF800180, 0, 0, -0.5f, 0),
         {{8, 8, 0x00FF00}, {56, 8, 0xFF0000}, {8, 56, 0xFFFFFF}, {56, 56, 0x0000FF}}},
        // The stage after the bump stage sees the diffuse colour as current.
        {"bump_stage_passes_diffuse_on",
         bumped(0xFF808080, 1, 0, 0, 1, 0, 0xFF808080),
         {{8, 8, 0x800000}, {56, 56, 0x808080}}},
        // Stage 2 modulates with its own texture at its own coordinates.
        {"bump_third_stage_modulates",
         bumped(0xFF808080, 1, 0, 0, 1, 0xFF808080),
         {{8, 8, 0x800000}, {56, 8, 0x008000}, {56, 56, 0x808080}}},
        {"bump_program_leaves_later_draws_alone",
         [&](IDirect3DDevice8* d) {
             // A bumped draw over the whole screen comes first, then an ordinary one on the top
             // left quarter. That quarter must show the plain vertex colour, while (56, 8) keeps
             // the red from the first draw.
             bumped(0xFFFF8080, 0.5f, 0, 0, 0)(d);
             d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
             d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
             d->SetTexture(0, nullptr);
             DrawScreenRect(d, 0, 0, 32, 32, 0xFF204060);
         },
         {{8, 8, 0x204060}, {56, 8, 0xFF0000}}},
        {"bump_fog_applies",
         [&](IDirect3DDevice8* d) {
             SetCamera(d);
             d->SetRenderState(D3DRS_LIGHTING, 0);
             d->SetRenderState(D3DRS_FOGENABLE, 1);
             d->SetRenderState(D3DRS_FOGCOLOR, 0x000000FF);
             d->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
             d->SetRenderState(D3DRS_FOGSTART, FloatBits(10.0f));
             d->SetRenderState(D3DRS_FOGEND, FloatBits(30.0f));
             // White image, neutral bump texel: the stages leave the cube's green as it is, so the
             // pixel differs from green through fog alone. Both textures are 1 x 1, so coordinates
             // do not matter.
             IDirect3DTexture8* image = MakeTexture(d, 1, 1, {0xFFFFFFFF});
             IDirect3DTexture8* bump = MakeTexture(d, 1, 1, {0xFF808080});
             d->SetTexture(0, bump);
             d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BUMPENVMAP);
             d->SetTexture(1, image);
             d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
             DrawCube(d, 28.0f, 0xFF00FF00); // front face at eye z 20: half fogged
             image->Release();
             bump->Release();
         },
         {{32, 32, 0x008080, 4}}}, // green half way to the blue fog
    });
}

// Runs each scene test twice, once per back buffer mode, and gives the two runs readable names.
INSTANTIATE_TEST_SUITE_P(BackBuffer, SceneTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "InTheWindow" : "Offscreen";
});

TEST(Direct3D, BumpEnvironmentStageCanBeSwitchedOff)
{
    // The switch outlives a single device, so its value is remembered and put back once the checks
    // with the stage switched off are done.
    const bool before = BumpEnvMapAllowed();
    SetBumpEnvMapAllowed(false);
    {
        // Created after the switch is turned off, and destroyed at the end of the block before the
        // second device is made.
        gltest::TTestDevice rig(Size, Size);
        ASSERT_NE(rig.Device(), nullptr);
        D3DCAPS8 caps;
        rig.Device()->GetDeviceCaps(&caps);
        EXPECT_EQ(caps.TextureOpCaps & D3DTEXOPCAPS_BUMPENVMAP, 0u);
        // Both ways of asking have to agree: the device above and the adapter here, which a
        // program can query before it creates a device.
        rig.D3D()->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
        EXPECT_EQ(caps.TextureOpCaps & D3DTEXOPCAPS_BUMPENVMAP, 0u);
        // Without it the bump stage draws as a disabled stage: the diffuse colour alone.
        IDirect3DDevice8* d = rig.Device();
        // Run is not available outside the fixture, so the clearing and the scene calls are made
        // by hand.
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        d->BeginScene();
        IDirect3DTexture8* image = MakeTexture(d, 1, 1, {0xFFFF0000});
        // The red image on stage 1 would show if the chain went on past the bump stage.
        DrawBumped(d, 0xFF808080, 1, 0, 0, 1, image, nullptr, 0xFF204060);
        image->Release();
        d->EndScene();
        const std::vector<uint32_t> pixels = rig.Snapshot("scene_bump_switched_off");
        ExpectProbes(pixels, {{32, 32, 0x204060}});
    }
    SetBumpEnvMapAllowed(before);
    // A new device has to follow the restored setting, whichever it was, so the test compares with
    // the remembered value instead of expecting the stage to be offered.
    gltest::TTestDevice rig(Size, Size);
    ASSERT_NE(rig.Device(), nullptr);
    D3DCAPS8 caps;
    rig.Device()->GetDeviceCaps(&caps);
    EXPECT_EQ((caps.TextureOpCaps & D3DTEXOPCAPS_BUMPENVMAP) != 0, before);
}
