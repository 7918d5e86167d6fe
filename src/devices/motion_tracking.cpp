// A pad's motion followed from its sensors: gravity, the gyroscope's bias, its calibration.
#include <vesk/input/motion_tracking.h>

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>

namespace vesk {
namespace input {
namespace {

using vesk::math::Vector3;

bool finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Gravity's direction is kept in doubles while it turns, so that thousands of small steps add
// no drift of their own.
struct Direction {
    double x, y, z;

    static Direction of(const Vector3& v) { return {v.x, v.y, v.z}; }
    double length() const { return std::sqrt(x * x + y * y + z * z); }
    Vector3 toVector() const { return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}; }
};

// `v` turned by the rotation whose axis and angle are `angle`'s direction and length.
Direction turned(const Direction& v, const Direction& angle) {
    const double theta = angle.length();
    if (!(theta > 0.0)) return v;
    const Direction k{angle.x / theta, angle.y / theta, angle.z / theta};
    const double c = std::cos(theta), s = std::sin(theta);
    const double dot = k.x * v.x + k.y * v.y + k.z * v.z;
    const Direction cross{k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x};
    return {v.x * c + cross.x * s + k.x * dot * (1.0 - c), v.y * c + cross.y * s + k.y * dot * (1.0 - c),
            v.z * c + cross.z * s + k.z * dot * (1.0 - c)};
}

bool normalised(Direction& v) {
    const double length = v.length();
    if (!(length > 1e-9)) return false;
    v = {v.x / length, v.y / length, v.z / length};
    return true;
}

}  // namespace

const char* gyroCalibrationStateName(GyroCalibrationState state) {
    switch (state) {
        case GCS_UNCALIBRATED:
            return "uncalibrated";
        case GCS_CALIBRATED:
            return "calibrated";
        case GCS_WAITING:
            return "waiting";
        case GCS_MEASURING:
            return "measuring";
    }
    return "";
}

void MotionTracker::setSettings(const MotionTrackingSettings& settings) {
    m_settings = settings;
    endStillness();
}

void MotionTracker::addReading(double seconds, const Vector3& rawRate, const Vector3& rawAcceleration,
                               bool hasAcceleration) {
    if (!std::isfinite(seconds) || !finite(rawRate) || (hasAcceleration && !finite(rawAcceleration))) {
        endStillness();
        return;
    }
    const Vector3 rate = motionReading(rawRate, PadMotion::kMaxAngularRate);
    const Vector3 acceleration =
        hasAcceleration ? motionReading(rawAcceleration, PadMotion::kMaxAcceleration) : Vector3::kZero;
    double step = 0.0;
    if (m_timeTaken) {
        step = seconds - m_lastTime;
        // The clock went back: a zero step, and a stillness that began later begins again here.
        if (step < 0.0) {
            step = 0.0;
            if (seconds < m_still.beganAt) endStillness();
        }
        if (step > kMaxStep) step = kMaxStep;
    }
    m_lastTime = seconds;
    m_timeTaken = true;

    const float force = acceleration.length();
    const bool usable = hasAcceleration && force >= 0.5f * kGravity && force <= 1.5f * kGravity;
    integrate(step, rate, acceleration, usable);
    observe(step, rate, acceleration, !hasAcceleration || usable);

    m_sum[0] += step * rate.x;
    m_sum[1] += step * rate.y;
    m_sum[2] += step * rate.z;
    m_updateSeconds += step;
    m_lastRate = rate;
    m_updateRead = true;
    m_quiet = false;
}

void MotionTracker::integrate(double step, const Vector3& rate, const Vector3& acceleration, bool usable) {
    Direction gravity = Direction::of(m_gravity);
    if (step > 0.0) {
        // Seen from the pad, what stays put in the world turns against the pad's own turn.
        gravity = turned(gravity, {-rate.x * step, -rate.y * step, -rate.z * step});
        if (!normalised(gravity)) gravity = Direction::of(m_gravity);
    }
    if (usable) {
        Direction down{-acceleration.x, -acceleration.y, -acceleration.z};
        normalised(down);
        if (!m_gravityPlaced) {
            gravity = down;
            m_gravityPlaced = true;
        } else if (step > 0.0) {
            const double pull =
                m_settings.gravitySeconds > 0.0 ? 1.0 - std::exp(-step / m_settings.gravitySeconds) : 1.0;
            Direction pulled{gravity.x + (down.x - gravity.x) * pull, gravity.y + (down.y - gravity.y) * pull,
                             gravity.z + (down.z - gravity.z) * pull};
            gravity = normalised(pulled) ? pulled : down;
        }
    }
    m_gravity = gravity.toVector();
}

void MotionTracker::observe(double step, const Vector3& rate, const Vector3& acceleration, bool steadyAcceleration) {
    const float limit = m_asked ? m_settings.askedStillRate : m_settings.stillRate;
    if (!steadyAcceleration || !(rate.length() < limit)) {
        endStillness();
        return;
    }
    if (!m_still.begun || !((acceleration - m_still.reference).length() <= m_settings.steadyAcceleration)) {
        endStillness();
        m_still.begun = true;
        m_still.beganAt = m_lastTime;
        m_still.reference = acceleration;
        return;
    }
    m_still.seconds += step;
    m_still.sum[0] += step * rate.x;
    m_still.sum[1] += step * rate.y;
    m_still.sum[2] += step * rate.z;
    if (!m_asked && !m_settings.automatic) return;
    const double needed = m_asked ? m_askedSeconds : m_settings.stillSeconds;
    if (!(m_still.seconds > 0.0) || m_still.seconds < needed) return;
    const double s = m_still.seconds;
    m_bias = {static_cast<float>(m_still.sum[0] / s), static_cast<float>(m_still.sum[1] / s),
              static_cast<float>(m_still.sum[2] / s)};
    m_calibrated = true;
    if (!m_still.counted) ++m_calibrations;
    m_still.counted = true;
    if (m_asked) {
        m_asked = false;
        endStillness();
    }
}

void MotionTracker::finishUpdate() {
    if (m_updateRead) {
        m_rate = m_updateSeconds > 0.0 ? Vector3(static_cast<float>(m_sum[0] / m_updateSeconds),
                                                 static_cast<float>(m_sum[1] / m_updateSeconds),
                                                 static_cast<float>(m_sum[2] / m_updateSeconds))
                                       : m_lastRate;
    }
    m_sum[0] = m_sum[1] = m_sum[2] = 0.0;
    m_updateSeconds = 0.0;
    m_updateRead = false;
}

void MotionTracker::onPadLeft() {
    m_quiet = true;
    m_timeTaken = false;
    m_rate = m_lastRate = Vector3::kZero;
    m_sum[0] = m_sum[1] = m_sum[2] = 0.0;
    m_updateSeconds = 0.0;
    m_updateRead = false;
    m_asked = false;
    endStillness();
}

void MotionTracker::setBias(const Vector3& bias) {
    m_bias = motionReading(bias, PadMotion::kMaxAngularRate);
    m_calibrated = true;
}

void MotionTracker::clearBias() {
    m_bias = Vector3::kZero;
    m_calibrated = false;
}

void MotionTracker::startCalibration(double seconds) {
    m_askedSeconds = std::isfinite(seconds) && seconds >= 0.0 ? seconds : m_settings.stillSeconds;
    m_asked = true;
    endStillness();
}

void MotionTracker::cancelCalibration() {
    if (!m_asked) return;
    m_asked = false;
    endStillness();
}

GyroCalibrationState MotionTracker::getCalibrationState() const {
    if (m_asked) return m_still.begun ? GCS_MEASURING : GCS_WAITING;
    return m_calibrated ? GCS_CALIBRATED : GCS_UNCALIBRATED;
}

PadMotionTracking::~PadMotionTracking() = default;

MotionTracker* findMotionTracker(JoystickDevice* pad) {
    PadMotionTracking* tracking = findDeviceFeature<PadMotionTracking>(pad);
    return tracking != nullptr ? &tracking->getMotionTracker() : nullptr;
}

// ---------------------------------------------------------------------------------------------

namespace {

const std::string* guidOf(const JoystickDevice* pad) {
    const PadInfo* info = findDeviceFeature<PadInfo>(pad);
    if (info == nullptr || info->getPadDetails().guid.empty()) return nullptr;
    return &info->getPadDetails().guid;
}

bool parseComponent(std::string_view text, float& value) {
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, value);
    return parsed.ec == std::errc() && parsed.ptr == end && std::isfinite(value);
}

void writeComponent(std::ostream& out, float value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    out.write(text, written.ptr - text);
}

}  // namespace

