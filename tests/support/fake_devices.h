// Scriptable fake devices and conditions shared by every test: plain state, counters, hooks.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <ios>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include <vesk/input/input.h>
#include <vesk/input/motion_tracking.h>

namespace vesk {
namespace input {
namespace testing {

/// A keyboard of 256 keys, all up until pressed.
class FakeKeyboard : public KeyboardDevice {
public:
    void press(KeyCode key) { keys.at(key) = true; }
    void release(KeyCode key) { keys.at(key) = false; }

    std::string getName() const override { return "fake keyboard"; }
    bool isConnected() const override { return connected; }
    bool isKeyDown(KeyCode key) const override {
        ++queries;
        if (onQuery) onQuery(key);
        const auto index = static_cast<std::size_t>(key);
        return index < keys.size() && keys[index];
    }

    std::array<bool, 256> keys{};
    bool connected = true;  ///< what isConnected() answers; the keys answer as stored either way
    mutable int queries = 0;
    std::function<void(KeyCode)> onQuery;  ///< called at every query, before answering
};

/// A mouse with a settable position, range and buttons; logs its calls.
class FakeMouse : public MouseDevice {
public:
    explicit FakeMouse(unsigned char buttonCount = 3) : buttons(buttonCount, false) {
        range.lower = {0.0f, 0.0f, 0.0f};
        range.upper = {800.0f, 600.0f, 0.0f};
    }

    void moveTo(float x, float y, float z = 0.0f) { position = {x, y, z}; }
    void moveBy(float dx, float dy, float dz = 0.0f) { position = position + vesk::math::Vector3(dx, dy, dz); }
    void press(unsigned int button) { buttons.at(button) = true; }
    void release(unsigned int button) { buttons.at(button) = false; }

    std::string getName() const override { return "fake mouse"; }
    bool isConnected() const override { return connected; }
    unsigned char getNumButtons() const override {
        log.emplace_back("count");
        return static_cast<unsigned char>(buttons.size());
    }
    bool isButtonDown(MouseButton button) const override {
        log.emplace_back("button" + std::to_string(button));
        if (onButtonQuery) onButtonQuery(button);
        const auto index = static_cast<std::size_t>(button);
        return index < buttons.size() && buttons[index];
    }
    vesk::math::Vector3 getPosition() const override {
        log.emplace_back("position");
        return position;
    }
    void setPosition(const vesk::math::Vector3& p) override { position = p; }
    void setPositionRange(const vesk::math::Vector3& lower, const vesk::math::Vector3& upper) override {
        range.lower = lower;
        range.upper = upper;
    }
    const MousePositionRange& getPositionRange() const override {
        log.emplace_back("range");
        return range;
    }

    vesk::math::Vector3 position;
    MousePositionRange range;
    std::vector<bool> buttons;
    bool connected = true;  ///< what isConnected() answers; the state answers as stored either way
    mutable std::vector<std::string> log;
    std::function<void(MouseButton)> onButtonQuery;
};

/// A mouse that also offers its movement in counts, as SDL's and the replay back end's do: the
/// counts are set per frame (`count`), and asking them is counted.
class FakeCountingMouse : public FakeMouse, public MouseMotionCounts {
public:
    /// The counts of the next frame, as a back end's update would set them.
    void count(float dx, float dy) { counts = {dx, dy, 0.0f}; }

    vesk::math::Vector3 getMotionCounts() const override {
        ++countQueries;
        return counts;
    }

    vesk::math::Vector3 counts;
    mutable int countQueries = 0;
};

/// A character device that hands over its queued strings one per call.
class FakeCharacterDevice : public CharacterDevice {
public:
    void type(const std::string& text) { pending.push_back(text); }

    std::string getName() const override { return "fake text input"; }
    bool isConnected() const override { return true; }
    std::string getCharacters() override {
        ++calls;
        if (pending.empty()) return {};
        std::string text = pending.front();
        pending.pop_front();
        return text;
    }

