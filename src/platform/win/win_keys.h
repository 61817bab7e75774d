#pragma once
// Virtual-key codes of the keys, as Windows gives them in key messages. They
// follow the keyboard layout: the key that types 'z' gives 'Z' on every
// layout; the German umlauts give the codes of their keys on a German
// keyboard (ü VK_OEM_1, ö VK_OEM_3, ä VK_OEM_7).
#include <cstdint>

// 0 for keys without a virtual key.
int VirtualKeyOf(int32_t sdlKeycode);
// The SDL key code of a virtual key; 0 when there is none.
int32_t SdlKeycodeOf(int virtualKey);
