// The one table between the library's key codes (DirectInput's) and SDL's scancodes, and hats.
#include <SDL.h>

#include <array>

#include <vesk/input/sdl.h>

namespace vesk {
namespace input {
namespace sdl {
namespace {

// One row of the key table: a key of the library and the SDL scancode at the same place.
// `tables()` reads each row in both directions, so a key or a scancode may stand in one row only.
// Were it listed twice, the later row would overwrite the earlier in one direction while the other
// kept both, and a code translated there and back would come out as another key.
struct Pair {
    // Used as an index into the 256 entries of `scancodeOf`, so a key added to the table must have
    // a code from 0 to 255.
    KeyCode key;
    SDL_Scancode scancode;
};

// Every named key, by physical position. Keys of Japanese, Brazilian and NEC PC-98 keyboards take
// the USB usage of the same key where one exists (International and Lang keys, keypad comma for the
// Brazilian keypad period); where SDL has none, a free scancode of the same family stands in:
// key_numpad_comma takes Separator, key_at Keypad @, key_colon Keypad :, key_underline
// International6, key_unlabeled Lang3, key_japan_ax Lang4 and key_wake App1.
constexpr Pair kPairs[] = {
    {KC_ESCAPE, SDL_SCANCODE_ESCAPE},
    {KC_1, SDL_SCANCODE_1},
    {KC_2, SDL_SCANCODE_2},
    {KC_3, SDL_SCANCODE_3},
    {KC_4, SDL_SCANCODE_4},
    {KC_5, SDL_SCANCODE_5},
    {KC_6, SDL_SCANCODE_6},
    {KC_7, SDL_SCANCODE_7},
    {KC_8, SDL_SCANCODE_8},
    {KC_9, SDL_SCANCODE_9},
    {KC_0, SDL_SCANCODE_0},
    {KC_MINUS, SDL_SCANCODE_MINUS},
    {KC_EQUALS, SDL_SCANCODE_EQUALS},
    {KC_BACK, SDL_SCANCODE_BACKSPACE},
    {KC_TAB, SDL_SCANCODE_TAB},
    {KC_Q, SDL_SCANCODE_Q},
    {KC_W, SDL_SCANCODE_W},
    {KC_E, SDL_SCANCODE_E},
    {KC_R, SDL_SCANCODE_R},
    {KC_T, SDL_SCANCODE_T},
    {KC_Y, SDL_SCANCODE_Y},
    {KC_U, SDL_SCANCODE_U},
    {KC_I, SDL_SCANCODE_I},
    {KC_O, SDL_SCANCODE_O},
    {KC_P, SDL_SCANCODE_P},
    {KC_LBRACKET, SDL_SCANCODE_LEFTBRACKET},
    {KC_RBRACKET, SDL_SCANCODE_RIGHTBRACKET},
    {KC_RETURN, SDL_SCANCODE_RETURN},
    {KC_LCONTROL, SDL_SCANCODE_LCTRL},
    {KC_A, SDL_SCANCODE_A},
    {KC_S, SDL_SCANCODE_S},
    {KC_D, SDL_SCANCODE_D},
    {KC_F, SDL_SCANCODE_F},
    {KC_G, SDL_SCANCODE_G},
    {KC_H, SDL_SCANCODE_H},
    {KC_J, SDL_SCANCODE_J},
    {KC_K, SDL_SCANCODE_K},
    {KC_L, SDL_SCANCODE_L},
    {KC_SEMICOLON, SDL_SCANCODE_SEMICOLON},
    {KC_APOSTROPHE, SDL_SCANCODE_APOSTROPHE},
    {KC_GRAVE, SDL_SCANCODE_GRAVE},
    {KC_LSHIFT, SDL_SCANCODE_LSHIFT},
    {KC_BACKSLASH, SDL_SCANCODE_BACKSLASH},
    {KC_Z, SDL_SCANCODE_Z},
    {KC_X, SDL_SCANCODE_X},
    {KC_C, SDL_SCANCODE_C},
    {KC_V, SDL_SCANCODE_V},
    {KC_B, SDL_SCANCODE_B},
    {KC_N, SDL_SCANCODE_N},
    {KC_M, SDL_SCANCODE_M},
    {KC_COMMA, SDL_SCANCODE_COMMA},
    {KC_PERIOD, SDL_SCANCODE_PERIOD},
    {KC_SLASH, SDL_SCANCODE_SLASH},
    {KC_RSHIFT, SDL_SCANCODE_RSHIFT},
    {KC_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY},
    {KC_LMENU, SDL_SCANCODE_LALT},
    {KC_SPACE, SDL_SCANCODE_SPACE},
    {KC_CAPITAL, SDL_SCANCODE_CAPSLOCK},
    {KC_F1, SDL_SCANCODE_F1},
    {KC_F2, SDL_SCANCODE_F2},
    {KC_F3, SDL_SCANCODE_F3},
    {KC_F4, SDL_SCANCODE_F4},
    {KC_F5, SDL_SCANCODE_F5},
    {KC_F6, SDL_SCANCODE_F6},
    {KC_F7, SDL_SCANCODE_F7},
    {KC_F8, SDL_SCANCODE_F8},
    {KC_F9, SDL_SCANCODE_F9},
    {KC_F10, SDL_SCANCODE_F10},
    {KC_NUMLOCK, SDL_SCANCODE_NUMLOCKCLEAR},
    {KC_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK},
    {KC_NUMPAD_7, SDL_SCANCODE_KP_7},
    {KC_NUMPAD_8, SDL_SCANCODE_KP_8},
    {KC_NUMPAD_9, SDL_SCANCODE_KP_9},
    {KC_NUMPAD_SUBTRACT, SDL_SCANCODE_KP_MINUS},
    {KC_NUMPAD_4, SDL_SCANCODE_KP_4},
    {KC_NUMPAD_5, SDL_SCANCODE_KP_5},
    {KC_NUMPAD_6, SDL_SCANCODE_KP_6},
    {KC_NUMPAD_ADD, SDL_SCANCODE_KP_PLUS},
    {KC_NUMPAD_1, SDL_SCANCODE_KP_1},
    {KC_NUMPAD_2, SDL_SCANCODE_KP_2},
    {KC_NUMPAD_3, SDL_SCANCODE_KP_3},
    {KC_NUMPAD_0, SDL_SCANCODE_KP_0},
    {KC_NUMPAD_DECIMAL, SDL_SCANCODE_KP_PERIOD},
    {KC_VERTICAL, SDL_SCANCODE_NONUSBACKSLASH},
    {KC_F11, SDL_SCANCODE_F11},
    {KC_F12, SDL_SCANCODE_F12},
    {KC_F13, SDL_SCANCODE_F13},
    {KC_F14, SDL_SCANCODE_F14},
    {KC_F15, SDL_SCANCODE_F15},
    {KC_JAPAN_KANA, SDL_SCANCODE_INTERNATIONAL2},
    {KC_SLASH_PORTUGESE, SDL_SCANCODE_INTERNATIONAL1},
    {KC_JAPAN_CONVERT, SDL_SCANCODE_INTERNATIONAL4},
    {KC_JAPAN_NOCONVERT, SDL_SCANCODE_INTERNATIONAL5},
    {KC_JAPAN_YEN, SDL_SCANCODE_INTERNATIONAL3},
    {KC_NUMPAD_COLON_PORTUGESE, SDL_SCANCODE_KP_COMMA},
    {KC_NUMPAD_EQUALS, SDL_SCANCODE_KP_EQUALS},
    {KC_PREV_TRACK, SDL_SCANCODE_AUDIOPREV},
    {KC_AT, SDL_SCANCODE_KP_AT},
    {KC_COLON, SDL_SCANCODE_KP_COLON},
    {KC_UNDERLINE, SDL_SCANCODE_INTERNATIONAL6},
    {KC_JAPAN_KANJI, SDL_SCANCODE_LANG5},
    {KC_STOP, SDL_SCANCODE_STOP},
    {KC_JAPAN_AX, SDL_SCANCODE_LANG4},
    {KC_UNLABELED, SDL_SCANCODE_LANG3},
    {KC_NEXT_TRACK, SDL_SCANCODE_AUDIONEXT},
    {KC_NUMPAD_ENTER, SDL_SCANCODE_KP_ENTER},
    {KC_RCONTROL, SDL_SCANCODE_RCTRL},
    {KC_MUTE, SDL_SCANCODE_AUDIOMUTE},
    {KC_PLAYPAUSE, SDL_SCANCODE_AUDIOPLAY},
    {KC_VOLUME_DOWN, SDL_SCANCODE_VOLUMEDOWN},
    {KC_VOLUME_UP, SDL_SCANCODE_VOLUMEUP},
    {KC_NUMPAD_COMMA, SDL_SCANCODE_SEPARATOR},
    {KC_DIVIDE, SDL_SCANCODE_KP_DIVIDE},
    {KC_SYSRQ, SDL_SCANCODE_PRINTSCREEN},
    {KC_RMENU, SDL_SCANCODE_RALT},
    {KC_PAUSE, SDL_SCANCODE_PAUSE},
    {KC_HOME, SDL_SCANCODE_HOME},
    {KC_UP, SDL_SCANCODE_UP},
    {KC_PGUP, SDL_SCANCODE_PAGEUP},
    {KC_LEFT, SDL_SCANCODE_LEFT},
    {KC_RIGHT, SDL_SCANCODE_RIGHT},
    {KC_END, SDL_SCANCODE_END},
    {KC_DOWN, SDL_SCANCODE_DOWN},
    {KC_PGDOWN, SDL_SCANCODE_PAGEDOWN},
    {KC_INSERT, SDL_SCANCODE_INSERT},
    {KC_DELETE, SDL_SCANCODE_DELETE},
    {KC_LWIN, SDL_SCANCODE_LGUI},
    {KC_RWIN, SDL_SCANCODE_RGUI},
    {KC_APPS, SDL_SCANCODE_APPLICATION},
    {KC_POWER, SDL_SCANCODE_POWER},
    {KC_SLEEP, SDL_SCANCODE_SLEEP},
    {KC_WAKE, SDL_SCANCODE_APP1},
};

// Both directions as plain arrays, so that a lookup is one indexed read and not a search through
// the rows. The `{}` fill them with zeros, and that is what an entry without a row keeps:
// `SDL_SCANCODE_UNKNOWN` in one, the key code of value 0 in the other.
struct Tables {
    std::array<SDL_Scancode, 256> scancodeOf{};
    std::array<KeyCode, SDL_NUM_SCANCODES> keyOf{};
};

// Built on first use from the one table above, so that the two directions cannot disagree.
const Tables& tables() {
    // A local static is filled once, by the first caller, and the language makes other threads
    // wait for it, so no start-up call or lock is needed.
    static const Tables built = [] {
        Tables t;
        for (const Pair& pair : kPairs) {
            // The array's `[]` checks no bounds; only the values in the rows keep these two writes
            // inside.
            t.scancodeOf[static_cast<std::size_t>(pair.key)] = pair.scancode;
            t.keyOf[static_cast<std::size_t>(pair.scancode)] = pair.key;
        }
        return t;
    }();
    // The tables are not changed after this and last as long as the program, so handing out a
    // reference costs no copy.
    return built;
}

}  // namespace

// The W key, for example, has SDL scancode 26: its row put `KC_W` in `keyOf[26]`, so 26 gives
// `KC_W`.
KeyCode keyCodeFromScancode(int scancode) {
    // This must come before the cast below, which would turn a negative number into a huge index.
    // `SDL_NUM_SCANCODES` is the array's size, so the last valid index is one less.
    if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES) return KC_UNASSIGNED;
    return tables().keyOf[static_cast<std::size_t>(scancode)];
}

int scancodeFromKeyCode(KeyCode key) {
    // As unsigned, a negative value becomes a very large one (-1 becomes 4294967295 with 32 bits),
    // so the single comparison with 256 covers both ends.
    const auto index = static_cast<unsigned int>(key);
    return index < 256 ? tables().scancodeOf[index] : SDL_SCANCODE_UNKNOWN;
}

// Translates flag by flag, because the library's hat values need not be SDL's numbers. SDL's
// left-up, for example, is 8 + 1 = 9: the left and up tests pass, giving `HAT_LEFT | HAT_UP`.
unsigned short hatFromSdl(unsigned char sdlHat) {
    // The centre has no flag for the tests below to find, so it is answered by name here.
    if (sdlHat == SDL_HAT_CENTERED) return JoystickDevice::HAT_CENTERED;
    unsigned short hat = 0;
    // Independent tests rather than an `else` chain, since a diagonal sets two flags at once.
    if (sdlHat & SDL_HAT_LEFT) hat |= JoystickDevice::HAT_LEFT;
    if (sdlHat & SDL_HAT_RIGHT) hat |= JoystickDevice::HAT_RIGHT;
    if (sdlHat & SDL_HAT_UP) hat |= JoystickDevice::HAT_UP;
    if (sdlHat & SDL_HAT_DOWN) hat |= JoystickDevice::HAT_DOWN;
    return hat;
}

}  // namespace sdl
}  // namespace input
}  // namespace vesk
