// src/devices/keyboard_event_generator.cpp
// Key-down and key-up events from a polled keyboard.
#include <vesk/input/event_generators.h>

#include <algorithm>

namespace vesk {
namespace input {

KeyboardEventGenerator::KeyboardEventGenerator() : m_device(nullptr) {
    std::fill(std::begin(m_keyStates), std::end(m_keyStates), false);
}

KeyboardEventGenerator::~KeyboardEventGenerator() = default;

void KeyboardEventGenerator::update() {
    for (unsigned int code = 0; code < 256; ++code) {
        // Read anew before each query: a subscriber may have detached or replaced the device.
        InputDevice* device = m_device;
        if (device == nullptr) return;
        const KeyCode key = static_cast<KeyCode>(code);
        const bool down = static_cast<KeyboardDevice*>(device)->isKeyDown(key);
        if (down == m_keyStates[code]) continue;
        const KeyboardEvent event{device, key};
        if (down)
            m_keyDown(event);
        else
            m_keyUp(event);
        // Stored only once the subscribers have returned: if one throws, the change is reported again.
        m_keyStates[code] = down;
    }
}

void KeyboardEventGenerator::attachDevice(InputDevice* device) { m_device = device; }

InputDevice* KeyboardEventGenerator::detachDevice() {
    InputDevice* device = m_device;
    m_device = nullptr;
    return device;
}

Connection KeyboardEventGenerator::subscribeToKeyDown(const Slot<void(const KeyboardEvent&)>& slot) {
    return m_keyDown.connect(slot);
}

Connection KeyboardEventGenerator::subscribeToKeyUp(const Slot<void(const KeyboardEvent&)>& slot) {
    return m_keyUp.connect(slot);
}

}  // namespace input
}  // namespace vesk
