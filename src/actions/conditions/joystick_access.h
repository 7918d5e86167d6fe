// src/actions/conditions/joystick_access.h
// The joystick button condition's decision as a plain flag, for its operator() and the map's walk.
#pragma once

#include <vesk/input/action_conditions.h>

#include "actions/conditions/condition_results.h"

namespace vesk {
namespace input {
namespace detail {

// Whether a joystick button condition holds, as its operator() decides it; its value, when it
// does, is always the true result's. The edge test runs on a copy of the remembered state, so
// that the connection is asked only when the result holds or the state would change.
struct JoystickAccess {
    static bool holds(JoystickButtonActionCondition& c) {
        if (!c.reachable(c.m_button)) return false;
        bool next = c.m_lastState;
        const bool result = buttonHolds(c.m_joystick->isButtonDown(c.m_button), next, c.m_mode);
        if (!result && next == c.m_lastState) return false;
        if (!c.stillConnected()) return false;
        c.m_lastState = next;
        return result;
    }
};

}  // namespace detail
}  // namespace input
}  // namespace vesk
