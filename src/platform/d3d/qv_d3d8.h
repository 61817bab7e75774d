#pragma once
// The Direct3D 8 shaped device layer: the Direct3D object (adapters, modes,
// format and multisample checks, device creation), the device (states,
// transforms, lights, drawing, render targets, reset and loss) and its
// resources (vertex and index buffers, textures, surfaces). It draws with
// OpenGL 2.1 (compatibility profile) into a back-buffer framebuffer object
// that Present shows in the SDL window.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win/win_types.h"

struct SDL_Window;

using D3DCOLOR = uint32_t; // ARGB, stored in memory as the bytes B, G, R, A

constexpr uint32_t D3D_SDK_VERSION = 220;
constexpr uint32_t D3DADAPTER_DEFAULT = 0;

// Result codes of the device layer.
constexpr HRESULT MakeD3DError(uint32_t code)
{
    return static_cast<HRESULT>(0x88760000u | code);
}
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = MakeD3DError(2072);
constexpr HRESULT D3DERR_CONFLICTINGRENDERSTATE = MakeD3DError(2081);
constexpr HRESULT D3DERR_NOTFOUND = MakeD3DError(2150);
constexpr HRESULT D3DERR_MOREDATA = MakeD3DError(2151);
constexpr HRESULT D3DERR_DEVICELOST = MakeD3DError(2152);     // 0x88760868
constexpr HRESULT D3DERR_DEVICENOTRESET = MakeD3DError(2153); // 0x88760869
constexpr HRESULT D3DERR_NOTAVAILABLE = MakeD3DError(2154);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = MakeD3DError(380);
constexpr HRESULT D3DERR_INVALIDDEVICE = MakeD3DError(2155);
constexpr HRESULT D3DERR_INVALIDCALL = MakeD3DError(2156);
constexpr HRESULT D3DERR_DRIVERINVALIDCALL = MakeD3DError(2157);

enum D3DFORMAT : uint32_t {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_A8 = 28,
    D3DFMT_X4R4G4B4 = 30,
    D3DFMT_L8 = 50,
    D3DFMT_A8L8 = 51,
    D3DFMT_D16_LOCKABLE = 70,
    D3DFMT_D32 = 71,
    D3DFMT_D15S1 = 73,
    D3DFMT_D24S8 = 75,
    D3DFMT_D24X8 = 77,
    D3DFMT_D24X4S4 = 79,
    D3DFMT_D16 = 80,
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102,
};

enum D3DDEVTYPE : uint32_t { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2, D3DDEVTYPE_SW = 3 };

enum D3DRESOURCETYPE : uint32_t {
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VOLUME = 2,
    D3DRTYPE_TEXTURE = 3,
    D3DRTYPE_VOLUMETEXTURE = 4,
    D3DRTYPE_CUBETEXTURE = 5,
    D3DRTYPE_VERTEXBUFFER = 6,
    D3DRTYPE_INDEXBUFFER = 7,
};

enum D3DPOOL : uint32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2, D3DPOOL_SCRATCH = 3 };

enum D3DMULTISAMPLE_TYPE : uint32_t { D3DMULTISAMPLE_NONE = 0 }; // 2..16: that many samples

enum D3DSWAPEFFECT : uint32_t {
    D3DSWAPEFFECT_DISCARD = 1,
    D3DSWAPEFFECT_FLIP = 2,
    D3DSWAPEFFECT_COPY = 3,
    D3DSWAPEFFECT_COPY_VSYNC = 4,
};

enum D3DBACKBUFFER_TYPE : uint32_t { D3DBACKBUFFER_TYPE_MONO = 0 };

constexpr uint32_t D3DPRESENT_INTERVAL_DEFAULT = 0;
constexpr uint32_t D3DPRESENT_INTERVAL_ONE = 1;
constexpr uint32_t D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;
constexpr uint32_t D3DPRESENT_RATE_DEFAULT = 0;

// Behaviour flags of CreateDevice.
constexpr uint32_t D3DCREATE_FPU_PRESERVE = 0x02;
constexpr uint32_t D3DCREATE_MULTITHREADED = 0x04;
constexpr uint32_t D3DCREATE_PUREDEVICE = 0x10;
constexpr uint32_t D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr uint32_t D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
constexpr uint32_t D3DCREATE_MIXED_VERTEXPROCESSING = 0x80;

// Usage flags.
constexpr uint32_t D3DUSAGE_RENDERTARGET = 0x001;
constexpr uint32_t D3DUSAGE_DEPTHSTENCIL = 0x002;
constexpr uint32_t D3DUSAGE_WRITEONLY = 0x008;
constexpr uint32_t D3DUSAGE_SOFTWAREPROCESSING = 0x010;
constexpr uint32_t D3DUSAGE_DYNAMIC = 0x200;

