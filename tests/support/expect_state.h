// Comparing an action's state with the one another end of an online game (a sender's map, a
// remote player, an input buffer) has for the same frame.
#pragma once

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include <vesk/input/action_state.h>

namespace vesk {
namespace input {
namespace testing {

/// Every field of `got` as `want` has it, progress and value within the tolerances (what a
/// quantised frame carries: 1/255 and 1/32767; 0 for exact ones), seconds within rounding;
/// `got` names no device.
inline void expectSameState(const ActionState& want, const ActionState& got, const std::string& where,
                            float progressTolerance = 0.0f, float valueTolerance = 0.0f) {
    EXPECT_EQ(got.bound, want.bound) << where;
    EXPECT_EQ(got.held, want.held) << where;
    EXPECT_EQ(got.active, want.active) << where;
    EXPECT_EQ(got.started, want.started) << where;
    EXPECT_EQ(got.ended, want.ended) << where;
    EXPECT_EQ(got.cancelReason, want.cancelReason) << where;
    EXPECT_EQ(got.frames, want.frames) << where;
    EXPECT_EQ(got.taps, want.taps) << where;
    EXPECT_EQ(got.steps, want.steps) << where;
    EXPECT_NEAR(got.seconds, want.seconds, 1e-9) << where;
    EXPECT_NEAR(got.progress, want.progress, progressTolerance) << where;
    EXPECT_NEAR(got.value.x, want.value.x, valueTolerance) << where;
    EXPECT_NEAR(got.value.y, want.value.y, valueTolerance) << where;
    EXPECT_NEAR(got.value.z, want.value.z, valueTolerance) << where;
    EXPECT_EQ(got.device, nullptr) << where;
    EXPECT_EQ(got.control.kind, CTL_NONE) << where;
}

}  // namespace testing
}  // namespace input
}  // namespace vesk
