// The one fast path: which conditions the library decides without a call through the interface,
// and that decision, shared by the map's walk, the composites' parts and what wrappers wrap.
#pragma once

#include <cmath>
#include <cstdint>
#include <typeinfo>

#include <vesk/input/action_conditions.h>
#include <vesk/input/motion_conditions.h>
#include <vesk/input/touch_conditions.h>

#include "actions/conditions/analog.h"
#include "actions/conditions/condition_results.h"
#include "actions/conditions/frame_step.h"

namespace vesk {
namespace input {
namespace detail {

/// How a condition is evaluated: through its interface, or, for the library's own key, mouse
/// button, joystick button, joystick axis and gyro conditions of exactly their class (a game's
/// subclass may override operator()), by the decision below, without the virtual call and without
/// a result built in memory and read back (a store-forwarding stall per evaluation, most of what a
/// cheap condition costs). The touch conditions are decided here only on a screen with no finger,
/// while they rest; otherwise through their interface.
enum class FastKind : std::uint8_t {
    None = 0,  // no condition: never holds
    Virtual = 1,
    Key = 2,
    MouseButton = 3,
    JoystickButton = 4,
    JoystickAxis = 5,
    Touch = 6,
    Gyro = 7,
    GyroAim = 8,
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
    if (type == &typeid(TouchButtonCondition) || type == &typeid(TouchStickCondition) ||
        type == &typeid(TouchGestureCondition))
        return FastKind::Touch;
    if (type == &typeid(GyroActionCondition)) return FastKind::Gyro;
    if (type == &typeid(GyroAimActionCondition)) return FastKind::GyroAim;
    return FastKind::Virtual;
}

/// Whether conditions of `kind` always describe themselves (`describe` returns true): the touch
/// conditions and gyro aim may not (gyro aim when its ratchet does not).
inline bool alwaysDescribed(FastKind kind) {
    return kind != FastKind::Virtual && kind != FastKind::Touch && kind != FastKind::GyroAim;
}

/// The edge test of the joystick conditions past a quiet look, run on a copy of the remembered
/// state, so that the connection is asked only when the result holds or the state would change.
/// A joystick found gone leaves the state alone; it is sampled again on its return.
template <typename StillConnected>
[[gnu::noinline]] bool edgeChanges(bool now, bool& remembered, KeyboardActionMode mode, StillConnected stillConnected) {
    bool next = remembered;
    const bool result = buttonHolds(now, next, mode);
    if (!result && next == remembered) return false;
    if (!stillConnected()) return false;
    remembered = next;
    return result;
}

/// The edge test of the joystick conditions: a quiet look (an edge-triggered mode, the control as
/// it was) asks nothing but the control and is decided here, in the caller's loop; the rest out of
/// line.
template <typename StillConnected>
[[gnu::always_inline]] inline bool edgeHolds(bool now, bool& remembered, KeyboardActionMode mode,
                                             StillConnected stillConnected) {
    if (__builtin_expect(now == remembered && mode != KAM_CONTINUOUS, 1)) return false;
    return edgeChanges(now, remembered, mode, stillConnected);
}

/// Whether a device value, before clamping, may lie past `deadZone` (never negative) in some
/// direction: never false where the clamped deflection in any direction is past it, since
/// clamping keeps the order of values, and false for NaN (rest). A value past it on the side the
/// condition does not take is decided the long way.
inline bool mayBePastDeadZone(float raw, float deadZone) { return std::fabs(raw) > deadZone; }

/// The decisions of the fast kinds, exactly as the conditions' operator() makes them (each
/// operator() is written on these): whether the condition holds, with its value in `value` when
/// it does.
struct ConditionAccess {
    // Each asks its device before it reads the mode, so that the mode is not kept across the call.
    static bool holds(KeyboardActionCondition& c) {
        if (c.m_keyboard == nullptr) return false;
        const bool down = c.m_keyboard->isKeyDown(c.m_key);
        return buttonHolds(down, c.m_lastState, c.m_mode);
    }
    static bool holds(MouseButtonActionCondition& c) {
        if (c.m_mouse == nullptr) return false;
        const bool down = c.m_mouse->isButtonDown(c.m_button);
        return buttonHolds(down, c.m_lastState, c.m_mode);
    }
    [[gnu::always_inline]] static bool holds(JoystickButtonActionCondition& c) {
        if (!c.reachable(c.m_button)) return false;
        const bool now = c.m_joystick->isButtonDown(c.m_button);
        return edgeHolds(now, c.m_lastState, c.m_mode, [&c] { return c.stillConnected(); });
    }
    /// Whether an axis or stick condition holds at `deflection`, updating its engaged state.
    static bool decides(JoystickAnalogActionCondition& c, float deflection) {
        // Staying engaged needs only the release level, and only where edges are looked for.
        const bool hysteresis = c.m_engaged && c.m_mode != KAM_CONTINUOUS;
        const bool now = deflection > (hysteresis ? releaseLevel(c.m_deadZone) : c.m_deadZone);
        return edgeHolds(now, c.m_engaged, c.m_mode, [&c] { return c.stillConnected(); });
    }
    /// Past the quiet test: engaged, or perhaps past the dead zone. Out of line, so that the
    /// quiet look, inlined into the caller's loop, keeps few registers.
    [[gnu::noinline]] static bool moved(JoystickAxisActionCondition& c, float raw, vesk::math::Vector3& value) {
        const float position = clampAxisValue(raw);
        const float pushed = axisDeflection(position, c.m_direction);
        if (!decides(c, pushed)) return false;
        const float magnitude = rescaleFromDeadZone(pushed, c.m_deadZone);
        value = {position < 0.0f ? -magnitude : magnitude, 0.0f, 0.0f};
        return true;
    }
    /// Whether a touch condition is decided without its call: it rests, and its screen (if any)
    /// has no finger in this update, as a touch game's screen has in most frames.
    static bool quiet(const TouchActionCondition& c) {
        return c.m_resting && (c.m_device == nullptr || c.m_device->getNumFingers() == 0);
    }
    [[gnu::always_inline]] static bool holds(JoystickAxisActionCondition& c, vesk::math::Vector3& value) {
        if (!c.reachable(c.m_axis)) return false;
        const float raw = c.m_joystick->getAxis(c.m_axis);
        // At rest and staying there, as most axes are in most frames: no edge, no state to change.
        if (__builtin_expect(!c.m_engaged && !mayBePastDeadZone(raw, c.m_deadZone), 1)) return false;
        return moved(c, raw, value);
    }
    /// Past the still-pad test: the step counted, the rate cleaned, past the dead zone, times the
    /// step (motion_conditions.cpp).
    static bool turned(GyroActionCondition& c, const vesk::math::Vector3& raw, double elapsed,
                       vesk::math::Vector3& value);
    [[gnu::always_inline]] static bool holds(GyroActionCondition& c, vesk::math::Vector3& value) {
        // The time is taken at every look, so that a pad coming back does not count its absence.
        const double elapsed = elapsedSince(c.m_clock, c.m_lastTime);
        if (!c.reachable(0)) return false;
        const vesk::math::Vector3 raw = c.m_motion->getAngularRate();
        // A pad lying still, as most are in most frames: inside the dead zone as read, before any
        // cleaning (a NaN fails the test and is cleaned the long way), whatever the step.
        const float deadZone = c.m_deadZone;
        if (__builtin_expect(c.m_axis == GA_AIM && raw.x * raw.x + raw.y * raw.y <= deadZone * deadZone, 1))
            return false;
        return turned(c, raw, elapsed, value);
    }
    /// Gyro aim's whole evaluation, out of line (gyro_aim_condition.cpp).
    static bool holds(GyroAimActionCondition& c, vesk::math::Vector3& value);
};

/// Evaluates `condition` of kind `kind` once: whether it holds, with its value in `value` when it
/// does (left alone otherwise). A plain switch, no kind marked likely: a kind laid out of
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
        case FastKind::Gyro:
            return ConditionAccess::holds(*static_cast<GyroActionCondition*>(condition), value);
        case FastKind::GyroAim:
            return ConditionAccess::holds(*static_cast<GyroAimActionCondition*>(condition), value);
        case FastKind::Touch:
            if (ConditionAccess::quiet(*static_cast<TouchActionCondition*>(condition))) return false;
            break;
        case FastKind::Virtual:
            break;
    }
    // The value is taken only when the result holds: copied from the returned pair every time,
    // it went through memory in pieces that the next load spans, a store-forwarding stall per
    // evaluation of every condition called through the interface.
    const ActionCondition::Result result = (*condition)();
    if (!result.first) return false;
    value = result.second;
    return true;
}

/// Evaluates a part of a composite or what a wrapper wraps (null allowed: never holds).
[[gnu::always_inline]] inline bool evaluatePart(ActionCondition* condition, vesk::math::Vector3& value) {
    return evaluateFast(fastKindOf(condition), condition, value);
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
