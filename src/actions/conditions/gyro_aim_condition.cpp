// Gyro aim in a chosen space, softly smoothed, accelerated and ratcheted: the camera's turn.
#include <algorithm>
#include <cmath>
#include <string>

#include <vesk/input/interactions.h>
#include <vesk/input/motion_conditions.h>

#include "actions/conditions/condition_results.h"
#include "actions/conditions/description_text.h"
#include "actions/conditions/fast_path.h"
#include "actions/conditions/gyro_aim.h"

namespace vesk {
namespace input {
namespace {

using vesk::math::Vector3;

float orDefault(float value, float fallback) { return std::isnan(value) ? fallback : value; }
float rateOrZero(float value) { return value > 0.0f ? value : 0.0f; }

}  // namespace

const char* gyroSpaceName(GyroSpace space) {
    switch (space) {
        case GS_LOCAL:
            return "local";
        case GS_WORLD:
            return "world";
        case GS_PLAYER:
            return "player";
    }
    return "";
}

namespace detail {

GyroAimSettings cleanGyroAimSettings(const GyroAimSettings& settings) {
    const GyroAimSettings defaults;
    GyroAimSettings s = settings;
    if (s.space != GS_LOCAL && s.space != GS_WORLD && s.space != GS_PLAYER) s.space = defaults.space;
    s.relax = std::max(orDefault(s.relax, defaults.relax), 1.0f);
    s.deadZone = rateOrZero(orDefault(s.deadZone, defaults.deadZone));
    s.smoothingLow = rateOrZero(s.smoothingLow);
    s.smoothingHigh = std::max(rateOrZero(s.smoothingHigh), s.smoothingLow);
    s.smoothingSeconds = rateOrZero(orDefault(s.smoothingSeconds, defaults.smoothingSeconds));
    s.lowSensitivity = orDefault(s.lowSensitivity, defaults.lowSensitivity);
    s.highSensitivity = orDefault(s.highSensitivity, defaults.highSensitivity);
    if (!std::isfinite(s.lowSensitivity)) s.lowSensitivity = defaults.lowSensitivity;
    if (!std::isfinite(s.highSensitivity)) s.highSensitivity = defaults.highSensitivity;
    s.lowSpeed = rateOrZero(s.lowSpeed);
    s.highSpeed = std::max(rateOrZero(s.highSpeed), s.lowSpeed);
    if (s.ratchetMode != GRM_OFF_WHILE_HELD && s.ratchetMode != GRM_ON_WHILE_HELD) s.ratchetMode = GRM_OFF_WHILE_HELD;
    return s;
}

Vector3 gyroAimRate(const Vector3& rate, const Vector3& gravity, GyroSpace space, float relax) {
    switch (space) {
        case GS_LOCAL:
            break;
        case GS_WORLD: {
            // Up, against gravity; the pitch about the level axis to the player's right: the pad's
            // x axis, less its face's axis as the pad rolls (x rising puts the face to the left),
            // made level.
            const Vector3 up = -gravity;
            const float yaw = rate.x * up.x + rate.y * up.y + rate.z * up.z;
            Vector3 side{1.0f, -up.x, 0.0f};
            const float rise = side.x * up.x + side.y * up.y;
            side = side - up * rise;
            const float length = side.length();
            const float pitch =
                length > 1e-3f ? (rate.x * side.x + rate.y * side.y + rate.z * side.z) / length : rate.x;
            return {-yaw, -pitch, 0.0f};
        }
        case GS_PLAYER: {
            const float world = -(rate.y * gravity.y + rate.z * gravity.z);
            const float length = std::sqrt(rate.y * rate.y + rate.z * rate.z);
            const float yaw = std::min(length, std::fabs(world) * relax);
            return {world < 0.0f ? yaw : -yaw, -rate.x, 0.0f};
        }
    }
    return {-rate.y, -rate.x, 0.0f};
}

float gyroSensitivity(const GyroAimSettings& s, float speed) {
    if (!(speed > s.lowSpeed)) return s.lowSensitivity;
    if (!(speed < s.highSpeed)) return s.highSensitivity;
    const float t = (speed - s.lowSpeed) / (s.highSpeed - s.lowSpeed);
    return s.lowSensitivity + (s.highSensitivity - s.lowSensitivity) * t;
}

Vector3 smoothGyroAim(const GyroAimSettings& s, const Vector3& aim, float speed, float seconds, Vector3& smoothed) {
    if (!(s.smoothingHigh > 0.0f)) return aim;
    // The share that passes untouched grows from none at the low rate to all at the high one.
    float direct = 1.0f;
    if (!(speed >= s.smoothingHigh)) {
        direct = s.smoothingHigh > s.smoothingLow
                     ? std::max(0.0f, (speed - s.smoothingLow) / (s.smoothingHigh - s.smoothingLow))
                     : 0.0f;
    }
    const float pull = s.smoothingSeconds > 0.0f ? seconds / (s.smoothingSeconds + seconds) : 1.0f;
    const float rest = 1.0f - direct;
    smoothed.x += (aim.x * rest - smoothed.x) * pull;
    smoothed.y += (aim.y * rest - smoothed.y) * pull;
    return {aim.x * direct + smoothed.x, aim.y * direct + smoothed.y, 0.0f};
}

}  // namespace detail

GyroAimActionCondition::GyroAimActionCondition(JoystickDevice* pad, const FrameClock* clock,
                                               const GyroAimSettings& settings, SharedPtr<ActionCondition> ratchet)
    : JoystickActionCondition(pad),
      m_motion(nullptr),
      m_tracker(nullptr),
      m_ownTracker(false),
      m_clock(clock),
      m_settings(detail::cleanGyroAimSettings(settings)),
      m_ratchet(std::move(ratchet)),
      m_lastTime(0.0),
      m_timeTaken(false) {}

GyroAimActionCondition::~GyroAimActionCondition() = default;

void GyroAimActionCondition::setSettings(const GyroAimSettings& settings) {
    m_settings = detail::cleanGyroAimSettings(settings);
    m_smoothed = Vector3::kZero;
}

void GyroAimActionCondition::setClock(const FrameClock* clock) {
    m_clock = clock;
    m_timeTaken = false;
}

ActionCondition::Result GyroAimActionCondition::operator()() {
    double now = 0.0;
    double elapsed = 0.0;
    if (m_clock != nullptr) {
        now = m_clock->now();
        elapsed = m_timeTaken ? now - m_lastTime : 0.0;
        m_lastTime = now;
        m_timeTaken = true;
    }
    const auto seconds = static_cast<float>(std::clamp(elapsed, 0.0, kMaxStep));
    Vector3 ignored;
    const bool held = detail::evaluatePart(m_ratchet.get(), ignored);
    if (!reachable(0)) {
        m_smoothed = Vector3::kZero;
        return detail::kFalseResult;
    }
    if (m_ownTracker) {
        m_own.addReading(now, m_motion->getAngularRate(), m_motion->getAcceleration(), m_motion->hasAccelerometer());
        m_own.finishUpdate();
    }
    const bool off = m_ratchet && held == (m_settings.ratchetMode == GRM_OFF_WHILE_HELD);
    if (off) {
        m_smoothed = Vector3::kZero;
        return detail::kFalseResult;
    }
    if (!(seconds > 0.0f)) return detail::kFalseResult;
    const MotionTracker& tracker = m_ownTracker ? m_own : *m_tracker;
    Vector3 aim =
        detail::gyroAimRate(tracker.getCalibratedRate(), tracker.getGravity(), m_settings.space, m_settings.relax);
    float speed = std::sqrt(aim.x * aim.x + aim.y * aim.y);
    if (m_settings.deadZone > 0.0f) {
        if (!(speed > m_settings.deadZone)) {
            aim = Vector3::kZero;
        } else {
            aim = aim * ((speed - m_settings.deadZone) / speed);
        }
        speed = std::max(0.0f, speed - m_settings.deadZone);
    }
    const float sensitivity = detail::gyroSensitivity(m_settings, speed);
    aim = detail::smoothGyroAim(m_settings, aim, speed, seconds, m_smoothed);
    const Vector3 turned = aim * (sensitivity * seconds);
    if (turned == Vector3::kZero || !stillConnected()) return detail::kFalseResult;
    return {true, turned};
}

void GyroAimActionCondition::onStartConditionProcessing() {
    JoystickActionCondition::onStartConditionProcessing();
    if (m_ratchet) m_ratchet->onStartConditionProcessing();
    m_smoothed = Vector3::kZero;
    m_timeTaken = m_clock != nullptr;
    if (m_clock != nullptr) m_lastTime = m_clock->now();
}

void GyroAimActionCondition::onStopConditionProcessing() {
    if (m_ratchet) m_ratchet->onStopConditionProcessing();
}

unsigned int GyroAimActionCondition::resync(bool) {
    m_smoothed = Vector3::kZero;
    m_motion = findDeviceFeature<PadMotion>(m_joystick);
    if (m_motion == nullptr || !m_motion->hasGyro()) {
        m_motion = nullptr;
        m_tracker = nullptr;
        return 0;
    }
    m_motion->setMotionEnabled(true);
    m_tracker = findMotionTracker(m_joystick);
    m_ownTracker = m_tracker == nullptr;
    if (m_ownTracker) m_own.onPadLeft();
    return 1;
}

bool GyroAimActionCondition::describe(BindingDescription& out) const {
    BindingDescription ratchet;
    if (m_ratchet && !m_ratchet->describe(ratchet)) return false;
    out = BindingDescription();
    out.controls.push_back({CTL_PAD_GYRO, GA_AIM, 0});
    out.controls.insert(out.controls.end(), ratchet.controls.begin(), ratchet.controls.end());
    out.deadZone = m_settings.deadZone;
    out.text = detail::gyroAimText(m_settings, m_ratchet ? &ratchet.text : nullptr);
    return !out.text.empty();
}

namespace detail {

std::string gyroAimText(const GyroAimSettings& s, const std::string* ratchet) {
    std::string text = "gyro_aim(pad_gyro,";
    text += gyroSpaceName(s.space);
    if (s.space == GS_PLAYER) text += ",relax," + numberText(s.relax);
    text += ",dead_zone," + numberText(s.deadZone);
    if (s.smoothingHigh > 0.0f)
        text += ",smooth," + numberText(s.smoothingLow) + "," + numberText(s.smoothingHigh) + "," +
                numberText(s.smoothingSeconds);
    if (s.lowSensitivity == s.highSensitivity) {
        if (s.lowSensitivity != 1.0f) text += ",sensitivity," + numberText(s.lowSensitivity);
    } else {
        text += ",accel," + numberText(s.lowSensitivity) + "," + numberText(s.highSensitivity) + "," +
                numberText(s.lowSpeed) + "," + numberText(s.highSpeed);
    }
    if (ratchet != nullptr) {
        if (ratchet->empty()) return {};
        text += s.ratchetMode == GRM_ON_WHILE_HELD ? ",ratchet_on," : ",ratchet,";
        text += *ratchet;
    }
    return text + ")";
}

}  // namespace detail

}  // namespace input
}  // namespace vesk
