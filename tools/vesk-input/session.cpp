// The shared frame loop of replay, live and record.
#include "session.h"

#include <cmath>
#include <sstream>

#include <vesk/input/binding_file.h>
#include <vesk/input/controls.h>
#include <vesk/input/device_features.h>
#include <vesk/input/motion_tracking.h>
#include <vesk/input/replay.h>

namespace vesk_tool {
namespace {

using namespace vesk::input;

std::string vector3(const vesk::math::Vector3& v) {
    std::ostringstream out;
    out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
    return out.str();
}

// Rounded as far as a person reading along follows, so that sensor noise is not told every frame.
vesk::math::Vector3 rounded(const vesk::math::Vector3& v, float step) {
    const auto round = [step](float c) { return std::round(c / step) * step + 0.0f; };
    return {round(v.x), round(v.y), round(v.z)};
}

// With labels (a live keyboard), the key's label under the player's layout follows: key_w (17) "Z".
std::string keyText(KeyCode key, const KeyLabels* labels) {
    const std::string_view name = vesk::input::keyName(key);
    std::string text = (name.empty() ? std::string("key") : std::string(name)) + " (" + std::to_string(key) + ")";
    const std::string label = labels != nullptr ? labels->getKeyLabel(key) : std::string();
    return label.empty() ? text : text + " \"" + replay::escapeText(label) + "\"";
}

std::string escaped(const std::string& text) { return "\"" + replay::escapeText(text) + "\""; }

// A gamepad control by its binding-file name and number: "pad_a (0)", "pad_left_stick_x (0)".
std::string padText(ControlKind kind, unsigned int index) {
    const std::string name =
        kind == CTL_PAD_AXIS ? replay::padAxisName(index) : controlName({kind, static_cast<int>(index), 0});
    return name + " (" + std::to_string(index) + ")";
}

std::string hatText(const JoystickHatEvent& e) {
    const std::string name = controlName({CTL_PAD_HAT, static_cast<int>(e.hat), e.value});
    return std::to_string(e.hat) + " " + (name.empty() ? std::string("centred") : name);
}

std::string number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// "use started by key_e", "use progress 0.5", "fire2 cancelled (incomplete) after 3 frames";
// empty for a phase the action lines already show.
std::string phaseText(const std::string& action, ActionPhase phase, const ActionState& state) {
    std::ostringstream out;
    out << action;
    switch (phase) {
        case AP_STARTED: {
            out << " started";
            const std::string control = controlName(state.control);
            if (!control.empty()) out << " by " << control;
            break;
        }
        case AP_PROGRESSED:
            out << " progress " << state.progress;
            if (state.taps > 0) out << ", taps " << state.taps;
            if (state.steps > 0) out << ", steps " << state.steps;
            break;
        case AP_PERFORMED:
            return {};
        case AP_ENDED:
            out << " ended";
            break;
        case AP_CANCELLED:
            out << " cancelled (" << cancelReasonName(state.cancelReason) << ")";
            break;
    }
    // A stretch that a new one follows in the same frame: the state is already the new one's.
    if ((phase == AP_ENDED || phase == AP_CANCELLED) && !state.started)
        out << " after " << state.frames << (state.frames == 1 ? " frame" : " frames") << " (" << state.seconds
            << " s)";
    return out.str();
}

}  // namespace

Session::Session(IInputSystem& system, bool events, std::ostream& out)
    : m_system(system), m_out(out), m_events(events) {
    if (!events) return;
    m_keys.attachDevice(system.getDevice(IDT_KEYBOARD, 0));
    m_pointer.attachDevice(system.getDevice(IDT_MOUSE, 0));
    m_typing.attachDevice(system.getDevice(IDT_CHARACTER, 0));
    const KeyLabels* labels = findKeyLabels(system.getDevice(IDT_KEYBOARD, 0));
    m_keys.subscribeToKeyDown(
        [this, labels](const KeyboardEvent& e) { m_lines.push_back("key down " + keyText(e.keyCode, labels)); });
    m_keys.subscribeToKeyUp(
        [this, labels](const KeyboardEvent& e) { m_lines.push_back("key up " + keyText(e.keyCode, labels)); });
    m_pointer.subscribeToMouseMoved(
        [this](const vesk::math::Vector3& d) { m_lines.push_back("mouse moved " + vector3(d)); });
    m_pointer.subscribeToMouseButtonDown(
        [this](unsigned char b) { m_lines.push_back("button down " + std::to_string(b)); });
    m_pointer.subscribeToMouseButtonUp(
        [this](unsigned char b) { m_lines.push_back("button up " + std::to_string(b)); });
    m_typing.subscribeToChar([this](const std::string& s) { m_lines.push_back("text " + escaped(s)); });
    for (std::size_t index = 0; index < system.getNumDevices(IDT_JOYSTICK); ++index) watchPad(index);
}

// Pad 0's events read as they did with one pad ("pad down"); the others say which ("pad 1 down").
void Session::watchPad(std::size_t index) {
    if (!m_events || index < m_pads.size()) return;
    m_pads.resize(index + 1);
    for (std::size_t i = 0; i <= index; ++i) {
        if (m_pads[i]) continue;
        auto& generator = m_pads[i] = std::make_unique<JoystickEventGenerator>();
        generator->attachDevice(m_system.getDevice(IDT_JOYSTICK, i));
        const std::string pad = i == 0 ? "pad " : "pad " + std::to_string(i) + " ";
        generator->subscribeToJoystickButtonDown([this, pad](const JoystickEvent& e) {
            m_lines.push_back(pad + "down " + padText(CTL_PAD_BUTTON, e.button));
        });
        generator->subscribeToJoystickButtonUp([this, pad](const JoystickEvent& e) {
            m_lines.push_back(pad + "up " + padText(CTL_PAD_BUTTON, e.button));
        });
        generator->subscribeToJoystickAxisChange([this, pad](const JoystickAxisEvent& e) {
            m_lines.push_back(pad + "axis " + padText(CTL_PAD_AXIS, e.axis) + " " + number(e.value));
        });
        generator->subscribeToJoystickHatChange(
            [this, pad](const JoystickHatEvent& e) { m_lines.push_back(pad + "hat " + hatText(e)); });
    }
}

Session::~Session() = default;

vesk::input::LoadResult Session::loadBindings(const std::string& fileName) {
    m_bindings = fileName;
    vesk::input::LoadResult loaded = bind(bindingDevicesOf(m_system, &m_clock));
    if (!loaded) return loaded;
    m_map.setClock(&m_clock);
    m_map.start();
    return loaded;
}

// Binds the file onto `devices` and tells the results of every action it binds that is not told
// yet.
vesk::input::LoadResult Session::bind(const BindingDevices& devices) {
    std::set<unsigned int> bound;
    vesk::input::LoadResult loaded = vesk::input::addBindings(
        m_map, m_bindings, devices, [&](const ConditionConnection& c) { bound.insert(c.actionId().id()); });
    if (!loaded) return loaded;
    for (unsigned int number : bound) {
        if (!m_subscribed.insert(number).second) continue;
        const ActionId id = ActionIdRegistry::getById(number);
        m_map.subscribeToActionIdR(id, [this](const ActionMap::ActionResult& r) {
            m_lines.push_back("action " + r.id.getName() + " " + vector3(r.value));
        });
        if (!m_phases) continue;
        m_map.subscribeToActionPhase(id, [this, name = id.getName()](ActionPhase phase, const ActionState& state) {
            std::string text = phaseText(name, phase, state);
            if (!text.empty()) m_lines.push_back(std::move(text));
        });
    }
    return loaded;
}

void Session::announcePads() {
    if (const DeviceChangeLog* log = findDeviceChangeLog(&m_system)) padChanges(log->getDeviceChanges());
    if (m_lines.empty()) return;
    m_out << "pads at the start\n";
    for (const std::string& line : m_lines) m_out << "  " << line << '\n';
    m_out.flush();
    m_lines.clear();
}

void Session::watchMotion() {
    m_motion = true;
    for (std::size_t index = 0; index < m_system.getNumDevices(IDT_JOYSTICK); ++index)
        if (auto* sensors = findDeviceFeature<PadMotion>(m_system.getDevice(IDT_JOYSTICK, index)))
            sensors->setMotionEnabled(true);
}

void Session::watchPlayers(std::size_t maxPlayers, KeyCode joinKey) {
    m_players = std::make_unique<Players>(maxPlayers);
    m_players->setJoinKey(joinKey);
}

// " (player 0's)" for a device a player owns.
std::string Session::ownerText(const InputDevice* device) const {
    const std::size_t owner = m_players ? m_players->ownerOf(device) : Players::kNoPlayer;
    return owner == Players::kNoPlayer ? std::string() : " (player " + std::to_string(owner) + "'s)";
}

// "player 1 joined with pad 2", "player 0 joined with the keyboard and the mouse".
void Session::players() {
    m_players->update(m_system);
    for (std::size_t player : m_players->getJoined()) {
        std::string with;
        for (const InputDevice* device : m_players->getDevices(player)) {
            std::string name = device->getType() == IDT_KEYBOARD ? "the keyboard" : "the mouse";
            for (std::size_t i = 0; i < m_system.getNumDevices(IDT_JOYSTICK); ++i)
                if (m_system.getDevice(IDT_JOYSTICK, i) == device) name = "pad " + std::to_string(i);
            with += (with.empty() ? "" : " and ") + name;
        }
        m_lines.push_back("player " + std::to_string(player) + " joined with " + with);
    }
}

// "pad 1 arrived: "Xbox Controller" (xboxone)": what a player would want to know of a pad.
void Session::padChanges(const std::vector<DeviceChange>& changes) {
    for (const DeviceChange& change : changes) {
        if (change.type != IDT_JOYSTICK) continue;
        const std::string pad = "pad " + std::to_string(change.index);
        if (change.kind == DCK_LEFT) {
            m_lines.push_back(pad + " left" + ownerText(change.device));
            continue;
        }
        if (m_motion)
            if (auto* sensors = findDeviceFeature<PadMotion>(change.device)) sensors->setMotionEnabled(true);
        if (change.kind == DCK_ARRIVED) {
            watchPad(change.index);
            // The file's gamepad lines, on the pad alone: the keyboard and mouse have them already.
            BindingDevices devices;
            devices.gamepads.push_back(static_cast<JoystickDevice*>(change.device));
            devices.clock = &m_clock;
            if (!m_bindings.empty()) bind(devices);
        }
        m_lines.push_back(pad + (change.kind == DCK_ARRIVED ? " arrived: " : " returned: ") +
                          escaped(change.device->getName()) + " (" +
                          std::string(padTypeName(padTypeOf(change.device))) + ")" + ownerText(change.device));
    }
}

// Readings are told as they change, so that a pad at rest says nothing; so are the tracker's
// calibrated rate (to a thousandth), gravity (to a hundredth) and calibration.
void Session::motion() {
    const std::size_t count = m_system.getNumDevices(IDT_JOYSTICK);
    m_readings.resize(count);
    for (std::size_t index = 0; index < count; ++index) {
        JoystickDevice* device = dynamic_cast<JoystickDevice*>(m_system.getDevice(IDT_JOYSTICK, index));
        const auto* sensors = findDeviceFeature<PadMotion>(device);
        if (sensors == nullptr) continue;
        MotionTold& told = m_readings[index];
        const vesk::math::Vector3 gyro = sensors->getAngularRate(), accel = sensors->getAcceleration();
        const std::string pad = "pad " + std::to_string(index);
        if (gyro != told.gyro) m_lines.push_back(pad + " gyro " + vector3(gyro));
        if (accel != told.accel) m_lines.push_back(pad + " accel " + vector3(accel));
        told.gyro = gyro;
        told.accel = accel;
        const MotionTracker* tracker = findMotionTracker(device);
        if (tracker == nullptr) continue;
        const vesk::math::Vector3 rate = rounded(tracker->getCalibratedRate(), 0.001f);
        const vesk::math::Vector3 gravity = rounded(tracker->getGravity(), 0.01f);
        const int calibration = tracker->getCalibrationState();
        if (rate != told.rate) m_lines.push_back(pad + " calibrated rate " + vector3(rate));
        if (gravity != told.gravity || told.calibration < 0) m_lines.push_back(pad + " gravity " + vector3(gravity));
        if (calibration != told.calibration) {
            std::string line =
                pad + " calibration " + gyroCalibrationStateName(static_cast<GyroCalibrationState>(calibration));
            if (calibration == GCS_CALIBRATED) line += ", bias " + vector3(rounded(tracker->getBias(), 0.0001f));
            m_lines.push_back(line);
        }
        told.rate = rate;
        told.gravity = gravity;
        told.calibration = calibration;
    }
}

void Session::frame(std::size_t frame, double step) {
    // Movement counts from where the first frame puts the mouse, as from where a game's mouse
    // stands when the game starts.
    if (frame == 1) m_pointer.resetPosition();
    // Pads that arrive are bound before the map looks at them, so that a press in the frame they
    // arrive in counts as it would on a pad that was there.
    if (const DeviceChangeLog* log = findDeviceChangeLog(&m_system);
        log != nullptr && (m_events || !m_bindings.empty()))
        padChanges(log->getDeviceChanges());
    if (m_players) players();
    if (!m_events) m_lines.clear();
    m_clock.advance(step);
    m_map.update();
    m_keys.update();
    m_pointer.update();
    m_typing.update();
    for (const auto& pad : m_pads)
        if (pad) pad->update();
    if (m_motion) motion();
    // Runs of frames in which the same things happen print once, as "frames 10 to 69".
    if (!m_lines.empty() && m_lines == m_run && m_runLast + 1 == frame) {
        m_runLast = frame;
    } else if (!m_lines.empty()) {
        flush();
        m_run = m_lines;
        m_runFirst = m_runLast = frame;
    }
    m_lines.clear();
}

void Session::finish() { flush(); }

void Session::flush() {
    if (m_run.empty()) return;
    if (m_runFirst == m_runLast)
        m_out << "frame " << m_runFirst << '\n';
    else
        m_out << "frames " << m_runFirst << " to " << m_runLast << '\n';
    for (const std::string& line : m_run) m_out << "  " << line << '\n';
    m_out.flush();
    m_run.clear();
}

}  // namespace vesk_tool
