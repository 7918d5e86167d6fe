// A mouse's pointer as its events move it, reported from one update to the next.
#pragma once

#include <vesk/base/vector3.h>
#include <vesk/input/input_devices.h>

namespace vesk {
namespace input {
namespace plugins {

/// Where a back end's events have taken the pointer (x, y, and the wheel in z) and what they
/// moved in counts, reported at each `advance`: between two updates the mouse reads the same.
/// The position range is the window's size unless the game sets one.
class PointerMotion {
public:
    /// An event put the pointer at (x, y).
    void moveTo(float x, float y) {
        m_incoming.x = x;
        m_incoming.y = y;
    }
    /// An event moved the pointer by (dx, dy) (a relative mode, where no place is told).
    void moveBy(float dx, float dy) {
        m_incoming.x += dx;
        m_incoming.y += dy;
    }
    /// The hand moved by (dx, dy) counts.
    void addCounts(float dx, float dy) {
        m_incomingCounts.x += dx;
        m_incomingCounts.y += dy;
    }
    /// The wheel turned by `z` (120 a notch).
    void addWheel(float z) { m_incoming.z += z; }
    /// The pointer is there now, reported at once, and the events go on from there.
    void place(const vesk::math::Vector3& position) { m_incoming = m_position = position; }
    /// At an update: the place the events reached, and their counts since the last update.
    void advance() {
        m_position = m_incoming;
        m_counts = m_incomingCounts;
        m_incomingCounts = vesk::math::Vector3::kZero;
    }

    const vesk::math::Vector3& getPosition() const { return m_position; }
    const vesk::math::Vector3& getCounts() const { return m_counts; }

    void setRange(const vesk::math::Vector3& lower, const vesk::math::Vector3& upper) {
        m_range = {lower, upper};
        m_rangeSet = true;
    }
    /// The range set, or the window's size (`width` at least 1) when none is.
    const MousePositionRange& getRange(int width, int height) const {
        if (!m_rangeSet)
            m_range = {{0.0f, 0.0f, 0.0f},
                       {static_cast<float>(width < 1 ? 1 : width), static_cast<float>(height), 0.0f}};
        return m_range;
    }

private:
    vesk::math::Vector3 m_incoming;  // where the events so far have taken it
    vesk::math::Vector3 m_position;  // what this update reports
    vesk::math::Vector3 m_incomingCounts;
    vesk::math::Vector3 m_counts;
    mutable MousePositionRange m_range;
    bool m_rangeSet = false;
};

}  // namespace plugins
}  // namespace input
}  // namespace vesk
