// Typed-text events from a polled character device.
#include <vesk/input/event_generators.h>

namespace vesk {
namespace input {

// Turns the text waiting on a polled character device into events: update() drains the attached
// device, handing each non-empty piece to the subscribers, and does nothing while no device is
// attached.
CharacterEventGenerator::CharacterEventGenerator() : m_device(nullptr) {}

CharacterEventGenerator::~CharacterEventGenerator() = default;

void CharacterEventGenerator::update() {
    for (;;) {
        // Read anew each round, since a subscriber may detach or replace the device during the
        // firing.
        CharacterDevice* device = m_device;
        if (device == nullptr) return;
        const std::string text = device->getCharacters();
        if (text.empty()) return;
        m_characters(text);
    }
}

void CharacterEventGenerator::attachDevice(InputDevice* device) { m_device = dynamic_cast<CharacterDevice*>(device); }

InputDevice* CharacterEventGenerator::detachDevice() {
    CharacterDevice* device = m_device;
    m_device = nullptr;
    return device;
}

Connection CharacterEventGenerator::subscribeToChar(const Slot<void(const std::string&)>& slot) {
    return m_characters.connect(slot);
}

}  // namespace input
}  // namespace vesk
