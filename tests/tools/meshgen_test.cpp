#include <gtest/gtest.h>

#include "framework/u_Encrypt.h"
#include "framework/u_qv3dsloader.h"
#include "meshgen/mesh_description.h"
#include "platform/rtl/rtl_files.h"
#include "ui/u_Variables.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using write3ds::Vec3;

std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<meshgen::MeshFile> DefaultMeshes()
{
    const auto shapes = stoneshapes::LoadShapes(STACKVALE_STONE_SHAPES_FILE);
    return meshgen::BuildMeshes(ReadText(STACKVALE_MESH_DESCRIPTION_FILE), "MESHES.txt", shapes);
}

const write3ds::Object& MeshOf(const std::vector<meshgen::MeshFile>& files, const std::string& path)
{
    for (const auto& file : files)
        if (file.path == path)
            return file.model.objects.at(0);
    throw std::runtime_error("no mesh " + path);
}

Vec3 Sub(Vec3 a, Vec3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 Cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The volume the triangles enclose, positive when every triangle faces out
// (clockwise seen from outside, the model builder's normal (C-B) x (A-B)).
double Volume(const write3ds::Object& mesh)
{
    double volume = 0;
    for (const auto& f : mesh.faces) {
        const Vec3 a = mesh.positions[f[0]], b = mesh.positions[f[1]], c = mesh.positions[f[2]];
        volume += Dot(a, Cross(Sub(c, b), Sub(a, b))) / 6.0;
    }
    return volume;
}

// Closed: every edge between two corner points is walked once each way
// (vertices of different faces at one point count as one point).
bool Closed(const write3ds::Object& mesh)
{
    auto key = [&](uint16_t i) {
        const Vec3 p = mesh.positions[i];
        return std::make_tuple(std::lround(p.x * 1000), std::lround(p.y * 1000), std::lround(p.z * 1000));
    };
    std::map<std::pair<decltype(key(0)), decltype(key(0))>, int> walks;
    for (const auto& f : mesh.faces)
        for (int k = 0; k < 3; ++k) {
            const auto from = key(f[k]), to = key(f[(k + 1) % 3]);
            ++walks[{from, to}];
            --walks[{to, from}];
        }
    for (const auto& [edge, balance] : walks)
        if (balance != 0)
            return false;
    return true;
}

// The largest angle, in degrees, between the faces on either side of an
// edge that rises (its ends at different heights): on a turned solid, the
// step from one side to the next round the axis; edges along the rims,
// where the profile may turn sharply, are left out.
double LargestTurnAroundTheAxis(const write3ds::Object& mesh)
{
    auto key = [&](uint16_t i) {
        const Vec3 p = mesh.positions[i];
        return std::make_tuple(std::lround(p.x * 1000), std::lround(p.y * 1000), std::lround(p.z * 1000));
    };
    using Key = decltype(key(0));
    std::map<std::pair<Key, Key>, Vec3> faceOfEdge;
    double largest = 0;
    for (const auto& f : mesh.faces) {
        const Vec3 a = mesh.positions[f[0]], b = mesh.positions[f[1]], c = mesh.positions[f[2]];
        Vec3 n = Cross(Sub(c, b), Sub(a, b));
        const double length = std::sqrt(Dot(n, n));
        if (length < 1e-9)
            continue;
        n = {static_cast<float>(n.x / length), static_cast<float>(n.y / length), static_cast<float>(n.z / length)};
        for (int k = 0; k < 3; ++k) {
            const uint16_t from = f[k], to = f[(k + 1) % 3];
            if (std::fabs(mesh.positions[from].y - mesh.positions[to].y) < 1e-4f)
                continue;
            const auto other = faceOfEdge.find({key(to), key(from)});
            if (other == faceOfEdge.end()) {
                faceOfEdge[{key(from), key(to)}] = n;
                continue;
            }
            const double cosine = std::clamp(static_cast<double>(Dot(n, other->second)), -1.0, 1.0);
            largest = std::max(largest, std::acos(cosine) * 180 / M_PI);
        }
    }
    return largest;
}

TEST(MeshGenerator, StonesAreTheCellsOfTheirShapeBevelledAndClosed)
{
    const auto files = DefaultMeshes();
    const auto shapes = stoneshapes::LoadShapes(STACKVALE_STONE_SHAPES_FILE);
    ASSERT_FALSE(shapes.empty());
    for (const auto& shape : shapes) {
        SCOPED_TRACE("shape " + std::to_string(shape.number));
        const auto& stone = MeshOf(files, "MESHES\\STONES\\DUMMY" + std::to_string(shape.number) + ".K4M");
        // The mesh spans exactly the bounding box of the cells (the hull the
        // game measures), and every point lies on or in some cell.
        float low[3] = {1e9f, 1e9f, 1e9f}, high[3] = {-1e9f, -1e9f, -1e9f};
        for (const Vec3& p : stone.positions) {
            const float c[3] = {p.x, p.y, p.z};
            bool inCell = false;
            for (const auto& cell : shape.cells) {
                const auto box = shape.CellBox(cell);
                bool inside = true;
                for (int a = 0; a < 3; ++a)
                    inside = inside && c[a] >= box.min[a] - 1e-5f && c[a] <= box.max[a] + 1e-5f;
                inCell = inCell || inside;
            }
            EXPECT_TRUE(inCell) << p.x << " " << p.y << " " << p.z;
            for (int a = 0; a < 3; ++a) {
                low[a] = std::min(low[a], c[a]);
                high[a] = std::max(high[a], c[a]);
            }
        }
        const auto whole = shape.RectBox({0, 0, shape.columns, shape.rows});
        for (int a = 0; a < 3; ++a) {
            EXPECT_FLOAT_EQ(low[a], whole.min[a]);
            EXPECT_FLOAT_EQ(high[a], whole.max[a]);
        }
        EXPECT_TRUE(Closed(stone));
        // Faces out, and only the bevels missing from the cells' volume.
        const double cells = static_cast<double>(shape.cells.size());
        EXPECT_LT(Volume(stone), cells);
        EXPECT_GT(Volume(stone), 0.9 * cells);
        EXPECT_EQ(stone.uvs.size(), stone.positions.size());

        // The worn style: the same cells with their edges cut wider.
        const auto& worn = MeshOf(files, "MESHES\\STONES\\W" + std::to_string(shape.number) + ".K4M");
        EXPECT_TRUE(Closed(worn));
        EXPECT_LT(Volume(worn), Volume(stone));
        EXPECT_GT(Volume(worn), 0.7 * cells);

        // The outline is the same cells grown and turned inside out.
        const auto& outline = MeshOf(files, "MESHES\\STONES\\COMIX" + std::to_string(shape.number) + ".K4M");
        EXPECT_TRUE(Closed(outline));
        EXPECT_LT(Volume(outline), -cells);
    }
}

TEST(MeshGenerator, BoxesGroundAndDecorationMatchTheirDescription)
{
    const auto files = DefaultMeshes();
    const auto& base = MeshOf(files, "MESHES\\SOCKLE\\DEFAULT.K4M");
    EXPECT_TRUE(Closed(base));
    // The box of COLS\SOCKLE\DEFAULT.COL, less what the bevels cut.
    EXPECT_LT(Volume(base), 6 * 1.5 * 2);
    EXPECT_GT(Volume(base), 6 * 1.5 * 2 - 0.3);
    const auto& target = MeshOf(files, "MESHES\\TGRSTONE.K4M");
    EXPECT_NEAR(Volume(target), 0.1, 1e-5); // unbevelled: exactly the box
    for (const auto& p : target.positions) {
        EXPECT_TRUE(p.x == 0 || p.x == 1);
        EXPECT_TRUE(p.y == 0 || p.y == 1);
    }
    const auto& ground = MeshOf(files, "MESHES\\G.K4M");
    EXPECT_TRUE(Closed(ground));
    EXPECT_NEAR(Volume(ground), 600.0 * 600.0 * 1.0, 1.0);

    // Turned solids (the windmill's tower, the firs, the boulder) are closed
    // and face out.
    for (const char* path : {"MESHES\\MILL.ADD\\1.K4M", "MESHES\\PINES.ADD\\1.K4M", "MESHES\\PINES.ADD\\2.K4M",
                             "MESHES\\PINES.ADD\\3.K4M"}) {
        SCOPED_TRACE(path);
        const auto& solid = MeshOf(files, path);
        EXPECT_TRUE(Closed(solid));
        EXPECT_GT(Volume(solid), 0.5);
        EXPECT_EQ(solid.uvs.size(), solid.positions.size());
        // Round enough not to look faceted.
        EXPECT_LE(LargestTurnAroundTheAxis(solid), 16.0);
    }
    // A fir sways about its foot and comes back upright at the end of the range.
    for (const auto& file : files) {
        if (file.path != "MESHES\\PINES.ADD\\1.K4M")
            continue;
        const auto& keys = file.model.objects[0].rotationKeys;
        float angle = 0, widest = 0;
        for (const auto& key : keys) {
            angle += key.angle;
            widest = std::max(widest, std::fabs(angle));
        }
        EXPECT_NEAR(angle, 0, 1e-6);
        EXPECT_NEAR(widest, 2 * M_PI / 180, 1e-6); // the description's 2 degrees
        EXPECT_EQ(keys.back().frame, 100);
    }

    // The windmill's sails hang under its tower and turn once over 0..100.
    for (const auto& file : files) {
        if (file.path != "MESHES\\MILL.ADD\\1.K4M")
            continue;
        ASSERT_EQ(file.model.objects.size(), 2u);
        const auto& sail = file.model.objects[1];
        EXPECT_EQ(sail.parent, 0);
        EXPECT_EQ(file.model.segmentEnd, 100u);
        ASSERT_EQ(sail.rotationKeys.size(), 5u);
        EXPECT_EQ(sail.rotationKeys.back().frame, 100);
        return;
    }
    ADD_FAILURE() << "no windmill";
}

TEST(MeshGenerator, DescriptionErrorsNameTheLine)
{
    const auto shapes = stoneshapes::LoadShapes(STACKVALE_STONE_SHAPES_FILE);
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"box A.K4M 0 0 0 1 1\n", "M.txt:1: missing corner"},
        {"\nbox A.K4M 1 0 0 0 1 1 0 1\n", "M.txt:2: the second corner"},
        {"box A.K4M 0 0 0 1 1 1 0.6 1\n", "M.txt:1: the bevel"},
        {"box A.K4M 0 0 0 1 1 1 0 1 extra\n", "M.txt:1: unexpected \"extra\""},
        {"cone A.K4M\n", "M.txt:1: unknown mesh kind"},
        {"ground G.K4M 10 0 1 2.5 1\n", "M.txt:1: tiles"},
        {"box A.K4M 0 0 0 1 1 1 0 1\nbox A.K4M 0 0 0 1 1 1 0 x\n", "M.txt:2: bad texture size"},
        {"box A.K4M 0 0 0 1 1 1 0 1\nbox A.K4M 0 0 0 1 1 1 0 1\n", "M.txt:2: mesh A.K4M is described twice"},
        {"tree T.K4M 0 0 0 5 2 30\n", "M.txt:1: the sway"},
        {"windmill W.K4M 0 0 0 10 4 1.5\n", "M.txt:1: turns"},
        {"stonestyle D 0.1 1\n", "M.txt:1: the style letter"},
        {"stonestyle WW 0.1 1\n", "M.txt:1: the style letter"},
        {"stonestyle W 0.3 1\n", "M.txt:1: the stone bevel"},
        {"rock R.K4M 0 0 0 1 -1\n", "M.txt:1: height must be above 0"},
    };
    for (const auto& c : cases) {
        try {
            meshgen::BuildMeshes(c.text, "M.txt", shapes);
            ADD_FAILURE() << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Every mesh the data build made is in DATAS, scrambled under its program
// path, and reads back as a 3DS file with the generator's geometry.
TEST(MeshGenerator, TheDataFolderHoldsEveryMeshScrambled)
{
    const std::string previous = rtl::DataFolder();
    rtl::SetDataFolder(STACKVALE_DATAS_DIR);
    const TEncrypt encrypt;
    for (const auto& file : DefaultMeshes()) {
        SCOPED_TRACE(file.path);
        rtl::TMemoryStream stream;
        ASSERT_NO_THROW(stream.LoadFromFile(file.path));
        encrypt.DecodeStream(stream, 1, encrypt.KeyFromName(file.path, static_cast<int32_t>(DataFileKey), false));
        T3DModel model;
        T3DSLoader loader;
        ASSERT_TRUE(loader.LoadModel(model, file.path, &stream)) << loader.ErrorText();
        ASSERT_EQ(model.Objects.size(), file.model.objects.size());
        EXPECT_EQ(model.Objects[0].Verts.size(), file.model.objects[0].positions.size());
        EXPECT_EQ(model.Objects[0].Faces.size(), file.model.objects[0].faces.size());
    }
    rtl::SetDataFolder(previous);
}

} // namespace
