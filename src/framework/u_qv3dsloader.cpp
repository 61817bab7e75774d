/*
 * Turns the bytes of a 3DS file into the objects, materials and animation range of a T3DModel.
 * LoadModel copies the input into data_, then a set of chunk readers walks it through one shared
 * cursor, position_, with bounds tests against the enclosing chunk. A reader may stop early inside
 * a chunk, because its caller then jumps to the chunk's end with Skip; the face list is the
 * exception. File order matters: face materials are looked up among the materials read so far, and
 * keyframer nodes among the objects read so far. Malformed data leaves the readers as an
 * exception, which LoadModel turns into false and an error text.
 */
#include "framework/u_qv3dsloader.h"

#include "framework/u_qv3dschunks.h"
#include "platform/rtl/rtl_files.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

// A 16-bit identifier and a 32-bit length: 2 + 4 bytes. The length counts these six bytes too.
constexpr size_t HeaderSize = 6;
constexpr size_t MaxString = 255; // bytes, the zero included
constexpr uint16_t NoParent = 65535;
// Chunks nest a few levels in a real file (main, editor, object, mesh, face
// list); the readers recurse once per level, so a file of nothing but nested
// headers would run the stack out: deeper nesting is malformed.
constexpr int MaxNesting = 32;

// Thrown inside the reader for data that does not hold together; LoadModel
// turns it into False and the error text.
class MalformedModel : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The longest text is "0x", four digits and the closing zero, 7 bytes, so it fits the buffer of 8.
std::string Hex(uint16_t id)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", id);
    return text;
}

// Folds the letters a to z alone, without regard to the locale; bytes above 127 must match
// exactly.
bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto upper = [](unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; };
        if (upper(a[i]) != upper(b[i]))
            return false;
    }
    return true;
}

// The key of a track with this frame, appended when there is none yet.
template <typename Key>
size_t KeyForFrame(std::vector<Key>& keys, uint16_t frame)
{
    // A linear search, so keys stay in the order in which their frames first appear and are not
    // sorted. A repeated frame gives back the existing slot, which the caller then overwrites.
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].Frame == frame)
            return i;
    keys.push_back(Key{});
    keys.back().Frame = frame;
    return keys.size() - 1;
}

} // namespace

// Adds to the model without clearing it, and after a failure leaves in it whatever was read up to
// that point, so callers should pass an empty model and drop it on false. The loader itself can be
// used again, since the state of the last run is reset first.
bool T3DSLoader::LoadModel(T3DModel& model, const std::string& fileName, rtl::TStream* stream)
{
    const std::string name = fileName.empty() ? std::string("model data") : fileName;
    error_.clear();
    data_.clear();
    position_ = 0;
    // A run that threw leaves the count raised, because the decrements at the ends of the readers
    // are passed over; hence the reset here.
    nesting_ = 0;
    try {
        if (stream) {
            data_.resize(static_cast<size_t>(stream->Size()));
            stream->SetPosition(0);
            // Shrinks the buffer to the bytes really delivered, so a short read shows up later as
            // a chunk that runs past the end.
            data_.resize(stream->Read(data_.data(), data_.size()));
        } else {
            const std::string bytes = rtl::ReadWholeFile(fileName);
            data_.assign(bytes.begin(), bytes.end());
        }
    } catch (const std::exception& e) {
        error_ = e.what();
        return false;
    }

    bool ok = false;
    try {
        // A made-up parent with ID 0 and Start 0 that spans the data. It gives the first header
        // something to be checked against, and Need recognises ID 0 to say "the data" in its
        // message.
        T3DSChunk whole;
        whole.Length = static_cast<uint32_t>(data_.size());
        const T3DSChunk main = ReadChunkHeader(whole);
        if (main.ID != chunk3ds::Main)
            throw MalformedModel("not a 3DS file (first chunk " + Hex(main.ID) + ")");
        ReadMainChunk(model, main);
        ok = true;
    } catch (const MalformedModel& e) {
        error_ = name + ": " + e.what();
    }
    // The bytes are of no use once the model is filled; shrink_to_fit asks for their memory back
    // as well.
    data_.clear();
    data_.shrink_to_fit();
    return ok;
}

