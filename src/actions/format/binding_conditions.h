// src/actions/format/binding_conditions.h
// The conditions that binding lines make on devices, and how those conditions describe themselves; internal.
#pragma once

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

/// A new condition, owned by the caller, on the chosen device of the control's kind, which may be
/// null; null only for `CTL_NONE`.
ActionCondition* newControlCondition(const Control& control, KeyboardActionMode mode, float deadZone,
                                     const DeviceChoice& devices);

/// A new condition, owned by the caller, on the chosen device of the control's kind; null when
/// that device is null or the control has no condition. The mode is ignored by mouse movement,
/// the dead zone by digital controls.
ActionCondition* makeControlCondition(const Control& control, KeyboardActionMode mode, float deadZone,
                                      const DeviceChoice& devices);

}  // namespace detail
}  // namespace input
}  // namespace vesk
