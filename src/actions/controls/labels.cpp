// src/actions/controls/labels.cpp
// The labels of controls and of described bindings: keys under the player's layout where it gives
// one, pad controls as the pad's type names them.
#include <vesk/input/labels.h>

#include <vesk/input/controls.h>

#include "actions/kinds/device_kinds.h"

namespace vesk {
namespace input {

std::string controlLabel(const Control& control) {
    const detail::DeviceKind* kind = detail::kindOfControl(control.kind);
    return kind != nullptr ? detail::labelOf(*kind, control) : std::string();
}

std::string controlLabel(const Control& control, PadType pad) {
    if (const char* own = detail::padTypeLabelOf(control, pad)) return own;
    return controlLabel(control);
}

namespace {

std::string layoutLabel(const Control& control, const KeyLabels* layout, PadType pad) {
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
        label += layoutLabel(control, layout, pad);
    }
    return label;
}

}  // namespace input
}  // namespace vesk
