#pragma once
// Reader of 3DS chunk files (the program's .K4M meshes once unscrambled):
// mesh objects with vertices, faces, texture coordinates and face material,
// materials with name and diffuse colour, and the keyframer data.
//
// The file's frame is z up; every point and vector is stored here as
// (x, z, y), so that the record is y up like the rest of the program.
#include "platform/d3d/qv_d3dx8.h"
#include "platform/rtl/rtl_streams.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One chunk being read: identifier, length (header, payload and nested
// chunks) and where it starts in the data.
struct T3DSChunk {
    uint16_t ID = 0;
    uint32_t Length = 0;
    size_t Start = 0;
    size_t End() const { return Start + Length; }
};

struct T3DVectorKey {
    uint16_t Frame = 0;
    float X = 0, Y = 0, Z = 0;
};

struct T3DRotationKey {
    uint16_t Frame = 0;
    D3DXQUATERNION Rotation{0, 0, 0, 1};    // this key's own turn
    D3DXQUATERNION Accumulated{0, 0, 0, 1}; // with the turns of the keys before
};

struct T3DMaterial {
    std::string Name;               // at most 254 characters
    std::array<uint8_t, 3> Color{}; // red, green, blue
};

struct T3DObject {
    std::string Name;
    int32_t ParentId = 0; // keyframer parent, -1 for none
    std::vector<T3DVectorKey> PosKeys;
    std::vector<T3DRotationKey> RotKeys;
    std::vector<T3DVectorKey> ScaleKeys;
    int32_t MaterialID = 0; // -1 when the face material names none
    std::vector<std::array<float, 3>> Verts;
    std::vector<std::array<int32_t, 3>> Faces; // stored as (c, b, a) of the file's (a, b, c)
    std::vector<std::array<float, 2>> TexVerts;
    std::array<float, 3> Pivot{};
};

struct T3DModel {
    std::vector<T3DObject> Objects;
    std::vector<T3DMaterial> Materials;
    float AnimStart = 0;
    float AnimEnd = 0;
};

class T3DSLoader {
public:
    // Reads Stream whole (from its start), or the data-folder file FileName
    // when Stream is null, into Model. False when the file cannot be opened,
    // does not start with the main chunk or is malformed; ErrorText then
    // says why, naming FileName (or "model data" for a stream without one).
    bool LoadModel(T3DModel& model, const std::string& fileName, rtl::TStream* stream);
    const std::string& ErrorText() const { return error_; }

private:
    T3DSChunk ReadChunkHeader(const T3DSChunk& parent);
    void Skip(const T3DSChunk& chunk);
    void ReadMainChunk(T3DModel& model, const T3DSChunk& chunk);
    void ReadEditorChunk(T3DModel& model, const T3DSChunk& chunk);
    void ReadObjectChunk(T3DModel& model, T3DObject& object, const T3DSChunk& chunk);
    void ReadMaterialChunk(T3DMaterial& material, const T3DSChunk& chunk);
    void ReadKeyframerChunk(T3DModel& model, const T3DSChunk& chunk);
    void ReadNodeChunk(T3DModel& model, const T3DSChunk& chunk);

    std::string ReadCString(const T3DSChunk& within);
    void ReadMaterialColor(T3DMaterial& material, const T3DSChunk& chunk);
    void ReadVertices(T3DObject& object, const T3DSChunk& chunk);
    void ReadFaces(T3DObject& object, const T3DSChunk& chunk);
    void ReadTexCoords(T3DObject& object, const T3DSChunk& chunk);
    void ReadFaceMaterial(const T3DModel& model, T3DObject& object, const T3DSChunk& chunk);
    uint16_t ReadTrackHeader(const T3DSChunk& chunk);
    uint16_t ReadKeyHeader(const T3DSChunk& chunk);
    void ReadVectorTrack(std::vector<T3DVectorKey>& keys, const T3DSChunk& chunk);
    void ReadRotationTrack(T3DObject& object, const T3DSChunk& chunk);

    uint16_t ReadU16(const T3DSChunk& within);
    uint32_t ReadU32(const T3DSChunk& within);
    float ReadF32(const T3DSChunk& within);
    std::array<float, 3> ReadVector(const T3DSChunk& within); // file (x, y, z) as (x, z, y)
    void Need(size_t count, const T3DSChunk& within, const char* what);
    // One level deeper into nested chunks; throws beyond the bound.
    void EnterNested(const T3DSChunk& chunk);

    std::vector<uint8_t> data_;
    size_t position_ = 0;
    int nesting_ = 0;
    std::string error_;
};