    std::deque<std::string> pending;
    int calls = 0;
};

/// A joystick whose buttons, axes and hats are plain vectors, with a connected flag and a counter
/// per kind of query. It answers its plain state whatever `connected` says, so that a test sees
/// whether a caller looks at `isConnected()` itself; axes answer exactly what is stored (NaN too).
class FakeJoystick : public JoystickDevice, public HardwareChanges {
public:
    FakeJoystick(unsigned int buttonCount = 4, unsigned int axisCount = 2, unsigned int hatCount = 1)
        : buttons(buttonCount, false), axes(axisCount, 0.0f), hats(hatCount, HAT_CENTERED) {}

    /// Other hardware behind this object, at rest, with these counts: the change count moves,
    /// as a back end that reuses device objects moves it.
    void replaceHardware(unsigned int buttonCount, unsigned int axisCount, unsigned int hatCount) {
        buttons.assign(buttonCount, false);
        axes.assign(axisCount, 0.0f);
        hats.assign(hatCount, HAT_CENTERED);
        ++hardwareChanges;
    }
    const std::uint32_t& getHardwareChanges() const override { return hardwareChanges; }

    void press(unsigned int button) { buttons.at(button) = true; }
    void release(unsigned int button) { buttons.at(button) = false; }
    void setAxis(unsigned int axis, float value) { axes.at(axis) = value; }
    void setHat(unsigned int hat, unsigned short value) { hats.at(hat) = value; }

    std::string getName() const override { return "fake joystick"; }
    bool isConnected() const override {
        ++connectedQueries;
        return connected;
    }
    unsigned int getNumButtons() const override {
        ++countQueries;
        return static_cast<unsigned int>(buttons.size());
    }
    bool isButtonDown(unsigned int button) const override {
        ++queries;
        ++buttonQueries;
        if (onQuery) onQuery();
        return button < buttons.size() && buttons[button];
    }
    unsigned int getNumAxes() const override {
        ++countQueries;
        return static_cast<unsigned int>(axes.size());
    }
    float getAxis(unsigned int axis) const override {
        ++queries;
        ++axisQueries;
        return axis < axes.size() ? axes[axis] : 0.0f;
    }
    unsigned int getNumHats() const override {
        ++countQueries;
        return static_cast<unsigned int>(hats.size());
    }
    unsigned short getHat(unsigned int hat) const override {
        ++queries;
        ++hatQueries;
        return hat < hats.size() ? hats[hat] : HAT_CENTERED;
    }

    std::vector<bool> buttons;
    std::vector<float> axes;
    std::vector<unsigned short> hats;
    bool connected = true;
    mutable int queries = 0;  ///< button, axis and hat queries together
    mutable int buttonQueries = 0;
    mutable int axisQueries = 0;
    mutable int hatQueries = 0;
    mutable int countQueries = 0;  ///< getNumButtons, getNumAxes and getNumHats together
    mutable int connectedQueries = 0;
    std::function<void()> onQuery;      ///< called at every button query, before answering
    std::uint32_t hardwareChanges = 0;  ///< raised by `replaceHardware`
};

/// An input system over devices that a test owns: `getDevice` hands out what `devices` lists per
/// kind, whatever its real type, and nothing before `initialise()` or after `shutdown()`.
class FakeInputSystem : public IInputSystem {
public:
    bool initialise() override {
        initialised = true;
        return true;
    }
    void update() override {}
    std::size_t getNumDevices(InputDeviceType type) const override {
        return initialised && static_cast<std::size_t>(type) < devices.size() ? devices[type].size() : 0;
    }
    InputDevice* getDevice(InputDeviceType type, std::size_t index) override {
        return index < getNumDevices(type) ? devices[type][index] : nullptr;
    }
    void shutdown() override { initialised = false; }

