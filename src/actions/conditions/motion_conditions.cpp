// Gyro aiming and tilt: conditions on a pad's motion sensors, found through its PadMotion.
#include <vesk/input/motion_conditions.h>

#include <algorithm>
#include <cmath>

#include <vesk/input/interactions.h>

#include "actions/conditions/analog.h"
#include "actions/conditions/condition_results.h"
#include "actions/conditions/description_text.h"
#include "actions/conditions/fast_path.h"
#include "actions/conditions/frame_step.h"

namespace vesk {
namespace input {
namespace {

using vesk::math::Vector3;

// The pad's motion feature, with its sensors turned on when it has the one wanted; null when
// it has none. Sensors that refuse to turn on read 0, which holds nothing.
PadMotion* motionOf(JoystickDevice* pad, bool (PadMotion::*has)() const) {
    PadMotion* motion = findDeviceFeature<PadMotion>(pad);
    if (motion == nullptr || !(motion->*has)()) return nullptr;
    motion->setMotionEnabled(true);
    return motion;
}

// `v` shortened by `deadZone` along its own direction; zero inside the dead zone.
Vector3 pastDeadZone(const Vector3& v, float deadZone) {
    const float length = v.length();
    if (!(length > deadZone)) return Vector3::kZero;
    const float kept = (length - deadZone) / length;
    return {v.x * kept, v.y * kept, v.z * kept};
}

// The rate of one axis, or aim's (-yaw, -pitch); false for an axis that names none.
bool gyroRate(const Vector3& rate, GyroAxis axis, Vector3& out) {
    switch (axis) {
        case GA_X:
            out = {rate.x, 0.0f, 0.0f};
            return true;
        case GA_Y:
            out = {rate.y, 0.0f, 0.0f};
            return true;
        case GA_Z:
            out = {rate.z, 0.0f, 0.0f};
            return true;
        case GA_AIM:
            out = {-rate.y, -rate.x, 0.0f};
            return true;
    }
    return false;
}

// Motion has no mode but continuous, which its text writes all the same, before the dead zone.
bool describeMotion(const Control& control, float deadZone, BindingDescription& out) {
    detail::describeControl(out, control, KAM_CONTINUOUS, true, deadZone);
    out.mode = -1;
    return true;
}

}  // namespace

GyroActionCondition::GyroActionCondition(JoystickDevice* pad, GyroAxis axis, const FrameClock* clock, float deadZone)
    : JoystickActionCondition(pad),
      m_motion(nullptr),
      m_axis(axis),
      m_clock(clock),
      m_deadZone(detail::usableDeadZone(deadZone)),
      m_lastTime(detail::kNoTimeTaken) {}

GyroActionCondition::~GyroActionCondition() = default;

void GyroActionCondition::setClock(const FrameClock* clock) {
    m_clock = clock;
    m_lastTime = detail::kNoTimeTaken;
}

void GyroActionCondition::setDeadZone(float deadZone) { m_deadZone = detail::usableDeadZone(deadZone); }

bool detail::ConditionAccess::turned(GyroActionCondition& c, const Vector3& raw, double elapsed, Vector3& value) {
    const auto seconds = static_cast<float>(countedStep(elapsed, GyroActionCondition::kMaxStep));
    if (!(seconds > 0.0f)) return false;
    Vector3 rate;
    if (!gyroRate(motionReading(raw, PadMotion::kMaxAngularRate), c.m_axis, rate)) return false;
    const Vector3 turned = pastDeadZone(rate, c.m_deadZone) * seconds;
    if (turned == Vector3::kZero || !c.stillConnected()) return false;
    value = turned;
    return true;
}

ActionCondition::Result GyroActionCondition::operator()() {
    Vector3 value;
    if (!detail::ConditionAccess::holds(*this, value)) return detail::kFalseResult;
    return {true, value};
}

void GyroActionCondition::onStartConditionProcessing() {
    JoystickActionCondition::onStartConditionProcessing();
    m_lastTime = detail::startTime(m_clock);
}

unsigned int GyroActionCondition::resync(bool) {
    m_motion = motionOf(m_joystick, &PadMotion::hasGyro);
    return m_motion != nullptr ? 1 : 0;
}

bool GyroActionCondition::describe(BindingDescription& out) const {
    return describeMotion({CTL_PAD_GYRO, m_axis, 0}, m_deadZone, out);
}

TiltActionCondition::TiltActionCondition(JoystickDevice* pad, TiltAxis axis, float deadZone)
    : JoystickActionCondition(pad), m_motion(nullptr), m_axis(axis), m_deadZone(detail::usableDeadZone(deadZone)) {}

TiltActionCondition::~TiltActionCondition() = default;

void TiltActionCondition::setDeadZone(float deadZone) { m_deadZone = detail::usableDeadZone(deadZone); }

ActionCondition::Result TiltActionCondition::operator()() {
    if (!reachable(0)) return detail::kFalseResult;
    const Vector3 force = motionReading(m_motion->getAcceleration(), PadMotion::kMaxAcceleration);
    const float length = force.length();
    if (!(length >= kMinAcceleration)) return detail::kFalseResult;
    const float x = -force.x / length;
    const float y = -force.z / length;
    Vector3 value;
    switch (m_axis) {
        case TA_X:
        case TA_Y: {
            const float v = m_axis == TA_X ? x : y;
            const float magnitude = detail::rescaleFromDeadZone(std::fabs(v), m_deadZone);
            value = {v < 0.0f ? -magnitude : magnitude, 0.0f, 0.0f};
            break;
        }
        case TA_XY:
            value = detail::rescaleRadially(x, y, m_deadZone);
            break;
        default:
            return detail::kFalseResult;
    }
    if (value == Vector3::kZero || !stillConnected()) return detail::kFalseResult;
    return {true, value};
}

unsigned int TiltActionCondition::resync(bool) {
    m_motion = motionOf(m_joystick, &PadMotion::hasAccelerometer);
    return m_motion != nullptr ? 1 : 0;
}

bool TiltActionCondition::describe(BindingDescription& out) const {
    return describeMotion({CTL_PAD_TILT, m_axis, 0}, m_deadZone, out);
}

}  // namespace input
}  // namespace vesk
