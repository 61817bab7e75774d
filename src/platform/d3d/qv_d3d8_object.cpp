// The Direct3D object: the one adapter, its modes and capabilities, the
// format checks and device creation over an SDL window with a GL context.
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/d3d/display_modes.h"
#include "platform/d3d/gl_api.h"
#include "platform/d3d/qv_d3d8.h"
#include "platform/d3d/qv_d3d8_device_state.h"

namespace {

// Answers adapter, mode and format queries from fixed tables and SDL's desktop data, and turns an
// SDL window into a device. CreateDevice makes the GL context first, then records the sample limit
// and the outcome of the bump program in the Direct3D object, where CheckDeviceMultiSampleType and
// GetDeviceCaps read them. A nonzero adapter is refused throughout, and a well-formed question
// about an unsupported format gets D3DERR_NOTAVAILABLE rather than D3DERR_INVALIDCALL. The
// file-wide bumpAllowed switch affects both the reported capabilities and the devices created
// afterwards.
bool BumpAllowedAtStart()
{
    const char* value = std::getenv("STACKVALE_NO_BUMPENVMAP");
    // Unset or exactly "0" leaves the bump stage allowed; a value such as "1" turns it off.
    return !value || std::strcmp(value, "0") == 0;
}

// Read once during static initialisation, so a later change to the environment has no effect;
// SetBumpEnvMapAllowed changes it at run time.
bool bumpAllowed = BumpAllowedAtStart();

// What the GL 2.1 fixed-function pipeline with framebuffer objects can do;
// the bump-environment stage comes from a fragment program when one is there.
D3DCAPS8 LayerCaps(uint32_t adapter, bool bumpEnvMap)
{
    D3DCAPS8 caps;
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.AdapterOrdinal = adapter;
    caps.Caps2 = D3DCAPS2_CANRENDERWINDOWED;
    caps.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    caps.PrimitiveMiscCaps = D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW;
    caps.RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_WFOG
                      | D3DPRASTERCAPS_ZFOG;
    caps.ZCmpCaps = caps.AlphaCmpCaps = 0xFF;
    caps.SrcBlendCaps = caps.DestBlendCaps = 0x7FF;
    caps.MaxTextureWidth = caps.MaxTextureHeight = 4096;
    caps.MaxTextureAspectRatio = 4096;
    caps.StencilCaps = D3DSTENCILCAPS_KEEP | D3DSTENCILCAPS_ZERO | D3DSTENCILCAPS_REPLACE | D3DSTENCILCAPS_INCRSAT
                       | D3DSTENCILCAPS_DECRSAT | D3DSTENCILCAPS_INVERT | D3DSTENCILCAPS_INCR | D3DSTENCILCAPS_DECR
                       | D3DSTENCILCAPS_TWOSIDED;
    caps.FVFCaps = 8; // texture coordinate sets
    caps.TextureOpCaps = D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_SELECTARG2
                         | D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_MODULATE2X | D3DTEXOPCAPS_MODULATE4X | D3DTEXOPCAPS_ADD
                         | D3DTEXOPCAPS_BLENDFACTORALPHA;
    // The two callers know this differently: the Direct3D object passes what the last device
    // creation found, a device passes whether its own program exists.
    if (bumpEnvMap)
        caps.TextureOpCaps |= D3DTEXOPCAPS_BUMPENVMAP;
    caps.MaxTextureBlendStages = caps.MaxSimultaneousTextures = 8;
    caps.MaxActiveLights = 8;
    caps.MaxPrimitiveCount = 0xFFFFF;
    caps.MaxVertexIndex = 0xFFFFFF;
    caps.MaxStreams = 1;
    caps.MaxStreamStride = 256;
    return caps;
}

bool IsDisplayFormat(D3DFORMAT f)
{
    return f == D3DFMT_R5G6B5 || f == D3DFMT_X8R8G8B8;
}

bool IsOfferedDepthFormat(D3DFORMAT f)
{
    return f == D3DFMT_D16 || f == D3DFMT_D24X8 || f == D3DFMT_D24S8;
}

bool IsTextureFormat(D3DFORMAT f)
{
    return f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8 || f == D3DFMT_R5G6B5 || f == D3DFMT_A8 || f == D3DFMT_L8
           || f == D3DFMT_A8L8;
}

} // namespace

