// Reading every device once per recorded frame.
#include "snapshot.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <vesk/input/device_changes.h>
#include <vesk/input/device_features.h>
#include <vesk/input/touch_devices.h>

namespace vesk_tool {

using namespace vesk::input;

namespace {

// A trace holds only what it can read back: a count that is not finite is none.
vesk::math::Vector3 finiteCounts(const MouseMotionCounts& counts) {
    const vesk::math::Vector3 c = counts.getMotionCounts();
    const auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    return {finite(c.x), finite(c.y), 0.0f};
}

// A trace holds only what it can read back: axes within -1 to 1, never NaN.
void takePad(const JoystickDevice& gamepad, std::vector<unsigned int>& buttons,
             std::vector<std::pair<unsigned int, float>>& axes,
             std::vector<std::pair<unsigned int, unsigned short>>& hats) {
    for (unsigned int button = 0; button < gamepad.getNumButtons(); ++button)
        if (gamepad.isButtonDown(button)) buttons.push_back(button);
    for (unsigned int axis = 0; axis < gamepad.getNumAxes(); ++axis) {
        const float value = gamepad.getAxis(axis);
        if (value != 0.0f && !std::isnan(value)) axes.emplace_back(axis, std::clamp(value, -1.0f, 1.0f));
    }
    for (unsigned int hat = 0; hat < gamepad.getNumHats(); ++hat) {
        const unsigned short value = gamepad.getHat(hat);
        if (value != JoystickDevice::HAT_CENTERED) hats.emplace_back(hat, value);
    }
}

// A reading that is not finite is none, and one past the sensor's range is clamped to it, as the
// replay system would clamp it on reading the trace.
bool takeReading(vesk::math::Vector3 reading, float limit, vesk::math::Vector3& into) {
    if (!std::isfinite(reading.x) || !std::isfinite(reading.y) || !std::isfinite(reading.z)) return false;
    if (reading == vesk::math::Vector3()) return false;
    into = {std::clamp(reading.x, -limit, limit), std::clamp(reading.y, -limit, limit),
            std::clamp(reading.z, -limit, limit)};
    return true;
}

void takeMotion(const JoystickDevice& gamepad, replay::TracePad& pad) {
    const auto* sensors = findDeviceFeature<PadMotion>(&gamepad);
    if (sensors == nullptr) return;
    if (sensors->hasGyro())
        pad.gyroGiven = takeReading(sensors->getAngularRate(), PadMotion::kMaxAngularRate, pad.gyro);
    if (sensors->hasAccelerometer())
        pad.accelerationGiven = takeReading(sensors->getAcceleration(), PadMotion::kMaxAcceleration, pad.acceleration);
}

void addOnce(std::vector<std::size_t>& pads, std::size_t pad) {
    if (std::find(pads.begin(), pads.end(), pad) == pads.end()) pads.push_back(pad);
}

}  // namespace

replay::TraceFrame snapshot(const KeyboardDevice* keyboard, const MouseDevice* mouse, const JoystickDevice* gamepad,
                            std::string text) {
    replay::TraceFrame frame;
    if (keyboard != nullptr)
        for (int code = 1; code < 256; ++code)
            if (keyboard->isKeyDown(static_cast<KeyCode>(code))) frame.keys.push_back(static_cast<KeyCode>(code));
    if (mouse != nullptr) {
        frame.mouseGiven = true;
        frame.mouse = mouse->getPosition();
        for (unsigned int button = 0; button < mouse->getNumButtons(); ++button)
            if (mouse->isButtonDown(static_cast<MouseButton>(button))) frame.buttons.push_back(button);
        if (const auto* counts = findDeviceFeature<MouseMotionCounts>(mouse)) frame.mouseCounts = finiteCounts(*counts);
    }
    if (gamepad != nullptr && gamepad->isConnected()) takePad(*gamepad, frame.padButtons, frame.padAxes, frame.padHats);
    frame.text = std::move(text);
    return frame;
}

Recorder::Recorder(IInputSystem& system) : m_system(system) {
    // A trace starts with pad 0 plugged in unless its first line has it arrive; the other pads
    // found at the start arrive in the first frame.
    m_here.assign(1, system.getNumDevices(IDT_JOYSTICK) > 0);
    m_types.assign(1, PT_STANDARD);
    for (std::size_t pad = 1; pad < system.getNumDevices(IDT_JOYSTICK); ++pad) m_arriving.push_back(pad);
}

void Recorder::recordMotion() {
    m_motion = true;
    for (std::size_t index = 0; index < m_system.getNumDevices(IDT_JOYSTICK); ++index)
        if (auto* sensors = findDeviceFeature<PadMotion>(m_system.getDevice(IDT_JOYSTICK, index)))
            sensors->setMotionEnabled(true);
}

void Recorder::arrive(std::size_t pad, replay::TraceFrame& frame) {
    if (pad >= replay::kMaxTracePads) return;
    addOnce(frame.padsArriving, pad);
}

replay::TraceFrame Recorder::frame(std::string text) {
    IInputSystem& system = m_system;
    const auto* keyboard = dynamic_cast<const KeyboardDevice*>(system.getDevice(IDT_KEYBOARD, 0));
    const auto* mouse = dynamic_cast<const MouseDevice*>(system.getDevice(IDT_MOUSE, 0));
    replay::TraceFrame frame = snapshot(keyboard, mouse, nullptr, std::move(text));
    // The first touch screen's fingers: those down, and those that touched and lifted in the update.
    if (const auto* screen = dynamic_cast<const TouchDevice*>(system.getDevice(IDT_TOUCH, 0))) {
        for (std::size_t i = 0; i < screen->getNumFingers(); ++i) {
            const TouchFinger f = screen->getFinger(i);
            const replay::TraceFinger finger{f.id, f.x, f.y, f.pressure};
            if (f.down)
                frame.touches.push_back(finger);
            else if (f.began)
                frame.touchTaps.push_back(finger);
        }
    }
    for (std::size_t pad : m_arriving) arrive(pad, frame);
    m_arriving.clear();
    if (const DeviceChangeLog* log = findDeviceChangeLog(&system)) {
        for (const DeviceChange& change : log->getDeviceChanges()) {
            if (change.type != IDT_JOYSTICK || change.index >= replay::kMaxTracePads) continue;
            auto& arriving = frame.padsArriving;
            if (change.kind != DCK_LEFT) {
                // A pad's sensors are off when it comes, or comes back.
                if (auto* sensors = findDeviceFeature<PadMotion>(change.device); sensors != nullptr && m_motion)
                    sensors->setMotionEnabled(true);
                arrive(change.index, frame);
                continue;
            }
            // Back and gone again between two frames is gone; a pad the trace has plugged in leaves.
            arriving.erase(std::remove(arriving.begin(), arriving.end(), change.index), arriving.end());
            if (change.index < m_here.size() && m_here[change.index]) addOnce(frame.padsLeaving, change.index);
        }
    }
    std::sort(frame.padsLeaving.begin(), frame.padsLeaving.end());
    std::sort(frame.padsArriving.begin(), frame.padsArriving.end());
    for (std::size_t pad : frame.padsLeaving) m_here[pad] = false;
    for (std::size_t pad : frame.padsArriving) {
        if (pad >= m_here.size()) {
            m_here.resize(pad + 1, false);
            m_types.resize(pad + 1, PT_STANDARD);
        }
        // A pad that comes back to a device the trace holds plugged in went and came between frames.
        if (m_here[pad] && !std::binary_search(frame.padsLeaving.begin(), frame.padsLeaving.end(), pad)) {
            frame.padsLeaving.insert(std::upper_bound(frame.padsLeaving.begin(), frame.padsLeaving.end(), pad), pad);
        }
        m_here[pad] = true;
    }
    const std::size_t count = std::min(system.getNumDevices(IDT_JOYSTICK), m_here.size());
    for (std::size_t index = 0; index < count; ++index) {
        const auto* gamepad = dynamic_cast<const JoystickDevice*>(system.getDevice(IDT_JOYSTICK, index));
        if (gamepad == nullptr || !m_here[index] || !gamepad->isConnected()) continue;
        replay::TracePad pad;
        pad.pad = index;
        takePad(*gamepad, pad.buttons, pad.axes, pad.hats);
        takeMotion(*gamepad, pad);
        const PadType type = padTypeOf(gamepad);
        if (type != m_types[index]) {
            pad.typeGiven = true;
            pad.type = m_types[index] = type;
        }
        if (index > 0) {
            if (pad.given()) frame.pads.push_back(std::move(pad));
            continue;
        }
        frame.padButtons = std::move(pad.buttons);
        frame.padAxes = std::move(pad.axes);
        frame.padHats = std::move(pad.hats);
        frame.padTypeGiven = pad.typeGiven;
        frame.padType = pad.type;
        frame.padGyroGiven = pad.gyroGiven;
        frame.padGyro = pad.gyro;
        frame.padAccelerationGiven = pad.accelerationGiven;
        frame.padAcceleration = pad.acceleration;
    }
    return frame;
}

}  // namespace vesk_tool
