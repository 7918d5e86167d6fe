/// @file vesk/input/controls.h
/// Controls by kind and index, their binding-file names, and descriptions of bindings (their labels are in
/// vesk/input/labels.h, which this includes).
///
/// Threads: the name tables are filled on first use, which must not race.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <vesk/input/device_features.h>
#include <vesk/input/export.h>
#include <vesk/input/input_devices.h>
#include <vesk/input/labels.h>

namespace vesk {
namespace input {

/// What kind of control a `Control` names.
enum ControlKind : int {
    CTL_NONE = 0,          ///< no control
    CTL_KEY = 1,           ///< a key: `index` is a `KeyCode`
    CTL_MOUSE_BUTTON = 2,  ///< a mouse button: `index` is a `MouseButton`
    CTL_MOUSE_MOVE = 3,    ///< mouse movement: `index` a `MouseMoveAxis`, `direction` a `MouseMoveDirection`
    CTL_PAD_BUTTON = 4,    ///< a joystick button: `index` (a `PadButton` on a standard pad)
    CTL_PAD_AXIS = 5,      ///< a joystick axis: `index` (a `PadAxis`), `direction` an `AxisDirection`
    CTL_PAD_STICK = 6,     ///< two joystick axes as a stick: `index` the x axis, `direction` the y axis
    CTL_PAD_HAT = 7,       ///< a hat: `index` the hat, `direction` a `JoystickDevice::HAT_*` value
    /// mouse movement in counts (`MouseLookActionCondition`): `index` a `MouseMoveAxis`, `direction`
    /// a `MouseMoveDirection` (@since 0.2)
    CTL_MOUSE_LOOK = 8,
    /// a pad's gyroscope: `index` a `GyroAxis` (vesk/input/motion_conditions.h) @since 0.2
    CTL_PAD_GYRO = 9,
    /// a pad's tilt, from its accelerometer: `index` a `TiltAxis` @since 0.2
    CTL_PAD_TILT = 10,
    /// a timed gesture on a touch screen: `index` a `TouchGesture` (vesk/input/touch_conditions.h)
    /// from `TG_TAP` to `TG_TWO_FINGER_TAP` @since 0.3
    CTL_TOUCH_GESTURE = 11,
    /// fingers' movement on a touch screen: `index` `TG_DRAG`, `TG_PINCH` or `TG_ROTATE` @since 0.3
    CTL_TOUCH_MOTION = 12,
    /// an on-screen stick (`TouchStickCondition`) @since 0.3
    CTL_TOUCH_STICK = 13,
    /// an on-screen button (`TouchButtonCondition`) @since 0.3
    CTL_TOUCH_BUTTON = 14,
    /// the 0.2 name of `CTL_PAD_BUTTON` @deprecated since 0.3: `CTL_PAD_BUTTON`
    CTL_GAMEPAD_BUTTON [[deprecated("use CTL_PAD_BUTTON")]] = CTL_PAD_BUTTON,
    /// the 0.2 name of `CTL_PAD_AXIS` @deprecated since 0.3: `CTL_PAD_AXIS`
    CTL_GAMEPAD_AXIS [[deprecated("use CTL_PAD_AXIS")]] = CTL_PAD_AXIS,
    /// the 0.2 name of `CTL_PAD_STICK` @deprecated since 0.3: `CTL_PAD_STICK`
    CTL_GAMEPAD_STICK [[deprecated("use CTL_PAD_STICK")]] = CTL_PAD_STICK,
    /// the 0.2 name of `CTL_PAD_HAT` @deprecated since 0.3: `CTL_PAD_HAT`
    CTL_GAMEPAD_HAT [[deprecated("use CTL_PAD_HAT")]] = CTL_PAD_HAT,
    /// the 0.2 name of `CTL_PAD_GYRO` @deprecated since 0.3: `CTL_PAD_GYRO`
    CTL_GAMEPAD_GYRO [[deprecated("use CTL_PAD_GYRO")]] = CTL_PAD_GYRO,
    /// the 0.2 name of `CTL_PAD_TILT` @deprecated since 0.3: `CTL_PAD_TILT`
    CTL_GAMEPAD_TILT [[deprecated("use CTL_PAD_TILT")]] = CTL_PAD_TILT,
};

/// Which way a joystick axis must be pushed.
enum AxisDirection : int {
    AXD_POSITIVE = 0,  ///< towards 1
    AXD_NEGATIVE = 1,  ///< towards -1
    AXD_ANY = 2,       ///< either way; the value keeps its sign
};

/// One control of one kind of device, as a value: what a binding watches, what a capture reports
/// and what a conflict check compares. Two controls are equal when all three fields are.
struct VESK_INPUT_API Control {
    ControlKind kind = CTL_NONE;  ///< what kind of control; `CTL_NONE` for none
    int index = 0;                ///< which control of the kind (see `ControlKind`)
    int direction = 0;            ///< which way, for the kinds that have one; 0 otherwise

