// plugins/replay/src/replay_input_system.cpp
// The replay input system, its three devices, and the module's registration as "replay".
#include <vesk/input/replay.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <utility>
#include <vector>

#include <vesk/input/device_changes.h>
#include <vesk/input/device_features.h>
#include <vesk/input/gamepad.h>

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

// A standard gamepad, or more where the trace names more controls; the counts only grow, and the
// change count moves when they do, so that conditions read them again. Its player index is the
// game's to set, as on a real pad.
class ReplayGamepad : public JoystickDevice,
                      public PadInfo,
                      public PadPlayerIndex,
                      public PadRumble,
                      public PadLight,
                      public PadMotion,
                      public HardwareChanges {
public:
    // Requests go to `log`, marked with the frames played so far.
    ReplayGamepad(std::vector<PadRequest>& log, const std::size_t& played)
        : buttons(GPB_COUNT, false), axes(GPA_COUNT, 0.0f), hats(1, HAT_CENTERED), m_log(log), m_played(played) {
        details.type = PT_STANDARD;
        details.name = "replay gamepad";
    }
    std::string getName() const override { return details.name; }
    bool isConnected() const override { return true; }
    unsigned int getNumButtons() const override { return static_cast<unsigned int>(buttons.size()); }
    bool isButtonDown(unsigned int button) const override { return button < buttons.size() && buttons[button]; }
    unsigned int getNumAxes() const override { return static_cast<unsigned int>(axes.size()); }
    float getAxis(unsigned int axis) const override { return axis < axes.size() ? axes[axis] : 0.0f; }
    unsigned int getNumHats() const override { return static_cast<unsigned int>(hats.size()); }
    unsigned short getHat(unsigned int hat) const override { return hat < hats.size() ? hats[hat] : HAT_CENTERED; }
    const PadDetails& getPadDetails() const override { return details; }
    int getPlayerIndex() const override { return playerIndex; }
    bool setPlayerIndex(int index) override {
        if (index < -1) return false;
        playerIndex = index;
        request(PRQ_PLAYER_INDEX).playerIndex = index;
        return true;
    }
    bool canRumble() const override { return true; }
    bool canRumbleTriggers() const override { return true; }
    bool rumble(float low, float high, unsigned int milliseconds) override {
        rumbling = ask(PRQ_RUMBLE, low, high, milliseconds);
        return true;
    }
    bool rumbleTriggers(float left, float right, unsigned int milliseconds) override {
        triggersRumbling = ask(PRQ_TRIGGER_RUMBLE, left, right, milliseconds);
        return true;
    }
    bool hasLight() const override { return true; }
    bool setLight(unsigned char red, unsigned char green, unsigned char blue) override {
        PadRequest& made = request(PRQ_LIGHT);
        made.red = red;
        made.green = green;
        made.blue = blue;
        return true;
    }
    bool hasGyro() const override { return true; }
    bool hasAccelerometer() const override { return true; }
    bool setMotionEnabled(bool enabled) override {
        motionEnabled = enabled;
        return true;
    }
    vesk::math::Vector3 getAngularRate() const override { return gyro; }
    vesk::math::Vector3 getAcceleration() const override { return acceleration; }
    // At shutdown: the motors still asked to run are stopped, as a back end with hardware does.
    void stopRumble() {
        if (rumbling) rumble(0.0f, 0.0f, 0);
        if (triggersRumbling) rumbleTriggers(0.0f, 0.0f, 0);
    }
    const std::uint32_t& getHardwareChanges() const override { return changes; }

    void fit(const Trace& trace) {
        bool grown = false;
        for (const TraceFrame& frame : trace.frames) {
            if (!frame.padButtons.empty()) grown |= grow(buttons, frame.padButtons.back() + 1, false);
            if (!frame.padAxes.empty()) grown |= grow(axes, frame.padAxes.back().first + 1, 0.0f);
            if (!frame.padHats.empty()) grown |= grow(hats, frame.padHats.back().first + 1, HAT_CENTERED);
        }
        if (grown) ++changes;
    }
    void release() {
        std::fill(buttons.begin(), buttons.end(), false);
        std::fill(axes.begin(), axes.end(), 0.0f);
        std::fill(hats.begin(), hats.end(), HAT_CENTERED);
        gyro = acceleration = {};
    }
    void play(const TraceFrame& frame) {
        for (unsigned int button : frame.padButtons)
            if (button < buttons.size()) buttons[button] = true;
        for (const auto& [axis, value] : frame.padAxes)
            if (axis < axes.size()) axes[axis] = value;
        for (const auto& [hat, direction] : frame.padHats)
            if (hat < hats.size()) hats[hat] = direction;
        if (frame.padTypeGiven) details.type = frame.padType;
        // Frames made in code are not clamped by the parser.
        if (motionEnabled && frame.padGyroGiven) gyro = motionReading(frame.padGyro, kMaxAngularRate);
        if (motionEnabled && frame.padAccelerationGiven)
            acceleration = motionReading(frame.padAcceleration, kMaxAcceleration);
    }

    std::vector<bool> buttons;
    std::vector<float> axes;
    std::vector<unsigned short> hats;
    PadDetails details;
    int playerIndex = -1;
    std::uint32_t changes = 0;
    bool rumbling = false;
    bool triggersRumbling = false;
    bool motionEnabled = false;
    vesk::math::Vector3 gyro;
    vesk::math::Vector3 acceleration;

private:
    PadRequest& request(PadRequestKind kind) {
        PadRequest made;
        made.frame = m_played;
        made.kind = kind;
        m_log.push_back(made);
        return m_log.back();
    }
    // Whether the motors run after the request.
    bool ask(PadRequestKind kind, float low, float high, unsigned int milliseconds) {
        PadRequest& made = request(kind);
        made.low = milliseconds == 0 ? 0.0f : rumbleStrength(low);
        made.high = milliseconds == 0 ? 0.0f : rumbleStrength(high);
        made.milliseconds = milliseconds;
        return made.low > 0.0f || made.high > 0.0f;
    }

    std::vector<PadRequest>& m_log;
    const std::size_t& m_played;

    template <typename T, typename V>
    static bool grow(std::vector<T>& items, std::size_t size, V rest) {
        if (items.size() >= size) return false;
        items.resize(size, rest);
        return true;
    }
};

