/*
 * Lists the display adapters, devices and modes the program can run with, and looks up entries in
 * that list. For each adapter BuildDeviceList gathers the distinct modes and formats, then tests
 * each format once per device for display support and a matching depth-stencil format. Modes whose
 * format passed are copied into the device's list with the settings found for it. Devices without
 * modes and adapters without devices are left out. FindMode later searches a finished device
 * entry.
 */
#include "framework/u_resolution.h"

namespace {

struct DeviceType {
    D3DDEVTYPE Type;
    const char* Desc;
};

// Only hardware devices are offered.
constexpr DeviceType DeviceTypes[] = {{D3DDEVTYPE_HAL, "HAL"}};

// A display format confirmed for a device, with what its modes get.
struct ConfirmedFormat {
    bool Confirmed = false;
    uint32_t Behaviour = 0;
    D3DFORMAT DepthStencilFormat = D3DFMT_UNKNOWN;
};

// Fixed-size lists for one adapter. Formats[0] is the desktop format, and EnumerateDevice relies
// on that place when it decides about windowed use.
struct AdapterModes {
    D3DDISPLAYMODE Modes[MaxDistinctModes];
    uint32_t NumModes = 0;
    D3DFORMAT Formats[MaxDistinctFormats];
    uint32_t NumFormats = 0;
};

bool HasFormat(const AdapterModes& list, D3DFORMAT format)
{
    for (uint32_t i = 0; i < list.NumFormats; ++i)
        if (list.Formats[i] == format)
            return true;
    return false;
}

bool HasMode(const AdapterModes& list, const D3DDISPLAYMODE& mode)
{
    for (uint32_t i = 0; i < list.NumModes; ++i) {
        const D3DDISPLAYMODE& m = list.Modes[i];
        if (m.Width == mode.Width && m.Height == mode.Height && m.Format == mode.Format)
            return true;
    }
    return false;
}

// The distinct modes of at least 640 x 480 (refresh rates do not count) and
// their formats, the desktop format first.
AdapterModes CollectModes(IDirect3D8* d3d, uint32_t adapter, D3DFORMAT desktopFormat)
{
    AdapterModes list;
    // Entered before the modes are read, so it is present even when no listed mode uses it.
    list.Formats[list.NumFormats++] = desktopFormat;
    const uint32_t count = d3d->GetAdapterModeCount(adapter);
    for (uint32_t i = 0; i < count; ++i) {
        D3DDISPLAYMODE mode{};
        d3d->EnumAdapterModes(adapter, i, &mode);
        // Modes differing only in refresh rate collapse into one: 640 x 480 at 60 and at 75 Hz in
        // the same format gives a single entry.
        if (mode.Width < 640 || mode.Height < 480 || HasMode(list, mode))
            continue;
        // Once a list is full, further entries are dropped without an error.
        if (list.NumModes < MaxDistinctModes)
            list.Modes[list.NumModes++] = mode;
        if (!HasFormat(list, mode.Format) && list.NumFormats < MaxDistinctFormats)
            list.Formats[list.NumFormats++] = mode.Format;
    }
    return list;
}

// Vertex processing for a device. A pure device is never asked for: it does
// not answer state queries, which the drawing code relies on.
uint32_t BehaviourOf(const D3DCAPS8& caps)
{
    return (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                                           : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
}

bool Is16Bit(D3DFORMAT f)
{
    return f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5 || f == D3DFMT_A1R5G5B5;
}
// The 24-bit R8G8B8 counts here too, so a search for 32 bits can return such a mode.
bool Is32Bit(D3DFORMAT f)
{
    return f == D3DFMT_R8G8B8 || f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8;
}

// The first 640 x 480 mode in a 16-bit format, else the last 640 x 480 mode,
// else mode 0.
uint32_t DefaultMode(const TD3DDeviceInfo& device)
{
    uint32_t current = 0;
    for (uint32_t i = 0; i < device.NumModes; ++i) {
        const TD3DModeInfo& m = device.Modes[i];
        if (m.Width != 640 || m.Height != 480)
            continue;
        // Each 640 x 480 mode replaces the one before until a 16-bit one ends the search. With 640
        // x 480 X8R8G8B8, 800 x 600 and 640 x 480 R5G6B5, the result is 2.
        current = i;
        if (Is16Bit(m.Format))
            break;
    }
    return current;
}

void EnumerateDevice(IDirect3D8* d3d, uint32_t adapter, const DeviceType& type, const AdapterModes& list,
                     uint32_t minDepth, uint32_t minStencil, TD3DDeviceInfo& device)
{
    device = TD3DDeviceInfo{};
    device.DeviceType = type.Type;
    // The capabilities have to be read before BehaviourOf and the windowed test below use them.
    d3d->GetDeviceCaps(adapter, type.Type, &device.Caps);
    device.Desc = type.Desc;

    ConfirmedFormat confirmed[MaxDistinctFormats];
    for (uint32_t f = 0; f < list.NumFormats; ++f) {
        const D3DFORMAT format = list.Formats[f];
        ConfirmedFormat& c = confirmed[f];
        // FALSE asks about full-screen use, with the same format for display and back buffer. The
        // depth-stencil search runs only when that succeeds, and it fills in the format that the
        // modes get.
        c.Confirmed = SUCCEEDED(d3d->CheckDeviceType(adapter, type.Type, format, format, FALSE))
                      && FindDepthStencilFormat(static_cast<uint16_t>(adapter), type.Type, format, c.DepthStencilFormat,
                                                d3d, minDepth, minStencil);
        c.Behaviour = BehaviourOf(device.Caps);
    }
    for (uint32_t i = 0; i < list.NumModes && device.NumModes < MaxModesPerDevice; ++i) {
        const D3DDISPLAYMODE& mode = list.Modes[i];
        for (uint32_t f = 0; f < list.NumFormats; ++f) {
            // A mode is dropped when its format was not confirmed, or when it found no place in
            // the format list.
            if (list.Formats[f] != mode.Format || !confirmed[f].Confirmed)
                continue;
            device.Modes[device.NumModes++] = TD3DModeInfo{mode.Width, mode.Height, mode.Format, confirmed[f].Behaviour,
                                                           confirmed[f].DepthStencilFormat};
            break;
        }
    }
    // Runs after the modes are copied, because the result is an index into the device's own list,
    // not into the adapter's.
    device.CurrentMode = DefaultMode(device);
    // A window shares the desktop's format, so the entry for the desktop format decides along with
    // the capability flag.
    device.CanDoWindowed = confirmed[0].Confirmed && (device.Caps.Caps2 & D3DCAPS2_CANRENDERWINDOWED) ? 1 : 0;
}

} // namespace

// Fills the adapter list and fails only when nothing usable was found. An entry is written in
// place and counted afterwards, so one without devices is overwritten by the next adapter. If
// adapter 0 has no usable mode and adapter 1 has, Adapters[0] describes adapter 1.
HRESULT BuildDeviceList(IDirect3D8* D3D, uint32_t MinDepthBits, uint32_t MinStencilBits, TGraphicSystem& GraphicSystem)
{
    GraphicSystem.NumAdapters = 0;
    GraphicSystem.CurrentAdapter = 0;
    const uint32_t adapterCount = D3D->GetAdapterCount();
    for (uint32_t a = 0; a < adapterCount && GraphicSystem.NumAdapters < MaxAdapters; ++a) {
        TD3DAdapterInfo& adapter = GraphicSystem.Adapters[GraphicSystem.NumAdapters];
        D3D->GetAdapterDisplayMode(a, &adapter.DesktopMode);
        adapter.NumDevices = 0;
        adapter.CurrentDevice = 0;
        // Keeps Direct3D's own adapter number, which can differ from the position in Adapters.
        adapter.Ordinal = a;
        const AdapterModes list = CollectModes(D3D, a, adapter.DesktopMode.Format);
        for (const DeviceType& type : DeviceTypes) {
            TD3DDeviceInfo& device = adapter.Devices[adapter.NumDevices];
            EnumerateDevice(D3D, a, type, list, MinDepthBits, MinStencilBits, device);
            // Without this step the slot is not counted, and a further device type would reuse it.
            if (device.NumModes > 0)
                ++adapter.NumDevices;
        }
        if (adapter.NumDevices > 0)
            ++GraphicSystem.NumAdapters;
    }
    return GraphicSystem.NumAdapters == 0 ? D3DAPPERR_NOCOMPATIBLEDEVICES : S_OK;
}

bool FindDepthStencilFormat(uint16_t Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat,
                            D3DFORMAT& DepthStencilFormat, IDirect3D8* D3D, uint32_t MinDepthBits,
                            uint32_t MinStencilBits)
{
    // The order of the table is the order of preference, and a row is allowed only if it meets
    // both minimums. With 16 depth and 8 stencil bits only D24S8 remains; with 16 and 0, D16 is
    // tried first.
    const uint32_t d = MinDepthBits, s = MinStencilBits;
    const struct {
        D3DFORMAT Format;
        bool Allowed;
    } candidates[] = {
        {D3DFMT_D16, d <= 16 && s == 0},   {D3DFMT_D15S1, d <= 15 && s <= 1},   {D3DFMT_D24X8, d <= 24 && s == 0},
        {D3DFMT_D24S8, d <= 24 && s <= 8}, {D3DFMT_D24X4S4, d <= 24 && s <= 4}, {D3DFMT_D32, d <= 32 && s == 0},
    };
    for (const auto& c : candidates) {
        if (!c.Allowed)
            continue;
        // Two separate questions: whether the device offers the format as a depth-stencil surface,
        // and whether it works together with a render target in the adapter's format.
        if (SUCCEEDED(D3D->CheckDeviceFormat(Adapter, DeviceType, AdapterFormat, D3DUSAGE_DEPTHSTENCIL,
                                             D3DRTYPE_SURFACE, c.Format))
            && SUCCEEDED(D3D->CheckDepthStencilMatch(Adapter, DeviceType, AdapterFormat, AdapterFormat, c.Format))) {
            DepthStencilFormat = c.Format;
            return true;
        }
    }
    // DepthStencilFormat keeps the caller's value when nothing fits.
    return false;
}

// Returns the index of the first mode with this size and depth, or -1. A BitsPerPixel other than
// 16 or 32 matches nothing.
int32_t FindMode(const TD3DDeviceInfo& Device, int32_t Width, int32_t Height, int32_t BitsPerPixel)
{
    for (uint32_t i = 0; i < Device.NumModes; ++i) {
        const TD3DModeInfo& m = Device.Modes[i];
        if (static_cast<int32_t>(m.Width) != Width || static_cast<int32_t>(m.Height) != Height)
            continue;
        if ((BitsPerPixel == 16 && Is16Bit(m.Format)) || (BitsPerPixel == 32 && Is32Bit(m.Format)))
            return static_cast<int32_t>(i);
    }
    return -1;
}
