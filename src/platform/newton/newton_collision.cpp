// Collision shapes of the rigid-body engine layer: primitives with an offset
// in the body, convex hulls, compounds and static triangle trees.
#include "platform/newton/newton_internal.h"

#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The serialized tree: a tag, the counts, the vertices, the triangles.
constexpr char TreeTag[4] = {'P', 'X', 'T', '1'};
// These limits bound what a tree's counts can make ReadTree allocate: at most 12 MiB of vertices
// and 24 MiB of indices.
constexpr uint32_t MaxTreeVertices = 1u << 20;
constexpr uint32_t MaxTreeTriangles = 1u << 21;

bool Positive(float value)
{
    return std::isfinite(value) && value > 0.0f;
}

// The offset must be a rigid placement: finite, orthonormal axes, no projection.
bool RigidOffset(const float* m)
{
    // Must come first: a NaN makes the tolerance comparisons below false and would pass as rigid.
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(m[i]))
            return false;
    if (std::fabs(m[3]) > 1e-4f || std::fabs(m[7]) > 1e-4f || std::fabs(m[11]) > 1e-4f
        || std::fabs(m[15] - 1.0f) > 1e-4f)
        return false;
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            // Dot product of axes a and b, expected to be 1 for an axis with itself and 0
            // otherwise. An axis scaled to 1.001 gives about 1.002 and is refused.
            float dot = m[a * 4] * m[b * 4] + m[a * 4 + 1] * m[b * 4 + 1] + m[a * 4 + 2] * m[b * 4 + 2];
            if (std::fabs(dot - (a == b ? 1.0f : 0.0f)) > 1e-3f)
                return false;
        }
    return true;
}

// The origin is compared with a tolerance but the axes exactly. A basis off by rounding merely
// gets a compound wrapper it could do without.
bool IsIdentity(const btTransform& t)
{
    return t.getOrigin().fuzzyZero() && t.getBasis() == btMatrix3x3::getIdentity();
}

// Shared last step of the shape makers. It takes ownership of shape at once, so a refused offset
// also frees it and callers must not touch the pointer afterwards.
NewtonCollision* Primitive(btCollisionShape* shape, const float* offsetMatrix)
{
    std::unique_ptr<btCollisionShape> owned(shape);
    if (offsetMatrix && !RigidOffset(offsetMatrix))
        return nullptr;
    auto* collision = new NewtonCollision();
    collision->shape = std::move(owned);
    if (offsetMatrix)
        collision->offset = TransformFromMatrix(offsetMatrix);
    if (!IsIdentity(collision->offset)) {
        // Bullet centres primitives on their own origin, so an offset needs a one-child compound.
        // The compound does not own the child: shape must outlive placed, an order
        // NewtonReleaseCollision keeps.
        collision->placed = std::make_unique<btCompoundShape>(false, 1);
        collision->placed->addChildShape(collision->offset, collision->shape.get());
    }
    return collision;
}

// An ellipsoid as the hull of points on its surface.
btCollisionShape* Ellipsoid(float rx, float ry, float rz)
{
    // Gives 13 rings of 24 points, 312 in all, with y as the polar axis; each pole is the same
    // point 24 times. Flat faces between the points lie slightly inside the true surface.
    constexpr int Rings = 12, Segments = 24;
    auto* hull = new btConvexHullShape();
    for (int i = 0; i <= Rings; ++i) {
        float theta = SIMD_PI * i / Rings;
        for (int j = 0; j < Segments; ++j) {
            float phi = SIMD_2_PI * j / Segments;
            hull->addPoint(btVector3(rx * std::sin(theta) * std::cos(phi), ry * std::cos(theta),
                                     rz * std::sin(theta) * std::sin(phi)),
                           false);
        }
    }
    // The points were added without updating the bounds, so they are computed once here.
    hull->recalcLocalAabb();
    // Bullet adds a hull's margin outside its points; zero keeps the shape within the given radii.
    hull->setMargin(0);
    return hull;
}

// Returns true only when both lists are complete and usable, so the caller can index vertices
// without further checks. On false the lists may be partly filled.
bool ReadTree(NewtonDeserialize read, void* handle, std::vector<float>& vertices, std::vector<uint32_t>& indices)
{
    char tag[4];
    uint32_t counts[2];
    if (!read(handle, tag, sizeof tag) || std::memcmp(tag, TreeTag, 4) != 0)
        return false;
    if (!read(handle, counts, sizeof counts))
        return false;
    // Must precede the resizes, which trust these counts.
    if (counts[0] < 3 || counts[0] > MaxTreeVertices || counts[1] < 1 || counts[1] > MaxTreeTriangles)
        return false;
    vertices.resize(size_t(counts[0]) * 3);
    indices.resize(size_t(counts[1]) * 3);
    if (!read(handle, vertices.data(), vertices.size() * sizeof(float))
        || !read(handle, indices.data(), indices.size() * sizeof(uint32_t)))
        return false;
    for (float v : vertices)
        if (!std::isfinite(v))
            return false;
    // Indices are unsigned here, so a negative one written by the serializer shows up as a huge
    // value and is refused too.
    for (uint32_t i : indices)
        if (i >= counts[0])
            return false;
    return true;
}

} // namespace

