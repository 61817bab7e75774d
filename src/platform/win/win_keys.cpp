/*
 * Translates between SDL key codes and Windows virtual keys in both directions from the same two
 * constant tables. One table holds runs of consecutive codes, which are mapped by offset, and the
 * other holds single pairs. Each lookup tries the runs first and then the pairs, and gives 0 when
 * neither matches.
 */
#include "platform/win/win_keys.h"

#include "platform/win/win_window.h"

#include <SDL.h>

namespace {

struct KeyPair {
    SDL_Keycode key;
    int vk;
};

// Keys whose code is not their own upper-case character.
constexpr KeyPair NamedKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB},
    {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},
    {SDLK_PAUSE, VK_PAUSE},
    {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PERIOD, VK_DECIMAL},
    {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_SEMICOLON, VK_OEM_1},
    {0xFC /* ü */, VK_OEM_1},
    {SDLK_EQUALS, VK_OEM_PLUS},
    {SDLK_PLUS, VK_OEM_PLUS},
    {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},
    {SDLK_PERIOD, VK_OEM_PERIOD},
    {SDLK_SLASH, VK_OEM_2},
    {SDLK_HASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},
    {0xF6 /* ö */, VK_OEM_3},
    {SDLK_LEFTBRACKET, VK_OEM_4},
    {0xDF /* ß */, VK_OEM_4},
    {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_CARET, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6},
    {SDLK_QUOTE, VK_OEM_7},
    {0xE4 /* ä */, VK_OEM_7},
    {SDLK_LESS, VK_OEM_102},
};

// Runs of keys whose codes follow each other.
struct KeyRun {
    SDL_Keycode first;
    SDL_Keycode last;
    int vk;
};

// The keypad needs two runs because SDL numbers its 0 after its 9, while VK_NUMPAD0 comes before
// VK_NUMPAD0 + 1.
constexpr KeyRun KeyRuns[] = {
    {SDLK_a, SDLK_z, 'A'},
    {SDLK_0, SDLK_9, '0'},
    {SDLK_F1, SDLK_F12, VK_F1},
    {SDLK_KP_1, SDLK_KP_9, VK_NUMPAD0 + 1},
    {SDLK_KP_0, SDLK_KP_0, VK_NUMPAD0},
};

} // namespace

int VirtualKeyOf(int32_t sdlKeycode)
{
    for (const KeyRun& run : KeyRuns) {
        // The distance from the start of the run carries over: SDLK_c is 2 past SDLK_a and gives
        // 'A' + 2, which is 'C'.
        if (sdlKeycode >= run.first && sdlKeycode <= run.last)
            return run.vk + (sdlKeycode - run.first);
    }
    for (const KeyPair& pair : NamedKeys) {
        if (pair.key == sdlKeycode)
            return pair.vk;
    }
    return 0;
}

int32_t SdlKeycodeOf(int virtualKey)
{
    for (const KeyRun& run : KeyRuns) {
        const int count = static_cast<int>(run.last - run.first);
        if (virtualKey >= run.vk && virtualKey <= run.vk + count)
            return run.first + (virtualKey - run.vk);
    }
    // Several keys share a virtual key and the first pair in the table wins, so VK_RETURN gives
    // SDLK_RETURN and not the keypad's Enter, and VK_SHIFT gives the left Shift. Reordering
    // NamedKeys changes these answers.
    for (const KeyPair& pair : NamedKeys) {
        if (pair.vk == virtualKey)
            return pair.key;
    }
    return 0;
}
