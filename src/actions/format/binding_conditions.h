// The conditions that binding lines make on devices, and how those conditions describe themselves; internal.
#pragma once

#include <vector>

#include <vesk/base/shared_ptr.h>
#include <vesk/input/action_conditions.h>
#include <vesk/input/binding_file.h>
#include <vesk/input/controls.h>

#include "actions/kinds/device_kinds.h"

namespace vesk {
namespace input {
namespace detail {

/// Fills `out` as the condition that the binding makes describes itself, so that the text of an
/// explanation is the text that describing the bound condition gives.
void describePlainBinding(const Control& control, KeyboardActionMode mode, bool withDeadZone, float deadZone,
                          BindingDescription& out);

/// A new condition on the chosen device of the control's kind, which may be null, timed by
/// `clock` where the control needs one (null allowed); null only for `CTL_NONE`.
SharedPtr<ActionCondition> newControlCondition(const Control& control, KeyboardActionMode mode, float deadZone,
                                               const DeviceChoice& devices, const FrameClock* clock = nullptr);

/// A new condition on the chosen device of the control's kind; null when that device is null,
/// the control needs the clock and `clock` is null, or the control has no condition. The mode is
/// ignored by mouse movement and motion, the dead zone by digital controls.
SharedPtr<ActionCondition> makeControlCondition(const Control& control, KeyboardActionMode mode, float deadZone,
                                                const DeviceChoice& devices, const FrameClock* clock = nullptr);

/// Whether a condition on the control needs the frame clock (its traits are `clocked`).
bool needsClock(const Control& control);
/// The dead zone of a line on a control of that kind that gives none.
float defaultDeadZoneOf(ControlKind kind);

}  // namespace detail
}  // namespace input
}  // namespace vesk
