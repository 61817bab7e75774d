/*
 * Checks the 3DS reader in two ways: models serialised by write3ds must read back to the same
 * geometry, and files assembled chunk by chunk pin down the conversions and the handling of
 * damaged data. Read feeds bytes to a fresh T3DSLoader through a memory stream; Handmade supplies
 * the outer chunks around what MeshObject, Node and Track write into them. A chunk is a 2-byte id
 * and a 4-byte length that counts its own 6-byte header and everything nested in it, which is what
 * most of the broken files violate.
 */
#include <gtest/gtest.h>

#include "framework/u_qv3dsloader.h"
#include "platform/rtl/rtl_streams.h"
#include "support/temp_data_folder.h"
#include "write3ds/write3ds.h"

#include <cmath>

namespace {

using write3ds::ChunkWriter;

bool Read(const std::vector<uint8_t>& bytes, T3DModel& model, std::string* error = nullptr)
{
    rtl::TMemoryStream stream;
    stream.Write(bytes.data(), bytes.size());
    T3DSLoader loader;
    // Nothing rewinds the stream after Write, so the loader has to start from its beginning by
    // itself. With a stream given, the path serves to name the file in errors; with nullptr the
    // loader opens that path in the data folder.
    const bool ok = loader.LoadModel(model, "MESHES\\TEST.K4M", &stream);
    if (error)
        *error = loader.ErrorText();
    return ok;
}

// The smallest mesh that still shows a mix-up: the three corners differ in position and in texture
// coordinates, so a swapped axis or vertex changes the result.
write3ds::Object Triangle(const std::string& name)
{
    write3ds::Object object;
    object.name = name;
    object.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0.5f}};
    object.uvs = {{0, 0}, {0.25f, 0.25f}, {1, 0.5f}};
    object.faces = {{0, 1, 2}};
    return object;
}

write3ds::Model Keyframed()
{
    write3ds::Model model;
    model.segmentStart = 0;
    model.segmentEnd = 100;
    model.materials = {{"Red", 200, 10, 20}, {"Blue", 0, 0, 255}};
    write3ds::Object post = Triangle("Post");
    // Spelled unlike the material "Blue" on purpose, to exercise matching without regard to case.
    post.material = "blue";
    write3ds::Object sail = Triangle("Sail");
    sail.material = "Red";
    // The parent is an index into model.objects, here Post, which therefore has to come first in
    // the list below.
    sail.parent = 0;
    sail.pivot = {0.5f, 1, 2};
    sail.positionKeys = {{0, {1, 2, 3}}, {50, {4, 5, 6}}};
    sail.rotationKeys = {{0, 0, {0, 0, 1}}, {100, 1.0f, {0, 0, 1}}};
    sail.scaleKeys = {{0, {1, 1, 1}}, {20, {2, 3, 4}}};
    model.objects = {post, sail};
    return model;
}

