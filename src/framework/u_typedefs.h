#pragma once
// The framework's vertex records: a lit vertex in world space and a
// pre-transformed screen vertex, both with a colour and one texture
// coordinate pair.
#include <cstdint>

#include "platform/qv_d3d8.h"

constexpr uint32_t FVF_LITVERTEX = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;        // 0x142
constexpr uint32_t FVF_SCREENVERTEX = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;  // 0x144

struct TLitVertex {
    float x, y, z;
    uint32_t Colour;
    float tu, tv;
};
static_assert(sizeof(TLitVertex) == 24);

struct TScreenVertex {
    float x, y, z;
    float rhw;
    uint32_t Colour;
    float tu, tv;
};
static_assert(sizeof(TScreenVertex) == 28);

TLitVertex MakeLitVertex(float x, float y, float z, uint32_t colour, float tu, float tv);
TScreenVertex MakeScreenVertex(float x, float y, float z, float rhw, uint32_t colour, float tu, float tv);
