#pragma once
// Keyboard and mouse shaped like DirectInput 8, read from SDL2's input
// events. The DirectInput object watches SDL's event queue (an event watch,
// so it sees every event whoever takes it off the queue) and feeds the state
// of each acquired device: key states by DirectInput key code, mouse movement
// summed since the previous read (the wheel in units of 120 a notch) and the
// mouse buttons. Reads are polled with GetDeviceState, as in DirectInput.
// A key or button that went down since the previous read counts as down in
// that read even when it is up again, so a tap shorter than a frame is seen.
#include <cstdint>
#include <vector>

#include "platform/win/win_types.h"

union SDL_Event;

constexpr uint32_t DIRECTINPUT_VERSION = 0x0800;

constexpr HRESULT DI_OK = S_OK;
constexpr HRESULT DI_NOEFFECT = S_FALSE;
constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
constexpr HRESULT DIERR_NOTINITIALIZED = static_cast<HRESULT>(0x80070015u);
constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001Eu);
constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154u);

// Cooperative levels.
constexpr uint32_t DISCL_EXCLUSIVE = 0x01;
constexpr uint32_t DISCL_NONEXCLUSIVE = 0x02;
constexpr uint32_t DISCL_FOREGROUND = 0x04;
constexpr uint32_t DISCL_BACKGROUND = 0x08;

// Device capability flags and device types.
constexpr uint32_t DIDC_ATTACHED = 0x01;
constexpr uint32_t DI8DEVTYPE_MOUSE = 0x12;
constexpr uint32_t DI8DEVTYPE_KEYBOARD = 0x13;

// Wheel movement of one notch.
constexpr int32_t WHEEL_DELTA = 120;

// The system devices.
enum class DIDeviceKind : uint8_t { Keyboard, Mouse };
struct DIGUID {
    DIDeviceKind kind;
};
constexpr DIGUID GUID_SysKeyboard{DIDeviceKind::Keyboard};
constexpr DIGUID GUID_SysMouse{DIDeviceKind::Mouse};

// Data formats: what GetDeviceState fills.
struct DIDATAFORMAT {
    DIDeviceKind kind;
    uint32_t dwDataSize;
};

struct DIMOUSESTATE2 {
    int32_t lX;
    int32_t lY;
    int32_t lZ;
    uint8_t rgbButtons[8];
};

constexpr DIDATAFORMAT c_dfDIKeyboard{DIDeviceKind::Keyboard, 256};
constexpr DIDATAFORMAT c_dfDIMouse2{DIDeviceKind::Mouse, sizeof(DIMOUSESTATE2)};

struct DIDEVCAPS {
    uint32_t dwSize;
    uint32_t dwFlags;
    uint32_t dwDevType;
    uint32_t dwAxes;
    uint32_t dwButtons;
};

// Name of the SDL hint (or environment variable) that makes the system
// report no mouse: "1" runs the program as on a machine without one.
constexpr const char* NoMouseHint = "STACKVALE_NO_MOUSE";

class IDirectInput8;

class IDirectInputDevice8 {
public:
    uint32_t AddRef();
    uint32_t Release();

    HRESULT SetDataFormat(const DIDATAFORMAT* format);
    HRESULT SetCooperativeLevel(HWND wnd, uint32_t flags);
    HRESULT Acquire();
    HRESULT Unacquire();
    // Fills size bytes: 256 key bytes, or a DIMOUSESTATE2 whose movement is
    // the sum since the previous read. Bit 7 of a key or button byte = down
    // now or pressed since the previous read.
    HRESULT GetDeviceState(uint32_t size, void* data);
    HRESULT GetCapabilities(DIDEVCAPS* caps);

private:
    friend class IDirectInput8;
    IDirectInputDevice8(IDirectInput8* owner, DIDeviceKind kind);
    ~IDirectInputDevice8();
    void TakeEvent(const SDL_Event& event);
    void LoadPresentState();

    IDirectInput8* owner_;
    DIDeviceKind kind_;
    uint32_t refs_ = 1;
    bool formatSet_ = false;
    bool acquired_ = false;
    bool lost_ = false;
    HWND wnd_ = nullptr;
    uint32_t cooperation_ = 0;
    uint8_t keys_[256] = {};
    DIMOUSESTATE2 mouse_ = {};
    // Keys and buttons that went down since the previous read (bit 7).
    uint8_t keysPressed_[256] = {};
    uint8_t buttonsPressed_[8] = {};
};

class IDirectInput8 {
public:
    uint32_t AddRef();
    uint32_t Release();

    HRESULT CreateDevice(const DIGUID& guid, IDirectInputDevice8** device, void* outer);

    // Takes every device's input away as another program would: each
    // acquired device reports DIERR_INPUTLOST until it is acquired again.
    void DebugLoseDevices();

private:
    friend HRESULT DirectInput8Create(uint32_t version, IDirectInput8** out);
    friend class IDirectInputDevice8;
    IDirectInput8();
    ~IDirectInput8();
    static int EventWatch(void* self, SDL_Event* event);
    void Forget(IDirectInputDevice8* device);

    uint32_t refs_ = 1;
    std::vector<IDirectInputDevice8*> devices_;
};

// Creates the DirectInput object; SDL's event system must be running.
HRESULT DirectInput8Create(uint32_t version, IDirectInput8** out);
