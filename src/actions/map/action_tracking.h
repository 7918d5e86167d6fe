// The states of the actions someone asked about: what each entry keeps, what a snapshot knows of
// their bindings, and the step that settles them after each update's evaluation.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <vesk/input/action_map.h>
#include <vesk/input/action_state.h>

#include "actions/map/binding_devices.h"

namespace vesk {
namespace input {
namespace detail {

/// What an entry keeps once its state is asked for or its phases subscribed to.
struct ActionTracking {
    ActionState state;
    bool performed = false;  // held at least once in the active stretch
    double startedAt = 0.0;  // on the map's clock
    // The condition of the binding that last drove the action: compared, never called.
    const ActionCondition* driver = nullptr;
    // Whether the last update told (or would have told) `ACP_PROGRESSED`, for a view's phases.
    bool progressed = false;
    // Made with the first phase subscriber.
    std::unique_ptr<Signal<void(ActionPhase, const ActionState&)>> phases;
};

/// The kind of timed interaction found in a binding, through the wrappers around it.
enum class TimedKind : unsigned char { None, Hold, Tap, MultiTap, Combo, Repeat, Charge, Buffered, Remote };

/// One binding of a tracked action, as the snapshot was built.
struct TrackedBinding {
    const ActionCondition* condition;
    std::uint32_t index;  // in the snapshot's bindings, where a layer's mask marks it blocked
    TimedKind timedKind;
    const ActionCondition* timed;  // the interaction itself; null for none
    std::vector<DeviceControl> controls;
};

/// A tracked action of a snapshot, with its bindings.
struct TrackedAction {
    // Held by the snapshot, among its entries with bindings or those without.
    ActionMap::ActionMapEntry* entry;
    unsigned int number;  // the entry's, kept here so that a walk over these reads no entry
    std::uint32_t first;  // its bindings in the snapshot's `trackedBindings`
    std::uint32_t end;
    bool timed;  // whether one of them has a timed interaction
    // Whether its state rests (neither active nor ended), as the map's last settling left it:
    // such a state without a timed binding stays as it is until the action holds.
    bool resting;
};

/// A phase to tell once the update's other subscribers have been called.
struct PhaseEvent {
    ActionMap::ActionMapEntry* entry;
    ActionPhase phase;
};

/// The tracked bindings of `conditions`, appended to `out`; whether one is timed.
template <typename Conditions>
bool trackBindings(const Conditions& conditions, std::uint32_t firstIndex, std::vector<TrackedBinding>& out);
bool trackBinding(const ActionCondition& condition, std::uint32_t index, std::vector<TrackedBinding>& out);

template <typename Conditions>
bool trackBindings(const Conditions& conditions, std::uint32_t firstIndex, std::vector<TrackedBinding>& out) {
    bool timed = false;
    for (const auto& condition : conditions) timed = trackBinding(*condition, firstIndex++, out) || timed;
    return timed;
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
