// src/actions/format/binding_conditions.cpp
// The conditions that binding lines make on devices, and how those conditions describe themselves.
#include "actions/format/binding_conditions.h"

#include <memory>
#include <string>

namespace vesk {
namespace input {
namespace detail {

ActionCondition* newControlCondition(const Control& control, KeyboardActionMode mode, float deadZone,
                                     const DeviceChoice& devices) {
    const DeviceKind* kind = kindOfControl(control.kind);
    if (kind == nullptr) return nullptr;
    return kind->newCondition(control, mode, deadZone, devices[position(*kind)]);
}

void describePlainBinding(const Control& control, KeyboardActionMode mode, bool withDeadZone, float deadZone,
                          BindingDescription& out) {
    const float zone = withDeadZone ? deadZone : 0.0f;
    const ControlTraits* traits = traitsOf(control.kind);
    out.controls.assign(1, control);
    out.mode = traits != nullptr && traits->continuousOnly ? -1 : mode;
    out.deadZone = zone;
    out.text.clear();
    // A condition on no device asks nothing and describes itself all the same; the text is its own.
    const std::unique_ptr<ActionCondition> condition(newControlCondition(control, mode, zone, DeviceChoice{}));
    if (condition) condition->describe(out);
}

ActionCondition* makeControlCondition(const Control& control, KeyboardActionMode mode, float deadZone,
                                      const DeviceChoice& devices) {
    if (!hasDevice(control, devices)) return nullptr;
    return newControlCondition(control, mode, deadZone, devices);
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
