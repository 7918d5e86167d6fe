// Composites and interactions written in a binding file as "form(argument,...)"; internal.
#pragma once

#include <string_view>

#include <vesk/base/shared_ptr.h>
#include <vesk/input/binding_file.h>

#include "actions/format/binding_line.h"
#include "actions/kinds/device_kinds.h"

namespace vesk {
namespace input {
namespace detail {

/// Whether a binding's first field opens a form: it holds a "(", which no control name does,
/// so that every line that binds without forms reads as before.
inline bool isBindingForm(std::string_view firstField) { return firstField.find('(') != std::string_view::npos; }

/// Explains a binding that is a form: fills the outcome, the description and the form's name
/// (and `problem` when it binds nothing). Only as far as binding needs: the controls, without
/// the description's mode, dead zone and text; the text is then the binding's own.
void explainForm(const CutText& binding, Explain how, BindingLineExplanation& out);

/// Whether an explained line that binds is a form with a timed interaction among its parts.
bool formNeedsClock(const BindingLineExplanation& line);

/// A new condition for an explained line that binds, on the chosen devices and, for timed
/// interactions, `clock`; null when a device it needs (or the clock) is missing. `explained` is
/// how the line was explained: for binding only, a form's controls are those met in its text, in
/// order, and are not looked up again.
SharedPtr<ActionCondition> makeBindingCondition(const BindingLineExplanation& line, const DeviceChoice& devices,
                                                const FrameClock* clock, Explain explained = Explain::Fully);

}  // namespace detail
}  // namespace input
}  // namespace vesk