    std::array<std::vector<InputDevice*>, 5> devices;  ///< per `InputDeviceType`
    bool initialised = false;
};

/// A touch screen scripted finger by finger: `touch`, `move` and `lift` go into the update under
/// way, and `nextUpdate()` starts the next one, as a back end's system update does. The fingers
/// follow `TouchFingerSet`'s rules.
class FakeTouchScreen : public TouchDevice {
public:
    explicit FakeTouchScreen(int width = 0, int height = 0) { size = {width, height}; }

    void nextUpdate() { fingers.beginUpdate(); }
    void touch(std::int64_t id, float x, float y, float pressure = 1.0f) { fingers.touch(id, x, y, pressure); }
    void move(std::int64_t id, float x, float y) { fingers.move(id, x, y); }
    void lift(std::int64_t id) { fingers.lift(id); }
    /// One update in which the finger touches at (x, y) and lifts there.
    void tapWithin(std::int64_t id, float x, float y) {
        nextUpdate();
        touch(id, x, y);
        lift(id);
    }

    std::string getName() const override { return "fake touch screen"; }
    bool isConnected() const override { return connected; }
    std::size_t getNumFingers() const override {
        ++queries;
        return connected ? fingers.fingers().size() : 0;
    }
    TouchFinger getFinger(std::size_t index) const override { return connected ? fingers.at(index) : TouchFinger(); }
    TouchScreenSize getScreenSize() const override { return size; }

    TouchFingerSet fingers;
    TouchScreenSize size;
    bool connected = true;
    mutable int queries = 0;  ///< getNumFingers calls
};

/// A standard gamepad that offers its details as a device feature, of type `PT_STANDARD` until
/// told otherwise.
class FakePad : public FakeJoystick, public PadInfo {
public:
    explicit FakePad(PadType type = PT_STANDARD) : FakeJoystick(GPB_COUNT, GPA_COUNT, 0) {
        details.type = type;
        details.name = "fake pad";
    }
    const PadDetails& getPadDetails() const override { return details; }

    PadDetails details;
};

/// A standard gamepad that shows a player index, as pads with numbered lights do.
class FakeNumberedPad : public FakePad, public PadPlayerIndex {
public:
    int getPlayerIndex() const override { return playerIndex; }
    bool setPlayerIndex(int index) override {
        if (index < -1) return false;
        playerIndex = index;
        return true;
    }

    int playerIndex = -1;
};

/// A standard gamepad with motion sensors, off until turned on as `PadMotion` says: while off,
/// or without the sensor, a reading is (0, 0, 0); while on it is exactly what is stored (NaN and
/// huge values too), so that a test sees what a caller cleans itself. Counts the calls that turn
/// the sensors on or off and the readings.
class FakeMotionPad : public FakePad, public PadMotion {
public:
    bool hasGyro() const override { return gyro; }
    bool hasAccelerometer() const override { return accelerometer; }
    bool setMotionEnabled(bool enabled) override {
        ++enableCalls;
        if (!gyro && !accelerometer) return false;
        motionEnabled = enabled;
        return true;
    }
    vesk::math::Vector3 getAngularRate() const override {
        ++readings;
        return gyro && motionEnabled ? angularRate : vesk::math::Vector3::kZero;
    }
    vesk::math::Vector3 getAcceleration() const override {
        ++readings;
        return accelerometer && motionEnabled ? acceleration : vesk::math::Vector3::kZero;
    }

    bool gyro = true;
    bool accelerometer = true;
    bool motionEnabled = false;
    vesk::math::Vector3 angularRate;   ///< radians per second
    vesk::math::Vector3 acceleration;  ///< metres per second squared
    int enableCalls = 0;
    mutable int readings = 0;
};

/// A motion pad that keeps a tracker as back ends do: `report` feeds it the stored readings at a
/// time and closes the update, as a system's update would.
class FakeTrackedPad : public FakeMotionPad, public PadMotionTracking {
public:
    MotionTracker& getMotionTracker() override { return tracker; }
    const MotionTracker& getMotionTracker() const override { return tracker; }

