// Collision files: every primitive type read back, broken files refused.
#include "physics_scene.h"

#include "col_writer.h"
#include "physics/u_qvxEvents.h"
#include "platform/newton/newton_internal.h"
#include "platform/rtl/rtl_files.h"
#include "support/temp_data_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

using namespace testphysics;
using colwriter::ColWriter;
using colwriter::Translation;

namespace {

// The bounding box of a body made from the shape, at the identity pose.
struct Extent {
    btVector3 low, high;
};

// Puts the shape into a temporary body and asks Bullet for its box, since the expected sizes are
// stated for a body rather than for the bare shape. The body is gone on return, so the call leaves
// no body in the world; the shape must be valid, because a null one makes the body's constructor
// throw.
Extent BodyExtent(TPXWorld& world, NewtonCollision* shape)
{
    TPXBody body(world.GetNewtonWorld(), shape);
    Extent e;
    body.GetNewtonBody()->rigid->getAabb(e.low, e.high);
    return e;
}

// Gives the message of a refused file, or an empty string when the bytes were accepted. Searching
// the empty string for a message finds nothing, so a wrongly accepted file fails the caller's
// check. Exceptions of other types pass through and fail the test.
std::string ErrorOf(TPXWorld& world, const std::string& bytes)
{
    try {
        CollisionOf(world, bytes);
    } catch (const EPXCollisionError& e) {
        return e.what();
    }
    return "";
}

std::string Int32(int32_t v)
{
    // The length 4 is given explicitly because the number usually holds zero bytes, at which a
    // plain C string would end. On a little-endian machine 1 becomes 01 00 00 00.
    return std::string(reinterpret_cast<const char*>(&v), 4);
}

} // namespace

TEST(CollisionFile, EveryPrimitiveTypeReadsBack)
{
    struct Case {
        const char* name;
        std::function<void(ColWriter&)> write;
        // Box sizes are full lengths while sphere sizes are radii: the box of height 0.5 moved up
        // by 1 spans y from 1 - 0.25 = 0.75 to 1.25, and the sphere of radius 0.5 moved to x = 1
        // spans 0.5 to 1.5.
        btVector3 low, high; // expected bounding box (within the margins)
    } cases[] = {
        {"sphere",
         [](ColWriter& w) { w.Sphere(0.5f, 0.5f, 0.5f, Translation(1, 0, 0)); },
         {0.5f, -0.5f, -0.5f},
         {1.5f, 0.5f, 0.5f}},
        {"ellipsoid", [](ColWriter& w) { w.Sphere(1, 0.4f, 0.5f); }, {-1, -0.4f, -0.5f}, {1, 0.4f, 0.5f}},
        {"box", [](ColWriter& w) { w.Box(2, 0.5f, 1, Translation(0, 1, 0)); }, {-1, 0.75f, -0.5f}, {1, 1.25f, 0.5f}},
        {"tree",
         [](ColWriter& w) {
             // One triangle lying in the plane y = 0, so its expected box has no height. A tree
             // may be flat, unlike a convex hull.
             w.Tree({-2, 0, -2, 2, 0, -2, 2, 0, 2}, {0, 2, 1});
         },
         {-2, 0, -2},
         {2, 0, 2}},
        {"hull",
         [](ColWriter& w) {
             w.ConvexHull({0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3});
         },
         {0, 0, 0},
         {1, 2, 3}},
        {"cone", [](ColWriter& w) { w.Cone(0.5f, 2); }, {-1, -0.5f, -0.5f}, {1, 0.5f, 0.5f}},
        {"capsule", [](ColWriter& w) { w.Capsule(0.5f, 3); }, {-1.5f, -0.5f, -0.5f}, {1.5f, 0.5f, 0.5f}},
        // The cylinder record holds the height first: 2.0 then 0.5 is radius 0.5, height 2.
        {"cylinder", [](ColWriter& w) { w.Cylinder(0.5f, 2); }, {-1, -0.5f, -0.5f}, {1, 0.5f, 0.5f}},
        {"chamfer", [](ColWriter& w) { w.ChamferCylinder(1, 0.5f); }, {-0.25f, -1, -1}, {0.25f, 1, 1}},
    };
    for (const Case& c : cases) {
        TPXWorld world;
        ColWriter writer;
        c.write(writer);
        auto collision = CollisionOf(world, writer.Bytes());
        EXPECT_EQ(collision->PartCount, 1) << c.name;
        // A lone part is reached through GetHandle only; Parts is filled when a file holds
        // several.
        EXPECT_TRUE(collision->Parts.empty()) << c.name;
        Extent e = BodyExtent(world, collision->GetHandle());
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(e.low[i], c.low[i], 0.06f) << c.name << " axis " << i;
            EXPECT_NEAR(e.high[i], c.high[i], 0.06f) << c.name << " axis " << i;
        }
    }
}