    /// The kind of device the control belongs to (`IDT_JOYSTICK` for the gamepad kinds);
    /// `IDT_KEYBOARD` for `CTL_NONE`.
    InputDeviceType deviceType() const;

    /// True when kind, index and direction are all equal.
    bool operator==(const Control& other) const {
        return kind == other.kind && index == other.index && direction == other.direction;
    }
    /// True when any of kind, index and direction differs.
    bool operator!=(const Control& other) const { return !(*this == other); }
    /// An order for sorted containers: by kind, then index, then direction.
    bool operator<(const Control& other) const {
        if (kind != other.kind) return kind < other.kind;
        if (index != other.index) return index < other.index;
        return direction < other.direction;
    }
};

/// What a binding is, told without evaluating its condition: the controls it watches, its mode
/// and parameters, and the text a binding file holds for it after the "=".
struct VESK_INPUT_API BindingDescription {
    /// Every control the binding watches, the main one first (a composite lists each of its own).
    std::vector<Control> controls;
    /// The mode of key, button and edge-triggered conditions (a `KeyboardActionMode`); -1 where none applies.
    int mode = -1;
    /// The dead zone of analog conditions; 0 where none applies.
    float deadZone = 0.0f;
    /// The binding as a binding file writes it, such as "key_w,continuous".
    std::string text;
};

/// Whether one reading of a device can move both controls: equal controls, an axis and either of
/// its halves, a stick and the axes or halves it is made of, two sticks sharing an axis, a hat
/// direction and the diagonals that contain it, a mouse axis and its directions (`mouse_move`
/// overlapping both of its axes), and mouse look and mouse movement along the same axis (one hand
/// moves both). The two halves of an axis, and two hat directions neither of
/// which contains the other, do not overlap. What layers consume and `ActionMap::actionsBoundTo`
/// finds compare controls this way.
/// @since 0.2
VESK_INPUT_API bool controlsOverlap(const Control& a, const Control& b);

/// The binding-file name of a control ("key_w", "mouse_left", "pad_a"); empty when it has none.
VESK_INPUT_API std::string controlName(const Control& control);
/// The control that a binding-file name names, case-insensitively; `CTL_NONE` when it names none.
VESK_INPUT_API Control controlFromName(std::string_view name);

/// Every fixed control name a binding file accepts: the key names in byte order, then those of
/// the mouse and the standard gamepad (its motion, `pad_gyro` and `pad_tilt` with their axes, last). The numbered names
/// (`pad_button_N`, `pad_axis_N_positive`, `pad_axis_N_negative`, `pad_axis_N`, `pad_stick_X_Y`, `pad_hat_N_up` and the
/// other hat directions, N from 0 to 255) are not listed.
VESK_INPUT_API std::vector<std::string> controlNames();

/// The binding-file name of a key ("key_w"), as SDL names scancodes; empty for a code that has
/// none. The view stays valid for the life of the library.
VESK_INPUT_API std::string_view keyName(KeyCode code);
/// The key that a key name names, case-insensitively ("KEY_W" too); `KC_UNASSIGNED` when it
/// names none.
VESK_INPUT_API KeyCode keyFromName(std::string_view name);

}  // namespace input
}  // namespace vesk
