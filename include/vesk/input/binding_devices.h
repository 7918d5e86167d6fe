/// @file vesk/input/binding_devices.h
/// The devices and the clock that bindings are made on: what every loader, the player's file and the capture take.
///
/// Threads: the devices named here are polled from the game's thread only.
#pragma once

#include <vector>

#include <vesk/input/export.h>
#include <vesk/input/input_devices.h>
#include <vesk/input/touch_devices.h>

namespace vesk {
namespace input {

class FrameClock;
class IInputSystem;

/// The devices that `loadBindings` binds to; none is owned. A null device makes the lines of its
/// kind bind nothing. Each line that watches a gamepad control (a form with one among its parts
/// too) binds one condition per listed gamepad, in list order, so that any of them drives the
/// action; null entries are skipped.
struct VESK_INPUT_API BindingDevices {
    KeyboardDevice* keyboard = nullptr;     ///< what key lines bind to
    MouseDevice* mouse = nullptr;           ///< what mouse lines bind to
    std::vector<JoystickDevice*> gamepads;  ///< what gamepad lines bind to, each in turn
    /// The frame time of timed interactions (hold, tap, multi_tap, repeat, charge, buffer) and of
    /// gyro motion (`pad_gyro`); without it their lines bind nothing.
    const FrameClock* clock = nullptr;
    /// What touch lines bind to, each in turn, as gamepad lines bind to pads; last, so that a
    /// context written field by field before it came reads as before. @since 0.3
    std::vector<TouchDevice*> touchScreens{};
};

/// The devices of every kind that `system` offers now, as bindings are made on them: its first
/// keyboard and first mouse, and every gamepad and touch screen it lists, in its order; `clock` as the clock.
/// Devices of a kind it lacks stay null (no gamepads for none). The devices stay the system's
/// and are valid until its `shutdown()`; before `initialise()` every field but the clock is empty.
/// @since 0.2
VESK_INPUT_API BindingDevices bindingDevicesOf(IInputSystem& system, const FrameClock* clock = nullptr);

}  // namespace input
}  // namespace vesk
