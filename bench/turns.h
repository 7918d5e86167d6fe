// Timing two pieces of work in the same frame, taking turns at going first, so that the drift of
// the machine falls on both and neither always finds the caches warmed by the other.
#pragma once

#include <chrono>

namespace bench {

using Clock = std::chrono::steady_clock;

/// How long one call of `work` took.
template <typename Work>
Clock::duration timed(Work&& work) {
    const auto start = Clock::now();
    work();
    return Clock::now() - start;
}

/// The times of one call each of the work measured and of the work it is held to.
struct TurnTimes {
    Clock::duration measured;
    Clock::duration reference;
};

/// Runs `measured` and `reference` once each, `measured` first when `measuredFirst`; callers
/// alternate it from frame to frame.
template <typename Measured, typename Reference>
TurnTimes timeInTurns(bool measuredFirst, Measured&& measured, Reference&& reference) {
    TurnTimes times{};
    if (measuredFirst) {
        times.measured = timed(measured);
        times.reference = timed(reference);
    } else {
        times.reference = timed(reference);
        times.measured = timed(measured);
    }
    return times;
}

}  // namespace bench
