// What a controls menu asks of a map: the bindings with their descriptions, one binding replaced,
// an action's bindings on one kind of device replaced, the actions a control is bound to.
#include <vesk/input/action_map.h>
#include <vesk/input/controls.h>

#include <algorithm>

#include <boost/make_shared.hpp>

#include "actions/map/action_map_internal.h"
#include "actions/map/binding_devices.h"

namespace vesk {
namespace input {

using detail::ActionMapImpl;
using detail::ConditionList;

namespace {

// Whether the condition says it watches a control of `deviceType` first.
bool watchesDevice(const ActionCondition& condition, InputDeviceType deviceType) {
    BindingDescription description;
    return condition.describe(description) && !description.controls.empty() &&
           description.controls.front().deviceType() == deviceType;
}

bool watchesControl(const ActionCondition& condition, const Control& control) {
    BindingDescription description;
    if (!condition.describe(description)) return false;
    return std::any_of(description.controls.begin(), description.controls.end(),
                       [&](const Control& watched) { return controlsOverlap(watched, control); });
}

// A binding whose device is not known is on every device, as layers take it.
bool onDevices(const InputDevice* device, const BindingDevices& devices) {
    if (device == nullptr || device == devices.keyboard || device == devices.mouse) return true;
    return std::find(devices.gamepads.begin(), devices.gamepads.end(), device) != devices.gamepads.end();
}

// Whether the condition watches the control on one of `devices` (or on a device not known).
bool watchesControlOn(const ActionCondition& condition, const Control& control, const BindingDevices& devices) {
    std::vector<detail::DeviceControl> controls;
    if (!detail::describeOnDevices(condition, controls)) return false;
    return std::any_of(controls.begin(), controls.end(), [&](const detail::DeviceControl& watched) {
        return controlsOverlap(watched.control, control) && onDevices(watched.device, devices);
    });
}

using BindingFilter = boost::function<bool(const ActionCondition&)>;

std::vector<ActionId> actionsWith(const ActionMapImpl::Entries& entries, const BindingFilter& bound) {
    std::vector<ActionId> actions;
    for (const SharedPtr<ActionMap::ActionMapEntry>& entry : entries) {
        const SharedPtr<const ConditionList> conditions = entry->conditions;
        if (!conditions) continue;
        if (std::any_of(conditions->begin(), conditions->end(),
                        [&](const SharedPtr<ActionCondition>& c) { return bound(*c); }))
            actions.push_back(entry->result.id);
    }
    return actions;
}

}  // namespace

// The listings work on shares of the entries and their condition lists: `describe` is the game's
// code, and whatever it did to the map would not change what is being read.

std::vector<ActionMap::ActionBindings> ActionMap::listBindings() const {
    const ActionMapImpl::Entries entries = m_impl->entries;
    std::vector<ActionBindings> actions;
    actions.reserve(entries.size());
    for (const SharedPtr<ActionMapEntry>& entry : entries) {
        ActionBindings action{entry->result.id, {}};
        if (const SharedPtr<const ConditionList> conditions = entry->conditions) {
            action.bindings.reserve(conditions->size());
            for (const SharedPtr<ActionCondition>& condition : *conditions) {
                BindingInfo binding{ConditionConnection(m_impl, entry->result.id, entry, condition), false, {}};
                binding.described = condition->describe(binding.description);
                if (!binding.described) binding.description = BindingDescription();
                if (binding.described) binding.device = detail::firstDeviceOf(*condition);
                action.bindings.push_back(std::move(binding));
            }
        }
        actions.push_back(std::move(action));
    }
    return actions;
}

std::vector<ActionMap::ActionBindings> ActionMap::listBindings(const BindingDevices& devices) const {
    std::vector<ActionBindings> actions = listBindings();
    for (ActionBindings& action : actions) {
        std::vector<BindingInfo>& bindings = action.bindings;
        bindings.erase(std::remove_if(bindings.begin(), bindings.end(),
                                      [&](const BindingInfo& b) { return !onDevices(b.device, devices); }),
                       bindings.end());
    }
    return actions;
}

std::vector<ActionId> ActionMap::actionsBoundTo(const Control& control) const {
    const ActionMapImpl::Entries entries = m_impl->entries;
    return actionsWith(entries, [&control](const ActionCondition& c) { return watchesControl(c, control); });
}

std::vector<ActionId> ActionMap::actionsBoundTo(const Control& control, const BindingDevices& devices) const {
    const ActionMapImpl::Entries entries = m_impl->entries;
    return actionsWith(entries, [&](const ActionCondition& c) { return watchesControlOn(c, control, devices); });
}

ConditionConnection ActionMap::replace(const ConditionConnection& binding, SharedPtr<ActionCondition> condition) {
    // Copies: the stop notification may unbind, clear or destroy anything, the handle included.
    const SharedPtr<ActionMapImpl> map = m_impl;
    const ActionId id = binding.m_id;
    const detail::BindingKey named(binding);
    const ConditionConnection inert(id);
    if (!condition || binding.m_map.lock() != map) return inert;
    SharedPtr<ActionMapEntry> entry = map->entryOf(named);
    if (!entry) return inert;
    // What may fail is done before the stop: once the old condition is stopped, it is replaced.
    ConditionConnection connection(map, id, entry, condition);
    map->bindingsChanged();
    entry->editConditions();
    if (map->started) {
        (*ActionMapImpl::findCondition(*entry->conditions, named.key))->onStopConditionProcessing();
        entry = map->entryOf(named);
        if (!entry) return inert;  // else the same entry: the connection made above names it
        map->bindingsChanged();
    }
    ConditionList& conditions = entry->editConditions();
    *ActionMapImpl::findCondition(conditions, named.key) = condition;
    if (map->started) condition->onStartConditionProcessing();
    return connection;
}

std::vector<ConditionConnection> ActionMap::rebind(const ActionId& id, InputDeviceType deviceType,
                                                   const std::vector<SharedPtr<ActionCondition>>& conditions) {
    const SharedPtr<ActionMapImpl> map = m_impl;
    const SharedPtr<ActionMapEntry> entry = map->entryFor(id);
    std::vector<SharedPtr<ActionCondition>> removed;
    if (entry->conditions)
        for (const SharedPtr<ActionCondition>& condition : *entry->conditions)
            if (watchesDevice(*condition, deviceType)) removed.push_back(condition);
    std::vector<ConditionConnection> connections;
    connections.reserve(conditions.size());
    if (!removed.empty()) {
        // The list is made the entry's own before the stops, so that stopped conditions go.
        map->bindingsChanged();
        entry->editConditions();
    }
    if (map->started)
        for (const SharedPtr<ActionCondition>& condition : removed) condition->onStopConditionProcessing();
    if (!removed.empty() && entry->conditions) {
        map->bindingsChanged();
        ConditionList& list = entry->editConditions();
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const SharedPtr<ActionCondition>& c) {
                                      return std::find(removed.begin(), removed.end(), c) != removed.end();
                                  }),
                   list.end());
    }
    for (const SharedPtr<ActionCondition>& condition : conditions)
        if (condition) connections.push_back(ActionMapImpl::bind(map, id, condition));
    return connections;
}

}  // namespace input
}  // namespace vesk
