// Taking an action's buffered press: the game's jump asks for a press the player made a moment ago.
#include <vesk/input/action_map.h>
#include <vesk/input/interactions.h>

#include "actions/map/action_map_internal.h"

namespace vesk {
namespace input {

namespace {

// The buffered press in `condition`, looking through the wrappers around it, as states find
// timed interactions.
BufferedPressInteraction* findBuffered(ActionCondition* condition) {
    while (condition != nullptr) {
        if (auto* buffered = dynamic_cast<BufferedPressInteraction*>(condition)) return buffered;
        auto* wrapper = dynamic_cast<ConditionWrapper*>(condition);
        condition = wrapper != nullptr ? wrapper->getInner().get() : nullptr;
    }
    return nullptr;
}

}  // namespace

bool ActionMap::takeBufferedPress(const ActionId& id) {
    detail::Entry* entry = m_impl->findEntry(id.id());
    if (entry == nullptr || !entry->hasConditions()) return false;
    for (const SharedPtr<ActionCondition>& condition : *entry->conditions) {
        BufferedPressInteraction* buffered = findBuffered(condition.get());
        if (buffered != nullptr && buffered->take()) return true;
    }
    return false;
}

}  // namespace input
}  // namespace vesk
