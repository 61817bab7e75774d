#pragma once
// Colour, material and matrix helpers of the drawing code. Matrices are used
// with row vectors: in A x B the transform A applies first.
#include <cstdint>

#include "platform/d3d/qv_d3dx8.h"

D3DCOLORVALUE MakeColorValue(float r, float g, float b, float a);
// The bit pattern of a float, for render states that take one.
uint32_t FloatBits(float value);

void MatrixTranslation(D3DXMATRIX& m, float x, float y, float z);
void MatrixRotationY(D3DXMATRIX& m, float angle);
void MatrixRotationZ(D3DXMATRIX& m, float angle);
void MatrixScaling(D3DXMATRIX& m, float sx, float sy, float sz);
// c := a x b; c may be a or b.
void MatrixMultiply(const D3DXMATRIX& a, const D3DXMATRIX& b, D3DXMATRIX& c);
// Turned about X, then Y, then Z, then moved to (x, y, z).
void MatrixEulerPosition(D3DXMATRIX& m, float x, float y, float z, float angleX, float angleY, float angleZ);
// Scaled, then turned, then moved.
void MatrixFromPose(const D3DXVECTOR3& position, const D3DXQUATERNION& rotation, const D3DXVECTOR3& scale,
                    D3DXMATRIX& m);

// The engine's material: diffuse and ambient := (r, g, b, a) / 255, set on
// the device; specular, emissive and power keep their values.
void SetMaterialColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
