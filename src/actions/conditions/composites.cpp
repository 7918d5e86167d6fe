// The axis and vector composites: parts evaluated in order, strengths combined.
#include <vesk/input/composites.h>

#include <cmath>

#include "actions/conditions/condition_results.h"
#include "actions/conditions/description_text.h"
#include "actions/conditions/fast_path.h"

namespace vesk {
namespace input {

using vesk::math::Vector3;

namespace {

// Evaluates a part and returns its strength (0 when it does not hold), setting `anyHeld` when it
// holds. A file-local function, so that the composites' evaluation inlines it.
inline float strength(ActionCondition* part, bool& anyHeld) {
    Vector3 value;
    if (!detail::evaluatePart(part, value)) return 0.0f;
    anyHeld = true;
    if (value == detail::kTrueResult.second) return 1.0f;  // a key or button, without a square root
    const float length = value.length();
    // A NaN length fails both comparisons and counts as no strength.
    return length > 1.0f ? 1.0f : (length > 0.0f ? length : 0.0f);
}

}  // namespace

CompositeCondition::~CompositeCondition() = default;

SharedPtr<ActionCondition> CompositeCondition::getPart(std::size_t index) const {
    if (index >= m_count) return {};
    return m_parts[index];
}

void CompositeCondition::onStopConditionProcessing() {
    for (std::size_t i = 0; i < m_count; ++i)
        if (m_parts[i]) m_parts[i]->onStopConditionProcessing();
}

void CompositeCondition::onStartConditionProcessing() {
    for (std::size_t i = 0; i < m_count; ++i)
        if (m_parts[i]) m_parts[i]->onStartConditionProcessing();
}

bool CompositeCondition::describeParts(const char* name, BindingDescription& out) const {
    return detail::describeParts(m_parts.data(), m_count, name, {}, out);
}

AxisComposite::AxisComposite(SharedPtr<ActionCondition> negative, SharedPtr<ActionCondition> positive)
    : CompositeCondition(2) {
    m_parts[0] = std::move(negative);
    m_parts[1] = std::move(positive);
}

AxisComposite::~AxisComposite() = default;

ActionCondition::Result AxisComposite::operator()() {
    bool anyHeld = false;
    const float negative = strength(m_parts[0].get(), anyHeld);
    const float positive = strength(m_parts[1].get(), anyHeld);
    if (!anyHeld) return detail::kFalseResult;
    return {true, Vector3(positive - negative, 0.0f, 0.0f)};
}

bool AxisComposite::describe(BindingDescription& out) const { return describeParts("axis", out); }

VectorComposite::VectorComposite(SharedPtr<ActionCondition> up, SharedPtr<ActionCondition> down,
                                 SharedPtr<ActionCondition> left, SharedPtr<ActionCondition> right)
    : CompositeCondition(4) {
    m_parts[0] = std::move(up);
    m_parts[1] = std::move(down);
    m_parts[2] = std::move(left);
    m_parts[3] = std::move(right);
}

VectorComposite::~VectorComposite() = default;

ActionCondition::Result VectorComposite::operator()() {
    bool anyHeld = false;
    const float up = strength(m_parts[0].get(), anyHeld);
    const float down = strength(m_parts[1].get(), anyHeld);
    const float left = strength(m_parts[2].get(), anyHeld);
    const float right = strength(m_parts[3].get(), anyHeld);
    if (!anyHeld) return detail::kFalseResult;
    const float x = right - left;
    const float y = down - up;
    const float length = std::sqrt(x * x + y * y);
    // Strengths are at most 1, so the length is finite; only a diagonal needs shortening.
    if (length <= 1.0f) return {true, Vector3(x, y, 0.0f)};
    return {true, Vector3(x / length, y / length, 0.0f)};
}

bool VectorComposite::describe(BindingDescription& out) const { return describeParts("vector", out); }

}  // namespace input
}  // namespace vesk
