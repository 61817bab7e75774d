/*
 * Runs a Direct3D 8 program's main window: picks an adapter, device and mode, creates window and
 * device, then pumps messages and draws frames until a quit. InitGraphics must succeed before Run,
 * and the program's own work hangs on hooks such as CreateDeviceObjects, SetupDeviceState and
 * RenderFrame, whose defaults here do nothing. Ready says that the device can draw and Active that
 * the window is in use; Run draws only while both are set. Display changes, size changes and lost
 * devices all go through ResetDevice, which works from PresentParams, so those must be filled in
 * first.
 */
#include "framework/u_scene.h"

#include "platform/win/win_clock.h"

#include <chrono>
#include <thread>

namespace {

constexpr const char* WindowClass = "Quorvel Window";
constexpr DWORD WindowedStyle = WS_VISIBLE | WS_CAPTION | WS_SYSMENU; // 0x10C80000
constexpr DWORD FullScreenStyle = WS_POPUP | WS_SYSMENU | WS_VISIBLE; // 0x90080000

// The one scene; every message of the window class goes to it.
TBasisScene* TheScene = nullptr;

// Whether a device serves a request: in full screen when it has the mode
// asked for (its index, -1 for none), else when it can draw in a window.
bool Serves(const TD3DDeviceInfo& device, bool fullScreen, int32_t fullScreenMode)
{
    return fullScreen ? fullScreenMode >= 0 : device.CanDoWindowed != 0;
}

// Windows keeps the low four bits of a system command for itself, so they are masked off before
// comparing. Dragging the caption sends 0xF012, for example, and 0xF012 & 0xFFF0 is 0xF010,
// SC_MOVE.
bool RefusedInFullScreen(WPARAM command)
{
    switch (command & 0xFFF0) {
    case SC_MOVE:
    case SC_SIZE:
    case SC_MAXIMIZE:
    case SC_KEYMENU:
    case SC_MONITORPOWER:
        return true;
    default:
        return false;
    }
}

} // namespace

LRESULT SceneWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    if (TheScene != nullptr)
        return TheScene->WindowProc(Wnd, Msg, WParam, LParam);
    return DefWindowProc(Wnd, Msg, WParam, LParam);
}

TBasisScene::TBasisScene()
{
    TheScene = this;
}

TBasisScene::~TBasisScene()
{
    // The order matters: the device goes before the Direct3D object that made it, and TheScene is
    // cleared before DestroyWindow, whose messages then reach DefWindowProc instead of a
    // half-destroyed scene.
    Device.Reset();
    D3D.Reset();
    if (TheScene == this)
        TheScene = nullptr;
    if (Wnd != nullptr && IsWindow(Wnd))
        DestroyWindow(Wnd);
}

TD3DAdapterInfo& TBasisScene::CurrentAdapterInfo()
{
    // CurrentAdapter indexes the records, not Direct3D's adapters; calls into D3D take the
    // record's Ordinal. The reference lets callers change the stored record.
    return GraphicSystem.Adapters[GraphicSystem.CurrentAdapter];
}

TD3DDeviceInfo& TBasisScene::CurrentDeviceInfo()
{
    TD3DAdapterInfo& adapter = CurrentAdapterInfo();
    return adapter.Devices[adapter.CurrentDevice];
}

// Answers whether some device could serve the requested size, depth and window mode, without
// opening one. It refills GraphicSystem and leaves D3D empty, so it belongs before InitGraphics:
// PresentFrame still needs D3D while the scene runs.
bool TBasisScene::CanUseDisplayMode()
{
    D3D.Reset(Direct3DCreate8(D3D_SDK_VERSION));
    if (D3D == nullptr)
        return false;
    if (FAILED(BuildDeviceList(D3D, MinDepthBits, MinStencilBits, GraphicSystem))) {
        D3D.Reset();
        return false;
    }
    bool found = false;
    for (uint32_t a = 0; a < GraphicSystem.NumAdapters && !found; ++a) {
        const TD3DAdapterInfo& adapter = GraphicSystem.Adapters[a];
        for (uint32_t d = 0; d < adapter.NumDevices && !found; ++d) {
            const TD3DDeviceInfo& device = adapter.Devices[d];
            found = Serves(device, FullScreen, FindMode(device, Width, Height, BitsPerPixel));
        }
    }
    D3D.Reset();
    return found;
}

