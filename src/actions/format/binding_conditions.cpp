// src/actions/format/binding_conditions.cpp
// The conditions that binding lines make on devices, and how those conditions describe themselves.
#include "actions/format/binding_conditions.h"

#include <memory>
#include <string>

#include "actions/format/key_names.h"

namespace vesk {
namespace input {
namespace detail {
namespace {

unsigned int index(int value) { return static_cast<unsigned int>(value); }

}  // namespace

ActionCondition* newControlCondition(const Control& control, KeyboardActionMode mode, float deadZone,
                                     KeyboardDevice* keyboard, MouseDevice* mouse, JoystickDevice* joystick) {
    switch (control.kind) {
        case CTL_KEY:
            // Through the key-only loader's own key-name operation, so that both make the same
            // condition; that operation makes none without a keyboard.
            if (keyboard == nullptr)
                return new KeyboardActionCondition(nullptr, static_cast<KeyCode>(control.index), mode);
            return createKeyboardCondition(std::string(keyNameOf(static_cast<KeyCode>(control.index))), mode, keyboard);
        case CTL_MOUSE_BUTTON:
            return new MouseButtonActionCondition(mouse, static_cast<MouseButton>(control.index), mode);
        case CTL_MOUSE_MOVE:
            return new MouseMoveActionCondition(mouse, static_cast<MouseMoveAxis>(control.index),
                                                static_cast<MouseMoveDirection>(control.direction), true);
        case CTL_GAMEPAD_BUTTON:
            return new JoystickButtonActionCondition(joystick, index(control.index), mode);
        case CTL_GAMEPAD_AXIS:
            return new JoystickAxisActionCondition(joystick, index(control.index),
                                                   static_cast<AxisDirection>(control.direction), deadZone, mode);
        case CTL_GAMEPAD_STICK:
            return new JoystickStickActionCondition(joystick, index(control.index), index(control.direction), deadZone,
                                                    mode);
        case CTL_GAMEPAD_HAT:
            return new JoystickHatActionCondition(joystick, index(control.index),
                                                  static_cast<unsigned short>(control.direction), mode);
        case CTL_NONE:
            break;
    }
    return nullptr;
}

bool hasDevice(const Control& control, KeyboardDevice* keyboard, MouseDevice* mouse, JoystickDevice* joystick) {
    switch (control.deviceType()) {
        case IDT_KEYBOARD:
            return keyboard != nullptr;
        case IDT_MOUSE:
            return mouse != nullptr;
        case IDT_JOYSTICK:
            return joystick != nullptr;
        case IDT_CHARACTER:
            break;
    }
    return false;
}

void describePlainBinding(const Control& control, KeyboardActionMode mode, bool withDeadZone, float deadZone,
                          BindingDescription& out) {
    const float zone = withDeadZone ? deadZone : 0.0f;
    out.controls.assign(1, control);
    out.mode = control.kind == CTL_MOUSE_MOVE ? -1 : mode;
    out.deadZone = zone;
    out.text.clear();
    // A condition on no device asks nothing and describes itself all the same; the text is its own.
    const std::unique_ptr<ActionCondition> condition(
        newControlCondition(control, mode, zone, nullptr, nullptr, nullptr));
    if (condition) condition->describe(out);
}

ActionCondition* makeControlCondition(const Control& control, KeyboardActionMode mode, float deadZone,
                                      KeyboardDevice* keyboard, MouseDevice* mouse, JoystickDevice* joystick) {
    if (!hasDevice(control, keyboard, mouse, joystick)) return nullptr;
    return newControlCondition(control, mode, deadZone, keyboard, mouse, joystick);
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
