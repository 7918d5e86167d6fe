// The options of mouse look: sensitivity and inversion.
#include <algorithm>
#include <string>
#include <vector>

#include <vesk/input/action_conditions.h>

#include "actions/options/option_rows.h"

namespace vesk {
namespace input {
namespace detail {
namespace {

bool isLook(const OptionedBinding& binding) {
    const std::vector<Control>& controls = binding.controls();
    return !controls.empty() &&
           std::all_of(controls.begin(), controls.end(), [](const Control& c) { return c.kind == CTL_MOUSE_LOOK; });
}

void sensitivity(double value, OptionedBinding& binding) {
    if (isLook(binding)) binding.value.scale *= static_cast<float>(value);
}

// Directions read the other way; signed movement is negated.
template <bool X>
void invert(double, OptionedBinding& binding) {
    if (!isLook(binding)) return;
    binding.setText(X ? swapNames(binding.text(), {{"mouse_look_left", "mouse_look_right"}})
                      : swapNames(binding.text(), {{"mouse_look_up", "mouse_look_down"}}));
    for (const Control& control : binding.controls())
        if (control.direction == MMD_ANY) (X ? binding.value.negateX : binding.value.negateY) = true;
}

constexpr OptionRow kRows[] = {
    {"mouse.look.sensitivity", "Mouse look sensitivity", 0.05, 10.0, 1.0, false, false, sensitivity},
    {"mouse.look.invert_x", "Invert mouse look X", 0.0, 1.0, 0.0, true, false, invert<true>},
    {"mouse.look.invert_y", "Invert mouse look Y", 0.0, 1.0, 0.0, true, false, invert<false>},
};

}  // namespace

OptionRows mouseOptionRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace detail
}  // namespace input
}  // namespace vesk
