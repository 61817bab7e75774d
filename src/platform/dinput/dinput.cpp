/*
 * Turns SDL events into keyboard and mouse state that the program polls. SDL calls EventWatch for
 * each event, which hands it to every device in the owner's list; TakeEvent drops it or folds it
 * into that device's state, and GetDeviceState copies the state out and clears what counts only
 * since the last read. A device needs SetDataFormat before Acquire, and Acquire before it takes
 * events or can be read. Each device holds a reference on the IDirectInput8 that made it, while
 * that object keeps only plain pointers back.
 */
#include "platform/dinput/dinput.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/dinput/dinput_keys.h"

namespace {

constexpr uint8_t Down = 0x80;

// DirectInput's button index of an SDL mouse button; -1 for none.
int ButtonIndex(uint8_t sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_X1:
        return 3;
    case SDL_BUTTON_X2:
        return 4;
    default:
        return -1;
    }
}

// With SDL's flipped direction the sign of y is reversed, so a y of -1 counts as 1 here.
int32_t WheelNotches(const SDL_MouseWheelEvent& wheel)
{
    return wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
}

} // namespace

// ---------------------------------------------------------------------------
// IDirectInputDevice8

IDirectInputDevice8::IDirectInputDevice8(IDirectInput8* owner, DIDeviceKind kind) : owner_(owner), kind_(kind)
{
    // This reference keeps the owner, and with it the event watch, alive as long as the device
    // exists, even if the program releases the owner first.
    owner_->AddRef();
}

IDirectInputDevice8::~IDirectInputDevice8()
{
    // Forget has to come before Release: Release may delete the owner, and until the pointer is
    // out of the list the event watch would still call this device.
    owner_->Forget(this);
    owner_->Release();
}

uint32_t IDirectInputDevice8::AddRef()
{
    return ++refs_;
}