// The reader gives back what the writer was given: positions, triangles
// and pivots in the program's frame, v measured from the bottom again.
void ExpectSameGeometry(const write3ds::Model& written, const T3DModel& read)
{
    // A failed ASSERT leaves this helper but not the test that called it. The size checks come
    // before the loops because those index both sides by the written counts.
    ASSERT_EQ(read.Objects.size(), written.objects.size());
    ASSERT_EQ(read.Materials.size(), written.materials.size());
    EXPECT_EQ(read.AnimStart, static_cast<float>(written.segmentStart));
    EXPECT_EQ(read.AnimEnd, static_cast<float>(written.segmentEnd));
    for (size_t m = 0; m < written.materials.size(); ++m) {
        EXPECT_EQ(read.Materials[m].Name, written.materials[m].name);
        EXPECT_EQ(read.Materials[m].Color[0], written.materials[m].red);
        EXPECT_EQ(read.Materials[m].Color[2], written.materials[m].blue);
    }
    for (size_t i = 0; i < written.objects.size(); ++i) {
        const write3ds::Object& w = written.objects[i];
        const T3DObject& r = read.Objects[i];
        SCOPED_TRACE(w.name);
        EXPECT_EQ(r.Name, w.name);
        // 0xFFFF is the file's mark for no parent; the reader turns it into -1.
        EXPECT_EQ(r.ParentId, w.parent == 0xFFFF ? -1 : w.parent);
        ASSERT_EQ(r.Verts.size(), w.positions.size());
        for (size_t v = 0; v < w.positions.size(); ++v) {
            EXPECT_EQ(r.Verts[v][0], w.positions[v].x);
            EXPECT_EQ(r.Verts[v][1], w.positions[v].y);
            EXPECT_EQ(r.Verts[v][2], w.positions[v].z);
            EXPECT_EQ(r.TexVerts[v][0], w.uvs[v].u);
            // Taking v from 1 can round, so this compares within a few units in the last place
            // where the other coordinates must match exactly.
            EXPECT_FLOAT_EQ(1.0f - r.TexVerts[v][1], w.uvs[v].v);
        }
        ASSERT_EQ(r.Faces.size(), w.faces.size());
        for (size_t f = 0; f < w.faces.size(); ++f)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(r.Faces[f][k], w.faces[f][k]);
        EXPECT_EQ(r.Pivot[0], w.pivot.x);
        EXPECT_EQ(r.Pivot[1], w.pivot.y);
        EXPECT_EQ(r.Pivot[2], w.pivot.z);
        ASSERT_EQ(r.PosKeys.size(), w.positionKeys.size());
        for (size_t k = 0; k < w.positionKeys.size(); ++k) {
            EXPECT_EQ(r.PosKeys[k].Frame, w.positionKeys[k].frame);
            EXPECT_EQ(r.PosKeys[k].Y, w.positionKeys[k].value.y);
        }
        ASSERT_EQ(r.ScaleKeys.size(), w.scaleKeys.size());
        // back() needs a list that is not empty, so an object passed to this helper must carry at
        // least one scale key.
        EXPECT_EQ(r.ScaleKeys.back().Z, w.scaleKeys.back().value.z);
        ASSERT_EQ(r.RotKeys.size(), w.rotationKeys.size());
    }
}

TEST(ModelReader, GeneratedFilesReadBackToTheSameGeometry)
{
    write3ds::Model one;
    one.objects = {Triangle("One")};
    write3ds::Model several;
    several.objects = {Triangle("A"), Triangle("B"), Triangle("C")};
    several.objects[1].positions[2] = {-3, 7.5f, 2};
    // The same triangle in both windings: a reader or writer that lost the order of the corners
    // would make the two faces alike.
    several.objects[2].faces = {{2, 1, 0}, {0, 1, 2}};
    const write3ds::Model cases[] = {one, several, Keyframed()};
    for (const write3ds::Model& model : cases) {
        T3DModel read;
        ASSERT_TRUE(Read(write3ds::Write(model), read));
        ExpectSameGeometry(model, read);
    }
}

TEST(ModelReader, FaceMaterialsAndRotationsOfAKeyframedFile)
{
    T3DModel read;
    ASSERT_TRUE(Read(write3ds::Write(Keyframed()), read));
    EXPECT_EQ(read.Objects[0].MaterialID, 1); // "blue" matches "Blue" whatever the case
    EXPECT_EQ(read.Objects[1].MaterialID, 0);
    // A quaternion holds the half angle, so a turn of 1.0 gives sin(0.5) and cos(0.5).
    const T3DRotationKey& turned = read.Objects[1].RotKeys[1];
    // One radian about the program's z axis.
    EXPECT_NEAR(turned.Rotation.z, std::sin(0.5f), 1e-6);
    EXPECT_NEAR(turned.Rotation.w, std::cos(0.5f), 1e-6);
    // The first key turns by 0, so both keys multiplied together equal the second one alone.
    EXPECT_NEAR(turned.Accumulated.z, std::sin(0.5f), 1e-6);
}

