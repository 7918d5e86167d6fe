/// @file vesk/input/action_map_layers.h
/// Input contexts: action maps layered by priority, so that a menu over gameplay takes its controls.
///
/// Threads: layers and their maps belong to one thread.
#pragma once

#include <memory>

#include <vesk/input/action_map.h>
#include <vesk/input/export.h>

namespace vesk {
namespace input {

namespace detail {
struct LayersImpl;
}  // namespace detail

/// Several action maps updated as layers, for example gameplay (priority 0), a vehicle (10) and
/// a menu (20), each enabled or disabled as the game's state changes.
///
/// The rules:
/// - `update()` updates every enabled map, from the highest priority down; maps of equal priority
///   in the order they were added. Disabled maps are not updated at all, and keep their bindings,
///   subscribers and started state.
/// - A control is consumed by a layer when one of the layer's bindings describes it
///   (`ActionCondition::describe`). A binding of a lower layer any of whose controls an enabled
///   layer above consumes does not fire: it is still evaluated, so that its condition follows its
///   device, but it counts as not holding (so the action's later bindings are evaluated). A
///   binding marked with `setPassThrough` consumes nothing; a condition that cannot describe
///   itself consumes nothing and is never blocked.
/// - Enabling a disabled map resynchronises its edge state: the map is stopped (if started) and
///   started, so every condition samples its device, and a key held across the switch fires no
///   "pressed" in the newly enabled layer.
/// - Descriptions are read again when a layer's bindings change (through its map or a copy),
///   when layers are added, removed, enabled or disabled, or on `refresh()`; a condition changed in
///   place (`KeyboardActionCondition::setKey`) is seen after one of these.
/// - Calls made from inside `update()` (a subscriber that closes the menu) take effect when it
///   returns, except that a removed map is not updated any further; an `update()` of the layers
///   from inside their own update does nothing. A map must be removed before it is destroyed, and
///   the layers must not be destroyed from inside their own update; destroying them leaves every
///   map as it is.
class VESK_INPUT_API ActionMapLayers {
public:
    /// No layers.
    ActionMapLayers();
    ActionMapLayers(const ActionMapLayers&) = delete;
    ActionMapLayers& operator=(const ActionMapLayers&) = delete;
    /// Leaves the maps as they are; they are not owned.
    ~ActionMapLayers();

    /// Adds `map` (not owned) as an enabled layer of `priority`, higher first; a map already added
    /// only takes the new priority (and goes behind the other maps of that priority).
    void add(ActionMap& map, int priority);
    /// Removes `map`; does nothing for a map that is not a layer.
    void remove(const ActionMap& map);
    /// Enables or disables `map`; enabling a disabled map restarts it (see the rules). Does
    /// nothing for a map that is not a layer or already is as asked.
    void setEnabled(ActionMap& map, bool enabled);
    /// Whether `map` is an enabled layer (as last asked, also from inside `update()`).
    bool isEnabled(const ActionMap& map) const;
    /// Marks one binding as passing its controls through to the layers below (or not any more).
    /// Does nothing for an inert connection.
    void setPassThrough(const ConditionConnection& binding, bool passes);
    /// Reads every layer's descriptions again at the next update.
    void refresh();

    /// Updates the enabled maps from the highest priority down, each as `ActionMap::update` does,
    /// with the bindings on consumed controls kept from firing. Allocates only when the layers or
    /// their bindings have changed since the last update.
    void update();

private:
    std::unique_ptr<detail::LayersImpl> m_impl;
};

}  // namespace input
}  // namespace vesk