// Adapters in order, and within each the first device that serves the
// request; when several adapters have one, the last is used.
bool TBasisScene::ChooseDevice()
{
    bool chosen = false;
    for (uint32_t a = 0; a < GraphicSystem.NumAdapters; ++a) {
        TD3DAdapterInfo& adapter = GraphicSystem.Adapters[a];
        for (uint32_t d = 0; d < adapter.NumDevices; ++d) {
            TD3DDeviceInfo& device = adapter.Devices[d];
            const int32_t m = FindMode(device, Width, Height, BitsPerPixel);
            if (!Serves(device, FullScreen, m))
                continue;
            GraphicSystem.CurrentAdapter = a;
            adapter.CurrentDevice = d;
            // A windowed request may match no mode (m is -1). CurrentMode then keeps its earlier
            // value, and that mode still supplies the depth-stencil format and the
            // vertex-processing flags.
            if (m >= 0)
                device.CurrentMode = static_cast<uint32_t>(m);
            device.Windowed = FullScreen ? 0 : 1;
            Windowed = device.Windowed;
            chosen = true;
            break;
        }
    }
    return chosen;
}

HRESULT TBasisScene::CreateSceneWindow(HINSTANCE Instance)
{
    WNDCLASS wc{};
    wc.style = 0;
    wc.lpfnWndProc = SceneWindowProc;
    wc.hInstance = Instance;
    wc.hIcon = LoadIcon(Instance, "QV_ICON");
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(intptr_t{1});
    wc.lpszMenuName = "";
    wc.lpszClassName = WindowClass;
    RegisterClass(&wc); // a second scene of the process finds the class there
    Style = WindowedStyle;
    RECT r{0, 0, Width, Height};
    // Grows the rectangle by caption and borders, so that the client area, not the whole window,
    // measures Width by Height.
    AdjustWindowRect(&r, Style, FALSE);
    // Messages arrive during this call, before Wnd is assigned, which is why WindowProc works with
    // the handle it is passed. A HandleMessage that returned 0 for WM_NCCREATE would make the
    // creation fail.
    Wnd = CreateWindow(WindowClass, Caption.c_str(), Style, WindowX, WindowY, RectWidth(r), RectHeight(r), nullptr,
                       nullptr, Instance, nullptr);
    return Wnd != nullptr ? S_OK : E_FAIL;
}

void TBasisScene::ReadWindowRects()
{
    GetWindowRect(Wnd, &WindowRect);
    GetClientRect(Wnd, &ClientRect);
}

HRESULT TBasisScene::InitGraphics(HINSTANCE Instance)
{
    D3D.Reset(Direct3DCreate8(D3D_SDK_VERSION));
    if (D3D == nullptr)
        return E_FAIL;
    HRESULT hr = BuildDeviceList(D3D, MinDepthBits, MinStencilBits, GraphicSystem);
    if (FAILED(hr)) {
        D3D.Reset();
        return hr;
    }
    if (!ChooseDevice()) {
        D3D.Reset();
        return E_FAIL;
    }
    if (Wnd == nullptr && FAILED(CreateSceneWindow(Instance))) {
        D3D.Reset();
        return E_FAIL;
    }
    if (ShowCursor == 0)
        ::ShowCursor(FALSE);
    // The style is read back as the window really has it, because ApplyWindowStyle restores it on
    // the way out of full screen. This and the rectangles must be in place before OpenDevice,
    // which sizes the back buffer from ClientRect.
    Style = static_cast<uint32_t>(GetWindowLong(Wnd, GWL_STYLE));
    ReadWindowRects();
    // InitApp runs with the window present but no device yet; anything that needs Device belongs
    // in CreateDeviceObjects or SetupDeviceState.
    hr = InitApp();
    if (SUCCEEDED(hr))
        hr = OpenDevice();
    if (FAILED(hr)) {
        D3D.Reset();
        return hr;
    }
    Ready = 1;
    return S_OK;
}

