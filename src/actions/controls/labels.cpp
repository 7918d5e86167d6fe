// The labels of controls and of described bindings: keys under the player's layout where it gives
// one, pad controls as the pad's type names them.
#include <vesk/input/labels.h>

#include <algorithm>

#include <vesk/input/binding_devices.h>
#include <vesk/input/controls.h>
#include <vesk/input/device_features.h>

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

std::string bindingLabel(const BindingDescription& description, const InputDevice* device,
                         const BindingDevices& devices, const KeyLabels* layout) {
    // A device that is no pad, or tells no type, leaves the standard pad's labels.
    const PadType type = padTypeOf(device);
    return bindingLabel(description, device, devices, layout, type == PT_NOT_STANDARD ? PT_STANDARD : type);
}

std::string bindingLabel(const BindingDescription& description, const InputDevice* device,
                         const BindingDevices& devices, const KeyLabels* layout, PadType pad) {
    std::string label = bindingLabel(description, layout, pad);
    const auto& pads = devices.gamepads;
    const auto isPad = [](const JoystickDevice* p) { return p != nullptr; };
    const auto place = std::find(pads.begin(), pads.end(), device);
    if (label.empty() || device == nullptr || place == pads.end() || std::count_if(pads.begin(), pads.end(), isPad) < 2)
        return label;
    label += " (pad ";
    label += std::to_string(std::count_if(pads.begin(), place, isPad) + 1);
    label += ')';
    return label;
}

}  // namespace input
}  // namespace vesk