IDirect3D8* Direct3DCreate8(uint32_t SDKVersion)
{
    if (SDKVersion != D3D_SDK_VERSION)
        return nullptr;
    // Video is started only if the program has not done so already; SDL_InitSubSystem returns 0 on
    // success.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return nullptr;
    return new IDirect3D8();
}

IDirect3D8::~IDirect3D8() = default;

uint32_t IDirect3D8::GetAdapterCount() const
{
    return 1;
}

uint32_t IDirect3D8::GetAdapterModeCount(uint32_t Adapter) const
{
    if (Adapter != 0)
        return 0;
    return static_cast<uint32_t>(display_modes::BuildModeList(display_modes::CurrentDesktop()).size());
}

HRESULT IDirect3D8::EnumAdapterModes(uint32_t Adapter, uint32_t Mode, D3DDISPLAYMODE* DisplayMode) const
{
    if (Adapter != 0 || !DisplayMode)
        return D3DERR_INVALIDCALL;
    const auto modes = display_modes::BuildModeList(display_modes::CurrentDesktop());
    // The list is rebuilt on every call, so a count fetched earlier may no longer fit and the
    // index is checked against this list. With 5 modes, 0 to 4 are valid.
    if (Mode >= modes.size())
        return D3DERR_INVALIDCALL;
    *DisplayMode = modes[Mode];
    return S_OK;
}

HRESULT IDirect3D8::GetAdapterDisplayMode(uint32_t Adapter, D3DDISPLAYMODE* DisplayMode) const
{
    if (Adapter != 0 || !DisplayMode)
        return D3DERR_INVALIDCALL;
    *DisplayMode = display_modes::DesktopMode(display_modes::CurrentDesktop());
    return S_OK;
}

// Needs no device. The bump bit combines the current switch with bumpBuilt_, so the answer can
// change once CreateDevice has run.
HRESULT IDirect3D8::GetDeviceCaps(uint32_t Adapter, D3DDEVTYPE DeviceType, D3DCAPS8* Caps) const
{
    if (Adapter != 0 || DeviceType != D3DDEVTYPE_HAL || !Caps)
        return D3DERR_INVALIDCALL;
    *Caps = LayerCaps(Adapter, bumpAllowed && bumpBuilt_);
    return S_OK;
}