// The present parameters of the current device and mode; the size of a
// windowed back buffer is the client rectangle's.
void TBasisScene::FillPresentParams()
{
    const TD3DAdapterInfo& adapter = CurrentAdapterInfo();
    const TD3DDeviceInfo& device = CurrentDeviceInfo();
    const TD3DModeInfo& mode = device.Modes[device.CurrentMode];
    PresentParams = D3DPRESENT_PARAMETERS{};
    // Depends on the device's Windowed and CurrentMode and, in a window, on ClientRect, so callers
    // update those first.
    PresentParams.Windowed = device.Windowed == 1 ? 1 : 0;
    PresentParams.BackBufferCount = 1;
    PresentParams.MultiSampleType = device.MultiSampleType;
    PresentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
    PresentParams.EnableAutoDepthStencil = 1;
    PresentParams.AutoDepthStencilFormat = mode.DepthStencilFormat;
    PresentParams.hDeviceWindow = Wnd;
    if (PresentParams.Windowed) {
        PresentParams.BackBufferWidth = static_cast<uint32_t>(RectWidth(ClientRect));
        PresentParams.BackBufferHeight = static_cast<uint32_t>(RectHeight(ClientRect));
        // A windowed back buffer takes the desktop's format; only full screen may choose its own
        // through the mode.
        PresentParams.BackBufferFormat = adapter.DesktopMode.Format;
        PresentParams.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    } else {
        PresentParams.BackBufferWidth = mode.Width;
        PresentParams.BackBufferHeight = mode.Height;
        PresentParams.BackBufferFormat = mode.Format;
        PresentParams.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    }
}

void TBasisScene::PlaceWindow()
{
    SetWindowPos(Wnd, HWND_NOTOPMOST, WindowRect.left, WindowRect.top, RectWidth(WindowRect), RectHeight(WindowRect),
                 SWP_SHOWWINDOW);
}

void TBasisScene::ReadBackBufferDesc()
{
    // The surface is held only inside this function, since a reference left on the back buffer
    // would make a later Reset fail.
    TComPtr<IDirect3DSurface8> backBuffer;
    if (SUCCEEDED(Device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, backBuffer.Put())))
        backBuffer->GetDesc(&BackBufferDesc);
}

HRESULT TBasisScene::OpenDevice()
{
    const TD3DAdapterInfo& adapter = CurrentAdapterInfo();
    const TD3DDeviceInfo& device = CurrentDeviceInfo();
    const TD3DModeInfo& mode = device.Modes[device.CurrentMode];
    ApplyWindowStyle();
    FillPresentParams();
    // A null reference device accepts calls but draws nothing, so it is refused.
    if (device.Caps.PrimitiveMiscCaps & D3DPMISCCAPS_NULLREFERENCE)
        return E_FAIL;
    // The ordinal can differ from the record index: if adapter 0 has no usable device, the first
    // record describes adapter 1.
    HRESULT hr =
        D3D->CreateDevice(adapter.Ordinal, device.DeviceType, Wnd, mode.Behaviour, &PresentParams, Device.Put());
    if (FAILED(hr))
        return hr;
    if (device.Windowed)
        PlaceWindow();
    Device->GetDeviceCaps(&Caps);
    // Table fog counts as usable only when the device also offers z-based or w-based fog; the
    // table capability alone is not enough.
    TableFogUsable =
        (Caps.RasterCaps & D3DPRASTERCAPS_FOGTABLE) && (Caps.RasterCaps & (D3DPRASTERCAPS_ZFOG | D3DPRASTERCAPS_WFOG))
            ? 1
            : 0;
    CanBumpEnvMap = (Caps.TextureOpCaps & (D3DTEXOPCAPS_BUMPENVMAP | D3DTEXOPCAPS_BUMPENVMAPLUMINANCE)) ? 1 : 0;
    ReadBackBufferDesc();
    hr = CreateDeviceObjects();
    if (SUCCEEDED(hr))
        hr = SetupDeviceState();
    if (SUCCEEDED(hr)) {
        Active = 1;
        return S_OK;
    }
    // Undoes a partial start. ReleaseDeviceState also runs when CreateDeviceObjects failed and
    // SetupDeviceState was never called, so overrides must cope with state that was not set up.
    ReleaseDeviceState();
    DestroyDeviceObjects();
    Device.Reset();
    return hr;
}

