/// @file vesk/input/state_view.h
/// What most of a game's files need of its input, in a header light enough to include anywhere:
/// asking an action's state and phase, reading its value, and naming controls and their labels.
/// Free of Boost, `<functional>` and `<map>`: the files that own the maps include
/// vesk/input/action_map.h, make a view of each and hand the views to the rest.
///
/// Threads: a view is used on the thread of its map.
#pragma once

#include <string>

#include <vesk/base/vector3.h>
#include <vesk/input/action_id.h>
#include <vesk/input/action_state.h>
#include <vesk/input/controls.h>
#include <vesk/input/export.h>
#include <vesk/input/labels.h>

namespace vesk {
namespace input {

class ActionMap;

namespace detail {
struct ActionMapImpl;

/// A map's index of its kept states by action number, which a view reads in place: internal to
/// the library, which keeps it up to date; not for games to name.
struct StateIndex {
    const ActionState* const* states = nullptr;  ///< by number from `first`; null for none kept
    unsigned int first = 0;                      ///< the number of `states[0]`
    unsigned int count = 0;                      ///< how many numbers the index covers
};
}  // namespace detail

/// A small non-owning view of one map's action states: what `ActionMap::getState` answers, for
/// the files that read input without binding or subscribing. Works alike on a map of local
/// bindings and on one fed by another source (a remote player's actions in online play).
///
/// Made from its map (`ActionStateView(map)`) in the files that own the map; copies view the same
/// map. A view is good while its map lives: destroying the map leaves its views dangling. A
/// default-made view views no map and answers every question as for an action never bound.
/// @since 0.3
class VESK_INPUT_API ActionStateView {
public:
    /// Views no map.
    ActionStateView() = default;
    /// Views `map` (not owned), and every change to its bindings and states from now on.
    explicit ActionStateView(const ActionMap& map);

    /// Whether the view has a map.
    bool hasMap() const { return m_map != nullptr; }

    /// The action's state as `ActionMap::getState` gives it: as the map's last update left it,
    /// kept from the first query on; a default state, `bound` false, for an action the map has
    /// no entry for, and for every action when the view has no map.
    ActionState getState(const ActionId& id) const {
        if (m_index != nullptr) {
            const unsigned int offset = id.id() - m_index->first;
            if (offset < m_index->count && m_index->states[offset] != nullptr) return *m_index->states[offset];
        }
        return findState(id);
    }
    /// Whether the action held in the last update.
    bool isHeld(const ActionId& id) const { return getState(id).held; }
    /// Whether the action is active: held, or a timed interaction of it under way.
    bool isActive(const ActionId& id) const { return getState(id).active; }
    /// The action's value in the last update; (0, 0, 0) when it did not hold.
    vesk::math::Vector3 getValue(const ActionId& id) const { return getState(id).value; }
    /// Whether the last update told the action `phase`, as a phase subscriber hears it:
    /// `AP_STARTED`, `AP_PERFORMED`, `AP_ENDED`, `AP_CANCELLED` (its reason in the state's
    /// `cancelReason`) or `AP_PROGRESSED`. False for a value outside the enumeration.
    bool hasPhase(const ActionId& id, ActionPhase phase) const;

    /// The label of the control that last drove the action, as a prompt shows it on the device
    /// the player used (the key's label under the keyboard's layout, a pad's button by its pad
    /// type: "Cross" on a PlayStation pad); `controlLabel` of the control when no device drove it,
    /// and empty for an action that has never been active.
    std::string getControlLabel(const ActionId& id) const;

private:
    // Past the index: an action whose state is not kept yet, or one the index does not reach.
    ActionState findState(const ActionId& id) const;

    detail::ActionMapImpl* m_map = nullptr;
    const detail::StateIndex* m_index = nullptr;
};

}  // namespace input
}  // namespace vesk
