// Movement and button events from a polled mouse.
#include <vesk/input/event_generators.h>

#include <algorithm>

namespace vesk {
namespace input {
namespace {

constexpr unsigned char kTrackedButtons = 3;

}  // namespace

MouseEventGenerator::MouseEventGenerator()
    : m_lastPosition(vesk::math::Vector3::kZero), m_buttonStates{false, false, false}, m_device(nullptr) {}

MouseEventGenerator::~MouseEventGenerator() = default;

void MouseEventGenerator::update() {
    MouseDevice* mouse = m_device;
    if (mouse == nullptr) return;
    const vesk::math::Vector3 position = mouse->getPosition();
    // Exact comparison on purpose: any change is movement, and a NaN always counts as one.
    if (position != m_lastPosition) {
        reportMovement(position);
        // Only a subscriber can have detached or replaced the device: read it anew after each firing.
        if ((mouse = m_device) == nullptr) return;
    }
    const unsigned char count = std::min(mouse->getNumButtons(), kTrackedButtons);
    for (unsigned char i = 0; i < count; ++i) {
        const bool down = mouse->isButtonDown(static_cast<MouseButton>(i));
        if (down == m_buttonStates[i]) continue;
        reportButton(i, down);
        if ((mouse = m_device) == nullptr) return;
    }
}

// Kept out of update() so that its no-change path stays small.
void MouseEventGenerator::reportMovement(const vesk::math::Vector3& position) {
    const vesk::math::Vector3 old = m_lastPosition;
    m_lastPosition = position;  // first, so that a throwing subscriber does not get it twice
    m_moved(position - old);
}

void MouseEventGenerator::reportButton(unsigned char button, bool down) {
    if (down)
        m_buttonDown(button);
    else
        m_buttonUp(button);
    m_buttonStates[button] = down;  // only once the subscribers have returned
}

void MouseEventGenerator::attachDevice(InputDevice* device) {
    m_device = dynamic_cast<MouseDevice*>(device);
    if (m_device != nullptr) m_lastPosition = m_device->getPosition();
}

InputDevice* MouseEventGenerator::detachDevice() {
    MouseDevice* device = m_device;
    m_device = nullptr;
    return device;
}

void MouseEventGenerator::resetPosition() {
    if (m_device != nullptr) m_lastPosition = m_device->getPosition();
}

void MouseEventGenerator::subscribeToMouseWheelDown(const Slot<void(const MouseWheelEvent&)>& slot) {
    m_wheelDown.connect(slot);
}

void MouseEventGenerator::subscribeToMouseWheelUp(const Slot<void(const MouseWheelEvent&)>& slot) {
    m_wheelUp.connect(slot);
}

Connection MouseEventGenerator::subscribeToMouseButtonDown(const Slot<void(unsigned char)>& slot) {
    return m_buttonDown.connect(slot);
}

Connection MouseEventGenerator::subscribeToMouseButtonUp(const Slot<void(unsigned char)>& slot) {
    return m_buttonUp.connect(slot);
}

Connection MouseEventGenerator::subscribeToMouseMoved(const Slot<void(const vesk::math::Vector3&)>& slot) {
    return m_moved.connect(slot);
}

}  // namespace input
}  // namespace vesk