bool GyroBiases::rememberBias(const JoystickDevice* pad) {
    const std::string* guid = guidOf(pad);
    const PadMotionTracking* tracking = findDeviceFeature<PadMotionTracking>(pad);
    if (guid == nullptr || tracking == nullptr) return false;
    const MotionTracker& tracker = tracking->getMotionTracker();
    if (tracker.getCalibrationState() == GCS_UNCALIBRATED) return false;
    setBias(*guid, tracker.getBias());
    return true;
}

bool GyroBiases::applyBias(JoystickDevice* pad) const {
    const std::string* guid = guidOf(pad);
    MotionTracker* tracker = findMotionTracker(pad);
    Vector3 bias;
    if (guid == nullptr || tracker == nullptr || !findBias(*guid, bias)) return false;
    tracker->setBias(bias);
    return true;
}

bool GyroBiases::findBias(const std::string& guid, Vector3& bias) const {
    const auto found = m_biases.find(guid);
    if (found == m_biases.end()) return false;
    bias = found->second;
    return true;
}

void GyroBiases::setBias(const std::string& guid, const Vector3& bias) {
    if (guid.empty()) return;
    m_biases[guid] = motionReading(bias, PadMotion::kMaxAngularRate);
}

Result GyroBiases::read(std::istream& in) {
    std::string line;
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        const std::size_t equals = line.find('=');
        const std::string where = "line " + std::to_string(number) + ": ";
        if (equals == 0 || equals == std::string::npos)
            return Result::failure(RK_BAD_INPUT, where + "a bias is written guid=x,y,z");
        const std::string_view values = std::string_view(line).substr(equals + 1);
        float v[3] = {};
        std::size_t start = 0;
        for (int i = 0; i < 3; ++i) {
            const std::size_t comma = i < 2 ? values.find(',', start) : values.size();
            if (comma == std::string_view::npos || !parseComponent(values.substr(start, comma - start), v[i]))
                return Result::failure(RK_BAD_INPUT, where + "a bias is three finite numbers, x,y,z");
            start = comma + 1;
        }
        setBias(line.substr(0, equals), {v[0], v[1], v[2]});
    }
    if (in.bad()) return Result::failure(RK_READ_ERROR, "the biases could not be read to the end");
    return {};
}

void GyroBiases::write(std::ostream& out) const {
    for (const auto& [guid, bias] : m_biases) {
        out << guid << '=';
        writeComponent(out, bias.x);
        out << ',';
        writeComponent(out, bias.y);
        out << ',';
        writeComponent(out, bias.z);
        out << '\n';
    }
}

}  // namespace input
}  // namespace vesk
