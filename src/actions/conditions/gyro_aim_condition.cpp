// Gyro aim in a chosen space, softly smoothed, accelerated and ratcheted: the camera's turn.
#include <algorithm>
#include <cmath>
#include <string>

#include <vesk/input/interactions.h>
#include <vesk/input/motion_conditions.h>

#include "actions/conditions/condition_results.h"
#include "actions/conditions/description_text.h"
#include "actions/conditions/fast_path.h"
#include "actions/conditions/frame_step.h"

namespace vesk {
namespace input {
namespace {

using vesk::math::Vector3;

float orDefault(float value, float fallback) { return std::isnan(value) ? fallback : value; }
float rateOrZero(float value) { return value > 0.0f ? value : 0.0f; }

// The settings as the condition uses them: NaN as the default, negative rates and times as 0,
// the relax factor at least 1, each upper bound at least its lower one.
GyroAimSettings cleanSettings(const GyroAimSettings& settings) {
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

// The aim rate of `rate` (calibrated, the pad's axes) in `space`, with `gravity` the unit vector
// of gravity in the pad: (x, y, 0), x to the right and y downwards, radians per second.
[[gnu::always_inline]] inline Vector3 aimRate(const Vector3& rate, const Vector3& gravity, GyroSpace space,
                                              float relax) {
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

// The sensitivity at `speed`: the low one up to the low speed, the high one from the high speed,
// linear between.
[[gnu::always_inline]] inline float sensitivityAt(const GyroAimSettings& s, float speed) {
    if (!(speed > s.lowSpeed)) return s.lowSensitivity;
    if (!(speed < s.highSpeed)) return s.highSensitivity;
    const float t = (speed - s.lowSpeed) / (s.highSpeed - s.lowSpeed);
    return s.lowSensitivity + (s.highSensitivity - s.lowSensitivity) * t;
}

// Soft tiered smoothing of `aim` at `speed` over a step of `seconds` (more than 0), with
// `smoothed` the average carried from frame to frame; for settings that ask for smoothing.
[[gnu::always_inline]] inline Vector3 smoothAim(const GyroAimSettings& s, const Vector3& aim, float speed,
                                                float seconds, Vector3& smoothed) {
    // The share that passes untouched grows from none at the low rate to all at the high one.
    float direct = 1.0f;
    if (!(speed >= s.smoothingHigh)) {
        direct = s.smoothingHigh > s.smoothingLow
                     ? std::max(0.0f, (speed - s.smoothingLow) / (s.smoothingHigh - s.smoothingLow))
                     : 0.0f;
    }
    // No smoothing time pulls all the way: seconds is never 0 here.
    const float pull = seconds / (s.smoothingSeconds + seconds);
    const float rest = 1.0f - direct;
    smoothed.x += (aim.x * rest - smoothed.x) * pull;
    smoothed.y += (aim.y * rest - smoothed.y) * pull;
    return {aim.x * direct + smoothed.x, aim.y * direct + smoothed.y, 0.0f};
}

// The steps of the turn that cleaned settings ask for, as bits, tested at each evaluation
// without reading the settings.
constexpr unsigned char kDeadZoneStep = 1;
constexpr unsigned char kAccelerationStep = 2;
constexpr unsigned char kSmoothingStep = 4;

unsigned char stepsOf(const GyroAimSettings& s) {
    unsigned char steps = 0;
    if (s.deadZone > 0.0f) steps |= kDeadZoneStep;
    if (s.lowSensitivity != s.highSensitivity) steps |= kAccelerationStep;
    if (s.smoothingHigh > 0.0f) steps |= kSmoothingStep;
    return steps;
}

// The binding-file text of gyro aim with those settings and, when not null, the ratchet's text;
// empty when the ratchet's is.
std::string aimText(const GyroAimSettings& s, const std::string* ratchet) {
    std::string text = "gyro_aim(pad_gyro,";
    text += gyroSpaceName(s.space);
    if (s.space == GS_PLAYER) text += ",relax," + detail::numberText(s.relax);
    text += ",dead_zone," + detail::numberText(s.deadZone);
    if (s.smoothingHigh > 0.0f)
        text += ",smooth," + detail::numberText(s.smoothingLow) + "," + detail::numberText(s.smoothingHigh) + "," +
                detail::numberText(s.smoothingSeconds);
    if (s.lowSensitivity == s.highSensitivity) {
        if (s.lowSensitivity != 1.0f) text += ",sensitivity," + detail::numberText(s.lowSensitivity);
    } else {
        text += ",accel," + detail::numberText(s.lowSensitivity) + "," + detail::numberText(s.highSensitivity) + "," +
                detail::numberText(s.lowSpeed) + "," + detail::numberText(s.highSpeed);
    }
    if (ratchet != nullptr) {
        if (ratchet->empty()) return {};
        text += s.ratchetMode == GRM_ON_WHILE_HELD ? ",ratchet_on," : ",ratchet,";
        text += *ratchet;
    }
    return text + ")";
}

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

GyroAimActionCondition::GyroAimActionCondition(JoystickDevice* pad, const FrameClock* clock,
                                               const GyroAimSettings& settings, SharedPtr<ActionCondition> ratchet)
    : JoystickActionCondition(pad),
      m_motion(nullptr),
      m_tracker(nullptr),
      m_ownTracker(false),
      m_clock(clock),
      m_settings(cleanSettings(settings)),
      m_steps(stepsOf(m_settings)),
      m_ratchet(std::move(ratchet)),
      m_lastTime(detail::kNoTimeTaken),
      m_own() {}

GyroAimActionCondition::~GyroAimActionCondition() = default;

void GyroAimActionCondition::setSettings(const GyroAimSettings& settings) {
    m_settings = cleanSettings(settings);
    m_steps = stepsOf(m_settings);
    m_smoothed = Vector3::kZero;
}

void GyroAimActionCondition::setClock(const FrameClock* clock) {
    m_clock = clock;
    m_lastTime = detail::kNoTimeTaken;
}

namespace {

// A pad without a tracker of its own: the condition's is fed its readings at the clock's time.
[[gnu::noinline]] void feedOwn(MotionTracker& own, const PadMotion& motion, double now) {
    own.addReading(now, motion.getAngularRate(), motion.getAcceleration(), motion.hasAccelerometer());
    own.finishUpdate();
}

}  // namespace

// Past the step, when the binding has a ratchet, the pad offers no tracker or is not linked as
// last seen: whether the evaluation goes on. The ratchet is evaluated at every look, so that its
// own edge state follows its control.
[[gnu::noinline]] bool GyroAimActionCondition::goOn() {
    bool off = false;
    if (m_ratchet) {
        Vector3 ignored;
        off = detail::evaluatePart(m_ratchet.get(), ignored) == (m_settings.ratchetMode == GRM_OFF_WHILE_HELD);
    }
    if (!reachable(0)) {
        m_smoothed = Vector3::kZero;
        return false;
    }
    if (m_ownTracker) feedOwn(m_own, *m_motion, m_clock != nullptr ? m_lastTime : 0.0);
    if (!off) return true;
    m_smoothed = Vector3::kZero;
    return false;
}

// Inlined into both ways in: the interface and the fast path.
[[gnu::always_inline]] inline bool GyroAimActionCondition::turn(Vector3& value) {
    const auto seconds = static_cast<float>(detail::takeStep(m_clock, m_lastTime, kMaxStep));
    // The plain binding on a pad linked as last seen, as most are at most looks, in one test:
    // `reachable`'s quiet test, whose answer is then true and changes nothing; the rest apart.
    const bool linkedAsSeen = *m_changes == m_changesSeen && m_count != 0;
    const MotionTracker* tracker = m_tracker;  // the pad's, as its counts found it; null for none
    if (__builtin_expect(!linkedAsSeen || m_ratchet != nullptr || tracker == nullptr, 0)) {
        if (!goOn()) return false;
        tracker = m_ownTracker ? &m_own : m_tracker;
    }
    if (!(seconds > 0.0f)) return false;
    const GyroAimSettings& s = m_settings;
    Vector3 aim = aimRate(tracker->getCalibratedRate(), tracker->getGravity(), s.space, s.relax);
    float speed = std::sqrt(aim.x * aim.x + aim.y * aim.y);
    const unsigned char steps = m_steps;
    if ((steps & kDeadZoneStep) != 0) {
        if (!(speed > s.deadZone)) {
            aim = Vector3::kZero;
        } else {
            aim = aim * ((speed - s.deadZone) / speed);
        }
        speed = std::max(0.0f, speed - s.deadZone);
    }
    const float sensitivity = (steps & kAccelerationStep) != 0 ? sensitivityAt(s, speed) : s.lowSensitivity;
    if ((steps & kSmoothingStep) != 0) aim = smoothAim(s, aim, speed, seconds, m_smoothed);
    // Gyro aim's value has no z.
    const float x = aim.x * (sensitivity * seconds);
    const float y = aim.y * (sensitivity * seconds);
    if (detail::bothZero(x, y)) return false;
    // The connection asked without a call out of the library while the pad stays.
    if (!m_joystick->isConnected() && !stillConnected()) return false;
    value = {x, y, 0.0f};
    return true;
}

bool detail::ConditionAccess::holds(GyroAimActionCondition& c, Vector3& value) { return c.turn(value); }

ActionCondition::Result GyroAimActionCondition::operator()() {
    Vector3 value;
    if (!turn(value)) return detail::kFalseResult;
    return detail::heldResult(value);
}

void GyroAimActionCondition::onStartConditionProcessing() {
    JoystickActionCondition::onStartConditionProcessing();
    if (m_ratchet) m_ratchet->onStartConditionProcessing();
    m_smoothed = Vector3::kZero;
    m_lastTime = detail::startTime(m_clock);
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
    out.text = aimText(m_settings, m_ratchet ? &ratchet.text : nullptr);
    return !out.text.empty();
}

}  // namespace input
}  // namespace vesk
