// Shadow volumes: the silhouette edge bookkeeping, volumes built for known
// lights, and a stone over a plane darkening exactly the ground under it.
#include "framework/u_shadowvolumes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <map>
#include <memory>

#include "framework/qv_engine.h"
#include "support/model_records.h"
#include "support/render_test_device.h"

namespace {

using Face = std::array<int32_t, 3>;
using Point = std::array<float, 3>;

// Orders each face clockwise seen from outside (from `inside` outward).
std::vector<Face> FacingOut(const std::vector<Point>& verts, std::vector<Face> faces, const Point& inside)
{
    for (Face& f : faces) {
        auto v = [&](int k) { return D3DXVECTOR3(verts[f[k]][0], verts[f[k]][1], verts[f[k]][2]); };
        D3DXVECTOR3 n, cb = v(2) - v(1), ab = v(0) - v(1);
        D3DXVec3Cross(&n, &cb, &ab);
        const D3DXVECTOR3 out = (v(0) + v(1) + v(2)) * (1.0f / 3) - D3DXVECTOR3(inside[0], inside[1], inside[2]);
        if (D3DXVec3Dot(&n, &out) < 0)
            std::swap(f[0], f[2]);
    }
    return faces;
}

T3DModel Mesh(std::vector<Point> verts, std::vector<Face> faces)
{
    return model_records::OneObject(model_records::Object("Caster", std::move(verts), std::move(faces)));
}

// A welded cube of side 1 around the origin; inside out when asked.
T3DModel Cube(bool insideOut = false)
{
    std::vector<Point> v;
    for (int i = 0; i < 8; ++i)
        v.push_back({(i & 1) - 0.5f, ((i >> 1) & 1) - 0.5f, ((i >> 2) & 1) - 0.5f});
    std::vector<Face> faces = FacingOut(v,
                                        {{0, 1, 3},
                                         {0, 3, 2},
                                         {4, 5, 7},
                                         {4, 7, 6},
                                         {0, 1, 5},
                                         {0, 5, 4},
                                         {2, 3, 7},
                                         {2, 7, 6},
                                         {0, 2, 6},
                                         {0, 6, 4},
                                         {1, 3, 7},
                                         {1, 7, 5}},
                                        {0, 0, 0});
    if (insideOut)
        for (Face& f : faces)
            std::swap(f[0], f[2]);
    return Mesh(v, faces);
}

// The same cube with three corners of its own for each face, as a mesh with
// a normal per face is stored.
T3DModel SplitCube()
{
    const T3DModel cube = Cube();
    const T3DObject& welded = cube.Objects[0];
    std::vector<Point> v;
    std::vector<Face> faces;
    for (const auto& face : welded.Faces) {
        const auto first = static_cast<int32_t>(v.size());
        for (int32_t corner : face)
            v.push_back(welded.Verts[static_cast<size_t>(corner)]);
        faces.push_back({first, first + 1, first + 2});
    }
    return Mesh(v, faces);
}

class ShadowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!device.Error().empty())
            GTEST_SKIP() << device.Error();
        device.Attach(engine);
    }
    void TearDown() override
    {
        for (TQVModel* m : models)
            delete m;
        Engine = nullptr;
    }

    TQVModel*& Load(const T3DModel& file, const D3DXVECTOR3& at = {0, 0, 0})
    {
        models.push_back(new TQVModel);
        EXPECT_EQ(models.back()->Build(file, false), S_OK);
        D3DXMATRIX m;
        D3DXMatrixTranslation(&m, at.x, at.y, at.z);
        models.back()->SetWorldMatrix(m);
        return models.back();
    }

    static constexpr int Size = 128;
    RenderTestDevice device{Size, Size};
    TQVEngine engine;
    std::deque<TQVModel*> models; // the volumes hold the addresses of these variables
};

TEST(ShadowEdges, AnEdgeMetTwiceCancels)
{
    const struct {
        std::vector<std::pair<uint16_t, uint16_t>> added;
        std::vector<uint16_t> left;
    } cases[] = {
        {{{1, 2}}, {1, 2}},
        {{{1, 2}, {2, 1}}, {}},
        {{{1, 2}, {1, 2}}, {}},
        {{{1, 2}, {3, 4}, {5, 6}, {4, 3}}, {1, 2, 5, 6}}, // the last edge fills the gap
    };
    for (const auto& c : cases) {
        std::vector<uint16_t> edges(16);
        int32_t count = 0;
        for (auto [a, b] : c.added)
            TShadowVolume::AddSilhouetteEdge(edges, count, a, b);
        edges.resize(static_cast<size_t>(2 * count));
        EXPECT_EQ(edges, c.left);
    }
}

