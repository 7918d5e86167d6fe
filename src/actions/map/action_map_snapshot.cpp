// Building a map's snapshot: the flat binding list, with the fast kind of each condition decided once.
#include "actions/map/action_map_snapshot.h"

namespace vesk {
namespace input {
namespace detail {

namespace {

bool restlessState(const Entry& entry) {
    const ActionState& state = entry.keptState();
    return state.active || state.ended;
}

void buildTracked(const BindingSnapshot& snapshot, std::uint64_t trackingSerial) {
    snapshot.tracked.clear();
    snapshot.trackedBindings.clear();
    snapshot.restless.clear();
    snapshot.trackedFor = trackingSerial;
    snapshot.anyKept = false;
    snapshot.anyTimed = false;
    snapshot.restlessRecords = 0;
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
        if (entry->isKept()) {
            snapshot.anyKept = true;
            const bool restless = restlessState(*entry);
            if (conditions != nullptr && needsRecords(*conditions)) {
                const auto first = static_cast<std::uint32_t>(snapshot.trackedBindings.size());
                const bool timed = trackBindings(*conditions, firstBinding, snapshot.trackedBindings);
                snapshot.tracked.push_back(TrackedAction{entry.get(), entry->number(), first,
                                                         static_cast<std::uint32_t>(snapshot.trackedBindings.size()),
                                                         timed, !restless});
                snapshot.anyTimed = snapshot.anyTimed || timed;
                snapshot.restlessRecords += restless ? 1 : 0;
            } else if (restless) {
                // A kept action without bindings is listed all the same, so that it can end.
                snapshot.restless.push_back(entry.get());
            }
        }
        if (takeBound) {
            firstBinding += static_cast<std::uint32_t>(conditions->size());
            ++bound;
        } else {
            ++unbound;
        }
    }
}

// Another map of the group, or the end of the states, moved them on: the restless ones are
// listed again.
void reread(const BindingSnapshot& snapshot) {
    snapshot.restlessRecords = 0;
    for (TrackedAction& action : snapshot.tracked) {
        action.resting = !restlessState(*action.entry);
        snapshot.restlessRecords += action.resting ? 0 : 1;
    }
    snapshot.restless.clear();
    if (!snapshot.anyKept) return;
    auto record = snapshot.tracked.begin();
    const auto take = [&](const SharedPtr<Entry>& entry) {
        if (!entry->isKept() || !restlessState(*entry)) return;
        while (record != snapshot.tracked.end() && record->number < entry->number()) ++record;
        if (record != snapshot.tracked.end() && record->entry == entry.get()) return;
        snapshot.restless.push_back(entry.get());
    };
    auto bound = snapshot.entries.begin();
    auto unbound = snapshot.unbound.begin();
    while (bound != snapshot.entries.end() || unbound != snapshot.unbound.end()) {
        const bool takeBound = unbound == snapshot.unbound.end() ||
                               (bound != snapshot.entries.end() && (*bound)->number() < (*unbound)->number());
        take(takeBound ? *bound++ : *unbound++);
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
    reread(snapshot);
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
        for (const SharedPtr<ActionCondition>& condition : conditions) {
            const auto index = static_cast<std::uint32_t>(snapshot->bindings.size());
            snapshot->bindings.push_back(
                SnapshotBinding{condition.get(), action, next, fastKindOf(condition.get()), false, index});
        }
    }
    snapshot->count = bindingCount;
    snapshot->bindings.resize(bindingCount + kPrefetchDistance,
                              SnapshotBinding{nullptr, 0, 0, FastKind::None, false, 0});
    buildTracked(*snapshot, trackingSerial);
    return snapshot;
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
