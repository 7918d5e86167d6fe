// Comparing a condition's value with the one expected, within float rounding.
#pragma once

#include <cmath>

#include <gtest/gtest.h>

#include <vesk/base/vector3.h>

namespace vesk {
namespace input {
namespace testing {

/// Each component of `actual` within 1e-5 of `expected`'s, and none of them NaN (said on its own,
/// which a NaN's failed comparison does not make plain).
inline void expectNear(const vesk::math::Vector3& actual, const vesk::math::Vector3& expected) {
    EXPECT_FALSE(std::isnan(actual.x) || std::isnan(actual.y) || std::isnan(actual.z));
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

}  // namespace testing
}  // namespace input
}  // namespace vesk
