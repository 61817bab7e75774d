// Models built from 3DS records on a real device: geometry, hierarchy,
// bounds, animation, and a lit, textured stone drawn and read back.
#include "framework/u_qvmodel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/qv_engine.h"
#include "framework/u_helperfunctions.h"
#include "platform/rtl/rtl_files.h"
#include "support/model_records.h"
#include "support/render_test_device.h"
#include "ui/u_Variables.h"
#include "write3ds/write3ds.h"

namespace {

using model_records::Object;
using model_records::OneObject;

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!device.Error().empty())
            GTEST_SKIP() << device.Error();
        device.Attach(engine);
    }
    void TearDown() override { Engine = nullptr; }

    RenderTestDevice device{96, 96};
    TQVEngine engine;
};

TEST_F(ModelTest, VerticesMoveIntoTheirObjectsFrameAndKeepTheirPoseWithSingleKeys)
{
    T3DObject o = Object("Box", {{2, 0, 0}, {3, 1, 0}, {2, 1, 0}}, {{0, 1, 2}});
    o.Pivot = {1, 0, 0};
    o.PosKeys = {T3DVectorKey{0, 2, 0, 0}};
    o.TexVerts = {{0.25f, 0.75f}, {1, 1}, {0, 0}};
    TQVModel model, mirrored;
    ASSERT_EQ(model.Build(OneObject(o), false), S_OK);
    ASSERT_EQ(mirrored.Build(OneObject(o), true), S_OK);
    const TQVSingleObject& box = *model.Objects[0];
    // The file's points less the pose (2, 0, 0), less the pivot.
    EXPECT_FLOAT_EQ(box.Vertices[0].X, -1);
    EXPECT_FLOAT_EQ(box.Vertices[1].X, 0);
    EXPECT_FLOAT_EQ(box.Vertices[1].Y, 1);
    EXPECT_FLOAT_EQ(box.Vertices[0].U, 0.25f);
    EXPECT_FLOAT_EQ(box.Vertices[0].V, 0.25f);
    EXPECT_FLOAT_EQ(mirrored.Objects[0]->Vertices[0].U, 0.75f);
    EXPECT_EQ(box.Vertices[0].Diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(box.Indices, (std::vector<uint16_t>{0, 1, 2}));

    model.SetAnimStart(0);
    model.SetAnimEnd(10);
    engine.ElapsedTime = 0.1f;
    engine.Time = 5;
    model.Animate(1, true);
    EXPECT_FLOAT_EQ(model.Objects[0]->Position.x, 2);
    EXPECT_FLOAT_EQ(model.Objects[0]->Scale.y, 1);
}

TEST_F(ModelTest, NormalsAreTheMeanOfTheFacesAroundAVertex)
{
    // Two perpendicular triangles share the edge 0-1; vertex 4 belongs to no
    // triangle and the degenerate face 1-1-0 adds nothing.
    T3DObject o =
        Object("Fold", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {5, 5, 5}}, {{0, 1, 2}, {1, 0, 3}, {1, 1, 0}});
    TQVModel model;
    ASSERT_EQ(model.Build(OneObject(o), false), S_OK);
    const auto& v = model.Objects[0]->Vertices;
    // Face (0, 1, 2): (C - B) x (A - B) = (-1, 0, 1) x (-1, 0, 0) = (0, -1, 0).
    EXPECT_NEAR(v[2].NY, -1, 1e-6);
    // Face (1, 0, 3) faces -z; their mean at the shared vertices.
    const float h = std::sqrt(0.5f);
    EXPECT_NEAR(v[0].NY, -h, 1e-6);
    EXPECT_NEAR(v[0].NZ, -h, 1e-6);
    EXPECT_NEAR(v[1].NY, -h, 1e-6);
    EXPECT_EQ(v[4].NX, 0);
    EXPECT_EQ(v[4].NY, 0);
    EXPECT_EQ(v[4].NZ, 0);
}

