/*
 * Thin wrappers over the D3DX matrix calls, two functions that compose a full object transform
 * from them, and a helper that recolours the engine's shared material. Only SetMaterialColor
 * touches shared state, so Engine and its device must exist before it is called.
 */
#include "framework/u_helperfunctions.h"

#include <bit>

#include "framework/qv_engine.h"

D3DCOLORVALUE MakeColorValue(float r, float g, float b, float a)
{
    return {r, g, b, a};
}

uint32_t FloatBits(float value)
{
    // Copies the bits without converting the number: 1.0f gives 0x3F800000, not 1.
    return std::bit_cast<uint32_t>(value);
}

void MatrixTranslation(D3DXMATRIX& m, float x, float y, float z)
{
    D3DXMatrixTranslation(&m, x, y, z);
}
void MatrixRotationY(D3DXMATRIX& m, float angle)
{
    D3DXMatrixRotationY(&m, angle);
}
void MatrixRotationZ(D3DXMATRIX& m, float angle)
{
    D3DXMatrixRotationZ(&m, angle);
}
void MatrixScaling(D3DXMATRIX& m, float sx, float sy, float sz)
{
    D3DXMatrixScaling(&m, sx, sy, sz);
}

// D3DXMatrixMultiply computes the product aside, so c may be a or b.
void MatrixMultiply(const D3DXMATRIX& a, const D3DXMATRIX& b, D3DXMATRIX& c)
{
    D3DXMatrixMultiply(&c, &a, &b);
}

void MatrixEulerPosition(D3DXMATRIX& m, float x, float y, float z, float angleX, float angleY, float angleZ)
{
    D3DXMATRIX step;
    D3DXMatrixIdentity(&m);
    D3DXMatrixRotationX(&step, angleX);
    // Each step is multiplied on the right, so with row vectors it applies after those already in
    // m. Moving comes last, which keeps the position itself from being turned.
    MatrixMultiply(m, step, m);
    D3DXMatrixRotationY(&step, angleY);
    MatrixMultiply(m, step, m);
    D3DXMatrixRotationZ(&step, angleZ);
    MatrixMultiply(m, step, m);
    D3DXMatrixTranslation(&step, x, y, z);
    MatrixMultiply(m, step, m);
}

void MatrixFromPose(const D3DXVECTOR3& position, const D3DXQUATERNION& rotation, const D3DXVECTOR3& scale,
                    D3DXMATRIX& m)
{
    D3DXMATRIX scaling, turn, move, turnThenMove;
    D3DXMatrixScaling(&scaling, scale.x, scale.y, scale.z);
    D3DXMatrixRotationQuaternion(&turn, &rotation);
    D3DXMatrixTranslation(&move, position.x, position.y, position.z);
    MatrixMultiply(turn, move, turnThenMove);
    // Scaling stands on the left and so applies first; position is neither scaled nor turned.
    MatrixMultiply(scaling, turnThenMove, m);
}

void SetMaterialColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    const D3DCOLORVALUE colour = MakeColorValue(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
    Engine->Material.Diffuse = colour;
    Engine->Material.Ambient = colour;
    Engine->Device->SetMaterial(&Engine->Material);
}