TEST(CollisionFile, CylinderRecordStoresHeightFirst)
{
    // The record is put together by hand, so that a writer and a reader sharing the same wrong
    // order could not hide it: part count, type byte, two sizes, then the 16 floats of an identity
    // offset.
    std::string bytes = Int32(1) + std::string(1, '\x06');
    float values[2 + 16] = {2.0f, 0.5f, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    bytes.append(reinterpret_cast<const char*>(values), sizeof values);
    TPXWorld world;
    auto collision = CollisionOf(world, bytes);
    Extent e = BodyExtent(world, collision->GetHandle());
    // Read in the other order, the cylinder would have radius 2 and height 0.5, giving 0.25 here
    // and 2.0 along y, far outside the tolerance.
    EXPECT_NEAR(e.high.x(), 1.0f, 0.02f); // half the height along x
    EXPECT_NEAR(e.high.y(), 0.5f, 0.02f); // the radius
}

TEST(CollisionFile, SinglePartIsOneHandleAndSeveralPartsAFreshCompoundEachTime)
{
    TPXWorld world;
    ColWriter one;
    one.Sphere(1, 1, 1);
    auto single = CollisionOf(world, one.Bytes());
    NewtonCollision* handle = single->GetHandle();
    // Asking again gives the same shape and adds no reference: the count below is still 1 after
    // two calls.
    EXPECT_EQ(single->GetHandle(), handle);
    EXPECT_EQ(handle->references, 1);

    ColWriter three;
    three.Box(1, 1, 1, Translation(-1, 0, 0));
    // The 3 bytes are the type and a two-byte point count, the 48 are four points of three floats.
    // A hull carries no offset matrix, so a reader that skipped one would misread the sphere
    // behind it.
    three.ConvexHull({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}); // the next record follows 3 + 48 bytes on
    three.Sphere(0.5f, 0.5f, 0.5f, Translation(2, 0, 0));
    auto multi = CollisionOf(world, three.Bytes());
    EXPECT_EQ(multi->PartCount, 3);
    ASSERT_EQ(multi->Parts.size(), 3u);
    NewtonCollision* first = multi->GetHandle();
    // The body has to take the first compound before GetHandle is called again. That call makes
    // the reader let go of it, and without the body nothing would keep it alive for the reference
    // check below.
    auto body = std::make_unique<TPXBody>(world.GetNewtonWorld(), first);
    NewtonCollision* second = multi->GetHandle();
    EXPECT_NE(first, second);
    EXPECT_EQ(first->references, 1); // only the body still holds the first compound
    Extent e = BodyExtent(world, second);
    // The box centred at -1 reaches half a unit further left, to -1.5; the sphere centred at 2
    // ends at 2.5.
    EXPECT_NEAR(e.low.x(), -1.5f, 0.05f);
    EXPECT_NEAR(e.high.x(), 2.5f, 0.05f);
    for (NewtonCollision* part : multi->Parts)
        EXPECT_EQ(part->references, 3) << "the reader, the body's compound and the current compound";
}

// Only the whole set of points decides whether a hull is flat: a hull that
// begins with three points on one line is solid all the same.
TEST(CollisionFile, AHullIsFlatOnlyWhenAllItsPointsLieInAPlane)
{
    struct Case {
        const char* name;
        // Coordinates in threes, x, y, z. In the first case the points 0, 1 and 2 on the x axis
        // span no plane, and only the last two points give the hull its volume.
        std::vector<float> points;
        bool solid;
    } const cases[] = {
        {"first three on a line", {0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1}, true},
        {"first two the same point", {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, true},
        {"a tetrahedron", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, true},
        {"all on one line", {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0}, false},
        {"all in one plane after a line", {0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 0, 1, 1, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColWriter hull;
        hull.ConvexHull(c.points);
        TPXWorld world;
        if (c.solid) {
            auto collision = CollisionOf(world, hull.Bytes());
            EXPECT_NE(collision->Handle, nullptr);
        } else {
            EXPECT_NE(ErrorOf(world, hull.Bytes()).find("not a valid shape"), std::string::npos);
        }
    }
}

// A part count of 0 or below would leave a collision without a shape, and a
// body made of it without one: the reader refuses it, naming the file.
TEST(CollisionFile, APartCountOfZeroOrBelowIsRefused)
{
    ColWriter box;
    box.Box(1, 1, 1);
    // Drops the four bytes of the part count and keeps the bare record, to be placed behind a
    // count of the test's choosing.
    const std::string boxRecord = box.Bytes().substr(4);
    struct Case {
        const char* file;   // as the game names it
        const char* onDisk; // where it lies in the data folder
        // The count is read as a signed number: four FF bytes are -1, not a huge positive count.
        std::string bytes;  // the whole file
        // The trailing blank ends the number, so that "-1 " does not also match a longer one such
        // as -12.
        const char* count;  // as the message gives it
    } const cases[] = {
        {"COLS\\G.COL", "COLS/G.COL", std::string(4, '\0'), "part count 0 "},
        {"COLS\\STONES\\1.COL", "COLS/STONES/1.COL", std::string(4, '\0'), "part count 0 "},
        {"COLS\\SOCKLE\\DEFAULT.COL", "COLS/SOCKLE/DEFAULT.COL", std::string(4, '\xFF'), "part count -1 "},
        // A box record after the count changes nothing.
        {"COLS\\STONES\\2.COL", "COLS/STONES/2.COL", Int32(INT32_MIN) + boxRecord, "part count -2147483648 "},
    };
    // One world serves all the cases, so the body count at the end covers every refused file.
    TPXWorld world;
    TempDataFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        folder.Put(c.onDisk, c.bytes);
        std::string error;
        try {
            TPXCollision::CreateFromFile(world.GetNewtonWorld(), c.file);
        } catch (const EPXCollisionError& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        EXPECT_NE(error.find(c.count), std::string::npos) << error;
        EXPECT_NE(error.find("without a shape"), std::string::npos) << error;
    }
    EXPECT_EQ(NewtonWorldGetBodyCount(world.GetNewtonWorld()), 0);
}

// The bodies' side of the same: a null shape makes no body and no crash.
TEST(CollisionFile, ABodyIsNotMadeWithoutAShape)
{
    TPXWorld world;
    EXPECT_THROW(TPXBody(world.GetNewtonWorld(), nullptr), std::invalid_argument);
    EXPECT_THROW(NewtonCreateBody(world.GetNewtonWorld(), nullptr), std::invalid_argument);
    EXPECT_EQ(NewtonWorldGetBodyCount(world.GetNewtonWorld()), 0);
    // Nor is a compound made of a part that is not there.
    ColWriter one;
    one.Box(1, 1, 1);
    auto box = CollisionOf(world, one.Bytes());
    // The valid part comes first, so code that takes references while walking the list would
    // already hold one when it meets the null. The count of 1 below shows that none is kept.
    NewtonCollision* parts[2] = {box->GetHandle(), nullptr};
    EXPECT_EQ(NewtonCreateCompoundCollision(world.GetNewtonWorld(), 2, parts), nullptr);
    EXPECT_EQ(box->GetHandle()->references, 1);
}

TEST(CollisionFile, BrokenFilesAreRefusedWithoutLeftovers)
{
    ColWriter good;
    good.Box(1, 1, 1);
    good.Sphere(1, 1, 1);
    std::string valid = good.Bytes();
    ColWriter tree;
    tree.Tree({0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 1, 2});
    std::string treeBytes = tree.Bytes();
    ColWriter flat;
    // The four corners of a unit square at z = 0, which enclose no volume.
    flat.ConvexHull({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
    ColWriter negative;
    negative.Box(1, -1, 1);
    ColWriter skewed;
    colwriter::Offset scaled;
    D3DXMatrixScaling(&scaled, 2, 1, 1);
    skewed.Box(1, 1, 1, scaled);
    std::string badIndex = treeBytes;
    // The byte lies among the corner indices that close the record. The tree has three vertices,
    // so only 0 to 2 are valid.
    badIndex[badIndex.size() - 4] = 9; // a corner index past the vertices

    struct Case {
        const char* name;
        std::string bytes;
        // The wording tells which check refused the file. The limit of 256 comes before the
        // comparison with the data: 0x7FFFFFFF parts in six bytes fail both but report the limit,
        // while 100 parts in six bytes report that they do not fit. A tree cut short is reported
        // as an invalid shape, not as data that ends early.
        const char* message;
    } cases[] = {
        {"empty", "", "ends inside"},
        {"unknown type", Int32(1) + "\x08" + std::string(80, '\0'), "unknown type 8"},
        {"cut inside a matrix", valid.substr(0, 40), "ends inside"},
        {"second part cut", valid.substr(0, valid.size() - 10), "ends inside"},
        {"huge part count", Int32(0x7FFFFFFF) + "\x01\x02\x03\x04\x05\x06", "more than the 256"},
        {"more parts than a collision may have", Int32(257) + std::string(257 * 3, '\x03'), "more than the 256"},
        {"part count past the data", Int32(100) + "\x01\x02\x03\x04\x05\x06", "part count 100 does not fit"},
        {"hull without points", Int32(1) + std::string("\x03\x00\x00", 3), "part 1 is a convex hull without points"},
        {"tree cut short", treeBytes.substr(0, treeBytes.size() - 5), "not a valid shape"},
        {"tree index out of range", badIndex, "not a valid shape"},
        {"flat hull", flat.Bytes(), "not a valid shape"},
        {"negative size", negative.Bytes(), "not a valid shape"},
        {"scaled offset", skewed.Bytes(), "not a valid shape"},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps anything a refused file left behind from reaching the
        // next one.
        TPXWorld world;
        std::string error = ErrorOf(world, c.bytes);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
}

TEST(CollisionFile, FilesAreFoundInTheDataFolderAndErrorsNameThem)
{
    TPXWorld world;
    TempDataFolder folder;
    ColWriter box;
    box.Box(1, 2, 3);
    // Stored in mixed case with forward slashes and requested below in capitals with backslashes,
    // so the lookup must convert the separators and ignore letter case.
    folder.Put("COLS/SOCKLE/Base.COL", box.Bytes());
    folder.Put("COLS/BROKEN.COL", box.Bytes().substr(0, 30));
    auto base = TPXCollision::CreateFromFile(world.GetNewtonWorld(), "COLS\\SOCKLE\\BASE.COL");
    EXPECT_EQ(base->PartCount, 1);
    // A file that cannot be opened raises a different exception from one whose content is broken,
    // so callers can tell the two apart.
    EXPECT_THROW(TPXCollision::CreateFromFile(world.GetNewtonWorld(), "COLS\\MISSING.COL"), rtl::EFOpenError);
    try {
        TPXCollision::CreateFromFile(world.GetNewtonWorld(), "COLS\\BROKEN.COL");
        // Without this line a file accepted by mistake would skip the catch block and the test
        // would pass.
        ADD_FAILURE() << "accepted";
    } catch (const EPXCollisionError& e) {
        EXPECT_NE(std::string(e.what()).find("COLS\\BROKEN.COL"), std::string::npos) << e.what();
    }
}

TEST(CollisionFile, DefaultStonesMatchTheirCells)
{
    // Every stone file of the data set: a body of it covers its cells exactly.
    TPXWorld world;
    rtl::SetDataFolder(STACKVALE_DATAS_DIR);
    struct Case {
        int shape;
        float width, height;
        // Parts are not cells: shape 9 is four cells wide yet a single part, and shape 3 covers
        // two by two with two parts.
        int parts;
    } cases[] = {{1, 1, 1, 1}, {2, 2, 1, 1}, {3, 2, 2, 2}, {6, 3, 2, 2}, {9, 4, 1, 1}};
    for (const Case& c : cases) {
        auto stone =
            TPXCollision::CreateFromFile(world.GetNewtonWorld(), "COLS\\STONES\\" + std::to_string(c.shape) + ".COL");
        EXPECT_EQ(stone->PartCount, c.parts) << c.shape;
        Extent e = BodyExtent(world, stone->GetHandle());
        EXPECT_NEAR(e.high.x() - e.low.x(), c.width, 0.01f) << c.shape;
        EXPECT_NEAR(e.high.y() - e.low.y(), c.height, 0.01f) << c.shape;
        EXPECT_NEAR(e.high.z() - e.low.z(), 1.0f, 0.01f) << c.shape;
        // The two ends cancel out when the stone is centred on x = 0, as -1.5 and 1.5 do for a
        // width of 3. Only the x axis is checked for this.
        EXPECT_NEAR(e.high.x() + e.low.x(), 0.0f, 0.01f) << "centred " << c.shape;
    }
}
