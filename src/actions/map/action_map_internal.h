// The private part of ActionMap: its entries, the copies it shares them with, its snapshot.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <boost/container/small_vector.hpp>
#include <boost/smart_ptr/intrusive_ptr.hpp>
#include <boost/smart_ptr/intrusive_ref_counter.hpp>

#include <vesk/input/action_map.h>
#include <vesk/input/state_view.h>

#include "actions/map/action_tracking.h"

namespace vesk {
namespace input {

namespace detail {
/// An action's conditions in binding order. Never changed while anything but its entry holds it:
/// a snapshot that shares the list keeps the conditions as they were when it was built.
using ConditionList = boost::container::small_vector<SharedPtr<ActionCondition>, 1>;
}  // namespace detail

/// One action's conditions, in binding order, and its two kinds of subscribers. Created only by
/// `reg`, always held through `SharedPtr`, never copied. Members are destroyed result signal
/// first, then the argument-less signal, then the conditions.
struct ActionMap::ActionMapEntry {
    explicit ActionMapEntry(const ActionId& actionId) : result{actionId, {}} {}
    ActionMapEntry(const ActionMapEntry&) = delete;
    ActionMapEntry& operator=(const ActionMapEntry&) = delete;
    ~ActionMapEntry() {
        if (statePool) statePool->release(keptSlot);
    }

    unsigned int number() const { return result.id.id(); }
    bool hasConditions() const { return conditions && !conditions->empty(); }
    /// The list to change: the entry's own, or a copy of it when a snapshot shares it.
    detail::ConditionList& editConditions();

    // What result subscribers receive: the identifier as first bound, the value of the firing
    // under way. Kept here, so that a firing copies no identifier.
    ActionResult result;
    SharedPtr<detail::ConditionList> conditions;  // null until the first binding
    // Made when the first subscriber of their kind comes: most actions have none of one kind.
    std::unique_ptr<Signal<void()>> voidSignal;
    std::unique_ptr<Signal<void(const ActionResult&)>> resultSignal;
    // Firings of this entry under way: 0 or 1, a nested one firing with a result of its own.
    std::uint16_t firing = 0;
    // How the values of bindings that hold together combine (an `ActionCombining`).
    unsigned char combining = AC_FIRST;
    // The action's state: its slot in `statePool`, null until someone asks for the state or
    // subscribes to its phases.
    std::uint32_t keptSlot = 0;
    boost::intrusive_ptr<detail::StatePool> statePool;

    bool isKept() const { return statePool != nullptr; }
    ActionState& keptState() const { return statePool->state(keptSlot); }
};

namespace detail {

using Entry = ActionMap::ActionMapEntry;
struct ActionMapImpl;
struct BindingSnapshot;

/// The maps that share entries (a map and its copies, and theirs): a binding change through any
/// of them makes every one of them take a new snapshot at its next walk.
struct SharingGroup {
    std::vector<ActionMapImpl*> maps;
};

/// What names a binding in a `ConditionConnection`, copied without allocating: calls made while
/// acting on a binding may destroy the handle.
struct BindingKey {
    explicit BindingKey(const ConditionConnection& connection);

    boost::weak_ptr<void> entry;
    boost::weak_ptr<void> condition;
    unsigned int number;
    const void* key;
};

/// An action that held in this update, waiting to be fired.
struct PendingAction {
    Entry* entry;
    vesk::math::Vector3 value;
    float bound;  // under AC_SUM: the largest magnitude the sum may reach
    // The condition whose value the action took (under AC_SUM the first summed), for its state,
    // and its binding's index in the snapshot walked.
    const ActionCondition* driver;
    std::uint32_t binding;
};

/// What `ActionMap` holds behind its one pointer. The map owns it through a `SharedPtr`, of which
/// its connections keep weak references; a running walk owns it too, through the intrusive count,
/// so that a map destroyed under a walk leaves its (emptied) part to the walk until it returns.
struct ActionMapImpl : boost::intrusive_ref_counter<ActionMapImpl, boost::thread_unsafe_counter> {
    using Entries = std::vector<SharedPtr<Entry>>;

    ActionMapImpl() = default;
    ActionMapImpl(const ActionMapImpl&) = delete;
    ActionMapImpl& operator=(const ActionMapImpl&) = delete;
    ~ActionMapImpl();

    /// The first entry whose number is not below `number`.
    Entries::iterator find(unsigned int number);
    /// The entry of `number`, or null.
    Entry* findEntry(unsigned int number);