// Direct3D 8 refuses a reset while default-pool resources exist, so ReleaseDeviceState must free
// them and SetupDeviceState make them again. CreateDeviceObjects is not repeated, so what it makes
// has to survive a reset. After a failed attempt ReleaseDeviceState can run again with no
// SetupDeviceState in between.
HRESULT TBasisScene::ResetDevice()
{
    HRESULT hr = ReleaseDeviceState();
    if (FAILED(hr))
        return hr;
    hr = Device->Reset(&PresentParams);
    if (FAILED(hr))
        return hr;
    ReadBackBufferDesc();
    return SetupDeviceState();
}

// In full screen the popup window covers the screen; its client area is the
// display mode, in whose pixels the mouse messages then come.
void TBasisScene::ApplyWindowStyle()
{
    SetWindowLong(Wnd, GWL_STYLE, static_cast<LONG>(Windowed ? Style : FullScreenStyle));
    if (Windowed)
        return;
    const TD3DDeviceInfo& device = CurrentDeviceInfo();
    const TD3DModeInfo& mode = device.Modes[device.CurrentMode];
    SetWindowPos(Wnd, HWND_NOTOPMOST, 0, 0, static_cast<int>(mode.Width), static_cast<int>(mode.Height), 0);
}

// Looks only at the device in use. A failure code can come back with the old mode working again;
// Ready is then 1, and it stays 0 only when the old mode could not be restored either.
HRESULT TBasisScene::ChangeDisplayMode(int32_t NewWidth, int32_t NewHeight, int32_t NewBitsPerPixel, bool NewFullScreen)
{
    TD3DDeviceInfo& device = CurrentDeviceInfo();
    const int32_t m = FindMode(device, NewWidth, NewHeight, NewBitsPerPixel);
    if (!Serves(device, NewFullScreen, m))
        return E_FAIL;

    // What a failed reset goes back to.
    const uint32_t oldMode = device.CurrentMode;
    const uint8_t oldWindowed = Windowed;
    const int32_t oldWidth = Width, oldHeight = Height, oldBpp = BitsPerPixel;
    const uint8_t oldFullScreen = FullScreen;
    const RECT oldWindowRect = WindowRect, oldClientRect = ClientRect;

    if (NewFullScreen)
        device.CurrentMode = static_cast<uint32_t>(m);
    Ready = 0;
    Windowed = NewFullScreen ? 0 : 1;
    device.Windowed = Windowed;
    Width = NewWidth;
    Height = NewHeight;
    BitsPerPixel = NewBitsPerPixel;
    FullScreen = NewFullScreen ? 1 : 0;
    if (Windowed) {
        // Worked out rather than read from the window, which keeps its old size until PlaceWindow.
        // For 800 by 600 the client rectangle becomes {0, 0, 800, 600}, from which
        // FillPresentParams takes the back buffer size.
        WindowRect = RECT{WindowX, WindowY, WindowX + NewWidth, WindowY + NewHeight};
        AdjustWindowRect(&WindowRect, Style, FALSE);
        ClientRect = RECT{0, 0, NewWidth, NewHeight};
    }
    FillPresentParams();
    HRESULT hr = ResetDevice();
    if (FAILED(hr)) {
        // The device cannot take the new mode: go back to the one that worked,
        // so that the program keeps drawing (and can be closed) in it.
        device.CurrentMode = oldMode;
        Windowed = oldWindowed;
        device.Windowed = oldWindowed;
        Width = oldWidth;
        Height = oldHeight;
        BitsPerPixel = oldBpp;
        FullScreen = oldFullScreen;
        WindowRect = oldWindowRect;
        ClientRect = oldClientRect;
        FillPresentParams();
        if (FAILED(ResetDevice()))
            return hr;
    }
    ApplyWindowStyle();
    if (Windowed)
        PlaceWindow();
    Ready = 1;
    return hr;
}

