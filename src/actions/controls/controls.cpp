// src/actions/controls/controls.cpp
// Controls as values: their device kind and binding-file names, through the table of kinds.
#include <vesk/input/controls.h>

#include <string>

#include <vesk/base/string_util.h>

#include "actions/controls/device_kinds.h"
#include "actions/format/key_names.h"

namespace vesk {
namespace input {
namespace {

// No name is longer; longer text is rejected before it is copied for lower-casing.
constexpr std::size_t kMaxNameLength = detail::kMaxControlNameLength;

}  // namespace

InputDeviceType Control::deviceType() const {
    const detail::DeviceKind* device = detail::kindOfControl(kind);
    return device != nullptr ? device->type : IDT_KEYBOARD;
}

std::string_view keyName(KeyCode code) { return detail::keyNameOf(code); }

KeyCode keyFromName(std::string_view name) {
    if (name.size() > kMaxNameLength) return KC_UNASSIGNED;
    KeyCode code = KC_UNASSIGNED;
    return detail::findKeyCode(StringUtil::toLowerCase(name), code) ? code : KC_UNASSIGNED;
}

std::string controlName(const Control& control) {
    const detail::DeviceKind* kind = detail::kindOfControl(control.kind);
    return kind != nullptr ? detail::nameOf(*kind, control) : std::string();
}

Control controlFromName(std::string_view name) {
    const detail::DeviceKind* kind = detail::kindOfName(name);
    return kind != nullptr ? detail::controlOfName(*kind, name) : Control{};
}

std::vector<std::string> controlNames() {
    std::vector<std::string> names;
    for (const detail::DeviceKind* kind : detail::kDeviceKinds) detail::appendNames(*kind, names);
    return names;
}

}  // namespace input
}  // namespace vesk
