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
///   (`ActionCondition::describe`), on the device that binding watches it on. A binding of a
///   lower layer that watches, on the same device, a control that an enabled layer of higher
///   priority consumes or one that overlaps it (`controlsOverlap`: a stick and its directions, an
///   axis and its halves, a hat direction and its diagonals) does not fire: it is still
///   evaluated, so that its condition follows its device, but it counts as not holding (so the
///   action's later bindings are evaluated). So player 1's menu never takes player 2's pad.
///   A binding marked with `setPassThrough` consumes nothing; a condition that cannot describe
///   itself consumes nothing and is never blocked; one of the game's own kind that describes
///   itself names no device, and its controls are consumed and blocked on every device.
/// - A touch screen is taken by where fingers touch, not control by control: a touch binding
///   (`TouchActionCondition`, by itself or inside the library's wrappers) consumes no control and
///   is never blocked; instead the fingers that touch inside a region that a touch binding of an
///   enabled layer of higher priority watches on the same screen are not its own
///   (`TouchActionCondition::setTakenRegions`), while those that touched elsewhere still are. So a
///   menu's on-screen buttons take only the fingers that touch them, and the stick below goes on.
///   A finger a binding already follows stays its own when the layers change; a map that leaves
///   the layers (or whose layers are destroyed) takes every finger again.
/// - Maps of equal priority consume nothing from each other (two players' gameplay maps at one
///   priority both fire on a shared key): only layers of higher priority block a binding.
/// - The release of a press that a layer above took is that layer's too: a binding freed (the
///   layer above disabled, removed or rebound) does not fire at the first update that finds its
///   controls at rest, so a "released" binding of Space fires nothing for a press the menu took.
///   A control already held when the layer above began taking it was pressed for this binding,
///   and its release fires as usual; a freed binding that holds while its control is held (a
///   continuous one) holds at once.
/// - Disabling or removing a map ends the actions of it that are active (`ActionMap::getState`):
///   their state says cancelled, `ACR_DISABLED`, and their phase subscribers are told so then
///   (at the end of `update()` when asked from inside it). A map added again under another
///   priority goes on as it was.
/// - Enabling a disabled map resynchronises its edge state: the map is stopped (if started) and
///   started, so every condition samples its device, and a key held across the switch fires no
///   "pressed" in the newly enabled layer.
/// - Descriptions are read again when a layer's bindings change (through its map or a copy),
///   when layers are added, removed, enabled or disabled, or on `refresh()`; a condition changed in
///   place (`KeyboardActionCondition::setKey`) is seen after one of these.
/// - Calls made from inside `update()` (a subscriber that closes the menu) take effect when it
///   returns, except that a removed map is not updated any further; when a subscriber throws out
///   of `update()`, they take effect at the start of the next one. An `update()` of the layers
///   from inside their own update does nothing.
/// - A map destroyed while it is a layer leaves the layers (from inside their update too, where
///   it is not updated any further), as a connection lets go of a map that died. The layers
///   must not be destroyed from inside their own update; destroying them leaves every map as it
///   is.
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
    /// their bindings have changed since the last update. What a subscriber throws reaches the
    /// caller; the maps after it are not updated in that update.
    void update();

private:
    std::unique_ptr<detail::LayersImpl> m_impl;
};

}  // namespace input
}  // namespace vesk
