// src/actions/conditions/condition_wrapper.cpp
// The base of conditions that wrap another: forwarding start and stop.
#include <vesk/input/action_conditions.h>

#include "actions/conditions/part_evaluation.h"

namespace vesk {
namespace input {

ConditionWrapper::ConditionWrapper(SharedPtr<ActionCondition> inner)
    : m_inner(std::move(inner)), m_innerKind(detail::partKindOf(m_inner.get())) {}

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