HRESULT IDirect3D8::CheckDeviceType(uint32_t Adapter, D3DDEVTYPE CheckType, D3DFORMAT DisplayFormat,
                                    D3DFORMAT BackBufferFormat, uint32_t) const
{
    if (Adapter != 0 || CheckType != D3DDEVTYPE_HAL)
        return D3DERR_INVALIDCALL;
    // The back buffer may differ from the display format only by gaining alpha: X8R8G8B8 with
    // A8R8G8B8 passes, R5G6B5 with A8R8G8B8 does not. Equal formats pass here even if neither can
    // be displayed, so the display check below is still needed.
    const bool backOk =
        BackBufferFormat == DisplayFormat || (DisplayFormat == D3DFMT_X8R8G8B8 && BackBufferFormat == D3DFMT_A8R8G8B8);
    return IsDisplayFormat(DisplayFormat) && backOk ? S_OK : D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D8::CheckDeviceFormat(uint32_t Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat, uint32_t Usage,
                                      D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) const
{
    if (Adapter != 0 || DeviceType != D3DDEVTYPE_HAL)
        return D3DERR_INVALIDCALL;
    if (!IsDisplayFormat(AdapterFormat))
        return D3DERR_NOTAVAILABLE;
    // Depth usage is tested first, so it decides when both usage bits are set. Only here does the
    // resource type matter: a depth format is offered as a surface, not as a texture.
    if (Usage & D3DUSAGE_DEPTHSTENCIL) {
        return RType == D3DRTYPE_SURFACE && IsOfferedDepthFormat(CheckFormat) ? S_OK : D3DERR_NOTAVAILABLE;
    }
    if (Usage & D3DUSAGE_RENDERTARGET) {
        return CheckFormat == D3DFMT_X8R8G8B8 || CheckFormat == D3DFMT_A8R8G8B8 ? S_OK : D3DERR_NOTAVAILABLE;
    }
    return IsTextureFormat(CheckFormat) ? S_OK : D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D8::CheckDepthStencilMatch(uint32_t Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat,
                                           D3DFORMAT RenderTargetFormat, D3DFORMAT DepthStencilFormat) const
{
    if (Adapter != 0 || DeviceType != D3DDEVTYPE_HAL)
        return D3DERR_INVALIDCALL;
    // R5G6B5 counts as a target here although CheckDeviceFormat refuses it for render-target
    // usage, because a back buffer may have that display format.
    const bool ok = IsDisplayFormat(AdapterFormat) && IsOfferedDepthFormat(DepthStencilFormat)
                    && (IsDisplayFormat(RenderTargetFormat) || RenderTargetFormat == D3DFMT_A8R8G8B8);
    return ok ? S_OK : D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D8::CheckDeviceMultiSampleType(uint32_t Adapter, D3DDEVTYPE DeviceType, D3DFORMAT, uint32_t,
                                               D3DMULTISAMPLE_TYPE MultiSampleType) const
{
    if (Adapter != 0 || DeviceType != D3DDEVTYPE_HAL)
        return D3DERR_INVALIDCALL;
    if (MultiSampleType == D3DMULTISAMPLE_NONE)
        return S_OK;
    // A count of 1 is refused, as no multisampling is asked for with D3DMULTISAMPLE_NONE. With
    // maxSamples_ at 8, 2 to 8 pass and 16 fails. The limit comes from CreateDevice, so ask after
    // a device has been made.
    return MultiSampleType >= 2 && MultiSampleType <= maxSamples_ ? S_OK : D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D8::CreateDevice(uint32_t Adapter, D3DDEVTYPE DeviceType, SDL_Window* FocusWindow,
                                 uint32_t BehaviorFlags, D3DPRESENT_PARAMETERS* PresentationParameters,
                                 IDirect3DDevice8** ReturnedDevice)
{
    if (Adapter != 0 || DeviceType != D3DDEVTYPE_HAL || !PresentationParameters || !ReturnedDevice) {
        return D3DERR_INVALIDCALL;
    }
    *ReturnedDevice = nullptr;
    SDL_Window* window = PresentationParameters->hDeviceWindow ? PresentationParameters->hDeviceWindow : FocusWindow;
    if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL))
        return D3DERR_INVALIDCALL;
    // SDL applies these attributes when a context is created, so they must precede
    // SDL_GL_CreateContext. The compatibility profile keeps the fixed-function pipeline that the
    // layer draws with.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context)
        return D3DERR_NOTAVAILABLE;
    // The extension test and glGetIntegerv below query the current context, so it has to be made
    // current first.
    SDL_GL_MakeCurrent(window, context);
    if (!SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object")) {
        SDL_GL_DeleteContext(context);
        return D3DERR_NOTAVAILABLE;
    }
    GLint samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    maxSamples_ = static_cast<uint32_t>(samples);
    // From here on the context is left to the device: the failure path below releases the device
    // and does not delete the context itself.
    auto* device = new IDirect3DDevice8(window, context, BehaviorFlags, maxSamples_, bumpAllowed);
    D3DCAPS8 caps;
    device->GetDeviceCaps(&caps);
    // The device's capabilities show whether its program was built. With the switch off nothing is
    // learned about that, so the flag becomes true and a later SetBumpEnvMapAllowed(true) can
    // offer the stage again. This runs before Initialise, so the result is kept even if that
    // fails.
    bumpBuilt_ = !bumpAllowed || (caps.TextureOpCaps & D3DTEXOPCAPS_BUMPENVMAP) != 0;
    const HRESULT hr = device->Initialise(*PresentationParameters);
    if (FAILED(hr)) {
        device->Release();
        return hr;
    }
    *ReturnedDevice = device;
    return S_OK;
}

// Reports this device's actual program, not the switch, so flipping bumpAllowed later does not
// alter what an existing device claims.
HRESULT IDirect3DDevice8::GetDeviceCaps(D3DCAPS8* Caps) const
{
    if (!Caps)
        return D3DERR_INVALIDCALL;
    *Caps = LayerCaps(0, s_->Bump.Program != 0);
    return S_OK;
}

// Reaches devices through the constructor argument in CreateDevice, so set it before creating the
// device it is meant for.
void SetBumpEnvMapAllowed(bool allowed)
{
    bumpAllowed = allowed;
}

bool BumpEnvMapAllowed()
{
    return bumpAllowed;
}