class Creator : public IInputSystem::RegistryConfig::ICreator {
public:
    vesk::SharedPtr<IInputSystem> create() override { return vesk::SharedPtr<IInputSystem>(new ReplayInputSystem); }
};

// Offers the creator while this module is loaded, and withdraws only its own at unload.
const InputSystemRegistration registration(kInputSystemName, vesk::SharedPtr<Creator>(new Creator));

}  // namespace

struct ReplayInputSystem::Devices {
    Devices(std::vector<PadRequest>& log, const std::size_t& played) : gamepad(log, played) {}

    ReplayKeyboard keyboard;
    ReplayMouse mouse;
    ReplayText text;
    ReplayGamepad gamepad;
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
    m_step = kDefaultFrameStep;
    if (m_devices) m_devices->gamepad.fit(m_trace);
}

std::size_t ReplayInputSystem::getFrame() const { return m_played; }

double ReplayInputSystem::getFrameStep() const { return m_step; }

bool ReplayInputSystem::finished() const { return m_line >= m_trace.frames.size(); }

bool ReplayInputSystem::initialise() {
    if (m_devices) return true;
    m_devices = std::make_unique<Devices>(m_requests, m_played);
    m_devices->gamepad.fit(m_trace);
    return true;
}

void ReplayInputSystem::update() {
    if (!m_devices) return;
    Devices& d = *m_devices;
    std::fill(std::begin(d.keyboard.held), std::end(d.keyboard.held), false);
    std::fill(std::begin(d.mouse.held), std::end(d.mouse.held), false);
    d.gamepad.release();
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
    if (frame.stepGiven) m_step = frame.step;
    d.gamepad.play(frame);
    if (firstOfRun) d.text.pending += frame.text;
}

std::size_t ReplayInputSystem::getNumDevices(InputDeviceType type) const {
    if (!m_devices) return 0;
    return type == IDT_KEYBOARD || type == IDT_MOUSE || type == IDT_CHARACTER || type == IDT_JOYSTICK ? 1 : 0;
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
        case IDT_JOYSTICK:
            return &m_devices->gamepad;
        default:
            return nullptr;
    }
}

void ReplayInputSystem::shutdown() {
    if (m_devices) m_devices->gamepad.stopRumble();
    m_devices.reset();
}

std::vector<PadRequest> ReplayInputSystem::takePadRequests() {
    std::vector<PadRequest> taken;
    taken.swap(m_requests);
    return taken;
}

bool PadRequest::operator==(const PadRequest& other) const {
    return frame == other.frame && pad == other.pad && kind == other.kind && low == other.low && high == other.high &&
           milliseconds == other.milliseconds && red == other.red && green == other.green && blue == other.blue &&
           playerIndex == other.playerIndex;
}

std::string formatPadRequest(const PadRequest& request) {
    std::ostringstream line;
    line << "frame " << request.frame << " pad " << request.pad << ": ";
    switch (request.kind) {
        case PRQ_RUMBLE:
            line << "rumble " << request.low << ' ' << request.high << " for " << request.milliseconds << " ms";
            break;
        case PRQ_TRIGGER_RUMBLE:
            line << "trigger rumble " << request.low << ' ' << request.high << " for " << request.milliseconds << " ms";
            break;
        case PRQ_LIGHT:
            line << "light " << int{request.red} << ' ' << int{request.green} << ' ' << int{request.blue};
            break;
        case PRQ_PLAYER_INDEX:
            line << "player index " << request.playerIndex;
            break;
    }
    return line.str();
}

}  // namespace replay
}  // namespace input
}  // namespace vesk
