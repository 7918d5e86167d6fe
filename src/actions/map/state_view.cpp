// A view of a map's states: the part of a query past the index, phases and prompt labels.
#include <vesk/input/state_view.h>

#include <vesk/input/action_map.h>
#include <vesk/input/device_features.h>

#include "actions/map/action_map_internal.h"

namespace vesk {
namespace input {

ActionStateView::ActionStateView(const ActionMap& map)
    : m_map(detail::MapAccess::partOf(map).get()), m_index(&m_map->stateView) {}

ActionState ActionStateView::findState(const ActionId& id) const {
    return m_map != nullptr ? m_map->stateOf(id.id()) : ActionState();
}

bool ActionStateView::hasPhase(const ActionId& id, ActionPhase phase) const {
    const ActionState state = getState(id);
    switch (phase) {
        case AP_STARTED:
            return state.started;
        case AP_PERFORMED:
            return state.held;
        case AP_ENDED:
            return state.ended && state.cancelReason == ACR_NONE;
        case AP_CANCELLED:
            return state.ended && state.cancelReason != ACR_NONE;
        case AP_PROGRESSED: {
            const detail::Entry* entry = state.bound ? m_map->findEntry(id.id()) : nullptr;
            if (entry == nullptr || !entry->isKept()) return false;
            const detail::Stretch* stretch = entry->statePool->stretch(entry->keptSlot);
            return stretch != nullptr && stretch->progressed;
        }
    }
    return false;
}

std::string ActionStateView::getControlLabel(const ActionId& id) const {
    const ActionState state = getState(id);
    if (state.control.kind == CTL_NONE) return {};
    if (state.device == nullptr) return controlLabel(state.control);
    if (state.control.kind == CTL_KEY) {
        if (const KeyLabels* layout = findKeyLabels(state.device)) {
            std::string label = layout->getKeyLabel(static_cast<KeyCode>(state.control.index));
            if (!label.empty()) return label;
        }
        return controlLabel(state.control);
    }
    return controlLabel(state.control, padTypeOf(state.device));
}

}  // namespace input
}  // namespace vesk
