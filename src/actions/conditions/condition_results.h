// The two shared condition results and the edge test that key and button conditions share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <vesk/input/action_conditions.h>

namespace vesk {
namespace input {
namespace detail {

constexpr ActionCondition::Result kTrueResult{true, vesk::math::Vector3(1.0f, 0.0f, 0.0f)};
constexpr ActionCondition::Result kFalseResult{false, vesk::math::Vector3(0.0f, 0.0f, 0.0f)};

/// Whether `x` and `y` are both 0 (of either sign), by their bits: g++ makes the two float
/// compares, NaN-aware, into twice as many instructions.
inline bool bothZero(float x, float y) {
    std::uint32_t a = 0, b = 0;
    std::memcpy(&a, &x, 4);
    std::memcpy(&b, &y, 4);
    return ((a | b) << 1) == 0;
}

/// A result that holds with `value`, built as its two eight-byte halves. The pair comes back in
/// two registers, the flag and x in the first: built field by field, reading that first half
/// back spans two stores, a store-forwarding stall on every call through the interface.
inline ActionCondition::Result heldResult(const vesk::math::Vector3& value) {
    static_assert(sizeof(ActionCondition::Result) == 16 && offsetof(ActionCondition::Result, second) == 4,
                  "the flag and x share the first half");
    std::uint32_t x = 0, y = 0, z = 0;
    std::memcpy(&x, &value.x, 4);
    std::memcpy(&y, &value.y, 4);
    std::memcpy(&z, &value.z, 4);
    const std::uint64_t halves[2] = {1u | (std::uint64_t{x} << 32), y | (std::uint64_t{z} << 32)};
    ActionCondition::Result result;
    std::memcpy(static_cast<void*>(&result), halves, sizeof halves);
    return result;
}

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
