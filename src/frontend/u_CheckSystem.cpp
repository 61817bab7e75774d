/*
 * Examines the machine at start-up and fits the display settings to what it finds. ReadResolutions
 * turns the device's modes into the text keys of ResolutionList, from which the menu later picks
 * and parses a mode. CheckMultiSampleTypes fills MultiSampleTable, and SelectMultiSampleType then
 * steps through it, so the table must be filled first. UpdateAspectRatio and CreateRenderTarget
 * work on the live engine and are needed again after display changes. The class has no fields of
 * its own; results go into shared variables or return values.
 */
#include "frontend/u_CheckSystem.h"

#include <algorithm>
#include <string>

#include "framework/qv_engine.h"
#include "framework/u_Encrypt.h"
#include "framework/u_camera.h"
#include "framework/u_resolution.h"
#include "frontend/u_Startup.h"
#include "platform/d3d/display_modes.h"
#include "platform/d3d/gl_support.h"
#include "platform/d3d/qv_d3dx8.h"
#include "platform/rtl/rtl_convert.h"
#include "platform/rtl/rtl_files.h"
#include "platform/rtl/rtl_strings.h"
#include "platform/win/win_system.h"
#include "platform/win/win_window.h"
#include "ui/u_Variables.h"

// OnRestoreDeviceObjects and ApplyDisplayMode use this pointer without a null test, so it must be
// set before either runs.
TCheckSystem* CheckSystem = nullptr;
// While this is false, TMenu::ReadSettings turns stored music and sound settings off.
bool SoundAvailable = false;

namespace {

const char* const TextGraphicsMissing = "DirectX not found.\r\nPlease Install.\r\n\r\nProgram terminates...   ";
const char* const TextGraphicsOld =
    "You are using an old\r\nversion of DirectX.\r\n\r\nYou need to update to   \r\nDirectX 8.1.\r\n\r\n"
    "Program terminates...";
const char* const TextNoDirect3D = "Error initiating Direct3D.\rPlease check your DirectX Version !";
const char* const TextNoModes = "Can`t init HAL-modes.\rProgram terminates!";
const char* const TextNoResolutions =
    "Error reading resolutions.\r\nPlease reboot your PC\r\nand try again.\r\n\r\nProgram terminates...";

std::string Digits(int value, int count)
{
    // Padding first and cutting from the right gives a fixed width: 600 with count 4 becomes
    // "0000600", then "0600". A value with more digits than count loses its leading ones.
    const std::string text = std::string(static_cast<size_t>(count), '0') + std::to_string(value);
    return text.substr(text.size() - static_cast<size_t>(count));
}

int DepthOfFormat(D3DFORMAT format)
{
    // The 24-bit format counts as 32, and every format not named here counts as 16.
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8 || format == D3DFMT_R8G8B8 ? 32 : 16;
}

bool WithinBounds(int bpp, int width, int height, const TResolutionBounds& b)
{
    if (bpp < b.MinBpp || bpp > b.MaxBpp)
        return false;
    if (width < b.MinWidth || width > b.MaxWidth || height < b.MinHeight || height > b.MaxHeight)
        return false;
    // Whole-number products avoid rounding: 800 by 600 gives 2400 on both sides and passes, 1280
    // by 1024 gives 4096 against 3840 and fails.
    return !b.Only4to3 || height * 4 == width * 3;
}

TD3DDeviceInfo& CurrentDevice(TGraphicSystem& system)
{
    // The result refers into the caller's system and is valid only as long as that object lives.
    TD3DAdapterInfo& adapter = system.Adapters[system.CurrentAdapter];
    return adapter.Devices[adapter.CurrentDevice];
}

std::array<uint8_t, 17>& CurrentRow()
{
    return Engine->FullScreen ? MultiSampleTable.FullScreen : MultiSampleTable.Windowed;
}

} // namespace

std::string ModeKey(int bpp, int width, int height)
{
    // Depth 32 at 800 by 600 gives "3208000600". Readers cut the key at offsets 0, 2 and 6, so the
    // widths must not change.
    return Digits(bpp, 2) + Digits(width, 4) + Digits(height, 4);
}

std::vector<std::string> BuildResolutionKeys(const std::vector<D3DDISPLAYMODE>& modes, const TResolutionBounds& bounds,
                                             int desktopWidth, int desktopHeight, int desktopBpp)
{
    // On a 1024 by 768 desktop at depth 32, the 32-bit modes 800 by 600 and 1024 by 768 give
    // "9908000600", "3208000600", "3210240768". The second mode gets no window entry because it is
    // not smaller than the desktop.
    std::vector<std::string> fullScreen;
    std::vector<std::string> windows;
    for (const D3DDISPLAYMODE& mode : modes) {
        const int bpp = DepthOfFormat(mode.Format);
        const int width = static_cast<int>(mode.Width);
        const int height = static_cast<int>(mode.Height);
        const std::string key = ModeKey(bpp, width, height);
        // Modes that differ only in refresh rate or in an alpha channel share a key. Window
        // entries need no search of their own: they are added only with a new full-screen key at
        // the one desktop depth.
        if (std::find(fullScreen.begin(), fullScreen.end(), key) != fullScreen.end())
            continue;
        if (!WithinBounds(bpp, width, height, bounds))
            continue;
        fullScreen.push_back(key);
        if (bpp == desktopBpp && width < desktopWidth && height < desktopHeight)
            windows.push_back(ModeKey(99, width, height));
    }
    windows.insert(windows.end(), fullScreen.begin(), fullScreen.end());
    return windows;
}

