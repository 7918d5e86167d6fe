// src/actions/conditions/part_evaluation.h
// Evaluating the conditions that wrappers and composites hold, the library's own without a call
// through the interface.
#pragma once

#include <typeinfo>

#include <vesk/input/action_conditions.h>

#include "actions/conditions/condition_results.h"
#include "actions/conditions/joystick_access.h"

namespace vesk {
namespace input {
namespace detail {

// How a held condition is evaluated: through its interface, or, for the library's own key and
// button conditions of exactly their class (a game's subclass may override operator()), by
// their decision alone. A result built in memory and read back costs a store-forwarding stall
// per part, which would be most of what a wrapper costs.
enum PartKind : unsigned char {
    PART_NONE = 0,  // no condition: never holds
    PART_VIRTUAL = 1,
    PART_KEY = 2,
    PART_MOUSE_BUTTON = 3,
    PART_JOYSTICK_BUTTON = 4,
};

inline unsigned char partKindOf(const ActionCondition* condition) {
    if (condition == nullptr) return PART_NONE;
    const std::type_info& type = typeid(*condition);
    if (type == typeid(KeyboardActionCondition)) return PART_KEY;
    if (type == typeid(MouseButtonActionCondition)) return PART_MOUSE_BUTTON;
    if (type == typeid(JoystickButtonActionCondition)) return PART_JOYSTICK_BUTTON;
    return PART_VIRTUAL;
}

// Evaluates a part once: whether it holds, with its value in `value` when it does.
inline bool evaluatePart(ActionCondition* condition, unsigned char kind, vesk::math::Vector3& value) {
    switch (kind) {
        case PART_NONE:
            return false;
        case PART_KEY:
            value = kTrueResult.second;
            return ConditionAccess::holds(*static_cast<KeyboardActionCondition*>(condition));
        case PART_MOUSE_BUTTON:
            value = kTrueResult.second;
            return ConditionAccess::holds(*static_cast<MouseButtonActionCondition*>(condition));
        case PART_JOYSTICK_BUTTON:
            value = kTrueResult.second;
            return JoystickAccess::holds(*static_cast<JoystickButtonActionCondition*>(condition));
        default:
            break;
    }
    const ActionCondition::Result result = (*condition)();
    value = result.second;
    return result.first;
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
