#pragma once
// Stencil shadows: each frame a volume is built on the processor from its
// model's pose and the light (the silhouette edges of the faces turned from
// the light, each pulled away from it into a quad), then drawn into the
// stencil buffer, front faces counting up and back faces down. One
// full-screen quad then darkens every pixel that some volume marked.
#include "framework/u_qvmodel.h"
#include "platform/d3d/qv_d3dx8.h"

#include <array>
#include <cstdint>
#include <vector>

constexpr int32_t MaxShadowVertices = 32000;

class TShadowVolume {
public:
    // Refers to the variable Model, not to the model it holds. With Mode 1
    // the edge buffers are sized for the model the variable holds now.
    TShadowVolume(TQVModel*& Model, int32_t Mode);

    // Rebuilds the volume for the light at LightPos (world space) and the
    // model's current pose. Builds nothing when the variable holds no
    // loaded model, or one other than the buffers were sized for. Where the
    // device tells what its depth buffer holds, the volume ends just past
    // it (and past the camera) instead of far beyond.
    void Build(const D3DXVECTOR3& LightPos);
    // Draws the volume into the stencil buffer; the colour stays unchanged.
    void Render();
    // An edge met a second time (either way round) is taken out again, so
    // that only the edges of the lit surface's rim remain.
    static void AddSilhouetteEdge(std::vector<uint16_t>& Edges, int32_t& EdgeCount, uint16_t V0, uint16_t V1);

    int32_t VertexCount = 0;
    std::array<D3DXVECTOR3, MaxShadowVertices> Vertices; // triangle list in world space
    std::vector<std::vector<uint16_t>> EdgeBuffers;      // per object: index pairs
    std::vector<int32_t> EdgeCounts;
    int32_t VolumeMode = 0;
    TQVModel** ModelRef = nullptr;

private:
    // A plane across one axis (-1: none) where the volume's far corners end.
    struct TVolumeEnd {
        int Axis = -1;
        float Plane = 0;
        // The part of the extrusion that brings the corner to the plane.
        float Reach(const D3DXVECTOR3& corner, const D3DXVECTOR3& extrusion) const;
        // The part a far corner keeps: up to the plane, at most all of it.
        float Share(const D3DXVECTOR3& corner, const D3DXVECTOR3& extrusion) const;
    };
    TVolumeEnd EndOfVolume(const D3DXVECTOR3& extrusion) const;
    bool MatchesModel(const TQVModel& model) const;
    void WeldCorners(const TQVModel& model);

    std::vector<std::vector<D3DXVECTOR3>> placed_; // per object: vertex positions in world space
    // Per object: for each vertex the first one at the same position. A mesh
    // whose faces have vertices of their own (for their normals and texture
    // coordinates) then meets itself along its edges, and the edges between
    // two faces turned from the light cancel as they do in a welded mesh.
    std::vector<std::vector<uint16_t>> corners_;
    const TQVModel* weldedModel_ = nullptr; // the model corners_ belong to
};

// Darkens every pixel whose stencil value is 1 or more with black of the
// given alpha.
void DrawShadowOverlay(uint8_t Alpha);