uint8_t HighestSupportedBelow(const std::array<uint8_t, 17>& row, uint8_t active)
{
    // The search starts strictly below active, and the cap of 17 keeps the index within the row.
    // With entries 2 and 4 set, active 8 gives 4 and active 4 gives 2. Active 0 skips the loop and
    // comes back unchanged.
    for (int i = std::min<int>(active, 17) - 1; i >= 0; --i)
        if (row[static_cast<size_t>(i)] == 1)
            return static_cast<uint8_t>(i);
    return active;
}

bool TCheckSystem::IsAlreadyRunning()
{
    // Asking also takes the lock: a false answer means this process now has it.
    return !TakeInstanceLock();
}

std::string TCheckSystem::GetLanguage()
{
    // The digit is text because the caller converts it into the Language number with StrToInt.
    return SystemLanguageCode() == "de" ? "1" : "0";
}

bool TCheckSystem::CheckFileList(const std::string& FileName, std::string* Fault)
{
    // The first fault found is the one told.
    const auto fail = [Fault](const std::string& fault) {
        if (Fault && Fault->empty())
            *Fault = fault;
        return false;
    };
    // The helper above writes only into an empty text, so an old message left in Fault would hide
    // the new one.
    if (Fault)
        Fault->clear();
    if (!rtl::FileExists(FileName))
        return fail(FileName + " is missing");
    rtl::TStringList list;
    try {
        Encrypt->LoadStrings(FileName, 1, list, static_cast<int32_t>(DataFileKey), true);
    } catch (const rtl::EFOpenError& e) {
        // A list that cannot be read lists nothing that can be checked.
        return fail(FileName + " cannot be read: " + e.what());
    }
    if (list.Count() == 0)
        return fail(FileName + " is empty");
    bool result = true;
    try {
        if (rtl::StrToInt(list[0]) != list.Count() - 1)
            result = fail(FileName + " line 0: " + rtl::QuotedValue(list[0]) + " is not the count of the "
                          + std::to_string(list.Count() - 1) + " names that follow");
    } catch (const rtl::EConvertError&) {
        result = fail(FileName + " line 0: " + rtl::QuotedValue(list[0]) + " is not a number");
    }
    for (int i = 1; i < list.Count(); ++i) {
        try {
            if (!rtl::FileExists(list[i]))
                result = fail("missing: " + rtl::QuotedPath(list[i]));
        } catch (const rtl::EPathError&) {
            // A name outside the data folder is no data file.
            result = fail(FileName + " line " + std::to_string(i) + ": " + rtl::QuotedPath(list[i])
                          + " lies outside the data folder");
        }
    }
    return result;
}

void TCheckSystem::CheckDirectXVersion()
{
    const TGLSupport support = ProbeGLSupport();
    if (!support.Present) {
        MessageBox(nullptr, TextGraphicsMissing, "Stackvale", MB_OK | MB_ICONERROR);
        // PostQuitMessage only queues the request to end, so this method returns and its caller
        // carries on until the message loop sees it.
        PostQuitMessage(ExitGraphicsTooOld);
    } else if (!IsGLSufficient(support)) {
        MessageBox(nullptr, TextGraphicsOld, "Stackvale", MB_OK | MB_ICONWARNING);
        PostQuitMessage(ExitGraphicsTooOld);
    }
}

bool TCheckSystem::SoundDevicePresent()
{
    return waveOutGetNumDevs() > 0;
}

void TCheckSystem::ReadResolutions(const TResolutionBounds& bounds)
{
    // The screen's depth as the mode provider sees it, so that windows and modes agree.
    DesktopBpp = static_cast<uint16_t>(display_modes::DesktopBpp(display_modes::CurrentDesktop().BitsPerPixel));
    // A local device list, separate from Engine->GraphicSystem, so the modes can be read without
    // touching the engine's record.
    TGraphicSystem system;
    bool listed = false;
    {
        // The inner block releases the Direct3D object as soon as the list is built.
        const TComPtr<IDirect3D8> d3d(Direct3DCreate8(D3D_SDK_VERSION));
        if (!d3d)
            FailStartup(TextNoDirect3D, MB_OK, ExitNoGraphics);
        listed = SUCCEEDED(BuildDeviceList(d3d, 16, 0, system));
    }
    // Emptied first so that another call does not append to the old entries.
    ResolutionList.Clear();
    const TD3DDeviceInfo& device = CurrentDevice(system);
    if (!listed || device.NumModes == 0)
        FailStartup(TextNoModes, MB_OK, ExitNoDisplayMode);
    const std::vector<D3DDISPLAYMODE> modes = [&] {
        std::vector<D3DDISPLAYMODE> result;
        // The zero is the refresh rate, which no key contains.
        for (uint32_t i = 0; i < device.NumModes; ++i)
            result.push_back({device.Modes[i].Width, device.Modes[i].Height, 0, device.Modes[i].Format});
        return result;
    }();
    // DesktopWidth and DesktopHeight are not set here and must already hold the desktop's size.
    for (const std::string& key : BuildResolutionKeys(modes, bounds, DesktopWidth, DesktopHeight, DesktopBpp))
        ResolutionList.Add(key);
    if (ResolutionList.Count() == 0)
        FailStartup(TextNoResolutions, MB_OK | MB_ICONERROR, ExitNoDisplayMode);
}