    /// One sensor report of what is stored, at `seconds`, and the update closed.
    void report(double seconds) {
        tracker.addReading(seconds, angularRate, acceleration, accelerometer);
        tracker.finishUpdate();
    }

    MotionTracker tracker;
};

/// A condition that answers what it is told and counts how it is called. Hooks run inside the
/// calls, so tests can make the condition act on the map that evaluates it.
class FakeCondition : public ActionCondition {
public:
    explicit FakeCondition(bool holds = false, vesk::math::Vector3 value = {1.0f, 0.0f, 0.0f}) : result(holds, value) {}
    ~FakeCondition() override {
        if (destroyed) *destroyed = true;
    }

    Result operator()() override {
        ++evaluations;
        if (onEvaluate) onEvaluate();
        return result;
    }
    void onStopConditionProcessing() override {
        ++stops;
        if (onStop) onStop();
    }
    void onStartConditionProcessing() override {
        ++starts;
        if (onStart) onStart();
    }

    /// Describes itself as `described` says once `describeAs` has been called; undescribed before.
    bool describe(BindingDescription& out) const override {
        ++describes;
        if (!described) return false;
        out = description;
        return true;
    }

    void set(bool holds, vesk::math::Vector3 value = {1.0f, 0.0f, 0.0f}) { result = {holds, value}; }
    void describeAs(std::vector<Control> controls, std::string text = {}) {
        described = true;
        description.controls = std::move(controls);
        description.text = std::move(text);
    }

    Result result;
    bool described = false;
    BindingDescription description;
    mutable int describes = 0;
    int evaluations = 0;
    int starts = 0;
    int stops = 0;
    std::function<void()> onEvaluate;
    std::function<void()> onStart;
    std::function<void()> onStop;
    bool* destroyed = nullptr;  ///< set to true by the destructor when not null
};

/// A stream buffer that hands out some text and then fails, as a disk with a bad sector does.
class BrokenBuffer : public std::streambuf {
public:
    explicit BrokenBuffer(std::string text) : m_text(std::move(text)) {
        setg(m_text.data(), m_text.data(), m_text.data() + m_text.size());
    }

protected:
    int_type underflow() override { throw std::ios_base::failure("read error"); }

private:
    std::string m_text;
};

/// Every member of a line's explanation in one text, so that two explanations compare whole.
inline std::string explanationText(const BindingLineExplanation& line) {
    std::ostringstream out;
    out << line.outcome << " | " << line.action.id() << " | " << line.binding.text << " | "
        << line.binding.controls.size() << " | " << line.binding.mode << " | " << line.binding.deadZone << " | "
        << line.form << " | " << line.problem << " | " << line.bindsWithKeysOnly << " | " << line.actionField << " | "
        << line.controlField << " | " << line.modeField << " | " << line.deadZoneField << " | " << line.modeGiven
        << line.fieldCut << " | " << line.equalsCount << " " << line.fieldCount << " " << line.usedFieldCount;
    return out.str();
}

/// The explanation text of every line of `in`, in order.
inline std::vector<std::string> explanationTexts(std::istream& in) {
    std::vector<std::string> lines;
    explainBindings(in,
                    [&](const BindingLineExplanation& line, std::size_t) { lines.push_back(explanationText(line)); });
    return lines;
}

/// A stream buffer that hands out its text one byte per read, so that every line reaches a
/// reader in pieces, as a line longer than the reader's block does.
class TrickleBuffer : public std::streambuf {
public:
    explicit TrickleBuffer(std::string text) : m_text(std::move(text)) {}

protected:
    int_type underflow() override {
        if (m_next == m_text.size()) return traits_type::eof();
        char* byte = m_text.data() + m_next++;
        setg(byte, byte, byte + 1);
        return traits_type::to_int_type(*byte);
    }

private:
    std::string m_text;
    std::size_t m_next = 0;
};

}  // namespace testing
}  // namespace input
}  // namespace vesk
