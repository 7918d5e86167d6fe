// The touch device's out-of-line parts, the screen's aspect, and the finger set back ends keep.
#include <vesk/input/touch_devices.h>

#include <algorithm>
#include <cmath>

namespace vesk {
namespace input {

TouchDevice::~TouchDevice() = default;
InputDeviceType TouchDevice::getType() const { return IDT_TOUCH; }

TouchAspect touchAspectOf(const TouchScreenSize& size) {
    if (size.width <= 0 || size.height <= 0) return {};
    const float width = static_cast<float>(size.width);
    const float height = static_cast<float>(size.height);
    const float shorter = std::min(width, height);
    return {width / shorter, height / shorter};
}

namespace {

float clampedPosition(float value, float before) {
    if (std::isnan(value)) return before;
    return std::clamp(value, 0.0f, 1.0f);
}

float clampedPressure(float value) { return std::isnan(value) ? 1.0f : std::clamp(value, 0.0f, 1.0f); }

}  // namespace

void TouchFingerSet::beginUpdate() {
    m_fingers.erase(std::remove_if(m_fingers.begin(), m_fingers.end(), [](const TouchFinger& f) { return !f.down; }),
                    m_fingers.end());
    for (TouchFinger& finger : m_fingers) finger.began = false;
}

TouchFinger* TouchFingerSet::findDown(std::int64_t id) {
    for (TouchFinger& finger : m_fingers)
        if (finger.down && finger.id == id) return &finger;
    return nullptr;
}

void TouchFingerSet::touch(std::int64_t id, float x, float y, float pressure) {
    // The system lost the lift of the finger before: that one ends here, and a new one starts.
    if (TouchFinger* old = findDown(id)) old->down = false;
    if (m_fingers.size() >= kMaxFingers) return;
    TouchFinger finger;
    finger.id = id;
    finger.x = finger.startX = clampedPosition(x, 0.0f);
    finger.y = finger.startY = clampedPosition(y, 0.0f);
    finger.pressure = clampedPressure(pressure);
    finger.down = true;
    finger.began = true;
    m_fingers.push_back(finger);
}

void TouchFingerSet::move(std::int64_t id, float x, float y, float pressure) {
    TouchFinger* finger = findDown(id);
    if (finger == nullptr) return;
    finger->x = clampedPosition(x, finger->x);
    finger->y = clampedPosition(y, finger->y);
    finger->pressure = clampedPressure(pressure);
}

void TouchFingerSet::lift(std::int64_t id, float x, float y) {
    TouchFinger* finger = findDown(id);
    if (finger == nullptr) return;
    finger->x = clampedPosition(x, finger->x);
    finger->y = clampedPosition(y, finger->y);
    finger->down = false;
}

void TouchFingerSet::lift(std::int64_t id) {
    if (TouchFinger* finger = findDown(id)) finger->down = false;
}

void TouchFingerSet::liftAll() {
    for (TouchFinger& finger : m_fingers) finger.down = false;
}

std::size_t TouchFingerSet::countDown() const {
    return static_cast<std::size_t>(
        std::count_if(m_fingers.begin(), m_fingers.end(), [](const TouchFinger& f) { return f.down; }));
}

TouchFinger TouchFingerSet::at(std::size_t index) const {
    return index < m_fingers.size() ? m_fingers[index] : TouchFinger();
}

}  // namespace input
}  // namespace vesk
