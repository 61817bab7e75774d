#pragma once
// DirectInput key codes (DIK) and the fixed map from SDL's physical scancodes
// to them. Both name key positions, not the characters a layout prints, so
// the map does not depend on the keyboard layout.
#include <cstdint>

enum : uint8_t {
    DIK_ESCAPE = 0x01,
    DIK_1 = 0x02,
    DIK_0 = 0x0B,
    DIK_BACK = 0x0E,
    DIK_TAB = 0x0F,
    DIK_Q = 0x10,
    DIK_W = 0x11,
    DIK_R = 0x13,
    DIK_I = 0x17,
    DIK_RETURN = 0x1C,
    DIK_LCONTROL = 0x1D,
    DIK_A = 0x1E,
    DIK_LSHIFT = 0x2A,
    DIK_Z = 0x2C,
    DIK_M = 0x32,
    DIK_RSHIFT = 0x36,
    DIK_SPACE = 0x39,
    DIK_F1 = 0x3B,
    DIK_F3 = 0x3D,
    DIK_F10 = 0x44,
    DIK_F11 = 0x57,
    DIK_F12 = 0x58,
    DIK_NUMPADENTER = 0x9C,
    DIK_RCONTROL = 0x9D,
    DIK_UP = 0xC8,
    DIK_LEFT = 0xCB,
    DIK_RIGHT = 0xCD,
    DIK_DOWN = 0xD0,
};

// The DirectInput key code of an SDL scancode; 0 for keys without one.
uint8_t DikFromScancode(int scancode);
