#pragma once
// The D3DX 8.1 shaped helpers: single-precision maths (row vectors,
// left-handed), textures from images in memory, render-target textures,
// the sprite and the text font.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/d3d/qv_d3d8.h"
#include "platform/rtl/com_ptr.h"

constexpr float D3DX_PI = 3.141592654f;
constexpr uint32_t D3DX_DEFAULT = 0xFFFFFFFFu;

constexpr uint32_t D3DX_FILTER_NONE = 1;
constexpr uint32_t D3DX_FILTER_POINT = 2;
constexpr uint32_t D3DX_FILTER_LINEAR = 3;
constexpr uint32_t D3DX_FILTER_TRIANGLE = 4;
constexpr uint32_t D3DX_FILTER_BOX = 5;

constexpr HRESULT D3DXERR_INVALIDDATA = MakeD3DError(2905);

struct D3DXVECTOR2 {
    float x = 0, y = 0;
    D3DXVECTOR2() = default;
    D3DXVECTOR2(float x_, float y_) : x(x_), y(y_) {}
};

struct D3DXVECTOR3 : D3DVECTOR {
    D3DXVECTOR3() = default;
    D3DXVECTOR3(float x_, float y_, float z_) : D3DVECTOR{x_, y_, z_} {}
    D3DXVECTOR3(const D3DVECTOR& v) : D3DVECTOR(v) {}
    D3DXVECTOR3 operator+(const D3DXVECTOR3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    D3DXVECTOR3 operator-(const D3DXVECTOR3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    D3DXVECTOR3 operator*(float f) const { return {x * f, y * f, z * f}; }
};

struct D3DXVECTOR4 {
    float x = 0, y = 0, z = 0, w = 0;
};

struct D3DXQUATERNION {
    float x = 0, y = 0, z = 0, w = 1;
};

struct D3DXMATRIX : D3DMATRIX {
    // Zero-filled.
    D3DXMATRIX() : D3DMATRIX{} {}
    D3DXMATRIX(const D3DMATRIX& m) : D3DMATRIX(m) {}
    D3DXMATRIX(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
               float m32, float m33, float m34, float m41, float m42, float m43, float m44);
    float& operator()(int row, int col) { return m[row][col]; }
    float operator()(int row, int col) const { return m[row][col]; }
    D3DXMATRIX operator*(const D3DXMATRIX& b) const;
};

// Matrices.
D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* Out);
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* Out, const D3DXVECTOR3* Eye, const D3DXVECTOR3* At, const D3DXVECTOR3* Up);
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* Out, float FovY, float Aspect, float ZNear, float ZFar);
// Out = M1 x M2; Out may be one of the inputs.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* Out, const D3DXMATRIX* M1, const D3DXMATRIX* M2);
// null (Out untouched) when M is singular; Determinant may be null.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* Out, float* Determinant, const D3DXMATRIX* M);
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* Out, float X, float Y, float Z);
D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* Out, float SX, float SY, float SZ);
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* Out, float Angle);
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* Out, float Angle);
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* Out, float Angle);
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* Out, const D3DXQUATERNION* Q);
// Scaling by Scaling, rotation by Rotation about RotationCenter, then
// translation by Translation, in the x-y plane (the sprite's placement).
D3DXMATRIX* D3DXMatrixTransformation2D(D3DXMATRIX* Out, const D3DXVECTOR2* Scaling, const D3DXVECTOR2* RotationCenter,
                                       float Rotation, const D3DXVECTOR2* Translation);

// Quaternions.
D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* Out, const D3DXVECTOR3* Axis, float Angle);
// The rotation Q1 followed by Q2 (the product Q2 Q1).
D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* Out, const D3DXQUATERNION* Q1, const D3DXQUATERNION* Q2);
// Along the shorter arc; linear for nearly equal rotations.
D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* Out, const D3DXQUATERNION* Q1, const D3DXQUATERNION* Q2, float T);

// Vectors.
float D3DXVec3Length(const D3DXVECTOR3* V);
float D3DXVec3Dot(const D3DXVECTOR3* V1, const D3DXVECTOR3* V2);
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* Out, const D3DXVECTOR3* V1, const D3DXVECTOR3* V2);
// The zero vector stays zero.
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* Out, const D3DXVECTOR3* V);
// (x, y, z, 1) x M.
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* Out, const D3DXVECTOR3* V, const D3DXMATRIX* M);
// (x, y, z, 1) x M divided by its w.
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* Out, const D3DXVECTOR3* V, const D3DXMATRIX* M);

// Textures.
enum D3DXIMAGE_FILEFORMAT : uint32_t {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
    D3DXIFF_PPM = 5,
    D3DXIFF_DIB = 6,
};

struct D3DXIMAGE_INFO {
    uint32_t Width = 0, Height = 0, Depth = 0, MipLevels = 0;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    D3DRESOURCETYPE ResourceType = D3DRTYPE_TEXTURE;
    D3DXIMAGE_FILEFORMAT ImageFileFormat = D3DXIFF_BMP;
};

// A texture from an image file held in memory (BMP, PNG, JPEG, TGA, GIF,
// PSD, HDR, PNM). Width or Height 0 or D3DX_DEFAULT take the image's size;
// MipLevels 0 or D3DX_DEFAULT make the whole chain; ColorKey (ARGB, 0 =
// none) turns matching pixels into transparent black. Palette is unused.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* Device, const void* SrcData, uint32_t SrcDataSize,
                                            uint32_t Width, uint32_t Height, uint32_t MipLevels, uint32_t Usage,
                                            D3DFORMAT Format, D3DPOOL Pool, uint32_t Filter, uint32_t MipFilter,
                                            D3DCOLOR ColorKey, D3DXIMAGE_INFO* SrcInfo, void* Palette,
                                            IDirect3DTexture8** Texture);
