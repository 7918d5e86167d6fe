// The immutable flat list of a map's bindings, and the one walk over it that update, start and stop share.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include <boost/smart_ptr/intrusive_ptr.hpp>
#include <boost/smart_ptr/intrusive_ref_counter.hpp>

#include "actions/conditions/fast_path.h"
#include "actions/map/action_map_internal.h"

namespace vesk {
namespace input {
namespace detail {

/// How the walk evaluates a binding: its condition's fast kind, decided once when the snapshot is
/// built.
using Evaluator = FastKind;

/// How many bindings ahead of itself the walk asks for the next conditions, and from how many
/// bindings on: below that, the conditions stay in the caches from one frame to the next.
constexpr std::size_t kPrefetchDistance = 16;
constexpr std::size_t kPrefetchFrom = 8192;

/// One binding, in evaluation order.
struct SnapshotBinding {
    ActionCondition* condition;
    std::uint32_t action;      // index of its entry in the snapshot
    std::uint32_t nextAction;  // index of the first binding of the next action
    Evaluator evaluator;
    /// Taken by a layer above in this update: evaluated as its kind says, so that its condition
    /// follows its device, but never holds. Only the copies a layered update walks over set it.
    bool blocked;
    std::uint32_t index;  // its own, in the snapshot's bindings
};

/// Every binding of a map at one moment, with shares of what they refer to: a walk that holds the
/// snapshot can rely on every entry and condition in it until it lets go, whatever is unbound,
/// cleared or destroyed meanwhile. Never changed once built; a change to the bindings makes the
/// map build a new one at its next walk.
struct BindingSnapshot : boost::intrusive_ref_counter<BindingSnapshot, boost::thread_unsafe_counter> {
    // The bindings, then as many empty ones as the walk reads ahead of itself.
    std::vector<SnapshotBinding> bindings;
    std::size_t count = 0;  // of the bindings proper
    // Which of the map's snapshots this is: the first is 1, each later one is numbered higher.
    std::uint64_t serial = 0;
    std::vector<SharedPtr<Entry>> entries;                   // the entries that have a binding, in action order
    std::vector<SharedPtr<const ConditionList>> conditions;  // parallel to `entries`
    std::vector<SharedPtr<Entry>> unbound;                   // the entries without a binding, in action order
    // The entries whose state is kept, in action order: those with a timed binding or one of a
    // kind other than the plain ones have records (`tracked`, with their bindings), the others
    // none; of those, the ones whose states are restless (active, or ended in the last update)
    // are listed, so that an update steps them without holding. Empty for a map whose states no
    // one has asked for, which then pays one test per update. A state asked for the first time
    // changes which entries these are, not the bindings: the lists are made again (`trackedFor`
    // behind the map's `trackingSerial`) without a new snapshot, so that an update under way goes
    // on over the bindings it walks, with its layers' mask.
    mutable std::vector<TrackedAction> tracked;
    mutable std::vector<TrackedBinding> trackedBindings;
    mutable std::vector<Entry*> restless;
    mutable std::vector<Entry*> restlessNext;  // the settling's list in the making, kept for its memory
    mutable std::uint64_t trackedFor = 0;
    mutable bool anyKept = false;
    // Whether an action with records has a timed binding, and how many of those do not rest: an
    // update in which none holds, with none timed and every state resting, has no state to move
    // on. Trusted, with `restless`, while `restingFor` is the map's `statesEpoch`.
    mutable bool anyTimed = false;
    mutable std::size_t restlessRecords = 0;
    mutable std::uint64_t restingFor = 0;
};

inline boost::intrusive_ptr<const BindingSnapshot> ActionMapImpl::snapshot() {
    return current ? current : rebuildSnapshot();
}

/// Builds the snapshot of `entries`, its tracked lists as of the map's `trackingSerial`.
boost::intrusive_ptr<BindingSnapshot> buildSnapshot(const ActionMapImpl::Entries& entries,
                                                    std::uint64_t trackingSerial);
/// The snapshot's tracked lists as the states now kept make them: made again when a state was
/// first asked for since they were made.
void ensureTracked(const ActionMapImpl& map, const BindingSnapshot& snapshot);

/// One walk over a map's bindings, in ascending action number and binding order. It keeps the map's
/// part and every snapshot it has used alive until it is destroyed.
///
/// When a call made by the walk changes the bindings (through this map or a copy sharing its
/// entries), the walk ends that binding's action and goes on with the higher action numbers as
/// the map now stands; once the map is destroyed, it ends.
class BindingWalk {
public:
    explicit BindingWalk(ActionMapImpl& map) : m_map(&map), m_first(map.snapshot()) {}

