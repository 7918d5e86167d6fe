// One update of one action's state from what the update found of it: the rule by which a map's
// kept states and phases move on, shared with the input buffer, which moves the states of frames
// received from the network on by the same rule without a map.
#pragma once

#include <algorithm>
#include <cstddef>

#include <vesk/base/vector3.h>
#include <vesk/input/action_state.h>

namespace vesk {
namespace input {
namespace detail {

/// What one update found of an action: whether a binding held, with what value, and what its
/// timed binding that has come furthest has under way.
struct StepFound {
    bool held = false;
    vesk::math::Vector3 value;
    bool underway = false;
    float progress = 0.0f;
    int taps = 0;
    std::size_t steps = 0;
    bool waiting = false;
    bool begunAgain = false;  // a series broken and begun again in this update
};

/// Moves `state` on by one update at time `now` (its seconds stay 0 unless `clocked`), with what it keeps beside it:
/// `performed`, whether it held in the active stretch, and `startedAt`, when the stretch began. `tell(phase)` is called
/// with each phase in order, `ending()` asked for the reason of a stretch that ends without a
/// restart. Returns whether the action is active after it.
template <typename Tell, typename Ending>
bool stepState(ActionState& state, bool& performed, double& startedAt, double now, bool clocked, const StepFound& found,
               Tell&& tell, Ending&& ending) {
    const bool wasActive = state.active;
    const bool active = found.held || found.underway;
    // A series that lost taps or steps without completing was broken, and a new one begun; one
    // that begins right after the action held (a second double tap) is a stretch of its own.
    const bool restarted = wasActive && active && !found.held &&
                           (found.begunAgain || (found.steps > 0 && found.steps < state.steps) ||
                            (found.taps > 0 && found.taps < state.taps) || (state.held && found.progress < 1.0f));
    const float progressBefore = state.progress;
    const int tapsBefore = state.taps;
    const std::size_t stepsBefore = state.steps;
    state.started = state.ended = false;
    state.cancelReason = ACR_NONE;
    state.held = found.held;
    state.value = found.held ? found.value : vesk::math::Vector3::kZero;
    if (restarted) {
        state.ended = true;
        state.cancelReason = performed ? ACR_NONE : ACR_INCOMPLETE;
        tell(performed ? AP_ENDED : AP_CANCELLED);
    }
    if (!active) {
        state.active = false;
        state.progress = 0.0f;
        state.taps = 0;
        state.steps = 0;
        state.waiting = false;
        if (!wasActive) {
            state.frames = 0;
            state.seconds = 0.0;
            return false;
        }
        // The stretch's length: its frame count stays as the last active update left it.
        state.seconds = clocked ? std::max(0.0, now - startedAt) : 0.0;
        state.ended = true;
        state.cancelReason = ending();
        tell(state.cancelReason == ACR_NONE ? AP_ENDED : AP_CANCELLED);
        return false;
    }
    if (!wasActive || restarted) {
        state.started = true;
        state.frames = 1;
        startedAt = now;
        performed = false;
        tell(AP_STARTED);
    } else {
        ++state.frames;
    }
    if (now < startedAt) startedAt = now;
    state.active = true;
    state.seconds = clocked ? now - startedAt : 0.0;
    state.progress = found.held ? 1.0f : found.progress;
    state.taps = found.taps;
    state.steps = found.steps;
    state.waiting = found.waiting;
    if (found.held) {
        performed = true;
        tell(AP_PERFORMED);
    } else if (!state.started &&
               (state.progress != progressBefore || state.taps != tapsBefore || state.steps != stepsBefore)) {
        tell(AP_PROGRESSED);
    }
    return true;
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