// Throws unless count more bytes lie between the cursor and the end of the given chunk. Since
// ReadChunkHeader keeps each chunk inside its parent, staying inside the chunk also means staying
// inside data_.
void T3DSLoader::Need(size_t count, const T3DSChunk& within, const char* what)
{
    // The first test keeps the unsigned subtraction from wrapping. Comparing with the remainder,
    // rather than adding count to position_, cannot overflow either.
    if (position_ > within.End() || count > within.End() - position_) {
        const std::string end = within.ID == 0 ? "the data" : "chunk " + Hex(within.ID);
        throw MalformedModel(std::string(what) + " at offset " + std::to_string(position_) + " runs past the end of "
                             + end);
    }
}

uint16_t T3DSLoader::ReadU16(const T3DSChunk& within)
{
    Need(2, within, "a field");
    // Low byte first: the bytes 10 41 give 0x4110.
    const uint16_t value = static_cast<uint16_t>(data_[position_] | (data_[position_ + 1] << 8));
    position_ += 2;
    return value;
}

uint32_t T3DSLoader::ReadU32(const T3DSChunk& within)
{
    Need(4, within, "a field");
    uint32_t value = 0;
    // Starts with the last byte, which is the highest, and shifts it up as the lower ones join.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | data_[position_ + i];
    position_ += 4;
    return value;
}

float T3DSLoader::ReadF32(const T3DSChunk& within)
{
    return std::bit_cast<float>(ReadU32(within));
}

std::array<float, 3> T3DSLoader::ReadVector(const T3DSChunk& within)
{
    // The locals keep the reading in file order; the swap happens in the return, so (1, 2, 3) in
    // the file becomes (1, 3, 2). Exchanging two axes mirrors the shape, which ReadFaces balances
    // by reversing the corners of the triangles.
    const float x = ReadF32(within);
    const float y = ReadF32(within);
    const float z = ReadF32(within);
    return {x, z, y};
}

// Leaves the cursor just behind the header, at the payload.
T3DSChunk T3DSLoader::ReadChunkHeader(const T3DSChunk& parent)
{
    T3DSChunk chunk;
    chunk.Start = position_;
    Need(HeaderSize, parent, "a chunk header");
    chunk.ID = ReadU16(parent);
    chunk.Length = ReadU32(parent);
    // A length below 6 would put the end of the chunk before its payload; with 0, Skip would go
    // back to the header and the reading loops would not end. Exactly 6 is an empty chunk.
    if (chunk.Length < HeaderSize)
        throw MalformedModel("chunk " + Hex(chunk.ID) + " at offset " + std::to_string(chunk.Start)
                             + " is shorter than its header");
    // Need has shown that Start lies before the parent's end, so the difference cannot wrap.
    if (chunk.Length > parent.End() - chunk.Start)
        throw MalformedModel("chunk " + Hex(chunk.ID) + " at offset " + std::to_string(chunk.Start)
                             + " runs past the end of its parent");
    return chunk;
}

void T3DSLoader::EnterNested(const T3DSChunk& chunk)
{
    // Paired with the decrement at the end of ReadMainChunk and ReadObjectChunk. A mesh in the
    // usual place stands at 4: main, editor, object, mesh.
    if (++nesting_ > MaxNesting)
        throw MalformedModel("chunk " + Hex(chunk.ID) + " at offset " + std::to_string(chunk.Start)
                             + " is nested deeper than " + std::to_string(MaxNesting) + " levels");
}

void T3DSLoader::Skip(const T3DSChunk& chunk)
{
    // An absolute jump, so it does not matter how much of the payload was read.
    position_ = chunk.End();
}

