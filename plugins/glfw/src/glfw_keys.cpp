// The one table between the library's key codes (DirectInput's) and GLFW's key tokens, and hats.
#include <GLFW/glfw3.h>

#include <vesk/input/glfw.h>

namespace vesk {
namespace input {
namespace glfw {
namespace {

struct Pair {
    KeyCode key;
    int glfwKey;
};

// Every GLFW key token that has a key code, by physical position. GLFW's non-US key beside the
// left shift (WORLD_1) is the 102-key keyboards' extra key; F16 to F25 and WORLD_2 have none.
constexpr Pair kPairs[] = {
    {KC_ESCAPE, GLFW_KEY_ESCAPE},
    {KC_1, GLFW_KEY_1},
    {KC_2, GLFW_KEY_2},
    {KC_3, GLFW_KEY_3},
    {KC_4, GLFW_KEY_4},
    {KC_5, GLFW_KEY_5},
    {KC_6, GLFW_KEY_6},
    {KC_7, GLFW_KEY_7},
    {KC_8, GLFW_KEY_8},
    {KC_9, GLFW_KEY_9},
    {KC_0, GLFW_KEY_0},
    {KC_MINUS, GLFW_KEY_MINUS},
    {KC_EQUALS, GLFW_KEY_EQUAL},
    {KC_BACK, GLFW_KEY_BACKSPACE},
    {KC_TAB, GLFW_KEY_TAB},
    {KC_Q, GLFW_KEY_Q},
    {KC_W, GLFW_KEY_W},
    {KC_E, GLFW_KEY_E},
    {KC_R, GLFW_KEY_R},
    {KC_T, GLFW_KEY_T},
    {KC_Y, GLFW_KEY_Y},
    {KC_U, GLFW_KEY_U},
    {KC_I, GLFW_KEY_I},
    {KC_O, GLFW_KEY_O},
    {KC_P, GLFW_KEY_P},
    {KC_LBRACKET, GLFW_KEY_LEFT_BRACKET},
    {KC_RBRACKET, GLFW_KEY_RIGHT_BRACKET},
    {KC_RETURN, GLFW_KEY_ENTER},
    {KC_LCONTROL, GLFW_KEY_LEFT_CONTROL},
    {KC_A, GLFW_KEY_A},
    {KC_S, GLFW_KEY_S},
    {KC_D, GLFW_KEY_D},
    {KC_F, GLFW_KEY_F},
    {KC_G, GLFW_KEY_G},
    {KC_H, GLFW_KEY_H},
    {KC_J, GLFW_KEY_J},
    {KC_K, GLFW_KEY_K},
    {KC_L, GLFW_KEY_L},
    {KC_SEMICOLON, GLFW_KEY_SEMICOLON},
    {KC_APOSTROPHE, GLFW_KEY_APOSTROPHE},
    {KC_GRAVE, GLFW_KEY_GRAVE_ACCENT},
    {KC_LSHIFT, GLFW_KEY_LEFT_SHIFT},
    {KC_BACKSLASH, GLFW_KEY_BACKSLASH},
    {KC_Z, GLFW_KEY_Z},
    {KC_X, GLFW_KEY_X},
    {KC_C, GLFW_KEY_C},
    {KC_V, GLFW_KEY_V},
    {KC_B, GLFW_KEY_B},
    {KC_N, GLFW_KEY_N},
    {KC_M, GLFW_KEY_M},
    {KC_COMMA, GLFW_KEY_COMMA},
    {KC_PERIOD, GLFW_KEY_PERIOD},
    {KC_SLASH, GLFW_KEY_SLASH},
    {KC_RSHIFT, GLFW_KEY_RIGHT_SHIFT},
    {KC_MULTIPLY, GLFW_KEY_KP_MULTIPLY},
    {KC_LMENU, GLFW_KEY_LEFT_ALT},
    {KC_SPACE, GLFW_KEY_SPACE},
    {KC_CAPITAL, GLFW_KEY_CAPS_LOCK},
    {KC_F1, GLFW_KEY_F1},
    {KC_F2, GLFW_KEY_F2},
    {KC_F3, GLFW_KEY_F3},
    {KC_F4, GLFW_KEY_F4},
    {KC_F5, GLFW_KEY_F5},
    {KC_F6, GLFW_KEY_F6},
    {KC_F7, GLFW_KEY_F7},
    {KC_F8, GLFW_KEY_F8},
    {KC_F9, GLFW_KEY_F9},
    {KC_F10, GLFW_KEY_F10},
    {KC_NUMLOCK, GLFW_KEY_NUM_LOCK},
    {KC_SCROLLLOCK, GLFW_KEY_SCROLL_LOCK},
    {KC_NUMPAD_0, GLFW_KEY_KP_0},
    {KC_NUMPAD_1, GLFW_KEY_KP_1},
    {KC_NUMPAD_2, GLFW_KEY_KP_2},
    {KC_NUMPAD_3, GLFW_KEY_KP_3},
    {KC_NUMPAD_4, GLFW_KEY_KP_4},
    {KC_NUMPAD_5, GLFW_KEY_KP_5},
    {KC_NUMPAD_6, GLFW_KEY_KP_6},
    {KC_NUMPAD_7, GLFW_KEY_KP_7},
    {KC_NUMPAD_8, GLFW_KEY_KP_8},
    {KC_NUMPAD_9, GLFW_KEY_KP_9},
    {KC_NUMPAD_SUBTRACT, GLFW_KEY_KP_SUBTRACT},
    {KC_NUMPAD_ADD, GLFW_KEY_KP_ADD},
    {KC_NUMPAD_DECIMAL, GLFW_KEY_KP_DECIMAL},
    {KC_VERTICAL, GLFW_KEY_WORLD_1},
    {KC_F11, GLFW_KEY_F11},
    {KC_F12, GLFW_KEY_F12},
    {KC_F13, GLFW_KEY_F13},
    {KC_F14, GLFW_KEY_F14},
    {KC_F15, GLFW_KEY_F15},
    {KC_NUMPAD_EQUALS, GLFW_KEY_KP_EQUAL},
    {KC_NUMPAD_ENTER, GLFW_KEY_KP_ENTER},
    {KC_RCONTROL, GLFW_KEY_RIGHT_CONTROL},
    {KC_DIVIDE, GLFW_KEY_KP_DIVIDE},
    {KC_SYSRQ, GLFW_KEY_PRINT_SCREEN},
    {KC_RMENU, GLFW_KEY_RIGHT_ALT},
    {KC_PAUSE, GLFW_KEY_PAUSE},
    {KC_HOME, GLFW_KEY_HOME},
    {KC_UP, GLFW_KEY_UP},
    {KC_PGUP, GLFW_KEY_PAGE_UP},
    {KC_LEFT, GLFW_KEY_LEFT},
    {KC_RIGHT, GLFW_KEY_RIGHT},
    {KC_END, GLFW_KEY_END},
    {KC_DOWN, GLFW_KEY_DOWN},
    {KC_PGDOWN, GLFW_KEY_PAGE_DOWN},
    {KC_INSERT, GLFW_KEY_INSERT},
    {KC_DELETE, GLFW_KEY_DELETE},
    {KC_LWIN, GLFW_KEY_LEFT_SUPER},
    {KC_RWIN, GLFW_KEY_RIGHT_SUPER},
    {KC_APPS, GLFW_KEY_MENU},
};

}  // namespace

KeyCode keyCodeFromGlfwKey(int key) {
    for (const Pair& pair : kPairs)
        if (pair.glfwKey == key) return pair.key;
    return KC_UNASSIGNED;
}

int glfwKeyFromKeyCode(KeyCode key) {
    if (key == KC_UNASSIGNED) return GLFW_KEY_UNKNOWN;
    for (const Pair& pair : kPairs)
        if (pair.key == key) return pair.glfwKey;
    return GLFW_KEY_UNKNOWN;
}

unsigned short hatFromGlfw(unsigned char glfwHat) {
    if ((glfwHat & 0x0F) == GLFW_HAT_CENTERED) return JoystickDevice::HAT_CENTERED;
    unsigned short hat = 0;
    if ((glfwHat & GLFW_HAT_LEFT) != 0) hat |= JoystickDevice::HAT_LEFT;
    if ((glfwHat & GLFW_HAT_RIGHT) != 0) hat |= JoystickDevice::HAT_RIGHT;
    if ((glfwHat & GLFW_HAT_UP) != 0) hat |= JoystickDevice::HAT_UP;
    if ((glfwHat & GLFW_HAT_DOWN) != 0) hat |= JoystickDevice::HAT_DOWN;
    return hat;
}

}  // namespace glfw
}  // namespace input
}  // namespace vesk
