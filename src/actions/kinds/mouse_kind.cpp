// The mouse as a kind of device: its control names and labels, its conditions, its buttons as a capture asks them.
#include <boost/make_shared.hpp>

#include "actions/kinds/device_kinds.h"

namespace vesk {
namespace input {
namespace detail {
namespace {

constexpr ControlTraits kMouseControls[] = {
    {CTL_MOUSE_BUTTON, false, false, false},
    // Movement holds whenever the mouse moves: "continuous" is the only mode it has.
    {CTL_MOUSE_MOVE, true, true, false},
    // So does look, by the mouse's counts.
    {CTL_MOUSE_LOOK, true, true, false},
};

// Where two names could name one control, the first row is the one `controlName` gives.
constexpr NamedControl kNamedMouseControls[] = {
    {"mouse_left", CTL_MOUSE_BUTTON, MB_BUTTON0, 0, "Left mouse button"},
    {"mouse_right", CTL_MOUSE_BUTTON, MB_BUTTON1, 0, "Right mouse button"},
    {"mouse_middle", CTL_MOUSE_BUTTON, MB_BUTTON2, 0, "Middle mouse button"},
    {"mouse_x1", CTL_MOUSE_BUTTON, MB_BUTTON3, 0, "Mouse button 4"},
    {"mouse_x2", CTL_MOUSE_BUTTON, MB_BUTTON4, 0, "Mouse button 5"},
    // Window coordinates grow to the right and downwards.
    {"mouse_move_left", CTL_MOUSE_MOVE, MMA_X, MMD_NEGATIVE, "Mouse left"},
    {"mouse_move_right", CTL_MOUSE_MOVE, MMA_X, MMD_POSITIVE, "Mouse right"},
    {"mouse_move_up", CTL_MOUSE_MOVE, MMA_Y, MMD_NEGATIVE, "Mouse up"},
    {"mouse_move_down", CTL_MOUSE_MOVE, MMA_Y, MMD_POSITIVE, "Mouse down"},
    {"mouse_move_x", CTL_MOUSE_MOVE, MMA_X, MMD_ANY, "Mouse horizontal"},
    {"mouse_move_y", CTL_MOUSE_MOVE, MMA_Y, MMD_ANY, "Mouse vertical"},
    {"mouse_move", CTL_MOUSE_MOVE, MMA_XY, MMD_ANY, "Mouse movement"},
    // The wheel counts up, away from the player, as positive.
    {"mouse_wheel_up", CTL_MOUSE_MOVE, MMA_Z, MMD_POSITIVE, "Wheel up"},
    {"mouse_wheel_down", CTL_MOUSE_MOVE, MMA_Z, MMD_NEGATIVE, "Wheel down"},
    {"mouse_wheel", CTL_MOUSE_MOVE, MMA_Z, MMD_ANY, "Mouse wheel"},
    // Look is the movement in the mouse's counts, the same whatever the window's size.
    {"mouse_look_left", CTL_MOUSE_LOOK, MMA_X, MMD_NEGATIVE, "Mouse look left"},
    {"mouse_look_right", CTL_MOUSE_LOOK, MMA_X, MMD_POSITIVE, "Mouse look right"},
    {"mouse_look_up", CTL_MOUSE_LOOK, MMA_Y, MMD_NEGATIVE, "Mouse look up"},
    {"mouse_look_down", CTL_MOUSE_LOOK, MMA_Y, MMD_POSITIVE, "Mouse look down"},
    {"mouse_look_x", CTL_MOUSE_LOOK, MMA_X, MMD_ANY, "Mouse look horizontal"},
    {"mouse_look_y", CTL_MOUSE_LOOK, MMA_Y, MMD_ANY, "Mouse look vertical"},
    {"mouse_look", CTL_MOUSE_LOOK, MMA_XY, MMD_ANY, "Mouse look"},
};

SharedPtr<ActionCondition> newMouseCondition(const Control& control, KeyboardActionMode mode, float,
                                             InputDevice* device) {
    auto* mouse = static_cast<MouseDevice*>(device);
    switch (control.kind) {
        case CTL_MOUSE_BUTTON:
            return boost::make_shared<MouseButtonActionCondition>(mouse, static_cast<MouseButton>(control.index), mode);
        case CTL_MOUSE_MOVE:
            return boost::make_shared<MouseMoveActionCondition>(mouse, static_cast<MouseMoveAxis>(control.index),
                                                                static_cast<MouseMoveDirection>(control.direction),
                                                                true);
        case CTL_MOUSE_LOOK:
            return boost::make_shared<MouseLookActionCondition>(mouse, static_cast<MouseMoveAxis>(control.index),
                                                                static_cast<MouseMoveDirection>(control.direction));
        default:
            return nullptr;
    }
}

std::size_t oneMouse(const BindingDevices&) { return 1; }
InputDevice* mouseOf(const BindingDevices& devices, std::size_t) { return devices.mouse; }
void addMouse(BindingDevices& devices, InputDevice* device) {
    if (devices.mouse == nullptr) devices.mouse = dynamic_cast<MouseDevice*>(device);
}

std::size_t buttonCount(const InputDevice& device) { return static_cast<const MouseDevice&>(device).getNumButtons(); }
unsigned short buttonDown(const InputDevice& device, std::size_t index, float) {
    return static_cast<const MouseDevice&>(device).isButtonDown(static_cast<MouseButton>(index)) ? 1 : 0;
}
Control buttonControl(std::size_t index, unsigned short) { return {CTL_MOUSE_BUTTON, static_cast<int>(index), 0}; }

// Pointer, look and wheel movement never end a capture: only the buttons are watched.
constexpr CaptureGroup kMouseGroups[] = {{buttonCount, buttonDown, buttonControl}};

}  // namespace

const DeviceKind kMouseKind = {
    IDT_MOUSE,
    "mouse_",
    BLO_UNKNOWN_CONTROL,
    "mouse_none",
    "a mouse",
    kMouseControls,
    std::size(kMouseControls),
    kNamedMouseControls,
    std::size(kNamedMouseControls),
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    newMouseCondition,
    false,
    oneMouse,
    mouseOf,
    addMouse,
    kMouseGroups,
    std::size(kMouseGroups),
};

}  // namespace detail
}  // namespace input
}  // namespace vesk
