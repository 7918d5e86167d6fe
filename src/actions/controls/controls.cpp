// Controls as values: their device kind and binding-file names, through the table of kinds.
#include <vesk/input/controls.h>

#include <string>

#include <vesk/base/string_util.h>
#include <vesk/input/action_conditions.h>
#include <vesk/input/motion_conditions.h>

#include "actions/controls/control_overlap.h"
#include "actions/kinds/device_kinds.h"
#include "actions/kinds/key_names.h"

namespace vesk {
namespace input {
namespace {

// No name is longer; longer text is rejected before it is copied for lower-casing.
constexpr std::size_t kMaxNameLength = detail::kMaxControlNameLength;

}  // namespace

namespace detail {

namespace {

// The halves of an axis that a direction covers; an unknown direction counts as both.
unsigned halvesOf(int direction) {
    constexpr unsigned kPositive = 1u;
    constexpr unsigned kNegative = 2u;
    if (direction == AXD_POSITIVE) return kPositive;
    if (direction == AXD_NEGATIVE) return kNegative;
    // Both halves give 3, which contains 1 and 2, so a whole axis overlaps either of its halves,
    // while opposite halves share no bit and stay apart.
    return kPositive | kNegative;
}

}  // namespace

ControlSpans spansOf(const Control& control) {
    ControlSpans spans;
    switch (control.kind) {
        case CTL_NONE:
            break;
        case CTL_PAD_AXIS:
            spans.push_back({CTL_PAD_AXIS, control.index, halvesOf(control.direction)});
            break;
        case CTL_PAD_STICK:
            spans.push_back({CTL_PAD_AXIS, control.index, halvesOf(AXD_ANY)});
            if (control.direction != control.index)
                spans.push_back({CTL_PAD_AXIS, control.direction, halvesOf(AXD_ANY)});
            break;
        case CTL_PAD_HAT:
            spans.push_back({CTL_PAD_HAT, control.index, static_cast<unsigned>(control.direction)});
            break;
        // Aim turns with yaw and pitch, a tilt stick with both of its axes.
        case CTL_PAD_GYRO:
            spans.push_back({CTL_PAD_GYRO, control.index == GA_AIM ? int{GA_Y} : control.index, 1u});
            if (control.index == GA_AIM) spans.push_back({CTL_PAD_GYRO, GA_X, 1u});
            break;
        case CTL_PAD_TILT:
            spans.push_back({CTL_PAD_TILT, control.index == TA_XY ? int{TA_X} : control.index, 1u});
            if (control.index == TA_XY) spans.push_back({CTL_PAD_TILT, TA_Y, 1u});
            break;
        case CTL_MOUSE_MOVE:
        case CTL_MOUSE_LOOK: {
            // One hand moves both: look is a span of the movement's axes. MouseMoveDirection has
            // the values of AxisDirection.
            const unsigned halves = control.index == MMA_XYZ ? halvesOf(AXD_ANY) : halvesOf(control.direction);
            const bool x = control.index == MMA_X || control.index == MMA_XY || control.index == MMA_XYZ;
            const bool y = control.index == MMA_Y || control.index == MMA_XY || control.index == MMA_XYZ;
            const bool z = control.index == MMA_Z || control.index == MMA_XYZ;
            if (x) spans.push_back({CTL_MOUSE_MOVE, MMA_X, halves});
            if (y) spans.push_back({CTL_MOUSE_MOVE, MMA_Y, halves});
            if (z) spans.push_back({CTL_MOUSE_MOVE, MMA_Z, halves});
            if (!x && !y && !z) spans.push_back({CTL_MOUSE_MOVE, control.index, halves});
            break;
        }
        default:
            spans.push_back({control.kind, control.index, 1u});
            break;
    }
    return spans;
}

}  // namespace detail

// One overlapping pair of spans is enough. `CTL_NONE` has no spans and so overlaps nothing, itself
// included.
bool controlsOverlap(const Control& a, const Control& b) {
    const detail::ControlSpans first = detail::spansOf(a);
    const detail::ControlSpans second = detail::spansOf(b);
    for (const detail::ControlSpan& x : first)
        for (const detail::ControlSpan& y : second)
            if (detail::spansOverlap(x, y)) return true;
    return false;
}

InputDeviceType Control::deviceType() const {
    const detail::DeviceKind* device = detail::kindOfControl(kind);
    // `IDT_KEYBOARD` is also the answer for a kind without a device row, so it does not prove that
    // the control is a key.
    return device != nullptr ? device->type : IDT_KEYBOARD;
}

std::string_view keyName(KeyCode code) { return detail::keyNameOf(code); }

KeyCode keyFromName(std::string_view name) {
    // Text that is too long and a name that is not found both give `KC_UNASSIGNED`; callers cannot
    // tell them apart.
    if (name.size() > kMaxNameLength) return KC_UNASSIGNED;
    KeyCode code = KC_UNASSIGNED;
    return detail::findKeyCode(StringUtil::toLowerCase(name), code) ? code : KC_UNASSIGNED;
}

std::string controlName(const Control& control) {
    const detail::DeviceKind* kind = detail::kindOfControl(control.kind);
    // The empty string means the control cannot be written in a binding file; capture and
    // `conditionsForControl` skip such controls.
    return kind != nullptr ? detail::nameOf(*kind, control) : std::string();
}

Control controlFromName(std::string_view name) {
    const detail::DeviceKind* kind = detail::kindOfName(name);
    return kind != nullptr ? detail::controlOfName(*kind, name) : Control{};
}

std::vector<std::string> controlNames() {
    std::vector<std::string> names;
    // Names come grouped by device kind, in the table order that capture also polls in.
    for (const detail::DeviceKind* kind : detail::kDeviceKinds) detail::appendNames(*kind, names);
    return names;
}

}  // namespace input
}  // namespace vesk