// A file built chunk by chunk: the editor data with one object whose body
// the caller writes, then the keyframer data the caller writes.
template <typename Mesh, typename Keys>
std::vector<uint8_t> Handmade(Mesh mesh, Keys keys)
{
    // The callbacks must close each chunk they open, or the End calls here would close the wrong
    // ones. No file version chunk is written, and the reader accepts that.
    ChunkWriter out;
    out.Begin(0x4D4D);
    out.Begin(0x3D3D);
    out.Begin(0x3D3E);
    out.U32(3);
    out.End();
    mesh(out);
    out.End();
    out.Begin(0xB000);
    keys(out);
    out.End();
    out.End();
    return out.Data();
}

void MeshObject(ChunkWriter& out, const std::string& name)
{
    out.Begin(0x4000);
    out.String(name);
    out.Begin(0x4100);
    out.Begin(0x4110);
    out.U16(3);
    // Three vertices in the file's axes: (1, 2, 3), (0, 0, 0) and (5, 6, 7).
    for (float v : {1.f, 2.f, 3.f, 0.f, 0.f, 0.f, 5.f, 6.f, 7.f})
        out.F32(v);
    out.End();
    out.Begin(0x4120);
    out.U16(1);
    // A face is four words: three vertex numbers and a word of edge flags.
    for (uint16_t v : {0, 1, 2, 0})
        out.U16(v);
    out.End();
    out.End();
    out.End();
}

void Track(ChunkWriter& out, uint16_t id, std::initializer_list<std::pair<uint16_t, std::vector<float>>> keys,
           uint16_t flags = 0)
{
    out.Begin(id);
    // A track opens with 10 bytes of flags and unused words, then the number of keys. A position
    // key without spline parameters takes 4 + 2 + 12 = 18 bytes.
    out.U16(0);
    out.U32(0);
    out.U32(0);
    out.U32(static_cast<uint32_t>(keys.size()));
    for (const auto& [frame, values] : keys) {
        out.U32(frame);
        out.U16(flags);
        // Each set flag bit puts one more float before the key's values: 0x7 adds three, 12 bytes
        // that a reader must skip to find the values and the next key.
        for (int bit = 0; bit < 5; ++bit)
            if (flags & (1 << bit))
                out.F32(0.5f); // a spline parameter
        for (float v : values)
            out.F32(v);
    }
    out.End();
}

// A node is tied to its mesh object by name, so the name has to be the one given to MeshObject.
// Its tracks belong inside the same chunk, after the node header.
void Node(ChunkWriter& out, const std::string& name, std::function<void(ChunkWriter&)> tracks)
{
    out.Begin(0xB002);
    out.Begin(0xB010);
    out.String(name);
    out.U16(0);
    out.U16(0);
    // No parent.
    out.U16(0xFFFF);
    out.End();
    tracks(out);
    out.End();
}

TEST(ModelReader, SwapsTheAxesAndTurnsTheTriangles)
{
    T3DModel read;
    ASSERT_TRUE(Read(Handmade([](ChunkWriter& out) { MeshObject(out, "Box"); }, [](ChunkWriter&) {}), read));
    ASSERT_EQ(read.Objects.size(), 1u);
    const T3DObject& box = read.Objects[0];
    // The file's z is up and the program's is y, so (1, 2, 3) becomes (1, 3, 2). Swapping two axes
    // mirrors the mesh, hence the face is turned from 0, 1, 2 to 2, 1, 0 to keep its front side.
    EXPECT_EQ(box.Verts[0], (std::array<float, 3>{1, 3, 2}));
    EXPECT_EQ(box.Faces[0], (std::array<int32_t, 3>{2, 1, 0}));
    EXPECT_EQ(box.MaterialID, 0); // no face material chunk
    EXPECT_EQ(box.ParentId, 0);   // no keyframer node
}

TEST(ModelReader, AnEditorChunkWithOnlyTheMeshVersionHasNoObjects)
{
    T3DModel read;
    ASSERT_TRUE(Read(Handmade([](ChunkWriter&) {}, [](ChunkWriter&) {}), read));
    EXPECT_TRUE(read.Objects.empty());
    EXPECT_TRUE(read.Materials.empty());
}

