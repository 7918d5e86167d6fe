// src/actions/binding_conditions.cpp
// The conditions that binding lines make on devices, and how those conditions describe themselves.
#include "binding_conditions.h"

#include <string>

#include "key_names.h"

namespace vesk {
namespace input {
namespace detail {
namespace {

// A control keeps its numbers as int, while the gamepad conditions take unsigned ones. A negative
// number would wrap to a huge one (-1 becomes 4294967295 with 32-bit ints), so the control must
// hold a non-negative index.
unsigned int index(int value) { return static_cast<unsigned int>(value); }

}  // namespace

// Describes a control without any device: a temporary condition is built on a null device and its
// own `describe` fills `out`. The text therefore comes from the same code that describes a live
// condition, and the two cannot drift apart. A key in pressed mode gives the key's name followed
// by ",pressed".
void describePlainBinding(const Control& control, KeyboardActionMode mode, bool withDeadZone, float deadZone,
                          BindingDescription& out) {
    // Without a dead zone, the axis and stick conditions below are built with 0, whatever
    // `deadZone` holds.
    const float zone = withDeadZone ? deadZone : 0.0f;
    out.controls.assign(1, control);
    // Movement has no mode, and -1 marks that, as in the movement conditions' own descriptions.
    out.mode = control.kind == CTL_MOUSE_MOVE ? -1 : mode;
    out.deadZone = zone;
    // `out` may still hold an earlier description. The CTL_NONE case returns without describing
    // anything, so old text would otherwise remain.
    out.text.clear();
    // Conditions on no device ask nothing and describe themselves all the same; the text is theirs.
    switch (control.kind) {
        case CTL_KEY:
            KeyboardActionCondition(nullptr, static_cast<KeyCode>(control.index), mode).describe(out);
            return;
        case CTL_MOUSE_BUTTON:
            MouseButtonActionCondition(nullptr, static_cast<MouseButton>(control.index), mode).describe(out);
            return;
        case CTL_MOUSE_MOVE:
            MouseMoveActionCondition(nullptr, static_cast<MouseMoveAxis>(control.index),
                                     static_cast<MouseMoveDirection>(control.direction), true)
                .describe(out);
            return;
        case CTL_GAMEPAD_BUTTON:
            JoystickButtonActionCondition(nullptr, index(control.index), mode).describe(out);
            return;
        case CTL_GAMEPAD_AXIS:
            JoystickAxisActionCondition(nullptr, index(control.index), static_cast<AxisDirection>(control.direction),
                                        zone, mode)
                .describe(out);
            return;
        // A stick has no direction: `index` holds its x axis and `direction` its y axis, so 0 and
        // 1 mean the axes 0 and 1.
        case CTL_GAMEPAD_STICK:
            JoystickStickActionCondition(nullptr, index(control.index), index(control.direction), zone, mode)
                .describe(out);
            return;
        case CTL_GAMEPAD_HAT:
            JoystickHatActionCondition(nullptr, index(control.index), static_cast<unsigned short>(control.direction),
                                       mode)
                .describe(out);
            return;
        case CTL_NONE:
            return;
    }
}

// Makes the live counterpart of what `describePlainBinding` describes. The caller owns the
// returned condition; null means that there is nothing to evaluate. `deadZone` matters for axes
// and sticks alone, and `mode` is not read for mouse movement.
ActionCondition* makeControlCondition(const Control& control, KeyboardActionMode mode, float deadZone,
                                      KeyboardDevice* keyboard, MouseDevice* mouse, JoystickDevice* joystick) {
    switch (control.kind) {
        // The keyboard is not tested for null here, unlike the other devices;
        // `createKeyboardCondition` receives it as it is.
        case CTL_KEY:
            // The key-name operation of the key-only loader, so that both make the same condition.
            return createKeyboardCondition(std::string(keyNameOf(static_cast<KeyCode>(control.index))), mode, keyboard);
        case CTL_MOUSE_BUTTON:
            // Descriptions are built on null devices, but a condition meant for evaluation is not
            // made without its device. The gamepad cases below follow the same rule.
            if (mouse == nullptr) return nullptr;
            return new MouseButtonActionCondition(mouse, static_cast<MouseButton>(control.index), mode);
        case CTL_MOUSE_MOVE:
            if (mouse == nullptr) return nullptr;
            return new MouseMoveActionCondition(mouse, static_cast<MouseMoveAxis>(control.index),
                                                static_cast<MouseMoveDirection>(control.direction), true);
        case CTL_GAMEPAD_BUTTON:
            if (joystick == nullptr) return nullptr;
            return new JoystickButtonActionCondition(joystick, index(control.index), mode);
        case CTL_GAMEPAD_AXIS:
            if (joystick == nullptr) return nullptr;
            return new JoystickAxisActionCondition(joystick, index(control.index),
                                                   static_cast<AxisDirection>(control.direction), deadZone, mode);
        case CTL_GAMEPAD_STICK:
            if (joystick == nullptr) return nullptr;
            return new JoystickStickActionCondition(joystick, index(control.index), index(control.direction), deadZone,
                                                    mode);
        case CTL_GAMEPAD_HAT:
            if (joystick == nullptr) return nullptr;
            return new JoystickHatActionCondition(joystick, index(control.index),
                                                  static_cast<unsigned short>(control.direction), mode);
        case CTL_NONE:
            break;
    }
    return nullptr;
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