TEST_F(ModelTest, BadModelsAreRefusedAndLeaveTheModelAsItWas)
{
    const T3DObject good = Object("Good", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    T3DObject beyond = good;
    beyond.Faces = {{0, 1, 3}};
    T3DObject flat = good;
    flat.ScaleKeys = {T3DVectorKey{0, 1, 0, 1}};
    T3DObject empty = good;
    empty.Verts.clear();
    empty.Faces.clear();
    for (const T3DObject& bad : {beyond, flat, empty}) {
        SCOPED_TRACE(bad.Name + " " + std::to_string(bad.Faces.size()));
        TQVModel model;
        EXPECT_EQ(model.Build(OneObject(bad), false), E_FAIL);
        EXPECT_FALSE(model.Loaded);
        EXPECT_FALSE(model.LoadError().empty());
    }
    // Each object under the one before, far deeper than a real model: refused,
    // not walked until the stack runs out.
    T3DModel chain;
    for (int i = 0; i < 20000; ++i) {
        chain.Objects.push_back(good);
        chain.Objects.back().ParentId = i - 1;
    }
    TQVModel deep;
    EXPECT_EQ(deep.Build(chain, false), E_FAIL);
    EXPECT_FALSE(deep.Loaded);
    EXPECT_NE(deep.LoadError().find("levels deep"), std::string::npos) << deep.LoadError();
    chain.Objects.resize(TQVModel::MaxTreeDepth);
    TQVModel deepest;
    EXPECT_EQ(deepest.Build(chain, false), S_OK) << deepest.LoadError();

    TQVModel model;
    ASSERT_EQ(model.Build(OneObject(good), false), S_OK);
    EXPECT_EQ(model.Build(OneObject(beyond), false), E_FAIL); // loaded already
    EXPECT_EQ(model.Objects[0]->Name, "Good");

    // A track without keys leaves the identity pose.
    T3DObject keyless = good;
    keyless.PosKeys.clear();
    keyless.ScaleKeys.clear();
    keyless.RotKeys.clear();
    TQVModel plain;
    ASSERT_EQ(plain.Build(OneObject(keyless), false), S_OK);
    EXPECT_FLOAT_EQ(plain.Objects[0]->Scale.x, 1);
    EXPECT_FLOAT_EQ(plain.Objects[0]->Vertices[1].X, 1);
}

// An object's name is bytes of the file: a message quotes 24 characters of
// it (an escape counts its four).
TEST_F(ModelTest, AnErrorQuotesTheObjectsNameByAFewPrintableCharacters)
{
    T3DObject beyond =
        Object(std::string("\x1B[31m", 5) + std::string(250, 'n'), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 3}});
    TQVModel model;
    EXPECT_EQ(model.Build(OneObject(beyond), false), E_FAIL);
    EXPECT_EQ(model.LoadError(), "object \"\\x1B[31m" + std::string(16, 'n') + "...\" names vertex 3 of 3");
}

TEST_F(ModelTest, BoundsCentreAndRadius)
{
    // A box 2 x 4 x 6 from (1, 1, 1), drawn by its eight corners.
    std::vector<std::array<float, 3>> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back({1.0f + 2 * (i & 1), 1.0f + 4 * ((i >> 1) & 1), 1.0f + 6 * ((i >> 2) & 1)});
    TQVModel model;
    ASSERT_EQ(model.Build(OneObject(Object("Box", corners, {{0, 1, 2}, {5, 6, 7}})), false), S_OK);
    EXPECT_FLOAT_EQ(model.Extent.x, 2);
    EXPECT_FLOAT_EQ(model.Extent.y, 4);
    EXPECT_FLOAT_EQ(model.Extent.z, 6);
    EXPECT_FLOAT_EQ(model.Corners[0].x, 1); // (minX, minY, minZ)
    EXPECT_FLOAT_EQ(model.Corners[2].x, 3); // (maxX, minY, maxZ)
    EXPECT_FLOAT_EQ(model.Corners[2].z, 7);
    EXPECT_FLOAT_EQ(model.Corners[7].y, 5); // (minX, maxY, maxZ)
    EXPECT_FLOAT_EQ(model.Corners[7].x, 1);
    EXPECT_FLOAT_EQ(model.Centre.x, 2);
    EXPECT_FLOAT_EQ(model.Centre.y, 3);
    EXPECT_FLOAT_EQ(model.Centre.z, 4);
    EXPECT_FLOAT_EQ(model.Radius, std::sqrt(1.0f + 4 + 9));

    // Placing the model moves its axes and size, not its boxes.
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, 2, 1, 1);
    m._41 = 5;
    model.SetWorldMatrix(m);
    EXPECT_FLOAT_EQ(model.Position.x, 5);
    EXPECT_FLOAT_EQ(model.ScaledSize.x, 4);
    EXPECT_FLOAT_EQ(model.AxisX.x, 2);
    EXPECT_FLOAT_EQ(model.Corners[0].x, 1);
    EXPECT_FLOAT_EQ(model.Objects[0]->WorldMatrix._41, 5);
}