// Lock flags.
constexpr uint32_t D3DLOCK_READONLY = 0x0010;
constexpr uint32_t D3DLOCK_NOSYSLOCK = 0x0800;
constexpr uint32_t D3DLOCK_NOOVERWRITE = 0x1000;
constexpr uint32_t D3DLOCK_DISCARD = 0x2000;

// Clear flags.
constexpr uint32_t D3DCLEAR_TARGET = 1;
constexpr uint32_t D3DCLEAR_ZBUFFER = 2;
constexpr uint32_t D3DCLEAR_STENCIL = 4;

// Fixed vertex formats.
constexpr uint32_t D3DFVF_XYZ = 0x002;
constexpr uint32_t D3DFVF_XYZRHW = 0x004;
constexpr uint32_t D3DFVF_POSITION_MASK = 0x00E;
constexpr uint32_t D3DFVF_NORMAL = 0x010;
constexpr uint32_t D3DFVF_PSIZE = 0x020;
constexpr uint32_t D3DFVF_DIFFUSE = 0x040;
constexpr uint32_t D3DFVF_SPECULAR = 0x080;
constexpr uint32_t D3DFVF_TEXCOUNT_MASK = 0xF00;
constexpr uint32_t D3DFVF_TEXCOUNT_SHIFT = 8;
constexpr uint32_t D3DFVF_TEX0 = 0x000;
constexpr uint32_t D3DFVF_TEX1 = 0x100;
constexpr uint32_t D3DFVF_TEX2 = 0x200;

enum D3DPRIMITIVETYPE : uint32_t {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};

enum D3DTRANSFORMSTATETYPE : uint32_t {
    D3DTS_VIEW = 2,
    D3DTS_PROJECTION = 3,
    D3DTS_TEXTURE0 = 16,
    D3DTS_TEXTURE1 = 17,
    D3DTS_TEXTURE2 = 18,
    D3DTS_TEXTURE3 = 19,
    D3DTS_TEXTURE4 = 20,
    D3DTS_TEXTURE5 = 21,
    D3DTS_TEXTURE6 = 22,
    D3DTS_TEXTURE7 = 23,
    D3DTS_WORLD = 256,
};

enum D3DRENDERSTATETYPE : uint32_t {
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_SHADEMODE = 9,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_LASTPIXEL = 16,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_DITHERENABLE = 26,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_FOGENABLE = 28,
    D3DRS_SPECULARENABLE = 29,
    D3DRS_FOGCOLOR = 34,
    D3DRS_FOGTABLEMODE = 35,
    D3DRS_FOGSTART = 36,
    D3DRS_FOGEND = 37,
    D3DRS_FOGDENSITY = 38,
    D3DRS_RANGEFOGENABLE = 48,
    D3DRS_STENCILENABLE = 52,
    D3DRS_STENCILFAIL = 53,
    D3DRS_STENCILZFAIL = 54,
    D3DRS_STENCILPASS = 55,
    D3DRS_STENCILFUNC = 56,
    D3DRS_STENCILREF = 57,
    D3DRS_STENCILMASK = 58,
    D3DRS_STENCILWRITEMASK = 59,
    D3DRS_TEXTUREFACTOR = 60,
    D3DRS_CLIPPING = 136,
    D3DRS_LIGHTING = 137,
    D3DRS_AMBIENT = 139,
    D3DRS_FOGVERTEXMODE = 140,
    D3DRS_COLORVERTEX = 141,
    D3DRS_LOCALVIEWER = 142,
    D3DRS_NORMALIZENORMALS = 143,
    D3DRS_DIFFUSEMATERIALSOURCE = 145,
    D3DRS_SPECULARMATERIALSOURCE = 146,
    D3DRS_AMBIENTMATERIALSOURCE = 147,
    D3DRS_EMISSIVEMATERIALSOURCE = 148,
    D3DRS_MULTISAMPLEANTIALIAS = 161,
    D3DRS_MULTISAMPLEMASK = 162,
    D3DRS_COLORWRITEENABLE = 168,
    // Two-sided stencil, as later Direct3D versions have it: while on, the
    // STENCIL* operations apply to clockwise triangles and the CCW_ ones to
    // counter-clockwise ones, so that one draw with culling off counts both
    // sides of a volume.
    D3DRS_TWOSIDEDSTENCILMODE = 185,
    D3DRS_CCW_STENCILFAIL = 186,
    D3DRS_CCW_STENCILZFAIL = 187,
    D3DRS_CCW_STENCILPASS = 188,
    D3DRS_CCW_STENCILFUNC = 189,
};
constexpr uint32_t D3DRS_COUNT = 256; // size of the render-state table

