// The base of conditions that wrap another: forwarding start and stop.
#include <vesk/input/action_conditions.h>

#include "actions/conditions/fast_path.h"

namespace vesk {
namespace input {

ConditionWrapper::ConditionWrapper(SharedPtr<ActionCondition> inner) : m_inner(std::move(inner)) {}

ConditionWrapper::~ConditionWrapper() = default;

void ConditionWrapper::onStopConditionProcessing() {
    if (m_inner) m_inner->onStopConditionProcessing();
}

void ConditionWrapper::onStartConditionProcessing() {
    if (m_inner) m_inner->onStartConditionProcessing();
    resetState();
}

void ConditionWrapper::resetState() {}

}  // namespace input
}  // namespace vesk
