// What the library's own conditions tell of themselves: their controls, modes and binding text.
#include <array>
#include <charconv>
#include <cmath>

#include <vesk/input/action_conditions.h>

#include "actions/conditions/description_text.h"
#include "actions/format/binding_line.h"

namespace vesk {
namespace input {
namespace detail {

namespace {

// The shortest text that reads back to the same value: what std::to_chars writes without a format.
template <typename Number>
std::string shortestText(Number value) {
    // Infinity and NaN give an empty text, which the callers below take to mean that no binding
    // line can hold the value.
    if (!std::isfinite(value)) return {};
    // The shortest form of a double needs at most 24 characters, such as
    // "-2.2250738585072014e-308", so 32 suffice and the error code of `to_chars` needs no test.
    std::array<char, 32> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    // `to_chars` writes no terminating zero, so the end pointer sets the length.
    return std::string(buffer.data(), end);
}

}  // namespace

// Floats need their own overload: 0.1f gives "0.1", but widened to double first it would give
// "0.10000000149011612".
std::string numberText(float value) { return shortestText(value); }

std::string numberText(double value) { return shortestText(value); }

// A dead zone of 1 or more has no text. NaN fails the comparison and ends up the same way.
std::string deadZoneText(float deadZone) { return deadZone < 1.0f ? numberText(deadZone) : std::string(); }

// The name "combo", the inner text "key_a,pressed" and the argument "0.5" give
// "combo(key_a,pressed,0.5)". An empty inner text makes the whole empty, so a missing text carries
// outwards through nested forms.
std::string wrappedText(std::string_view name, std::string_view inner, std::string_view arguments) {
    if (inner.empty()) return {};
    std::string text(name);
    text += '(';
    text += inner;
    if (!arguments.empty()) {
        text += ',';
        text += arguments;
    }
    text += ')';
    return text;
}

// The inner condition fills `out` first, and only the text is then replaced; controls, mode and
// dead zone stay those of the inner condition.
bool describeWrapped(const ActionCondition* inner, std::string_view name, std::initializer_list<std::string> arguments,
                     BindingDescription& out) {
    if (inner == nullptr || !inner->describe(out)) return false;
    std::string joined;
    for (const std::string& argument : arguments) {
        // An argument without text leaves the condition described but without a line, hence true
        // with an empty text.
        if (argument.empty()) {
            out.text.clear();
            return true;
        }
        if (!joined.empty()) joined += ',';
        joined += argument;
    }
    out.text = wrappedText(name, out.text, joined);
    return true;
}

// Joins the parts' controls in order, keeping duplicates, and takes mode and dead zone from the
// first part alone. The result is built in a local, so `out` is unchanged whenever this returns
// false.
bool describeParts(const SharedPtr<ActionCondition>* parts, std::size_t count, std::string_view name,
                   const std::string& arguments, BindingDescription& out) {
    if (count == 0) return false;
    BindingDescription described;
    std::string texts;
    bool lineable = true;  // a part that no line can hold leaves the whole without a line
    for (std::size_t i = 0; i < count; ++i) {
        BindingDescription part;
        // One null or undescribed part fails the whole, since a partial list of controls would
        // mislead.
        if (!parts[i] || !parts[i]->describe(part)) return false;
        if (i == 0) {
            described.mode = part.mode;
            described.deadZone = part.deadZone;
        }
        described.controls.insert(described.controls.end(), part.controls.begin(), part.controls.end());
        lineable = lineable && !part.text.empty();
        if (i > 0) texts += ',';
        texts += part.text;
    }
    // Texts are joined even when one is empty, which would leave a gap between commas; such a
    // joined text is dropped here.
    if (lineable) described.text = wrappedText(name, texts, arguments);
    out = std::move(described);
    return true;
}

// Writes the name, the mode word and, if asked, the dead zone, as in "key_a,pressed" or, for an
// axis named n, "n,pressed,0.25".
std::string bindingText(const Control& control, KeyboardActionMode mode, bool withDeadZone, float deadZone) {
    const std::string name = controlName(control);
    const std::string_view word = modeWord(mode);
    if (name.empty() || word.empty()) return {};
    std::string text = name;
    text += ',';
    text += word;
    if (withDeadZone) {
        const std::string zone = deadZoneText(deadZone);
        // Leaving out only the dead zone would yield the line of a different binding, so the whole
        // text is given up.
        if (zone.empty()) return {};
        text += ',';
        text += zone;
    }
    return text;
}

// Sets all four fields, so nothing of an earlier description survives in `out`. Controls and mode
// are filled even when the text comes out empty.
void describeControl(BindingDescription& out, const Control& control, KeyboardActionMode mode, bool withDeadZone,
                     float deadZone) {
    out.controls.assign(1, control);
    out.mode = mode;
    out.deadZone = withDeadZone ? deadZone : 0.0f;
    out.text = bindingText(control, mode, withDeadZone, deadZone);
}

}  // namespace detail

bool KeyboardActionCondition::describe(BindingDescription& out) const {
    detail::describeControl(out, {CTL_KEY, m_key, 0}, m_mode);
    return true;
}

bool MouseButtonActionCondition::describe(BindingDescription& out) const {
    detail::describeControl(out, {CTL_MOUSE_BUTTON, m_button, 0}, m_mode);
    return true;
}

namespace {

// Movement has no mode: the text is the control's name alone.
bool describeMovement(BindingDescription& out, const Control& control) {
    // The mode -1 tells a reader of the description that no mode applies; `makeControlCondition`
    // ignores it for movement.
    out.controls.assign(1, control);
    out.mode = -1;
    out.deadZone = 0.0f;
    out.text = controlName(control);
    return true;
}

}  // namespace

bool MouseMoveActionCondition::describe(BindingDescription& out) const {
    return describeMovement(out, {CTL_MOUSE_MOVE, m_axis, m_direction});
}

bool MouseLookActionCondition::describe(BindingDescription& out) const {
    return describeMovement(out, {CTL_MOUSE_LOOK, m_axis, m_direction});
}

bool JoystickButtonActionCondition::describe(BindingDescription& out) const {
    detail::describeControl(out, {CTL_PAD_BUTTON, static_cast<int>(m_button), 0}, m_mode);
    return true;
}

bool JoystickAxisActionCondition::describe(BindingDescription& out) const {
    detail::describeControl(out, {CTL_PAD_AXIS, static_cast<int>(m_axis), m_direction}, m_mode, true, m_deadZone);
    return true;
}

bool JoystickStickActionCondition::describe(BindingDescription& out) const {
    const Control control{CTL_PAD_STICK, static_cast<int>(m_xAxis), static_cast<int>(m_yAxis)};
    detail::describeControl(out, control, m_mode, true, m_deadZone);
    return true;
}

bool JoystickHatActionCondition::describe(BindingDescription& out) const {
    detail::describeControl(out, {CTL_PAD_HAT, static_cast<int>(m_hat), m_direction}, m_mode);
    return true;
}

}  // namespace input
}  // namespace vesk
