// The repeat, charge, toggle and buffered-press interactions: what a press turns into over time.
#include <cmath>
#include <string>

#include <vesk/input/interactions.h>

#include "actions/conditions/condition_results.h"
#include "actions/conditions/description_text.h"
#include "actions/conditions/fast_path.h"
#include "actions/conditions/held_span.h"

namespace vesk {
namespace input {

RepeatInteraction::RepeatInteraction(SharedPtr<ActionCondition> inner, const FrameClock* clock, double delay,
                                     double interval, int limit)
    : TimedInteraction(std::move(inner), clock, delay),
      m_interval(interval > 0.0 ? interval : 0.0),
      m_limit(limit > 0 ? limit : 0),
      m_holding(false),
      m_repeats(0),
      m_since(0.0),
      m_slots(0.0) {}

RepeatInteraction::~RepeatInteraction() = default;

ActionCondition::Result RepeatInteraction::operator()() {
    vesk::math::Vector3 value;
    const bool held = detail::evaluatePart(m_inner.get(), value);
    const double time = now();
    if (!held) {
        m_holding = false;
        return detail::kFalseResult;
    }
    // The press itself, and a delay of 0 puts the first repeat one interval after it, not on it.
    const double firstSlot = m_duration > 0.0 ? 0.0 : 1.0;
    if (!m_holding) {
        m_holding = true;
        m_repeats = 0;
        m_since = time;
        m_slots = firstSlot;
        return {true, value};
    }
    if (time < m_since) {
        m_since = time;
        m_slots = firstSlot;
        return detail::kFalseResult;
    }
    if (m_limit > 0 && m_repeats >= m_limit) return detail::kFalseResult;
    const double past = time - m_since - m_duration;
    if (!(past >= -kSlack)) return detail::kFalseResult;
    // The repeat times reached: the delay's, then one per whole interval; with no interval, one
    // more at every evaluation.
    double reachedSlots = m_slots + 1.0;
    if (m_interval > 0.0) reachedSlots = std::isinf(m_interval) ? 1.0 : std::floor((past + kSlack) / m_interval) + 1.0;
    if (!(reachedSlots > m_slots)) return detail::kFalseResult;
    m_slots = reachedSlots;
    ++m_repeats;
    return {true, value};
}

bool RepeatInteraction::describe(BindingDescription& out) const {
    if (m_limit == 0)
        return detail::describeWrapped(m_inner.get(), "repeat",
                                       {detail::numberText(m_duration), detail::numberText(m_interval)}, out);
    const std::string limit = m_limit > kMaxDescribedLimit ? std::string() : std::to_string(m_limit);
    return detail::describeWrapped(m_inner.get(), "repeat_limit",
                                   {detail::numberText(m_duration), detail::numberText(m_interval), limit}, out);
}

void RepeatInteraction::resetState() { m_holding = false; }

ChargeInteraction::ChargeInteraction(SharedPtr<ActionCondition> inner, const FrameClock* clock, double seconds)
    : TimedInteraction(std::move(inner), clock, seconds), m_holding(false), m_since(0.0) {}

ChargeInteraction::~ChargeInteraction() = default;

ActionCondition::Result ChargeInteraction::operator()() {
    vesk::math::Vector3 value;
    const bool held = detail::evaluatePart(m_inner.get(), value);
    double heldFor = 0.0;
    if (!detail::followRelease(held, value, now(), m_holding, m_since, m_value, heldFor) || !reached(heldFor))
        return detail::kFalseResult;
    return {true, m_value};
}

double ChargeInteraction::getProgress() const {
    return m_holding ? detail::progressTowards(now() - m_since, m_duration, kSlack, false) : 0.0;
}

bool ChargeInteraction::describe(BindingDescription& out) const {
    return detail::describeWrapped(m_inner.get(), "charge", {detail::numberText(m_duration)}, out);
}

void ChargeInteraction::resetState() { m_holding = false; }

ToggleInteraction::ToggleInteraction(SharedPtr<ActionCondition> inner)
    : ConditionWrapper(std::move(inner)), m_on(false), m_last(false) {}

ToggleInteraction::~ToggleInteraction() = default;

ActionCondition::Result ToggleInteraction::operator()() {
    vesk::math::Vector3 value;
    const bool held = detail::evaluatePart(m_inner.get(), value);
    if (held && !m_last) {
        m_on = !m_on;
        m_value = value;
    }
    m_last = held;
    if (!m_on) return detail::kFalseResult;
    return {true, m_value};
}

bool ToggleInteraction::describe(BindingDescription& out) const {
    return detail::describeWrapped(m_inner.get(), "toggle", {}, out);
}

void ToggleInteraction::resetState() {
    m_on = false;
    m_last = false;
}

BufferedPressInteraction::BufferedPressInteraction(SharedPtr<ActionCondition> inner, const FrameClock* clock,
                                                   double seconds)
    : TimedInteraction(std::move(inner), clock, seconds),
      m_waiting(false),
      m_taken(false),
      m_last(false),
      m_pressedAt(0.0) {}

BufferedPressInteraction::~BufferedPressInteraction() = default;

ActionCondition::Result BufferedPressInteraction::operator()() {
    vesk::math::Vector3 value;
    const bool held = detail::evaluatePart(m_inner.get(), value);
    const double time = now();
    const bool pressed = held && !m_last;
    m_last = held;
    const bool deliver = m_taken;
    const vesk::math::Vector3 taken = m_value;
    m_taken = false;
    if (pressed) {
        m_waiting = true;
        m_pressedAt = time;
        m_value = value;
    } else if (m_waiting) {
        if (time < m_pressedAt) m_pressedAt = time;
        if (!within(time - m_pressedAt)) m_waiting = false;
    }
    if (!deliver) return detail::kFalseResult;
    return {true, taken};
}

bool BufferedPressInteraction::isWaiting() const { return m_waiting && within(now() - m_pressedAt); }

bool BufferedPressInteraction::take() {
    if (!isWaiting()) return false;
    m_waiting = false;
    m_taken = true;
    return true;
}

bool BufferedPressInteraction::describe(BindingDescription& out) const {
    return detail::describeWrapped(m_inner.get(), "buffer", {detail::numberText(m_duration)}, out);
}

void BufferedPressInteraction::resetState() {
    m_waiting = false;
    m_taken = false;
    m_last = false;
}

}  // namespace input
}  // namespace vesk
