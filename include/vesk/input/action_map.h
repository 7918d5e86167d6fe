/// @file vesk/input/action_map.h
/// Bindings of conditions to actions, their evaluation once per frame, and action subscriptions.
///
/// Threads: a map, its copies and their connections belong to one thread.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <boost/function.hpp>
#include <boost/weak_ptr.hpp>

#include <vesk/base/shared_ptr.h>
#include <vesk/base/vector3.h>
#include <vesk/input/action_conditions.h>
#include <vesk/input/action_id.h>
#include <vesk/input/action_state.h>
#include <vesk/input/binding_devices.h>
#include <vesk/input/export.h>
#include <vesk/input/input_devices.h>
#include <vesk/input/signals.h>

namespace vesk {
namespace input {

class ActionMap;
class FrameClock;

/// How the values of an action's bindings that hold in one update make the action's value.
/// @since 0.2
enum ActionCombining : int {
    AC_FIRST = 0,    ///< the first binding that holds, in binding order; the others are not evaluated
    AC_LARGEST = 1,  ///< the value of greatest length among those that hold; the first of equal ones
    AC_SUM = 2,      ///< the sum of those that hold, each component clamped to the controls' range
    /// the 0.2 name of `AC_FIRST` @deprecated since 0.3: `AC_FIRST`
    ACB_FIRST [[deprecated("use AC_FIRST")]] = AC_FIRST,
    /// the 0.2 name of `AC_LARGEST` @deprecated since 0.3: `AC_LARGEST`
    ACB_LARGEST [[deprecated("use AC_LARGEST")]] = AC_LARGEST,
    /// the 0.2 name of `AC_SUM` @deprecated since 0.3: `AC_SUM`
    ACB_SUM [[deprecated("use AC_SUM")]] = AC_SUM,
};

namespace detail {
struct ActionMapImpl;
struct BindingKey;
struct LayersImpl;
struct MapAccess;
}  // namespace detail

/// The handle of one binding made by `ActionMap::reg`. Copies are independent handles for the
/// same binding; destroying a handle leaves the binding in place.
///
/// A connection refers to its map without owning it. Once the map is destroyed the connection
/// is no longer connected and `disconnect()` does nothing, even while a copy of the map still
/// holds the action's entry.
struct VESK_INPUT_API ConditionConnection {
public:
    /// An inert connection, bound to nothing.
    ConditionConnection();
    /// Names the same binding as `other`.
    ConditionConnection(const ConditionConnection& other);
    /// Names the same binding as `other`; assigning a connection to itself changes nothing.
    ConditionConnection& operator=(const ConditionConnection& other);
    /// Leaves the binding in place.
    ~ConditionConnection();

    /// Removes the binding from its map (and so from every copy that shares the action's entry),
    /// stopping the condition first if the map is started; then the connection is inert.
    /// Does nothing on an inert connection, when the map is gone, or when the binding was already
    /// removed (by another handle, `clear()` or an assignment). If the condition's stop
    /// notification throws, the binding stays and so does this handle, so that the call can be
    /// repeated.
    void disconnect();

    /// False once disconnected, once the map is gone, and for the inert connection that a refused
    /// `reg` returns.
    bool connected() const { return m_conditionKey != nullptr && !m_map.expired(); }
    /// The identifier passed to `reg`.
    const ActionId& actionId() const { return m_id; }
    /// The address of the bound condition, or null when inert.
    const void* condition() const { return m_conditionKey; }

private:
    friend class ActionMap;
    friend struct detail::ActionMapImpl;
    friend struct detail::BindingKey;
    friend struct detail::MapAccess;
    ConditionConnection(const SharedPtr<detail::ActionMapImpl>& map, const ActionId& id, const SharedPtr<void>& entry,
                        const SharedPtr<ActionCondition>& condition);
    explicit ConditionConnection(const ActionId& id);

