// The flick stick: a stick's direction as the camera's heading, its turning as the camera's.
#include <algorithm>
#include <cmath>

#include <vesk/input/interactions.h>
#include <vesk/input/motion_conditions.h>

#include "actions/conditions/analog.h"
#include "actions/conditions/condition_results.h"
#include "actions/conditions/description_text.h"
#include "actions/conditions/frame_step.h"

namespace vesk {
namespace input {
namespace {

constexpr float kPi = 3.14159265358979f;

// An angle brought within -pi to pi, so that turning the stick across "down" is a small turn.
float wrapped(float angle) {
    while (angle > kPi) angle -= 2.0f * kPi;
    while (angle < -kPi) angle += 2.0f * kPi;
    return angle;
}

}  // namespace

FlickStickActionCondition::FlickStickActionCondition(JoystickDevice* pad, unsigned int xAxis, unsigned int yAxis,
                                                     const FrameClock* clock, double flickSeconds, float deadZone)
    : JoystickActionCondition(pad),
      m_xAxis(xAxis),
      m_yAxis(yAxis),
      m_clock(clock),
      m_flickSeconds(flickSeconds > 0.0 ? flickSeconds : 0.0),
      m_deadZone(std::min(detail::usableDeadZone(deadZone), 0.999f)),
      m_lastTime(detail::kNoTimeTaken),
      m_out(false),
      m_angle(0.0f),
      m_flickLeft(0.0f),
      m_flickTime(0.0),
      m_flickRate(0.0f) {}

FlickStickActionCondition::~FlickStickActionCondition() = default;

void FlickStickActionCondition::setClock(const FrameClock* clock) {
    m_clock = clock;
    m_lastTime = detail::kNoTimeTaken;
}

ActionCondition::Result FlickStickActionCondition::operator()() {
    const double seconds = detail::takeStep(m_clock, m_lastTime, kMaxStep);
    if (!reachable(std::max(m_xAxis, m_yAxis))) {
        m_out = false;
        m_flickLeft = 0.0f;
        return detail::kFalseResult;
    }
    const float x = detail::clampAxisValue(m_joystick->getAxis(m_xAxis));
    const float y = detail::clampAxisValue(m_joystick->getAxis(m_yAxis));
    const bool out = std::sqrt(x * x + y * y) > m_deadZone;
    float turn = 0.0f;
    if (out) {
        // Clockwise from up: y grows downwards.
        const float angle = std::atan2(x, -y);
        if (!m_out) {
            m_flickLeft = angle;
            m_flickTime = m_flickSeconds;
            m_flickRate = m_flickSeconds > 0.0 ? static_cast<float>(angle / m_flickSeconds) : 0.0f;
        } else {
            turn += wrapped(angle - m_angle);
        }
        m_angle = angle;
    }
    m_out = out;
    if (m_flickLeft != 0.0f) {
        if (m_flickTime <= seconds || m_flickRate == 0.0f) {
            turn += m_flickLeft;
            m_flickLeft = 0.0f;
        } else if (seconds > 0.0) {
            const float part = m_flickRate * static_cast<float>(seconds);
            turn += part;
            m_flickLeft -= part;
            m_flickTime -= seconds;
        }
    }
    if (turn == 0.0f || !stillConnected()) return detail::kFalseResult;
    return {true, {turn, 0.0f, 0.0f}};
}

void FlickStickActionCondition::onStartConditionProcessing() {
    JoystickActionCondition::onStartConditionProcessing();
    m_lastTime = detail::startTime(m_clock);
}

// A stick already out is no flick: it is taken as out, at its angle, with nothing to turn.
void FlickStickActionCondition::sample() {
    const float x = detail::clampAxisValue(m_joystick->getAxis(m_xAxis));
    const float y = detail::clampAxisValue(m_joystick->getAxis(m_yAxis));
    m_out = std::sqrt(x * x + y * y) > m_deadZone;
    m_angle = m_out ? std::atan2(x, -y) : 0.0f;
    m_flickLeft = 0.0f;
}

unsigned int FlickStickActionCondition::resync(bool) {
    const unsigned int count = m_joystick->getNumAxes();
    m_out = false;
    m_flickLeft = 0.0f;
    if (std::max(m_xAxis, m_yAxis) < count) sample();
    return count;
}

bool FlickStickActionCondition::describe(BindingDescription& out) const {
    out = BindingDescription();
    const Control stick{CTL_PAD_STICK, static_cast<int>(m_xAxis), static_cast<int>(m_yAxis)};
    out.controls.push_back(stick);
    out.deadZone = m_deadZone;
    const std::string name = controlName(stick);
    if (name.empty()) return true;
    out.text =
        "flick_stick(" + name + "," + detail::numberText(m_flickSeconds) + "," + detail::deadZoneText(m_deadZone) + ")";
    return true;
}

}  // namespace input
}  // namespace vesk
