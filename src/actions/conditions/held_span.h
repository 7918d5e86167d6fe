// What the interactions that measure a hold share: following a control from its press to its
// release, and how far a hold has come towards a duration.
#pragma once

#include <cmath>

#include <vesk/base/vector3.h>

namespace vesk {
namespace input {
namespace detail {

/// Follows a condition held and let go on the frame clock: true at the first evaluation that sees
/// it not hold after one that did, with the seconds from the first evaluation that saw it hold in
/// `heldFor`. `kept` is the value of the last evaluation that held. Time gone back during the hold
/// measures it again from the new time.
inline bool followRelease(bool held, const vesk::math::Vector3& value, double time, bool& holding, double& since,
                          vesk::math::Vector3& kept, double& heldFor) {
    if (held) {
        if (!holding || time < since) since = time;
        holding = true;
        kept = value;
        return false;
    }
    if (!holding) return false;
    holding = false;
    heldFor = time - since;
    return true;
}

/// How far `elapsed` seconds come towards `duration`, 0 to 1, once `complete` or within `slack` of
/// it 1; 0 for no time or an infinite duration.
inline double progressTowards(double elapsed, double duration, double slack, bool complete) {
    if (complete || elapsed >= duration - slack) return 1.0;
    if (!(elapsed > 0.0) || std::isinf(duration)) return 0.0;
    return elapsed / duration;
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
