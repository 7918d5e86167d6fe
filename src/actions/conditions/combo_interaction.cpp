// The combo: steps that go down one after the other, each within an interval of the one before.
#include <vesk/input/interactions.h>

#include <algorithm>
#include <string>

#include "actions/conditions/condition_results.h"
#include "actions/conditions/description_text.h"
#include "actions/conditions/fast_path.h"

namespace vesk {
namespace input {
namespace {

// The pad condition a step is made of, through the wrappers around it; null for a step on no pad.
const JoystickActionCondition* padConditionOf(const ActionCondition* condition) {
    while (condition != nullptr) {
        if (const auto* pad = dynamic_cast<const JoystickActionCondition*>(condition)) return pad;
        const auto* wrapper = dynamic_cast<const ConditionWrapper*>(condition);
        condition = wrapper != nullptr ? wrapper->getInner().get() : nullptr;
    }
    return nullptr;
}

bool padAway(const JoystickActionCondition* step) {
    if (step == nullptr) return false;
    const JoystickDevice* pad = step->getJoystick();
    return pad != nullptr && !pad->isConnected();
}

}  // namespace

ComboInteraction::ComboInteraction(std::vector<SharedPtr<ActionCondition>> steps, const FrameClock* clock,
                                   double interval)
    : m_steps(std::move(steps)),
      m_held(m_steps.size(), 0),
      m_pads(m_steps.size(), nullptr),
      m_clock(clock),
      m_interval(interval > 0.0 ? interval : 0.0),
      m_done(0),
      m_lastAt(0.0),
      m_begunAgain(false) {
    for (std::size_t i = 0; i < m_steps.size(); ++i) m_pads[i] = padConditionOf(m_steps[i].get());
}

ComboInteraction::~ComboInteraction() = default;

SharedPtr<ActionCondition> ComboInteraction::getStep(std::size_t index) const {
    return index < m_steps.size() ? m_steps[index] : SharedPtr<ActionCondition>();
}

ActionCondition::Result ComboInteraction::operator()() {
    const double now = m_clock != nullptr ? m_clock->now() : 0.0;
    // Every step is evaluated, so that each one's edge state follows its device.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t expectedDown = kNone, otherDown = kNone;
    bool firstDown = false;
    vesk::math::Vector3 expectedValue;
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        vesk::math::Vector3 value;
        const bool held = detail::evaluatePart(m_steps[i].get(), value);
        const bool wentDown = held && m_held[i] == 0;
        // A step on a pad that is away counts as held from before: what the pad holds when it
        // comes back is no press.
        m_held[i] = held || padAway(m_pads[i]) ? 1 : 0;
        if (!wentDown) continue;
        if (i == 0) firstDown = true;
        if (i == m_done) {
            expectedDown = i;
            expectedValue = value;
        } else if (otherDown == kNone) {
            otherDown = i;
        }
    }
    m_begunAgain = false;
    if (m_steps.empty()) return detail::kFalseResult;
    if (now < m_lastAt) m_lastAt = now;  // time gone back counts as none
    const bool late = m_done > 0 && now - m_lastAt > m_interval + 1e-6;
    // A step that shares its control with the expected one goes down with it: the expected one wins.
    if (!late && expectedDown != kNone) {
        m_lastAt = now;
        if (++m_done < m_steps.size()) return detail::kFalseResult;
        m_done = 0;
        return {true, expectedValue};
    }
    const bool wasUnderWay = m_done > 0;
    if (late || otherDown != kNone) m_done = 0;
    // The step that broke the series may begin the next (a combo of one step never gets here).
    if (m_done == 0 && firstDown && (late || otherDown != kNone)) {
        m_done = 1;
        m_lastAt = now;
        m_begunAgain = wasUnderWay;
    }
    return detail::kFalseResult;
}

void ComboInteraction::onStopConditionProcessing() {
    for (const SharedPtr<ActionCondition>& step : m_steps)
        if (step) step->onStopConditionProcessing();
}

void ComboInteraction::onStartConditionProcessing() {
    for (const SharedPtr<ActionCondition>& step : m_steps)
        if (step) step->onStartConditionProcessing();
    // What is held at the start is held from before: it counts once it goes down again. The
    // steps are sampled now, so that what goes down between the start and the next evaluation
    // still counts.
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        vesk::math::Vector3 value;
        m_held[i] = detail::evaluatePart(m_steps[i].get(), value) || padAway(m_pads[i]) ? 1 : 0;
    }
    m_done = 0;
    m_begunAgain = false;
}

bool ComboInteraction::describe(BindingDescription& out) const {
    // An infinite interval has no text, and a combo without one would read back as another.
    const std::string interval = detail::numberText(m_interval);
    if (!detail::describeParts(m_steps.data(), m_steps.size(), "combo", interval, out)) return false;
    if (interval.empty()) out.text.clear();
    return true;
}

}  // namespace input
}  // namespace vesk