NewtonCollision* NewtonCreateSphere(NewtonWorld*, float radiusX, float radiusY, float radiusZ,
                                    const float* offsetMatrix)
{
    if (!Positive(radiusX) || !Positive(radiusY) || !Positive(radiusZ))
        return nullptr;
    // Equal radii get Bullet's exact sphere; anything else is approximated by the point hull.
    if (radiusX == radiusY && radiusY == radiusZ)
        return Primitive(new btSphereShape(radiusX), offsetMatrix);
    return Primitive(Ellipsoid(radiusX, radiusY, radiusZ), offsetMatrix);
}

NewtonCollision* NewtonCreateBox(NewtonWorld*, float sizeX, float sizeY, float sizeZ, const float* offsetMatrix)
{
    if (!Positive(sizeX) || !Positive(sizeY) || !Positive(sizeZ))
        return nullptr;
    // Bullet takes half sizes: a box of 2 x 1 x 0.1 is passed as 1, 0.5, 0.05 and gets a margin of
    // 0.01.
    auto* box = new btBoxShape(btVector3(sizeX * 0.5f, sizeY * 0.5f, sizeZ * 0.5f));
    // The margin lies inside a box; keep it small against its smallest side.
    box->setMargin(std::min(0.04f, std::min(sizeX, std::min(sizeY, sizeZ)) * 0.1f));
    return Primitive(box, offsetMatrix);
}

NewtonCollision* NewtonCreateCone(NewtonWorld*, float radius, float height, const float* offsetMatrix)
{
    if (!Positive(radius) || !Positive(height))
        return nullptr;
    auto* cone = new btConeShapeX(radius, height);
    cone->setMargin(newton_tuning::HullMargin);
    return Primitive(cone, offsetMatrix);
}

NewtonCollision* NewtonCreateCapsule(NewtonWorld*, float radius, float height, const float* offsetMatrix)
{
    // The height counts both caps.
    if (!Positive(radius) || !Positive(height))
        return nullptr;
    // Bullet's capsule height runs between the cap centres. Radius 0.5 and height 2 give 1; a
    // height below two radii gives 0, which is a plain sphere of that radius.
    return Primitive(new btCapsuleShapeX(radius, std::max(0.0f, height - 2.0f * radius)), offsetMatrix);
}

NewtonCollision* NewtonCreateCylinder(NewtonWorld*, float radius, float height, const float* offsetMatrix)
{
    if (!Positive(radius) || !Positive(height))
        return nullptr;
    auto* cylinder = new btCylinderShapeX(btVector3(height * 0.5f, radius, radius));
    // A cylinder's margin is taken out of its half sizes, so it may exceed neither the radius nor
    // half the height, or the core would turn negative.
    cylinder->setMargin(std::min(newton_tuning::HullMargin, std::min(radius, height * 0.5f)));
    return Primitive(cylinder, offsetMatrix);
}

NewtonCollision* NewtonCreateChamferCylinder(NewtonWorld*, float radius, float height, const float* offsetMatrix)
{
    // A disc rounded all along its rim: a cylinder whose margin is half its height.
    if (!Positive(radius) || !Positive(height))
        return nullptr;
    auto* cylinder = new btCylinderShapeX(btVector3(height * 0.5f, radius, radius));
    // Radius 2 and height 1 give a margin of 0.5, leaving a flat core disc of radius 1.5 that the
    // margin rounds off. For a tall, thin cylinder the radius is the cap instead.
    cylinder->setMargin(std::min(height * 0.5f, radius));
    return Primitive(cylinder, offsetMatrix);
}

// A hull must enclose a volume: two distinct points, a third off their line
// and a fourth off the plane of those three, wherever they stand in the list.
bool EnclosesVolume(const btVector3* v, int count)
{
    // Skips copies of the first point; squared distances up to 1e-12 count as the same place.
    int i = 1;
    while (i < count && (v[i] - v[0]).length2() <= 1e-12f)
        ++i;
    if (i >= count)
        return false;
    const btVector3 edge = v[i] - v[0];
    btVector3 normal(0, 0, 0);
    // Goes on from the second distinct point until one lies off the line. If none does, i reaches
    // count, the last loop has nothing to test and the answer is false.
    while (++i < count) {
        normal = edge.cross(v[i] - v[0]);
        if (normal.length2() > 1e-12f)
            break;
    }
    // Points passed over earlier need no second look: they lie on the first point or on the line,
    // so also in the plane. The normal is not unit length, so 1e-6 bounds six times a
    // tetrahedron's volume, not a distance.
    for (++i; i < count; ++i)
        if (std::fabs(normal.dot(v[i] - v[0])) > 1e-6f)
            return true;
    return false;
}