    /// Shares `other`'s entries from now on (this map's own are released by the caller).
    void joinGroupOf(ActionMapImpl& other);
    void leaveGroup();
    /// Called before every change to the bindings of this map or to entries it shares: every map
    /// of the group drops its snapshot, which running walks keep until they return, and this map
    /// forgets what its last update held (its entries may go).
    void bindingsChanged();
    /// Every map of the group drops its snapshot, so that the next walk of each sees the entries
    /// as they now are.
    void dropSnapshots();
    /// An entry's state was asked for the first time: every map of the group makes its snapshot's
    /// tracked lists again before it next settles states, leaving the bindings and walks as they are.
    void trackingAdded();
    /// A kept state of an entry of the group moved on outside this map's settling of it.
    void statesMoved();
    /// The entries may have lost one: the state index is made again at the next query that misses.
    void entriesDropped() {
        stateIndex.clear();
        stateView = StateIndex();
        stateIndexStale = true;
    }
    /// The state of the entry of `number` as `ActionMap::getState` gives it, past the index: the
    /// entry searched for, its state kept from now on, and the index brought up to date.
    /// Out of line, so that the query's indexed path saves no register.
    [[gnu::noinline]] ActionState stateOf(unsigned int number);
    /// The snapshot of the bindings as they stand, built when the last one was dropped (inline,
    /// beside the snapshot's definition).
    boost::intrusive_ptr<const BindingSnapshot> snapshot();
    boost::intrusive_ptr<const BindingSnapshot> rebuildSnapshot();
    /// What the map's destruction leaves: no entries, no snapshot, no group.
    void detach();

    /// The entry of `id`, made (without conditions) if the map has none; the reference is to the
    /// share in `entries`, valid until they change.
    const SharedPtr<Entry>& entryFor(const ActionId& id);
    /// The entry in which this map holds the binding that `binding` names, or null: when the
    /// entry or the condition is gone, the map holds another entry for the number (after a clear
    /// and a new binding), or the entry no longer holds the condition.
    SharedPtr<Entry> entryOf(const BindingKey& binding);
    /// The first occurrence of the condition at `key` in `conditions`, or their end.
    static ConditionList::iterator findCondition(ConditionList& conditions, const void* key);

    /// Binds `condition` to `id` behind the action's others (or right before its binding of the
    /// condition at `before`, when it has one) and starts it on a started map.
    static ConditionConnection bind(const SharedPtr<ActionMapImpl>& map, const ActionId& id,
                                    SharedPtr<ActionCondition> condition, const void* before = nullptr);
    /// Removes the binding that `connection` names, if this map still holds it.
    void unbind(const ConditionConnection& connection);

    Entries entries;  // sorted by action number, one per number
    bool started = false;
    bool detached = false;
    std::uint64_t snapshotsBuilt = 0;
    // Moves on each time an entry of the group begins to keep its state; 0 while none does.
    std::uint64_t trackingSerial = 0;
    // Moves on each time a map of the group moves a kept state on (`statesMoved`): a snapshot's
    // record of which of its states rest holds only while this stays as its own settling left it.
    std::uint64_t statesEpoch = 0;
    // The kept states of this map's entries by action number, from `stateBase` on: a query of
    // a dense number finds its state in one step. Null where an entry keeps no state (or there is
    // none); numbers past its end are searched for. Valid while `stateIndexStale` is false: an
    // entry leaving the map makes it stale, and the next query that misses makes it again.
    std::vector<const ActionState*> stateIndex;
    StateIndex stateView;  // the index as queries and views read it: its data, first number, size
    bool stateIndexStale = true;
    SharedPtr<SharingGroup> group;  // null until the entries are first shared
    boost::intrusive_ptr<const BindingSnapshot> current;
    // Kept between updates so that firing allocates nothing in steady state; after an update,
    // what it held, trusted while `firedKept` (for an action's first state).
    std::vector<PendingAction> pending;
    std::vector<PhaseEvent> phases;
    // What the update before the one under way held, trusted while `previousKept`: the answer of
    // an action's first state asked during an update.
    std::vector<PendingAction> previous;
    bool pendingInUse = false;
    bool firedKept = false;
    bool previousKept = false;
    const FrameClock* clock = nullptr;  // what states count seconds on; not owned
    // Where the states this map begins to keep go; made with the first.
    boost::intrusive_ptr<StatePool> statePool;
};

/// Makes a map's part, owned by the returned pointer and by nobody else yet.
SharedPtr<ActionMapImpl> makeActionMapImpl();

/// The library's own way into a map, for code outside the map's files that works on its entries
/// (the reload of a binding file): the part, and a handle for a binding found in an entry.
struct MapAccess {
    static const SharedPtr<ActionMapImpl>& partOf(const ActionMap& map) { return map.m_impl; }
    static ConditionConnection connectionOf(const SharedPtr<ActionMapImpl>& part, const SharedPtr<Entry>& entry,
                                            const SharedPtr<ActionCondition>& condition) {
        return ConditionConnection(part, entry->result.id, entry, condition);
    }
    /// Binds `condition` as `ActionMap::reg` does, but right before the action's binding of the
    /// condition at `before` while it has one.
    static ConditionConnection bindBefore(const ActionMap& map, const ActionId& id,
                                          SharedPtr<ActionCondition> condition, const void* before) {
        return ActionMapImpl::bind(map.m_impl, id, std::move(condition), before);
    }
};

}  // namespace detail
}  // namespace input
}  // namespace vesk
