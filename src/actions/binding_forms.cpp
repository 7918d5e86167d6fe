// src/actions/binding_forms.cpp
// Composites and interactions written in a binding file as "form(argument,...)".
#include "binding_forms.h"

#include "binding_conditions.h"

namespace vesk {
namespace input {
namespace detail {

void explainForm(const CutText& binding, BindingLineExplanation& out) {
    if (binding.cut) {
        out.outcome = BLO_BINDING_TOO_LONG;
        return;
    }
    out.outcome = BLO_UNKNOWN_FORM;
}

// Turns an explained line into a condition that the caller owns, or null when the line does not
// bind or uses a form.
ActionCondition* makeBindingCondition(const BindingLineExplanation& line, const BindingDevices& devices,
                                      JoystickDevice* gamepad) {
    // The test for empty controls must precede `front()` below, which needs at least one element.
    if (line.outcome != BLO_BINDS || line.binding.controls.empty()) return nullptr;
    if (!line.form.empty()) return nullptr;
    const BindingDescription& binding = line.binding;
    // A movement description holds mode -1, which is no mode word's value; the movement case of
    // `makeControlCondition` does not read it.
    return makeControlCondition(binding.controls.front(), static_cast<KeyboardActionMode>(binding.mode),
                                binding.deadZone, devices.keyboard, devices.mouse, gamepad);
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
