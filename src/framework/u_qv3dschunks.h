#pragma once
// The chunk identifiers of the 3DS files the models are stored in, shared by
// the model reader and the data tools' writer.
#include <cstdint>

namespace chunk3ds {

enum : uint16_t {
    Main = 0x4D4D,
    Version = 0x0002,
    Colour24 = 0x0011,
    Editor = 0x3D3D,
    MeshVersion = 0x3D3E,
    NamedObject = 0x4000,
    TriangleMesh = 0x4100,
    VertexList = 0x4110,
    FaceList = 0x4120,
    FaceMaterial = 0x4130,
    TexCoords = 0x4140,
    MeshMatrix = 0x4160,
    Material = 0xAFFF,
    MaterialName = 0xA000,
    Diffuse = 0xA020,
    Keyframer = 0xB000,
    ObjectNode = 0xB002,
    FrameSegment = 0xB008,
    NodeHeader = 0xB010,
    Pivot = 0xB013,
    PositionTrack = 0xB020,
    RotationTrack = 0xB021,
    ScaleTrack = 0xB022,
};

} // namespace chunk3ds
