// The devices of a back end with one keyboard, one mouse, one text input and its joysticks.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <vesk/input/input_devices.h>

namespace vesk {
namespace input {
namespace plugins {

/// How many devices of `type` such a back end has, with `joysticks` joysticks.
inline std::size_t standardDeviceCount(InputDeviceType type, std::size_t joysticks) {
    switch (type) {
        case IDT_KEYBOARD:
        case IDT_MOUSE:
        case IDT_CHARACTER:
            return 1;
        case IDT_JOYSTICK:
            return joysticks;
        default:
            return 0;
    }
}

/// The device of `type` at `index` among them; null out of range.
template <class Joystick>
InputDevice* standardDevice(InputDeviceType type, std::size_t index, KeyboardDevice& keyboard, MouseDevice& mouse,
                            CharacterDevice& text, const std::vector<std::unique_ptr<Joystick>>& joysticks) {
    if (type == IDT_JOYSTICK) return index < joysticks.size() ? joysticks[index].get() : nullptr;
    if (index != 0) return nullptr;
    switch (type) {
        case IDT_KEYBOARD:
            return &keyboard;
        case IDT_MOUSE:
            return &mouse;
        case IDT_CHARACTER:
            return &text;
        default:
            return nullptr;
    }
}

}  // namespace plugins
}  // namespace input
}  // namespace vesk