    boost::weak_ptr<detail::ActionMapImpl> m_map;
    ActionId m_id;
    void* m_conditionKey;
    // What the binding was made in and of. Once either is gone, the address in `m_conditionKey`
    // may belong to another object, so the connection must not act on it.
    boost::weak_ptr<void> m_entry;
    boost::weak_ptr<void> m_condition;
};

/// Binds conditions to actions and, once per frame, calls the subscribers of every action whose
/// condition holds.
///
/// Each action number has at most one entry, which holds its conditions in binding order and its
/// two kinds of subscribers. Copies of a map share these entries: a condition bound or unbound
/// through one copy, for an action both hold, shows in the other. An entry lives until `clear()`,
/// an assignment or the destruction of the last map that holds it.
///
/// Subscribers and conditions may bind, unbind, clear, assign to or destroy the map from inside
/// `update`, `start` and `stop`: each of these walks the bindings as they stood when it began,
/// keeping every entry and condition it refers to alive until it returns, and every result that
/// `update` has already found is still fired.
///
/// Which call changes what:
/// - `reg` adds a binding behind an action's others; `ConditionConnection::disconnect` removes one.
/// - `replace` swaps one binding's condition for another in the same place, as a controls menu
///   does when the player picks a new key for one slot.
/// - `rebind` replaces all of an action's bindings on one kind of device (the player's keyboard
///   choice for "jump"), keeping its bindings on other devices.
/// - `clear` drops every entry, subscribers included: for a map that is rebuilt from scratch.
///   The calls above keep every subscriber, so a menu never has to subscribe again.
class VESK_INPUT_API ActionMap {
public:
    /// One action's conditions and subscribers; defined inside the library only.
    struct ActionMapEntry;

    /// What result subscribers receive: the action, as first bound, and the value of the condition
    /// that held. The reference a subscriber gets is good for its call only: keep a copy.
    struct ActionResult {
        ActionId id;                ///< the action, as first bound
        vesk::math::Vector3 value;  ///< the value of the condition that held
    };

    /// One binding as `listBindings` tells it.
    struct BindingInfo {
        /// The binding's handle, as `reg` returned it.
        ConditionConnection connection;
        /// Whether the condition could describe itself (`ActionCondition::describe`); false for
        /// a condition of a game's own kind that does not.
        bool described = false;
        /// What the condition watches; empty unless `described`.
        BindingDescription description;
        /// The device that the binding watches its first control on (a keyboard, a mouse or one
        /// pad), as the library's own conditions, wrappers and composites tell it; null when the
        /// binding is not described or is of a game's own kind that names no device. It tells
        /// apart the bindings that one gamepad line made on each pad. @since 0.2
        const InputDevice* device = nullptr;
    };

    /// One action's bindings as `listBindings` tells them.
    struct ActionBindings {
        /// The action, as first bound.
        ActionId id;
        /// Its bindings in binding order (evaluation order); empty when the last was unbound.
        std::vector<BindingInfo> bindings;
    };

    /// The type of what `loadFromFile` calls with each binding it makes; no call takes it by this
    /// name, which stays only so that code naming it still builds.
    using Callback [[deprecated("name boost::function<void(const ConditionConnection&)> instead")]] =
        boost::function<void(const ConditionConnection&)>;

    /// An empty map, stopped.
    ActionMap();
    /// Shares `other`'s entries (conditions and subscribers alike) and copies its started state.
    ActionMap(const ActionMap& other);
    /// Shares `other`'s entries and started state and lets go of the entries held before, without
    /// notifying any condition.
    ActionMap& operator=(const ActionMap& other);
    /// Stops the map (notifying every condition if started), then lets go of its entries.
    ~ActionMap();

    /// Lets go of every entry, disconnecting their subscribers unless another map holds them.
    /// Notifies no condition and keeps the started state.
    void clear();

    /// Binds `condition` to `id`, behind the action's earlier conditions, and starts it if the map is
    /// started. The map shares ownership. An empty pointer binds nothing and yields an inert connection.
    /// If the start notification throws, the binding stays and the exception passes.
    ConditionConnection reg(const ActionId& id, SharedPtr<ActionCondition> condition);
    /// Takes ownership of `condition` (deleting it if even that fails), then binds it as above.
    /// Null binds nothing and yields an inert connection.
    ConditionConnection reg(const ActionId& id, ActionCondition* condition);

    /// Notifies every bound condition that processing starts, in ascending action number and
    /// binding order, then marks the map started. Does nothing when already started. If a
    /// notification throws, the conditions notified before stay notified and the map stays
    /// stopped.
    ///
    /// A notification that changes the bindings (or destroys the map) is safe: as in `update`,
    /// the walk ends that binding's action and goes on with the higher action numbers as the map
    /// now stands, so the rest of that action's bindings and any binding added below it are not
    /// notified by this call.
    void start();
    /// Notifies every bound condition that processing stops, as `start` does, then marks the map
    /// stopped. Does nothing when not started.
    void stop();
    /// True between `start()` and `stop()`; copies and assignments carry it over.
    bool isStarted() const;

