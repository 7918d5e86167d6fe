// The conditions that binding lines make on devices, and how those conditions describe themselves.
#include "actions/format/binding_conditions.h"

#include <algorithm>
#include <string>

#include "actions/conditions/analog.h"
#include "actions/conditions/description_text.h"
#include "actions/format/binding_line.h"

namespace vesk {
namespace input {
namespace detail {

// Checks neither the device nor the clock: a null of either goes straight to the kind's factory,
// which is what lets describePlainBinding build a condition on nothing. Binding goes through
// makeControlCondition, which refuses them first.
SharedPtr<ActionCondition> newControlCondition(const Control& control, KeyboardActionMode mode, float deadZone,
                                               const DeviceChoice& devices, const FrameClock* clock) {
    const DeviceKind* kind = kindOfControl(control.kind);
    if (kind == nullptr) return nullptr;
    InputDevice* device = devices[position(*kind)];
    // The clocked factory takes no mode, and a kind without one yields null here.
    if (needsClock(control))
        return kind->newClockedCondition != nullptr ? kind->newClockedCondition(control, deadZone, device, clock)
                                                    : nullptr;
    return kind->newCondition(control, mode, deadZone, device);
}

bool needsClock(const Control& control) {
    const ControlTraits* traits = traitsOf(control.kind);
    return traits != nullptr && traits->clocked;
}

// A negative ownDeadZone means the kind has none of its own. Zero is a real value: 0 gives 0,
// while -1 gives kDefaultDeadZone.
float defaultDeadZoneOf(ControlKind kind) {
    const ControlTraits* traits = traitsOf(kind);
    return traits != nullptr && traits->ownDeadZone >= 0.0f ? traits->ownDeadZone : kDefaultDeadZone;
}

void describePlainBinding(const Control& control, KeyboardActionMode mode, bool withDeadZone, float deadZone,
                          BindingDescription& out) {
    const float zone = withDeadZone ? deadZone : 0.0f;
    const ControlTraits* traits = traitsOf(control.kind);
    out.controls.assign(1, control);
    out.mode = traits != nullptr && traits->continuousOnly ? -1 : mode;
    out.deadZone = zone;
    out.text.clear();
    // The kinds of the library's plain controls describe themselves by the control, the mode and,
    // for axes and sticks, the dead zone they keep: described here as they would be, without
    // making one for each line.
    switch (control.kind) {
        case CTL_KEY:
        case CTL_MOUSE_BUTTON:
        case CTL_PAD_BUTTON:
            describeControl(out, {control.kind, control.index, 0}, mode);
            return;
        case CTL_PAD_HAT:
            describeControl(out, control, mode);
            return;
        case CTL_PAD_AXIS:
        case CTL_PAD_STICK:
            describeControl(out, control, mode, true, usableDeadZone(zone));
            return;
        case CTL_MOUSE_MOVE:
            // Movement has no mode: its text is the control's name alone.
            out.mode = -1;
            out.deadZone = 0.0f;
            out.text = controlName(control);
            return;
        default:
            break;
    }
    // A condition on no device asks nothing and describes itself all the same; the text is its own.
    const SharedPtr<ActionCondition> condition = newControlCondition(control, mode, zone, DeviceChoice{});
    if (condition) condition->describe(out);
}

SharedPtr<ActionCondition> makeControlCondition(const Control& control, KeyboardActionMode mode, float deadZone,
                                                const DeviceChoice& devices, const FrameClock* clock) {
    // Both tests come before anything is created, so a refused control allocates nothing.
    if (!hasDevice(control, devices) || (clock == nullptr && needsClock(control))) return nullptr;
    return newControlCondition(control, mode, deadZone, devices, clock);
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
