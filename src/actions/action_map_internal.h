// src/actions/action_map_internal.h
// The parts of ActionMap that only its own sources see: entries, the flat binding list, updates.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include <vesk/input/action_map.h>

namespace vesk {
namespace input {

/// One action's conditions, in binding order, and its two kinds of subscribers. Created only by
/// `reg`, always held through `SharedPtr`, never copied. Members are destroyed result signal
/// first, then the argument-less signal, then the conditions.
struct ActionMap::ActionMapEntry {
    explicit ActionMapEntry(const ActionId& actionId) : id(actionId) {}
    ActionMapEntry(const ActionMapEntry&) = delete;
    ActionMapEntry& operator=(const ActionMapEntry&) = delete;

    // The identifier of the pair that holds this entry; kept here too so that a result can be
    // fired after its pair has left the map.
    ActionId id;
    std::deque<SharedPtr<ActionCondition>> conditions;
    Signal<void()> voidSignal;
    Signal<void(const ActionResult&)> resultSignal;
};

namespace detail {

using Entry = ActionMap::ActionMapEntry;
using Entries = std::vector<std::pair<ActionId, SharedPtr<Entry>>>;

/// One condition of the flat evaluation list.
struct ActionBinding {
    ActionCondition* condition;
    Entry* entry;
    std::uint32_t nextAction;  // index of the first binding of the next action
    std::uint32_t action;      // the action number
};

/// An action that held in this update, waiting to be fired.
struct PendingAction {
    Entry* entry;
    vesk::math::Vector3 value;
};

/// Shared by every map that holds the same entries (copies and their copies): binding changes made
/// through any of them show in the stamp, and while an update runs on any of them, what they let
/// go of (entries, conditions) is kept here, so that nothing an update still refers to is freed.
struct BindingGroup {
    std::uint64_t stamp = 0;
    int running = 0;  // updates in progress on maps of the group
    Entries retiredEntries;
    std::vector<SharedPtr<ActionCondition>> retiredConditions;
};

/// The record of one running `update`, on its stack. It takes part in the group of the map it
/// updates (and in the map's new group after an assignment) until it returns. It refers to the
/// group without owning it, as long as the map does; when the map lets go of the group (by an
/// assignment or its destruction), the frame takes a share, so no count is touched per update.
struct UpdateFrame {
    UpdateFrame(UpdateFrame* outerFrame, BindingGroup* mapGroup);
    ~UpdateFrame();
    UpdateFrame(const UpdateFrame&) = delete;
    UpdateFrame& operator=(const UpdateFrame&) = delete;

    /// Follows the map into the group it now has, keeping the earlier one alive to the end.
    void join(BindingGroup* newGroup);

    UpdateFrame* outer;  // the next update running on the same map
    bool destroyed = false;
    BindingGroup* group;
    std::uint64_t seenStamp = 0;
    SharedPtr<BindingGroup> keptGroup;  // `group`, once the map no longer holds it
    std::vector<SharedPtr<BindingGroup>> earlierGroups;
};

/// The map's private helpers, kept out of the exported class.
struct ActionMapAccess {
    static Entries::iterator find(ActionMap& map, unsigned int number);
    static Entry* findEntry(ActionMap& map, unsigned int number);
    static void noteChange(ActionMap& map);
    // Hands the map's group to its running updates before the map lets go of it.
    static void handOverGroup(ActionMap& map);
    // Makes room for `count` retired pairs, so that the retire that follows cannot fail.
    static void reserveRetired(ActionMap& map, std::size_t count);
    // Parks `old` in the map's group while an update runs in it; otherwise leaves it to its owner.
    static void retire(ActionMap& map, Entries& old);
    static void retire(ActionMap& map, const SharedPtr<ActionCondition>& condition);
    static void refreshBindings(ActionMap& map);
    static void evaluate(ActionMap& map, UpdateFrame& frame, std::vector<PendingAction>& pending);
};

}  // namespace detail
}  // namespace input
}  // namespace vesk
