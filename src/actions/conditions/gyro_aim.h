// The arithmetic of gyro aim, shared by its condition, its binding form and its benchmarks;
// internal.
#pragma once

#include <string>

#include <vesk/base/vector3.h>
#include <vesk/input/motion_conditions.h>

namespace vesk {
namespace input {
namespace detail {

/// The settings as the condition uses them: NaN as the default, negative rates and times as 0,
/// the relax factor at least 1, each upper bound at least its lower one.
GyroAimSettings cleanGyroAimSettings(const GyroAimSettings& settings);

/// The aim rate of `rate` (calibrated, the pad's axes) in `space`, with `gravity` the unit vector
/// of gravity in the pad: (x, y, 0), x to the right and y downwards, radians per second.
vesk::math::Vector3 gyroAimRate(const vesk::math::Vector3& rate, const vesk::math::Vector3& gravity, GyroSpace space,
                                float relax);

/// The sensitivity at `speed`: the low one up to the low speed, the high one from the high speed,
/// linear between.
float gyroSensitivity(const GyroAimSettings& settings, float speed);

/// Soft tiered smoothing of `aim` at `speed` over a step of `seconds`, with `smoothed` the
/// average carried from frame to frame; `aim` itself when no smoothing is asked for.
vesk::math::Vector3 smoothGyroAim(const GyroAimSettings& settings, const vesk::math::Vector3& aim, float speed,
                                  float seconds, vesk::math::Vector3& smoothed);

/// The binding-file text of gyro aim with those settings and, when not null, the ratchet's text;
/// empty when the ratchet's is.
std::string gyroAimText(const GyroAimSettings& settings, const std::string* ratchet);

}  // namespace detail
}  // namespace input
}  // namespace vesk
