/*
 * Builds a collision file in memory: each primitive method appends one record to records_, and
 * Bytes puts the part count in front. A record begins with Type, which writes the type byte and
 * raises count_, so it must be called once per record and before the record's numbers. Put copies
 * values as they lie in memory, so the file takes the machine's byte order. StoneCollision uses
 * the same writer for the boxes of one stone.
 */
#include "col_writer.h"

#include "platform/newton/newton.h"
#include "stone_shapes.h"
#include "tool_files.h"

#include <stdexcept>

namespace colwriter {

Offset Translation(float x, float y, float z)
{
    Offset o;
    D3DXMatrixTranslation(&o, x, y, z);
    return o;
}

void ColWriter::Put(const void* data, size_t size)
{
    records_.append(static_cast<const char*>(data), size);
}

void ColWriter::Type(uint8_t type)
{
    Put(&type, 1);
    ++count_;
}

void ColWriter::Floats(std::initializer_list<float> values)
{
    for (float v : values)
        Put(&v, sizeof v);
}

void ColWriter::Sphere(float radiusX, float radiusY, float radiusZ, const Offset& offset)
{
    Type(0);
    Floats({radiusX, radiusY, radiusZ});
    Put(&offset, sizeof offset);
}

void ColWriter::Box(float sizeX, float sizeY, float sizeZ, const Offset& offset)
{
    Type(1);
    Floats({sizeX, sizeY, sizeZ});
    Put(&offset, sizeof offset);
}

void ColWriter::Tree(const std::vector<float>& vertices, const std::vector<int>& indices)
{
    Type(2);
    // Newton's data follows the type byte piece by piece as the callback receives it. The lambda
    // captures nothing and gets the writer through the handle. Twelve floats and six indices make
    // four vertices and two triangles.
    NewtonTreeCollisionSerialize(
        vertices.data(), static_cast<int>(vertices.size() / 3), indices.data(), static_cast<int>(indices.size() / 3),
        [](void* handle, const void* buffer, size_t size) { static_cast<ColWriter*>(handle)->Put(buffer, size); },
        this);
}

void ColWriter::ConvexHull(const std::vector<float>& points)
{
    Type(3);
    // An incomplete last triple is left out: seven floats give a count of 2 and 24 bytes of
    // points, so count and data agree.
    auto count = static_cast<uint16_t>(points.size() / 3);
    Put(&count, sizeof count);
    Put(points.data(), size_t(count) * 3 * sizeof(float));
}

void ColWriter::Cone(float radius, float height, const Offset& offset)
{
    Type(4);
    Floats({radius, height});
    Put(&offset, sizeof offset);
}

void ColWriter::Capsule(float radius, float height, const Offset& offset)
{
    Type(5);
    Floats({radius, height});
    Put(&offset, sizeof offset);
}

void ColWriter::Cylinder(float radius, float height, const Offset& offset)
{
    Type(6);
    Floats({height, radius}); // this record holds the height first
    Put(&offset, sizeof offset);
}

void ColWriter::ChamferCylinder(float radius, float height, const Offset& offset)
{
    Type(7);
    Floats({radius, height});
    Put(&offset, sizeof offset);
}

std::string ColWriter::Bytes() const
{
    std::string bytes(reinterpret_cast<const char*>(&count_), sizeof count_);
    return bytes + records_;
}

void ColWriter::Save(const std::string& path) const
{
    toolfiles::WriteWholeFile(path, Bytes());
}

std::string StoneCollision(const std::string& shapesFile, int shapeNumber)
{
    for (const stoneshapes::StoneShape& shape : stoneshapes::LoadShapes(shapesFile)) {
        if (shape.number != shapeNumber)
            continue;
        ColWriter writer;
        for (const stoneshapes::Rect& rect : shape.Rects()) {
            stoneshapes::Box b = shape.RectBox(rect);
            // The offset is the middle of the box: edges at -1.5 and 0.5 give size 2 and centre
            // -0.5.
            writer.Box(
                b.max[0] - b.min[0], b.max[1] - b.min[1], b.max[2] - b.min[2],
                Translation((b.min[0] + b.max[0]) * 0.5f, (b.min[1] + b.max[1]) * 0.5f, (b.min[2] + b.max[2]) * 0.5f));
        }
        return writer.Bytes();
    }
    // Reached only when no shape has the number, as a match returns from inside the loop.
    throw std::runtime_error(shapesFile + ": no shape " + std::to_string(shapeNumber));
}

} // namespace colwriter
