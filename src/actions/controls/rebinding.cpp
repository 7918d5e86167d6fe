// src/actions/controls/rebinding.cpp
// Conditions for a captured control and labels of described bindings.
#include <vesk/input/rebinding.h>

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

namespace {

std::string labelOf(const Control& control, const KeyLabels* layout, PadType pad) {
    if (layout != nullptr && control.kind == CTL_KEY && control.direction == 0) {
        std::string label = layout->getKeyLabel(static_cast<KeyCode>(control.index));
        if (!label.empty()) return label;
    }
    return controlLabel(control, pad);
}

}  // namespace

// A standard pad of no known make takes the common labels, which is what the call without a pad
// type gives.
std::string bindingLabel(const BindingDescription& description, const KeyLabels* layout) {
    return bindingLabel(description, layout, PT_STANDARD);
}

std::string bindingLabel(const BindingDescription& description, const KeyLabels* layout, PadType pad) {
    std::string label;
    for (const Control& control : description.controls) {
        if (!label.empty()) label += " / ";
        label += labelOf(control, layout, pad);
    }
    return label;
}

}  // namespace input
}  // namespace vesk