std::string T3DSLoader::ReadCString(const T3DSChunk& within)
{
    std::string text;
    // count includes the byte about to be read: 254 characters and a zero pass, while 255 bytes
    // without a zero throw.
    for (size_t count = 1;; ++count) {
        if (count > MaxString)
            throw MalformedModel("a name without an end within 255 bytes in chunk " + Hex(within.ID));
        Need(1, within, "a name");
        const char c = static_cast<char>(data_[position_++]);
        if (c == '\0')
            return text;
        text += c;
    }
}

// The main chunk and, with the same table, the editor chunk.
void T3DSLoader::ReadMainChunk(T3DModel& model, const T3DSChunk& chunk)
{
    EnterNested(chunk);
    while (position_ < chunk.End()) {
        const T3DSChunk child = ReadChunkHeader(chunk);
        switch (child.ID) {
        case chunk3ds::Version:
            ReadU32(child);
            break;
        case chunk3ds::Editor:
            ReadEditorChunk(model, child);
            break;
        case chunk3ds::NamedObject:
            model.Objects.emplace_back();
            // The name comes first in the payload and the sub-chunks follow it, so it must be read
            // before ReadObjectChunk takes over the cursor.
            model.Objects.back().Name = ReadCString(child);
            ReadObjectChunk(model, model.Objects.back(), child);
            break;
        case chunk3ds::Material:
            model.Materials.emplace_back();
            ReadMaterialChunk(model.Materials.back(), child);
            break;
        case chunk3ds::Keyframer:
            ReadKeyframerChunk(model, child);
            break;
        default:
            break;
        }
        Skip(child);
    }
    --nesting_;
}

// The editor chunk's first sub-chunk is the mesh version, passed over.
void T3DSLoader::ReadEditorChunk(T3DModel& model, const T3DSChunk& chunk)
{
    if (position_ < chunk.End())
        Skip(ReadChunkHeader(chunk));
    ReadMainChunk(model, chunk);
}

void T3DSLoader::ReadObjectChunk(T3DModel& model, T3DObject& object, const T3DSChunk& chunk)
{
    EnterNested(chunk);
    while (position_ < chunk.End()) {
        const T3DSChunk child = ReadChunkHeader(chunk);
        switch (child.ID) {
        // The mesh chunk goes through this same function, which fills the same object from the
        // lists inside it.
        case chunk3ds::TriangleMesh:
            ReadObjectChunk(model, object, child);
            break;
        case chunk3ds::VertexList:
            ReadVertices(object, child);
            break;
        case chunk3ds::FaceList:
            // Only the list itself: the face material and smoothing chunks
            // nested in it are met by this loop next.
            ReadFaces(object, child);
            // Without this the Skip below would jump over the nested chunks, and the object would
            // lose its face material. ReadFaces must therefore stop exactly behind the last face.
            continue;
        case chunk3ds::FaceMaterial:
            ReadFaceMaterial(model, object, child);
            break;
        case chunk3ds::TexCoords:
            ReadTexCoords(object, child);
            break;
        default:
            break;
        }
        Skip(child);
    }
    --nesting_;
}

void T3DSLoader::ReadVertices(T3DObject& object, const T3DSChunk& chunk)
{
    // A count larger than the data is tolerated: the missing points stay at the origin. With a
    // count of 10 and 36 bytes left, 36 / 12 = 3 are read and 7 remain zero.
    const uint16_t count = ReadU16(chunk);
    object.Verts.assign(count, {0, 0, 0});
    const size_t present = std::min<size_t>(count, (chunk.End() - position_) / 12);
    for (size_t i = 0; i < present; ++i)
        object.Verts[i] = ReadVector(chunk);
}

void T3DSLoader::ReadFaces(T3DObject& object, const T3DSChunk& chunk)
{
    const uint16_t count = ReadU16(chunk);
    // Eight bytes a face: three corners and the flags. Unlike the vertices, a list cut short is
    // refused. Whether the corners name existing vertices is left to TQVModel's BuildNodeGeometry.
    Need(size_t{count} * 8, chunk, "the face list");
    object.Faces.resize(count);
    for (auto& face : object.Faces) {
        const uint16_t a = ReadU16(chunk);
        const uint16_t b = ReadU16(chunk);
        const uint16_t c = ReadU16(chunk);
        ReadU16(chunk); // edge flags
        face = {c, b, a};
    }
}

