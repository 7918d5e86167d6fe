// src/actions/controls.cpp
// Controls as values: the device kind each belongs to.
#include <vesk/input/controls.h>

namespace vesk {
namespace input {

InputDeviceType Control::deviceType() const {
    switch (kind) {
        case CTL_MOUSE_BUTTON:
        case CTL_MOUSE_MOVE:
            return IDT_MOUSE;
        case CTL_GAMEPAD_BUTTON:
        case CTL_GAMEPAD_AXIS:
        case CTL_GAMEPAD_STICK:
        case CTL_GAMEPAD_HAT:
            return IDT_JOYSTICK;
        case CTL_NONE:
        case CTL_KEY:
            break;
    }
    return IDT_KEYBOARD;
}

}  // namespace input
}  // namespace vesk