    /// The map's part, alive as long as the walk.
    ActionMapImpl& map() const { return *m_map; }
    /// The snapshot the walk went on over last: its first, unless the bindings changed under it.
    const BindingSnapshot& last() const { return m_later.empty() ? *m_first : *m_later.back(); }
    /// Whether the bindings changed under the walk.
    bool changed() const { return !m_later.empty(); }

    /// Calls `visit(binding, snapshot)` for each binding; `visit` returns true to skip the rest of
    /// that binding's action.
    /// `bindings`, when given, stand for the first snapshot's own: a copy of them, in the same
    /// order, with some evaluators blocked.
    template <typename Visit>
    void run(Visit visit, const SnapshotBinding* bindings = nullptr) {
        if (m_first->count >= kPrefetchFrom)
            walk<true>(visit, bindings);
        else
            walk<false>(visit, bindings);
    }

private:
    template <bool Prefetch, typename Visit>
    void walk(Visit& visit, const SnapshotBinding* firstBindings);

    boost::intrusive_ptr<ActionMapImpl> m_map;
    boost::intrusive_ptr<const BindingSnapshot> m_first;
    std::vector<boost::intrusive_ptr<const BindingSnapshot>> m_later;  // taken after changes
};

template <bool Prefetch, typename Visit>
void BindingWalk::walk(Visit& visit, const SnapshotBinding* firstBindings) {
    ActionMapImpl* const map = m_map.get();
    // The snapshot never changes, so its arrays can stay in locals across the calls.
    const BindingSnapshot* snapshot = m_first.get();
    const SnapshotBinding* bindings = firstBindings != nullptr ? firstBindings : snapshot->bindings.data();
    const SnapshotBinding* end = bindings + snapshot->count;
    const SnapshotBinding* binding = bindings;
    while (binding != end) {
        // Conditions lie wherever their owners allocated them, often far apart; asking for them a
        // few bindings ahead keeps a long walk from waiting on memory.
        if (Prefetch) __builtin_prefetch(binding[kPrefetchDistance].condition);
        const bool skipAction = visit(*binding, *snapshot);
        if (__builtin_expect(map->current.get() == snapshot, 1)) {
            binding = skipAction ? bindings + binding->nextAction : binding + 1;
            continue;
        }
        if (map->detached) return;
        const unsigned int number = snapshot->entries[binding->action]->number();
        m_later.push_back(map->snapshot());
        snapshot = m_later.back().get();
        bindings = snapshot->bindings.data();
        end = bindings + snapshot->count;
        const SharedPtr<Entry>* entries = snapshot->entries.data();
        const auto action = static_cast<std::uint32_t>(
            std::upper_bound(entries, entries + snapshot->entries.size(), number,
                             [](unsigned int n, const SharedPtr<Entry>& e) { return n < e->number(); }) -
            entries);
        binding = std::lower_bound(bindings, end, action,
                                   [](const SnapshotBinding& b, std::uint32_t a) { return b.action < a; });
    }
}

/// Updates the map as `ActionMap::update` does, over `bindings` when given: a copy of those of the
/// map's current snapshot in which some are blocked. Once the map's bindings change under the
/// walk, it goes on over the new snapshot's own.
void updateOver(ActionMapImpl& map, const SnapshotBinding* bindings);
/// Settles the state of every tracked action of `snapshot` after an update's walk, from what the
/// walk queued in `fired` and the timed interactions' own state, and lists the phases to tell.
/// `masked`, when given, are the bindings the walk went over, some blocked by layers above.
void settleStates(ActionMapImpl& map, const BindingSnapshot& snapshot, const SnapshotBinding* masked,
                  const std::vector<PendingAction>& fired, std::vector<PhaseEvent>& phases);
/// Tells the listed phases to the actions' phase subscribers.
void tellPhases(const std::vector<PhaseEvent>& phases);
/// Ends the active stretch of every tracked action of the map, cancelled with `ACR_DISABLED`, and
/// tells the phases: the map is no longer updated.
void endStates(ActionMapImpl& map);
/// The entry's kept state, kept from now on if it was not, as the map's last update left it.
ActionState& trackEntry(ActionMapImpl& map, Entry& entry);

/// `ActionMap::start` and `ActionMap::stop` of the map's part.
void startMap(ActionMapImpl& map);
void stopMap(ActionMapImpl& map);

}  // namespace detail
}  // namespace input
}  // namespace vesk
