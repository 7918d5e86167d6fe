// The keyboard as a kind of device: key names, key conditions, and keys as a capture asks them.
#include <boost/make_shared.hpp>

#include "actions/kinds/device_kinds.h"
#include "actions/kinds/key_names.h"

namespace vesk {
namespace input {
namespace detail {
namespace {

constexpr ControlTraits kKeyControls[] = {
    {CTL_KEY, false, false, false},
};

Control keyFromName(std::string_view lower) {
    KeyCode code = KC_UNASSIGNED;
    if (!findKeyCode(lower, code)) return {};
    return {CTL_KEY, code, 0};
}

std::string keyName(const Control& control) {
    if (control.direction != 0) return {};
    return std::string(keyNameOf(static_cast<KeyCode>(control.index)));
}

std::string keyLabel(const Control& control) {
    if (control.direction != 0) return {};
    return std::string(keyLabelOf(static_cast<KeyCode>(control.index)));
}

void appendKeyNames(std::vector<std::string>& names) {
    for (const auto& pair : keyNameTable()) names.push_back(pair.first);
}

SharedPtr<ActionCondition> newKeyCondition(const Control& control, KeyboardActionMode mode, float,
                                           InputDevice* device) {
    if (control.kind != CTL_KEY) return nullptr;
    const auto key = static_cast<KeyCode>(control.index);
    // As the key-name operation would from the key's name, without looking the name up again:
    // no condition for a key that has no name, unless it is on no keyboard.
    if (device != nullptr && keyNameOf(key).empty()) return nullptr;
    return boost::make_shared<KeyboardActionCondition>(static_cast<KeyboardDevice*>(device), key, mode);
}

std::size_t oneKeyboard(const BindingDevices&) { return 1; }
InputDevice* keyboardOf(const BindingDevices& devices, std::size_t) { return devices.keyboard; }
void addKeyboard(BindingDevices& devices, InputDevice* device) {
    if (devices.keyboard == nullptr) devices.keyboard = dynamic_cast<KeyboardDevice*>(device);
}

constexpr std::size_t kKeyCount = 256;

std::size_t keyCount(const InputDevice&) { return kKeyCount; }
unsigned short keyDown(const InputDevice& device, std::size_t index, float) {
    const KeyCode key = static_cast<KeyCode>(index);
    if (keyNameOf(key).empty()) return 0;
    return static_cast<const KeyboardDevice&>(device).isKeyDown(key) ? 1 : 0;
}
Control keyControl(std::size_t index, unsigned short) { return {CTL_KEY, static_cast<int>(index), 0}; }

constexpr CaptureGroup kKeyGroups[] = {{keyCount, keyDown, keyControl}};

}  // namespace

const DeviceKind kKeyboardKind = {
    IDT_KEYBOARD,
    "key_",
    BLO_UNKNOWN_KEY,
    "key_none",
    "a keyboard",
    kKeyControls,
    std::size(kKeyControls),
    nullptr,
    0,
    keyFromName,
    keyName,
    keyLabel,
    appendKeyNames,
    newKeyCondition,
    false,
    oneKeyboard,
    keyboardOf,
    addKeyboard,
    kKeyGroups,
    std::size(kKeyGroups),
};

}  // namespace detail
}  // namespace input
}  // namespace vesk
