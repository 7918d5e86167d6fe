// src/actions/action_map.cpp
// Action map bindings: entries, reg and unreg, connections, copies, clear and destruction.
#include <vesk/input/action_map.h>

#include <algorithm>
#include <iterator>

#include <boost/make_shared.hpp>

#include "action_map_internal.h"

namespace vesk {
namespace input {

using detail::ActionMapAccess;
using detail::UpdateFrame;

// --- ConditionConnection ---------------------------------------------------------------------

ConditionConnection::ConditionConnection() : map(nullptr), id(ACTIONID_NONE), conditionKey(nullptr) {}

ConditionConnection::ConditionConnection(ActionMap* map_, const ActionId& id_, void* conditionKey_)
    : map(map_), id(id_), conditionKey(conditionKey_) {}

ConditionConnection::ConditionConnection(const ConditionConnection& other) = default;

ConditionConnection& ConditionConnection::operator=(const ConditionConnection& other) {
    if (this != &other) {
        map = other.map;
        id = other.id;
        conditionKey = other.conditionKey;
        entryRef = other.entryRef;
        conditionRef = other.conditionRef;
    }
    return *this;
}

ConditionConnection::~ConditionConnection() = default;

void ConditionConnection::disconnect() {
    if (map != nullptr && conditionKey != nullptr) map->unreg(*this);
    map = nullptr;
    conditionKey = nullptr;
}

// --- ActionMap: construction, copies, destruction ---------------------------------------------

ActionMap::ActionMap() : started(false), bindingsStamp(0), bindingsValid(false), activeUpdate(nullptr) {}

ActionMap::ActionMap(const ActionMap& other)
    : entries(other.entries),
      started(other.started),
      group(other.group),
      bindingsStamp(0),
      bindingsValid(false),
      activeUpdate(nullptr) {}

ActionMap& ActionMap::operator=(const ActionMap& other) {
    Entries copy(other.entries);
    SharedPtr<detail::BindingGroup> otherGroup = other.group;
    ActionMapAccess::reserveRetired(*this, entries.size());
    ActionMapAccess::noteChange(*this);
    entries.swap(copy);
    // The pairs held before stay with their group while updates there need them; else they go here.
    ActionMapAccess::retire(*this, copy);
    ActionMapAccess::handOverGroup(*this);
    group.swap(otherGroup);
    started = other.started;
    bindingsValid = false;
    return *this;
}

ActionMap::~ActionMap() {
    // A destructor cannot pass on a condition's exception; the entries are released regardless.
    try {
        stop();
    } catch (...) {
    }
    for (UpdateFrame* frame = activeUpdate; frame != nullptr; frame = frame->outer) frame->destroyed = true;
    ActionMapAccess::noteChange(*this);
    ActionMapAccess::retire(*this, entries);
    ActionMapAccess::handOverGroup(*this);
}

void ActionMap::clear() {
    ActionMapAccess::reserveRetired(*this, entries.size());
    ActionMapAccess::noteChange(*this);
    Entries old;
    old.swap(entries);
    ActionMapAccess::retire(*this, old);
}

// --- ActionMap: bindings ----------------------------------------------------------------------

ConditionConnection ActionMap::reg(const ActionId& id, ActionCondition* condition) {
    if (condition == nullptr) return ConditionConnection(nullptr, id, nullptr);
    // shared_ptr deletes the condition itself when it cannot allocate its count.
    SharedPtr<ActionCondition> owned(condition);
    return reg(id, owned);
}

ConditionConnection ActionMap::reg(const ActionId& id, SharedPtr<ActionCondition> condition) {
    if (!condition) return ConditionConnection(nullptr, id, nullptr);
    if (!group) group = boost::make_shared<detail::BindingGroup>();
    ActionMapAccess::noteChange(*this);
    auto it = ActionMapAccess::find(*this, id.id());
    if (it == entries.end() || it->first.id() != id.id())
        it = entries.emplace(it, id, boost::make_shared<ActionMapEntry>(id));
    // The handle is made first: once the condition is bound, nothing but its start may throw.
    ConditionConnection connection(this, id, condition.get());
    connection.entryRef = it->second;
    connection.conditionRef = condition;
    it->second->conditions.push_back(condition);
    if (started) condition->onStartConditionProcessing();
    return connection;
}

void ActionMap::unreg(const ConditionConnection& connection) {
    // Gone, or held by this map under the same number only as a new entry (after a clear):
    // either way the binding that the connection named no longer exists here.
    const SharedPtr<void> entry = connection.entryRef.lock();
    if (!entry || connection.conditionRef.expired()) return;
    if (ActionMapAccess::findEntry(*this, connection.id.id()) != entry.get()) return;
    unreg(connection.id, connection.conditionKey);
}

void ActionMap::unreg(const ActionId& id, void* conditionKey) {
    ActionMapEntry* entry = ActionMapAccess::findEntry(*this, id.id());
    if (entry == nullptr) return;
    auto& conditions = entry->conditions;
    auto match = std::find_if(conditions.begin(), conditions.end(),
                              [conditionKey](const SharedPtr<ActionCondition>& c) { return c.get() == conditionKey; });
    if (match == conditions.end()) return;
    if (started) (*match)->onStopConditionProcessing();
    // The condition may be the one an update is evaluating right now: keep it alive until then.
    ActionMapAccess::retire(*this, *match);
    ActionMapAccess::noteChange(*this);
    conditions.erase(match);
}

// --- Change tracking for running updates ----------------------------------------------------

namespace detail {

Entries::iterator ActionMapAccess::find(ActionMap& map, unsigned int number) {
    return std::lower_bound(map.entries.begin(), map.entries.end(), number,
                            [](const Entries::value_type& pair, unsigned int n) { return pair.first.id() < n; });
}

Entry* ActionMapAccess::findEntry(ActionMap& map, unsigned int number) {
    auto it = find(map, number);
    return it == map.entries.end() || it->first.id() != number ? nullptr : it->second.get();
}

void ActionMapAccess::noteChange(ActionMap& map) {
    if (map.group) ++map.group->stamp;
}

void ActionMapAccess::handOverGroup(ActionMap& map) {
    for (UpdateFrame* frame = map.activeUpdate; frame != nullptr; frame = frame->outer)
        if (frame->group == map.group.get()) frame->keptGroup = map.group;
}

void ActionMapAccess::reserveRetired(ActionMap& map, std::size_t count) {
    BindingGroup* g = map.group.get();
    if (g == nullptr || g->running == 0 || g->retiredEntries.empty()) return;  // an empty list takes a swap
    g->retiredEntries.reserve(g->retiredEntries.size() + count);
}

void ActionMapAccess::retire(ActionMap& map, Entries& old) {
    BindingGroup* g = map.group.get();
    if (g == nullptr || g->running == 0 || old.empty()) return;
    if (g->retiredEntries.empty()) {
        g->retiredEntries.swap(old);
        return;
    }
    g->retiredEntries.insert(g->retiredEntries.end(), std::make_move_iterator(old.begin()),
                             std::make_move_iterator(old.end()));
}

void ActionMapAccess::retire(ActionMap& map, const SharedPtr<ActionCondition>& condition) {
    BindingGroup* g = map.group.get();
    if (g != nullptr && g->running > 0) g->retiredConditions.push_back(condition);
}

UpdateFrame::UpdateFrame(UpdateFrame* outerFrame, BindingGroup* mapGroup) : outer(outerFrame), group(mapGroup) {
    if (group != nullptr) {
        ++group->running;
        seenStamp = group->stamp;
    }
}

namespace {

// The last update of a group lets go of what the group kept for the updates.
void leave(BindingGroup* g) {
    if (g == nullptr || --g->running > 0) return;
    Entries entries;
    entries.swap(g->retiredEntries);
    std::vector<SharedPtr<ActionCondition>> conditions;
    conditions.swap(g->retiredConditions);
}

}  // namespace

UpdateFrame::~UpdateFrame() {
    leave(group);
    for (const SharedPtr<BindingGroup>& g : earlierGroups) leave(g.get());
}

void UpdateFrame::join(BindingGroup* newGroup) {
    if (newGroup == group) return;
    // The map handed its old group over before taking the new one.
    earlierGroups.push_back(keptGroup);
    keptGroup.reset();
    group = newGroup;
    if (group != nullptr) ++group->running;
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
