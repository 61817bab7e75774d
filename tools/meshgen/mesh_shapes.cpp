#include "meshgen/mesh_shapes.h"

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>

namespace meshgen {

using write3ds::Vec2;
using write3ds::Vec3;

namespace {

Vec3 operator+(Vec3 a, Vec3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator-(Vec3 a, Vec3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 operator*(Vec3 a, float f)
{
    return {a.x * f, a.y * f, a.z * f};
}
Vec3 operator-(Vec3 a)
{
    return {-a.x, -a.y, -a.z};
}
float Dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 Cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A vector of length zero comes back unchanged instead of being divided by zero.
Vec3 Normalised(Vec3 v)
{
    const float length = std::sqrt(Dot(v, v));
    return length > 0 ? v * (1.0f / length) : v;
}

// Collects triangles, sharing a vertex between triangles of one flat face
// (same position, same face normal) so that the model builder's averaged
// normals stay flat and shared edges stay shared.
class MeshBuilder {
public:
    // Texture coordinates count from `uvOrigin`, one repeat per uvSize units.
    MeshBuilder(const std::string& name, float uvSize, Vec3 uvOrigin = {}) : uvSize_(uvSize), uvOrigin_(uvOrigin)
    {
        object_.name = name;
    }

    // A triangle facing `outward` (only its side matters).
    void Triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 outward)
    {
        // Points to the side from which a, b, c run by the right-hand rule: (0,0,0), (1,0,0),
        // (0,1,0) gives +z. Its length is twice the area of the triangle.
        Vec3 normal = Cross(c - b, a - b);
        // The square of the length is compared, so triangles with an area below about 0.0000005
        // are dropped. Quads that collapse to a line vanish here.
        if (Dot(normal, normal) < 1e-12f)
            return; // no area
        if (Dot(normal, outward) < 0) {
            // Swapping two corners reverses the winding. The normal has to be turned with it,
            // since it is part of the key under which vertices are shared.
            std::swap(a, c);
            normal = -normal;
        }
        normal = Normalised(normal);
        object_.faces.push_back({Vertex(a, normal), Vertex(b, normal), Vertex(c, normal)});
    }

    // A planar quad given around its rim.
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward)
    {
        // Split along the diagonal from a to c, so the corners must follow the rim in either
        // direction. Given crosswise, the two halves would overlap.
        Triangle(a, b, c, outward);
        Triangle(a, c, d, outward);
    }

    // Moves the object out, so it is the last call on a builder. The size test belongs here
    // because Vertex narrows its indices to 16 bits without checking; a mesh in which they wrapped
    // is refused before it gets out.
    write3ds::Object Take()
    {
        if (object_.positions.size() > 0xFFFF)
            throw std::runtime_error("mesh " + object_.name + " has more than 65535 vertices");
        return std::move(object_);
    }

private:
    uint16_t Vertex(Vec3 p, Vec3 normal)
    {
        // Rounds to steps of 0.0001, so corners reached by different sums still match: 0.3 and
        // 0.30001 both become 3000. The first position seen is the one that is kept.
        auto q = [](float f) { return static_cast<long>(std::lround(f * 10000.0f)); };
        // The normal is part of the key, so a cube corner becomes three vertices, one for each
        // face that meets there.
        const auto key = std::make_tuple(q(p.x), q(p.y), q(p.z), q(normal.x), q(normal.y), q(normal.z));
        const auto found = shared_.find(key);
        if (found != shared_.end())
            return found->second;
        const auto index = static_cast<uint16_t>(object_.positions.size());
        object_.positions.push_back(p);
        object_.uvs.push_back(Project(p, normal));
        shared_.emplace(key, index);
        return index;
    }

    // Planar mapping along the face's main axis; V grows downwards.
    Vec2 Project(Vec3 p, Vec3 n) const
    {
        p = p - uvOrigin_;
        const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
        if (az >= ax && az >= ay)
            return {p.x / uvSize_, -p.y / uvSize_};
        if (ax >= ay)
            return {p.z / uvSize_, -p.y / uvSize_};
        return {p.x / uvSize_, p.z / uvSize_};
    }

    write3ds::Object object_;
    std::map<std::tuple<long, long, long, long, long, long>, uint16_t> shared_;
    float uvSize_;
    Vec3 uvOrigin_;
};

// The outline of a prism's cells: unit segments between a cell and no cell,
// directed so that the cells lie on their left.
struct Segment {
    int fromColumn, fromRow, toColumn, toRow;
    int dx, dy; // direction
    int nx, ny; // normal into the cells
};

// Corner point of the grid in the lattice of cell corners.
using Lattice = std::pair<int, int>;

// The maps point into the segments vector, so it must not grow or be copied apart from them once
// they are filled. Moving the struct is fine, as a moved vector keeps its elements in place.
struct Outline {
    std::vector<Segment> segments;
    std::map<Lattice, const Segment*> incoming, outgoing;
};

// Emits a segment for each side of a cell without a neighbour. A single cell gives the loop (0,0),
// (1,0), (1,1), (0,1); two cells side by side give six segments, as the shared side drops out.
Outline TraceOutline(const Prism& prism)
{
    std::set<Lattice> cells;
    for (const GridCell& c : prism.cells)
        cells.insert({c.column, c.row});
    auto has = [&](int c, int r) { return cells.count({c, r}) > 0; };
    Outline outline;
    for (const GridCell& cell : prism.cells) {
        const int c = cell.column, r = cell.row;
        if (!has(c, r - 1))
            outline.segments.push_back({c, r, c + 1, r, 1, 0, 0, 1});
        if (!has(c + 1, r))
            outline.segments.push_back({c + 1, r, c + 1, r + 1, 0, 1, -1, 0});
        if (!has(c, r + 1))
            outline.segments.push_back({c + 1, r + 1, c, r + 1, -1, 0, 0, -1});
        if (!has(c - 1, r))
            outline.segments.push_back({c, r + 1, c, r, 0, -1, 1, 0});
    }
    // A separate pass, because push_back may move the segments and would leave earlier pointers
    // dangling.
    for (const Segment& s : outline.segments) {
        const bool fresh = outline.outgoing.emplace(Lattice{s.fromColumn, s.fromRow}, &s).second
                           && outline.incoming.emplace(Lattice{s.toColumn, s.toRow}, &s).second;
        // Each corner may have one segment in and one out. Two cells that touch diagonally give
        // their common corner two of each, and a cell listed twice repeats its segments; both end
        // here.
        if (!fresh)
            throw std::runtime_error("cells that touch at a corner only cannot be bevelled");
    }
    return outline;
}

class PrismFrame {
public:
    // Refers to the prism without copying it, so the prism must outlive the frame.
    explicit PrismFrame(const Prism& prism) : prism_(prism) {}

