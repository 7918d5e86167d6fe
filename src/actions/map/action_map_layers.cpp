// Action maps layered by priority: which bindings the layers above keep from firing, and the
// layered update.
#include <vesk/input/action_map_layers.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <vesk/input/touch_conditions.h>

#include "actions/controls/control_overlap.h"
#include "actions/kinds/device_kinds.h"
#include "actions/map/action_map_internal.h"
#include "actions/map/action_map_snapshot.h"
#include "actions/map/binding_devices.h"

namespace vesk {
namespace input {
namespace detail {

namespace {

// A part of a control that a layer takes from the layers below, on one device (null: on all).
struct Consumed {
    ControlSpan span;
    const InputDevice* device;

    bool operator<(const Consumed& other) const { return span < other.span; }
};

// The part of a touch screen that a layer's bindings watch, and so take from the layers below.
struct TakenArea {
    const TouchDevice* device;
    TouchRegion region;
};

// Whether a layer above takes the control by where fingers touch rather than whole.
bool takenByRegion(const Control& control) {
    const DeviceKind* kind = kindOfControl(control.kind);
    return kind != nullptr && kind->takenByRegion;
}

bool anyHeld(const std::vector<DeviceControl>& controls) {
    return std::any_of(controls.begin(), controls.end(), [](const DeviceControl& c) { return isHeld(c); });
}

// Whether a control can be held down on a device the library can ask.
bool anyHoldable(const std::vector<DeviceControl>& controls) {
    return std::any_of(controls.begin(), controls.end(), [](const DeviceControl& c) {
        return c.device != nullptr && c.control.kind != CTL_NONE && c.control.kind != CTL_MOUSE_MOVE &&
               c.control.kind != CTL_MOUSE_LOOK;
    });
}

}  // namespace

// A binding that a layer above takes.
struct Taken {
    const ActionCondition* condition;  // identifies the binding from one mask to the next
    // Whether one of its controls was held when it was first taken: that press is its own.
    bool heldWhenTaken;

    bool operator<(const Taken& other) const { return condition < other.condition; }
};

// A binding freed by the layers above, which may have taken the press of a control it watches:
// the release is not its own. It is kept from firing at the first update that finds its controls
// at rest.
struct Latch {
    std::size_t index;  // in the snapshot
    const ActionCondition* condition;
    std::vector<DeviceControl> controls;
};

struct Layer {
    boost::intrusive_ptr<ActionMapImpl> map;  // kept, emptied, after the map is destroyed
    int priority = 0;
    bool enabled = true;       // as last asked
    bool active = true;        // as updates use it, once the layers have settled
    bool removed = false;      // skipped by the update under way, then dropped
    bool statesEnded = false;  // once removed: its actions' states ended
    // The snapshot whose bindings `bindings` copies; null for none.
    boost::intrusive_ptr<const BindingSnapshot> snapshot;
    // Those bindings, with the ones that layers above take blocked; walked over when `masked`.
    std::vector<SnapshotBinding> bindings;
    bool masked = false;
    std::vector<Taken> taken;           // sorted
    std::vector<Latch> latches;         // waiting for their controls' release
    std::vector<std::size_t> released;  // blocked for the one update that saw the release
    // The touch conditions of `snapshot` told which regions the layers above take.
    std::vector<TouchActionCondition*> touchParts;
};

struct PendingAdd {
    ActionMapImpl* map;
    int priority;
    bool enabled;
};

struct LayersImpl {
    ~LayersImpl();
    // Whether the masks must be made again before the next update's walks.
    bool needsRecompute() const;
    void recompute();
    void mask(Layer& layer, const std::vector<Consumed>& consumed, std::vector<Consumed>& mine,
              const std::vector<TakenArea>& areas, std::vector<TakenArea>& myAreas);
    bool passesThrough(const ActionCondition& condition) const;
    // Applies what was asked (adds, removals, enabling) in order; notifications made meanwhile
    // are applied in turn.
    void settle();
    // The maps of removed layers end their actions' states, unless they are added again.
    void endStatesOfRemoved();
    Layer* find(const ActionMap& map);
    static ActionMapImpl* implOf(const ActionMap& map) { return map.m_impl.get(); }
    static void release(Layer& layer);
    // Its touch conditions take every finger again, as a map by itself does.
    static void untakeRegions(Layer& layer);

