// Action map bindings: entries, reg and unbinding, connections, copies, clear and destruction.
#include <vesk/input/action_map.h>

#include <algorithm>
#include <utility>

#include <boost/make_shared.hpp>

#include "actions/map/action_map_internal.h"
#include "actions/map/action_map_snapshot.h"

namespace vesk {
namespace input {

using detail::ActionMapImpl;

// --- ConditionConnection ---------------------------------------------------------------------

ConditionConnection::ConditionConnection() : m_id(ACTIONID_NONE), m_conditionKey(nullptr) {}

ConditionConnection::ConditionConnection(const SharedPtr<detail::ActionMapImpl>& map, const ActionId& id,
                                         const SharedPtr<void>& entry, const SharedPtr<ActionCondition>& condition)
    : m_map(map), m_id(id), m_conditionKey(condition.get()), m_entry(entry), m_condition(condition) {}

ConditionConnection::ConditionConnection(const ActionId& id) : m_id(id), m_conditionKey(nullptr) {}

ConditionConnection::ConditionConnection(const ConditionConnection& other) = default;

ConditionConnection& ConditionConnection::operator=(const ConditionConnection& other) {
    if (this != &other) {
        m_map = other.m_map;
        m_id = other.m_id;
        m_conditionKey = other.m_conditionKey;
        m_entry = other.m_entry;
        m_condition = other.m_condition;
    }
    return *this;
}

ConditionConnection::~ConditionConnection() = default;

void ConditionConnection::disconnect() {
    if (m_conditionKey == nullptr) return;
    // A map that is gone has nothing left to remove; the handle only becomes inert.
    if (const SharedPtr<ActionMapImpl> map = m_map.lock()) map->unbind(*this);
    m_map.reset();
    m_conditionKey = nullptr;
}

// --- ActionMap: construction, copies, destruction ---------------------------------------------

ActionMap::ActionMap() : m_impl(detail::makeActionMapImpl()) {}

ActionMap::ActionMap(const ActionMap& other) : m_impl(detail::makeActionMapImpl()) {
    ActionMapImpl& impl = *m_impl;
    impl.entries = other.m_impl->entries;
    impl.started = other.m_impl->started;
    impl.clock = other.m_impl->clock;
    impl.joinGroupOf(*other.m_impl);
}

ActionMap& ActionMap::operator=(const ActionMap& other) {
    ActionMapImpl& impl = *m_impl;
    ActionMapImpl& source = *other.m_impl;
    if (&impl == &source) return *this;
    ActionMapImpl::Entries copy(source.entries);
    impl.bindingsChanged();
    impl.entriesDropped();
    impl.joinGroupOf(source);
    impl.entries.swap(copy);
    impl.started = source.started;
    impl.clock = source.clock;
    // The entries held before go with `copy`, unless a copy of the map or a running walk holds them.
    return *this;
}

ActionMap::~ActionMap() {
    // A destructor cannot pass on a condition's exception; the entries are released regardless.
    try {
        stop();
    } catch (...) {
    }
}

void ActionMap::clear() {
    ActionMapImpl& impl = *m_impl;
    impl.bindingsChanged();
    impl.entriesDropped();
    ActionMapImpl::Entries old;
    old.swap(impl.entries);
}

bool ActionMap::isStarted() const { return m_impl->started; }

// --- ActionMap: bindings ----------------------------------------------------------------------

ConditionConnection ActionMap::reg(const ActionId& id, ActionCondition* condition) {
    if (condition == nullptr) return ConditionConnection(id);
    // shared_ptr deletes the condition itself when it cannot allocate its count.
    SharedPtr<ActionCondition> owned(condition);
    return reg(id, std::move(owned));
}

ConditionConnection ActionMap::reg(const ActionId& id, SharedPtr<ActionCondition> condition) {
    if (!condition) return ConditionConnection(id);
    return ActionMapImpl::bind(m_impl, id, std::move(condition));
}

// --- The private part -------------------------------------------------------------------------

detail::ConditionList& ActionMap::ActionMapEntry::editConditions() {
    if (!conditions || conditions.use_count() > 1) {
        conditions = conditions ? boost::make_shared<detail::ConditionList>(*conditions)
                                : boost::make_shared<detail::ConditionList>();
    }
    return *conditions;
}

namespace detail {

SharedPtr<ActionMapImpl> makeActionMapImpl() {
    // The map's share is one intrusive count, given back by the SharedPtr's deleter, which also
    // empties the part: a walk still running on it then sees a map without bindings. If the
    // SharedPtr cannot be made, it calls the deleter itself.
    ActionMapImpl* part = new ActionMapImpl;
    intrusive_ptr_add_ref(part);
    return SharedPtr<ActionMapImpl>(part, [](ActionMapImpl* p) {
        p->detach();
        intrusive_ptr_release(p);
    });
}

ActionMapImpl::~ActionMapImpl() { leaveGroup(); }

ActionMapImpl::Entries::iterator ActionMapImpl::find(unsigned int number) {
    return std::lower_bound(entries.begin(), entries.end(), number,
                            [](const SharedPtr<Entry>& entry, unsigned int n) { return entry->number() < n; });
}

Entry* ActionMapImpl::findEntry(unsigned int number) {
    auto it = find(number);
    return it == entries.end() || (*it)->number() != number ? nullptr : it->get();
}

void ActionMapImpl::joinGroupOf(ActionMapImpl& other) {
    if (other.group == group && group) return;
    if (!other.group) {
        // Complete before `other` takes it: a group that misses one of its maps would leave that
        // map's snapshot standing after a change.
        const SharedPtr<SharingGroup> made = boost::make_shared<SharingGroup>();
        made->maps.push_back(&other);
        other.group = made;
    }
    other.group->maps.reserve(other.group->maps.size() + 1);
    leaveGroup();
    group = other.group;
    group->maps.push_back(this);
}

void ActionMapImpl::leaveGroup() {
    if (!group) return;
    auto& maps = group->maps;
    maps.erase(std::remove(maps.begin(), maps.end(), this), maps.end());
    group.reset();
}

void ActionMapImpl::bindingsChanged() {
    dropSnapshots();
    firedKept = previousKept = false;
}

void ActionMapImpl::dropSnapshots() {
    if (!group) {
        current.reset();
        return;
    }
    for (ActionMapImpl* map : group->maps) map->current.reset();
}

void ActionMapImpl::trackingAdded() {
    if (!group) {
        ++trackingSerial;
        return;
    }
    for (ActionMapImpl* map : group->maps) ++map->trackingSerial;
}

void ActionMapImpl::statesMoved() {
    if (!group) {
        ++statesEpoch;
        return;
    }
    for (ActionMapImpl* map : group->maps) ++map->statesEpoch;
}

boost::intrusive_ptr<const BindingSnapshot> ActionMapImpl::rebuildSnapshot() {
    boost::intrusive_ptr<BindingSnapshot> built = buildSnapshot(entries, trackingSerial);
    built->serial = ++snapshotsBuilt;
    current = built;
    return current;
}

void ActionMapImpl::detach() {
    detached = true;
    bindingsChanged();
    entriesDropped();
    leaveGroup();
    Entries old;
    old.swap(entries);
}

const SharedPtr<Entry>& ActionMapImpl::entryFor(const ActionId& id) {
    auto it = find(id.id());
    if (it == entries.end() || (*it)->number() != id.id()) {
        bindingsChanged();
        it = entries.insert(it, boost::make_shared<Entry>(id));
    }
    return *it;
}

BindingKey::BindingKey(const ConditionConnection& connection)
    : entry(connection.m_entry),
      condition(connection.m_condition),
      number(connection.m_id.id()),
      key(connection.m_conditionKey) {}

SharedPtr<Entry> ActionMapImpl::entryOf(const BindingKey& binding) {
    SharedPtr<Entry> entry = boost::static_pointer_cast<Entry>(binding.entry.lock());
    if (!entry || binding.condition.expired() || findEntry(binding.number) != entry.get()) return {};
    if (!entry->conditions || findCondition(*entry->conditions, binding.key) == entry->conditions->end()) return {};
    return entry;
}

ConditionList::iterator ActionMapImpl::findCondition(ConditionList& conditions, const void* key) {
    return std::find_if(conditions.begin(), conditions.end(),
                        [key](const SharedPtr<ActionCondition>& c) { return c.get() == key; });
}

ConditionConnection ActionMapImpl::bind(const SharedPtr<ActionMapImpl>& map, const ActionId& id,
                                        SharedPtr<ActionCondition> condition, const void* before) {
    // Shares are passed on rather than copied where they can be: each copy or release of a share
    // is an atomic operation, which made up half of a binding's cost when a file is loaded.
    const SharedPtr<void> entry = map->entryFor(id);
    // The handle is made first: once the condition is bound, nothing but its start may throw.
    ConditionConnection connection(map, id, entry, condition);
    map->bindingsChanged();
    ConditionList& conditions = static_cast<Entry*>(entry.get())->editConditions();
    const auto at = before != nullptr ? findCondition(conditions, before) : conditions.end();
    if (!map->started) {
        conditions.insert(at, std::move(condition));
        return connection;
    }
    // Its start may unbind it: this share keeps it alive until the call returns.
    conditions.insert(at, condition);
    condition->onStartConditionProcessing();
    return connection;
}

void ActionMapImpl::unbind(const ConditionConnection& connection) {
    const BindingKey binding(connection);
    SharedPtr<Entry> entry = entryOf(binding);
    if (!entry) return;
    // The list is made the entry's own before the stop: once a condition is stopped, nothing may
    // fail to remove it.
    bindingsChanged();
    entry->editConditions();
    if (started) {
        (*findCondition(*entry->conditions, binding.key))->onStopConditionProcessing();
        entry = entryOf(binding);
        if (!entry) return;
        bindingsChanged();
    }
    ConditionList& conditions = entry->editConditions();
    conditions.erase(findCondition(conditions, binding.key));
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
