// src/actions/controls/control_conditions.cpp
// Conditions for one control, such as a captured one, on the devices of its kind.
#include <vesk/input/control_conditions.h>

#include "actions/format/binding_conditions.h"
#include "actions/format/binding_line.h"

namespace vesk {
namespace input {

std::vector<SharedPtr<ActionCondition>> conditionsForControl(const Control& control, KeyboardActionMode mode,
                                                             const BindingDevices& devices) {
    std::vector<SharedPtr<ActionCondition>> made;
    if (controlName(control).empty()) return made;
    detail::forEachChoice({control}, devices, [&](const detail::DeviceChoice& choice) {
        // Owned at once, so that a failing push_back cannot leak it.
        SharedPtr<ActionCondition> condition(
            detail::makeControlCondition(control, mode, detail::kDefaultDeadZone, choice));
        if (condition) made.push_back(condition);
    });
    return made;
}

}  // namespace input
}  // namespace vesk
