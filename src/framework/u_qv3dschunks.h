#pragma once
// The chunk identifiers of the 3DS files the models are stored in, shared by
// the model reader and the data tools' writer.
#include <cstdint>

namespace chunk3ds {

enum : uint16_t {
    kMain = 0x4D4D,
    kVersion = 0x0002,
    kColor24 = 0x0011,
    kEditor = 0x3D3D,
    kMeshVersion = 0x3D3E,
    kNamedObject = 0x4000,
    kTriangleMesh = 0x4100,
    kVertexList = 0x4110,
    kFaceList = 0x4120,
    kFaceMaterial = 0x4130,
    kTexCoords = 0x4140,
    kMeshMatrix = 0x4160,
    kMaterial = 0xAFFF,
    kMaterialName = 0xA000,
    kDiffuse = 0xA020,
    kKeyframer = 0xB000,
    kObjectNode = 0xB002,
    kFrameSegment = 0xB008,
    kNodeHeader = 0xB010,
    kPivot = 0xB013,
    kPositionTrack = 0xB020,
    kRotationTrack = 0xB021,
    kScaleTrack = 0xB022,
};

} // namespace chunk3ds
