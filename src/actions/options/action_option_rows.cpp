// The options of one action: a toggle in place of a hold, the time of holds and taps, a held
// press counting as taps.
#include <charconv>
#include <string>
#include <vector>

#include <vesk/input/action_conditions.h>

#include "actions/conditions/description_text.h"
#include "actions/options/option_rows.h"

namespace vesk {
namespace input {
namespace detail {
namespace {

// A plain line held down: a key, a button, a hat or a trigger in the continuous mode. Forms keep
// their own timing, and movement has nothing to hold.
bool isHeldLine(const OptionedBinding& binding) {
    if (binding.text().find('(') != std::string::npos || binding.mode() != KAM_CONTINUOUS) return false;
    const std::vector<Control>& controls = binding.controls();
    if (controls.size() != 1) return false;
    const ControlKind kind = controls.front().kind;
    return kind == CTL_KEY || kind == CTL_MOUSE_BUTTON || kind == CTL_PAD_BUTTON || kind == CTL_PAD_HAT ||
           kind == CTL_PAD_AXIS;
}

void toggle(double, OptionedBinding& binding) {
    if (isHeldLine(binding)) binding.setText("toggle(" + binding.text() + ")");
}

std::string joined(const std::vector<std::string>& items, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += (i > 0 ? "," : "") + items[i];
    return text;
}

std::string scaledTime(std::string_view name, const std::vector<std::string>& arguments, double factor) {
    if (name != "hold" && name != "hold_continuous" && name != "tap" && name != "multi_tap" && name != "multitap" &&
        name != "charge")
        return {};
    if (arguments.size() < 2) return {};
    double seconds = 0.0;
    const std::string& last = arguments.back();
    const auto parsed = std::from_chars(last.data(), last.data() + last.size(), seconds);
    if (parsed.ec != std::errc() || parsed.ptr != last.data() + last.size()) return {};
    return std::string(name) + '(' + joined(arguments, arguments.size() - 1) + ',' + numberText(seconds * factor) + ')';
}

void holdTime(double factor, OptionedBinding& binding) {
    binding.setText(rewriteForms(binding.text(), scaledTime, factor));
}

// multi_tap(control,count,window) held down: the press is the first tap, each window after it one more.
std::string heldTaps(std::string_view name, const std::vector<std::string>& arguments, double) {
    if ((name != "multi_tap" && name != "multitap") || arguments.size() < 3) return {};
    double count = 0.0;
    double window = 0.0;
    const std::string& countText = arguments[arguments.size() - 2];
    const std::string& windowText = arguments.back();
    if (std::from_chars(countText.data(), countText.data() + countText.size(), count).ec != std::errc() ||
        std::from_chars(windowText.data(), windowText.data() + windowText.size(), window).ec != std::errc())
        return {};
    return "hold(" + joined(arguments, arguments.size() - 2) + ',' + numberText((count - 1.0) * window) + ')';
}

void heldTapsRow(double, OptionedBinding& binding) {
    if (binding.text().find("multi") == std::string::npos) return;
    const std::string held = rewriteForms(binding.text(), heldTaps, 0.0);
    if (held != binding.text()) binding.alternatives.push_back(held);
}

constexpr OptionRow kRows[] = {
    {"toggle", "Toggle instead of hold", 0.0, 1.0, 0.0, true, true, toggle},
    {"hold_time", "Hold and tap time", 0.0, 4.0, 1.0, false, true, holdTime},
    {"held_taps", "Hold instead of repeated presses", 0.0, 1.0, 0.0, true, true, heldTapsRow},
};

}  // namespace

OptionRows actionOptionRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace detail
}  // namespace input
}  // namespace vesk
