// src/actions/controls/control_capture.cpp
// The capture of the next control that goes down: edge detection over every watched device.
#include <vesk/input/control_capture.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "actions/format/key_names.h"

namespace vesk {
namespace input {

namespace {

// The hat's four direction bits; the centred bit is not a direction.
constexpr unsigned short kHatDirections[] = {1, 2, 4, 8};

signed char axisSide(float value, float threshold) {
    if (value > threshold) return 1;
    if (value < -threshold) return -1;
    return 0;
}

// Notes whether the device is there now and returns it; `reporting` tells whether its changes
// count, which they do not at the poll that finds it (back): what it holds then is taken as held.
bool arrive(const InputDevice* device, bool& present, bool& reporting) {
    reporting = present;
    present = device != nullptr && device->isConnected();
    return present;
}

// Only what a binding file can name is reported, so that every capture can be saved. Asked only
// at a control's down edge, so the name's allocation is not paid per frame.
bool named(const Control& control) { return !controlName(control).empty(); }

}  // namespace

ControlCapture::ControlCapture(KeyboardDevice* keyboard, MouseDevice* mouse, std::vector<JoystickDevice*> gamepads)
    : m_keyboard(keyboard), m_mouse(mouse), m_gamepads(std::move(gamepads)), m_pads(m_gamepads.size()) {}

void ControlCapture::setAxisThreshold(float threshold) {
    if (std::isnan(threshold)) return;
    m_threshold = std::clamp(threshold, 0.0f, 1.0f);
}

void ControlCapture::start() {
    m_state = CAPTURE_LISTENING;
    m_control = Control{};
    m_gamepad = -1;
    m_keyboardPresent = false;
    m_mousePresent = false;
    for (PadState& pad : m_pads) pad.present = false;
    sampleAll();
}

CaptureState ControlCapture::update() {
    if (m_state != CAPTURE_LISTENING) return m_state;
    Control found;
    if (pollKeyboard(found) || pollMouse(found)) {
        finish(found, -1);
        return m_state;
    }
    for (std::size_t pad = 0; pad < m_gamepads.size(); ++pad) {
        if (pollGamepad(pad, found)) {
            finish(found, static_cast<int>(pad));
            break;
        }
    }
    return m_state;
}

void ControlCapture::cancel() {
    if (m_state == CAPTURE_LISTENING) m_state = CAPTURE_CANCELLED;
}

void ControlCapture::finish(const Control& found, int pad) {
    if (m_cancel.kind != CTL_NONE && found == m_cancel) {
        m_state = CAPTURE_CANCELLED;
        return;
    }
    m_state = CAPTURE_CAPTURED;
    m_control = found;
    m_gamepad = found.deviceType() == IDT_JOYSTICK ? pad : -1;
}

// Polling a device that has just come (back) takes its state as held and reports nothing, so
// sampling is a poll whose findings are dropped.
void ControlCapture::sampleAll() {
    Control ignored;
    pollKeyboard(ignored);
    pollMouse(ignored);
    for (std::size_t pad = 0; pad < m_gamepads.size(); ++pad) pollGamepad(pad, ignored);
}

// Every key is asked at every poll, even after one is found, so that what is remembered is the
// whole keyboard's state; otherwise a key found second would count again at the next poll.
bool ControlCapture::pollKeyboard(Control& found) {
    bool reporting = false;
    if (!arrive(m_keyboard, m_keyboardPresent, reporting)) return false;
    bool any = false;
    for (int code = 1; code < static_cast<int>(m_keys.size()); ++code) {
        const KeyCode key = static_cast<KeyCode>(code);
        if (detail::keyNameOf(key).empty()) continue;
        const bool down = m_keyboard->isKeyDown(key);
        if (down && !m_keys[code] && reporting && !any) {
            found = Control{CTL_KEY, code, 0};
            any = true;
        }
        m_keys[code] = down;
    }
    return any;
}

bool ControlCapture::pollMouse(Control& found) {
    bool reporting = false;
    if (!arrive(m_mouse, m_mousePresent, reporting)) return false;
    m_buttons.resize(m_mouse->getNumButtons(), true);
    bool any = false;
    for (std::size_t button = 0; button < m_buttons.size(); ++button) {
        const bool down = m_mouse->isButtonDown(static_cast<MouseButton>(button));
        const Control control{CTL_MOUSE_BUTTON, static_cast<int>(button), 0};
        if (down && !m_buttons[button] && reporting && !any && named(control)) {
            found = control;
            any = true;
        }
        m_buttons[button] = down;
    }
    return any;
}

bool ControlCapture::pollGamepad(std::size_t index, Control& found) {
    JoystickDevice* device = m_gamepads[index];
    PadState& pad = m_pads[index];
    bool reporting = false;
    if (!arrive(device, pad.present, reporting)) return false;
    // A count that grows between polls (a different pad came back under the same object) marks
    // the new controls held, so that they too count only once pressed after this poll.
    pad.buttons.resize(device->getNumButtons(), true);
    pad.axes.resize(device->getNumAxes(), 2);
    pad.hats.resize(device->getNumHats(), 0xFFFF);
    bool any = false;
    auto report = [&](const Control& control) {
        if (!reporting || any || !named(control)) return;
        found = control;
        any = true;
    };
    for (std::size_t button = 0; button < pad.buttons.size(); ++button) {
        const bool down = device->isButtonDown(static_cast<unsigned int>(button));
        if (down && !pad.buttons[button]) report(Control{CTL_GAMEPAD_BUTTON, static_cast<int>(button), 0});
        pad.buttons[button] = down;
    }
    for (std::size_t axis = 0; axis < pad.axes.size(); ++axis) {
        const signed char side = axisSide(device->getAxis(static_cast<unsigned int>(axis)), m_threshold);
        if (side != 0 && side != pad.axes[axis] && pad.axes[axis] != 2) {
            report(Control{CTL_GAMEPAD_AXIS, static_cast<int>(axis), side > 0 ? AXD_POSITIVE : AXD_NEGATIVE});
        }
        pad.axes[axis] = side;
    }
    for (std::size_t hat = 0; hat < pad.hats.size(); ++hat) {
        const unsigned short value = device->getHat(static_cast<unsigned int>(hat));
        const unsigned short before = pad.hats[hat];
        for (unsigned short direction : kHatDirections) {
            if ((value & direction) != 0 && (before & direction) == 0) {
                report(Control{CTL_GAMEPAD_HAT, static_cast<int>(hat), direction});
            }
        }
        pad.hats[hat] = value;
    }
    return any;
}

}  // namespace input
}  // namespace vesk
