// The capture of the next control that goes down: edge detection over every watched device.
#include <vesk/input/control_capture.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "actions/kinds/device_kinds.h"

namespace vesk {
namespace input {

namespace {

// What a control that a device did not have at the last poll counts as: held in every way, so
// that it counts only once pressed after this poll (as when a different pad came back under the
// same object).
constexpr unsigned short kHeldEveryWay = 0xFFFF;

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
    : ControlCapture(BindingDevices{keyboard, mouse, std::move(gamepads), nullptr}) {}

ControlCapture::ControlCapture(const BindingDevices& devices) {
    for (std::size_t kind = 0; kind < detail::kDeviceKindCount; ++kind) {
        const detail::DeviceKind& row = *detail::kDeviceKinds[kind];
        for (std::size_t i = 0; i < row.deviceCount(devices); ++i) {
            Watched watched;
            watched.device = row.device(devices, i);
            watched.kind = kind;
            watched.position = static_cast<int>(i);
            watched.held.resize(row.captureGroupCount);
            m_watched.push_back(std::move(watched));
        }
    }
}

void ControlCapture::setAxisThreshold(float threshold) {
    if (std::isnan(threshold)) return;
    m_threshold = std::clamp(threshold, 0.0f, 1.0f);
}

// Polling a device that has just come (back) takes its state as held and reports nothing, so
// starting is a poll whose findings are dropped.
void ControlCapture::start() {
    m_state = CPS_LISTENING;
    m_control = Control{};
    m_gamepad = -1;
    Control ignored;
    for (Watched& watched : m_watched) {
        watched.present = false;
        poll(watched, ignored);
    }
}

// The devices are asked in the order of their kinds, then of their lists, and the first that
// reports ends the poll: the keyboard wins over the mouse, the mouse over the gamepads.
CaptureState ControlCapture::update() {
    if (m_state != CPS_LISTENING) return m_state;
    Control found;
    for (Watched& watched : m_watched) {
        if (poll(watched, found)) {
            finish(found, watched.position);
            break;
        }
    }
    return m_state;
}

void ControlCapture::cancel() {
    if (m_state == CPS_LISTENING) m_state = CPS_CANCELLED;
}

void ControlCapture::finish(const Control& found, int position) {
    if (m_cancel.kind != CTL_NONE && found == m_cancel) {
        m_state = CPS_CANCELLED;
        return;
    }
    m_state = CPS_CAPTURED;
    m_control = found;
    m_gamepad = found.deviceType() == IDT_JOYSTICK ? position : -1;
}

// Every control is asked at every poll, even after one is found, so that what is remembered is
// the whole device's state; otherwise a control found second would count again at the next poll.
bool ControlCapture::poll(Watched& watched, Control& found) {
    bool reporting = false;
    if (!arrive(watched.device, watched.present, reporting)) return false;
    const detail::DeviceKind& kind = *detail::kDeviceKinds[watched.kind];
    bool any = false;
    for (std::size_t group = 0; group < kind.captureGroupCount; ++group) {
        const detail::CaptureGroup& controls = kind.captureGroups[group];
        std::vector<unsigned short>& held = watched.held[group];
        held.resize(controls.count(*watched.device), kHeldEveryWay);
        for (std::size_t index = 0; index < held.size(); ++index) {
            const unsigned short down = controls.sample(*watched.device, index, m_threshold);
            const unsigned short pressed = down & static_cast<unsigned short>(~held[index]);
            held[index] = down;
            if (!reporting || any || pressed == 0) continue;
            for (unsigned short bit = 1; bit != 0 && bit <= pressed; bit = static_cast<unsigned short>(bit << 1)) {
                if ((pressed & bit) == 0) continue;
                const Control control = controls.control(index, bit);
                if (!named(control)) continue;
                found = control;
                any = true;
                break;
            }
        }
    }
    return any;
}

}  // namespace input
}  // namespace vesk
