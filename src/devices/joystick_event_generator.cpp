// Button, axis and hat events from a polled joystick.
#include <vesk/input/event_generators.h>

namespace vesk {
namespace input {
namespace {

// Grows the remembered state to `count` entries; it never shrinks, so a pad that briefly reports
// fewer controls keeps what was seen of the others.
template <typename T>
void growTo(std::vector<T>& states, std::size_t count, T initial) {
    // Only the new entries get `initial`, the resting value, so a control already pushed when it
    // is first polled is reported as a change.
    if (states.size() < count) states.resize(count, initial);
}

}  // namespace

JoystickEventGenerator::JoystickEventGenerator() : m_device(nullptr) {}

JoystickEventGenerator::~JoystickEventGenerator() = default;

void JoystickEventGenerator::update() {
    if (m_device == nullptr) return;
    // A poll returns false once a subscriber has left the generator without a device. The round
    // must end there, as the next poll asks m_device for its count straight away.
    if (!pollButtons()) return;
    if (!pollAxes()) return;
    pollHats();
}

bool JoystickEventGenerator::pollButtons() {
    const unsigned int count = m_device->getNumButtons();
    growTo<unsigned char>(m_buttonStates, count, 0);
    for (unsigned int i = 0; i < count; ++i) {
        // Read anew for each button, since a subscriber may have detached or replaced the device
        // in the firing before.
        JoystickDevice* device = m_device;
        if (device == nullptr) return false;
        const bool down = device->isButtonDown(i);
        if (down == (m_buttonStates[i] != 0)) continue;
        const JoystickEvent event{device, i};
        if (down)
            m_buttonDown(event);
        else
            m_buttonUp(event);
        // Stored only once the subscribers have returned: if one throws, the next update() reports
        // the change again.
        m_buttonStates[i] = down ? 1 : 0;
    }
    // The check in the loop comes before a firing, so a detach by a subscriber to the last button
    // shows only here.
    return m_device != nullptr;
}

bool JoystickEventGenerator::pollAxes() {
    const unsigned int count = m_device->getNumAxes();
    growTo(m_axisValues, count, 0.0f);
    for (unsigned int i = 0; i < count; ++i) {
        JoystickDevice* device = m_device;
        if (device == nullptr) return false;
        const float value = device->getAxis(i);
        // An exact comparison: the smallest change is an event, and a NaN, equal to nothing, is
        // reported on every update.
        if (value == m_axisValues[i]) continue;
        m_axisChange(JoystickAxisEvent{device, i, value});
        m_axisValues[i] = value;
    }
    return m_device != nullptr;
}

void JoystickEventGenerator::pollHats() {
    const unsigned int count = m_device->getNumHats();
    // Starts from centred, which is 16 and not 0, so a hat at rest fires nothing on the first
    // poll.
    growTo(m_hatValues, count, JoystickDevice::HAT_CENTERED);
    for (unsigned int i = 0; i < count; ++i) {
        JoystickDevice* device = m_device;
        if (device == nullptr) return;
        const unsigned short value = device->getHat(i);
        if (value == m_hatValues[i]) continue;
        m_hatChange(JoystickHatEvent{device, i, value});
        m_hatValues[i] = value;
    }
}

// Null or a device of another type leaves nothing attached. The remembered states stay, so the
// next update() compares the new pad with what was last reported.
void JoystickEventGenerator::attachDevice(InputDevice* device) { m_device = dynamic_cast<JoystickDevice*>(device); }

InputDevice* JoystickEventGenerator::detachDevice() {
    JoystickDevice* device = m_device;
    m_device = nullptr;
    return device;
}

void JoystickEventGenerator::subscribeToJoystickButtonDown(const Slot<void(const JoystickEvent&)>& slot) {
    m_buttonDown.connect(slot);
}

void JoystickEventGenerator::subscribeToJoystickButtonUp(const Slot<void(const JoystickEvent&)>& slot) {
    m_buttonUp.connect(slot);
}

void JoystickEventGenerator::subscribeToJoystickAxisChange(const Slot<void(const JoystickAxisEvent&)>& slot) {
    m_axisChange.connect(slot);
}

void JoystickEventGenerator::subscribeToJoystickHatChange(const Slot<void(const JoystickHatEvent&)>& slot) {
    m_hatChange.connect(slot);
}

}  // namespace input
}  // namespace vesk
