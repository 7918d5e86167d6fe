// The floors of gyro aim, out of the benchmarks' sight.
#include "floor_gyro.h"

#include <algorithm>
#include <cmath>

namespace bench {
namespace {

using vesk::math::Vector3;

class MinimalGyro : public MinimalMotionCondition {
public:
    MinimalGyro(const vesk::input::PadMotion* motion, const vesk::input::FrameClock* clock)
        : m_motion(motion), m_clock(clock), m_last(clock->now()) {}
    bool operator()(Vector3& value) override {
        const double now = m_clock->now();
        const auto step = static_cast<float>(now - m_last);
        m_last = now;
        const Vector3 rate = m_motion->getAngularRate();
        value = {-rate.y * step, -rate.x * step, 0.0f};
        return value.x != 0.0f || value.y != 0.0f;
    }

private:
    const vesk::input::PadMotion* m_motion;
    const vesk::input::FrameClock* m_clock;
    double m_last;
};

class HandPlayerSmooth : public MinimalMotionCondition {
public:
    HandPlayerSmooth(const vesk::input::MotionTracker* tracker, const vesk::input::FrameClock* clock)
        : m_tracker(tracker), m_clock(clock), m_last(clock->now()) {}
    bool operator()(Vector3& value) override {
        const double now = m_clock->now();
        const auto step = static_cast<float>(now - m_last);
        m_last = now;
        const Vector3 rate = m_tracker->getCalibratedRate();
        const Vector3 g = m_tracker->getGravity();
        const float world = -(rate.y * g.y + rate.z * g.z);
        const float yaw = std::min(std::sqrt(rate.y * rate.y + rate.z * rate.z), std::fabs(world) * 1.41f);
        const float x = world < 0.0f ? yaw : -yaw, y = -rate.x;
        const float speed = std::sqrt(x * x + y * y);
        const float direct = std::clamp((speed - 0.05f) / 0.15f, 0.0f, 1.0f);
        const float pull = step / (0.125f + step);
        m_smoothed.x += (x * (1.0f - direct) - m_smoothed.x) * pull;
        m_smoothed.y += (y * (1.0f - direct) - m_smoothed.y) * pull;
        value = {(x * direct + m_smoothed.x) * step, (y * direct + m_smoothed.y) * step, 0.0f};
        return value.x != 0.0f || value.y != 0.0f;
    }

private:
    const vesk::input::MotionTracker* m_tracker;
    const vesk::input::FrameClock* m_clock;
    double m_last;
    Vector3 m_smoothed;
};

}  // namespace

std::unique_ptr<MinimalMotionCondition> makeMinimalGyroCondition(const vesk::input::PadMotion* motion,
                                                                 const vesk::input::FrameClock* clock) {
    return std::make_unique<MinimalGyro>(motion, clock);
}

std::unique_ptr<MinimalMotionCondition> makeHandPlayerSmoothCondition(const vesk::input::MotionTracker* tracker,
                                                                      const vesk::input::FrameClock* clock) {
    return std::make_unique<HandPlayerSmooth>(tracker, clock);
}

int motionConditionLoop(const std::vector<std::unique_ptr<MinimalMotionCondition>>& conditions) {
    int held = 0;
    Vector3 value;
    for (const auto& condition : conditions) held += (*condition)(value) ? 1 : 0;
    return held;
}

}  // namespace bench
