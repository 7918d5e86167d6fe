// The floors that the action map's update is held to, written in the benchmark itself. Each part
// lives in a translation unit of its own, so that the compiler cannot inline or devirtualise
// across them: every device and condition call in a floor stays a real indirect call.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <vesk/input/action_conditions.h>
#include <vesk/input/action_state.h>
#include <vesk/input/input_devices.h>

namespace bench {

/// Floor a: what one key binding in a pressed mode must do at the least.
struct KeyRecord {
    const vesk::input::KeyboardDevice* keyboard;
    vesk::input::KeyCode key;
    bool last;
};

/// Calls `isKeyDown` for every record and compares it with the record's last state, storing a
/// change; returns how many records saw the key go down.
int keyLoop(KeyRecord* records, std::size_t count);

/// Floor a2: the least a condition behind a virtual call can be. Not the library's interface: it
/// returns a plain flag, so the floor carries no cost of the library's result type.
class MinimalCondition {
public:
    virtual ~MinimalCondition() = default;
    virtual bool operator()() = 0;
};

/// A minimal condition that holds when its key goes down: one `isKeyDown` and one compare.
std::unique_ptr<MinimalCondition> makeMinimalKeyCondition(const vesk::input::KeyboardDevice* keyboard,
                                                          vesk::input::KeyCode key);
/// A minimal condition that holds when its axis passes `deadZone`: one `getAxis` and one compare
/// (NaN never passes).
std::unique_ptr<MinimalCondition> makeMinimalAxisCondition(const vesk::input::JoystickDevice* joystick,
                                                           unsigned int axis, float deadZone);
/// Calls every condition once through its interface; returns how many held.
int minimalConditionLoop(const std::vector<std::unique_ptr<MinimalCondition>>& conditions);

/// Not a floor: the same logic behind the library's `ActionCondition` interface, returning its
/// `Result`, to tell what the interface's result type costs apart from what the map costs.
std::unique_ptr<vesk::input::ActionCondition> makeResultKeyCondition(const vesk::input::KeyboardDevice* keyboard,
                                                                     vesk::input::KeyCode key);
/// Calls every condition once through `ActionCondition::operator()`; returns how many held.
int resultConditionLoop(const std::vector<std::unique_ptr<vesk::input::ActionCondition>>& conditions);

/// The floor of `ActionMap::getState`: the state at `index` of a plain array, copied out.
vesk::input::ActionState stateFromArray(const std::vector<vesk::input::ActionState>& states, std::size_t index);

}  // namespace bench
