/// @file vesk/input/gamepad.h
/// The standard gamepad layout: the button and axis indices that every back end and game share.
///
/// Threads: constants only, safe from any thread.
#pragma once

namespace vesk {
namespace input {

/// The buttons of a standard gamepad, as indices for `JoystickDevice::isButtonDown`. A back end
/// that recognises a device as a standard gamepad reports its buttons under these indices (the
/// order of SDL's game-controller layer); face buttons are named by position on an Xbox-style pad.
enum PadButton : int {
    GPB_A = 0,                ///< the bottom face button
    GPB_B = 1,                ///< the right face button
    GPB_X = 2,                ///< the left face button
    GPB_Y = 3,                ///< the top face button
    GPB_BACK = 4,             ///< back, select or view
    GPB_GUIDE = 5,            ///< the logo button
    GPB_START = 6,            ///< start or menu
    GPB_LEFT_STICK = 7,       ///< pressing the left stick in
    GPB_RIGHT_STICK = 8,      ///< pressing the right stick in
    GPB_LEFT_SHOULDER = 9,    ///< the left bumper
    GPB_RIGHT_SHOULDER = 10,  ///< the right bumper
    GPB_DPAD_UP = 11,         ///< d-pad up
    GPB_DPAD_DOWN = 12,       ///< d-pad down
    GPB_DPAD_LEFT = 13,       ///< d-pad left
    GPB_DPAD_RIGHT = 14,      ///< d-pad right
    GPB_MISC = 15,            ///< share, capture or microphone, where the pad has one
    GPB_COUNT = 16,           ///< the number of standard buttons
};

/// The axes of a standard gamepad, as indices for `JoystickDevice::getAxis`. Stick axes run from
/// -1 to 1, with x positive to the right and y positive downwards (towards the player), as SDL
/// reports them; triggers run from 0 at rest to 1 fully pulled.
enum PadAxis : int {
    GPA_LEFT_X = 0,         ///< left stick, left -1 to right 1
    GPA_LEFT_Y = 1,         ///< left stick, up -1 to down 1
    GPA_RIGHT_X = 2,        ///< right stick, left -1 to right 1
    GPA_RIGHT_Y = 3,        ///< right stick, up -1 to down 1
    GPA_LEFT_TRIGGER = 4,   ///< left trigger, 0 to 1
    GPA_RIGHT_TRIGGER = 5,  ///< right trigger, 0 to 1
    GPA_COUNT = 6,          ///< the number of standard axes
};

/// The 0.2 name of `PadButton`.
/// @deprecated since 0.3: `PadButton` ("pad" is the standard gamepad, "joystick" the raw device).
using GamepadButton [[deprecated("use PadButton")]] = PadButton;
/// The 0.2 name of `PadAxis`.
/// @deprecated since 0.3: `PadAxis`.
using GamepadAxis [[deprecated("use PadAxis")]] = PadAxis;

}  // namespace input
}  // namespace vesk
