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
    KeyboardDevice* device = m_device;
    if (device == nullptr) return;
    for (unsigned int code = 0; code < 256; ++code) {
        const KeyCode key = static_cast<KeyCode>(code);
        const bool down = device->isKeyDown(key);
        if (down == m_keyStates[code]) continue;
        report(key, down);
        // Only a subscriber can have detached or replaced the device: read it anew after each firing.
        device = m_device;
        if (device == nullptr) return;
    }
}

// Kept out of update() so that its no-change loop stays small.
void KeyboardEventGenerator::report(KeyCode key, bool down) {
    const KeyboardEvent event{m_device, key};
    if (down)
        m_keyDown(event);
    else
        m_keyUp(event);
    m_keyStates[key] = down;  // only once the subscribers have returned: a throw reports it again
}

// A checked cast, not getType(): a device that says it is a keyboard but is not one is refused too.
void KeyboardEventGenerator::attachDevice(InputDevice* device) { m_device = dynamic_cast<KeyboardDevice*>(device); }

InputDevice* KeyboardEventGenerator::detachDevice() {
    KeyboardDevice* device = m_device;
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
