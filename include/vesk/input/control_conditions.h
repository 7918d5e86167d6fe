/// @file vesk/input/control_conditions.h
/// Conditions for one control on the game's devices, as a controls menu makes them for a captured
/// control.
///
/// Threads: conditions are made on the game's thread.
#pragma once

#include <vector>

#include <vesk/base/shared_ptr.h>
#include <vesk/input/action_conditions.h>
#include <vesk/input/binding_devices.h>
#include <vesk/input/controls.h>
#include <vesk/input/export.h>

namespace vesk {
namespace input {

/// New conditions, not bound to any map, that watch `control` in `mode` on the devices of its
/// kind: one for a key or a mouse control, one per listed gamepad (null entries skipped) for a
/// gamepad control, as a binding-file line of the control makes them. Axes and sticks get the
/// dead zone of a line that gives none; mouse movement ignores the mode.
///
/// Empty when the devices lack the control's kind, or when the control has no binding-file name
/// (`controlName` is empty), so that whatever this makes can be saved in a player's file. The
/// devices are not owned and must outlive the conditions.
VESK_INPUT_API std::vector<SharedPtr<ActionCondition>> conditionsForControl(const Control& control,
                                                                            KeyboardActionMode mode,
                                                                            const BindingDevices& devices);

}  // namespace input
}  // namespace vesk
