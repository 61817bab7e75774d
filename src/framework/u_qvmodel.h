#pragma once
// Renderable models: a scrambled 3DS file turned into one object per mesh,
// each with its own vertex and index buffer, arranged in the keyframer
// hierarchy, with bounds, a centre and a radius, and the keyframe animation
// (positions and scales interpolated linearly, rotations spherically, 25
// frames per second at speed 1). The geometry stays on the processor too:
// the game reads hull points and the shadow volumes read every triangle.
#include "framework/u_qv3dsloader.h"
#include "framework/u_texture.h"
#include "platform/d3d/qv_d3dx8.h"
#include "platform/rtl/com_ptr.h"
#include "platform/rtl/rtl_streams.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The vertex of every model buffer: position, normal, diffuse colour, one
// pair of texture coordinates (vertex format 0x152, 36 bytes).
struct TModelVertex {
    float X = 0, Y = 0, Z = 0;
    float NX = 0, NY = 0, NZ = 0;
    uint32_t Diffuse = 0xFFFFFFFF;
    float U = 0, V = 0;
};
static_assert(sizeof(TModelVertex) == 36);
constexpr uint32_t FVF_MODELVERTEX = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The eight corners of a box: 1 (minX, minY, minZ), 2 (maxX, minY, minZ),
// 3 (maxX, minY, maxZ), 4 (minX, minY, maxZ), then 5 to 8 the same at maxY.
using TBoxCorners = std::array<D3DXVECTOR3, 8>;

class TQVSingleObject {
public:
    TQVSingleObject() = default;
    ~TQVSingleObject();
    TQVSingleObject(const TQVSingleObject&) = delete;
    TQVSingleObject& operator=(const TQVSingleObject&) = delete;

    // One indexed draw of the object at its WorldMatrix. UseTexture binds
    // the object's own Texture (none when it is empty); without it the
    // caller's texture stays bound.
    void Render(bool UseTexture, bool UseMaterial, bool AlphaBlend);

    std::string Name;
    int32_t NumVertices = 0;
    std::vector<TModelVertex> Vertices;
    int32_t NumIndices = 0;
    std::vector<uint16_t> Indices;
    TComPtr<IDirect3DVertexBuffer8> VertexBuffer;
    TComPtr<IDirect3DIndexBuffer8> IndexBuffer;
    D3DMATERIAL8 Material{};
    TQVTexture Texture;            // the texture the object is drawn with
    D3DXVECTOR3 Position{0, 0, 0}; // current pose
    D3DXVECTOR3 Scale{1, 1, 1};
    D3DXQUATERNION Rotation{0, 0, 0, 1};
    D3DXMATRIX LocalMatrix;
    D3DXMATRIX WorldMatrix;
    TBoxCorners Corners{}; // world-space box at build time
    std::vector<T3DVectorKey> PosKeys;
    std::vector<T3DRotationKey> RotKeys;
    std::vector<T3DVectorKey> ScaleKeys;
    int32_t Index = -1;
    int32_t ParentId = -1;

private:
    friend class TQVModel;
    void ReleaseBuffers();
};

// A node of the keyframer hierarchy; the root has no object and Id -1.
struct TObjectTree {
    TQVSingleObject* Object = nullptr;
    int32_t Id = -1;
    std::vector<std::unique_ptr<TObjectTree>> Children;
    TObjectTree* Parent = nullptr;
};

class TQVModel {
public:
    // The deepest an object may hang below the model's root.
    static constexpr int MaxTreeDepth = 64;
    TQVModel();
    ~TQVModel() = default;
    TQVModel(const TQVModel&) = delete;
    TQVModel& operator=(const TQVModel&) = delete;

    // Reads the data-folder file (throws the class library's EFOpenError
    // when it cannot be opened), unscrambles it (with UseName the key comes
    // from FileName as written) and loads it.
    HRESULT LoadFromFile(const std::string& FileName, uint8_t Mode, int32_t Key, bool UseName, bool MirrorU);
    HRESULT LoadFromStream(rtl::TStream& Stream, bool MirrorU);
    // E_FAIL when already loaded, or for data that is not a model; then
    // LoadError says why, naming the file.
    HRESULT Load(const std::string& FileName, rtl::TStream* Stream, bool MirrorU);
    HRESULT Build(const T3DModel& Model, bool MirrorU);
    const std::string& LoadError() const { return loadError_; }

    void Render(bool UseTexture, bool UseMaterial, bool AlphaBlend);
    void SetWorldMatrix(const D3DXMATRIX& M);
    void Animate(float Speed, bool Force);
    void SampleAnimation(float Frame);
    void SetAnimStart(float Frame) { AnimStart = Frame; }
    void SetAnimEnd(float Frame) { AnimEnd = Frame; }
    void SetAnimFrame(float Frame);
    // Brings every object's LocalMatrix and WorldMatrix up to its pose.
    void UpdateHierarchy();

    D3DXVECTOR3 Extent{0, 0, 0};
    bool Loaded = false;
    int32_t ObjectCount = 0;
    std::vector<std::unique_ptr<TQVSingleObject>> Objects;
    TObjectTree Tree;
    D3DXMATRIX World;
    D3DXVECTOR3 Position{0, 0, 0};
    D3DXVECTOR3 ScaledSize{0, 0, 0};
    D3DXVECTOR3 AxisZ{0, 0, 1}, AxisY{0, 1, 0}, AxisX{1, 0, 0};
    TBoxCorners Corners{};
    float Radius = 0;
    D3DXVECTOR3 Centre{0, 0, 0};
    float SegmentStart = 0, SegmentEnd = 0;
    float AnimStart = 0, AnimEnd = 0;
    float AnimPos = 0;
    float LastSampleTime = 0;

private:
    // False when an object would hang deeper than MaxTreeDepth: the tree is
    // walked (and freed) recursively, so a file of thousands of objects each
    // under the one before would run the stack out.
    bool BuildObjectTree();
    void AddTreeNode(TObjectTree*& current, TQVSingleObject& object);
    TObjectTree* FindTreeAncestor(TObjectTree* node, int32_t id);
    void UpdateNodeMatrix(TObjectTree& node, const D3DXMATRIX& parent);
    HRESULT BuildNodeGeometry(const TObjectTree& node, const T3DModel& model, bool mirrorU);
    HRESULT CreateBuffers();
    void MeasureBounds();

    std::string loadError_;
};
