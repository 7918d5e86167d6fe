// Devices and helpers for the benchmarks. The fakes are defined in their own translation unit and
// reached only through the device interfaces, so that every call stays a real virtual call.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <vesk/input/input.h>

namespace bench {

/// A keyboard of 256 plain booleans, all up.
std::unique_ptr<vesk::input::KeyboardDevice> makeKeyboard();
/// Presses or releases a key of a keyboard made by `makeKeyboard`.
void setKey(vesk::input::KeyboardDevice& keyboard, vesk::input::KeyCode key, bool down);
/// A mouse standing still with three buttons up.
std::unique_ptr<vesk::input::MouseDevice> makeMouse();

/// Enough keyboards that `count` bindings each watch a key of their own: binding i watches key
/// i % 256 of keyboard i / 256.
struct KeyboardBank {
    explicit KeyboardBank(std::size_t count) {
        for (std::size_t i = 0; i < (count + 255) / 256; ++i) keyboards.push_back(makeKeyboard());
    }
    vesk::input::KeyboardDevice* keyboardOf(std::size_t binding) { return keyboards[binding / 256].get(); }
    static vesk::input::KeyCode keyOf(std::size_t binding) { return static_cast<vesk::input::KeyCode>(binding % 256); }
    void set(std::size_t binding, bool down) { setKey(*keyboardOf(binding), keyOf(binding), down); }
    std::vector<std::unique_ptr<vesk::input::KeyboardDevice>> keyboards;
};

/// A connected standard gamepad: 16 buttons, 6 axes and a hat, all at rest.
std::unique_ptr<vesk::input::JoystickDevice> makeGamepad();
/// Presses or releases a button of a gamepad made by `makeGamepad`.
void setButton(vesk::input::JoystickDevice& gamepad, unsigned int button, bool down);

/// A gamepad as `makeGamepad` makes it that also offers the pad features a back end offers
/// (`PadInfo`, `PadPlayerIndex`, `PadLight`, `PadRumble`, `PadMotion`), none of them used, and no
/// `HardwareChanges`, so that it differs from the plain one by its features alone.
std::unique_ptr<vesk::input::JoystickDevice> makeFeatureGamepad();

/// Enough gamepads that `count` bindings each watch a control of their own, `perPad` of them on
/// each gamepad (16 buttons or 6 axes): binding i watches control i % perPad of gamepad i / perPad.
/// With `features`, the gamepads are `makeFeatureGamepad`'s.
struct GamepadBank {
    GamepadBank(std::size_t count, std::size_t perPad, bool features = false) : perPad(perPad) {
        for (std::size_t i = 0; i < (count + perPad - 1) / perPad; ++i)
            gamepads.push_back(features ? makeFeatureGamepad() : makeGamepad());
    }
    vesk::input::JoystickDevice* gamepadOf(std::size_t binding) { return gamepads[binding / perPad].get(); }
    unsigned int controlOf(std::size_t binding) const { return static_cast<unsigned int>(binding % perPad); }
    std::size_t perPad;
    std::vector<std::unique_ptr<vesk::input::JoystickDevice>> gamepads;
};

/// An input system that lists `keyboard` and `pads` (not owned), initialised, whose `update`
/// does nothing.
std::unique_ptr<vesk::input::IInputSystem> makeSystem(vesk::input::KeyboardDevice* keyboard,
                                                      std::vector<vesk::input::JoystickDevice*> pads);

/// The benchmark's own identifiers, registered once: numbers from 1,000,000 on, names of 40
/// characters, longer than any string kept inline, so that copying one would allocate.
const std::vector<vesk::input::ActionId>& actionIds(std::size_t count);
/// Binds action i to key i of the bank in `KAM_PRESSED`, for i below `count`.
void bindPressedKeys(vesk::input::ActionMap& map, KeyboardBank& bank, std::size_t count);
/// Gives each of the first `count` actions one argument-less and one result subscriber, both
/// adding to `calls`.
void subscribeCounting(vesk::input::ActionMap& map, std::size_t count, long& calls);

/// A binding file of `lines` lines over the predefined actions: mostly valid bindings in every
/// mode and case, with comments, blank lines and invalid lines mixed in.
std::string makeBindingFile(std::size_t lines);

/// The same with lines of every kind of device mixed in: keys, mouse buttons and moves, pad
/// buttons, sticks and hats with modes and dead zones, composites and interactions, besides the
/// comments, blank and invalid lines.
std::string makeMixedBindingFile(std::size_t lines);

/// Something the optimiser cannot see through.
void keep(const void* p);

}  // namespace bench
