// The replay input system, its devices, and the module's registration as "replay".
#include <vesk/input/replay.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <utility>
#include <vector>

#include <vesk/input/device_changes.h>
#include <vesk/input/device_features.h>
#include <vesk/input/gamepad.h>
#include <vesk/input/motion_tracking.h>
#include <vesk/input/touch_devices.h>

#include "trace_pads.h"

namespace vesk {
namespace input {
namespace replay {
namespace {

// Plays a trace as an input system that a game polls. Each update() lets go of whatever the
// devices held, takes one frame at the cursor (an entry of the trace and a count of the frames
// played in it) and writes it into the keyboard, mouse, text and pad objects. The devices live
// from initialise() to shutdown(), while the trace, the cursor and the logged requests belong to
// the system and outlast them. Pads write requests and read the frame count through references
// into the system. A registration object offers a creator for such systems under the module's
// name.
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

// The range is only stored and reported: positions from setPosition() or from a frame are kept as
// they are given.
class ReplayMouse : public MouseDevice, public MouseMotionCounts {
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
    vesk::math::Vector3 getMotionCounts() const override { return counts; }

    vesk::math::Vector3 position;
    vesk::math::Vector3 counts;  // the frame's, as the trace gives them
    MousePositionRange range;
    bool held[5] = {};
};

class ReplayText : public CharacterDevice {
public:
    std::string getName() const override { return "replay text input"; }
    bool isConnected() const override { return true; }
    // The swap hands the text over and empties the buffer in one step. Text from several updates
    // gathers here until it is read, and a second call in the same frame returns an empty string.
    std::string getCharacters() override {
        std::string taken;
        taken.swap(pending);
        return taken;
    }
    std::string pending;
};

// The touch screen: each frame's fingers become touches, moves and lifts against the frame before.
class ReplayTouch : public TouchDevice {
public:
    std::string getName() const override { return "replay touch screen"; }
    bool isConnected() const override { return true; }
    std::size_t getNumFingers() const override { return fingers.fingers().size(); }
    TouchFinger getFinger(std::size_t index) const override { return fingers.at(index); }
    TouchScreenSize getScreenSize() const override { return {800, 600}; }

    // `taps` only in the first frame of a run; none past the end, when every finger lifts.
    void play(const std::vector<TraceFinger>& down, const std::vector<TraceFinger>* taps) {
        fingers.beginUpdate();
        for (const TouchFinger& held : fingers.fingers()) {
            const bool stays =
                std::any_of(down.begin(), down.end(), [&](const TraceFinger& f) { return f.id == held.id; });
            if (!stays) fingers.lift(held.id);
        }
        for (const TraceFinger& f : down) {
            const bool known = std::any_of(fingers.fingers().begin(), fingers.fingers().end(),
                                           [&](const TouchFinger& held) { return held.down && held.id == f.id; });
            if (known)
                fingers.move(f.id, f.x, f.y, f.pressure);
            else
                fingers.touch(f.id, f.x, f.y, f.pressure);
        }
        if (taps == nullptr) return;
        for (const TraceFinger& f : *taps) {
            fingers.touch(f.id, f.x, f.y, f.pressure);
            fingers.lift(f.id);
        }
    }