TEST_F(ShadowTest, VolumesFollowTheSilhouetteSeenFromTheLight)
{
    const std::vector<Point> tri = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}; // faces -z
    const std::vector<Point> quad = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
    const std::vector<Point> line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    const D3DXVECTOR3 behind(0.3f, 0.3f, 5), before(0.3f, 0.3f, -5);
    const struct {
        const char* what;
        T3DModel file;
        D3DXVECTOR3 light;
        int32_t vertices;
    } cases[] = {
        // A face counts when it is turned from the light.
        {"single triangle", Mesh(tri, {{0, 1, 2}}), behind, 18},
        {"triangle facing the light", Mesh(tri, {{0, 1, 2}}), before, 0},
        {"two triangles sharing an edge", Mesh(quad, {{0, 1, 2}, {2, 1, 3}}), behind, 24},
        {"face without area", Mesh(line, {{0, 1, 2}}), before, 18},
        // Seen from (3, 10, 2) a cube shows three faces: a rim of six edges.
        {"closed cube", Cube(), D3DXVECTOR3(3, 10, 2), 36},
        // Corners at the same place are one corner: the faces' inner edges cancel.
        {"closed cube of separate faces", SplitCube(), D3DXVECTOR3(3, 10, 2), 36},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TQVModel*& model = Load(c.file);
        auto volume = std::make_unique<TShadowVolume>(model, 1);
        volume->Build(c.light);
        EXPECT_EQ(volume->VertexCount, c.vertices);
        EXPECT_EQ(volume->VertexCount, 6 * volume->EdgeCounts[0]);
    }

    // Every corner of the cube's rim joins exactly two rim edges: one loop.
    TQVModel*& cube = Load(Cube());
    auto volume = std::make_unique<TShadowVolume>(cube, 1);
    volume->Build(D3DXVECTOR3(3, 10, 2));
    std::map<uint16_t, int> degree;
    for (int32_t e = 0; e < 2 * volume->EdgeCounts[0]; ++e)
        ++degree[volume->EdgeBuffers[0][static_cast<size_t>(e)]];
    EXPECT_EQ(degree.size(), 6u);
    for (auto [corner, edges] : degree)
        EXPECT_EQ(edges, 2) << corner;
}

TEST_F(ShadowTest, EdgesArePulledAwayFromTheLightAndTheVolumeStopsWhenFull)
{
    // Moved by t = (1, 2, 3): the far side of each edge is A - (10 L - 9 t).
    TQVModel*& moved = Load(Mesh({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{0, 1, 2}}), D3DXVECTOR3(1, 2, 3));
    auto volume = std::make_unique<TShadowVolume>(moved, 1);
    const D3DXVECTOR3 light(1.3f, 2.3f, 9);
    volume->Build(light);
    ASSERT_EQ(volume->VertexCount, 18);
    const D3DXVECTOR3 a = volume->Vertices[0], c = volume->Vertices[2];
    const D3DXVECTOR3 expected = a - (light * 10 - D3DXVECTOR3(1, 2, 3) * 9);
    EXPECT_NEAR(c.x, expected.x, 1e-3);
    EXPECT_NEAR(c.y, expected.y, 1e-3);
    EXPECT_NEAR(c.z, expected.z, 1e-3);

    // 1800 separate triangles turned from the light give 5400 edges: the
    // volume takes the 5333 that fit.
    std::vector<Point> verts;
    std::vector<Face> faces;
    for (int i = 0; i < 1800; ++i) {
        const float x = static_cast<float>(i % 60), y = static_cast<float>(i / 60);
        const int32_t base = static_cast<int32_t>(verts.size());
        verts.insert(verts.end(), {{x, y, 0}, {x, y + 0.5f, 0}, {x + 0.5f, y, 0}});
        faces.push_back({base, base + 1, base + 2});
    }
    TQVModel*& many = Load(Mesh(verts, faces));
    auto full = std::make_unique<TShadowVolume>(many, 1);
    full->Build(D3DXVECTOR3(30, 15, 100));
    EXPECT_EQ(full->VertexCount, 31998);

    // The variable now holds another model: the volume builds nothing
    // rather than overrun buffers sized for the first.
    TQVModel*& variable = Load(Cube());
    auto stale = std::make_unique<TShadowVolume>(variable, 1);
    TQVModel* cube = variable;
    variable = many;
    stale->Build(D3DXVECTOR3(3, 10, 2));
    EXPECT_EQ(stale->VertexCount, 0);
    variable = cube;
    stale->Build(D3DXVECTOR3(3, 10, 2));
    EXPECT_EQ(stale->VertexCount, 36);
}

