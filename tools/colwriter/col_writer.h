#pragma once
// Writes collision files (.COL): an Int32 part count, then one typed record
// per primitive (little-endian floats, offset matrices of 16 floats with the
// translation in the fourth row).
#include "platform/d3d/qv_d3dx8.h"

#include <cstdint>
#include <string>
#include <vector>

namespace colwriter {

// The offset matrix of a primitive in its body.
using Offset = D3DXMATRIX;

// A pure translation; (0, 0, 0) is the identity.
Offset Translation(float x, float y, float z);

class ColWriter {
public:
    void Sphere(float radiusX, float radiusY, float radiusZ, const Offset& offset = Translation(0, 0, 0));
    void Box(float sizeX, float sizeY, float sizeZ, const Offset& offset = Translation(0, 0, 0));
    // A static triangle mesh: vertices as x, y, z triples, three indices per triangle.
    void Tree(const std::vector<float>& vertices, const std::vector<int>& indices);
    void ConvexHull(const std::vector<float>& points);
    void Cone(float radius, float height, const Offset& offset = Translation(0, 0, 0));
    void Capsule(float radius, float height, const Offset& offset = Translation(0, 0, 0));
    void Cylinder(float radius, float height, const Offset& offset = Translation(0, 0, 0));
    void ChamferCylinder(float radius, float height, const Offset& offset = Translation(0, 0, 0));

    // The whole file: the count, then the records.
    std::string Bytes() const;
    // Writes the file whole (a temporary file, then renamed).
    void Save(const std::string& path) const;

private:
    void Type(uint8_t type);
    void Floats(std::initializer_list<float> values);
    void Put(const void* data, size_t size);

    std::string records_;
    int32_t count_ = 0;
};

// The collision file of a stone of the shape description: one box per block
// of its cells, placed in the stone's frame.
std::string StoneCollision(const std::string& shapesFile, int shapeNumber);

} // namespace colwriter