void T3DSLoader::ReadTexCoords(T3DObject& object, const T3DSChunk& chunk)
{
    const uint16_t count = ReadU16(chunk);
    object.TexVerts.assign(count, {0, 0});
    // Two floats, 8 bytes, a pair; pairs beyond the data stay (0, 0), as in ReadVertices.
    const size_t present = std::min<size_t>(count, (chunk.End() - position_) / 8);
    for (size_t i = 0; i < present; ++i) {
        const float u = ReadF32(chunk);
        const float v = ReadF32(chunk);
        object.TexVerts[i] = {u, v};
    }
}

void T3DSLoader::ReadFaceMaterial(const T3DModel& model, T3DObject& object, const T3DSChunk& chunk)
{
    const std::string name = ReadCString(chunk);
    // Stays -1 if no material read so far has the name. Of several face material chunks in an
    // object the last decides, and an object without one keeps the default 0.
    object.MaterialID = -1;
    for (size_t i = 0; i < model.Materials.size(); ++i) {
        if (SameIgnoringCase(model.Materials[i].Name, name)) {
            object.MaterialID = static_cast<int32_t>(i);
            return;
        }
    }
}

void T3DSLoader::ReadMaterialChunk(T3DMaterial& material, const T3DSChunk& chunk)
{
    while (position_ < chunk.End()) {
        const T3DSChunk child = ReadChunkHeader(chunk);
        if (child.ID == chunk3ds::MaterialName) {
            // More lenient than ReadCString: a name without a zero is cut at 254 characters or at
            // the end of the chunk instead of being refused.
            const size_t start = position_;
            size_t end = start;
            while (end < child.End() && end - start < MaxString - 1 && data_[end] != 0)
                ++end;
            material.Name.assign(reinterpret_cast<const char*>(&data_[start]), end - start);
        } else if (child.ID == chunk3ds::Diffuse) {
            ReadMaterialColor(material, child);
        }
        Skip(child);
    }
}

// The first colour of the diffuse chunk (the 24-bit one); any further
// colour chunk (gamma corrected) is passed over.
void T3DSLoader::ReadMaterialColor(T3DMaterial& material, const T3DSChunk& chunk)
{
    if (position_ >= chunk.End())
        return;
    const T3DSChunk colour = ReadChunkHeader(chunk);
    // The colour chunk's identifier is not looked at; its first three payload bytes are taken as
    // they come.
    Need(3, colour, "the diffuse colour");
    for (uint8_t& component : material.Color)
        component = data_[position_++];
}

void T3DSLoader::ReadKeyframerChunk(T3DModel& model, const T3DSChunk& chunk)
{
    while (position_ < chunk.End()) {
        const T3DSChunk child = ReadChunkHeader(chunk);
        if (child.ID == chunk3ds::FrameSegment) {
            model.AnimStart = static_cast<float>(ReadU32(child));
            model.AnimEnd = static_cast<float>(ReadU32(child));
        } else if (child.ID == chunk3ds::ObjectNode) {
            ReadNodeChunk(model, child);
        }
        Skip(child);
    }
}