// Drawn after a scene, a volume ends just past the box round what the depth
// buffer holds and the camera, each far corner on its own line from the
// light: inside the box it is the volume it was.
TEST_F(ShadowTest, AVolumeEndsJustPastTheScene)
{
    IDirect3DDevice8* d = device.Device;
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(0, 5, -10), target(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &target, &up);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 3, 1, 1, 100);
    d->SetTransform(D3DTS_VIEW, &view);
    d->SetTransform(D3DTS_PROJECTION, &projection);
    const std::vector<Point> corners = {{-5, -1, -5}, {-5, -1, 5}, {5, -1, -5}, {5, -1, 5}};
    TQVModel*& ground = Load(Mesh(corners, FacingOut(corners, {{0, 1, 2}, {2, 1, 3}}, {0, -2, 0})));
    TQVModel*& moved = Load(Mesh({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{0, 1, 2}}), D3DXVECTOR3(1, 2, 3));
    auto volume = std::make_unique<TShadowVolume>(moved, 1);
    const D3DXVECTOR3 light(1.3f, 2.3f, 9), away = light * 10 - D3DXVECTOR3(1, 2, 3) * 9;

    device.BeginFrame(0xFF000000);
    ground->Render(true, false, false);
    volume->Build(light);
    device.EndFrame();
    ASSERT_EQ(volume->VertexCount, 18);
    // The light pulls the volume toward -z, where the near plane (a little
    // in front of the eye at z -10) is the end of the scene.
    for (int corner : {2, 4}) {
        const D3DXVECTOR3 a = volume->Vertices[static_cast<size_t>(corner == 2 ? 0 : 1)];
        const D3DXVECTOR3 c = volume->Vertices[static_cast<size_t>(corner)];
        const float share = (a.z - c.z) / away.z;
        EXPECT_GT(share, 0.1f);
        EXPECT_LT(share, 0.25f);
        EXPECT_NEAR(c.x, a.x - share * away.x, 1e-4);
        EXPECT_NEAR(c.y, a.y - share * away.y, 1e-4);
        EXPECT_LT(c.z, -9.0f);
        EXPECT_GT(c.z, -9.6f);
    }
}

// The ground point (x, 0, z) on the screen.
POINT OnScreen(const D3DXMATRIX& viewProjection, float x, float y, float z, int size)
{
    const D3DXVECTOR3 p(x, y, z);
    D3DXVECTOR3 s;
    D3DXVec3TransformCoord(&s, &p, &viewProjection);
    return {static_cast<int32_t>((s.x + 1) * 0.5f * size), static_cast<int32_t>((1 - s.y) * 0.5f * size)};
}