enum D3DZBUFFERTYPE : uint32_t { D3DZB_FALSE = 0, D3DZB_TRUE = 1, D3DZB_USEW = 2 };
enum D3DFILLMODE : uint32_t { D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3 };
enum D3DSHADEMODE : uint32_t { D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2, D3DSHADE_PHONG = 3 };
enum D3DCULL : uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
enum D3DFOGMODE : uint32_t { D3DFOG_NONE = 0, D3DFOG_EXP = 1, D3DFOG_EXP2 = 2, D3DFOG_LINEAR = 3 };
enum D3DMATERIALCOLORSOURCE : uint32_t { D3DMCS_MATERIAL = 0, D3DMCS_COLOR1 = 1, D3DMCS_COLOR2 = 2 };

enum D3DBLEND : uint32_t {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
    D3DBLEND_SRCALPHASAT = 11,
};

enum D3DCMPFUNC : uint32_t {
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
};

enum D3DSTENCILOP : uint32_t {
    D3DSTENCILOP_KEEP = 1,
    D3DSTENCILOP_ZERO = 2,
    D3DSTENCILOP_REPLACE = 3,
    D3DSTENCILOP_INCRSAT = 4,
    D3DSTENCILOP_DECRSAT = 5,
    D3DSTENCILOP_INVERT = 6,
    D3DSTENCILOP_INCR = 7, // wraps
    D3DSTENCILOP_DECR = 8, // wraps
};

enum D3DTEXTURESTAGESTATETYPE : uint32_t {
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_BUMPENVMAT00 = 7,
    D3DTSS_BUMPENVMAT01 = 8,
    D3DTSS_BUMPENVMAT10 = 9,
    D3DTSS_BUMPENVMAT11 = 10,
    D3DTSS_TEXCOORDINDEX = 11,
    D3DTSS_ADDRESSU = 13,
    D3DTSS_ADDRESSV = 14,
    D3DTSS_BORDERCOLOR = 15,
    D3DTSS_MAGFILTER = 16,
    D3DTSS_MINFILTER = 17,
    D3DTSS_MIPFILTER = 18,
    D3DTSS_MIPMAPLODBIAS = 19,
    D3DTSS_MAXMIPLEVEL = 20,
    D3DTSS_MAXANISOTROPY = 21,
    D3DTSS_BUMPENVLSCALE = 22,
    D3DTSS_BUMPENVLOFFSET = 23,
    D3DTSS_TEXTURETRANSFORMFLAGS = 24,
    D3DTSS_ADDRESSW = 25,
    D3DTSS_COLORARG0 = 26,
    D3DTSS_ALPHAARG0 = 27,
    D3DTSS_RESULTARG = 28,
};
constexpr uint32_t D3DTSS_COUNT = 29; // size of one stage's state table
constexpr uint32_t D3DSTAGE_COUNT = 8;

enum D3DTEXTUREOP : uint32_t {
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
    D3DTOP_MODULATE2X = 5,
    D3DTOP_MODULATE4X = 6,
    D3DTOP_ADD = 7,
    D3DTOP_ADDSIGNED = 8,
    D3DTOP_ADDSIGNED2X = 9,
    D3DTOP_SUBTRACT = 10,
    D3DTOP_ADDSMOOTH = 11,
    D3DTOP_BLENDDIFFUSEALPHA = 12,
    D3DTOP_BLENDTEXTUREALPHA = 13,
    D3DTOP_BLENDFACTORALPHA = 14,
    D3DTOP_BLENDTEXTUREALPHAPM = 15,
    D3DTOP_BLENDCURRENTALPHA = 16,
    D3DTOP_BUMPENVMAP = 22,
    D3DTOP_BUMPENVMAPLUMINANCE = 23,
    D3DTOP_DOTPRODUCT3 = 24,
};

// Texture-stage arguments.
constexpr uint32_t D3DTA_SELECTMASK = 0x0F;
constexpr uint32_t D3DTA_DIFFUSE = 0x00;
constexpr uint32_t D3DTA_CURRENT = 0x01;
constexpr uint32_t D3DTA_TEXTURE = 0x02;
constexpr uint32_t D3DTA_TFACTOR = 0x03;
constexpr uint32_t D3DTA_SPECULAR = 0x04;
constexpr uint32_t D3DTA_COMPLEMENT = 0x10;
constexpr uint32_t D3DTA_ALPHAREPLICATE = 0x20;

enum D3DTEXTUREADDRESS : uint32_t {
    D3DTADDRESS_WRAP = 1,
    D3DTADDRESS_MIRROR = 2,
    D3DTADDRESS_CLAMP = 3,
    D3DTADDRESS_BORDER = 4,
};

enum D3DTEXTUREFILTERTYPE : uint32_t {
    D3DTEXF_NONE = 0,
    D3DTEXF_POINT = 1,
    D3DTEXF_LINEAR = 2,
    D3DTEXF_ANISOTROPIC = 3,
};

