#pragma once
// Keyboard and mouse read as polled device states: which keys and buttons are
// down now and how far the mouse moved since the previous poll.
#include <cstdint>

#include "platform/dinput/dinput.h"
#include "platform/rtl/com_ptr.h"

class TQVInputEngine {
public:
    explicit TQVInputEngine(HWND wnd);
    ~TQVInputEngine();
    TQVInputEngine(const TQVInputEngine&) = delete;
    TQVInputEngine& operator=(const TQVInputEngine&) = delete;

    void Release();
    // Reads both device states; call once per frame before the queries.
    HRESULT Update();
    bool KeyDown(int key) const;
    bool MouseButtonDown(int button) const;
    float MouseDeltaX() const;
    float MouseDeltaY() const;
    float MouseDeltaZ() const;

    uint8_t Active = 0;
    HWND Wnd = nullptr;
    TComPtr<IDirectInput8> DirectInput;
    TComPtr<IDirectInputDevice8> Keyboard;
    TComPtr<IDirectInputDevice8> Mouse;
    uint8_t KeyState[256] = {};
    DIMOUSESTATE2 MouseData = {};
    float MouseSpeed = 0.0f;

private:
    HRESULT CreateKeyboard();
    HRESULT CreateMouse();
    static HRESULT ReadDevice(IDirectInputDevice8* device, uint32_t size, void* data, bool& stop);
};
