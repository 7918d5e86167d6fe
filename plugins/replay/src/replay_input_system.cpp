// plugins/replay/src/replay_input_system.cpp
// The replay input system, its three devices, and the module's registration as "replay".
#include <vesk/input/replay.h>

#include <algorithm>
#include <utility>

namespace vesk {
namespace input {
namespace replay {
namespace {

class ReplayKeyboard : public KeyboardDevice {
public:
    std::string getName() const override { return "replay keyboard"; }
    bool isConnected() const override { return true; }
    bool isKeyDown(KeyCode key) const override {
        const auto index = static_cast<unsigned int>(key);
        return index < 256 && held[index];
    }
    bool held[256] = {};
};

class ReplayMouse : public MouseDevice {
public:
    ReplayMouse() {
        range.lower = {0.0f, 0.0f, 0.0f};
        range.upper = {800.0f, 600.0f, 0.0f};
    }
    std::string getName() const override { return "replay mouse"; }
    bool isConnected() const override { return true; }
    unsigned char getNumButtons() const override { return 5; }
    bool isButtonDown(MouseButton button) const override {
        const auto index = static_cast<unsigned int>(button);
        return index < 5 && held[index];
    }
    vesk::math::Vector3 getPosition() const override { return position; }
    void setPosition(const vesk::math::Vector3& p) override { position = p; }
    void setPositionRange(const vesk::math::Vector3& lower, const vesk::math::Vector3& upper) override {
        range.lower = lower;
        range.upper = upper;
    }
    const MousePositionRange& getPositionRange() const override { return range; }

    vesk::math::Vector3 position;
    MousePositionRange range;
    bool held[5] = {};
};

class ReplayText : public CharacterDevice {
public:
    std::string getName() const override { return "replay text input"; }
    bool isConnected() const override { return true; }
    std::string getCharacters() override {
        std::string taken;
        taken.swap(pending);
        return taken;
    }
    std::string pending;
};

class Creator : public IInputSystem::RegistryConfig::ICreator {
public:
    vesk::SharedPtr<IInputSystem> create() override { return vesk::SharedPtr<IInputSystem>(new ReplayInputSystem); }
};

// Offers the creator while this module is loaded, and withdraws only its own at unload.
const InputSystemRegistration registration(kInputSystemName, vesk::SharedPtr<Creator>(new Creator));

}  // namespace

struct ReplayInputSystem::Devices {
    ReplayKeyboard keyboard;
    ReplayMouse mouse;
    ReplayText text;
};

ReplayInputSystem::ReplayInputSystem() = default;
ReplayInputSystem::~ReplayInputSystem() = default;

void ReplayInputSystem::setTrace(Trace trace) {
    // Frames that play nothing go at once, so that finished() needs no look ahead.
    auto& frames = trace.frames;
    frames.erase(std::remove_if(frames.begin(), frames.end(), [](const TraceFrame& f) { return f.repeat == 0; }),
                 frames.end());
    m_trace = std::move(trace);
    m_line = m_inLine = m_played = 0;
}

std::size_t ReplayInputSystem::getFrame() const { return m_played; }

bool ReplayInputSystem::finished() const { return m_line >= m_trace.frames.size(); }

bool ReplayInputSystem::initialise() {
    if (!m_devices) m_devices = std::make_unique<Devices>();
    return true;
}

void ReplayInputSystem::update() {
    if (!m_devices) return;
    Devices& d = *m_devices;
    std::fill(std::begin(d.keyboard.held), std::end(d.keyboard.held), false);
    std::fill(std::begin(d.mouse.held), std::end(d.mouse.held), false);
    if (finished()) return;
    const TraceFrame& frame = m_trace.frames[m_line];
    const bool firstOfRun = m_inLine == 0;
    ++m_played;
    if (++m_inLine == frame.repeat) {
        ++m_line;
        m_inLine = 0;
    }
    for (KeyCode key : frame.keys) d.keyboard.held[static_cast<unsigned int>(key) & 0xFF] = true;
    for (unsigned int button : frame.buttons)
        if (button < 5) d.mouse.held[button] = true;
    if (frame.mouseGiven) d.mouse.position = frame.mouse;
    if (firstOfRun) d.text.pending += frame.text;
}

std::size_t ReplayInputSystem::getNumDevices(InputDeviceType type) const {
    if (!m_devices) return 0;
    return type == IDT_KEYBOARD || type == IDT_MOUSE || type == IDT_CHARACTER ? 1 : 0;
}

InputDevice* ReplayInputSystem::getDevice(InputDeviceType type, std::size_t index) {
    if (!m_devices || index != 0) return nullptr;
    switch (type) {
        case IDT_KEYBOARD:
            return &m_devices->keyboard;
        case IDT_MOUSE:
            return &m_devices->mouse;
        case IDT_CHARACTER:
            return &m_devices->text;
        default:
            return nullptr;
    }
}

void ReplayInputSystem::shutdown() { m_devices.reset(); }

}  // namespace replay
}  // namespace input
}  // namespace vesk