// Texture coordinate sources (D3DTSS_TEXCOORDINDEX, high word).
constexpr uint32_t D3DTSS_TCI_PASSTHRU = 0x00000;
constexpr uint32_t D3DTSS_TCI_CAMERASPACENORMAL = 0x10000;
constexpr uint32_t D3DTSS_TCI_CAMERASPACEPOSITION = 0x20000;
constexpr uint32_t D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR = 0x30000;

enum D3DTEXTURETRANSFORMFLAGS : uint32_t {
    D3DTTFF_DISABLE = 0,
    D3DTTFF_COUNT1 = 1,
    D3DTTFF_COUNT2 = 2,
    D3DTTFF_COUNT3 = 3,
    D3DTTFF_COUNT4 = 4,
    D3DTTFF_PROJECTED = 256,
};

enum D3DLIGHTTYPE : uint32_t { D3DLIGHT_POINT = 1, D3DLIGHT_SPOT = 2, D3DLIGHT_DIRECTIONAL = 3 };

// Capability bits the layer reports or the callers test.
constexpr uint32_t D3DCAPS2_CANRENDERWINDOWED = 0x00080000;
constexpr uint32_t D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x00010000;
constexpr uint32_t D3DDEVCAPS_PUREDEVICE = 0x00100000;
constexpr uint32_t D3DPMISCCAPS_CULLNONE = 0x00000010;
constexpr uint32_t D3DPMISCCAPS_CULLCW = 0x00000020;
constexpr uint32_t D3DPMISCCAPS_CULLCCW = 0x00000040;
constexpr uint32_t D3DPMISCCAPS_NULLREFERENCE = 0x00001000;
constexpr uint32_t D3DPRASTERCAPS_DITHER = 0x00000001;
constexpr uint32_t D3DPRASTERCAPS_FOGVERTEX = 0x00000080;
constexpr uint32_t D3DPRASTERCAPS_FOGTABLE = 0x00000100;
constexpr uint32_t D3DPRASTERCAPS_WFOG = 0x00100000;
constexpr uint32_t D3DPRASTERCAPS_ZFOG = 0x00200000;
constexpr uint32_t D3DSTENCILCAPS_KEEP = 0x01;
constexpr uint32_t D3DSTENCILCAPS_ZERO = 0x02;
constexpr uint32_t D3DSTENCILCAPS_REPLACE = 0x04;
constexpr uint32_t D3DSTENCILCAPS_INCRSAT = 0x08;
constexpr uint32_t D3DSTENCILCAPS_DECRSAT = 0x10;
constexpr uint32_t D3DSTENCILCAPS_INVERT = 0x20;
constexpr uint32_t D3DSTENCILCAPS_INCR = 0x40;
constexpr uint32_t D3DSTENCILCAPS_DECR = 0x80;
constexpr uint32_t D3DSTENCILCAPS_TWOSIDED = 0x100; // D3DRS_TWOSIDEDSTENCILMODE is offered
constexpr uint32_t D3DTEXOPCAPS_DISABLE = 0x00000001;
constexpr uint32_t D3DTEXOPCAPS_SELECTARG1 = 0x00000002;
constexpr uint32_t D3DTEXOPCAPS_SELECTARG2 = 0x00000004;
constexpr uint32_t D3DTEXOPCAPS_MODULATE = 0x00000008;
constexpr uint32_t D3DTEXOPCAPS_MODULATE2X = 0x00000010;
constexpr uint32_t D3DTEXOPCAPS_MODULATE4X = 0x00000020;
constexpr uint32_t D3DTEXOPCAPS_ADD = 0x00000040;
constexpr uint32_t D3DTEXOPCAPS_BLENDFACTORALPHA = 0x00002000;
constexpr uint32_t D3DTEXOPCAPS_BUMPENVMAP = 0x00200000;
constexpr uint32_t D3DTEXOPCAPS_BUMPENVMAPLUMINANCE = 0x00400000;

struct D3DVECTOR {
    float x = 0, y = 0, z = 0;
};

struct D3DCOLORVALUE {
    float r = 0, g = 0, b = 0, a = 0;
};

// Row-major 4 x 4 matrix; points are row vectors multiplied from the left.
// Its elements are reached by name (_11 .. _44) or by index (m[row][col]).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
struct D3DMATRIX {
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
};
#pragma GCC diagnostic pop