HRESULT TBasisScene::ResetAfterSizeMove()
{
    const RECT oldClient = ClientRect;
    ReadWindowRects();
    // A window that was only moved keeps its client size and needs no reset.
    if (RectWidth(ClientRect) == RectWidth(oldClient) && RectHeight(ClientRect) == RectHeight(oldClient))
        return S_OK;
    Ready = 0;
    PresentParams.BackBufferWidth = static_cast<uint32_t>(RectWidth(ClientRect));
    PresentParams.BackBufferHeight = static_cast<uint32_t>(RectHeight(ClientRect));
    HRESULT hr = ResetDevice();
    if (FAILED(hr)) {
        // Keep drawing at the old size rather than not at all.
        PresentParams.BackBufferWidth = static_cast<uint32_t>(RectWidth(oldClient));
        PresentParams.BackBufferHeight = static_cast<uint32_t>(RectHeight(oldClient));
        if (FAILED(ResetDevice()))
            return hr;
    }
    Ready = 1;
    return hr;
}

bool TBasisScene::DeviceLost()
{
    // True only while the device cannot be reset yet. Once it reports D3DERR_DEVICENOTRESET this
    // is false, which lets Run go on to PresentFrame, where the reset happens.
    return Device != nullptr && Device->TestCooperativeLevel() == D3DERR_DEVICELOST;
}

bool TBasisScene::CanDraw()
{
    return Ready && !DeviceLost();
}

HRESULT TBasisScene::PresentFrame()
{
    HRESULT hr = Device->TestCooperativeLevel();
    // Counts as success, because Run closes the program on any failure from here.
    if (hr == D3DERR_DEVICELOST)
        return S_OK;
    if (hr == D3DERR_DEVICENOTRESET) {
        if (Windowed) {
            TD3DAdapterInfo& adapter = CurrentAdapterInfo();
            // The desktop's colour format may have changed while the device was lost, and a
            // windowed back buffer has to follow it.
            D3D->GetAdapterDisplayMode(adapter.Ordinal, &adapter.DesktopMode);
            PresentParams.BackBufferFormat = adapter.DesktopMode.Format;
        }
        hr = ResetDevice();
        // Lost again while resetting: the next pass tries again.
        return hr == D3DERR_DEVICELOST ? S_OK : hr;
    }
    if (FAILED(hr))
        return hr;
    hr = UpdateFrame();
    if (FAILED(hr))
        return hr;
    hr = RenderFrame();
    if (FAILED(hr))
        return hr;
    // The result is not looked at: a device lost here shows up in TestCooperativeLevel on the next
    // pass.
    Device->Present(nullptr, nullptr, nullptr, nullptr);
    // In a window presenting waits for the display; in full screen it does
    // not, and a frame that set itself no minimum time (the menus) is held
    // to the display's refresh rate here.
    if (!Windowed && !FrameLimited)
        HoldRefreshRate();
    // Cleared after each frame, so a frame that does its own timing must set it again every time.
    FrameLimited = 0;
    return S_OK;
}

void TBasisScene::HoldRefreshRate()
{
    D3DDISPLAYMODE mode{};
    Device->GetDisplayMode(&mode);
    int64_t frequency = 0;
    if (!QueryPerformanceFrequency(&frequency) || frequency <= 0)
        return;
    // With 10,000,000 ticks a second and 60 Hz a period is 166,666 ticks. A frame ready at 900,000
    // for a deadline of 1,000,000 sleeps 0.01 seconds, and the next deadline is 1,166,666. A rate
    // of 0 means unknown and counts as 60.
    const int64_t period = frequency / (mode.RefreshRate > 0 ? mode.RefreshRate : 60);
    int64_t now = 0;
    QueryPerformanceCounter(&now);
    // A late frame does not sleep and starts a new schedule from now. A deadline more than one
    // period ahead is stale and is ignored too, so the wait never exceeds one period.
    if (now < NextFrameCounter_ && NextFrameCounter_ - now <= period) {
        const auto seconds = static_cast<double>(NextFrameCounter_ - now) / static_cast<double>(frequency);
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        // Counting on from the deadline, not from the real wake-up time, keeps sleep overruns from
        // adding up.
        now = NextFrameCounter_;
    }
    NextFrameCounter_ = now + period;
}

