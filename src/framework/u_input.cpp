/*
 * Polls the keyboard and mouse through DirectInput 8. The constructor creates, sets up and
 * acquires both devices and sets Active only when all of that succeeded. Update then copies the
 * current states into KeyState and MouseData, and the query methods answer from those copies
 * without touching the devices.
 */
#include "framework/u_input.h"

namespace {

// Background access keeps input coming while another window has the focus, and non-exclusive
// access leaves the devices usable by other programs.
constexpr uint32_t Cooperation = DISCL_BACKGROUND | DISCL_NONEXCLUSIVE;

void ReleaseDevice(TComPtr<IDirectInputDevice8>& device)
{
    if (device)
        device->Unacquire();
    device.Reset();
}

} // namespace

TQVInputEngine::TQVInputEngine(HWND wnd) : Wnd(wnd)
{
    HRESULT hr = DirectInput8Create(DIRECTINPUT_VERSION, DirectInput.Put());
    if (SUCCEEDED(hr))
        hr = CreateKeyboard();
    if (SUCCEEDED(hr))
        hr = CreateMouse();
    // After a failed step Active and MouseSpeed both keep their zero, so Update fails, keys and
    // buttons read as up and the mouse deltas are 0.
    if (SUCCEEDED(hr)) {
        MouseSpeed = 1.0f;
        Active = 1;
    }
}

TQVInputEngine::~TQVInputEngine()
{
    Release();
}

HRESULT TQVInputEngine::CreateKeyboard()
{
    HRESULT hr = DirectInput->CreateDevice(GUID_SysKeyboard, Keyboard.Put(), nullptr);
    if (SUCCEEDED(hr))
        hr = Keyboard->SetDataFormat(&c_dfDIKeyboard);
    if (SUCCEEDED(hr))
        hr = Keyboard->SetCooperativeLevel(Wnd, Cooperation);
    if (SUCCEEDED(hr))
        hr = Keyboard->Acquire();
    return hr;
}

HRESULT TQVInputEngine::CreateMouse()
{
    HRESULT hr = DirectInput->CreateDevice(GUID_SysMouse, Mouse.Put(), nullptr);
    if (SUCCEEDED(hr))
        hr = Mouse->SetDataFormat(&c_dfDIMouse2);
    if (SUCCEEDED(hr))
        hr = Mouse->SetCooperativeLevel(Wnd, Cooperation);
    if (SUCCEEDED(hr))
        hr = Mouse->Acquire();
    if (SUCCEEDED(hr)) {
        DIDEVCAPS caps = {};
        caps.dwSize = sizeof(caps);
        hr = Mouse->GetCapabilities(&caps);
        // A mouse that can be created but is not attached counts as a failure, which leaves the
        // keyboard inactive too.
        if (SUCCEEDED(hr) && !(caps.dwFlags & DIDC_ATTACHED))
            hr = E_FAIL;
    }
    return hr;
}

void TQVInputEngine::Release()
{
    // Safe to repeat: the destructor calls this again after an explicit Release and then finds
    // only null pointers.
    Active = 0;
    ReleaseDevice(Keyboard);
    ReleaseDevice(Mouse);
    DirectInput.Reset();
}

// One read; when the input was lost, one new acquire and one more read.
// Sets stop when the recovery itself failed: Update then returns at once.
HRESULT TQVInputEngine::ReadDevice(IDirectInputDevice8* device, uint32_t size, void* data, bool& stop)
{
    HRESULT hr = device->GetDeviceState(size, data);
    if (hr != DIERR_INPUTLOST)
        return hr;
    hr = device->Acquire();
    if (SUCCEEDED(hr))
        hr = device->GetDeviceState(size, data);
    stop = FAILED(hr);
    return hr;
}

HRESULT TQVInputEngine::Update()
{
    if (!Active)
        return E_FAIL;
    bool stop = false;
    // Any other failure of the keyboard read is not acted on: the mouse is read next.
    const HRESULT hr = ReadDevice(Keyboard, sizeof(KeyState), KeyState, stop);
    if (stop)
        return hr;
    return ReadDevice(Mouse, sizeof(MouseData), &MouseData, stop);
}

bool TQVInputEngine::KeyDown(int key) const
{
    // The high bit of a state byte means down. The mask keeps the index inside the 256 entries, so
    // 286 reads entry 30.
    return Active && (KeyState[key & 0xFF] & 0x80);
}

bool TQVInputEngine::MouseButtonDown(int button) const
{
    return Active && (MouseData.rgbButtons[button & 7] & 0x80);
}

float TQVInputEngine::MouseDeltaX() const
{
    return static_cast<float>(MouseData.lX) * MouseSpeed;
}
float TQVInputEngine::MouseDeltaY() const
{
    return static_cast<float>(MouseData.lY) * MouseSpeed;
}
float TQVInputEngine::MouseDeltaZ() const
{
    return static_cast<float>(MouseData.lZ) * MouseSpeed;
}