struct D3DRECT {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct D3DVIEWPORT8 {
    uint32_t X = 0, Y = 0, Width = 0, Height = 0;
    float MinZ = 0, MaxZ = 1;
};

struct D3DMATERIAL8 {
    D3DCOLORVALUE Diffuse, Ambient, Specular, Emissive;
    float Power = 0;
};

struct D3DLIGHT8 {
    D3DLIGHTTYPE Type = D3DLIGHT_DIRECTIONAL;
    D3DCOLORVALUE Diffuse, Specular, Ambient;
    D3DVECTOR Position, Direction;
    float Range = 0, Falloff = 0;
    float Attenuation0 = 0, Attenuation1 = 0, Attenuation2 = 0;
    float Theta = 0, Phi = 0;
};

struct D3DDISPLAYMODE {
    uint32_t Width = 0, Height = 0, RefreshRate = 0;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
};

struct D3DPRESENT_PARAMETERS {
    uint32_t BackBufferWidth = 0, BackBufferHeight = 0;
    D3DFORMAT BackBufferFormat = D3DFMT_UNKNOWN;
    uint32_t BackBufferCount = 0;
    D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
    D3DSWAPEFFECT SwapEffect = D3DSWAPEFFECT_DISCARD;
    SDL_Window* hDeviceWindow = nullptr;
    uint32_t Windowed = 0;
    uint32_t EnableAutoDepthStencil = 0;
    D3DFORMAT AutoDepthStencilFormat = D3DFMT_UNKNOWN;
    uint32_t Flags = 0;
    uint32_t FullScreen_RefreshRateInHz = 0;
    uint32_t FullScreen_PresentationInterval = 0;
};

struct D3DSURFACE_DESC {
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    D3DRESOURCETYPE Type = D3DRTYPE_SURFACE;
    uint32_t Usage = 0;
    D3DPOOL Pool = D3DPOOL_DEFAULT;
    uint32_t Size = 0;
    D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
    uint32_t Width = 0, Height = 0;
};

struct D3DVERTEXBUFFER_DESC {
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    D3DRESOURCETYPE Type = D3DRTYPE_VERTEXBUFFER;
    uint32_t Usage = 0;
    D3DPOOL Pool = D3DPOOL_DEFAULT;
    uint32_t Size = 0;
    uint32_t FVF = 0;
};

struct D3DCAPS8 {
    D3DDEVTYPE DeviceType = D3DDEVTYPE_HAL;
    uint32_t AdapterOrdinal = 0;
    uint32_t Caps = 0, Caps2 = 0, Caps3 = 0;
    uint32_t PresentationIntervals = 0;
    uint32_t CursorCaps = 0;
    uint32_t DevCaps = 0;
    uint32_t PrimitiveMiscCaps = 0;
    uint32_t RasterCaps = 0;
    uint32_t ZCmpCaps = 0, SrcBlendCaps = 0, DestBlendCaps = 0, AlphaCmpCaps = 0;
    uint32_t ShadeCaps = 0, TextureCaps = 0, TextureFilterCaps = 0;
    uint32_t CubeTextureFilterCaps = 0, VolumeTextureFilterCaps = 0;
    uint32_t TextureAddressCaps = 0, VolumeTextureAddressCaps = 0;
    uint32_t LineCaps = 0;
    uint32_t MaxTextureWidth = 0, MaxTextureHeight = 0, MaxVolumeExtent = 0;
    uint32_t MaxTextureRepeat = 0, MaxTextureAspectRatio = 0, MaxAnisotropy = 0;
    float MaxVertexW = 0;
    float GuardBandLeft = 0, GuardBandTop = 0, GuardBandRight = 0, GuardBandBottom = 0;
    float ExtentsAdjust = 0;
    uint32_t StencilCaps = 0;
    uint32_t FVFCaps = 0;
    uint32_t TextureOpCaps = 0;
    uint32_t MaxTextureBlendStages = 0, MaxSimultaneousTextures = 0;
    uint32_t VertexProcessingCaps = 0;
    uint32_t MaxActiveLights = 0, MaxUserClipPlanes = 0;
    uint32_t MaxVertexBlendMatrices = 0, MaxVertexBlendMatrixIndex = 0;
    float MaxPointSize = 0;
    uint32_t MaxPrimitiveCount = 0, MaxVertexIndex = 0;
    uint32_t MaxStreams = 0, MaxStreamStride = 0;
    uint32_t VertexShaderVersion = 0, MaxVertexShaderConst = 0;
    uint32_t PixelShaderVersion = 0;
    float MaxPixelShaderValue = 0;
};

class IDirect3DDevice8;
struct D3DDeviceState;

// Reference counting shared by every object of the layer: created with one
// reference, deleted when Release drops the last.
class D3DUnknown {
public:
    D3DUnknown() = default;
    D3DUnknown(const D3DUnknown&) = delete;
    D3DUnknown& operator=(const D3DUnknown&) = delete;
    virtual uint32_t AddRef();
    virtual uint32_t Release();
    uint32_t RefCount() const { return refCount_; }

protected:
    virtual ~D3DUnknown() = default;

private:
    uint32_t refCount_ = 1;
};

// The objects below show only their Direct3D calls. Their inner parts (how
// the layer makes them, their GL names and bytes, the device's bookkeeping)
// are private: the layer's own units reach them as friends, or through
// D3DLayer (qv_d3d8_internal.h), which is not for use outside the layer.
struct D3DLayer;

// A device resource: remembers its pool so that Reset can refuse while
// default-pool objects are alive. Holds a reference on its device. The
// device's own back buffer and depth buffer belong to the device (which
// holds their first reference): they hold the device while anyone else
// holds them.
class D3DResource : public D3DUnknown {
public:
    uint32_t AddRef() override;
    uint32_t Release() override;

protected:
    D3DResource(IDirect3DDevice8* device, D3DRESOURCETYPE type, D3DPOOL pool, bool ownedByDevice = false);
    ~D3DResource() override;
    D3DPOOL Pool() const { return pool_; }
    D3DRESOURCETYPE Type() const { return type_; }
    IDirect3DDevice8* Device() const { return device_; }

private:
    friend class IDirect3DDevice8;
    IDirect3DDevice8* device_;
    D3DRESOURCETYPE type_;
    D3DPOOL pool_;
    bool ownedByDevice_;
};

// A vertex buffer: its bytes live in memory and are handed to GL at draw time.
class IDirect3DVertexBuffer8 : public D3DResource {
public:
    // Locks SizeToLock bytes from OffsetToLock (0 and 0: the whole buffer).
    HRESULT Lock(uint32_t OffsetToLock, uint32_t SizeToLock, uint8_t** Data, uint32_t Flags);
    HRESULT Unlock();
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* Desc) const;

private:
    friend class IDirect3DDevice8;
    IDirect3DVertexBuffer8(IDirect3DDevice8* device, uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool);
    const uint8_t* Bytes() const { return bytes_.data(); }
    uint32_t Length() const { return static_cast<uint32_t>(bytes_.size()); }
    // The box round the positions of the whole buffer read with the stride,
    // kept until the buffer is locked again.
    const D3DVECTOR* PositionBox(uint32_t stride);

