// Which device each control of a binding is on, and whether a control is held on its device now.
#pragma once

#include <vector>

#include <vesk/input/action_conditions.h>
#include <vesk/input/controls.h>

namespace vesk {
namespace input {

class TouchActionCondition;

namespace detail {

/// One control of a binding with the device it is watched on.
struct DeviceControl {
    Control control;
    /// The device of the condition that watches the control; null when that condition is of a
    /// kind the library does not know (a game's own) or has no device.
    const InputDevice* device;
    /// The watching condition's dead zone (0 for keys and buttons): beyond it a control is held.
    float deadZone;
};

/// The controls of `condition`'s description, in its order, each with its device, found through
/// the library's own conditions, wrappers and composites. False, leaving `out` empty, when the
/// condition cannot describe itself. A wrapper or composite of a game's own kind, whose parts
/// cannot be told apart, gives its controls without devices.
bool describeOnDevices(const ActionCondition& condition, std::vector<DeviceControl>& out);

/// Appends the touch conditions among `condition`'s parts (itself, or inside the library's own
/// wrappers, composites and options), in the order its description lists them.
void appendTouchParts(const ActionCondition& condition, std::vector<TouchActionCondition*>& out);

/// The device of the first control of `condition`'s description (see `describeOnDevices`); null
/// when it cannot describe itself or names no device.
const InputDevice* firstDeviceOf(const ActionCondition& condition);

/// Whether the control is away from rest on its device now: a key or button down, an axis, a
/// stick or a hat pushed its way beyond the dead zone. Mouse movement and controls without a
/// device are never held.
bool isHeld(const DeviceControl& control);

}  // namespace detail
}  // namespace input
}  // namespace vesk
