// src/actions/binding_line.cpp
// The rule for one line of a binding file.
#include "binding_line.h"

#include <array>
#include <string>

#include <vesk/base/string_util.h>

#include "key_names.h"

namespace vesk {
namespace input {
namespace detail {
namespace {

// One table serves both directions, reading in `findMode` and writing in `modeWord`, so a word
// changed here changes in both. The size is explicit: a further mode needs a new entry and a
// higher count.
constexpr std::array<std::pair<std::string_view, KeyboardActionMode>, 4> kModes{{
    {"continuous", KAM_CONTINUOUS},
    {"pressed", KAM_PRESSED},
    {"released", KAM_RELEASED},
    {"pressed_released", KAM_PRESSED_RELEASED},
}};

// Leaves `mode` untouched when no word matches, so the caller's default stays.
bool findMode(std::string_view text, KeyboardActionMode& mode) {
    for (const auto& entry : kModes) {
        if (StringUtil::equalsIgnoreCase(text, entry.first)) {
            mode = entry.second;
            return true;
        }
    }
    return false;
}

}  // namespace

// Gives an empty view for a value outside the table. The words are string literals, so the view
// stays valid for good.
std::string_view modeWord(KeyboardActionMode mode) {
    for (const auto& entry : kModes)
        if (entry.second == mode) return entry.first;
    return {};
}

// Each early return keeps the fields found so far, so a caller can report them. For
// "fire=key_a,Released", the action field is "fire", the key field "key_a", the mode field
// "Released" and the field count 2. The caller's buffer must outlive the result.
BindingLine parseBindingLine(std::string_view line) {
    BindingLine result;
    result.text = StringUtil::trimmed(line);
    const std::string_view text = result.text;
    if (text.empty()) return result;
    if (text.front() == '#') {
        result.outcome = LineOutcome::Comment;
        return result;
    }

    const std::size_t firstEquals = text.find('=');
    if (firstEquals == std::string_view::npos) {
        result.outcome = LineOutcome::NoEquals;
        return result;
    }
    // Text between the first and last "=" is ignored: "fire=x=key_a" binds with "key_a" and counts
    // two signs. With a single "=", both positions are the same.
    const std::size_t lastEquals = text.rfind('=');
    for (char c : text) result.equalsCount += c == '=' ? 1 : 0;
    result.actionField = text.substr(0, firstEquals);
    result.bindingField = text.substr(lastEquals + 1);

    result.action = ActionIdRegistry::getByName(std::string(result.actionField));
    if (result.action == ACTIONID_NONE) {
        // A failed lookup and the name "none" both give ACTIONID_NONE, so only the written text
        // tells them apart.
        result.outcome =
            result.actionField == ACTIONID_NONE.getName() ? LineOutcome::ActionNone : LineOutcome::UnknownAction;
        return result;
    }

    const std::string_view binding = result.bindingField;
    const std::size_t firstComma = binding.find(',');
    // Fields are commas plus one, so even an empty binding counts as one field. Fields after the
    // second are counted but not read.
    result.bindingFieldCount = 1;
    for (char c : binding) result.bindingFieldCount += c == ',' ? 1 : 0;
    result.keyField = binding.substr(0, firstComma);
    if (firstComma != std::string_view::npos) {
        result.modeGiven = true;
        const std::size_t secondComma = binding.find(',', firstComma + 1);
        result.modeField =
            binding.substr(firstComma + 1, secondComma == std::string_view::npos ? std::string_view::npos
                                                                                 : secondComma - firstComma - 1);
    }

    // A trailing comma, as in "key_a,", gives an empty mode field, which is an unknown mode and
    // not the default. The mode is judged before the key, so a line wrong in both reports the
    // mode.
    if (!findMode(result.modeGiven ? result.modeField : std::string_view("pressed"), result.mode)) {
        result.outcome = LineOutcome::UnknownMode;
        return result;
    }
    if (!StringUtil::startsWith(result.keyField, "key_", true)) {
        result.outcome = LineOutcome::NoKeyPrefix;
        return result;
    }
    if (!findKeyCode(StringUtil::toLowerCase(result.keyField), result.key)) {
        result.outcome = LineOutcome::UnknownKey;
        return result;
    }
    result.outcome = LineOutcome::Binds;
    return result;
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