NewtonCollision* NewtonCreateConvexHull(NewtonWorld*, int count, const float* points, int strideInBytes,
                                        const float* offsetMatrix)
{
    // Four points are the fewest that can enclose a volume, and 12 bytes are the three floats read
    // from each entry.
    if (count < 4 || strideInBytes < 12)
        return nullptr;
    auto* hull = new btConvexHullShape();
    const auto* bytes = reinterpret_cast<const unsigned char*>(points);
    for (int i = 0; i < count; ++i) {
        float p[3];
        // Copied byte by byte because the stride may leave the floats unaligned.
        std::memcpy(p, bytes + size_t(i) * size_t(strideInBytes), sizeof p);
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
            // Until Primitive takes the hull over, each early exit has to delete it.
            delete hull;
            return nullptr;
        }
        hull->addPoint(btVector3(p[0], p[1], p[2]), false);
    }
    hull->recalcLocalAabb();
    // Tested before optimizeConvexHull, which may drop points, so count still matches the hull's
    // point list.
    if (!EnclosesVolume(hull->getUnscaledPoints(), count)) {
        delete hull;
        return nullptr;
    }
    hull->optimizeConvexHull();
    hull->setMargin(newton_tuning::HullMargin);
    return Primitive(hull, offsetMatrix);
}

NewtonCollision* NewtonCreateCompoundCollision(NewtonWorld*, int count, NewtonCollision* const* parts)
{
    if (count < 1 || !parts || std::find(parts, parts + count, nullptr) != parts + count)
        return nullptr;
    auto* collision = new NewtonCollision();
    auto compound = std::make_unique<btCompoundShape>(true, count);
    for (int i = 0; i < count; ++i) {
        NewtonCollision* part = parts[i];
        // The compound holds its own reference, so the caller may release the parts straight away.
        // A part listed twice is counted twice and later released twice.
        ++part->references;
        collision->children.push_back(part);
        // One static part, such as a triangle tree, makes the whole compound static.
        collision->isStatic = collision->isStatic || part->isStatic;
        // Uses the bare shape with the part's offset; going through placed would apply the same
        // offset by a nested compound.
        compound->addChildShape(part->offset, part->shape.get());
    }
    collision->shape = std::move(compound);
    return collision;
}

NewtonCollision* NewtonCreateTreeCollisionFromSerialization(NewtonWorld*, void*, NewtonDeserialize read, void* handle)
{
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    if (!ReadTree(read, handle, vertices, indices))
        return nullptr;
    auto mesh = std::make_unique<btTriangleMesh>(true, false);
    for (size_t t = 0; t < indices.size(); t += 3) {
        btVector3 corner[3];
        for (int k = 0; k < 3; ++k) {
            const float* v = &vertices[size_t(indices[t + k]) * 3];
            corner[k] = btVector3(v[0], v[1], v[2]);
        }
        // Leaves out triangles without area, such as corners at x = 0, 1 and 2 on one line, whose
        // cross product is zero.
        if ((corner[1] - corner[0]).cross(corner[2] - corner[0]).length2() > 1e-12f)
            mesh->addTriangle(corner[0], corner[1], corner[2], false);
    }
    // A tree of nothing but such triangles is refused rather than built empty.
    if (mesh->getNumTriangles() == 0)
        return nullptr;
    auto* collision = new NewtonCollision();
    // The shape refers to the mesh without copying it, so the collision keeps both. Moving the
    // unique_ptr on the next line leaves the mesh's address unchanged.
    collision->shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
    collision->mesh = std::move(mesh);
    collision->isStatic = true;
    return collision;
}

// Gives up one reference and destroys the collision when none is left; null is ignored.
void NewtonReleaseCollision(NewtonWorld* world, NewtonCollision* collision)
{
    if (!collision || --collision->references > 0)
        return;
    // Taken out first because the list dies with the collision, while the parts may be released
    // only after the compound that points at them. Nested compounds unwind through the recursion
    // below.
    std::vector<NewtonCollision*> children = std::move(collision->children);
    collision->placed.reset();
    collision->shape.reset(); // a compound goes before its parts
    delete collision;
    for (NewtonCollision* child : children)
        NewtonReleaseCollision(world, child);
}

// Writes in the order ReadTree expects. With 4 vertices and 2 triangles that is 4 + 8 + 48 + 24 =
// 84 bytes. Numbers go out in the machine's own byte order, and count limits and index ranges are
// enforced only on reading.
void NewtonTreeCollisionSerialize(const float* vertices, int vertexCount, const int* indices, int triangleCount,
                                  NewtonSerialize write, void* handle)
{
    uint32_t counts[2] = {uint32_t(vertexCount), uint32_t(triangleCount)};
    write(handle, TreeTag, sizeof TreeTag);
    write(handle, counts, sizeof counts);
    write(handle, vertices, size_t(vertexCount) * 3 * sizeof(float));
    write(handle, indices, size_t(triangleCount) * 3 * sizeof(int));
}
