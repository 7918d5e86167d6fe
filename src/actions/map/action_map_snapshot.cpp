// Building a map's snapshot: the flat binding list, with the fast kind of each condition decided once.
#include "actions/map/action_map_snapshot.h"

namespace vesk {
namespace input {
namespace detail {

namespace {

void buildTracked(const BindingSnapshot& snapshot, std::uint64_t trackingSerial) {
    snapshot.tracked.clear();
    snapshot.trackedBindings.clear();
    snapshot.trackedFor = trackingSerial;
    snapshot.anyTimed = false;
    snapshot.restless = 0;
    // The entries with bindings and those without, merged in action order.
    auto bound = snapshot.entries.begin();
    auto unbound = snapshot.unbound.begin();
    std::uint32_t firstBinding = 0;
    while (bound != snapshot.entries.end() || unbound != snapshot.unbound.end()) {
        const bool takeBound = unbound == snapshot.unbound.end() ||
                               (bound != snapshot.entries.end() && (*bound)->number() < (*unbound)->number());
        const SharedPtr<Entry>& entry = takeBound ? *bound : *unbound;
        const ConditionList* conditions =
            takeBound ? snapshot.conditions[static_cast<std::size_t>(bound - snapshot.entries.begin())].get() : nullptr;
        if (entry->tracking) {
            // A tracked action without bindings is tracked all the same, so that it can end.
            const auto first = static_cast<std::uint32_t>(snapshot.trackedBindings.size());
            const bool timed = conditions != nullptr && trackBindings(*conditions, firstBinding, snapshot.trackedBindings);
            const ActionState& state = entry->tracking->state;
            const bool resting = !state.active && !state.ended;
            snapshot.tracked.push_back(TrackedAction{entry.get(), entry->number(), first,
                                                     static_cast<std::uint32_t>(snapshot.trackedBindings.size()),
                                                     timed, resting});
            snapshot.anyTimed = snapshot.anyTimed || timed;
            snapshot.restless += resting ? 0 : 1;
        }
        if (takeBound) {
            firstBinding += static_cast<std::uint32_t>(conditions->size());
            ++bound;
        } else {
            ++unbound;
        }
    }
}

}  // namespace

void ensureTracked(const ActionMapImpl& map, const BindingSnapshot& snapshot) {
    if (snapshot.trackedFor != map.trackingSerial) {
        buildTracked(snapshot, map.trackingSerial);
        snapshot.restingFor = map.statesEpoch;
        return;
    }
    if (snapshot.restingFor == map.statesEpoch) return;
    // Another map of the group, or the end of the states, moved them on: read them again.
    snapshot.restless = 0;
    for (TrackedAction& action : snapshot.tracked) {
        const ActionState& state = action.entry->tracking->state;
        action.resting = !state.active && !state.ended;
        snapshot.restless += action.resting ? 0 : 1;
    }
    snapshot.restingFor = map.statesEpoch;
}

boost::intrusive_ptr<BindingSnapshot> buildSnapshot(const ActionMapImpl::Entries& entries,
                                                    std::uint64_t trackingSerial) {
    boost::intrusive_ptr<BindingSnapshot> snapshot(new BindingSnapshot);
    std::size_t bindingCount = 0, actionCount = 0;
    for (const SharedPtr<Entry>& entry : entries) {
        if (!entry->hasConditions()) continue;
        bindingCount += entry->conditions->size();
        ++actionCount;
    }
    snapshot->bindings.reserve(bindingCount + kPrefetchDistance);
    snapshot->entries.reserve(actionCount);
    snapshot->conditions.reserve(actionCount);
    for (const SharedPtr<Entry>& entry : entries) {
        if (!entry->hasConditions()) {
            snapshot->unbound.push_back(entry);
            continue;
        }
        const ConditionList& conditions = *entry->conditions;
        const auto action = static_cast<std::uint32_t>(snapshot->entries.size());
        const auto next = static_cast<std::uint32_t>(snapshot->bindings.size() + conditions.size());
        snapshot->entries.push_back(entry);
        snapshot->conditions.emplace_back(entry->conditions);
        for (const SharedPtr<ActionCondition>& condition : conditions)
            snapshot->bindings.push_back(
                SnapshotBinding{condition.get(), action, next, fastKindOf(condition.get()), false});
    }
    snapshot->count = bindingCount;
    snapshot->bindings.resize(bindingCount + kPrefetchDistance, SnapshotBinding{nullptr, 0, 0, FastKind::None, false});
    buildTracked(*snapshot, trackingSerial);
    return snapshot;
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