// A cube above a white ground, the light high on its right: the ground in
// the cube's shadow (its corners pushed along the volume's direction onto
// the ground) turns half dark, everything else keeps its colour. The inside
// out cube counts down instead of up, which the wrapping stencil shows alike.
TEST_F(ShadowTest, AStoneOverAPlaneDarkensExactlyTheGroundUnderIt)
{
    const T3DModel ground =
        Mesh({{-20, 0, -20}, {-20, 0, 20}, {20, 0, -20}, {20, 0, 20}},
             FacingOut({{-20, 0, -20}, {-20, 0, 20}, {20, 0, -20}, {20, 0, 20}}, {{0, 1, 2}, {2, 1, 3}}, {0, -1, 0}));
    TQVModel*& plane = Load(ground);
    const D3DXVECTOR3 light(100, 100, 0), at(0, 2, 0);
    // The volume leaves every corner along -(10 L - 9 t) (t = at).
    const D3DXVECTOR3 away = (light * 10 - at * 9) * -1.0f;

    IDirect3DDevice8* d = device.Device;
    D3DXMATRIX view, projection, viewProjection;
    const D3DXVECTOR3 eye(0, 9, -9), target(-2, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &target, &up);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 3, 1, 1, 100);
    D3DXMatrixMultiply(&viewProjection, &view, &projection);
    d->SetTransform(D3DTS_VIEW, &view);
    d->SetTransform(D3DTS_PROJECTION, &projection);
    d->SetRenderState(D3DRS_LIGHTING, 0);

    for (bool insideOut : {false, true}) {
        SCOPED_TRACE(insideOut ? "inside out" : "cube");
        TQVModel*& cube = Load(Cube(insideOut), at);
        auto volume = std::make_unique<TShadowVolume>(cube, 1);
        device.BeginFrame(0xFF102030);
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF102030, 1, 0);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        plane->SetWorldMatrix(identity);
        plane->Render(true, false, false);
        D3DXMATRIX place;
        D3DXMatrixTranslation(&place, at.x, at.y, at.z);
        cube->SetWorldMatrix(place);
        d->SetRenderState(D3DRS_CULLMODE, insideOut ? D3DCULL_CW : D3DCULL_CCW);
        cube->Render(true, false, false);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        volume->Build(light);
        volume->Render();
        DrawShadowOverlay(128);
        device.EndFrame();
        device.Save(insideOut ? "shadow_inside_out_cube" : "shadow_cube");

        // The shadow: the cube's corners pushed along `away` onto y = 0.
        float lo = 1e9f, hi = -1e9f;
        for (float y : {1.5f, 2.5f})
            for (float x : {-0.5f, 0.5f}) {
                const float s = y / -away.y;
                lo = std::min(lo, x + s * away.x);
                hi = std::max(hi, x + s * away.x);
            }
        // The cube's own pixels are left out.
        long cubeLeft = Size, cubeRight = 0, cubeTop = Size, cubeBottom = 0;
        for (int i = 0; i < 8; ++i) {
            const POINT p =
                OnScreen(viewProjection, (i & 1) - 0.5f, at.y + ((i >> 1) & 1) - 0.5f, ((i >> 2) & 1) - 0.5f, Size);
            cubeLeft = std::min<long>(cubeLeft, p.x);
            cubeRight = std::max<long>(cubeRight, p.x);
            cubeTop = std::min<long>(cubeTop, p.y);
            cubeBottom = std::max<long>(cubeBottom, p.y);
        }
        int dark = 0, clear = 0;
        for (float x = -5; x <= 3; x += 0.1f) {
            for (float z = -1.5f; z <= 1.5f; z += 0.1f) {
                const bool inside = x > lo + 0.12f && x < hi - 0.12f && std::fabs(z) < 0.5f - 0.12f;
                const bool outside = x < lo - 0.12f || x > hi + 0.12f || std::fabs(z) > 0.5f + 0.12f;
                const POINT p = OnScreen(viewProjection, x, 0, z, Size);
                if ((!inside && !outside) || p.x < 0 || p.y < 0 || p.x >= Size || p.y >= Size)
                    continue;
                if (p.x >= cubeLeft - 1 && p.x <= cubeRight + 1 && p.y >= cubeTop - 1 && p.y <= cubeBottom + 1)
                    continue;
                const uint32_t pixel = device.Pixel(p.x, p.y);
                if (inside) {
                    EXPECT_NEAR(Red(pixel), 127, 3) << x << " " << z;
                    ++dark;
                } else {
                    EXPECT_EQ(pixel, 0xFFFFFFFFu) << x << " " << z;
                    ++clear;
                }
            }
        }
        EXPECT_GT(dark, 40); // enough of the shadow is in sight
        EXPECT_GT(clear, 200);
    }
}

TEST_F(ShadowTest, TheOverlayWithAlphaZeroOrWithoutMarksChangesNothing)
{
    for (bool volumeDrawn : {false, true}) {
        TQVModel*& cube = Load(Cube(), D3DXVECTOR3(0, 0, 5));
        auto volume = std::make_unique<TShadowVolume>(cube, 1);
        device.BeginFrame(0xFF336699);
        device.Device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1, 0);
        if (volumeDrawn) {
            volume->Build(D3DXVECTOR3(0, 10, 0));
            volume->Render();
        }
        DrawShadowOverlay(volumeDrawn ? 0 : 255);
        device.EndFrame();
        for (uint32_t pixel : device.Pixels())
            ASSERT_EQ(pixel, 0xFF336699u);
    }
}

} // namespace
