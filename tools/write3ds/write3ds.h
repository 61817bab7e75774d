#pragma once
// Writes 3DS chunk files the way the program's model reader reads them back.
//
// Geometry is given in the program's frame: y up, triangles clockwise when
// seen from their front, texture V measured from the top of the picture. The
// writer turns it into the file's frame (z up, counter-clockwise triangles,
// v from the bottom), so that reading the file gives the same numbers again.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace write3ds {

struct Vec2 {
    float u = 0, v = 0;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

struct VectorKey {
    uint16_t frame = 0;
    Vec3 value;
};

// A rotation key turns by `angle` radians about `axis` (program frame) on top
// of the rotation of the key before it.
struct RotationKey {
    uint16_t frame = 0;
    float angle = 0;
    Vec3 axis{0, 1, 0};
};

struct Object {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec2> uvs; // none, or one per position
    std::vector<std::array<uint16_t, 3>> faces;
    std::string material;     // empty: no face material
    uint16_t parent = 0xFFFF; // keyframer parent, 0xFFFF none
    Vec3 pivot;
    std::vector<VectorKey> positionKeys{VectorKey{}};
    std::vector<RotationKey> rotationKeys{RotationKey{}};
    std::vector<VectorKey> scaleKeys{VectorKey{0, {1, 1, 1}}};
};

struct Material {
    std::string name;
    uint8_t red = 255, green = 255, blue = 255;
};

struct Model {
    std::vector<Material> materials;
    std::vector<Object> objects;
    uint32_t segmentStart = 0;
    uint32_t segmentEnd = 0;
};

// Little-endian chunk builder: Begin opens a chunk, End closes the innermost
// one and fills in its length. Also used by tests to build odd files.
class ChunkWriter {
public:
    void Begin(uint16_t id);
    void End();
    void U16(uint16_t value);
    void U32(uint32_t value);
    void F32(float value);
    void Vector(const Vec3& v); // program (x, y, z) as file (x, z, y)
    void String(const std::string& text);
    void Bytes(const void* data, size_t count);
    const std::vector<uint8_t>& Data() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    std::vector<size_t> open_;
};

// The whole file. Throws std::invalid_argument for what the format cannot
// hold: more than 65535 vertices or faces, an index out of range, texture
// coordinates that do not match the positions, an empty or over-long name,
// an object without a key in one of its tracks.
std::vector<uint8_t> Write(const Model& model);

// Write, then save whole to `path` (temporary file, then rename).
void WriteFile(const Model& model, const std::string& path);

} // namespace write3ds
