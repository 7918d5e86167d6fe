// The states of the actions someone asked about: where they are kept, what a snapshot knows of
// their bindings, and the step that settles them after each update's evaluation.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <boost/smart_ptr/intrusive_ptr.hpp>
#include <boost/smart_ptr/intrusive_ref_counter.hpp>

#include <vesk/input/action_map.h>
#include <vesk/input/action_state.h>

#include "actions/map/binding_devices.h"

namespace vesk {
namespace input {
namespace detail {

using PhaseSignal = Signal<void(ActionPhase, const ActionState&)>;

/// What an active stretch keeps beside its state, from the update that starts it to the one that
/// ends it; a resting state keeps none.
struct Stretch {
    double startedAt = 0.0;  // on the map's clock
    // The condition of the binding that last drove the action: compared, never called.
    const ActionCondition* driver = nullptr;
    bool performed = false;  // held at least once in the stretch
    // Whether the last update told (or would have told) `AP_PROGRESSED`, for a view's phases.
    bool progressed = false;
    // The driver's index in the snapshot it was found in, for an action without records: checked
    // against the snapshot the stretch ends in before it is trusted.
    std::uint32_t binding = 0;
    std::uint32_t nextFree = 0;  // while unused: the next unused record
};

/// The kept states of the entries a map began to keep, packed in blocks so that keeping a state
/// allocates nothing of its own: a state is its `ActionState` and one word beside it. Shared by
/// the map and by every entry holding a slot, so that entries a copy of the map shares, or a walk
/// still holds, keep their states after the map is gone.
class StatePool : public boost::intrusive_ref_counter<StatePool, boost::thread_unsafe_counter> {
public:
    static constexpr std::uint32_t kNone = 0x7fffffffu;

    StatePool() = default;
    StatePool(const StatePool&) = delete;
    StatePool& operator=(const StatePool&) = delete;

    /// A slot holding a default state, `bound` true.
    std::uint32_t acquire();
    /// Gives the slot back, with its stretch and phase subscribers.
    void release(std::uint32_t slot);

    ActionState& state(std::uint32_t slot) { return block(slot).states[slot % kBlockSlots]; }
    /// The slot's stretch, or null while it rests.
    Stretch* stretch(std::uint32_t slot) {
        const std::uint32_t index = word(slot) & kNone;
        return index == kNone ? nullptr : &m_stretches[index];
    }
    /// The slot's stretch, made if it has none.
    Stretch& beginStretch(std::uint32_t slot);
    /// Drops the slot's stretch, if any.
    void endStretch(std::uint32_t slot);

    bool hasPhases(std::uint32_t slot) { return (word(slot) & kPhasesBit) != 0; }
    /// The slot's phase signal, made with the first subscriber.
    PhaseSignal& phases(std::uint32_t slot);
    /// The slot's phase signal, or null.
    PhaseSignal* findPhases(std::uint32_t slot);

private:
    static constexpr std::uint32_t kBlockSlots = 64;
    static constexpr std::uint32_t kPhasesBit = 0x80000000u;

    // States and words apart, so that a state takes no more than its own size.
    struct Block {
        ActionState states[kBlockSlots];
        // The slot's stretch record (or kNone) and whether it has phase subscribers; for a slot
        // not in use, the next one not in use.
        std::uint32_t words[kBlockSlots];
    };

    Block& block(std::uint32_t slot) { return *m_blocks[slot / kBlockSlots]; }
    std::uint32_t& word(std::uint32_t slot) { return block(slot).words[slot % kBlockSlots]; }

    std::vector<std::unique_ptr<Block>> m_blocks;
    std::uint32_t m_freeSlot = kNone;
    std::vector<Stretch> m_stretches;
    std::uint32_t m_freeStretch = kNone;
    std::unordered_map<std::uint32_t, std::unique_ptr<PhaseSignal>> m_phases;
};

/// The kind of timed interaction found in a binding, through the wrappers around it.
enum class TimedKind : unsigned char { None, Hold, Tap, MultiTap, Combo, Repeat, Charge, Buffered, Remote };

/// One binding of a tracked action that has a timed binding or one of a kind other than the
/// plain ones (key, mouse button, pad button, pad axis), as the snapshot was built.
struct TrackedBinding {
    const ActionCondition* condition;
    std::uint32_t index;  // in the snapshot's bindings, where a layer's mask marks it blocked
    TimedKind timedKind;
    const ActionCondition* timed;  // the interaction itself; null for none
    std::vector<DeviceControl> controls;
};

/// A tracked action of a snapshot with a timed or other than plain binding, with its bindings.
/// Actions whose bindings are all plain have no record: what their state needs is read off the
/// snapshot's bindings and their conditions.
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

/// A phase to tell once the update's other subscribers have been called, with the action's
/// phase signal: the entry, held by the snapshot of the update, keeps it until then.
struct PhaseEvent {
    ActionMap::ActionMapEntry* entry;
    ActionPhase phase;
    PhaseSignal* signal;
};

/// Whether the bindings of `conditions` need records (`TrackedBinding`): one is timed or of a
/// kind other than the plain ones.
template <typename Conditions>
bool needsRecords(const Conditions& conditions);
bool needsRecord(const ActionCondition& condition);

/// The tracked bindings of `conditions`, appended to `out`; whether one is timed.
template <typename Conditions>
bool trackBindings(const Conditions& conditions, std::uint32_t firstIndex, std::vector<TrackedBinding>& out);
bool trackBinding(const ActionCondition& condition, std::uint32_t index, std::vector<TrackedBinding>& out);

template <typename Conditions>
bool needsRecords(const Conditions& conditions) {
    for (const auto& condition : conditions)
        if (needsRecord(*condition)) return true;
    return false;
}

template <typename Conditions>
bool trackBindings(const Conditions& conditions, std::uint32_t firstIndex, std::vector<TrackedBinding>& out) {
    bool timed = false;
    for (const auto& condition : conditions) timed = trackBinding(*condition, firstIndex++, out) || timed;
    return timed;
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