TEST(ModelReader, KeysOfOneFrameMergeAndRotationsAccumulate)
{
    const float quarter = static_cast<float>(M_PI / 2);
    T3DModel read;
    ASSERT_TRUE(Read(
        Handmade(
            [](ChunkWriter& out) { MeshObject(out, "Box"); },
            [&](ChunkWriter& out) {
                // A dummy node first: its tracks touch nothing.
                Node(out, "$$$DUMMY", [](ChunkWriter& o) { Track(o, 0xB020, {{0, {9, 9, 9}}}); });
                Node(out, "Box", [&](ChunkWriter& o) {
                    // Two keys for frame 0: the later one replaces the earlier, leaving (4, 5, 6),
                    // which reads as (4, 6, 5) after the axis swap.
                    Track(o, 0xB020, {{0, {1, 2, 3}}, {0, {4, 5, 6}}});
                    // Rotation values are the angle and then the axis. Each key turns on from the
                    // one before, so three quarter turns add up to 270 degrees.
                    Track(o, 0xB021, {{0, {quarter, 0, 0, 1}}, {10, {quarter, 0, 0, 1}}, {20, {quarter, 0, 0, 1}}});
                    // Keys with tension, continuity and bias given.
                    Track(o, 0xB022, {{0, {1, 2, 3}}, {5, {4, 5, 6}}}, 0x7);
                });
            }),
        read));
    const T3DObject& box = read.Objects[0];
    // A node with parent 0xFFFF gives -1, whereas an object without any node keeps 0.
    EXPECT_EQ(box.ParentId, -1);
    ASSERT_EQ(box.PosKeys.size(), 1u);
    EXPECT_EQ(box.PosKeys[0].X, 4);
    EXPECT_EQ(box.PosKeys[0].Y, 6);
    EXPECT_EQ(box.PosKeys[0].Z, 5);
    ASSERT_EQ(box.ScaleKeys.size(), 2u);
    // A wrong frame or value here would mean that the spline parameters of the first key had not
    // been skipped.
    EXPECT_EQ(box.ScaleKeys[1].Frame, 5);
    EXPECT_EQ(box.ScaleKeys[1].Y, 6);
    ASSERT_EQ(box.RotKeys.size(), 3u);
    // 90, 180 and 270 degrees about the program's y axis (the file's z).
    for (int k = 0; k < 3; ++k) {
        // Half of the accumulated angle: 45, 90 and 135 degrees. At the last, w is negative, so
        // the sign is checked as well.
        const float half = quarter * (k + 1) / 2;
        EXPECT_NEAR(box.RotKeys[k].Accumulated.x, 0, 1e-6);
        EXPECT_NEAR(box.RotKeys[k].Accumulated.y, std::sin(half), 1e-6);
        EXPECT_NEAR(box.RotKeys[k].Accumulated.w, std::cos(half), 1e-6);
    }
}

