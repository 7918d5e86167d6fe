// src/actions/map/action_map_layers.cpp
// Action maps layered by priority: which bindings the layers above keep from firing, and the
// layered update.
#include <vesk/input/action_map_layers.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "actions/map/action_map_internal.h"
#include "actions/map/action_map_snapshot.h"

namespace vesk {
namespace input {
namespace detail {

struct Layer {
    ActionMap* map = nullptr;
    int priority = 0;
    bool enabled = true;   // as last asked
    bool active = true;    // as updates use it, once the layers have settled
    bool removed = false;  // skipped by the update under way, then dropped
    // The snapshot whose bindings `bindings` copies, by serial; 0 for none.
    std::uint64_t serial = 0;
    // Those bindings, with the ones that layers above consume blocked; made only when some are.
    std::vector<SnapshotBinding> bindings;
    bool anyBlocked = false;
};

struct PendingAdd {
    ActionMap* map;
    int priority;
    bool enabled;
};

struct LayersImpl {
    // Whether the masks must be made again before the next update's walks.
    bool needsRecompute() const;
    void recompute();
    bool passesThrough(const ActionCondition& condition) const;
    // Applies what was asked (adds, removals, enabling) in order; notifications made meanwhile
    // are applied in turn.
    void settle();
    Layer* find(const ActionMap& map);
    static ActionMapImpl& mapOf(ActionMap& map) { return *map.m_impl; }

    std::vector<Layer> layers;  // by priority, highest first; equal ones in the order added
    std::vector<PendingAdd> adds;
    std::vector<ConditionConnection> passThrough;
    bool stale = true;
    bool busy = false;  // inside update() or settle(): calls are recorded, applied by settle()
};

Layer* LayersImpl::find(const ActionMap& map) {
    for (Layer& layer : layers)
        if (layer.map == &map && !layer.removed) return &layer;
    return nullptr;
}

bool LayersImpl::needsRecompute() const {
    if (stale) return true;
    for (const Layer& layer : layers) {
        if (!layer.active) continue;
        const ActionMapImpl& map = *layer.map->m_impl;
        if (!map.current || map.current->serial != layer.serial) return true;
    }
    return false;
}

bool LayersImpl::passesThrough(const ActionCondition& condition) const {
    return std::any_of(passThrough.begin(), passThrough.end(),
                       [&](const ConditionConnection& c) { return c.connected() && c.condition() == &condition; });
}

void LayersImpl::recompute() {
    // What the enabled layers above the current one consume, sorted.
    std::vector<Control> consumed;
    for (Layer& layer : layers) {
        layer.serial = 0;
        layer.anyBlocked = false;
        layer.bindings.clear();
        if (!layer.active) continue;
        const boost::intrusive_ptr<const BindingSnapshot> snapshot = mapOf(*layer.map).snapshot();
        layer.serial = snapshot->serial;
        std::vector<SnapshotBinding> bindings(snapshot->bindings);
        std::vector<Control> mine;
        for (std::size_t i = 0; i < snapshot->count; ++i) {
            const ActionCondition& condition = *snapshot->bindings[i].condition;
            BindingDescription description;
            if (!condition.describe(description)) continue;
            const bool taken =
                std::any_of(description.controls.begin(), description.controls.end(),
                            [&](const Control& c) { return std::binary_search(consumed.begin(), consumed.end(), c); });
            if (taken) bindings[i].evaluator = blocked(bindings[i].evaluator);
            layer.anyBlocked = layer.anyBlocked || taken;
            if (!passesThrough(condition))
                mine.insert(mine.end(), description.controls.begin(), description.controls.end());
        }
        if (layer.anyBlocked) layer.bindings.swap(bindings);
        consumed.insert(consumed.end(), mine.begin(), mine.end());
        std::sort(consumed.begin(), consumed.end());
    }
    stale = false;
}

void LayersImpl::settle() {
    if (busy) return;
    busy = true;
    struct Settled {
        bool& busy;
        ~Settled() { busy = false; }
    } settled{busy};
    for (;;) {
        layers.erase(std::remove_if(layers.begin(), layers.end(), [](const Layer& l) { return l.removed; }),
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
        if (!switched->active) continue;
        // The map's conditions sample their devices anew: what is held now is no press.
        ActionMap& map = *switched->map;
        if (map.isStarted()) map.stop();
        map.start();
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
    impl.adds.push_back(detail::PendingAdd{&map, priority, enabled});
    impl.settle();
}

void ActionMapLayers::remove(const ActionMap& map) {
    LayersImpl& impl = *m_impl;
    if (Layer* layer = impl.find(map)) {
        layer->removed = true;
        layer->active = false;
    }
    impl.adds.erase(std::remove_if(impl.adds.begin(), impl.adds.end(),
                                   [&](const detail::PendingAdd& add) { return add.map == &map; }),
                    impl.adds.end());
    impl.stale = true;
    impl.settle();
}

void ActionMapLayers::setEnabled(ActionMap& map, bool enabled) {
    LayersImpl& impl = *m_impl;
    for (detail::PendingAdd& add : impl.adds)
        if (add.map == &map) add.enabled = enabled;
    if (Layer* layer = impl.find(map)) layer->enabled = enabled;
    impl.settle();
}

bool ActionMapLayers::isEnabled(const ActionMap& map) const {
    LayersImpl& impl = *m_impl;
    for (auto add = impl.adds.rbegin(); add != impl.adds.rend(); ++add)
        if (add->map == &map) return add->enabled;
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
            detail::ActionMapImpl& map = LayersImpl::mapOf(*layer.map);
            // A mask applies only to the bindings it was made for: a map changed by a layer above
            // in this very update is updated whole.
            if (layer.anyBlocked && map.current && map.current->serial == layer.serial)
                detail::updateBlocked(map, layer.bindings.data());
            else
                layer.map->update();
        }
    }
    impl.settle();
}

}  // namespace input
}  // namespace vesk
