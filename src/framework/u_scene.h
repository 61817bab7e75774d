#pragma once
// The application base: the one window, the Direct3D object and device, the
// device and mode list, the present parameters and the message loop. It
// creates, resets and releases the device, switches between windowed and
// full-screen use and survives a lost device; derived classes fill the
// virtual operations, which it calls at fixed points of that life.
#include "framework/u_resolution.h"
#include "platform/d3d/qv_d3d8.h"
#include "platform/rtl/com_ptr.h"
#include "platform/win/win_window.h"

#include <cstdint>
#include <string>

class TBasisScene {
public:
    TBasisScene();
    virtual ~TBasisScene();
    TBasisScene(const TBasisScene&) = delete;
    TBasisScene& operator=(const TBasisScene&) = delete;

    // Whether some device can serve the mode of Width, Height, BitsPerPixel,
    // FullScreen with MinDepthBits and MinStencilBits.
    bool CanUseDisplayMode();
    // Direct3D object, enumeration, device choice, window, device.
    HRESULT InitGraphics(HINSTANCE Instance);
    HRESULT OpenDevice();
    HRESULT ResetDevice();
    void CloseDevice();
    HRESULT ChangeDisplayMode(int32_t NewWidth, int32_t NewHeight, int32_t NewBitsPerPixel, bool NewFullScreen);
    void ApplyWindowStyle();
    HRESULT PresentFrame();
    // The device is lost (a minimised or deactivated full-screen window): no
    // frame can be drawn until it comes back and is reset.
    bool DeviceLost();
    // A frame can be drawn now (or after the reset of a device that came back).
    bool CanDraw();
    // How long the run loop waits for a message while the device is lost
    // before it looks at the device again, in milliseconds: short enough that
    // a restored window redraws at once, long enough to leave the processor idle.
    static constexpr DWORD LostDeviceWait = 50;
    LRESULT WindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

    // The virtual operations, in slot order.
    virtual HRESULT InitApp();
    virtual HRESULT CreateDeviceObjects();
    virtual HRESULT SetupDeviceState();
    virtual HRESULT UpdateFrame();
    virtual HRESULT RenderFrame();
    virtual HRESULT ReleaseDeviceState();
    virtual HRESULT DestroyDeviceObjects();
    virtual HRESULT ShutdownApp();
    // Nonzero passes the message on to the default window procedure.
    virtual LRESULT HandleMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
    virtual int Run();

    uint32_t Style = 0;
    RECT WindowRect{};
    RECT ClientRect{};
    TGraphicSystem GraphicSystem;
    uint8_t Windowed = 0;
    uint8_t Active = 0;
    uint8_t Ready = 0;
    D3DPRESENT_PARAMETERS PresentParams{};
    HWND Wnd = nullptr;
    TComPtr<IDirect3D8> D3D;
    TComPtr<IDirect3DDevice8> Device;
    D3DCAPS8 Caps{};
    D3DSURFACE_DESC BackBufferDesc{};
    uint8_t TableFogUsable = 0;
    uint8_t CanBumpEnvMap = 0;
    std::string Caption = "Quorvel Framework";
    uint8_t ShowCursor = 1;
    uint32_t MinDepthBits = 16;
    uint32_t MinStencilBits = 0;
    int32_t Width = 640;
    int32_t Height = 480;
    int32_t WindowX = 100;
    int32_t WindowY = 100;
    int32_t BitsPerPixel = 16;
    uint8_t FullScreen = 0;
    uint8_t QuitPending = 0;
    // Set by a frame that waited out its own minimum time (the engine's
    // WaitFrame); PresentFrame clears it.
    uint8_t FrameLimited = 0;

private:
    void HoldRefreshRate();
    int64_t NextFrameCounter_ = 0; // performance counter at which the next unlimited frame may be presented
    TD3DAdapterInfo& CurrentAdapterInfo();
    TD3DDeviceInfo& CurrentDeviceInfo();
    bool ChooseDevice();
    HRESULT CreateSceneWindow(HINSTANCE Instance);
    void ReadWindowRects();
    void FillPresentParams();
    void PlaceWindow();
    void ReadBackBufferDesc();
    HRESULT ResetAfterSizeMove();
};

// The window procedure of the window class: hands every message to the scene.
LRESULT SceneWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
