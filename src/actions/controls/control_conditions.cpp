// Conditions for one control, such as a captured one, on the devices of its kind.
#include <vesk/input/control_conditions.h>

#include <algorithm>
#include <string>
#include <string_view>

#include <vesk/input/action_id.h>
#include <vesk/input/binding_file.h>

#include "actions/format/binding_conditions.h"
#include "actions/format/binding_line.h"

namespace vesk {
namespace input {

std::vector<SharedPtr<ActionCondition>> conditionsForControl(const Control& control, KeyboardActionMode mode,
                                                             const BindingDevices& devices) {
    std::vector<SharedPtr<ActionCondition>> made;
    if (controlName(control).empty()) return made;
    detail::forEachChoice({control}, devices, [&](const detail::DeviceChoice& choice) {
        SharedPtr<ActionCondition> condition =
            detail::makeControlCondition(control, mode, detail::defaultDeadZoneOf(control.kind), choice, devices.clock);
        if (condition) made.push_back(condition);
    });
    return made;
}

std::vector<SharedPtr<ActionCondition>> conditionsWithControl(const BindingDescription& binding, const Control& from,
                                                              const Control& to, const BindingDevices& devices) {
    const std::string name = controlName(to);
    if (name.empty() || from.kind == CTL_NONE) return {};
    // The text's fields lie between commas and parentheses; only whole fields that name `from` change.
    const std::string& text = binding.text;
    std::string swapped;
    bool found = false;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(",()", start), text.size());
        const std::string_view field(text.data() + start, end - start);
        if (!field.empty() && controlFromName(field) == from) {
            swapped += name;
            found = true;
        } else {
            swapped += field;
        }
        if (end < text.size()) swapped += text[end];
        start = end + 1;
    }
    if (!found) return {};
    // Any bindable action serves: only the conditions are wanted.
    return conditionsFromLine(ACTIONID_USER.getName() + "=" + swapped, devices).conditions;
}

}  // namespace input
}  // namespace vesk
