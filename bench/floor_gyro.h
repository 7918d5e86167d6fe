// The floors of gyro aim: minimal conditions of the benchmark's own, in a file of their own so
// that no call through their interface is seen through.
#pragma once

#include <memory>
#include <vector>

#include <vesk/input/device_features.h>
#include <vesk/input/interactions.h>
#include <vesk/input/motion_tracking.h>

namespace bench {

/// A virtual condition whose value is a vector, as a gyro condition's is.
class MinimalMotionCondition {
public:
    virtual ~MinimalMotionCondition() = default;
    virtual bool operator()(vesk::math::Vector3& value) = 0;
};

/// The floor of pad_gyro: reads the rate and multiplies it by the clock's step, nothing else.
std::unique_ptr<MinimalMotionCondition> makeMinimalGyroCondition(const vesk::input::PadMotion* motion,
                                                                 const vesk::input::FrameClock* clock);
/// The floor of player-space gyro aim with smoothing: the tracker's calibrated rate and gravity,
/// the player-space yaw, tiered smoothing between 0.05 and 0.2 rad/s over 0.125 s, times the
/// step, written by hand.
std::unique_ptr<MinimalMotionCondition> makeHandPlayerSmoothCondition(const vesk::input::MotionTracker* tracker,
                                                                      const vesk::input::FrameClock* clock);
/// Calls every condition once through its interface; returns how many held.
int motionConditionLoop(const std::vector<std::unique_ptr<MinimalMotionCondition>>& conditions);

}  // namespace bench
