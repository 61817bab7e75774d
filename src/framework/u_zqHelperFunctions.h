#pragma once
// Buffer helper of the drawing code.
#include "platform/d3d/qv_d3d8.h"

#include <cstdint>

// A vertex buffer of Length bytes on Device, filled from Data when it is
// given. Throws std::runtime_error "CreateVertexBuffer: Error create
// Vertexbuffer" or "CreateVertexBuffer: Error lock Vertexbuffer".
void CreateVertexBuffer(IDirect3DDevice8* Device, uint32_t Usage, uint32_t FVF, D3DPOOL Pool, const void* Data,
                        uint32_t Length, IDirect3DVertexBuffer8*& Buffer);
