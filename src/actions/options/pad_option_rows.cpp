// The options of a pad's sticks and triggers: dead zones, sensitivity, curve, inversion, swapped
// sticks and trigger thresholds.
#include <algorithm>
#include <string>
#include <vector>

#include <vesk/input/gamepad.h>

#include "actions/options/option_rows.h"

namespace vesk {
namespace input {
namespace detail {
namespace {

struct Stick {
    int x;
    int y;
    std::string_view name;
};

constexpr Stick kLeft{GPA_LEFT_X, GPA_LEFT_Y, "pad_left_stick"};
constexpr Stick kRight{GPA_RIGHT_X, GPA_RIGHT_Y, "pad_right_stick"};

bool onStick(const Control& control, const Stick& stick) {
    if (control.kind == CTL_PAD_STICK) return control.index == stick.x;
    return control.kind == CTL_PAD_AXIS && (control.index == stick.x || control.index == stick.y);
}

// Whether every control of the binding is on the stick: a binding that mixes it with others
// (a vector of keys and a stick's directions) is not the stick's to adjust.
bool allOn(const OptionedBinding& binding, const Stick& stick) {
    const std::vector<Control>& controls = binding.controls();
    return !controls.empty() &&
           std::all_of(controls.begin(), controls.end(), [&](const Control& c) { return onStick(c, stick); });
}

template <const Stick& S>
void deadZone(double value, OptionedBinding& binding) {
    if (allOn(binding, S)) binding.value.cut = std::max(binding.value.cut, static_cast<float>(value));
}

template <const Stick& S>
void outerDeadZone(double value, OptionedBinding& binding) {
    if (allOn(binding, S)) binding.value.outer = static_cast<float>(value);
}

template <const Stick& S>
void sensitivity(double value, OptionedBinding& binding) {
    if (allOn(binding, S)) binding.value.scale *= static_cast<float>(value);
}

template <const Stick& S>
void curve(double value, OptionedBinding& binding) {
    if (allOn(binding, S)) binding.value.curve = static_cast<float>(value);
}

// A direction of the axis reads the other way, and every value of the axis is negated: pushed
// up, the stick gives what it gives pushed down.
template <const Stick& S, bool X>
void invert(double, OptionedBinding& binding) {
    if (!allOn(binding, S)) return;
    const std::string name(S.name);
    binding.setText(X ? swapNames(binding.text(), {{name + "_left", name + "_right"}})
                      : swapNames(binding.text(), {{name + "_up", name + "_down"}}));
    for (const Control& control : binding.controls()) {
        if (control.kind == CTL_PAD_STICK) (X ? binding.value.negateX : binding.value.negateY) = true;
        if (control.kind == CTL_PAD_AXIS && control.index == (X ? S.x : S.y)) binding.value.negateAll = true;
    }
}

// Over whatever the player bound: every name of one stick becomes the other's.
void swapSticks(double, OptionedBinding& binding) {
    if (binding.text().find("stick") == std::string::npos) return;
    binding.setText(swapNames(binding.text(), {{"pad_left_stick", "pad_right_stick"},
                                               {"pad_left_stick_x", "pad_right_stick_x"},
                                               {"pad_left_stick_y", "pad_right_stick_y"},
                                               {"pad_left_stick_up", "pad_right_stick_up"},
                                               {"pad_left_stick_down", "pad_right_stick_down"},
                                               {"pad_left_stick_left", "pad_right_stick_left"},
                                               {"pad_left_stick_right", "pad_right_stick_right"},
                                               {"pad_left_stick_press", "pad_right_stick_press"}}));
}

template <int Axis>
void threshold(double value, OptionedBinding& binding) {
    const std::vector<Control>& controls = binding.controls();
    const bool trigger = !controls.empty() && std::all_of(controls.begin(), controls.end(), [](const Control& c) {
        return c.kind == CTL_PAD_AXIS && c.index == Axis;
    });
    if (trigger) binding.value.cut = std::max(binding.value.cut, static_cast<float>(value));
}

constexpr OptionRow kRows[] = {
    {"pad.swap_sticks", "Swap sticks", 0.0, 1.0, 0.0, true, false, swapSticks},
    {"pad.left_stick.dead_zone", "Left stick dead zone", 0.0, 0.9, 0.0, false, false, deadZone<kLeft>},
    {"pad.left_stick.outer_dead_zone", "Left stick outer dead zone", 0.5, 1.0, 1.0, false, false, outerDeadZone<kLeft>},
    {"pad.left_stick.sensitivity", "Left stick sensitivity", 0.1, 5.0, 1.0, false, false, sensitivity<kLeft>},
    {"pad.left_stick.curve", "Left stick response curve", 0.2, 5.0, 1.0, false, false, curve<kLeft>},
    {"pad.left_stick.invert_x", "Invert left stick X", 0.0, 1.0, 0.0, true, false, invert<kLeft, true>},
    {"pad.left_stick.invert_y", "Invert left stick Y", 0.0, 1.0, 0.0, true, false, invert<kLeft, false>},
    {"pad.right_stick.dead_zone", "Right stick dead zone", 0.0, 0.9, 0.0, false, false, deadZone<kRight>},
    {"pad.right_stick.outer_dead_zone", "Right stick outer dead zone", 0.5, 1.0, 1.0, false, false,
     outerDeadZone<kRight>},
    {"pad.right_stick.sensitivity", "Right stick sensitivity", 0.1, 5.0, 1.0, false, false, sensitivity<kRight>},
    {"pad.right_stick.curve", "Right stick response curve", 0.2, 5.0, 1.0, false, false, curve<kRight>},
    {"pad.right_stick.invert_x", "Invert right stick X", 0.0, 1.0, 0.0, true, false, invert<kRight, true>},
    {"pad.right_stick.invert_y", "Invert right stick Y", 0.0, 1.0, 0.0, true, false, invert<kRight, false>},
    {"pad.left_trigger.threshold", "Left trigger threshold", 0.0, 0.95, 0.0, false, false, threshold<GPA_LEFT_TRIGGER>},
    {"pad.right_trigger.threshold", "Right trigger threshold", 0.0, 0.95, 0.0, false, false,
     threshold<GPA_RIGHT_TRIGGER>},
};

}  // namespace

OptionRows padOptionRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace detail
}  // namespace input
}  // namespace vesk
