// src/actions/conditions/modifiers.cpp
// Modifiers of a wrapped condition's value: scale, invert, clamp and dead zone.
#include <vesk/input/composites.h>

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

float axialDeadZone(float value, float deadZone) {
    const float clamped = detail::clampAxisValue(value);
    const float magnitude = detail::rescaleFromDeadZone(std::fabs(clamped), deadZone);
    return clamped < 0.0f ? -magnitude : magnitude;
}

}  // namespace

ScaleModifier::ScaleModifier(SharedPtr<ActionCondition> inner, const Vector3& factors)
    : ConditionWrapper(std::move(inner)), m_factors(factors) {}

ScaleModifier::~ScaleModifier() = default;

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

ClampModifier::ClampModifier(SharedPtr<ActionCondition> inner, float lower, float upper)
    : ConditionWrapper(std::move(inner)),
      m_lower(std::isnan(lower) ? -std::numeric_limits<float>::infinity() : lower),
      m_upper(std::isnan(upper) ? std::numeric_limits<float>::infinity() : upper) {
    if (m_lower > m_upper) std::swap(m_lower, m_upper);
}

ClampModifier::~ClampModifier() = default;

ActionCondition::Result ClampModifier::operator()() {
    Vector3 held;
    if (!detail::evaluatePart(m_inner.get(), held)) return detail::kFalseResult;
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

ActionCondition::Result DeadZoneModifier::operator()() {
    Vector3 v;
    if (!detail::evaluatePart(m_inner.get(), v)) return detail::kFalseResult;
    Vector3 out;
    switch (m_shape) {
        case DZS_AXIAL:
            out = {axialDeadZone(v.x, m_deadZone), axialDeadZone(v.y, m_deadZone), axialDeadZone(v.z, m_deadZone)};
            break;
        case DZS_RADIAL: {
            const Vector3 xy =
                detail::rescaleRadially(detail::clampAxisValue(v.x), detail::clampAxisValue(v.y), m_deadZone);
            out = {xy.x, xy.y, axialDeadZone(v.z, m_deadZone)};
            break;
        }
        default:
            return detail::kFalseResult;
    }
    if (out == Vector3::kZero) return detail::kFalseResult;
    return {true, out};
}

bool DeadZoneModifier::describe(BindingDescription& out) const {
    const char* name = m_shape == DZS_RADIAL ? "radial_dead_zone" : "dead_zone";
    if (!detail::describeWrapped(m_inner.get(), name, {detail::deadZoneText(m_deadZone)}, out)) return false;
    out.deadZone = m_deadZone;
    return true;
}

}  // namespace input
}  // namespace vesk
