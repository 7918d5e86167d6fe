// Building the binding-file text of a description: control names, mode words and numbers.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include <vesk/base/shared_ptr.h>
#include <vesk/input/action_conditions.h>
#include <vesk/input/controls.h>

namespace vesk {
namespace input {
namespace detail {

/// The shortest text that reads back to the same float ("1", "0.25", "1e+30"); empty for NaN and
/// the infinities, which no binding file holds.
std::string numberText(float value);
/// The same for a double, such as a duration in seconds.
std::string numberText(double value);

/// A dead zone as a binding file writes it; empty for one of 1 or more, which no file holds.
std::string deadZoneText(float deadZone);

/// "name(inner,arguments)", or "name(inner)" without arguments; empty when `inner` is, since a
/// line cannot hold a wrapper of a binding that it cannot hold.
std::string wrappedText(std::string_view name, std::string_view inner, std::string_view arguments);

/// "name,mode" for a control and a mode, with ",deadZone" after them when `withDeadZone` is true;
/// empty when the control has no binding-file name or the mode no word, since no line could
/// hold the binding then.
std::string bindingText(const Control& control, KeyboardActionMode mode, bool withDeadZone = false,
                        float deadZone = 0.0f);

/// Describes `inner` into `out`, with `name(inner text,arguments...)` as the text: empty when the
/// inner text or any argument is, since no line could hold the binding then. False, leaving `out`
/// as `inner` leaves it, when `inner` is null or cannot describe itself.
bool describeWrapped(const ActionCondition* inner, std::string_view name, std::initializer_list<std::string> arguments,
                     BindingDescription& out);

/// Describes `count` parts in order into `out`: their controls, the first one's mode and dead
/// zone, and the text `name(first text,second text,...,arguments)`, empty when a part's text or
/// `arguments` is. False, leaving `out` alone, when there are no parts or one is null or cannot
/// describe itself.
bool describeParts(const SharedPtr<ActionCondition>* parts, std::size_t count, std::string_view name,
                   const std::string& arguments, BindingDescription& out);

/// Fills `out` with one control, the mode and the text of `bindingText`.
void describeControl(BindingDescription& out, const Control& control, KeyboardActionMode mode,
                     bool withDeadZone = false, float deadZone = 0.0f);

}  // namespace detail
}  // namespace input
}  // namespace vesk
