/*
 * Draws a textured cube that moves with the camera, so its faces never come nearer. Load fills the
 * textures and the vertex buffer, and Render draws nothing until that buffer exists. Buffer,
 * textures and spin angles live at file scope, so every TSkyBox object shares them: constructing
 * one clears the textures and angles, and destroying one releases the textures and the buffer.
 * Engine must be set before Load or Render.
 */
#include "framework/u_SkyBox.h"

#include "framework/qv_engine.h"
#include "framework/u_helperfunctions.h"
#include "framework/u_texture.h"
#include "framework/u_typedefs.h"
#include "framework/u_zqHelperFunctions.h"
#include "platform/rtl/com_ptr.h"
#include "platform/rtl/rtl_files.h"
#include "platform/rtl/rtl_strings.h"

#include <array>
#include <cmath>

TSkyBox* SkyBox = nullptr;

namespace {

constexpr int Faces = 6;
// The order must match the faces in MakeCube, since one index picks the letter, the texture and
// the vertices.
constexpr const char* FaceLetters[Faces] = {"N", "E", "S", "W", "U", "D"};
constexpr float FullTurn = 2.0f * D3DX_PI;

std::array<TLitVertex, 4 * Faces> skyVertices{};
TComPtr<IDirect3DVertexBuffer8> skyBuffer;
D3DXVECTOR3 spin(0, 0, 0);
std::array<TQVTexture, Faces> faceTextures;

// The cube of half-size s, each face a strip of four vertices seen from
// inside, in the order north, east, south, west, up, down.
void MakeCube(float s)
{
    struct Corner {
        float x, y, z, u, v;
    };
    // Each strip starts bottom left, top left, bottom right as seen from inside, which is
    // clockwise, so D3DCULL_CCW keeps the inner sides. The corners lie s x 1.73 from the camera,
    // about 173 for s = 100, and the far plane must be beyond that.
    const Corner corners[4 * Faces] = {
        {-s, -s, s, 0, 1},  {-s, s, s, 0, 0},  {s, -s, s, 1, 1},   {s, s, s, 1, 0},   // north
        {s, -s, s, 0, 1},   {s, s, s, 0, 0},   {s, -s, -s, 1, 1},  {s, s, -s, 1, 0},  // east
        {s, -s, -s, 0, 1},  {s, s, -s, 0, 0},  {-s, -s, -s, 1, 1}, {-s, s, -s, 1, 0}, // south
        {-s, -s, -s, 0, 1}, {-s, s, -s, 0, 0}, {-s, -s, s, 1, 1},  {-s, s, s, 1, 0},  // west
        {-s, s, s, 0, 1},   {-s, s, -s, 0, 0}, {s, s, s, 1, 1},    {s, s, -s, 1, 0},  // up
        {-s, -s, -s, 0, 1}, {-s, -s, s, 0, 0}, {s, -s, -s, 1, 1},  {s, -s, s, 1, 0},  // down
    };
    for (size_t i = 0; i < skyVertices.size(); ++i) {
        const Corner& c = corners[i];
        skyVertices[i] = MakeLitVertex(c.x, c.y, c.z, 0xFFFFFFFF, c.u, c.v);
    }
}

// One turn of the spin: R := R x the turn about the axis by its angle as
// it stood, then the angle runs on (wrapping once above a full turn).
void SpinAbout(D3DXMATRIX& r, float& angle, float speed, D3DXMATRIX* (*rotation)(D3DXMATRIX*, float))
{
    // An axis with speed 0 is left out altogether, so an angle it gathered earlier is kept but not
    // applied.
    if (speed == 0)
        return;
    D3DXMATRIX turn;
    rotation(&turn, angle);
    D3DXMatrixMultiply(&r, &r, &turn);
    // Advancing after use means the first frame after a reset is drawn unturned. A speed of 0.5
    // with a frame of 0.02 seconds adds 0.01 radians.
    angle += Engine->ElapsedTime * speed;
    if (angle > FullTurn)
        angle -= FullTurn;
}

void ReleaseAll()
{
    for (TQVTexture& face : faceTextures)
        face.Texture = nullptr;
    skyBuffer.Reset();
}

} // namespace