TEST(ModelReader, MaterialsColoursAndShortLists)
{
    auto file = Handmade(
        [](ChunkWriter& out) {
            out.Begin(0xAFFF);
            out.Begin(0xA000);
            out.String("stone");
            out.End();
            out.Begin(0xA020);
            out.Begin(0x0011);
            const uint8_t rgb[3] = {10, 20, 30};
            out.Bytes(rgb, 3);
            out.End();
            out.Begin(0x0012); // the gamma-corrected colour comes second
            const uint8_t other[3] = {99, 99, 99};
            out.Bytes(other, 3);
            out.End();
            out.End();
            out.End();
            out.Begin(0x4000);
            out.String("Short");
            out.Begin(0x4100);
            out.Begin(0x4110);
            out.U16(10); // ten announced, four present
            // Twelve floats make four vertices. Reading must stop at the end of this chunk and
            // leave the other six at zero instead of taking the next chunk for coordinates.
            for (int v = 0; v < 12; ++v)
                out.F32(1);
            out.End();
            // Unknown chunks are passed over by their length; that "After" is read properly
            // further down proves the reader landed in the right place.
            out.Begin(0x1234); // unknown, a megabyte long
            std::vector<uint8_t> filler(1 << 20, 0xEE);
            out.Bytes(filler.data(), filler.size());
            out.End();
            out.Begin(0x4120);
            out.U16(0);
            // The face material chunks sit inside the face chunk, behind its list of faces: a
            // name, then a count of faces, 0 here. The name alone is enough to choose the
            // material.
            out.Begin(0x4130);
            out.String("STONE");
            out.U16(0);
            out.End();
            out.Begin(0x4130);
            out.String("Later"); // a material not (yet) read: none
            out.U16(0);
            out.End();
            out.End();
            out.End();
            out.End();
            MeshObject(out, "After");
        },
        [](ChunkWriter&) {});
    T3DModel read;
    ASSERT_TRUE(Read(file, read));
    ASSERT_EQ(read.Materials.size(), 1u);
    EXPECT_EQ(read.Materials[0].Color, (std::array<uint8_t, 3>{10, 20, 30}));
    ASSERT_EQ(read.Objects.size(), 2u);
    const T3DObject& shortList = read.Objects[0];
    ASSERT_EQ(shortList.Verts.size(), 10u);
    EXPECT_EQ(shortList.Verts[3], (std::array<float, 3>{1, 1, 1}));
    EXPECT_EQ(shortList.Verts[4], (std::array<float, 3>{0, 0, 0}));
    // -1 stands for a name that matches no material, unlike the 0 of an object that has no face
    // material chunk at all.
    EXPECT_EQ(shortList.MaterialID, -1); // the last face material decides
    EXPECT_EQ(read.Objects[1].Verts[2], (std::array<float, 3>{5, 7, 6}));
}

// Broken files are refused with an error naming the file, whatever is wrong.
// A named object whose mesh chunk holds a mesh chunk, and so on, Levels
// deep: a file of a few hundred kilobytes that is nothing but headers.
std::vector<uint8_t> NestedMeshes(uint32_t levels)
{
    std::vector<uint8_t> bytes;
    // Writes a chunk header with the low byte first, with the length given by the caller so that
    // it need not be patched later.
    auto header = [&bytes](uint16_t id, uint32_t length) {
        for (int i = 0; i < 2; ++i)
            bytes.push_back(static_cast<uint8_t>(id >> (8 * i)));
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(length >> (8 * i)));
    };
    // Each level adds just its 6-byte header. The lengths are added up from the inside out, since
    // an outer chunk must count all that it holds.
    const uint32_t meshes = levels * 6;
    // Header, the name "x" with its closing zero, then the meshes.
    const uint32_t object = 6 + 2 + meshes;
    // Header, the 10-byte mesh version chunk, then the object.
    const uint32_t editor = 6 + 10 + object;
    header(0x4D4D, 6 + editor);
    header(0x3D3D, editor);
    header(0x3D3E, 10);
    bytes.insert(bytes.end(), {3, 0, 0, 0});
    header(0x4000, object);
    bytes.insert(bytes.end(), {'x', 0});
    for (uint32_t i = 0; i < levels; ++i)
        header(0x4100, meshes - i * 6);
    return bytes;
}

