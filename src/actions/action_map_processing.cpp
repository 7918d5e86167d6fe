// src/actions/action_map_processing.cpp
// Action map processing: start, stop, the per-frame update and the action subscriptions.
#include <vesk/input/action_map.h>

#include <algorithm>

#include "action_map_internal.h"

namespace vesk {
namespace input {

using detail::ActionBinding;
using detail::ActionMapAccess;
using detail::BindingGroup;
using detail::Entry;
using detail::PendingAction;
using detail::UpdateFrame;

namespace {

template <typename Notify>
void notifyAll(const detail::Entries& entries, Notify notify) {
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const auto& conditions = entries[e].second->conditions;
        for (std::size_t c = 0; c < conditions.size(); ++c) notify(*conditions[c]);
    }
}

}  // namespace

void ActionMap::start() {
    if (started) return;
    notifyAll(entries, [](ActionCondition& c) { c.onStartConditionProcessing(); });
    started = true;
}

void ActionMap::stop() {
    if (!started) return;
    notifyAll(entries, [](ActionCondition& c) { c.onStopConditionProcessing(); });
    started = false;
}

void ActionMapAccess::refreshBindings(ActionMap& map) {
    auto& bindings = map.bindings;
    const std::uint64_t current = map.group ? map.group->stamp : 0;
    if (map.bindingsValid && map.bindingsStamp == current) return;
    map.bindingsValid = false;
    bindings.clear();
    for (const auto& pair : map.entries) {
        Entry* entry = pair.second.get();
        const std::size_t first = bindings.size();
        for (const auto& condition : entry->conditions)
            bindings.push_back(ActionBinding{condition.get(), entry, 0, pair.first.id()});
        const auto next = static_cast<std::uint32_t>(bindings.size());
        for (std::size_t i = first; i < bindings.size(); ++i) bindings[i].nextAction = next;
    }
    map.bindingsStamp = current;
    map.bindingsValid = true;
}

void ActionMapAccess::evaluate(ActionMap& map, UpdateFrame& frame, std::vector<PendingAction>& pending) {
    refreshBindings(map);
    frame.seenStamp = map.bindingsStamp;
    // The flat list changes only when the group's stamp does, so while the stamp holds, what the
    // walk needs can stay in locals across the conditions' calls.
    const ActionBinding* bindings = map.bindings.data();
    std::size_t count = map.bindings.size();
    const BindingGroup* group = frame.group;
    std::uint64_t seen = frame.seenStamp;
    std::size_t i = 0;
    while (i < count) {
        // Copied before the call: a condition that changes the map may free the flat list.
        const ActionBinding binding = bindings[i];
        const ActionCondition::Result result = (*binding.condition)();
        if (result.first) pending.push_back(PendingAction{binding.entry, result.second});
        if (group == nullptr || group->stamp == seen) {
            i = result.first ? binding.nextAction : i + 1;
            continue;
        }
        // The condition changed the bindings, through this map or a copy. Its entry is kept alive
        // (by the map or by the group), so a result it gave still fires; the walk resumes after
        // its action, over the bindings as they now are.
        if (frame.destroyed) return;
        frame.join(map.group.get());
        refreshBindings(map);
        frame.seenStamp = map.bindingsStamp;
        bindings = map.bindings.data();
        count = map.bindings.size();
        group = frame.group;
        seen = frame.seenStamp;
        i = static_cast<std::size_t>(
            std::upper_bound(bindings, bindings + count, binding.action,
                             [](std::uint32_t action, const ActionBinding& b) { return action < b.action; }) -
            bindings);
    }
}

void ActionMap::update() {
    UpdateFrame frame(activeUpdate, group.get());
    std::vector<PendingAction> pending;
    pending.swap(pendingBuffer);
    activeUpdate = &frame;

    // Leaves the map as the update found it, unless the map was destroyed meanwhile; the frame
    // itself, with whatever its groups keep alive, goes after this guard.
    struct Leave {
        ActionMap& map;
        UpdateFrame& frame;
        std::vector<PendingAction>& pending;
        ~Leave() {
            if (frame.destroyed) return;
            map.activeUpdate = frame.outer;
            pending.clear();
            if (pending.capacity() > map.pendingBuffer.capacity()) pending.swap(map.pendingBuffer);
        }
    } leave{*this, frame, pending};

    ActionMapAccess::evaluate(*this, frame, pending);

    // Firing touches only the pending list and the entries, both safe from what subscribers do.
    for (const PendingAction& result : pending) {
        result.entry->voidSignal();
        const ActionResult actionResult{result.entry->id, result.value};
        result.entry->resultSignal(actionResult);
    }
}

Connection ActionMap::subscribeToActionIdV(const ActionId& id, const Slot<void()>& slot) {
    Entry* entry = ActionMapAccess::findEntry(*this, id.id());
    if (entry == nullptr || slot.expired()) return Connection();
    return entry->voidSignal.connect(slot);
}

Connection ActionMap::subscribeToActionIdR(const ActionId& id, const Slot<void(const ActionResult&)>& slot) {
    Entry* entry = ActionMapAccess::findEntry(*this, id.id());
    if (entry == nullptr || slot.expired()) return Connection();
    return entry->resultSignal.connect(slot);
}

}  // namespace input
}  // namespace vesk