TEST_F(ModelTest, TheHierarchyFollowsTheKeyframerOrder)
{
    const struct {
        std::vector<int32_t> parents;
        std::vector<int32_t> expectedParents; // tree parent of each object, -1 the root
    } cases[] = {
        {{-1, 0, 1, -1, 3}, {-1, 0, 1, -1, 3}},
        {{-1, 0, 1, 0}, {-1, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        T3DModel file;
        for (size_t i = 0; i < c.parents.size(); ++i) {
            T3DObject o = Object("O" + std::to_string(i), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
            o.ParentId = c.parents[i];
            o.PosKeys = {T3DVectorKey{0, 1, static_cast<float>(i), 0}};
            file.Objects.push_back(o);
        }
        TQVModel model;
        ASSERT_EQ(model.Build(file, false), S_OK);
        std::vector<const TObjectTree*> nodes(c.parents.size());
        std::vector<const TObjectTree*> pending{&model.Tree};
        while (!pending.empty()) {
            const TObjectTree* node = pending.back();
            pending.pop_back();
            for (const auto& child : node->Children) {
                nodes[static_cast<size_t>(child->Id)] = child.get();
                pending.push_back(child.get());
            }
        }
        for (size_t i = 0; i < nodes.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_NE(nodes[i], nullptr);
            EXPECT_EQ(nodes[i]->Parent->Id, c.expectedParents[i]);
            // Each object's world matrix is its own pose after its parents'.
            float expectedX = 0;
            for (const TObjectTree* n = nodes[i]; n->Object; n = n->Parent)
                expectedX += 1;
            EXPECT_FLOAT_EQ(model.Objects[i]->WorldMatrix._41, expectedX);
        }
    }
}

TEST_F(ModelTest, AnimationLoopsSamplesAtMostEveryFiftiethAndInterpolates)
{
    T3DObject o = Object("Moving", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    o.PosKeys = {T3DVectorKey{0, 0, 0, 0}, T3DVectorKey{10, 10, 20, 30}};
    D3DXQUATERNION half;
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXQuaternionRotationAxis(&half, &up, 1.0f);
    o.RotKeys = {T3DRotationKey{}, T3DRotationKey{10, half, half}};
    T3DModel file = OneObject(o);
    file.AnimStart = 0;
    file.AnimEnd = 10;
    TQVModel model;
    ASSERT_EQ(model.Build(file, false), S_OK);
    TQVSingleObject& moving = *model.Objects[0];

    // Half way through the range: the midpoint of the keys.
    engine.Time = 1;
    model.AnimPos = 0.5f;
    model.SampleAnimation(5);
    EXPECT_FLOAT_EQ(moving.Position.y, 10);
    EXPECT_NEAR(moving.Rotation.y, std::sin(0.25f), 1e-5);

    // 25 frames a second over a range of 10: 0.012 s moves AnimPos by 0.03.
    engine.ElapsedTime = 0.012f;
    model.AnimPos = 0.99f;
    model.Animate(1, false);
    EXPECT_NEAR(model.AnimPos, 0.02f, 1e-5);
    model.AnimPos = 0.01f;
    model.Animate(-1, false);
    EXPECT_NEAR(model.AnimPos, 0.98f, 1e-5);

    // Two calls within 0.02 s of engine time sample once, unless forced.
    engine.Time = 10;
    model.AnimPos = 0.1f;
    engine.ElapsedTime = 0;
    model.Animate(0, false); // samples: the last sample was long ago
    EXPECT_FLOAT_EQ(moving.Position.x, 1);
    model.AnimPos = 0.3f;
    engine.Time = 10.01f;
    model.Animate(0, false); // too soon
    EXPECT_FLOAT_EQ(moving.Position.x, 1);
    model.Animate(0, true);
    EXPECT_FLOAT_EQ(moving.Position.x, 3);

    // Jumping to the first frame puts the first keys back.
    model.SetAnimFrame(0);
    EXPECT_FLOAT_EQ(moving.Position.z, 0);
    // An empty range changes nothing.
    model.SetAnimEnd(0);
    model.AnimPos = 0.4f;
    engine.ElapsedTime = 1;
    model.Animate(1, true);
    model.SetAnimFrame(7);
    EXPECT_FLOAT_EQ(model.AnimPos, 0.4f);
}

// A stone of the data set, textured red and lit from the front, drawn in the
// middle of the frame: its face shows the lit texture, the rest stays clear.
TEST_F(ModelTest, ALitTexturedStoneIsDrawnWhereItStands)
{
    const std::string previous = rtl::DataFolder();
    rtl::SetDataFolder(STACKVALE_DATAS_DIR);
    TQVModel stone;
    ASSERT_EQ(stone.LoadFromFile("MESHES\\STONES\\DUMMY2.K4M", 1, static_cast<int32_t>(DataFileKey), true, false), S_OK)
        << stone.LoadError();
    rtl::SetDataFolder(previous);
    EXPECT_FLOAT_EQ(stone.Extent.x, 2); // the domino: two cells wide
    EXPECT_FLOAT_EQ(stone.Extent.y, 1);

    std::vector<uint8_t> pixels;
    for (int i = 0; i < 16; ++i)
        pixels.insert(pixels.end(), {220, 40, 30});
    const std::string png = gltest::EncodeImage("png", 4, 4, 3, pixels);
    rtl::TMemoryStream image;
    image.Write(png.data(), png.size());
    image.SetPosition(0);
    ASSERT_EQ(CreateTextureFromStream(image, static_cast<int32_t>(png.size()), 0, 1, stone.Objects[0]->Texture), S_OK);

    IDirect3DDevice8* d = device.Device;
    D3DXMATRIX view, projection, world;
    const D3DXVECTOR3 eye(0, 0, -5), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, 1, 1, 50);
    d->SetTransform(D3DTS_VIEW, &view);
    d->SetTransform(D3DTS_PROJECTION, &projection);
    D3DLIGHT8 light;
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = {0, 0, 1};
    d->SetLight(0, &light);
    d->LightEnable(0, 1);
    d->SetRenderState(D3DRS_LIGHTING, 1);
    d->SetRenderState(D3DRS_AMBIENT, 0);
    D3DMATERIAL8 white;
    white.Diffuse = {1, 1, 1, 1};
    d->SetMaterial(&white);

    device.BeginFrame(0xFF000040);
    D3DXMatrixIdentity(&world);
    stone.SetWorldMatrix(world);
    stone.Render(true, false, false);
    device.EndFrame();
    device.Save("model_lit_textured_stone");

    const uint32_t centre = device.Pixel(48, 48);
    EXPECT_GT(Red(centre), 180); // lit face, red texture
    EXPECT_LT(Green(centre), 70);
    EXPECT_LT(Blue(centre), 60);
    EXPECT_EQ(device.Pixel(48, 4), 0xFF000040u); // above the stone
    EXPECT_EQ(device.Pixel(4, 48), 0xFF000040u); // left of it

    // Unlit from behind, the same face goes dark.
    light.Direction = {0, 0, -1};
    d->SetLight(0, &light);
    device.BeginFrame(0xFF000040);
    stone.Render(true, false, false);
    device.EndFrame();
    EXPECT_LT(Red(device.Pixel(48, 48)), 20);
}

} // namespace
