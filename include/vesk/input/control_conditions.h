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

/// New conditions, not bound to any map, for a binding with one control swapped for another inside
/// whatever form holds it: `binding` is a description (its `text`, as `listBindings` gives it,
/// such as "hold(key_e,continuous,1)"), and every occurrence of `from` in it becomes `to`, so that
/// the player's F takes E's place and the hold stays a hold of 1 s. Modes, numbers and the other
/// controls stay as they are. Bind the result with `ActionMap::replace`, which keeps the binding's
/// place among the action's others and every subscriber.
///
/// Made on `devices` as a binding-file line is (one per listed gamepad when the result watches a
/// gamepad control). Empty when the text does not name `from`, `to` has no binding-file name, the
/// text with `to` binds nothing (mouse movement pressed, say), or a device it needs is missing.
/// @since 0.2
VESK_INPUT_API std::vector<SharedPtr<ActionCondition>> conditionsWithControl(const BindingDescription& binding,
                                                                             const Control& from, const Control& to,
                                                                             const BindingDevices& devices);

}  // namespace input
}  // namespace vesk
