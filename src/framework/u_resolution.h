#pragma once
// Device enumeration: the adapters, hardware devices and full-screen display
// modes usable with the depth and stencil precision the program needs, and
// the choice of the default mode.
#include "platform/d3d/qv_d3d8.h"

#include <cstdint>
#include <string>

// No adapter has a usable device.
constexpr HRESULT D3DAPPERR_NOCOMPATIBLEDEVICES = static_cast<HRESULT>(0x82000003u);

constexpr uint32_t MaxAdapters = 4;
constexpr uint32_t MaxDevicesPerAdapter = 5;
constexpr uint32_t MaxModesPerDevice = 150;
constexpr uint32_t MaxDistinctModes = 120; // per adapter while enumerating
constexpr uint32_t MaxDistinctFormats = 20;

// One usable full-screen mode.
struct TD3DModeInfo {
    uint32_t Width = 0;
    uint32_t Height = 0;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    uint32_t Behaviour = 0; // vertex-processing flags for device creation
    D3DFORMAT DepthStencilFormat = D3DFMT_UNKNOWN;
};

// One device of an adapter.
struct TD3DDeviceInfo {
    D3DDEVTYPE DeviceType = D3DDEVTYPE_HAL;
    D3DCAPS8 Caps{};
    std::string Desc;
    uint8_t CanDoWindowed = 0;
    uint32_t NumModes = 0;
    TD3DModeInfo Modes[MaxModesPerDevice];
    uint32_t CurrentMode = 0;
    uint8_t Windowed = 0;
    D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
    uint32_t SwapEffect = 0;
};

// One adapter with at least one usable device.
struct TD3DAdapterInfo {
    D3DDISPLAYMODE DesktopMode{};
    uint32_t NumDevices = 0;
    TD3DDeviceInfo Devices[MaxDevicesPerAdapter];
    uint32_t CurrentDevice = 0;
    // The Direct3D adapter ordinal of this record; adapters without a usable
    // device leave no record, so a record's index need not be its ordinal.
    uint32_t Ordinal = 0;
};

struct TGraphicSystem {
    TD3DAdapterInfo Adapters[MaxAdapters];
    uint32_t NumAdapters = 0;
    uint32_t CurrentAdapter = 0; // index of the record in use
};

// Fills GraphicSystem; S_OK, or D3DAPPERR_NOCOMPATIBLEDEVICES.
HRESULT BuildDeviceList(IDirect3D8* D3D, uint32_t MinDepthBits, uint32_t MinStencilBits, TGraphicSystem& GraphicSystem);
// The first depth-stencil format with at least the bits asked for that the
// adapter format can use.
bool FindDepthStencilFormat(uint16_t Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat,
                            D3DFORMAT& DepthStencilFormat, IDirect3D8* D3D, uint32_t MinDepthBits,
                            uint32_t MinStencilBits);
// Index of the first mode of that size in a format of that colour depth (16
// or 32); -1 when there is none.
int32_t FindMode(const TD3DDeviceInfo& Device, int32_t Width, int32_t Height, int32_t BitsPerPixel);