TEST(ModelReader, RefusesBrokenFiles)
{
    const std::vector<uint8_t> good = write3ds::Write(Keyframed());
    // Overwrites bytes in a fresh copy of the good file, so each case has one defect and the cases
    // do not affect each other.
    auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        std::vector<uint8_t> copy = good;
        size_t i = at;
        for (uint8_t b : bytes)
            copy[i++] = b;
        return copy;
    };
    // Offsets in the writer's layout: main header 0, version chunk 6..15,
    // editor header 16, mesh version 22..31, first material 32.
    std::vector<uint8_t> longName = Handmade(
        [](ChunkWriter& out) {
            out.Begin(0x4000);
            // Written with Bytes, not String, so that no closing zero follows.
            out.Bytes(std::string(300, 'x').data(), 300);
            out.End();
        },
        [](ChunkWriter&) {});
    std::vector<uint8_t> manyFaces = Handmade(
        [](ChunkWriter& out) {
            out.Begin(0x4000);
            out.String("Faces");
            out.Begin(0x4100);
            out.Begin(0x4120);
            // Fifty faces need 400 bytes and the chunk has 8. The vertex chunk behind it adds 488
            // more, so the file as a whole is long enough and the count has to be checked against
            // the chunk's own end. Too few vertices are tolerated, too few faces are not.
            out.U16(50); // fifty faces announced, room for one
            for (int i = 0; i < 4; ++i)
                out.U16(0);
            out.End();
            out.Begin(0x4110); // what follows must not be read as faces
            out.U16(40);
            out.Bytes(std::vector<uint8_t>(480, 0).data(), 480);
            out.End();
            out.End();
            out.End();
        },
        [](ChunkWriter&) {});
    std::vector<uint8_t> manyKeys = Handmade([](ChunkWriter& out) { MeshObject(out, "Box"); },
                                             [](ChunkWriter& out) {
                                                 Node(out, "Box", [](ChunkWriter& o) {
                                                     o.Begin(0xB020);
                                                     o.Bytes(std::vector<uint8_t>(10, 0).data(), 10);
                                                     // Forty keys need at least 720 bytes; the 2000 bytes
                                                     // that follow in another chunk would supply them if
                                                     // the track's end were not respected.
                                                     o.U32(40); // forty keys, none present
                                                     o.End();
                                                 });
                                                 out.Begin(0xB099);
                                                 out.Bytes(std::vector<uint8_t>(2000, 0).data(), 2000);
                                                 out.End();
                                             });
    // Beyond an id that is not 0x4D4D, the cases break the rules on lengths: a child spans at
    // least its 6-byte header, stays within its parent, and holds as much as it announces. The
    // last case must be refused by depth, before recursion exhausts the stack.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"not a 3DS file", patched(0, {0x4D, 0x3D})},
        {"empty", {}},
        {"truncated header", {0x4D, 0x4D, 0x10}},
        {"cut in half", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)},
        {"child shorter than its header", patched(6, {0x02, 0x00, 5, 0, 0, 0})},
        {"child beyond its parent", patched(6, {0x02, 0x00, 0xFF, 0xFF, 0, 0})},
        {"name without an end", longName},
        {"more faces than the chunk holds", manyFaces},
        {"more keys than the track holds", manyKeys},
        {"chunks nested a hundred thousand deep", NestedMeshes(100000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        T3DModel read;
        std::string error;
        EXPECT_FALSE(Read(c.bytes, read, &error));
        EXPECT_NE(error.find("MESHES\\TEST.K4M"), std::string::npos) << error;
    }
}

TEST(ModelReader, ChunksNestedAsDeepAsTheBoundAreRead)
{
    T3DModel read;
    std::string error;
    // The main, editor and object chunks come on top of the meshes, so these two files are 31 and
    // 43 chunks deep.
    EXPECT_TRUE(Read(NestedMeshes(28), read, &error)) << error;
    EXPECT_FALSE(Read(NestedMeshes(40), read, &error));
    EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
}

TEST(ModelReader, ReadsAFileOfTheDataFolder)
{
    TempDataFolder folder;
    const std::vector<uint8_t> bytes = write3ds::Write(Keyframed());
    // Built from a range, not a C string, because the file contains zero bytes.
    folder.Put("MESHES/ONE.3DS", std::string(bytes.begin(), bytes.end()));
    T3DModel read;
    T3DSLoader loader;
    // The path differs from the stored one in case and separator, and still has to find the file.
    ASSERT_TRUE(loader.LoadModel(read, "Meshes\\One.3ds", nullptr)) << loader.ErrorText();
    ExpectSameGeometry(Keyframed(), read);

    T3DSLoader missing;
    T3DModel none;
    EXPECT_FALSE(missing.LoadModel(none, "Meshes\\None.3ds", nullptr));
    EXPECT_NE(missing.ErrorText().find("None.3ds"), std::string::npos) << missing.ErrorText();
}

} // namespace
