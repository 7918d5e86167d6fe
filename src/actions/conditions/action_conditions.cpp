// The condition interface's out-of-line parts and the keyboard condition.
#include <vesk/input/action_conditions.h>

#include "actions/conditions/fast_path.h"

namespace vesk {
namespace input {

ActionCondition::~ActionCondition() = default;

// A condition that does not override this stays undescribed, and so does any wrapper or composite
// that contains it.
bool ActionCondition::describe(BindingDescription&) const { return false; }

ActionConditionFactory& ActionConditionFactory::operator=(const ActionConditionFactory&) = default;

KeyboardActionCondition::KeyboardActionCondition(KeyboardDevice* keyboard, KeyCode key, KeyboardActionMode mode)
    : m_keyboard(keyboard), m_key(key), m_lastState(false), m_mode(mode) {}

KeyboardActionCondition::~KeyboardActionCondition() = default;

ActionCondition::Result KeyboardActionCondition::operator()() {
    return detail::ConditionAccess::holds(*this) ? detail::kTrueResult : detail::kFalseResult;
}

// Nothing to save: in the modes that use the last state, the next start reads it from the keyboard
// again.
void KeyboardActionCondition::onStopConditionProcessing() {}

// Takes the key's present state as the last one, so a key already held at the start is recorded as
// down. Continuous mode returns early because it needs no earlier state.
void KeyboardActionCondition::onStartConditionProcessing() {
    if (m_mode == KAM_CONTINUOUS || m_keyboard == nullptr) return;
    m_lastState = m_keyboard->isKeyDown(m_key);
}

}  // namespace input
}  // namespace vesk
