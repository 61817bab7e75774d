/*
 * Turns a model into the nested chunks of a 3DS file, in memory first and then on disk. Write
 * checks all names and objects before it emits anything, then writes materials and meshes into the
 * editor chunk and one node per object into the keyframer chunk. ChunkWriter keeps a stack of open
 * chunks and fills in each length when the chunk ends, so every Begin needs its End in reverse
 * order. Vectors share one axis swap, which the face order has to match.
 */
#include "write3ds/write3ds.h"

#include "framework/u_qv3dschunks.h"

#include "tool_files.h"

#include <cstring>
#include <stdexcept>

namespace write3ds {

namespace {

constexpr size_t MaxName = 254; // the reader keeps 255 bytes with the zero

void Require(bool condition, const std::string& what)
{
    if (!condition)
        throw std::invalid_argument("3DS writer: " + what);
}

void CheckName(const std::string& name, const char* kind)
{
    Require(!name.empty() && name.size() <= MaxName && name.find('\0') == std::string::npos,
            std::string(kind) + " name \"" + name + "\" must have 1 to 254 characters");
}

// WriteMesh casts the counts to 16 bits without looking again, so these limits must hold before it
// runs. An object without vertices passes only if it has no faces either.
void CheckObject(const Object& object)
{
    CheckName(object.name, "object");
    const std::string where = " in object \"" + object.name + "\"";
    Require(object.positions.size() <= 0xFFFF, "more than 65535 vertices" + where);
    Require(object.faces.size() <= 0xFFFF, "more than 65535 faces" + where);
    Require(object.uvs.empty() || object.uvs.size() == object.positions.size(),
            "texture coordinates do not match the vertices" + where);
    for (const auto& face : object.faces)
        for (uint16_t index : face)
            Require(index < object.positions.size(), "face index out of range" + where);
    Require(!object.positionKeys.empty() && !object.rotationKeys.empty() && !object.scaleKeys.empty(),
            "every track needs a key" + where);
}

// Track header: flags, two reserved words, key count (as 32 bits).
void TrackHeader(ChunkWriter& out, size_t keyCount)
{
    out.U16(0);
    out.U32(0);
    out.U32(0);
    out.U32(static_cast<uint32_t>(keyCount));
}

// Key header: frame number (32 bits) and spline flags 0.
void KeyHeader(ChunkWriter& out, uint16_t frame)
{
    out.U32(frame);
    out.U16(0);
}

// Serves positions and scales alike. Both go through the axis swap in Vector, so a scale along y
// lands in the third place just as a position does.
void VectorTrack(ChunkWriter& out, uint16_t id, const std::vector<VectorKey>& keys)
{
    out.Begin(id);
    TrackHeader(out, keys.size());
    for (const VectorKey& key : keys) {
        KeyHeader(out, key.frame);
        out.Vector(key.value);
    }
    out.End();
}

void RotationTrack(ChunkWriter& out, const std::vector<RotationKey>& keys)
{
    out.Begin(chunk3ds::RotationTrack);
    TrackHeader(out, keys.size());
    for (const RotationKey& key : keys) {
        KeyHeader(out, key.frame);
        // The angle is written as given; only the axis is reordered by Vector.
        out.F32(key.angle);
        out.Vector(key.axis);
    }
    out.End();
}

void WriteMaterial(ChunkWriter& out, const Material& material)
{
    out.Begin(chunk3ds::Material);
    out.Begin(chunk3ds::MaterialName);
    out.String(material.name);
    out.End();
    out.Begin(chunk3ds::Diffuse);
    out.Begin(chunk3ds::Colour24);
    const uint8_t rgb[3] = {material.red, material.green, material.blue};
    out.Bytes(rgb, 3);
    out.End();
    // Closes the diffuse chunk around the colour; the End after it closes the material.
    out.End();
    out.End();
}

void WriteMesh(ChunkWriter& out, const Object& object)
{
    out.Begin(chunk3ds::NamedObject);
    out.String(object.name);
    out.Begin(chunk3ds::TriangleMesh);

    out.Begin(chunk3ds::VertexList);
    out.U16(static_cast<uint16_t>(object.positions.size()));
    for (const Vec3& p : object.positions)
        out.Vector(p);
    out.End();

    if (!object.uvs.empty()) {
        out.Begin(chunk3ds::TexCoords);
        out.U16(static_cast<uint16_t>(object.uvs.size()));
        for (const Vec2& uv : object.uvs) {
            out.F32(uv.u);
            // The vertical texture coordinate is flipped: 0.25 is written as 0.75.
            out.F32(1.0f - uv.v);
        }
        out.End();
    }

    out.Begin(chunk3ds::FaceList);
    out.U16(static_cast<uint16_t>(object.faces.size()));
    for (const auto& face : object.faces) {
        // Swapping y and z in Vector mirrors the mesh, which would turn its faces inside out.
        // Writing the corners backwards, 0, 1, 2 as 2, 1, 0, keeps their front sides in front.
        out.U16(face[2]);
        out.U16(face[1]);
        out.U16(face[0]);
        out.U16(0);
    }
    // Nested in the face list, so it must be written before that chunk ends. It names every face,
    // giving the whole object one material; an empty name leaves the chunk out.
    if (!object.material.empty()) {
        out.Begin(chunk3ds::FaceMaterial);
        out.String(object.material);
        out.U16(static_cast<uint16_t>(object.faces.size()));
        for (size_t f = 0; f < object.faces.size(); ++f)
            out.U16(static_cast<uint16_t>(f));
        out.End();
    }
    out.End();

    // The mesh's local axes, identity: the model builder places objects by
    // their keyframer data alone; other 3DS tools expect the matrix.
    out.Begin(chunk3ds::MeshMatrix);
    const float identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    for (float value : identity)
        out.F32(value);
    out.End();

    out.End();
    out.End();
}

// The node repeats the name written by WriteMesh, which is how the keyframer data finds its mesh.
void WriteNode(ChunkWriter& out, const Object& object)
{
    out.Begin(chunk3ds::ObjectNode);
    out.Begin(chunk3ds::NodeHeader);
    out.String(object.name);
    out.U16(0);
    out.U16(0);
    out.U16(object.parent);
    out.End();
    out.Begin(chunk3ds::Pivot);
    out.Vector(object.pivot);
    out.End();
    VectorTrack(out, chunk3ds::PositionTrack, object.positionKeys);
    RotationTrack(out, object.rotationKeys);
    VectorTrack(out, chunk3ds::ScaleTrack, object.scaleKeys);
    out.End();
}

} // namespace

// The start is noted before the id is written, so the length will include the six header bytes.
// The zero length only holds the place until End.
void ChunkWriter::Begin(uint16_t id)
{
    open_.push_back(bytes_.size());
    U16(id);
    U32(0);
}

void ChunkWriter::End()
{
    if (open_.empty())
        throw std::logic_error("3DS writer: End without Begin");
    const size_t start = open_.back();
    open_.pop_back();
    const uint32_t length = static_cast<uint32_t>(bytes_.size() - start);
    // Skips the two id bytes and overwrites the length, low byte first. A chunk holding one U32
    // gets 10: six bytes of header and four of data. Inner chunks are already in the buffer and so
    // count towards the outer length.
    for (int i = 0; i < 4; ++i)
        bytes_[start + 2 + i] = static_cast<uint8_t>(length >> (8 * i));
}

void ChunkWriter::U16(uint16_t value)
{
    bytes_.push_back(static_cast<uint8_t>(value));
    bytes_.push_back(static_cast<uint8_t>(value >> 8));
}

void ChunkWriter::U32(uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Copies the bit pattern rather than converting the number: 1.0 becomes 0x3F800000, stored as 00
// 00 80 3F.
void ChunkWriter::F32(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    U32(bits);
}

// Writes y and z in exchanged places, so (1, 2, 3) goes out as 1, 3, 2.
void ChunkWriter::Vector(const Vec3& v)
{
    F32(v.x);
    F32(v.z);
    F32(v.y);
}

// The closing zero alone marks the end, which is why CheckName refuses a zero inside a name.
void ChunkWriter::String(const std::string& text)
{
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    bytes_.push_back(0);
}

void ChunkWriter::Bytes(const void* data, size_t count)
{
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + count);
}

std::vector<uint8_t> Write(const Model& model)
{
    for (const Material& material : model.materials)
        CheckName(material.name, "material");
    for (const Object& object : model.objects)
        CheckObject(object);

    ChunkWriter out;
    out.Begin(chunk3ds::Main);
    out.Begin(chunk3ds::Version);
    out.U32(3);
    out.End();

    out.Begin(chunk3ds::Editor);
    out.Begin(chunk3ds::MeshVersion); // must come first: the reader passes over it
    out.U32(3);
    out.End();
    for (const Material& material : model.materials)
        WriteMaterial(out, material);
    for (const Object& object : model.objects)
        WriteMesh(out, object);
    out.End();

    out.Begin(chunk3ds::Keyframer);
    out.Begin(chunk3ds::FrameSegment);
    out.U32(model.segmentStart);
    out.U32(model.segmentEnd);
    out.End();
    for (const Object& object : model.objects)
        WriteNode(out, object);
    out.End();

    // Closes the main chunk, whose length is then the size of the whole file.
    out.End();
    return out.Data();
}

void WriteFile(const Model& model, const std::string& path)
{
    // The bytes are complete before the path is touched, so a model that fails its checks leaves
    // an existing file as it was.
    const std::vector<uint8_t> bytes = Write(model);
    toolfiles::WriteWholeFile(path, std::string(bytes.begin(), bytes.end()));
}

} // namespace write3ds
