// src/actions/binding_line.h
// The rule for one line of a binding file, and the line reader; internal, shared with the tools.
// Both rest on the exported API alone, so that a tool can link them beside the shared library.
#pragma once

#include <cstddef>
#include <istream>
#include <string_view>

#include <boost/function.hpp>

#include <vesk/input/action_conditions.h>
#include <vesk/input/action_id.h>
#include <vesk/input/input_devices.h>

namespace vesk {
namespace input {
namespace detail {

/// What one line of a binding file does, in the order in which the rule decides it.
enum class LineOutcome {
    Binds,          ///< binds the action to the key in the mode
    Blank,          ///< empty once trimmed
    Comment,        ///< begins with "#" once trimmed
    NoEquals,       ///< no "=" in the line
    UnknownAction,  ///< the text before the first "=" is no registered action name
    ActionNone,     ///< the action is "none", which cannot be bound
    UnknownMode,    ///< the mode field is none of the four mode words
    NoKeyPrefix,    ///< the key field does not begin with "key_"
    UnknownKey,     ///< the key field is no key name
};

/// The verdict on one line, with the fields it was made from. The views point into the line
/// passed to `parseBindingLine`.
struct BindingLine {
    LineOutcome outcome = LineOutcome::Blank;
    ActionId action = ACTIONID_NONE;        ///< the action, when found
    KeyCode key = KC_UNASSIGNED;            ///< the key, when found
    KeyboardActionMode mode = KAM_PRESSED;  ///< the mode, when valid
    std::string_view text;                  ///< the trimmed line
    std::string_view actionField;           ///< before the first "="
    std::string_view bindingField;          ///< after the last "="
    std::string_view keyField;              ///< the binding's first field, as written
    std::string_view modeField;             ///< the binding's second field, as written; empty if absent
    bool modeGiven = false;                 ///< whether the binding has a second field
    std::size_t equalsCount = 0;            ///< how many "=" the line holds
    std::size_t bindingFieldCount = 0;      ///< how many fields the binding splits into at ","
};

/// Applies the binding-file rule to one line: trimming, comments, the split at every "=" and
/// every "," with empty fields kept, exact action names, lower-cased key names and modes, and
/// "pressed" when no mode is given.
BindingLine parseBindingLine(std::string_view line);

/// The mode word of a mode ("continuous", "pressed", "released", "pressed_released").
std::string_view modeWord(KeyboardActionMode mode);

/// Calls `onLine(text, lineNumber)` for every line of `in`, numbered from 1. A line ends at a line
/// feed, a carriage return followed by a line feed, or a lone carriage return. A UTF-8 byte-order
/// mark at the very start is skipped. Returns false when a read error ended the input early.
bool forEachLine(std::istream& in, const boost::function<void(std::string_view, std::size_t)>& onLine);

}  // namespace detail
}  // namespace input
}  // namespace vesk