TSkyBox::TSkyBox()
{
    ResetRotation();
    skyVertices = {};
    for (TQVTexture& face : faceTextures)
        face = TQVTexture{};
}

TSkyBox::~TSkyBox()
{
    ReleaseAll();
}

std::vector<std::string> TSkyBox::Load(const std::string& Base, const std::string& Ext, float Size, int32_t Key,
                                       bool SingleTexture)
{
    std::vector<std::string> white;
    for (int i = 0; i < Faces; ++i) {
        const std::string name = SingleTexture ? Base + Ext : Base + FaceLetters[i] + Ext;
        // A face whose file is missing or is no picture stays white.
        faceTextures[i].Texture = nullptr;
        if (!rtl::FileExists(name))
            white.push_back(rtl::QuotedPath(name) + " is missing");
        else if (FAILED(LoadTexture(name, 0, 0, faceTextures[i], 1, Key, true)))
            white.push_back(name + ": not a picture the texture loader reads");
    }
    MakeCube(Size);
    IDirect3DVertexBuffer8* buffer = nullptr;
    // Managed-pool buffers survive a device reset, so the cube needs no rebuilding then.
    CreateVertexBuffer(Engine->Device, D3DUSAGE_WRITEONLY, D3DFVF_LITVERTEX, D3DPOOL_MANAGED, skyVertices.data(),
                       sizeof(skyVertices), buffer);
    skyBuffer.Reset(buffer);
    return white;
}

void TSkyBox::Render(const D3DXVECTOR3& CamPos, float SpinX, float SpinY, float SpinZ, float AngleX, float AngleY,
                     float AngleZ)
{
    if (!skyBuffer)
        return; // not loaded
    IDirect3DDevice8* device = Engine->Device;
    // Clamping stops filtering at a face's border from blending in texels of the opposite border,
    // which would show as seams.
    device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    // With depth test and writing off, the box covers what was drawn before it and hides nothing
    // drawn later, so it belongs first in the frame.
    device->SetRenderState(D3DRS_ZENABLE, 0);
    device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    uint32_t lighting = 0;
    device->GetRenderState(D3DRS_LIGHTING, &lighting);
    device->SetRenderState(D3DRS_LIGHTING, 0);

    D3DXMATRIX base, r, world;
    MatrixEulerPosition(base, CamPos.x, CamPos.y, CamPos.z, AngleX, AngleY, AngleZ);
    D3DXMatrixIdentity(&r);
    SpinAbout(r, spin.x, SpinX, D3DXMatrixRotationX);
    SpinAbout(r, spin.y, SpinY, D3DXMatrixRotationY);
    SpinAbout(r, spin.z, SpinZ, D3DXMatrixRotationZ);
    // The spin comes first, about the cube's own centre; the fixed angles and the move to the
    // camera follow. Swapped, the spin would swing the cube around the world's origin.
    D3DXMatrixMultiply(&world, &r, &base);
    device->SetTransform(D3DTS_WORLD, &world);

    device->SetVertexShader(D3DFVF_LITVERTEX);
    device->SetStreamSource(0, skyBuffer, sizeof(TLitVertex));
    for (int i = 0; i < Faces; ++i) {
        device->SetTexture(0, faceTextures[i].Texture.get());
        // Four vertices per face: south, index 2, starts at vertex 8.
        device->DrawPrimitive(D3DPT_TRIANGLESTRIP, static_cast<uint32_t>(4 * i), 2);
    }

    device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
    // Only lighting returns to its former value; addressing and depth states are set to wrap and
    // on, whatever they were before.
    device->SetRenderState(D3DRS_LIGHTING, lighting);
    device->SetRenderState(D3DRS_ZENABLE, 1);
    device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
}

void TSkyBox::ResetRotation()
{
    spin = D3DXVECTOR3(0, 0, 0);
}

// The spin angles are kept, so a later Load carries on from them unless ResetRotation is called.
void TSkyBox::Destroy()
{
    ReleaseAll();
}

D3DXVECTOR3 TSkyBox::SpinAngles()
{
    return spin;
}
