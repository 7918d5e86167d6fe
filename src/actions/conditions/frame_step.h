// The clock's step of the conditions that measure time over their evaluations (gyro aim, the
// flick stick, touch gestures): one step per evaluation, taken the same way by each.
#pragma once

#include <algorithm>
#include <limits>

#include <vesk/input/interactions.h>

namespace vesk {
namespace input {
namespace detail {

/// The remembered time of a condition that has taken none yet: its next step is 0.
constexpr double kNoTimeTaken = std::numeric_limits<double>::quiet_NaN();

/// The time `clock` moved on since `lastTime`, which becomes the clock's time: NaN when no time
/// was taken yet (`kNoTimeTaken`), negative when the clock went back; 0 without a clock, and
/// `lastTime` then stays as it is.
[[gnu::always_inline]] inline double elapsedSince(const FrameClock* clock, double& lastTime) {
    if (clock == nullptr) return 0.0;
    const double now = clock->now();
    const double elapsed = now - lastTime;
    lastTime = now;
    return elapsed;
}

/// The step counted for `elapsed`: within 0 to `maxStep`, 0 for no time taken yet and, by
/// `FrameClock`'s clock rule, for the clock going back. Apart from `elapsedSince`, so that a
/// condition that holds nothing need not clamp.
[[gnu::always_inline]] inline double countedStep(double elapsed, double maxStep) {
    // NaN and a step backwards both give 0: two compares, no branch.
    return std::min(maxStep, std::max(0.0, elapsed));
}

/// The step of `clock` since `lastTime`, counted, `lastTime` becoming the clock's time.
[[gnu::always_inline]] inline double takeStep(const FrameClock* clock, double& lastTime, double maxStep) {
    return countedStep(elapsedSince(clock, lastTime), maxStep);
}

/// The remembered time of a start: the clock's time, so that the first frame after it counts.
inline double startTime(const FrameClock* clock) { return clock != nullptr ? clock->now() : kNoTimeTaken; }

}  // namespace detail
}  // namespace input
}  // namespace vesk
