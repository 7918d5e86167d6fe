// src/actions/map/action_map_snapshot.cpp
// Building a map's snapshot: the flat binding list, with the fast kind of each condition decided once.
#include "actions/map/action_map_snapshot.h"

namespace vesk {
namespace input {
namespace detail {

// Flattens a map's entries into one array in two passes: the first counts the conditions so that
// the binding, entry and condition lists are reserved at once, the second appends them in the
// order of `entries`. Indices are read from the vectors' sizes just before the appends, so the
// order of the steps decides what they point at.
boost::intrusive_ptr<BindingSnapshot> buildSnapshot(const ActionMapImpl::Entries& entries) {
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
        // A tracked action without bindings is tracked all the same, so that it can end.
        if (entry->tracking) {
            const auto first = static_cast<std::uint32_t>(snapshot->trackedBindings.size());
            // This entry's bindings are not pushed yet, so `bindings.size()` is the index its
            // first one will take.
            const bool timed = entry->hasConditions() &&
                               trackBindings(*entry->conditions, static_cast<std::uint32_t>(snapshot->bindings.size()),
                                             snapshot->trackedBindings);
            snapshot->tracked.push_back(
                TrackedAction{entry, first, static_cast<std::uint32_t>(snapshot->trackedBindings.size()), timed});
        }
        if (!entry->hasConditions()) continue;
        const ConditionList& conditions = *entry->conditions;
        const auto action = static_cast<std::uint32_t>(snapshot->entries.size());
        // With 5 bindings stored and 3 conditions here, `next` is 8, where a walk lands when it
        // skips the rest of this action.
        const auto next = static_cast<std::uint32_t>(snapshot->bindings.size() + conditions.size());
        snapshot->entries.push_back(entry);
        snapshot->conditions.emplace_back(entry->conditions);
        for (const SharedPtr<ActionCondition>& condition : conditions)
            snapshot->bindings.push_back(
                SnapshotBinding{condition.get(), action, next, fastKindOf(condition.get()), false});
    }
    snapshot->count = bindingCount;
    // The padding lets a walk read `binding[kPrefetchDistance]` even from the last real binding;
    // `count` leaves it out of the walk itself.
    snapshot->bindings.resize(bindingCount + kPrefetchDistance, SnapshotBinding{nullptr, 0, 0, FastKind::None, false});
    return snapshot;
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