void TBasisScene::CloseDevice()
{
    Active = 0;
    Ready = 0;
    if (Device != nullptr) {
        ReleaseDeviceState();
        DestroyDeviceObjects();
        Device.Reset();
        D3D.Reset();
    }
    // Runs even when there was no device, and after the device is gone, so ShutdownApp must not
    // use it.
    ShutdownApp();
}

LRESULT TBasisScene::WindowProc(HWND Wnd_, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    switch (Msg) {
    case WM_PAINT:
        // While Ready is set, Run repaints continually; this covers a window whose drawing is
        // suspended. The message still goes on to HandleMessage.
        if (Device != nullptr && Ready == 0 && Windowed) {
            RenderFrame();
            Device->Present(nullptr, nullptr, nullptr, nullptr);
        }
        break;
    case WM_SIZE:
        Active = (WParam == SIZE_MINIMIZED || WParam == SIZE_MAXHIDE) ? 0 : 1;
        break;
    case WM_ACTIVATEAPP:
        Active = LOBYTE(WParam);
        break;
    case WM_GETMINMAXINFO:
        reinterpret_cast<MINMAXINFO*>(LParam)->ptMinTrackSize = POINT{100, 100};
        break;
    case WM_SETCURSOR:
        if (Active && Ready && !Windowed) {
            SetCursor(nullptr);
            // Returning here keeps DefWindowProc from putting the class's arrow back.
            return 1;
        }
        break;
    case WM_SYSCOMMAND:
        if (!Windowed && RefusedInFullScreen(WParam))
            return 1;
        break;
    case WM_EXITSIZEMOVE:
        if (Active && Windowed && Device != nullptr && FAILED(ResetAfterSizeMove()))
            return 0;
        break;
    default:
        break;
    }
    // Nonzero from HandleMessage asks for the default handling; 0 means the message is dealt with.
    if (HandleMessage(Wnd_, Msg, WParam, LParam) != 0)
        return DefWindowProc(Wnd_, Msg, WParam, LParam);
    return 0;
}

int TBasisScene::Run()
{
    MSG msg{};
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    while (msg.message != WM_QUIT) {
        // Only a scene that can draw takes messages without waiting: an inactive
        // window, or one whose device could not be reset, sleeps in the wait.
        // A lost device (a minimised full-screen window) cannot draw either: the
        // loop waits for a message, looking at the device again now and then.
        const bool drawing = Active && Ready;
        // PeekMessage returns at once, so frames are drawn whenever the queue is empty. GetMessage
        // blocks, and its 0 means WM_QUIT, which ends the loop.
        const bool got =
            drawing ? PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) != 0 : GetMessage(&msg, nullptr, 0, 0) != 0;
        if (got) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        } else if (drawing && DeviceLost()) {
            WaitMessageTimeout(LostDeviceWait);
        } else if (drawing && FAILED(PresentFrame())) {
            // No frame can be drawn any more: the close is not asked, it happens.
            Ready = 0;
            SendMessage(Wnd, WM_CLOSE, 0, 0);
        }
        // The device is closed here, after the message has been dispatched, so no handler loses it
        // while still running.
        if (QuitPending) {
            msg.message = WM_QUIT;
            CloseDevice();
        }
    }
    return static_cast<int>(msg.wParam);
}

HRESULT TBasisScene::InitApp()
{
    return S_OK;
}
HRESULT TBasisScene::CreateDeviceObjects()
{
    return S_OK;
}
HRESULT TBasisScene::SetupDeviceState()
{
    return S_OK;
}
HRESULT TBasisScene::UpdateFrame()
{
    return S_OK;
}
HRESULT TBasisScene::RenderFrame()
{
    return S_OK;
}
HRESULT TBasisScene::ReleaseDeviceState()
{
    return S_OK;
}
HRESULT TBasisScene::DestroyDeviceObjects()
{
    return S_OK;
}
HRESULT TBasisScene::ShutdownApp()
{
    return S_OK;
}
LRESULT TBasisScene::HandleMessage(HWND, UINT, WPARAM, LPARAM)
{
    return 1;
}
