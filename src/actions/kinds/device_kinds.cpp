// Finding the row of a kind of device, by type, control or name prefix; the devices of a system by kind.
#include "actions/kinds/device_kinds.h"

#include <algorithm>
#include <array>
#include <iterator>

#include <vesk/base/string_util.h>
#include <vesk/input/input_system.h>

namespace vesk {
namespace input {
namespace detail {

const DeviceKind* kindOfType(InputDeviceType type) {
    for (const DeviceKind* kind : kDeviceKinds)
        if (kind->type == type) return kind;
    return nullptr;
}

namespace {

// The row of each control kind, by its number: the loaders ask for every control they read,
// where a search of every row's controls cost more than the rest of choosing a device. The
// kinds' tests check it against the rows' own lists of controls.
constexpr const DeviceKind* kKindOfControl[] = {
    nullptr,         // CTL_NONE
    &kKeyboardKind,  // CTL_KEY
    &kMouseKind,     // CTL_MOUSE_BUTTON
    &kMouseKind,     // CTL_MOUSE_MOVE
    &kGamepadKind,   // CTL_PAD_BUTTON
    &kGamepadKind,   // CTL_PAD_AXIS
    &kGamepadKind,   // CTL_PAD_STICK
    &kGamepadKind,   // CTL_PAD_HAT
    &kMouseKind,     // CTL_MOUSE_LOOK
    &kGamepadKind,   // CTL_PAD_GYRO
    &kGamepadKind,   // CTL_PAD_TILT
    &kTouchKind,     // CTL_TOUCH_GESTURE
    &kTouchKind,     // CTL_TOUCH_MOTION
    &kTouchKind,     // CTL_TOUCH_STICK
    &kTouchKind,     // CTL_TOUCH_BUTTON
};

}  // namespace

const DeviceKind* kindOfControl(ControlKind kind) {
    // Unsigned, so that a negative number is out of range too.
    const auto at = static_cast<std::size_t>(static_cast<unsigned int>(kind));
    return at < std::size(kKindOfControl) ? kKindOfControl[at] : nullptr;
}

const ControlTraits* traitsOf(ControlKind kind) {
    const DeviceKind* device = kindOfControl(kind);
    if (device == nullptr) return nullptr;
    for (std::size_t i = 0; i < device->controlCount; ++i)
        if (device->controls[i].kind == kind) return &device->controls[i];
    return nullptr;
}

const DeviceKind* kindOfName(std::string_view name) {
    if (name.empty()) return nullptr;
    // The first byte rules out every other kind's prefix at once, as it does in nearly every field.
    const char first = StringUtil::toLower(name.front());
    for (const DeviceKind* kind : kDeviceKinds)
        if (kind->prefix.front() == first && StringUtil::startsWith(name, kind->prefix, true)) return kind;
    return nullptr;
}

std::size_t position(const DeviceKind& kind) {
    for (std::size_t at = 0; at < kDeviceKindCount; ++at)
        if (kDeviceKinds[at] == &kind) return at;
    return kDeviceKindCount;
}

bool hasDevice(const Control& control, const DeviceChoice& devices) {
    const DeviceKind* kind = kindOfControl(control.kind);
    return kind != nullptr && devices[position(*kind)] != nullptr;
}

namespace {

const NamedControl* findNamed(const DeviceKind& kind, const Control& control) {
    for (std::size_t i = 0; i < kind.namedCount; ++i) {
        const NamedControl& row = kind.named[i];
        if (row.kind == control.kind && row.index == control.index && row.direction == control.direction) return &row;
    }
    return nullptr;
}

// Whether the nul-terminated `name` is `text`, without measuring `name` first: most names differ
// from the text within a few bytes, and the loaders ask once per control field.
bool isName(const char* name, std::string_view text) {
    for (const char c : text) {
        // A nul in the text (a hostile file may hold one) ends no name early.
        if (*name == '\0' || *name != c) return false;
        ++name;
    }
    return *name == '\0';
}

}  // namespace

Control controlOfName(const DeviceKind& kind, std::string_view name) {
    // Lower-cased on the stack: no name is longer than the buffer.
    std::array<char, kMaxControlNameLength> buffer{};
    if (name.size() > buffer.size()) return {};
    std::transform(name.begin(), name.end(), buffer.begin(), StringUtil::toLower);
    const std::string_view lower(buffer.data(), name.size());
    // Every fixed name starts with its kind's prefix, which the text was routed here by: the rows
    // are compared past it, where they differ.
    const std::size_t skip = lower.substr(0, kind.prefix.size()) == kind.prefix ? kind.prefix.size() : 0;
    const std::string_view rest = lower.substr(skip);
    for (std::size_t i = 0; i < kind.namedCount; ++i)
        if (isName(kind.named[i].name + skip, rest))
            return {kind.named[i].kind, kind.named[i].index, kind.named[i].direction};
    return kind.fromOtherName != nullptr ? kind.fromOtherName(lower) : Control{};
}

std::string nameOf(const DeviceKind& kind, const Control& control) {
    if (const NamedControl* row = findNamed(kind, control)) return row->name;
    return kind.otherName != nullptr ? kind.otherName(control) : std::string();
}

std::string labelOf(const DeviceKind& kind, const Control& control) {
    if (const NamedControl* row = findNamed(kind, control)) return row->label;
    return kind.otherLabel != nullptr ? kind.otherLabel(control) : std::string();
}

void appendNames(const DeviceKind& kind, std::vector<std::string>& names) {
    if (kind.appendOtherNames != nullptr) kind.appendOtherNames(names);
    for (std::size_t i = 0; i < kind.namedCount; ++i) names.emplace_back(kind.named[i].name);
}

}  // namespace detail

BindingDevices bindingDevicesOf(IInputSystem& system, const FrameClock* clock) {
    BindingDevices devices;
    devices.clock = clock;
    for (const detail::DeviceKind* kind : detail::kDeviceKinds) {
        const std::size_t count = kind->many ? system.getNumDevices(kind->type) : 1;
        for (std::size_t i = 0; i < count; ++i) kind->addDevice(devices, system.getDevice(kind->type, i));
    }
    return devices;
}

}  // namespace input
}  // namespace vesk