// A node names its object in its header; a node that names no mesh object
// (a dummy) is passed over whole.
void T3DSLoader::ReadNodeChunk(T3DModel& model, const T3DSChunk& chunk)
{
    // Stays null until a header names a known object, so tracks that come before it are ignored.
    // The pointer remains valid because nothing is added to model.Objects here.
    T3DObject* object = nullptr;
    while (position_ < chunk.End()) {
        const T3DSChunk child = ReadChunkHeader(chunk);
        if (child.ID == chunk3ds::NodeHeader) {
            const std::string name = ReadCString(child);
            object = nullptr;
            for (T3DObject& candidate : model.Objects) {
                // Compared exactly, unlike material names; of several objects with one name the
                // first gets the tracks.
                if (candidate.Name == name) {
                    object = &candidate;
                    break;
                }
            }
            if (object) {
                // Two words of the header are passed over to reach the parent number.
                ReadU16(child);
                ReadU16(child);
                const uint16_t parent = ReadU16(child);
                object->ParentId = parent == NoParent ? -1 : parent;
            }
        } else if (object) {
            switch (child.ID) {
            case chunk3ds::Pivot:
                object->Pivot = ReadVector(child);
                break;
            case chunk3ds::PositionTrack:
                ReadVectorTrack(object->PosKeys, child);
                break;
            case chunk3ds::RotationTrack:
                ReadRotationTrack(*object, child);
                break;
            case chunk3ds::ScaleTrack:
                ReadVectorTrack(object->ScaleKeys, child);
                break;
            default:
                break;
            }
        }
        Skip(child);
    }
}

// Track flags and two reserved words, then the key count (its high word
// passed over).
uint16_t T3DSLoader::ReadTrackHeader(const T3DSChunk& chunk)
{
    Need(10, chunk, "a track header");
    // 2 bytes of flags and two reserved 4-byte values make the 10.
    position_ += 10;
    const uint16_t count = ReadU16(chunk);
    ReadU16(chunk);
    return count;
}

// The frame number (its high word passed over) and the spline flags; the
// spline parameters the flags announce (tension, continuity, bias, ease to,
// ease from: one number each) are read and dropped.
uint16_t T3DSLoader::ReadKeyHeader(const T3DSChunk& chunk)
{
    const uint16_t frame = ReadU16(chunk);
    ReadU16(chunk);
    const uint16_t flags = ReadU16(chunk);
    // One 4-byte number follows for each of the low five bits that is set: flags 0x05 announce 2
    // numbers, so 8 bytes are passed over.
    const size_t parameters = static_cast<size_t>(std::popcount(static_cast<unsigned>(flags & 0x1F)));
    Need(4 * parameters, chunk, "a key");
    position_ += 4 * parameters;
    return frame;
}

// Position and scale keys: a vector each.
void T3DSLoader::ReadVectorTrack(std::vector<T3DVectorKey>& keys, const T3DSChunk& chunk)
{
    const uint16_t count = ReadTrackHeader(chunk);
    for (uint16_t k = 0; k < count; ++k) {
        const uint16_t frame = ReadKeyHeader(chunk);
        const auto v = ReadVector(chunk);
        // A second key for a frame replaces the first one's values, so a track holds at most one
        // key per frame.
        T3DVectorKey& key = keys[KeyForFrame(keys, frame)];
        key.X = v[0];
        key.Y = v[1];
        key.Z = v[2];
    }
}

// Each key turns by an angle about an axis; its accumulated rotation is its
// own turn followed by the accumulated rotation of the key before it.
void T3DSLoader::ReadRotationTrack(T3DObject& object, const T3DSChunk& chunk)
{
    const uint16_t count = ReadTrackHeader(chunk);
    for (uint16_t k = 0; k < count; ++k) {
        const uint16_t frame = ReadKeyHeader(chunk);
        const float angle = ReadF32(chunk);
        const auto a = ReadVector(chunk);
        const size_t i = KeyForFrame(object.RotKeys, frame);
        // Taken after KeyForFrame, which may grow the vector and move its keys.
        T3DRotationKey& key = object.RotKeys[i];
        const D3DXVECTOR3 axis(a[0], a[1], a[2]);
        D3DXQuaternionRotationAxis(&key.Rotation, &axis, angle);
        // The predecessor is the one in the slot before, which for a repeated frame is not the key
        // read last.
        if (i == 0)
            key.Accumulated = key.Rotation;
        else
            D3DXQuaternionMultiply(&key.Accumulated, &key.Rotation, &object.RotKeys[i - 1].Accumulated);
    }
}
