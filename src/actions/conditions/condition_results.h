// src/actions/conditions/condition_results.h
// The two shared condition results, the edge test that key and button conditions share, and their
// evaluation without a result object, for the action map's walk.
#pragma once

#include <vesk/input/action_conditions.h>

namespace vesk {
namespace input {
namespace detail {

constexpr ActionCondition::Result kTrueResult{true, vesk::math::Vector3(1.0f, 0.0f, 0.0f)};
constexpr ActionCondition::Result kFalseResult{false, vesk::math::Vector3(0.0f, 0.0f, 0.0f)};

// Decides a key or button condition from what the device says now. In the edge-triggered modes
// the remembered state follows the device at every look, whether the condition holds or not.
inline bool buttonHolds(bool down, bool& lastState, KeyboardActionMode mode) {
    if (mode == KAM_CONTINUOUS) return down;
    if (down == lastState) return false;
    lastState = down;
    return mode == KAM_PRESSED_RELEASED || (down && mode == KAM_PRESSED) || (!down && mode == KAM_RELEASED);
}

inline ActionCondition::Result evaluateButton(bool down, bool& lastState, KeyboardActionMode mode) {
    return buttonHolds(down, lastState, mode) ? kTrueResult : kFalseResult;
}

// Whether the library's key and button conditions hold, as their operator() decides it; their
// value, when they do, is always the true result's. The map's walk calls these directly when a
// condition's exact type is the library's own, so that no result is built in memory.
struct ConditionAccess {
    static bool holds(KeyboardActionCondition& c) {
        if (c.m_keyboard == nullptr) return false;
        return buttonHolds(c.m_keyboard->isKeyDown(c.m_key), c.m_lastState, c.m_mode);
    }
    static bool holds(MouseButtonActionCondition& c) {
        if (c.m_mouse == nullptr) return false;
        return buttonHolds(c.m_mouse->isButtonDown(c.m_button), c.m_lastState, c.m_mode);
    }
};

}  // namespace detail
}  // namespace input
}  // namespace vesk