    std::vector<Layer> layers;  // by priority, highest first; equal ones in the order added
    std::vector<PendingAdd> adds;
    std::vector<ConditionConnection> passThrough;
    bool stale = true;
    bool busy = false;       // inside update() or settle(): calls are recorded, applied by settle()
    bool unsettled = false;  // calls recorded and not yet applied (a subscriber threw after them)
};

LayersImpl::~LayersImpl() {
    for (Layer& layer : layers) untakeRegions(layer);
}

void LayersImpl::untakeRegions(Layer& layer) {
    // The layer's snapshot, still held, keeps these alive.
    for (TouchActionCondition* part : layer.touchParts) part->setTakenRegions({});
    layer.touchParts.clear();
}

Layer* LayersImpl::find(const ActionMap& map) {
    for (Layer& layer : layers)
        if (layer.map.get() == implOf(map) && !layer.removed) return &layer;
    return nullptr;
}

bool LayersImpl::needsRecompute() const {
    if (stale) return true;
    for (const Layer& layer : layers)
        if (layer.active && layer.map->current != layer.snapshot) return true;
    return false;
}

bool LayersImpl::passesThrough(const ActionCondition& condition) const {
    return std::any_of(passThrough.begin(), passThrough.end(),
                       [&](const ConditionConnection& c) { return c.connected() && c.condition() == &condition; });
}

void LayersImpl::mask(Layer& layer, const std::vector<Consumed>& consumed, std::vector<Consumed>& mine,
                      const std::vector<TakenArea>& areas, std::vector<TakenArea>& myAreas) {
    const boost::intrusive_ptr<const BindingSnapshot> snapshot = layer.map->snapshot();
    std::vector<SnapshotBinding> bindings(snapshot->bindings);
    std::vector<Taken> taken;
    std::vector<Latch> latches;
    std::vector<DeviceControl> controls;
    std::vector<TouchActionCondition*> parts;
    std::vector<TouchRegion> regions;
    const auto takenBefore = [&layer](const ActionCondition* condition) -> const Taken* {
        const auto at = std::lower_bound(layer.taken.begin(), layer.taken.end(), Taken{condition, false});
        return at != layer.taken.end() && at->condition == condition ? &*at : nullptr;
    };
    for (std::size_t i = 0; i < snapshot->count; ++i) {
        const ActionCondition* condition = bindings[i].condition;
        // A touch binding keeps the fingers that touched outside what the layers above watch on
        // its screen: it is never blocked whole.
        parts.clear();
        appendTouchParts(*condition, parts);
        for (TouchActionCondition* part : parts) {
            regions.clear();
            for (const TakenArea& area : areas)
                if (area.device == part->getTouchDevice()) regions.push_back(area.region);
            part->setTakenRegions(regions);
            layer.touchParts.push_back(part);
        }
        if (!passesThrough(*condition)) {
            for (const TouchActionCondition* part : parts)
                if (part->getTouchDevice() != nullptr) myAreas.push_back({part->getTouchDevice(), part->getRegion()});
        }
        if (!describeOnDevices(*condition, controls)) continue;
        bool blocked = false;
        for (const DeviceControl& watched : controls) {
            if (takenByRegion(watched.control)) continue;
            for (const ControlSpan& span : spansOf(watched.control)) {
                const auto range = std::equal_range(consumed.begin(), consumed.end(), Consumed{span, nullptr});
                blocked = blocked || std::any_of(range.first, range.second, [&](const Consumed& c) {
                              return spansOverlap(c.span, span) &&
                                     (c.device == watched.device || c.device == nullptr || watched.device == nullptr);
                          });
            }
        }
        const Taken* before = takenBefore(condition);
        if (blocked) {
            bindings[i].blocked = true;
            taken.push_back(Taken{condition, before != nullptr ? before->heldWhenTaken : anyHeld(controls)});
        } else if (before != nullptr && !before->heldWhenTaken && anyHoldable(controls)) {
            // Whether its press came while it was taken is known only from its next update.
            latches.push_back(Latch{i, condition, controls});
        } else {
            const auto latch = std::find_if(layer.latches.begin(), layer.latches.end(),
                                            [&](const Latch& l) { return l.condition == condition; });
            if (latch != layer.latches.end()) latches.push_back(Latch{i, condition, std::move(latch->controls)});
        }
        if (passesThrough(*condition)) continue;
        for (const DeviceControl& watched : controls) {
            if (takenByRegion(watched.control)) continue;
            for (const ControlSpan& span : spansOf(watched.control)) mine.push_back(Consumed{span, watched.device});
        }
    }
    std::sort(taken.begin(), taken.end());
    layer.taken.swap(taken);
    layer.latches.swap(latches);
    layer.released.clear();
    layer.snapshot = snapshot;
    layer.masked = !layer.taken.empty() || !layer.latches.empty();
    if (layer.masked) layer.bindings.swap(bindings);
}

void LayersImpl::recompute() {
    // What the enabled layers of higher priority than the current one consume, sorted; maps of one
    // priority take nothing from each other.
    std::vector<Consumed> consumed;
    std::vector<Consumed> group;
    std::vector<TakenArea> areas;
    std::vector<TakenArea> groupAreas;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        Layer& layer = layers[i];
        if (i > 0 && layer.priority != layers[i - 1].priority) {
            consumed.insert(consumed.end(), group.begin(), group.end());
            std::sort(consumed.begin(), consumed.end());
            group.clear();
            areas.insert(areas.end(), groupAreas.begin(), groupAreas.end());
            groupAreas.clear();
        }
        untakeRegions(layer);
        layer.snapshot.reset();
        layer.bindings.clear();
        layer.masked = false;
        if (layer.map->detached) {
            layer.removed = true;
            unsettled = true;
        }
        if (!layer.active || layer.removed) {
            layer.taken.clear();
            layer.latches.clear();
            continue;
        }
        mask(layer, consumed, group, areas, groupAreas);
    }
    stale = false;
}

void LayersImpl::release(Layer& layer) {
    for (const std::size_t index : layer.released) layer.bindings[index].blocked = false;
    layer.released.clear();
    auto& latches = layer.latches;
    for (auto latch = latches.begin(); latch != latches.end();) {
        if (anyHeld(latch->controls)) {
            ++latch;
            continue;
        }
        layer.bindings[latch->index].blocked = true;
        layer.released.push_back(latch->index);
        latch = latches.erase(latch);
    }
}

void LayersImpl::endStatesOfRemoved() {
    // Until none is left: the phase subscribers may remove more layers (marked only, while busy,
    // so that the list stays as it is).
    for (bool ended = true; ended;) {
        ended = false;
        for (Layer& layer : layers) {
            const bool readded = std::any_of(adds.begin(), adds.end(),
                                             [&](const PendingAdd& add) { return add.map == layer.map.get(); });
            if (!layer.removed || layer.statesEnded || layer.map->detached || readded) continue;
            layer.statesEnded = ended = true;
            const boost::intrusive_ptr<ActionMapImpl> map = layer.map;
            endStates(*map);
        }
    }
}

void LayersImpl::settle() {
    if (busy) {
        unsettled = true;
        return;
    }
    busy = true;
    struct Settled {
        bool& busy;
        ~Settled() { busy = false; }
    } settled{busy};
    for (;;) {
        unsettled = false;
        endStatesOfRemoved();
        for (Layer& layer : layers)
            if (layer.removed || layer.map->detached) untakeRegions(layer);
        layers.erase(
            std::remove_if(layers.begin(), layers.end(), [](const Layer& l) { return l.removed || l.map->detached; }),
            layers.end());
        std::vector<PendingAdd> added;
        added.swap(adds);
        for (const PendingAdd& add : added) {
            Layer layer;
            layer.map = add.map;
            layer.priority = add.priority;
            layer.enabled = layer.active = add.enabled;
            const auto at =
                std::find_if(layers.begin(), layers.end(), [&](const Layer& l) { return l.priority < add.priority; });
            layers.insert(at, std::move(layer));
            stale = true;
        }
        const auto switched =
            std::find_if(layers.begin(), layers.end(), [](const Layer& l) { return l.active != l.enabled; });
        if (switched == layers.end()) return;
        switched->active = switched->enabled;
        stale = true;
        if (!switched->active) {
            // Its phase subscribers may ask the layers for more: recorded, and applied in turn.
            const boost::intrusive_ptr<ActionMapImpl> map = switched->map;
            endStates(*map);
            continue;
        }
        // The map's conditions sample their devices anew: what is held now is no press.
        const boost::intrusive_ptr<ActionMapImpl> map = switched->map;
        stopMap(*map);
        startMap(*map);
    }
}

}  // namespace detail

using detail::Layer;
using detail::LayersImpl;

ActionMapLayers::ActionMapLayers() : m_impl(std::make_unique<LayersImpl>()) {}

ActionMapLayers::~ActionMapLayers() = default;

void ActionMapLayers::add(ActionMap& map, int priority) {
    LayersImpl& impl = *m_impl;
    bool enabled = true;
    if (Layer* layer = impl.find(map)) {
        enabled = layer->enabled;
        layer->removed = true;
        layer->active = false;
    }
    impl.adds.push_back(detail::PendingAdd{LayersImpl::implOf(map), priority, enabled});
    impl.settle();
}

void ActionMapLayers::remove(const ActionMap& map) {
    LayersImpl& impl = *m_impl;
    if (Layer* layer = impl.find(map)) {
        layer->removed = true;
        layer->active = false;
    }
    impl.adds.erase(std::remove_if(impl.adds.begin(), impl.adds.end(),
                                   [&](const detail::PendingAdd& add) { return add.map == LayersImpl::implOf(map); }),
                    impl.adds.end());
    impl.stale = true;
    impl.settle();
}

void ActionMapLayers::setEnabled(ActionMap& map, bool enabled) {
    LayersImpl& impl = *m_impl;
    for (detail::PendingAdd& add : impl.adds)
        if (add.map == LayersImpl::implOf(map)) add.enabled = enabled;
    if (Layer* layer = impl.find(map)) layer->enabled = enabled;
    impl.settle();
}

bool ActionMapLayers::isEnabled(const ActionMap& map) const {
    LayersImpl& impl = *m_impl;
    for (auto add = impl.adds.rbegin(); add != impl.adds.rend(); ++add)
        if (add->map == LayersImpl::implOf(map)) return add->enabled;
    const Layer* layer = impl.find(map);
    return layer != nullptr && layer->enabled;
}

void ActionMapLayers::setPassThrough(const ConditionConnection& binding, bool passes) {
    if (binding.condition() == nullptr) return;
    LayersImpl& impl = *m_impl;
    auto& marked = impl.passThrough;
    marked.erase(std::remove_if(marked.begin(), marked.end(),
                                [&](const ConditionConnection& c) {
                                    return !c.connected() || c.condition() == binding.condition();
                                }),
                 marked.end());
    if (passes) marked.push_back(binding);
    impl.stale = true;
}

void ActionMapLayers::refresh() { m_impl->stale = true; }

void ActionMapLayers::update() {
    LayersImpl& impl = *m_impl;
    if (impl.busy) return;
    // What a subscriber asked before it threw out of the last update.
    if (impl.unsettled) impl.settle();
    if (impl.needsRecompute()) impl.recompute();
    {
        impl.busy = true;
        struct Done {
            bool& busy;
            ~Done() { busy = false; }
        } done{impl.busy};
        // While busy, layers are only marked, never added or moved: the loop may call anything.
        for (Layer& layer : impl.layers) {
            if (!layer.active || layer.removed) continue;
            detail::ActionMapImpl& map = *layer.map;
            if (map.detached) {
                // Destroyed since the masks were made, perhaps by a subscriber of a layer above.
                layer.removed = true;
                impl.stale = impl.unsettled = true;
                continue;
            }
            // A mask applies only to the bindings it was made for: a map changed by a layer above
            // in this very update is updated whole.
            if (layer.masked && map.current == layer.snapshot) {
                if (!layer.latches.empty() || !layer.released.empty()) LayersImpl::release(layer);
                detail::updateOver(map, layer.bindings.data());
            } else {
                detail::updateOver(map, nullptr);
            }
        }
    }
    if (impl.unsettled) impl.settle();
}

}  // namespace input
}  // namespace vesk
