// src/actions/conditions/fast_path.h
// The one fast path: which conditions the library decides without a call through the interface,
// and that decision, shared by the map's walk, the composites' parts and what wrappers wrap.
#pragma once

#include <cstdint>
#include <typeinfo>

#include <vesk/input/action_conditions.h>

#include "actions/conditions/analog.h"
#include "actions/conditions/condition_results.h"

namespace vesk {
namespace input {
namespace detail {

/// How a condition is evaluated: through its interface, or, for the library's own key, mouse
/// button, joystick button and joystick axis conditions of exactly their class (a game's subclass
/// may override operator()), by the decision below, without the virtual call and without a result
/// built in memory and read back (a store-forwarding stall per evaluation, most of what a cheap
/// condition costs).
enum class FastKind : std::uint8_t {
    None = 0,  // no condition: never holds
    Virtual = 1,
    Key = 2,
    MouseButton = 3,
    JoystickButton = 4,
    JoystickAxis = 5,
};

/// The kind of `condition`. Compares the addresses of the type descriptions, a load and a compare
/// each: cheap enough to be done at every evaluation of a part, so that no class needs a field to
/// remember it. A library linked twice into one program may give one class two descriptions; its
/// conditions then take the virtual call, which decides the same.
inline FastKind fastKindOf(const ActionCondition* condition) {
    if (condition == nullptr) return FastKind::None;
    const std::type_info* type = &typeid(*condition);
    if (type == &typeid(KeyboardActionCondition)) return FastKind::Key;
    if (type == &typeid(JoystickAxisActionCondition)) return FastKind::JoystickAxis;
    if (type == &typeid(JoystickButtonActionCondition)) return FastKind::JoystickButton;
    if (type == &typeid(MouseButtonActionCondition)) return FastKind::MouseButton;
    return FastKind::Virtual;
}

/// The edge test of the joystick conditions, run on a copy of the remembered state, so that the
/// connection is asked only when the result holds or the state would change: a quiet frame asks
/// nothing but the control. A joystick found gone leaves the state alone; it is sampled again on
/// its return.
template <typename StillConnected>
bool edgeHolds(bool now, bool& remembered, KeyboardActionMode mode, StillConnected stillConnected) {
    bool next = remembered;
    const bool result = buttonHolds(now, next, mode);
    if (!result && next == remembered) return false;
    if (!stillConnected()) return false;
    remembered = next;
    return result;
}

/// Whether a device value, before clamping, may lie past `deadZone` (never negative) in
/// `direction`: never false where the clamped deflection is past it, since clamping keeps the
/// order of values and NaN (rest) compares false. No branch on the direction, which differs from
/// binding to binding: each direction is a mask of the sides it takes (positive 1, negative 2,
/// either 3, an unknown direction none).
inline bool pastDeadZone(float raw, AxisDirection direction, float deadZone) {
    const auto index = static_cast<unsigned int>(direction);
    const unsigned int sides = index < 3 ? (0x321u >> (index * 4)) & 3u : 0u;
    const unsigned int above = raw > deadZone ? 1u : 0u;
    const unsigned int below = raw < -deadZone ? 2u : 0u;
    return ((above | below) & sides) != 0;
}

/// The decisions of the fast kinds, exactly as the conditions' operator() makes them (each
/// operator() is written on these): whether the condition holds, with its value in `value` when
/// it does.
struct ConditionAccess {
    static bool holds(KeyboardActionCondition& c) {
        if (c.m_keyboard == nullptr) return false;
        return buttonHolds(c.m_keyboard->isKeyDown(c.m_key), c.m_lastState, c.m_mode);
    }
    static bool holds(MouseButtonActionCondition& c) {
        if (c.m_mouse == nullptr) return false;
        return buttonHolds(c.m_mouse->isButtonDown(c.m_button), c.m_lastState, c.m_mode);
    }
    static bool holds(JoystickButtonActionCondition& c) {
        if (!c.reachable(c.m_button)) return false;
        return edgeHolds(c.m_joystick->isButtonDown(c.m_button), c.m_lastState, c.m_mode,
                         [&c] { return c.stillConnected(); });
    }
    /// Whether an axis or stick condition holds at `deflection`, updating its engaged state.
    static bool decides(JoystickAnalogActionCondition& c, float deflection) {
        // Staying engaged needs only the release level, and only where edges are looked for.
        const bool hysteresis = c.m_engaged && c.m_mode != KAM_CONTINUOUS;
        const bool now = deflection > (hysteresis ? releaseLevel(c.m_deadZone) : c.m_deadZone);
        return edgeHolds(now, c.m_engaged, c.m_mode, [&c] { return c.stillConnected(); });
    }
    static bool holds(JoystickAxisActionCondition& c, vesk::math::Vector3& value) {
        if (!c.reachable(c.m_axis)) return false;
        const float raw = c.m_joystick->getAxis(c.m_axis);
        // At rest and staying there, as most axes are in most frames: no edge, no state to change.
        if (!c.m_engaged && !pastDeadZone(raw, c.m_direction, c.m_deadZone)) return false;
        const float position = clampAxisValue(raw);
        const float pushed = axisDeflection(position, c.m_direction);
        if (!decides(c, pushed)) return false;
        const float magnitude = rescaleFromDeadZone(pushed, c.m_deadZone);
        value = {position < 0.0f ? -magnitude : magnitude, 0.0f, 0.0f};
        return true;
    }
};

/// Evaluates `condition` of kind `kind` once: whether it holds, with its value in `value` when it
/// does (left alone otherwise, except by the virtual call). A plain switch, no kind marked likely: a kind laid out of
/// line cost the map's walk a third more per binding.
[[gnu::always_inline]] inline bool evaluateFast(FastKind kind, ActionCondition* condition, vesk::math::Vector3& value) {
    switch (kind) {
        case FastKind::None:
            return false;
        case FastKind::Key:
            if (!ConditionAccess::holds(*static_cast<KeyboardActionCondition*>(condition))) return false;
            value = kTrueResult.second;
            return true;
        case FastKind::MouseButton:
            if (!ConditionAccess::holds(*static_cast<MouseButtonActionCondition*>(condition))) return false;
            value = kTrueResult.second;
            return true;
        case FastKind::JoystickButton:
            if (!ConditionAccess::holds(*static_cast<JoystickButtonActionCondition*>(condition))) return false;
            value = kTrueResult.second;
            return true;
        case FastKind::JoystickAxis:
            return ConditionAccess::holds(*static_cast<JoystickAxisActionCondition*>(condition), value);
        case FastKind::Virtual:
            break;
    }
    const ActionCondition::Result result = (*condition)();
    value = result.second;
    return result.first;
}

/// Evaluates a part of a composite or what a wrapper wraps (null allowed: never holds).
[[gnu::always_inline]] inline bool evaluatePart(ActionCondition* condition, vesk::math::Vector3& value) {
    return evaluateFast(fastKindOf(condition), condition, value);
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