// An empty texture (a render target with D3DUSAGE_RENDERTARGET).
HRESULT D3DXCreateTexture(IDirect3DDevice8* Device, uint32_t Width, uint32_t Height, uint32_t MipLevels, uint32_t Usage,
                          D3DFORMAT Format, D3DPOOL Pool, IDirect3DTexture8** Texture);

// The sprite: draws textured screen quads at once, between Begin and End.
// Holds a reference on its device.
class ID3DXSprite : public D3DUnknown {
public:
    explicit ID3DXSprite(IDirect3DDevice8* device);
    ~ID3DXSprite() override;
    // Saves the states it changes and sets blending, filtering and stage 0.
    HRESULT Begin();
    // Draws SrcRect of Texture (null: whole texture) scaled by Scaling
    // (null: 1, 1), turned by Rotation radians about RotationCenter (in
    // scaled pixels) and moved by Translation, tinted with Color.
    HRESULT Draw(IDirect3DTexture8* SrcTexture, const RECT* SrcRect, const D3DXVECTOR2* Scaling,
                 const D3DXVECTOR2* RotationCenter, float Rotation, const D3DXVECTOR2* Translation, D3DCOLOR Color);
    // Puts back the states saved by Begin.
    HRESULT End();
    HRESULT OnLostDevice();
    HRESULT OnResetDevice();

private:
    struct SavedStates;
    IDirect3DDevice8* device_;
    std::unique_ptr<SavedStates> saved_;
    bool inBatch_ = false;
};

HRESULT D3DXCreateSprite(IDirect3DDevice8* Device, ID3DXSprite** Sprite);

// The system font a D3DX font is made from: a family name mapped to the
// closest installed font.
constexpr int32_t FW_DONTCARE = 0;
constexpr int32_t FW_NORMAL = 400;
constexpr int32_t FW_BOLD = 700;
constexpr uint8_t ANSI_CHARSET = 0;
constexpr uint8_t OUT_DEFAULT_PRECIS = 0;
constexpr uint8_t CLIP_DEFAULT_PRECIS = 0;
constexpr uint8_t DEFAULT_QUALITY = 0;
constexpr uint8_t DEFAULT_PITCH = 0;
constexpr uint8_t FF_DONTCARE = 0;

struct LOGFONT {
    int32_t lfHeight = 0; // negative: character height in pixels; positive: cell height
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = FW_DONTCARE;
    uint8_t lfItalic = 0, lfUnderline = 0, lfStrikeOut = 0, lfCharSet = ANSI_CHARSET;
    uint8_t lfOutPrecision = 0, lfClipPrecision = 0, lfQuality = 0, lfPitchAndFamily = 0;
    std::string lfFaceName;
};

struct TSystemFont {
    LOGFONT Description;
    std::string FileName; // the installed font file chosen for it
};
using HFONT = TSystemFont*;

// null when no font file can be found for the description.
HFONT CreateFontIndirect(const LOGFONT* Description);
HFONT CreateFont(int32_t Height, int32_t Width, int32_t Escapement, int32_t Orientation, int32_t Weight,
                 uint32_t Italic, uint32_t Underline, uint32_t StrikeOut, uint32_t CharSet, uint32_t OutPrecision,
                 uint32_t ClipPrecision, uint32_t Quality, uint32_t PitchAndFamily, const char* FaceName);
void DeleteObject(HFONT Font);

// DrawText formats.
constexpr uint32_t DT_TOP = 0x000;
constexpr uint32_t DT_LEFT = 0x000;
constexpr uint32_t DT_CENTER = 0x001;
constexpr uint32_t DT_RIGHT = 0x002;
constexpr uint32_t DT_VCENTER = 0x004;
constexpr uint32_t DT_BOTTOM = 0x008;
constexpr uint32_t DT_SINGLELINE = 0x020;
constexpr uint32_t DT_NOCLIP = 0x100;
constexpr uint32_t DT_CALCRECT = 0x400;

struct D3DXFontGlyphs;

// The text font: glyphs of the Windows-1252 characters rendered by FreeType
// into a texture, drawn as screen quads. Holds a reference on its device.
class ID3DXFont : public D3DUnknown {
public:
    ID3DXFont(IDirect3DDevice8* device, const TSystemFont& font);
    ~ID3DXFont() override;
    HRESULT Begin();
    // Draws Count bytes of Text (-1: up to the zero) in Rect with Format;
    // a rectangle with right or bottom below left or top does not clip.
    // Returns the height of the text drawn, 0 on failure.
    int32_t DrawText(const char* Text, int32_t Count, RECT* Rect, uint32_t Format, D3DCOLOR Color);
    HRESULT End();
    HRESULT OnLostDevice();
    HRESULT OnResetDevice();
    // Layer-internal: whether the glyphs loaded.
    bool Ready() const;

private:
    IDirect3DDevice8* device_;
    std::unique_ptr<D3DXFontGlyphs> glyphs_;
    TComPtr<ID3DXSprite> sprite_;
    bool begun_ = false;
};

// Makes the D3DX font from a system font; D3DERR_INVALIDCALL without one.
HRESULT D3DXCreateFont(IDirect3DDevice8* Device, HFONT Font, ID3DXFont** Result);