    std::vector<uint8_t> bytes_;
    uint32_t usage_;
    uint32_t fvf_;
    bool locked_ = false;
    uint32_t boxStride_ = 0; // 0: no box kept
    D3DVECTOR box_[2]{};
};

class IDirect3DIndexBuffer8 : public D3DResource {
public:
    HRESULT Lock(uint32_t OffsetToLock, uint32_t SizeToLock, uint8_t** Data, uint32_t Flags);
    HRESULT Unlock();

private:
    friend class IDirect3DDevice8;
    IDirect3DIndexBuffer8(IDirect3DDevice8* device, uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool);
    D3DFORMAT Format() const { return format_; }
    const uint8_t* Bytes() const { return bytes_.data(); }
    uint32_t Length() const { return static_cast<uint32_t>(bytes_.size()); }

    std::vector<uint8_t> bytes_;
    D3DFORMAT format_;
    bool locked_ = false;
};

class IDirect3DTexture8;

// A surface: a level of a texture, the back buffer, or a depth-stencil
// buffer. Holds a reference on the texture it belongs to.
class IDirect3DSurface8 : public D3DResource {
public:
    HRESULT GetDesc(D3DSURFACE_DESC* Desc) const;

private:
    friend class IDirect3DDevice8;
    friend class IDirect3DTexture8;
    enum class Kind { BackBuffer, DepthStencil, TextureLevel };
    IDirect3DSurface8(IDirect3DDevice8* device, Kind kind, const D3DSURFACE_DESC& desc, IDirect3DTexture8* texture,
                      uint32_t glObject, bool ownedByDevice = false);
    ~IDirect3DSurface8() override;
    const D3DSURFACE_DESC& Desc() const { return desc_; }
    Kind SurfaceKind() const { return kind_; }
    IDirect3DTexture8* Texture() const { return texture_; }
    uint32_t GLObject() const { return glObject_; } // texture or renderbuffer name

    Kind kind_;
    D3DSURFACE_DESC desc_;
    IDirect3DTexture8* texture_;
    uint32_t glObject_;
};

// A 2-D texture with its own GL texture object. Sampler states of the stage
// it is bound to are applied to it at draw time.
class IDirect3DTexture8 : public D3DResource {
public:
    HRESULT GetLevelDesc(uint32_t Level, D3DSURFACE_DESC* Desc) const;
    HRESULT GetSurfaceLevel(uint32_t Level, IDirect3DSurface8** Surface);
    uint32_t GetLevelCount() const { return levels_; }

private:
    friend class IDirect3DDevice8;
    friend struct D3DLayer;
    IDirect3DTexture8(IDirect3DDevice8* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                      D3DFORMAT format, D3DPOOL pool);
    ~IDirect3DTexture8() override;
    // Fills level 0 from RGBA bytes (top row first) and derives the other
    // levels from it.
    void Upload(const uint8_t* rgba);
    uint32_t GLTexture() const { return glTexture_; }
    D3DFORMAT Format() const { return format_; }
    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }

    uint32_t width_, height_, levels_, usage_;
    D3DFORMAT format_;
    uint32_t glTexture_ = 0;
    uint32_t appliedSampler_[4] = {0, 0, 0, 0}; // address u, v, min, mag (GL enums) last applied
};