    Vec3 Point(Lattice p, float z) const
    {
        return {prism_.originX + p.first * prism_.cellWidth, prism_.originY + p.second * prism_.cellHeight, z};
    }

private:
    const Prism& prism_;
};

Vec3 Direction(int x, int y)
{
    return {static_cast<float>(x), static_cast<float>(y), 0};
}

// A corner of the cells moved by `distance` along the inward normal of
// every side of the outline that passes through it (outward when negative).
Vec3 MovedCorner(const Outline& outline, const PrismFrame& frame, Lattice p, float z, float distance)
{
    Vec3 point = frame.Point(p, z);
    const auto in = outline.incoming.find(p);
    // Such a corner is either surrounded by cells or belongs to none, so there is no side to move
    // away from.
    if (in == outline.incoming.end())
        return point;
    const Segment& a = *in->second;
    // The outline consists of closed loops, so a corner that is entered is also left and at()
    // finds its segment.
    const Segment& c = *outline.outgoing.at(p);
    point = point + Direction(a.nx, a.ny) * distance;
    // On a straight run both segments share a normal and the corner moves once; at a bend it moves
    // along both. With unit cells from 0 and a distance of 0.1, corner (0,0) of a single cell goes
    // to (0.1, 0.1), while corner (1,0) between two cells in a row goes to (1, 0.1).
    if (c.nx != a.nx || c.ny != a.ny)
        point = point + Direction(c.nx, c.ny) * distance;
    return point;
}

// The corners of a cell around its rim.
std::array<Lattice, 4> CellCorners(const GridCell& cell)
{
    return {Lattice{cell.column, cell.row}, Lattice{cell.column + 1, cell.row}, Lattice{cell.column + 1, cell.row + 1},
            Lattice{cell.column, cell.row + 1}};
}

// The cells' faces at zFront and zBack, their corners placed by `corner`.
template <typename Corner>
void CellFaces(MeshBuilder& mesh, const Prism& prism, Corner corner, float zFront, float zBack, Vec3 front)
{
    // One quad per cell, even inside a large face, so that the corners of the faces coincide with
    // the ends of the border segments.
    for (const GridCell& cell : prism.cells) {
        const auto c = CellCorners(cell);
        mesh.Quad(corner(c[0], zFront), corner(c[1], zFront), corner(c[2], zFront), corner(c[3], zFront), front);
        mesh.Quad(corner(c[0], zBack), corner(c[1], zBack), corner(c[2], zBack), corner(c[3], zBack), -front);
    }
}

} // namespace

Prism BoxPrism(const Vec3& min, const Vec3& max)
{
    Prism prism;
    // The whole box is one cell stretched to its size, so the same code serves boxes and stones.
    prism.cells = {{0, 0}};
    prism.originX = min.x;
    prism.originY = min.y;
    prism.cellWidth = max.x - min.x;
    prism.cellHeight = max.y - min.y;
    prism.zMin = min.z;
    prism.zMax = max.z;
    return prism;
}

write3ds::Object BevelledPrism(const Prism& prism, float bevel, float uvSize, const std::string& name)
{
    const Outline outline = TraceOutline(prism);
    const PrismFrame frame(prism);
    // The texture repeats start at the corner of the cells, so that with a
    // repeat of one cell every cell's face shows the texture whole.
    MeshBuilder mesh(name, uvSize, {prism.originX, prism.originY, prism.zMin});
    const float b = bevel;
    const float zFront = prism.zMin, zBack = prism.zMax;
    const float zFrontSide = zFront + b, zBackSide = zBack - b;
    const Vec3 towardViewer{0, 0, -1}, away{0, 0, 1};

    auto inset = [&](Lattice p, float z) { return MovedCorner(outline, frame, p, z, b); };
    // A convex corner turns left along the outline.
    auto convex = [&](Lattice p) {
        const Segment& a = *outline.incoming.at(p);
        const Segment& c = *outline.outgoing.at(p);
        return a.dx * c.dy - a.dy * c.dx > 0;
    };

    CellFaces(mesh, prism, inset, zFront, zBack, towardViewer);

    for (const Segment& s : outline.segments) {
        const Lattice from{s.fromColumn, s.fromRow}, to{s.toColumn, s.toRow};
        const Vec3 along = Direction(s.dx, s.dy);
        const Vec3 outward = -Direction(s.nx, s.ny);
        // Where the side wall starts and ends: short of a convex corner by
        // the bevel, so that the corner can be cut.
        const Vec3 start = frame.Point(from, 0) + (convex(from) ? along * b : Vec3{});
        const Vec3 end = frame.Point(to, 0) - (convex(to) ? along * b : Vec3{});
        auto at = [](Vec3 p, float z) { return Vec3{p.x, p.y, z}; };
        mesh.Quad(at(start, zFrontSide), at(end, zFrontSide), at(end, zBackSide), at(start, zBackSide), outward);
        if (b <= 0)
            continue;
        mesh.Quad(inset(from, zFront), inset(to, zFront), at(end, zFrontSide), at(start, zFrontSide),
                  outward + towardViewer);
        mesh.Quad(inset(from, zBack), inset(to, zBack), at(end, zBackSide), at(start, zBackSide), outward + away);
    }

    if (b > 0) {
        for (const auto& [p, in] : outline.incoming) {
            if (!convex(p))
                continue;
            const Segment& out = *outline.outgoing.at(p);
            const Vec3 corner = frame.Point(p, 0);
            const Vec3 before = corner - Direction(in->dx, in->dy) * b;
            const Vec3 after = corner + Direction(out.dx, out.dy) * b;
            const Vec3 outward = -(Direction(in->nx, in->ny) + Direction(out.nx, out.ny));
            auto at = [](Vec3 q, float z) { return Vec3{q.x, q.y, z}; };
            mesh.Quad(at(before, zFrontSide), at(after, zFrontSide), at(after, zBackSide), at(before, zBackSide),
                      outward);
            mesh.Triangle(inset(p, zFront), at(before, zFrontSide), at(after, zFrontSide), outward + towardViewer);
            mesh.Triangle(inset(p, zBack), at(before, zBackSide), at(after, zBackSide), outward + away);
        }
    }
    return mesh.Take();
}

// Builds a hull larger than the prism by width on all sides, turned inside out. A unit cell with a
// width of 0.05 becomes 1.1 wide and high.
write3ds::Object OutlinePrism(const Prism& prism, float width, const std::string& name)
{
    const Outline outline = TraceOutline(prism);
    const PrismFrame frame(prism);
    MeshBuilder mesh(name, 1.0f);
    const float zFront = prism.zMin - width, zBack = prism.zMax + width;

    // The negative distance moves the corners against the inward normals, with the same rule at
    // bends as for a bevel.
    auto grown = [&](Lattice p, float z) { return MovedCorner(outline, frame, p, z, -width); };

    // Every face turned inward: seen only from behind.
    CellFaces(mesh, prism, grown, zFront, zBack, Vec3{0, 0, 1});
    for (const Segment& s : outline.segments) {
        const Lattice from{s.fromColumn, s.fromRow}, to{s.toColumn, s.toRow};
        // The hint is the normal into the cells, opposite to the one used for a solid wall, in
        // keeping with the reversed faces.
        mesh.Quad(grown(from, zFront), grown(to, zFront), grown(to, zBack), grown(from, zBack), Direction(s.nx, s.ny));
    }
    return mesh.Take();
}

write3ds::Object Ground(float size, float top, float thickness, int tiles, float uvSize, const std::string& name)
{
    if (tiles < 1)
        throw std::runtime_error("ground " + name + " needs at least one tile");
    MeshBuilder mesh(name, uvSize);
    // The slab is centred on x = 0 and z = 0. A size of 10 with 4 tiles has its tile edges at -5,
    // -2.5, 0, 2.5 and 5.
    const float half = size / 2, step = size / static_cast<float>(tiles);
    const float bottom = top - thickness;
    auto at = [&](int i) { return -half + static_cast<float>(i) * step; };
    // Top and bottom split alike, and the sides split where their edges
    // meet, so that no tile corner lies on the middle of another's edge.
    for (int i = 0; i < tiles; ++i) {
        for (int k = 0; k < tiles; ++k) {
            const float x0 = at(i), x1 = at(i + 1), z0 = at(k), z1 = at(k + 1);
            mesh.Quad({x0, top, z0}, {x1, top, z0}, {x1, top, z1}, {x0, top, z1}, {0, 1, 0});
            mesh.Quad({x0, bottom, z0}, {x1, bottom, z0}, {x1, bottom, z1}, {x0, bottom, z1}, {0, -1, 0});
        }
        // The slab is square, so the same pair of edges serves as x on the front and back sides
        // and as z on the left and right.
        const float a = at(i), b = at(i + 1);
        mesh.Quad({a, top, -half}, {b, top, -half}, {b, bottom, -half}, {a, bottom, -half}, {0, 0, -1});
        mesh.Quad({a, top, half}, {b, top, half}, {b, bottom, half}, {a, bottom, half}, {0, 0, 1});
        mesh.Quad({-half, top, a}, {-half, top, b}, {-half, bottom, b}, {-half, bottom, a}, {-1, 0, 0});
        mesh.Quad({half, top, a}, {half, top, b}, {half, bottom, b}, {half, bottom, a}, {1, 0, 0});
    }
    return mesh.Take();
}

namespace {

// A triangle of the lathe, turned so that it faces `outward`.
void LatheTriangle(write3ds::Object& o, uint16_t a, uint16_t b, uint16_t c, Vec3 outward)
{
    const Vec3 pa = o.positions[a], pb = o.positions[b], pc = o.positions[c];
    const Vec3 normal = Cross(pc - pb, pa - pb);
    // Where a band ends at radius 0, the two upper corners of a side coincide and one of its two
    // triangles has no area. Dropping it leaves a clean fan at the tip.
    if (Dot(normal, normal) < 1e-12f)
        return;
    if (Dot(normal, outward) < 0)
        std::swap(a, c);
    o.faces.push_back({a, b, c});
}

uint16_t AddVertex(write3ds::Object& o, Vec3 position, Vec2 uv)
{
    // Tested before adding, so the index returned below always fits into 16 bits.
    if (o.positions.size() >= 0xFFFF)
        throw std::runtime_error("mesh " + o.name + " has more than 65535 vertices");
    o.positions.push_back(position);
    o.uvs.push_back(uv);
    return static_cast<uint16_t>(o.positions.size() - 1);
}

} // namespace

write3ds::Object Lathe(const std::vector<ProfilePoint>& profile, int sides, Vec3 base, float wobble, bool smoothProfile,
                       const std::string& name)
{
    if (profile.size() < 2 || sides < 3)
        throw std::runtime_error("lathe " + name + " needs two profile points and three sides");
    write3ds::Object o;
    o.name = name;
    const float pi = 3.14159265f;
    // The rim's shape: the same in and out on every band, so bands join; two
    // slow waves round the axis, so that neighbouring sides stay smooth.
    std::vector<float> rim(static_cast<size_t>(sides) + 1, 1.0f);
    for (int i = 0; i < sides; ++i) {
        const float turn = 2 * pi * static_cast<float>(i) / static_cast<float>(sides);
        rim[static_cast<size_t>(i)] =
            1.0f + wobble * (0.6f * std::sin(2 * turn + 0.7f) + 0.4f * std::sin(3 * turn + 1.9f));
    }
    rim[static_cast<size_t>(sides)] = rim[0];
    // Angle 0 at the back (+z), away from the game's camera.
    auto at = [&](const ProfilePoint& p, int i) {
        const float angle = pi / 2 + 2 * pi * static_cast<float>(i) / static_cast<float>(sides);
        const float r = p.radius * rim[static_cast<size_t>(i)];
        return Vec3{base.x + r * std::cos(angle), base.y + p.height, base.z + r * std::sin(angle)};
    };
    std::vector<uint16_t> lastTop;
    for (size_t step = 0; step + 1 < profile.size(); ++step) {
        const ProfilePoint& lo = profile[step];
        const ProfilePoint& hi = profile[step + 1];
        std::vector<uint16_t> bottom, top;
        for (int i = 0; i <= sides; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(sides);
            if (!(smoothProfile && step > 0))
                bottom.push_back(AddVertex(o, at(lo, i), {u, lo.v}));
            top.push_back(AddVertex(o, at(hi, i), {u, hi.v}));
        }
        if (smoothProfile && step > 0)
            bottom = lastTop;
        lastTop = top;
        // Outward: away from the axis, tilted by the slope of the band.
        const float slope = lo.radius - hi.radius;
        const float rise = hi.height - lo.height;
        for (int i = 0; i < sides; ++i) {
            const float angle = pi / 2 + 2 * pi * (static_cast<float>(i) + 0.5f) / static_cast<float>(sides);
            const Vec3 outward{std::cos(angle) * rise, slope, std::sin(angle) * rise};
            const auto k = static_cast<size_t>(i);
            LatheTriangle(o, bottom[k], bottom[k + 1], top[k + 1], outward);
            LatheTriangle(o, bottom[k], top[k + 1], top[k], outward);
        }
    }
    // Flat caps at an open foot or top.
    for (const bool foot : {true, false}) {
        const ProfilePoint& p = foot ? profile.front() : profile.back();
        if (p.radius <= 0)
            continue;
        const uint16_t centre = AddVertex(o, {base.x, base.y + p.height, base.z}, {0.5f, p.v});
        std::vector<uint16_t> ring;
        for (int i = 0; i <= sides; ++i)
            ring.push_back(AddVertex(o, at(p, i), {static_cast<float>(i) / static_cast<float>(sides), p.v}));
        for (int i = 0; i < sides; ++i)
            LatheTriangle(o, centre, ring[static_cast<size_t>(i)], ring[static_cast<size_t>(i) + 1],
                          {0, foot ? -1.0f : 1.0f, 0});
    }
    return o;
}

} // namespace meshgen