void TCheckSystem::CheckMultiSampleTypes()
{
    TD3DAdapterInfo& adapter = Engine->GraphicSystem.Adapters[Engine->GraphicSystem.CurrentAdapter];
    TD3DDeviceInfo& device = adapter.Devices[adapter.CurrentDevice];
    // The depth format belongs to the current mode, so the table describes that mode and the
    // present back buffer format only.
    const D3DFORMAT depth = device.Modes[device.CurrentMode].DepthStencilFormat;
    const D3DFORMAT back = Engine->PresentParams.BackBufferFormat;
    const auto fill = [&](std::array<uint8_t, 17>& row, uint32_t windowed) {
        // Entry 1 summarises the row: it becomes 1 once any type from 2 to 16 works. Entry 0 is
        // never written here.
        row[1] = 0;
        for (uint32_t t = 2; t <= 16; ++t) {
            const auto type = static_cast<D3DMULTISAMPLE_TYPE>(t);
            // A type counts only if both the back buffer and the depth buffer support it, since
            // the two are used together with the same type.
            const bool ok = SUCCEEDED(Engine->D3D->CheckDeviceMultiSampleType(adapter.Ordinal, device.DeviceType, back,
                                                                              windowed, type))
                            && SUCCEEDED(Engine->D3D->CheckDeviceMultiSampleType(adapter.Ordinal, device.DeviceType,
                                                                                 depth, windowed, type));
            row[t] = ok ? 1 : 0;
            if (ok)
                row[1] = 1;
        }
    };
    fill(MultiSampleTable.FullScreen, 0);
    fill(MultiSampleTable.Windowed, 1);
}

void TCheckSystem::SelectMultiSampleType()
{
    // Level 0 means no anti-aliasing, so there is nothing to lower.
    if (MultiSampleTable.Active == 0)
        return;
    MultiSampleTable.Active = HighestSupportedBelow(CurrentRow(), MultiSampleTable.Active);
}

bool TCheckSystem::UpdateAspectRatio()
{
    // A 1920 by 1080 desktop gives 5760 against 4320, so full screen takes the desktop's shape;
    // 1024 by 768 gives 3072 twice and uses the engine's size. ApplyDisplayMode keeps the answer
    // in UseDesktopAspect, from which OnRestoreDeviceObjects repeats the choice.
    const bool desktop = Engine->FullScreen && DesktopWidth * 3 != DesktopHeight * 4;
    Camera->Aspect = desktop ? static_cast<float>(DesktopWidth) / static_cast<float>(DesktopHeight)
                             : static_cast<float>(Engine->Width) / static_cast<float>(Engine->Height);
    Camera->SetProjection(Camera->FOV, Camera->Aspect, 5.0f, 400.0f);
    return desktop;
}

void TCheckSystem::CreateRenderTarget(uint16_t Size)
{
    // Cleared first so that every early return leaves it false. Objects made before a failure stay
    // in their pointers, so this flag, not the pointers, tells whether the set is complete.
    RenderTargetReady = false;
    if (!Engine->CanBumpEnvMap || !Engine->Device)
        return;
    IDirect3DDevice8* device = Engine->Device;
    D3DSURFACE_DESC desc;
    TComPtr<IDirect3DSurface8> current;
    if (FAILED(device->GetRenderTarget(current.Put())))
        return;
    current->GetDesc(&desc);
    // Takes the format of the current render target. Being in the default pool, the texture does
    // not survive a device reset and must be created again.
    if (FAILED(D3DXCreateTexture(device, Size, Size, 1, D3DUSAGE_RENDERTARGET, desc.Format, D3DPOOL_DEFAULT,
                                 RenderTargetTexture.Put())))
        return;
    if (FAILED(RenderTargetTexture->GetSurfaceLevel(0, RenderTargetSurface.Put())))
        return;
    if (FAILED(device->GetDepthStencilSurface(current.Put())))
        return;
    current->GetDesc(&desc);
    // The depth surface has the texture's size and no multisampling, because a depth buffer must
    // suit the target it is used with.
    if (FAILED(
            device->CreateDepthStencilSurface(Size, Size, desc.Format, D3DMULTISAMPLE_NONE, RenderTargetDepth.Put())))
        return;
    RenderTargetReady = true;
}
