#pragma once
// The framework's two vertex records, as they lie in vertex buffers.
#include <cstdint>

// Untransformed vertex with a colour: XYZ | DIFFUSE | TEX1, 24 bytes.
struct TLitVertex {
    float x, y, z;
    uint32_t Colour;
    float tu, tv;
};
constexpr uint32_t D3DFVF_LITVERTEX = 0x142;

// Pre-transformed screen vertex: XYZRHW | DIFFUSE | TEX1, 28 bytes.
struct TScreenVertex {
    float x, y, z, rhw;
    uint32_t Colour;
    float tu, tv;
};
constexpr uint32_t D3DFVF_SCREENVERTEX = 0x144;

static_assert(sizeof(TLitVertex) == 24);
static_assert(sizeof(TScreenVertex) == 28);

TLitVertex MakeLitVertex(float x, float y, float z, uint32_t Colour, float tu, float tv);
TScreenVertex MakeScreenVertex(float x, float y, float z, float rhw, uint32_t Colour, float tu, float tv);