    TouchFingerSet fingers;
};

// One pad's state in a frame, pad 0's (in the frame's own fields) or another's, without a copy.
struct PadView {
    // These members refer into the frame, so a view must not outlive its TraceFrame or TracePad.
    // update() and fit() build one and use it up within a single call.
    const std::vector<unsigned int>& buttons;
    const std::vector<std::pair<unsigned int, float>>& axes;
    const std::vector<std::pair<unsigned int, unsigned short>>& hats;
    bool typeGiven;
    PadType type;
    bool gyroGiven;
    const vesk::math::Vector3& gyro;
    bool accelerationGiven;
    const vesk::math::Vector3& acceleration;
};

// The values are matched to PadView's members by position, so a change in the order of the members
// must be made here and in viewOf() as well.
PadView padZeroOf(const TraceFrame& f) {
    return {f.padButtons,           f.padAxes,        f.padHats, f.padTypeGiven, f.padType, f.padGyroGiven, f.padGyro,
            f.padAccelerationGiven, f.padAcceleration};
}

PadView viewOf(const TracePad& p) {
    return {p.buttons, p.axes, p.hats, p.typeGiven, p.type, p.gyroGiven, p.gyro, p.accelerationGiven, p.acceleration};
}

// A standard gamepad, or more where the trace names more controls for it; the counts only grow,
// and the change count moves when they do, so that conditions read them again. Unplugged, it
// holds nothing and counts nothing until it comes back. Its player index is the game's to set,
// as on a real pad, and is given again when it comes back.
class ReplayGamepad : public JoystickDevice,
                      public PadInfo,
                      public PadPlayerIndex,
                      public PadRumble,
                      public PadLight,
                      public PadMotion,
                      public PadMotionTracking,
                      public HardwareChanges {
public:
    // Requests go to `log`, marked with the frames played so far and with `index`.
    ReplayGamepad(std::size_t index, std::vector<PadRequest>& log, const std::size_t& played)
        : buttons(GPB_COUNT, false),
          axes(GPA_COUNT, 0.0f),
          hats(1, HAT_CENTERED),
          m_index(index),
          m_log(log),
          m_played(played) {
        details.type = PT_STANDARD;
        details.name = index == 0 ? "replay gamepad" : "replay gamepad " + std::to_string(index);
    }
    std::string getName() const override { return details.name; }
    bool isConnected() const override { return connected; }
    unsigned int getNumButtons() const override { return connected ? static_cast<unsigned int>(buttons.size()) : 0; }
    bool isButtonDown(unsigned int button) const override { return button < buttons.size() && buttons[button]; }
    unsigned int getNumAxes() const override { return connected ? static_cast<unsigned int>(axes.size()) : 0; }
    float getAxis(unsigned int axis) const override { return axis < axes.size() ? axes[axis] : 0.0f; }
    unsigned int getNumHats() const override { return connected ? static_cast<unsigned int>(hats.size()) : 0; }
    unsigned short getHat(unsigned int hat) const override { return hat < hats.size() ? hats[hat] : HAT_CENTERED; }
    const PadDetails& getPadDetails() const override { return details; }
    int getPlayerIndex() const override { return connected ? playerIndex : -1; }
    bool setPlayerIndex(int index) override {
        if (!connected || index < -1) return false;
        playerIndex = index;
        request(PRK_PLAYER_INDEX).playerIndex = index;
        return true;
    }
    bool canRumble() const override { return connected; }
    bool canRumbleTriggers() const override { return connected; }
    bool rumble(float low, float high, unsigned int milliseconds) override {
        if (!connected) return false;
        rumbling = ask(PRK_RUMBLE, low, high, milliseconds);
        return true;
    }
    bool rumbleTriggers(float left, float right, unsigned int milliseconds) override {
        if (!connected) return false;
        triggersRumbling = ask(PRK_TRIGGER_RUMBLE, left, right, milliseconds);
        return true;
    }
    bool hasLight() const override { return connected; }
    bool setLight(unsigned char red, unsigned char green, unsigned char blue) override {
        if (!connected) return false;
        PadRequest& made = request(PRK_LIGHT);
        made.red = red;
        made.green = green;
        made.blue = blue;
        return true;
    }
    bool hasGyro() const override { return connected; }
    bool hasAccelerometer() const override { return connected; }
    bool setMotionEnabled(bool enabled) override {
        if (!connected) return false;
        if (!enabled) tracker.onPadLeft();
        motionEnabled = enabled;
        return true;
    }
    vesk::math::Vector3 getAngularRate() const override { return gyro; }
    vesk::math::Vector3 getAcceleration() const override { return acceleration; }
    MotionTracker& getMotionTracker() override { return tracker; }
    const MotionTracker& getMotionTracker() const override { return tracker; }
    // At shutdown: the motors still asked to run are stopped, as a back end with hardware does.
    void stopRumble() {
        if (rumbling) rumble(0.0f, 0.0f, 0);
        if (triggersRumbling) rumbleTriggers(0.0f, 0.0f, 0);
    }
    const std::uint32_t& getHardwareChanges() const override { return changes; }

    void fit(const Trace& trace) {
        bool grown = false;
        const auto fitTo = [&](const PadView& pad) {
            if (!pad.buttons.empty()) grown |= grow(buttons, pad.buttons.back() + 1, false);
            if (!pad.axes.empty()) grown |= grow(axes, pad.axes.back().first + 1, 0.0f);
            if (!pad.hats.empty()) grown |= grow(hats, pad.hats.back().first + 1, HAT_CENTERED);
        };
        for (const TraceFrame& frame : trace.frames) {
            if (m_index == 0) {
                fitTo(padZeroOf(frame));
            } else if (const TracePad* pad = frame.findPad(m_index)) {
                fitTo(viewOf(*pad));
            }
        }
        if (grown) ++changes;
    }
    void release() {
        std::fill(buttons.begin(), buttons.end(), false);
        std::fill(axes.begin(), axes.end(), 0.0f);
        std::fill(hats.begin(), hats.end(), HAT_CENTERED);
        gyro = acceleration = {};
    }
    // The hardware goes: a rumble that runs stops with it and the sensors go off, as on a real pad.
    void leave() {
        connected = false;
        rumbling = triggersRumbling = motionEnabled = false;
        release();
        tracker.onPadLeft();
        ++changes;
    }
    // The pad comes back to this device, with the player index that the game gave it.
    void arrive() {
        connected = true;
        ++changes;
        if (playerIndex >= 0) request(PRK_PLAYER_INDEX).playerIndex = playerIndex;
    }
    void play(const PadView& frame) {
        if (!connected) return;
        for (unsigned int button : frame.buttons)
            if (button < buttons.size()) buttons[button] = true;
        for (const auto& [axis, value] : frame.axes)
            if (axis < axes.size()) axes[axis] = value;
        for (const auto& [hat, direction] : frame.hats)
            if (hat < hats.size()) hats[hat] = direction;
        if (frame.typeGiven) details.type = frame.type;
        // Frames made in code are not clamped by the parser.
        if (motionEnabled && frame.gyroGiven) gyro = motionReading(frame.gyro, kMaxAngularRate);
        if (motionEnabled && frame.accelerationGiven)
            acceleration = motionReading(frame.acceleration, kMaxAcceleration);
    }
    // One report of the sensors per frame that lists the gyroscope, at the trace's own time, with
    // the acceleration when the frame lists it; a frame that lists no gyroscope is a quiet sensor,
    // which turns nothing.
    void track(double seconds, const PadView* frame) {
        if (!connected || !motionEnabled) return;
        if (frame == nullptr || !frame->gyroGiven) {
            tracker.onPadLeft();
            return;
        }
        tracker.addReading(seconds, gyro, acceleration, frame->accelerationGiven);
        tracker.finishUpdate();
    }

    std::vector<bool> buttons;
    std::vector<float> axes;
    std::vector<unsigned short> hats;
    PadDetails details;
    bool connected = true;
    int playerIndex = -1;
    std::uint32_t changes = 0;
    bool rumbling = false;
    bool triggersRumbling = false;
    bool motionEnabled = false;
    vesk::math::Vector3 gyro;
    vesk::math::Vector3 acceleration;
    MotionTracker tracker;  // kept when the pad leaves: the same pad comes back to this device

private:
    // The reference points into the log and holds only until the next push_back, so callers fill
    // in the fields at once and do not keep it.
    PadRequest& request(PadRequestKind kind) {
        PadRequest made;
        made.frame = m_played;
        made.pad = m_index;
        made.kind = kind;
        m_log.push_back(made);
        return m_log.back();
    }
    // Whether the motors run after the request.
    bool ask(PadRequestKind kind, float low, float high, unsigned int milliseconds) {
        PadRequest& made = request(kind);
        // A duration of 0 zeroes both strengths whatever was passed: rumble(0.5, 1, 0) is logged
        // as 0 0 for 0 ms and returns false here, which clears the caller's flag.
        made.low = milliseconds == 0 ? 0.0f : rumbleStrength(low);
        made.high = milliseconds == 0 ? 0.0f : rumbleStrength(high);
        made.milliseconds = milliseconds;
        return made.low > 0.0f || made.high > 0.0f;
    }

    std::size_t m_index;
    // This is the system's own vector. takePadRequests() swaps its contents out but leaves the
    // object in place, so the reference stays good.
    std::vector<PadRequest>& m_log;
    // Read at the moment of each request, so the count is the current one and not that of the
    // pad's creation.
    const std::size_t& m_played;

    // Widens only: items already there keep their values and new ones start at `rest`. Returns
    // whether the size changed, which decides if the change count moves.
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

// Calling it links this file, and with it the registration above, out of an archive.
bool registerInputSystem() { return registration.registered(); }

struct ReplayInputSystem::Devices {
    Devices(std::vector<PadRequest>& log, const std::size_t& played, std::vector<DeviceChange>& changes)
        : m_log(log), m_played(played), m_changes(changes) {}

    // Pad `index` comes: a new device at the next index (and those below it that a trace made in
    // code skipped), or an old one plugged in again.
    void arrive(std::size_t index, const Trace& trace) {
        // Traces made in code can hold any number, and the loop below would otherwise create that
        // many pads.
        if (index >= kMaxTracePads) return;
        // With one pad open, index 3 creates pads 1, 2 and 3 and notes three arrivals.
        while (gamepads.size() <= index) {
            gamepads.push_back(std::make_unique<ReplayGamepad>(gamepads.size(), m_log, m_played));
            gamepads.back()->fit(trace);
            note(DCK_ARRIVED, gamepads.size() - 1);
        }
        ReplayGamepad& pad = *gamepads[index];
        // True for a pad the loop has just made, which is thus noted as arrived and not also as
        // returned, and for one that was already plugged in.
        if (pad.connected) return;
        pad.arrive();
        note(DCK_RETURNED, index);
    }
    void leave(std::size_t index) {
        // A departure of an unknown pad, or of one already gone, changes nothing and is not noted.
        if (index >= gamepads.size() || !gamepads[index]->connected) return;
        gamepads[index]->leave();
        note(DCK_LEFT, index);
    }
    void note(DeviceChangeKind kind, std::size_t index) {
        // The entry carries a plain pointer to a pad owned here, so the list must be emptied when
        // the pads are destroyed, as shutdown() does.
        m_changes.push_back({kind, IDT_JOYSTICK, index, gamepads[index].get()});
    }

    ReplayKeyboard keyboard;
    ReplayMouse mouse;
    ReplayText text;
    ReplayTouch touch;
    // Pointers to the pads stay valid while others arrive.
    std::vector<std::unique_ptr<ReplayGamepad>> gamepads;
    // The sensors' clock: the trace's steps summed, one per frame played.
    double sensorSeconds = 0.0;

private:
    std::vector<PadRequest>& m_log;
    const std::size_t& m_played;
    std::vector<DeviceChange>& m_changes;
};

ReplayInputSystem::ReplayInputSystem() = default;
// Defined here, where Devices is complete, as unique_ptr needs to delete it. m_devices is declared
// before m_requests and so is destroyed after it: a pad's destruction must not touch the log. Stop
// requests are logged by shutdown() alone.
ReplayInputSystem::~ReplayInputSystem() = default;

void ReplayInputSystem::setTrace(Trace trace) {
    // Frames that play nothing go at once, so that finished() needs no look ahead.
    auto& frames = trace.frames;
    // update() relies on this too: it ends an entry when the count, raised to 1 or more, equals
    // `repeat`, which a repeat of 0 would not meet.
    frames.erase(std::remove_if(frames.begin(), frames.end(), [](const TraceFrame& f) { return f.repeat == 0; }),
                 frames.end());
    m_trace = std::move(trace);
    // The frame count restarts, so requests made under the new trace are numbered afresh, while
    // those already logged keep their old numbers.
    m_line = m_inLine = m_played = 0;
    m_step = kDefaultFrameStep;
    // Pads that arrive later are fitted by Devices::arrive().
    if (m_devices)
        for (const auto& pad : m_devices->gamepads) pad->fit(m_trace);
}

std::size_t ReplayInputSystem::getFrame() const { return m_played; }

double ReplayInputSystem::getFrameStep() const { return m_step; }

bool ReplayInputSystem::finished() const { return m_line >= m_trace.frames.size(); }

bool ReplayInputSystem::initialise() {
    if (m_devices) return true;
    // Cleared before the devices are made, so that an arrival of pad 0 below stays listed until
    // the first update.
    m_changes.clear();
    m_devices = std::make_unique<Devices>(m_requests, m_played, m_changes);
    if (startsWithPadZero(m_trace.frames)) m_devices->arrive(0, m_trace);
    return true;
}

void ReplayInputSystem::update() {
    if (!m_devices) return;
    Devices& d = *m_devices;
    m_changes.clear();
    std::fill(std::begin(d.keyboard.held), std::end(d.keyboard.held), false);
    std::fill(std::begin(d.mouse.held), std::end(d.mouse.held), false);
    d.mouse.counts = vesk::math::Vector3::kZero;
    for (const auto& pad : d.gamepads) pad->release();
    if (finished()) {
        d.touch.play({}, nullptr);
        // Past the end the sensors read 0, with no time passing.
        for (const auto& pad : d.gamepads) pad->track(d.sensorSeconds, nullptr);
        return;
    }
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
    d.mouse.counts = frame.mouseCounts;
    if (frame.stepGiven) m_step = frame.step;
    d.touch.play(frame.touches, firstOfRun ? &frame.touchTaps : nullptr);
    if (firstOfRun) {
        d.text.pending += frame.text;
        for (std::size_t pad : frame.padsLeaving) d.leave(pad);
        for (std::size_t pad : frame.padsArriving) d.arrive(pad, m_trace);
    }
    if (!d.gamepads.empty()) d.gamepads[0]->play(padZeroOf(frame));
    for (const TracePad& pad : frame.pads)
        if (pad.pad < d.gamepads.size()) d.gamepads[pad.pad]->play(viewOf(pad));
    d.sensorSeconds += m_step;
    for (std::size_t i = 0; i < d.gamepads.size(); ++i) {
        if (i == 0) {
            const PadView zero = padZeroOf(frame);
            d.gamepads[0]->track(d.sensorSeconds, &zero);
            continue;
        }
        const TracePad* pad = frame.findPad(i);
        if (pad == nullptr) {
            d.gamepads[i]->track(d.sensorSeconds, nullptr);
            continue;
        }
        const PadView view = viewOf(*pad);
        d.gamepads[i]->track(d.sensorSeconds, &view);
    }
}

std::size_t ReplayInputSystem::getNumDevices(InputDeviceType type) const {
    if (!m_devices) return 0;
    if (type == IDT_JOYSTICK) return m_devices->gamepads.size();
    return type == IDT_KEYBOARD || type == IDT_MOUSE || type == IDT_CHARACTER || type == IDT_TOUCH ? 1 : 0;
}

InputDevice* ReplayInputSystem::getDevice(InputDeviceType type, std::size_t index) {
    if (!m_devices) return nullptr;
    if (type == IDT_JOYSTICK) return index < m_devices->gamepads.size() ? m_devices->gamepads[index].get() : nullptr;
    if (index != 0) return nullptr;
    switch (type) {
        case IDT_KEYBOARD:
            return &m_devices->keyboard;
        case IDT_MOUSE:
            return &m_devices->mouse;
        case IDT_CHARACTER:
            return &m_devices->text;
        case IDT_TOUCH:
            return &m_devices->touch;
        default:
            return nullptr;
    }
}

void ReplayInputSystem::shutdown() {
    // The motors are stopped while the pads still exist; the requests go to the system's own log,
    // which outlasts them.
    if (m_devices)
        for (const auto& pad : m_devices->gamepads) pad->stopRumble();
    m_devices.reset();
    m_changes.clear();
}

// Swapping leaves m_requests empty but in place, so the pads go on logging into it.
std::vector<PadRequest> ReplayInputSystem::takePadRequests() {
    std::vector<PadRequest> taken;
    taken.swap(m_requests);
    return taken;
}

// The same vector is cleared and refilled by each update, so a caller that wants to keep the list
// must copy it.
const std::vector<DeviceChange>& ReplayInputSystem::getDeviceChanges() const { return m_changes; }

// Strengths are compared exactly. Fields that a kind does not use keep their defaults, so they do
// not make two requests of the same kind differ.
bool PadRequest::operator==(const PadRequest& other) const {
    return frame == other.frame && pad == other.pad && kind == other.kind && low == other.low && high == other.high &&
           milliseconds == other.milliseconds && red == other.red && green == other.green && blue == other.blue &&
           playerIndex == other.playerIndex;
}

std::string formatPadRequest(const PadRequest& request) {
    std::ostringstream line;
    line << "frame " << request.frame << " pad " << request.pad << ": ";
    switch (request.kind) {
        case PRK_RUMBLE:
            line << "rumble " << request.low << ' ' << request.high << " for " << request.milliseconds << " ms";
            break;
        case PRK_TRIGGER_RUMBLE:
            line << "trigger rumble " << request.low << ' ' << request.high << " for " << request.milliseconds << " ms";
            break;
        case PRK_LIGHT:
            line << "light " << int{request.red} << ' ' << int{request.green} << ' ' << int{request.blue};
            break;
        case PRK_PLAYER_INDEX:
            line << "player index " << request.playerIndex;
            break;
    }
    return line.str();
}

}  // namespace replay
}  // namespace input
}  // namespace vesk