// The device: the state tables of Direct3D 8 translated to GL at draw time.
class IDirect3DDevice8 : public D3DUnknown {
public:
    HRESULT TestCooperativeLevel();
    HRESULT Reset(D3DPRESENT_PARAMETERS* PresentationParameters);
    HRESULT Present(const RECT* SourceRect, const RECT* DestRect, SDL_Window* DestWindowOverride,
                    const void* DirtyRegion);
    HRESULT GetBackBuffer(uint32_t BackBuffer, D3DBACKBUFFER_TYPE Type, IDirect3DSurface8** Surface);
    HRESULT GetDeviceCaps(D3DCAPS8* Caps) const;
    HRESULT GetDisplayMode(D3DDISPLAYMODE* Mode) const;

    HRESULT Clear(uint32_t Count, const D3DRECT* Rects, uint32_t Flags, D3DCOLOR Color, float Z, uint32_t Stencil);
    HRESULT BeginScene();
    HRESULT EndScene();

    HRESULT SetRenderState(D3DRENDERSTATETYPE State, uint32_t Value);
    HRESULT GetRenderState(D3DRENDERSTATETYPE State, uint32_t* Value) const;
    HRESULT SetTextureStageState(uint32_t Stage, D3DTEXTURESTAGESTATETYPE Type, uint32_t Value);
    HRESULT GetTextureStageState(uint32_t Stage, D3DTEXTURESTAGESTATETYPE Type, uint32_t* Value) const;
    HRESULT SetTexture(uint32_t Stage, IDirect3DTexture8* Texture);
    HRESULT GetTexture(uint32_t Stage, IDirect3DTexture8** Texture) const;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* Matrix);
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* Matrix) const;
    HRESULT SetMaterial(const D3DMATERIAL8* Material);
    HRESULT GetMaterial(D3DMATERIAL8* Material) const;
    HRESULT SetLight(uint32_t Index, const D3DLIGHT8* Light);
    HRESULT GetLight(uint32_t Index, D3DLIGHT8* Light) const;
    HRESULT LightEnable(uint32_t Index, uint32_t Enable);
    HRESULT SetViewport(const D3DVIEWPORT8* Viewport);
    HRESULT GetViewport(D3DVIEWPORT8* Viewport) const;

    HRESULT SetVertexShader(uint32_t FVF);
    HRESULT SetStreamSource(uint32_t StreamNumber, IDirect3DVertexBuffer8* StreamData, uint32_t Stride);
    HRESULT SetIndices(IDirect3DIndexBuffer8* IndexData, uint32_t BaseVertexIndex);
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, uint32_t StartVertex, uint32_t PrimitiveCount);
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, uint32_t MinIndex, uint32_t NumVertices,
                                 uint32_t StartIndex, uint32_t PrimitiveCount);
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, uint32_t PrimitiveCount, const void* VertexData,
                            uint32_t VertexStride);

    HRESULT CreateVertexBuffer(uint32_t Length, uint32_t Usage, uint32_t FVF, D3DPOOL Pool,
                               IDirect3DVertexBuffer8** VertexBuffer);
    HRESULT CreateIndexBuffer(uint32_t Length, uint32_t Usage, D3DFORMAT Format, D3DPOOL Pool,
                              IDirect3DIndexBuffer8** IndexBuffer);
    HRESULT CreateTexture(uint32_t Width, uint32_t Height, uint32_t Levels, uint32_t Usage, D3DFORMAT Format,
                          D3DPOOL Pool, IDirect3DTexture8** Texture);
    HRESULT CreateDepthStencilSurface(uint32_t Width, uint32_t Height, D3DFORMAT Format,
                                      D3DMULTISAMPLE_TYPE MultiSample, IDirect3DSurface8** Surface);
    HRESULT GetRenderTarget(IDirect3DSurface8** RenderTarget);
    HRESULT GetDepthStencilSurface(IDirect3DSurface8** ZStencilSurface);
    HRESULT SetRenderTarget(IDirect3DSurface8* RenderTarget, IDirect3DSurface8* NewZStencil);

    // --- Beyond Direct3D: hooks for tests and for reading frames back ---

    // Loses the device as a full-screen device loses it when the focus goes:
    // TestCooperativeLevel gives DEVICELOST until RestoreLostDevice, then
    // DEVICENOTRESET until a Reset succeeds.
    void SimulateDeviceLoss();
    void RestoreLostDevice();
    // Reads the current render target back as ARGB pixels, top row first.
    std::vector<uint32_t> ReadRenderTarget(uint32_t* Width, uint32_t* Height);
    // Maps a window pixel to a back-buffer pixel (full screen scales).
    POINT WindowToBackBuffer(POINT windowPixel) const;
    // The box in world space round everything drawn into the depth buffer
    // since it was cleared (draws with the depth test and depth writes on).
    // D3DERR_NOTFOUND when nothing was drawn there, or when the box cannot
    // be told: screen vertices wrote depth, or the depth surface changed
    // without being cleared.
    HRESULT GetDepthExtent(D3DVECTOR* Min, D3DVECTOR* Max) const;

    // The resources of the type the caller holds (the device's own back and
    // depth buffers not counted).
    uint32_t LiveResources(D3DRESOURCETYPE Type) const;

