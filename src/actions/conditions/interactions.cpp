// The frame clock and the hold, tap, multi-tap and chord interactions.
#include <vesk/input/interactions.h>

#include <cmath>

#include "actions/conditions/condition_results.h"
#include "actions/conditions/description_text.h"
#include "actions/conditions/fast_path.h"
#include "actions/conditions/held_span.h"

namespace vesk {
namespace input {
namespace {

// NaN fails the comparison too, so a negative, zero or NaN duration becomes 0. Positive infinity
// passes, and getProgress allows for it.
double usableDuration(double seconds) { return seconds > 0.0 ? seconds : 0.0; }

}  // namespace

// The time is finite from the start and both setters below keep it so. The difference of two times
// can therefore never be NaN, which the interactions rely on.
FrameClock::FrameClock(double seconds) : m_now(std::isfinite(seconds) ? seconds : 0.0) {}

void FrameClock::advance(double seconds) {
    // A finite step can still overflow to infinity; the time stays where it was then.
    const double next = m_now + seconds;
    // The same test refuses a NaN or infinite step. A negative step is taken, so time may run
    // backwards, and each interaction below allows for that.
    if (std::isfinite(next)) m_now = next;
}

void FrameClock::set(double seconds) {
    if (std::isfinite(seconds)) m_now = seconds;
}

TimedInteraction::TimedInteraction(SharedPtr<ActionCondition> inner, const FrameClock* clock, double duration)
    : ConditionWrapper(std::move(inner)), m_clock(clock), m_duration(usableDuration(duration)) {}

TimedInteraction::~TimedInteraction() = default;

HoldInteraction::HoldInteraction(SharedPtr<ActionCondition> inner, const FrameClock* clock, double seconds,
                                 bool continuous)
    : TimedInteraction(std::move(inner), clock, seconds),
      m_continuous(continuous),
      m_holding(false),
      m_held(false),
      m_since(0.0) {}

HoldInteraction::~HoldInteraction() = default;

// Measures how long the inner condition has held without a gap. One look at which it does not hold
// ends the hold, so an inner condition in an edge-triggered mode, which holds for a single look,
// is let go again at the next one.
ActionCondition::Result HoldInteraction::operator()() {
    vesk::math::Vector3 value;
    const bool held = detail::evaluatePart(m_inner.get(), value);
    const double time = now();
    if (!held) {
        m_holding = false;
        m_held = false;
        return detail::kFalseResult;
    }
    if (!m_holding) {
        m_holding = true;
        m_held = false;
        m_since = time;
    } else if (time < m_since) {
        // The clock was set back. With a start at 10 and the clock now at 2, the elapsed time
        // would stay negative until 10 came round again, so the hold is measured anew from 2.
        // m_held is kept, so a hold that was already reported is not reported twice.
        m_since = time;
    }
    if (!reached(time - m_since)) return detail::kFalseResult;
    // The continuous form returns before m_held is touched and holds at every look from here on;
    // the other form reports once and waits for the inner condition to be let go.
    if (m_continuous) return {true, value};
    if (m_held) return detail::kFalseResult;
    m_held = true;
    return {true, value};
}

double HoldInteraction::getProgress() const {
    return m_holding ? detail::progressTowards(now() - m_since, m_duration, kSlack, m_held) : 0.0;
}

bool HoldInteraction::describe(BindingDescription& out) const {
    return detail::describeWrapped(m_inner.get(), m_continuous ? "hold_continuous" : "hold",
                                   {detail::numberText(m_duration)}, out);
}

void HoldInteraction::resetState() {
    // m_since needs no reset, since the next press writes it whenever m_holding is false.
    m_holding = false;
    m_held = false;
}

TapInteraction::TapInteraction(SharedPtr<ActionCondition> inner, const FrameClock* clock, double seconds)
    : TimedInteraction(std::move(inner), clock, seconds), m_holding(false), m_since(0.0) {}

TapInteraction::~TapInteraction() = default;

ActionCondition::Result TapInteraction::operator()() {
    vesk::math::Vector3 value;
    const bool held = detail::evaluatePart(m_inner.get(), value);
    double heldFor = 0.0;
    if (!detail::followRelease(held, value, now(), m_holding, m_since, m_value, heldFor) || !within(heldFor))
        return detail::kFalseResult;
    return {true, m_value};
}

// Turns false as soon as the time has run out, even with the control still down, since the release
// can then no longer make a tap.
bool TapInteraction::isUnderWay() const { return m_holding && within(now() - m_since); }

bool TapInteraction::describe(BindingDescription& out) const {
    return detail::describeWrapped(m_inner.get(), "tap", {detail::numberText(m_duration)}, out);
}

void TapInteraction::resetState() { m_holding = false; }

MultiTapInteraction::MultiTapInteraction(SharedPtr<ActionCondition> inner, const FrameClock* clock, int count,
                                         double interval)
    : TimedInteraction(std::move(inner), clock, interval),
      m_count(count > 1 ? count : 1),
      m_taps(0),
      m_holding(false),
      m_begunAgain(false),
      m_pressedAt(0.0),
      m_releasedAt(0.0) {}

MultiTapInteraction::~MultiTapInteraction() = default;

ActionCondition::Result MultiTapInteraction::operator()() {
    vesk::math::Vector3 value;
    const bool held = detail::evaluatePart(m_inner.get(), value);
    const double time = now();
    m_begunAgain = false;
    if (held) {
        if (!m_holding) {
            // A press that comes too long after the last tap begins a new series.
            if (m_taps > 0 && !within(time - m_releasedAt)) {
                m_taps = 0;
                m_begunAgain = true;
            }
            m_pressedAt = time;
        } else if (time < m_pressedAt) {
            // The clock went back: the hold is measured again from the new time, as a tap's is.
            m_pressedAt = time;
        }
        m_holding = true;
        m_value = value;
        return detail::kFalseResult;
    }
    if (!m_holding) {
        // So is the pause after a tap, so that taps far apart never make a series.
        if (time < m_releasedAt) m_releasedAt = time;
        return detail::kFalseResult;
    }
    m_holding = false;
    if (!within(time - m_pressedAt)) {
        m_taps = 0;
        return detail::kFalseResult;
    }
    m_releasedAt = time;
    if (++m_taps < m_count) return detail::kFalseResult;
    m_taps = 0;
    return {true, m_value};
}

bool MultiTapInteraction::describe(BindingDescription& out) const {
    // A count no file holds gives no text, as a number no file holds does, so that nothing is
    // written that would not read back.
    const std::string count = m_count > kMaxDescribedCount ? std::string() : std::to_string(m_count);
    return detail::describeWrapped(m_inner.get(), "multi_tap", {count, detail::numberText(m_duration)}, out);
}

// A series that has run out reads as 0 here, although m_taps itself is cleared only by a later
// evaluation. While the control is down the time runs from the press, otherwise from the last
// release.
int MultiTapInteraction::getTapsDone() const {
    if (m_taps == 0) return 0;
    return within(now() - (m_holding ? m_pressedAt : m_releasedAt)) ? m_taps : 0;
}

// The second test covers the first press of a series, when no tap is done yet.
bool MultiTapInteraction::isUnderWay() const { return getTapsDone() > 0 || (m_holding && within(now() - m_pressedAt)); }

void MultiTapInteraction::resetState() {
    m_taps = 0;
    m_holding = false;
    m_begunAgain = false;
}

ChordInteraction::ChordInteraction(SharedPtr<ActionCondition> inner, SharedPtr<ActionCondition> modifier)
    : ConditionWrapper(std::move(inner)), m_modifier(std::move(modifier)) {}

ChordInteraction::~ChordInteraction() = default;

// Both parts are evaluated before either result is tested, so that an edge-triggered part follows
// its device even while the other does not hold. The value is the inner condition's; the modifier
// only permits it.
ActionCondition::Result ChordInteraction::operator()() {
    vesk::math::Vector3 value;
    const bool modified = detail::evaluatePart(m_modifier.get(), value);
    const bool held = detail::evaluatePart(m_inner.get(), value);
    if (!modified || !held) return detail::kFalseResult;
    return {true, value};
}

void ChordInteraction::onStopConditionProcessing() {
    ConditionWrapper::onStopConditionProcessing();
    if (m_modifier) m_modifier->onStopConditionProcessing();
}

// The base knows only the inner condition, so the modifier has to be started here, and stopped
// above, as well.
void ChordInteraction::onStartConditionProcessing() {
    ConditionWrapper::onStartConditionProcessing();
    if (m_modifier) m_modifier->onStartConditionProcessing();
}

bool ChordInteraction::describe(BindingDescription& out) const {
    if (!m_inner || !m_modifier) return false;
    BindingDescription modifier;
    // The modifier is described first, into a description of its own, so that its failure leaves
    // `out` untouched. The mode and dead zone in `out` are then the inner condition's.
    if (!m_modifier->describe(modifier) || !m_inner->describe(out)) return false;
    out.controls.insert(out.controls.end(), modifier.controls.begin(), modifier.controls.end());
    out.text = detail::wrappedText("chord", out.text, modifier.text);
    return true;
}

}  // namespace input
}  // namespace vesk