    /// Evaluates every binding, in ascending action number and, within an action, in binding
    /// order until one holds; then, once every binding has been evaluated, fires each action that
    /// held: first its argument-less subscribers, then its result subscribers with the value of
    /// the condition that held. Each action fires at most once per update. Runs whether or not
    /// the map is started.
    ///
    /// A condition that changes the map's bindings while it is evaluated ends the walk of its
    /// own action; evaluation goes on with the higher action numbers as the map now stands.
    /// Allocates nothing while the bindings stay as they are: the first update after a change
    /// takes a new snapshot of them.
    void update();

    /// Subscribes `slot` to the action's argument-less signal. An action without an entry (never
    /// bound) gives an empty connection and the slot is dropped.
    Connection subscribeToActionIdV(const ActionId& id, const Slot<void()>& slot);
    /// Subscribes `slot` to the action's result signal; as above for an action without an entry.
    Connection subscribeToActionIdR(const ActionId& id, const Slot<void(const ActionResult&)>& slot);

    /// Every action that has an entry, in ascending action number, with its bindings in binding
    /// order, each described by its condition's `describe`. Describing never evaluates a
    /// condition or changes its state.
    std::vector<ActionBindings> listBindings() const;
    /// `listBindings` for one player's menu: every action that has an entry, with only its
    /// bindings on one of `devices` (its keyboard, its mouse, its pads) and those whose device is
    /// not known (`BindingInfo::device` null), which are on every device. An action with none of
    /// them is listed with no bindings. The clock of `devices` plays no part. @since 0.2
    std::vector<ActionBindings> listBindings(const BindingDevices& devices) const;

    /// Puts `condition` in the place of the binding that `binding` names, keeping the action's
    /// other bindings and its subscribers. On a started map the old condition is stopped first and
    /// the new one started after, as `disconnect` and `reg` do; if the stop throws, nothing is
    /// replaced, and if the start throws, the new binding stays.
    ///
    /// @return the new binding's connection; an inert one, changing nothing, when `binding` is not
    ///         a binding of this map (disconnected, made by another map, removed by `clear`) or
    ///         `condition` is empty.
    ConditionConnection replace(const ConditionConnection& binding, SharedPtr<ActionCondition> condition);

    /// Removes every binding of the action whose description's first control belongs to
    /// `deviceType` (bindings that cannot describe themselves stay), then binds `conditions`
    /// behind the remaining ones, in order, as `reg` does; empty pointers are skipped. The
    /// action's subscribers stay; its entry is made if it has none, even for no conditions.
    /// On a started map the removed conditions are stopped first and the new ones started as
    /// they are bound.
    ///
    /// @return the connections of the new bindings, in order.
    std::vector<ConditionConnection> rebind(const ActionId& id, InputDeviceType deviceType,
                                            const std::vector<SharedPtr<ActionCondition>>& conditions);

    /// Sets how the values of the action's bindings that hold together combine (`AC_FIRST`
    /// unless set), for this map and every copy that shares the action's entry. `AC_FIRST` is
    /// the rule `update` has always followed; under the two others every binding of the action is
    /// evaluated at every update, so that a keyboard does not hide a stick and a small push on one
    /// pad does not hide a full push on another.
    ///
    /// Under `AC_SUM` each component is clamped to -1 to 1, the range of keys, buttons, axes and
    /// sticks, or to the largest magnitude of a component of the values summed where that is more
    /// (mouse movement). The rule stays with the entry: it outlives `replace`, `rebind` and every
    /// unbinding, and goes with `clear()`.
    ///
    /// @return false, changing nothing, for an action without an entry (never bound) or a rule
    ///         outside the enumeration.
    /// @since 0.2
    bool setCombining(const ActionId& id, ActionCombining rule);
    /// The action's rule; `AC_FIRST` for an action without an entry. @since 0.2
    ActionCombining getCombining(const ActionId& id) const;

