// The options of gyro aim: its sensitivity, its space and its vertical inversion, over every
// binding of the pad's gyroscope.
#include <cmath>
#include <string>
#include <vector>

#include <vesk/base/string_util.h>
#include <vesk/input/motion_conditions.h>

#include "actions/options/option_rows.h"

namespace vesk {
namespace input {
namespace detail {
namespace {

bool isGyro(const OptionedBinding& binding) {
    const std::vector<Control>& controls = binding.controls();
    return !controls.empty() && controls.front().kind == CTL_PAD_GYRO;
}

void sensitivity(double value, OptionedBinding& binding) {
    if (isGyro(binding)) binding.value.scale *= static_cast<float>(value);
}

void invertY(double, OptionedBinding& binding) {
    if (isGyro(binding)) binding.value.negateY = true;
}

bool isSpaceWord(const std::string& word) {
    const std::string lower = StringUtil::toLowerCase(word);
    return lower == "local" || lower == "world" || lower == "player";
}

// gyro_aim's space word replaced by the one chosen (1 local, 2 world, 3 player).
std::string withSpace(std::string_view name, const std::vector<std::string>& arguments, double space) {
    if (name != "gyro_aim" || arguments.empty()) return {};
    const auto chosen = static_cast<GyroSpace>(static_cast<int>(std::lround(space)) - 1);
    std::string text = "gyro_aim(" + arguments.front() + "," + gyroSpaceName(chosen);
    for (std::size_t i = 1; i < arguments.size(); ++i)
        if (!isSpaceWord(arguments[i])) text += "," + arguments[i];
    return text + ")";
}

void space(double value, OptionedBinding& binding) {
    if (!isGyro(binding) || std::lround(value) < 1) return;
    binding.setText(rewriteForms(binding.text(), withSpace, value));
}

// The space: 0 keeps each binding's, 1 local, 2 world, 3 player.
constexpr OptionRow kRows[] = {
    {"pad.gyro.sensitivity", "Gyro sensitivity", 0.1, 10.0, 1.0, false, false, sensitivity},
    {"pad.gyro.space", "Gyro space", 0.0, 3.0, 0.0, false, false, space},
    {"pad.gyro.invert_y", "Invert gyro Y", 0.0, 1.0, 0.0, true, false, invertY},
};

}  // namespace

OptionRows gyroOptionRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace detail
}  // namespace input
}  // namespace vesk