private:
    friend class IDirect3D8;
    friend class D3DResource;
    friend struct D3DLayer;
    friend class IDirect3DSurface8;
    friend class IDirect3DTexture8;
    // Made by IDirect3D8::CreateDevice; with bumpEnvMap it builds the
    // program of the bump-environment stage.
    IDirect3DDevice8(SDL_Window* window, void* glContext, uint32_t behaviour, uint32_t maxSamples, bool bumpEnvMap);
    ~IDirect3DDevice8() override;
    // Set-up by CreateDevice and Reset, and the bookkeeping of resources.
    HRESULT Initialise(const D3DPRESENT_PARAMETERS& pp);
    void ResourceCreated(const D3DResource& resource);
    void ResourceDestroyed(const D3DResource& resource);
    void SurfaceDestroyed(const IDirect3DSurface8& surface);
    void TextureDestroyed(const IDirect3DTexture8& texture);

    HRESULT BuildBackBuffer(const D3DPRESENT_PARAMETERS& pp);
    void ReleaseBackBuffer();
    void ApplyWindowMode();
    void BindRenderTarget();
    void PresentOffscreenBackBuffer();
    void ForgetFramebuffers(uint32_t colourTexture, uint32_t depthRenderbuffer);
    void FullViewport();
    D3DMATRIX* TransformSlot(D3DTRANSFORMSTATETYPE State) const;

    std::unique_ptr<D3DDeviceState> s_;
};

// The Direct3D object: one adapter (the SDL display 0) with the modes of
// the display-mode provider.
class IDirect3D8 : public D3DUnknown {
public:
    uint32_t GetAdapterCount() const;
    uint32_t GetAdapterModeCount(uint32_t Adapter) const;
    HRESULT EnumAdapterModes(uint32_t Adapter, uint32_t Mode, D3DDISPLAYMODE* DisplayMode) const;
    HRESULT GetAdapterDisplayMode(uint32_t Adapter, D3DDISPLAYMODE* DisplayMode) const;
    HRESULT GetDeviceCaps(uint32_t Adapter, D3DDEVTYPE DeviceType, D3DCAPS8* Caps) const;
    HRESULT CheckDeviceType(uint32_t Adapter, D3DDEVTYPE CheckType, D3DFORMAT DisplayFormat, D3DFORMAT BackBufferFormat,
                            uint32_t Windowed) const;
    HRESULT CheckDeviceFormat(uint32_t Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat, uint32_t Usage,
                              D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) const;
    HRESULT CheckDepthStencilMatch(uint32_t Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat,
                                   D3DFORMAT RenderTargetFormat, D3DFORMAT DepthStencilFormat) const;
    HRESULT CheckDeviceMultiSampleType(uint32_t Adapter, D3DDEVTYPE DeviceType, D3DFORMAT SurfaceFormat,
                                       uint32_t Windowed, D3DMULTISAMPLE_TYPE MultiSampleType) const;
    // The window (hDeviceWindow, else FocusWindow) must have been made with
    // SDL_WINDOW_OPENGL; the device makes its GL 2.1 context on it. A
    // full-screen device (Windowed 0) turns the window into a desktop-sized
    // one and shows the back buffer scaled; a windowed one gives it back.
    HRESULT CreateDevice(uint32_t Adapter, D3DDEVTYPE DeviceType, SDL_Window* FocusWindow, uint32_t BehaviorFlags,
                         D3DPRESENT_PARAMETERS* PresentationParameters, IDirect3DDevice8** ReturnedDevice);

private:
    friend IDirect3D8* Direct3DCreate8(uint32_t SDKVersion);
    IDirect3D8() = default;
    ~IDirect3D8() override;
    uint32_t maxSamples_ = 0; // learnt from the first device's context
    bool bumpBuilt_ = true;   // whether the last device could build the bump program
};

// The Direct3D object, or null when the video system cannot start.
IDirect3D8* Direct3DCreate8(uint32_t SDKVersion);

// The bump-environment stage (D3DTOP_BUMPENVMAP with the BUMPENVMAT states)
// is drawn by a small fragment program. Switched off, devices made
// afterwards neither report it nor draw it (the stage then draws as
// disabled). It starts off when the environment sets STACKVALE_NO_BUMPENVMAP
// to anything but "0".
void SetBumpEnvMapAllowed(bool allowed);
bool BumpEnvMapAllowed();
