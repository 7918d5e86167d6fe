// Controls as the stretches of device state they watch, so that overlapping controls can be found.
#pragma once

#include <boost/container/static_vector.hpp>

#include <vesk/input/controls.h>

namespace vesk {
namespace input {
namespace detail {

/// A part of one control of a device: a key or button (`mask` 1), the halves of one axis (bit 0
/// positive, bit 1 negative) or the direction bits of one hat. Two spans overlap when they are on
/// the same control and one's bits contain the other's.
struct ControlSpan {
    int kind;  // a ControlKind; sticks are spans of CTL_PAD_AXIS
    int index;
    unsigned mask;

    bool operator<(const ControlSpan& other) const {
        return kind != other.kind ? kind < other.kind : index < other.index;
    }
};

/// At most three spans: `mouse_move` with the wheel has three axes.
using ControlSpans = boost::container::static_vector<ControlSpan, 3>;

/// The spans `control` covers; none for `CTL_NONE`.
ControlSpans spansOf(const Control& control);

inline bool spansOverlap(const ControlSpan& a, const ControlSpan& b) {
    const unsigned both = a.mask & b.mask;
    return a.kind == b.kind && a.index == b.index && both != 0 && (both == a.mask || both == b.mask);
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