uint32_t IDirectInputDevice8::Release()
{
    // The count is kept in a local because no member may be touched after delete this.
    const uint32_t left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT IDirectInputDevice8::SetDataFormat(const DIDATAFORMAT* format)
{
    if (!format || format->kind != kind_)
        return DIERR_INVALIDPARAM;
    // A lost device still counts as acquired here, so it needs Unacquire before its format can be
    // set.
    if (acquired_)
        return DIERR_INVALIDPARAM;
    formatSet_ = true;
    return DI_OK;
}

HRESULT IDirectInputDevice8::SetCooperativeLevel(HWND wnd, uint32_t flags)
{
    // Exactly one flag of each pair must be given. Exclusive with foreground (0x05) passes; 0x07
    // names both sharing modes and is refused, leaving the earlier window and flags in place.
    const bool oneSharing = ((flags & DISCL_EXCLUSIVE) != 0) != ((flags & DISCL_NONEXCLUSIVE) != 0);
    const bool oneScope = ((flags & DISCL_FOREGROUND) != 0) != ((flags & DISCL_BACKGROUND) != 0);
    if (!oneSharing || !oneScope)
        return DIERR_INVALIDPARAM;
    wnd_ = wnd;
    cooperation_ = flags;
    return DI_OK;
}

HRESULT IDirectInputDevice8::Acquire()
{
    if (!formatSet_)
        return DIERR_INVALIDPARAM;
    // A lost device falls through and is set up afresh, which is how a program recovers from
    // DIERR_INPUTLOST.
    if (acquired_ && !lost_)
        return DI_NOEFFECT;
    // A device starts from the present state: movement made while it was
    // not acquired is not reported.
    LoadPresentState();
    acquired_ = true;
    lost_ = false;
    return DI_OK;
}

HRESULT IDirectInputDevice8::Unacquire()
{
    if (!acquired_)
        return DI_NOEFFECT;
    acquired_ = false;
    lost_ = false;
    return DI_OK;
}

HRESULT IDirectInputDevice8::GetDeviceState(uint32_t size, void* data)
{
    if (!data)
        return DIERR_INVALIDPARAM;
    if (!acquired_)
        return DIERR_NOTACQUIRED;
    if (lost_)
        return DIERR_INPUTLOST;
    if (kind_ == DIDeviceKind::Keyboard) {
        // The size is checked before anything is cleared, so a refused read loses no key presses.
        if (size != sizeof(keys_))
            return DIERR_INVALIDPARAM;
        auto* out = static_cast<uint8_t*>(data);
        // A key pressed and released between two reads has 0 in keys_ and 0x80 in keysPressed_, so
        // this read gives 0x80 and the next gives 0.
        for (size_t k = 0; k < sizeof(keys_); ++k)
            out[k] = keys_[k] | keysPressed_[k];
        std::memset(keysPressed_, 0, sizeof(keysPressed_));
        return DI_OK;
    }
    if (size != sizeof(mouse_))
        return DIERR_INVALIDPARAM;
    // The pressed bits are merged into a copy. Merged into mouse_ itself, they would keep a
    // released button down in later reads.
    DIMOUSESTATE2 out = mouse_;
    for (size_t b = 0; b < sizeof(out.rgbButtons); ++b)
        out.rgbButtons[b] |= buttonsPressed_[b];
    std::memcpy(data, &out, sizeof(out));
    // Movement restarts from zero while rgbButtons stays, as it holds what is down now. Motions of
    // 3 and 4 read as 7, then as 0.
    mouse_.lX = mouse_.lY = mouse_.lZ = 0;
    std::memset(buttonsPressed_, 0, sizeof(buttonsPressed_));
    return DI_OK;
}

HRESULT IDirectInputDevice8::GetCapabilities(DIDEVCAPS* caps)
{
    if (!caps)
        return DIERR_INVALIDPARAM;
    const bool mouse = kind_ == DIDeviceKind::Mouse;
    // The hint affects only the attached flag; axes and buttons are reported either way.
    const bool attached = !mouse || !SDL_GetHintBoolean(NoMouseHint, SDL_FALSE);
    caps->dwFlags = attached ? DIDC_ATTACHED : 0;
    caps->dwDevType = mouse ? DI8DEVTYPE_MOUSE : DI8DEVTYPE_KEYBOARD;
    caps->dwAxes = mouse ? 3 : 0;
    caps->dwButtons = mouse ? 5 : 128;
    return DI_OK;
}

void IDirectInputDevice8::LoadPresentState()
{
    std::memset(keys_, 0, sizeof(keys_));
    std::memset(keysPressed_, 0, sizeof(keysPressed_));
    std::memset(buttonsPressed_, 0, sizeof(buttonsPressed_));
    mouse_ = {};
    if (kind_ == DIDeviceKind::Keyboard) {
        int count = 0;
        const uint8_t* down = SDL_GetKeyboardState(&count);
        for (int scancode = 0; scancode < count; ++scancode) {
            const uint8_t dik = DikFromScancode(scancode);
            if (dik != 0 && down[scancode])
                keys_[dik] = Down;
        }
        return;
    }
    // SDL numbers these buttons 1 to 5 without a gap, so ButtonIndex finds an index for each one
    // in the loop.
    const uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
    for (uint8_t sdlButton = SDL_BUTTON_LEFT; sdlButton <= SDL_BUTTON_X2; ++sdlButton)
        if (buttons & SDL_BUTTON(sdlButton))
            mouse_.rgbButtons[ButtonIndex(sdlButton)] = Down;
}

void IDirectInputDevice8::TakeEvent(const SDL_Event& event)
{
    // Events dropped here are not made up later; Acquire reads the present state instead.
    if (!acquired_ || lost_)
        return;
    // A foreground device hears nothing while its window has no focus.
    if ((cooperation_ & DISCL_FOREGROUND) && SDL_GetKeyboardFocus() != wnd_)
        return;
    if (kind_ == DIDeviceKind::Keyboard) {
        if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP)
            return;
        const uint8_t dik = DikFromScancode(event.key.keysym.scancode);
        // Code 0 stands for no DirectInput key, so such keys must not reach keys_[0].
        if (dik == 0)
            return;
        keys_[dik] = event.type == SDL_KEYDOWN ? Down : 0;
        if (event.type == SDL_KEYDOWN)
            keysPressed_[dik] = Down;
        return;
    }
    switch (event.type) {
    case SDL_MOUSEMOTION:
        mouse_.lX += event.motion.xrel;
        mouse_.lY += event.motion.yrel;
        break;
    case SDL_MOUSEWHEEL:
        mouse_.lZ += WheelNotches(event.wheel) * WHEEL_DELTA;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int index = ButtonIndex(event.button.button);
        // An unknown button gives -1, which would write in front of the array.
        if (index < 0)
            break;
        mouse_.rgbButtons[index] = event.type == SDL_MOUSEBUTTONDOWN ? Down : 0;
        if (event.type == SDL_MOUSEBUTTONDOWN)
            buttonsPressed_[index] = Down;
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// IDirectInput8

IDirectInput8::IDirectInput8()
{
    SDL_AddEventWatch(&IDirectInput8::EventWatch, this);
}

IDirectInput8::~IDirectInput8()
{
    // SDL finds the watch by function and pointer together, so both must match those given in the
    // constructor.
    SDL_DelEventWatch(&IDirectInput8::EventWatch, this);
}

uint32_t IDirectInput8::AddRef()
{
    return ++refs_;
}

uint32_t IDirectInput8::Release()
{
    const uint32_t left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT IDirectInput8::CreateDevice(const DIGUID& guid, IDirectInputDevice8** device, void* outer)
{
    if (!device || outer)
        return DIERR_INVALIDPARAM;
    if (guid.kind != DIDeviceKind::Keyboard && guid.kind != DIDeviceKind::Mouse)
        return DIERR_DEVICENOTREG;
    *device = new IDirectInputDevice8(this, guid.kind);
    // The list does not own the device. The caller holds its only reference, and the destructor
    // takes it off the list.
    devices_.push_back(*device);
    return DI_OK;
}

void IDirectInput8::DebugLoseDevices()
{
    // acquired_ stays set, so reads answer DIERR_INPUTLOST rather than DIERR_NOTACQUIRED.
    for (IDirectInputDevice8* device : devices_)
        if (device->acquired_)
            device->lost_ = true;
}

int IDirectInput8::EventWatch(void* self, SDL_Event* event)
{
    for (IDirectInputDevice8* device : static_cast<IDirectInput8*>(self)->devices_)
        device->TakeEvent(*event);
    // SDL ignores the result of an event watch.
    return 1;
}

void IDirectInput8::Forget(IDirectInputDevice8* device)
{
    devices_.erase(std::remove(devices_.begin(), devices_.end(), device), devices_.end());
}

HRESULT DirectInput8Create(uint32_t version, IDirectInput8** out)
{
    if (!out)
        return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (version != DIRECTINPUT_VERSION)
        return DIERR_INVALIDPARAM;
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
        return DIERR_NOTINITIALIZED;
    *out = new IDirectInput8();
    return DI_OK;
}
