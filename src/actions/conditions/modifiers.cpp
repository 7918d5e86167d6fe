// Modifiers of a wrapped condition's value: scale, invert, clamp and dead zone.
#include <vesk/input/composites.h>

#include <vesk/input/interactions.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "actions/conditions/analog.h"
#include "actions/conditions/condition_results.h"
#include "actions/conditions/description_text.h"
#include "actions/conditions/fast_path.h"

namespace vesk {
namespace input {
namespace {

using vesk::math::Vector3;

float withoutNaN(float value) { return std::isnan(value) ? 0.0f : value; }

Vector3 withoutNaN(const Vector3& v) { return {withoutNaN(v.x), withoutNaN(v.y), withoutNaN(v.z)}; }

// What smoothing takes in: one infinite value would leave the smoothed one infinite, then NaN, for good.
float finiteOrZero(float value) { return std::isfinite(value) ? value : 0.0f; }

Vector3 finiteOrZero(const Vector3& v) { return {finiteOrZero(v.x), finiteOrZero(v.y), finiteOrZero(v.z)}; }

// `from` moved `share` of the way to `to`, in double so that no difference of huge values overflows.
float towards(float from, float to, double share) {
    return static_cast<float>(static_cast<double>(from) + (static_cast<double>(to) - from) * share);
}

// The sign is set aside for the rescaling, which works on a magnitude, and put back afterwards.
float axialDeadZone(float value, float deadZone) {
    const float clamped = detail::clampAxisValue(value);
    const float magnitude = detail::rescaleFromDeadZone(std::fabs(clamped), deadZone);
    return clamped < 0.0f ? -magnitude : magnitude;
}

// NaN has to be caught first, since std::clamp would hand it back. It becomes 1, the exponent that
// leaves values unchanged.
float usableExponent(float exponent) {
    if (std::isnan(exponent)) return 1.0f;
    return std::clamp(exponent, ResponseCurveModifier::kMinExponent, ResponseCurveModifier::kMaxExponent);
}

// The curve is applied to the magnitude, because std::pow of a negative base with a fractional
// exponent is NaN. With exponent 2, -0.5 becomes -0.25 and keeps its direction.
float curved(float value, float exponent) {
    if (std::isnan(value)) return 0.0f;
    const float magnitude = std::pow(std::fabs(value), exponent);
    return value < 0.0f ? -magnitude : magnitude;
}

// Negative, zero and NaN times become 0, which means no smoothing; infinity becomes the longest
// time allowed.
double usableSeconds(double seconds) {
    if (!(seconds > 0.0)) return 0.0;
    return std::min(seconds, SmoothingModifier::kMaxSeconds);
}

// A smoothed value this close to 0 in every component has died away.
constexpr float kSettled = 0.001f;

bool settled(const Vector3& v) {
    return std::fabs(v.x) < kSettled && std::fabs(v.y) < kSettled && std::fabs(v.z) < kSettled;
}

}  // namespace

ScaleModifier::ScaleModifier(SharedPtr<ActionCondition> inner, const Vector3& factors)
    : ConditionWrapper(std::move(inner)), m_factors(factors) {}

ScaleModifier::~ScaleModifier() = default;

// Only the value is changed, never whether the condition holds: a factor of 0 gives a condition
// that holds with a zero value. A product such as 0 times infinity is NaN and is passed on as 0.
ActionCondition::Result ScaleModifier::operator()() {
    Vector3 v;
    if (!detail::evaluatePart(m_inner.get(), v)) return detail::kFalseResult;
    return {true, withoutNaN(Vector3(v.x * m_factors.x, v.y * m_factors.y, v.z * m_factors.z))};
}

bool ScaleModifier::describe(BindingDescription& out) const {
    return detail::describeWrapped(
        m_inner.get(), "scale",
        {detail::numberText(m_factors.x), detail::numberText(m_factors.y), detail::numberText(m_factors.z)}, out);
}

InvertModifier::InvertModifier(SharedPtr<ActionCondition> inner, bool x, bool y, bool z)
    : ConditionWrapper(std::move(inner)), m_signs(x ? -1.0f : 1.0f, y ? -1.0f : 1.0f, z ? -1.0f : 1.0f) {}

InvertModifier::~InvertModifier() = default;

ActionCondition::Result InvertModifier::operator()() {
    Vector3 v;
    if (!detail::evaluatePart(m_inner.get(), v)) return detail::kFalseResult;
    return {true, withoutNaN(Vector3(v.x * m_signs.x, v.y * m_signs.y, v.z * m_signs.z))};
}

bool InvertModifier::describe(BindingDescription& out) const {
    std::string axes;
    if (invertsX()) axes += 'x';
    if (invertsY()) axes += 'y';
    if (invertsZ()) axes += 'z';
    // Inverting nothing is no form a file holds: an empty argument leaves the text empty.
    return detail::describeWrapped(m_inner.get(), "invert", {axes}, out);
}

// A NaN bound means no bound on that side.
ClampModifier::ClampModifier(SharedPtr<ActionCondition> inner, float lower, float upper)
    : ConditionWrapper(std::move(inner)),
      m_lower(std::isnan(lower) ? -std::numeric_limits<float>::infinity() : lower),
      m_upper(std::isnan(upper) ? std::numeric_limits<float>::infinity() : upper) {
    // std::clamp requires the lower bound not to exceed the upper, so bounds given as (1, -1) are
    // taken as (-1, 1). The NaN bounds must be gone by now, as a comparison with NaN would never
    // swap.
    if (m_lower > m_upper) std::swap(m_lower, m_upper);
}

ClampModifier::~ClampModifier() = default;

ActionCondition::Result ClampModifier::operator()() {
    Vector3 held;
    if (!detail::evaluatePart(m_inner.get(), held)) return detail::kFalseResult;
    // Taken out before clamping, since std::clamp lets NaN through. All three components are
    // clamped, the unused ones too: a button's (1, 0, 0) clamped to 0.2 and 0.5 becomes (0.5, 0.2,
    // 0.2).
    const Vector3 v = withoutNaN(held);
    return {true, Vector3(std::clamp(v.x, m_lower, m_upper), std::clamp(v.y, m_lower, m_upper),
                          std::clamp(v.z, m_lower, m_upper))};
}

bool ClampModifier::describe(BindingDescription& out) const {
    return detail::describeWrapped(m_inner.get(), "clamp", {detail::numberText(m_lower), detail::numberText(m_upper)},
                                   out);
}

DeadZoneModifier::DeadZoneModifier(SharedPtr<ActionCondition> inner, float deadZone, DeadZoneShape shape)
    : ConditionWrapper(std::move(inner)), m_deadZone(detail::usableDeadZone(deadZone)), m_shape(shape) {}

DeadZoneModifier::~DeadZoneModifier() = default;

// Unlike the other modifiers that work on a single look, this one can turn a held condition into
// one that does not hold.
ActionCondition::Result DeadZoneModifier::operator()() {
    Vector3 v;
    if (!detail::evaluatePart(m_inner.get(), v)) return detail::kFalseResult;
    Vector3 out;
    switch (m_shape) {
        case DZS_AXIAL:
            out = {axialDeadZone(v.x, m_deadZone), axialDeadZone(v.y, m_deadZone), axialDeadZone(v.z, m_deadZone)};
            break;
        // x and y are treated as one stick, so that its direction counts as a whole; z has no
        // partner and gets the axial form.
        case DZS_RADIAL: {
            const Vector3 xy =
                detail::rescaleRadially(detail::clampAxisValue(v.x), detail::clampAxisValue(v.y), m_deadZone);
            out = {xy.x, xy.y, axialDeadZone(v.z, m_deadZone)};
            break;
        }
        default:
            // A shape outside the enumeration never holds.
            return detail::kFalseResult;
    }
    // When every component has fallen inside the dead zone the control counts as at rest; one
    // component left over is enough to hold.
    if (out == Vector3::kZero) return detail::kFalseResult;
    return {true, out};
}

bool DeadZoneModifier::describe(BindingDescription& out) const {
    const char* name = m_shape == DZS_RADIAL ? "radial_dead_zone" : "dead_zone";
    if (!detail::describeWrapped(m_inner.get(), name, {detail::deadZoneText(m_deadZone)}, out)) return false;
    // Set after describeWrapped, which fills `out` from the inner condition, so that this dead
    // zone replaces the inner one's.
    out.deadZone = m_deadZone;
    return true;
}

ResponseCurveModifier::ResponseCurveModifier(SharedPtr<ActionCondition> inner, const Vector3& exponents)
    : ConditionWrapper(std::move(inner)),
      m_exponents(usableExponent(exponents.x), usableExponent(exponents.y), usableExponent(exponents.z)) {}

ResponseCurveModifier::~ResponseCurveModifier() = default;

ActionCondition::Result ResponseCurveModifier::operator()() {
    Vector3 v;
    if (!detail::evaluatePart(m_inner.get(), v)) return detail::kFalseResult;
    return {true,
            withoutNaN(Vector3(curved(v.x, m_exponents.x), curved(v.y, m_exponents.y), curved(v.z, m_exponents.z)))};
}

bool ResponseCurveModifier::describe(BindingDescription& out) const {
    const Vector3& e = m_exponents;
    // One number stands for three equal exponents, as in "curve(inner,2)"; otherwise all three are
    // written in the order x, y, z.
    if (e.x == e.y && e.y == e.z)
        return detail::describeWrapped(m_inner.get(), "curve", {detail::numberText(e.x)}, out);
    return detail::describeWrapped(m_inner.get(), "curve",
                                   {detail::numberText(e.x), detail::numberText(e.y), detail::numberText(e.z)}, out);
}

// Smooths over a number of looks. m_frames of at least 1 marks this form, and m_quietFrames starts
// full because nothing has been held yet.
SmoothingModifier::SmoothingModifier(SharedPtr<ActionCondition> inner, int frames)
    : ConditionWrapper(std::move(inner)),
      m_clock(nullptr),
      m_frames(std::clamp(frames, 1, kMaxFrames)),
      m_seconds(0.0),
      m_history(static_cast<std::size_t>(m_frames)),
      m_next(0),
      m_quietFrames(m_frames),
      m_lastAt(0.0),
      m_started(false) {}

// Smooths over time. m_frames of 0 marks this form; the history stays empty, and operator() must
// not reach the ring code, whose modulo would divide by zero.
SmoothingModifier::SmoothingModifier(SharedPtr<ActionCondition> inner, const FrameClock* clock, double seconds)
    : ConditionWrapper(std::move(inner)),
      m_clock(clock),
      m_frames(0),
      m_seconds(usableSeconds(seconds)),
      m_next(0),
      m_quietFrames(0),
      m_lastAt(0.0),
      m_started(false) {}

SmoothingModifier::~SmoothingModifier() = default;

ActionCondition::Result SmoothingModifier::operator()() {
    Vector3 v;
    const bool held = detail::evaluatePart(m_inner.get(), v);
    const Vector3 target = held ? finiteOrZero(v) : Vector3::kZero;
    if (m_frames > 0) {
        // The ring holds the last values; their mean is summed afresh, so no rounding gathers.
        m_history[m_next] = target;
        m_next = (m_next + 1) % m_history.size();
        m_quietFrames = held ? 0 : std::min(m_quietFrames + 1, m_frames);
        if (m_quietFrames >= m_frames) return detail::kFalseResult;
        double x = 0.0, y = 0.0, z = 0.0;
        for (const Vector3& past : m_history) {
            x += past.x;
            y += past.y;
            z += past.z;
        }
        const double n = m_frames;
        return {true, Vector3(static_cast<float>(x / n), static_cast<float>(y / n), static_cast<float>(z / n))};
    }
    const double now = m_clock != nullptr ? m_clock->now() : 0.0;
    const double dt = m_started && now > m_lastAt ? now - m_lastAt : 0.0;
    m_lastAt = now;
    if (!m_started || m_seconds == 0.0) {
        m_value = target;
    } else {
        const double share = 1.0 - std::exp(-dt / m_seconds);
        m_value = Vector3(towards(m_value.x, target.x, share), towards(m_value.y, target.y, share),
                          towards(m_value.z, target.z, share));
    }
    m_started = true;
    if (!held && settled(m_value)) {
        m_value = Vector3::kZero;
        return detail::kFalseResult;
    }
    return {true, m_value};
}

bool SmoothingModifier::describe(BindingDescription& out) const {
    if (m_frames > 0) return detail::describeWrapped(m_inner.get(), "smooth", {std::to_string(m_frames)}, out);
    return detail::describeWrapped(m_inner.get(), "smooth_time", {detail::numberText(m_seconds)}, out);
}

// Called by the base each time processing starts, after the inner condition has been started, so
// that no value from before fades into the new run. m_lastAt can stay, because it is not read
// while m_started is false.
void SmoothingModifier::resetState() {
    std::fill(m_history.begin(), m_history.end(), Vector3::kZero);
    m_next = 0;
    m_quietFrames = m_frames;
    m_value = Vector3::kZero;
    m_started = false;
}

}  // namespace input
}  // namespace vesk
