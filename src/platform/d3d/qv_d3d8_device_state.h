#pragma once
// The device's state, shared by the units of the device layer (not by its
// callers): the Direct3D state tables, the bound objects and the GL objects
// of the back buffer.
#include <SDL.h>
#include <array>

#include <vector>

#include "platform/d3d/gl_api.h"
#include "platform/d3d/qv_d3d8.h"
#include "platform/d3d/qv_d3d8_bump.h"

// A framebuffer object made for a texture (colour) and a depth renderbuffer
// (0: none), both by GL name.
struct TFramebufferEntry {
    uint32_t ColourTexture = 0;
    uint32_t DepthRenderbuffer = 0;
    uint32_t Framebuffer = 0;
};

enum class TDeviceLoss { None, Lost, NotReset };

struct D3DDeviceState {
    SDL_Window* Window = nullptr;
    uint32_t WindowID = 0; // events name the window by it, also once the window is gone
    SDL_GLContext Context = nullptr;
    uint32_t Behaviour = 0;
    uint32_t MaxSamples = 0;
    D3DPRESENT_PARAMETERS Present{};
    TDeviceLoss Loss = TDeviceLoss::None;
    bool InScene = false;

    // Presenting waits for the display unless the presentation interval is
    // IMMEDIATE: through the swap where the driver paces it, else by sleeping
    // out the display's refresh period after the swap.
    bool PacedPresent = false;
    bool SwapPaces = false;     // the driver took a swap interval
    uint64_t RefreshPeriod = 0; // in ticks of SDL's performance counter
    uint64_t NextPresent = 0;   // when the sleeping limiter lets the next present through
    uint64_t LastPresent = 0;   // when the last swap returned
    int QuickSwaps = 0;         // swaps in a row that came back well within a period

    // The back buffer: colour and depth renderbuffers (multisampled when
    // asked) and, with multisampling, a single-sample copy to present from.
    // While the back buffer fits the window (see BackBufferFitsWindow) it is
    // drawn straight into the window's own framebuffer instead, and
    // presenting is only the swap: with a software rasteriser copying a frame
    // costs more than drawing an empty one.
    bool BackInWindow = false;
    bool DrawingToWindow = false;               // the window's framebuffer is bound: its rows run bottom up
    bool WindowDepthStencil = false;            // the window has 24 depth and 8 stencil bits
    bool WindowAlpha = false;                   // and 8 alpha bits
    PFNGLCLIPCONTROLPROC ClipControl = nullptr; // GL_ARB_clip_control, which drawing into the window needs
    uint32_t BackFramebuffer = 0;
    uint32_t BackColour = 0;
    uint32_t BackDepth = 0;
    uint32_t ResolveFramebuffer = 0;
    uint32_t ResolveColour = 0;
    IDirect3DSurface8* BackBuffer = nullptr;
    IDirect3DSurface8* AutoDepth = nullptr;
    uint32_t DefaultPoolAlive = 0;        // the caller's default-pool resources
    std::array<uint32_t, 8> LiveByType{}; // the caller's resources by D3DRESOURCETYPE

    IDirect3DSurface8* RenderTarget = nullptr;
    IDirect3DSurface8* DepthStencil = nullptr;
    std::vector<TFramebufferEntry> Framebuffers;
    uint32_t WhiteTexture = 0; // stands in on stages that read no texture
    TBumpProgram Bump;         // the bump-environment stage (Program 0: not offered)

    uint32_t RenderStates[D3DRS_COUNT] = {};
    uint32_t StageStates[D3DSTAGE_COUNT][D3DTSS_COUNT] = {};
    IDirect3DTexture8* Textures[D3DSTAGE_COUNT] = {};
    D3DMATRIX World{}, View{}, Projection{};
    D3DMATRIX TextureTransforms[D3DSTAGE_COUNT]{};
    D3DMATERIAL8 Material{};
    std::vector<D3DLIGHT8> Lights;
    std::vector<bool> LightsOn;
    D3DVIEWPORT8 Viewport{};

    // What the depth buffer holds: nothing since its clear, things inside
    // DepthBox (world space), or what cannot be told.
    enum class TDepthContent { Cleared, Box, Unknown } DepthContent = TDepthContent::Unknown;
    D3DVECTOR DepthBox[2]{};

    uint32_t FVF = 0;
    IDirect3DVertexBuffer8* Stream = nullptr;
    uint32_t StreamStride = 0;
    IDirect3DIndexBuffer8* Indices = nullptr;
    uint32_t BaseVertex = 0;
};

// Direct3D's state after creation and after every reset.
void ResetDeviceStateTables(D3DDeviceState& s);
// Puts the whole state into GL and draws vertexCount vertices from
// vertices (with the current vertex format and stride), indexed when
// indices is given.
void DrawWithState(D3DDeviceState& s, D3DPRIMITIVETYPE type, uint32_t vertexCount, const uint8_t* vertices,
                   uint32_t stride, const void* indices, uint32_t indexSize);
// The number of vertices a primitive count takes.
uint32_t VertexCountOf(D3DPRIMITIVETYPE type, uint32_t primitiveCount);
// Whether the vertex format gives screen positions (x, y, z, 1/w).
inline bool LayoutIsScreen(uint32_t fvf)
{
    return (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
}
// The box (minimum, maximum) round the positions (the first three floats)
// of count vertices; an empty box (minimum above maximum) for none.
void PositionsBox(const uint8_t* vertices, uint32_t count, uint32_t stride, D3DVECTOR box[2]);
// Adds a draw's vertices, whose positions lie in the box (model space), to
// what the depth buffer holds, when the draw writes depth.
void NoteDepthWrites(D3DDeviceState& s, bool screenVertices, const D3DVECTOR box[2]);
// A colour's red, green, blue and alpha as GL takes them, 0 to 1.
void ColourOf(D3DCOLOR c, float out[4]);