    /// The action's state as the map's last update left it: whether it held, started or ended,
    /// its value, how long it has been active, the progress of its timed interactions and the
    /// device that drove it (`ActionState`). A lookup and a copy: cheap enough to ask for every
    /// action every frame.
    ///
    /// States cost nothing until asked for: the map keeps an action's state from its first query
    /// or phase subscription on, in the action's entry, so that every copy of the map that shares
    /// the entry advances it and sees it. That first query answers from the last update (what held
    /// in it, which timed interactions are under way; an action active in it counts as started in
    /// it), or, when no update has run or the bindings changed since, as inactive until the next.
    ///
    /// From inside a subscriber called by an update the answer is that update's: the states are
    /// settled before any subscriber is called; from inside a condition that the update is
    /// evaluating, it is the previous update's. An action without an entry (never bound, or
    /// dropped by `clear()`) gives a default state, with `bound` false.
    /// @since 0.2
    ActionState getState(const ActionId& id) const;

    /// Subscribes `slot` to the action's phases (`ActionPhase`), with its state as the update left
    /// it; the reference is good for the call only. Keeps the action's state, as `getState` does.
    ///
    /// Phase subscribers are called by `update` after every other subscriber of the update, in
    /// ascending action number, and for each action in the order started, then progressed or
    /// performed, then ended or cancelled; a timed series broken by a new first step in one update
    /// gives cancelled before started. An action without an entry gives an empty connection and
    /// the slot is dropped. What a phase subscriber throws leaves `update`, and the phases still due
    /// in that update are not told; the states stay as the update settled them.
    /// @since 0.2
    Connection subscribeToActionPhase(const ActionId& id, const Slot<void(ActionPhase, const ActionState&)>& slot);

    /// Takes a buffered press of the action (`BufferedPressInteraction`) that waits at the clock's
    /// current time: true once per press, whoever asks first, so that a game's jump takes a press
    /// made just before landing. The first waiting binding of the action, in binding order, gives
    /// its press; the interactions are found through the wrappers around each binding (modifiers,
    /// chords). The next update performs the action with the press's value. False, changing
    /// nothing, when none waits or the action has no entry. `ActionState::waiting` keeps what the
    /// last update said until the next.
    /// @since 0.3
    bool takeBufferedPress(const ActionId& id);

    /// Sets the clock that `ActionState::seconds` counts on (not owned; null, the default, for
    /// none). Typically the clock of the map's timed interactions, advanced before each update.
    /// Copies and assignments carry it over.
    /// @since 0.2
    void setClock(const FrameClock* clock);
    /// The clock set by `setClock`; null for none. @since 0.2
    const FrameClock* getClock() const;

    /// The actions that have a binding whose description lists `control` or a control that
    /// overlaps it (`controlsOverlap`: `pad_left_stick` for `pad_left_stick_up`), in ascending
    /// action number, each once: what a controls menu warns of before it binds a control again.
    std::vector<ActionId> actionsBoundTo(const Control& control) const;
    /// `actionsBoundTo` counting only the bindings on one of `devices` and those whose device is
    /// not known (see `listBindings(const BindingDevices&)`): a conflict on the second pad is not
    /// one on the first. @since 0.2
    std::vector<ActionId> actionsBoundTo(const Control& control, const BindingDevices& devices) const;

    /// Reads key bindings from a text file, one "action=key_name[,mode]" per line, and binds a
    /// keyboard condition on `keyboard` for each valid line; `callback`, when not empty, receives
    /// each binding's connection right after it is made, in file order. Lines that bind nothing
    /// are skipped silently. A UTF-8 byte-order mark at the start of the file is skipped.
    ///
    /// @return false when the file cannot be opened or a read error ends it early (bindings made
    ///         before the error stay); true otherwise, also when no line binds anything.
    static bool loadFromFile(ActionMap& map, const std::string& fileName, KeyboardDevice* keyboard,
                             boost::function<void(const ConditionConnection&)> callback);
    /// Not supported: writes nothing and returns false.
    static bool saveToFile(ActionMap& map, const std::string& fileName);

private:
    friend struct detail::LayersImpl;
    friend struct detail::MapAccess;
    // Everything else is private to the library, behind one pointer: the entries (shared with
    // copies of the map), the started state and the snapshot that walks use.
    SharedPtr<detail::ActionMapImpl> m_impl;
};

}  // namespace input
}  // namespace vesk
