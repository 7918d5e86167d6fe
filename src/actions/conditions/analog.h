// Shared arithmetic of analog values: clamping device values, dead zones and their rescaling.
#pragma once

#include <algorithm>
#include <cmath>

#include <vesk/base/vector3.h>
#include <vesk/input/action_conditions.h>

namespace vesk {
namespace input {
namespace detail {

// How far below its dead zone an engaged analog condition must fall to disengage, at most.
constexpr float kAnalogHysteresis = 0.05f;

// A device value in -1 to 1; NaN, which a misbehaving device may report, counts as rest.
inline float clampAxisValue(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f); }

// The deflection of an axis value in a direction; -1, never past any dead zone, for a direction
// the condition does not know.
inline float axisDeflection(float value, AxisDirection direction) {
    switch (direction) {
        case AXD_POSITIVE:
            return value;
        case AXD_NEGATIVE:
            return -value;
        case AXD_ANY:
            return std::fabs(value);
    }
    return -1.0f;
}

// A dead zone as used: a negative or NaN one counts as none.
inline float usableDeadZone(float deadZone) { return deadZone > 0.0f ? deadZone : 0.0f; }

// The level below which an engaged edge-triggered condition disengages; never below 0, so that a
// control at rest always disengages.
inline float releaseLevel(float deadZone) { return deadZone - std::min(kAnalogHysteresis, deadZone * 0.5f); }

// A magnitude rescaled from the dead zone (0) to 1 (1); 0 inside the dead zone. The division
// happens only past the dead zone, where the magnitude (at most 1) is above it, so 1 - deadZone
// is positive.
inline float rescaleFromDeadZone(float magnitude, float deadZone) {
    if (!(magnitude > deadZone)) return 0.0f;
    return std::min((magnitude - deadZone) / (1.0f - deadZone), 1.0f);
}

// (x, y) with its length capped at 1 and then rescaled from a round dead zone; (0, 0) inside it.
inline vesk::math::Vector3 rescaleRadially(float x, float y, float deadZone) {
    const float length = std::sqrt(x * x + y * y);
    const float capped = std::min(length, 1.0f);
    if (!(capped > deadZone)) return vesk::math::Vector3::kZero;
    const float scale = rescaleFromDeadZone(capped, deadZone) / length;
    return {x * scale, y * scale, 0.0f};
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
