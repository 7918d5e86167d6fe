// src/actions/map/action_map_snapshot.cpp
// Building a map's snapshot: the flat binding list, with the exact type of each condition decided once.
#include "actions/map/action_map_snapshot.h"

#include <typeinfo>

namespace vesk {
namespace input {
namespace detail {
namespace {

// Only the library's own classes themselves: a game's subclass may override operator().
Evaluator evaluatorOf(const ActionCondition& condition) {
    const std::type_info& type = typeid(condition);
    if (type == typeid(KeyboardActionCondition)) return Evaluator::Key;
    if (type == typeid(MouseButtonActionCondition)) return Evaluator::MouseButton;
    if (type == typeid(JoystickButtonActionCondition)) return Evaluator::JoystickButton;
    return Evaluator::Virtual;
}

}  // namespace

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
        if (!entry->hasConditions()) continue;
        const ConditionList& conditions = *entry->conditions;
        const auto action = static_cast<std::uint32_t>(snapshot->entries.size());
        const auto next = static_cast<std::uint32_t>(snapshot->bindings.size() + conditions.size());
        snapshot->entries.push_back(entry);
        snapshot->conditions.emplace_back(entry->conditions);
        for (const SharedPtr<ActionCondition>& condition : conditions)
            snapshot->bindings.push_back(
                SnapshotBinding{condition.get(), action, next, evaluatorOf(*condition), false});
    }
    snapshot->count = bindingCount;
    snapshot->bindings.resize(bindingCount + kPrefetchDistance,
                              SnapshotBinding{nullptr, 0, 0, Evaluator::Virtual, false});
    return snapshot;
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
