// The two shared condition results and the edge test that key and button conditions share.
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

}  // namespace detail
}  // namespace input
}  // namespace vesk
