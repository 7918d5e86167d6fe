// The rule for one line of a binding file: what it binds, or why it binds nothing.
#include "actions/format/binding_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include <vesk/base/string_util.h>

#include "actions/format/binding_conditions.h"
#include "actions/format/binding_forms.h"
#include "actions/kinds/device_kinds.h"

namespace vesk {
namespace input {
namespace detail {
namespace {

constexpr std::array<std::pair<std::string_view, KeyboardActionMode>, 4> kModes{{
    {"continuous", KAM_CONTINUOUS},
    {"pressed", KAM_PRESSED},
    {"released", KAM_RELEASED},
    {"pressed_released", KAM_PRESSED_RELEASED},
}};

void copyField(const CutText& field, std::string& out, bool& fieldCut) {
    out.assign(field.text, 0, BindingLineExplanation::kMaxFieldCopy);
    fieldCut = fieldCut || field.cut || field.text.size() > BindingLineExplanation::kMaxFieldCopy;
}

// What the control field names, or the outcome that says why it names nothing.
BindingLineOutcome findControl(const CutText& field, Control& control) {
    const DeviceKind* kind = kindOfName(field.text);
    if (kind == nullptr) return BLO_NO_KEY_PREFIX;
    control = field.cut ? Control{} : controlOfName(*kind, field.text);
    return control.kind == CTL_NONE ? kind->unknownName : BLO_BINDS;
}

void explainControl(const LineFields& fields, Explain how, BindingLineExplanation& out) {
    KeyboardActionMode mode = KAM_PRESSED;
    if (out.modeGiven && (fields.fields[1].cut || !findMode(fields.fields[1].text, mode))) {
        out.outcome = BLO_UNKNOWN_MODE;
        return;
    }
    Control control;
    out.outcome = findControl(fields.fields[0], control);
    if (out.outcome != BLO_BINDS) return;
    const ControlTraits& traits = *traitsOf(control.kind);
    if (!out.modeGiven) mode = traits.analog ? kDefaultAnalogMode : kDefaultDigitalMode;

    float deadZone = 0.0f;
    const bool withDeadZone = traits.deadZone;
    if (traits.continuousOnly && mode != KAM_CONTINUOUS) {
        out.outcome = BLO_MODE_NOT_TAKEN;
        return;
    }
    if (traits.continuousOnly && !traits.deadZone) {
        out.usedFieldCount = out.modeGiven ? 2 : 1;
    } else if (traits.deadZone) {
        deadZone = defaultDeadZoneOf(control.kind);
        if (fields.commaCount >= 2 && !parseDeadZone(fields.fields[2], deadZone)) {
            out.outcome = BLO_BAD_DEAD_ZONE;
            return;
        }
        out.usedFieldCount = std::min<std::size_t>(out.fieldCount, 3);
    } else {
        out.usedFieldCount = std::min<std::size_t>(out.fieldCount, 2);
    }
    if (how != Explain::ForBinding) {
        describePlainBinding(control, mode, withDeadZone, deadZone, out.binding);
    } else {
        out.binding.controls.assign(1, control);
        out.binding.mode = traits.continuousOnly ? -1 : mode;
        out.binding.deadZone = deadZone;
    }
    out.bindsWithKeysOnly = control.kind == CTL_KEY;
}

}  // namespace

std::string_view modeWord(KeyboardActionMode mode) {
    for (const auto& entry : kModes)
        if (entry.second == mode) return entry.first;
    return {};
}

bool findMode(std::string_view word, KeyboardActionMode& mode) {
    // The mode words' lengths all differ: the length picks the one word to compare, which forms
    // ask about for nearly every argument they hold. The words are lower-case already.
    for (const auto& entry : kModes) {
        if (entry.first.size() != word.size()) continue;
        const bool same = std::equal(word.begin(), word.end(), entry.first.begin(),
                                     [](char c, char lower) { return StringUtil::toLower(c) == lower; });
        if (same) mode = entry.second;
        return same;
    }
    return false;
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits with at most one point and at least one digit; the index past them.
std::size_t mantissaEnd(std::string_view text) {
    std::size_t at = 0, digits = 0, points = 0;
    for (; at < text.size(); ++at) {
        if (isDigit(text[at])) {
            ++digits;
        } else if (text[at] == '.' && points == 0) {
            ++points;
        } else {
            break;
        }
    }
    return digits > 0 ? at : std::string_view::npos;
}

// Whether a number from_chars found out of range is too small rather than too large: its first
// significant digit stands after the point, by more places than its exponent makes up for.
bool underflows(std::string_view mantissa, long exponent) {
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_not_of("0.");
    if (first == std::string_view::npos) return true;
    const long place = first < point ? static_cast<long>(point - first) : -static_cast<long>(first - point) + 1;
    return place + exponent <= 0;
}

// Numbers as C writes them without hex, "inf" or "nan": a mantissa of digits with one point at
// most, then an exponent if any ("0.25", ".5", "1e-07", "-2" when signed), so that a number reads
// the same to every reader of the file; one so small that it underflows is 0.
template <typename Number>
bool parseNumberText(std::string_view text, bool signedAllowed, Number& result) {
    std::string_view rest = text;
    if (signedAllowed && !rest.empty() && rest.front() == '-') rest.remove_prefix(1);
    const std::size_t end = mantissaEnd(rest);
    if (end == std::string_view::npos) return false;
    const std::string_view mantissa = rest.substr(0, end);
    std::string_view exponentText = rest.substr(end);
    long exponent = 0;
    if (!exponentText.empty()) {
        if (exponentText.front() != 'e' && exponentText.front() != 'E') return false;
        exponentText.remove_prefix(1);
        if (!exponentText.empty() && (exponentText.front() == '+' || exponentText.front() == '-')) {
            if (exponentText.size() < 2 || !isDigit(exponentText[1])) return false;
        } else if (exponentText.empty() || !isDigit(exponentText.front())) {
            return false;
        }
        const std::string_view digits = exponentText.substr(exponentText.front() == '+' ? 1 : 0);
        const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
        if (parsed.ptr != digits.data() + digits.size()) return false;
        if (parsed.ec == std::errc::result_out_of_range) exponent = digits.front() == '-' ? -100000 : 100000;
    }
    Number value = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    if (parsed.ec == std::errc::result_out_of_range) {
        if (!underflows(mantissa, exponent)) return false;
        value = 0;
    } else if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) {
        return false;
    }
    result = value;
    return true;
}

}  // namespace

bool parseDecimal(std::string_view text, float& value) { return parseNumberText(text, false, value); }
bool parseDecimal(std::string_view text, double& value) { return parseNumberText(text, false, value); }
bool parseSignedNumber(std::string_view text, float& value) { return parseNumberText(text, true, value); }

bool parseDeadZone(const CutText& field, float& deadZone) {
    float value = 0.0f;
    if (field.cut || !parseDecimal(field.text, value) || !(value < 1.0f)) return false;
    deadZone = value;
    return true;
}

namespace {

// Every member back to its default but the action, which `explainFields` sets once per line,
// keeping what the strings and the vector hold, so that explaining line after line into one
// object does not allocate for each.
void reset(BindingLineExplanation& out) {
    out.outcome = BLO_BLANK;
    out.binding.controls.clear();
    out.binding.mode = -1;
    out.binding.deadZone = 0.0f;
    out.binding.text.clear();
    out.form.clear();
    out.bindsWithKeysOnly = false;
    out.problem.clear();
    out.actionField.clear();
    out.controlField.clear();
    out.modeField.clear();
    out.deadZoneField.clear();
    out.modeGiven = false;
    out.fieldCut = false;
    out.equalsCount = 0;
    out.fieldCount = 0;
    out.usedFieldCount = 0;
}

// Registered actions are equal when their numbers are: the name is copied only when it changes.
void setAction(BindingLineExplanation& out, const ActionId& action) {
    if (out.action.id() != action.id()) out.action = action;
}

}  // namespace

BindingLineExplanation explainFields(const LineFields& fields, Explain how) {
    BindingLineExplanation out;
    explainFields(fields, how, out);
    return out;
}

void explainFields(const LineFields& fields, Explain how, BindingLineExplanation& out) {
    reset(out);
    const bool named = !fields.blank && !fields.comment && fields.equalsCount > 0 && !fields.action.cut;
    setAction(out, named ? ActionIdRegistry::getByName(fields.action.text) : ACTIONID_NONE);
    if (fields.blank) return;
    if (fields.comment) {
        out.outcome = BLO_COMMENT;
        return;
    }
    out.equalsCount = fields.equalsCount;
    const bool copies = how != Explain::ForBinding;
    if (copies) copyField(fields.action, out.actionField, out.fieldCut);
    if (fields.equalsCount == 0) {
        out.outcome = BLO_NO_EQUALS;
        return;
    }
    if (out.action == ACTIONID_NONE) {
        const bool none = !fields.action.cut && fields.action.text == ACTIONID_NONE.getName();
        out.outcome = none ? BLO_ACTION_NONE : BLO_UNKNOWN_ACTION;
        return;
    }

    out.fieldCount = fields.commaCount + 1;
    out.modeGiven = fields.commaCount >= 1;
    if (copies) {
        copyField(fields.fields[0], out.controlField, out.fieldCut);
        if (out.modeGiven) copyField(fields.fields[1], out.modeField, out.fieldCut);
        if (fields.commaCount >= 2) copyField(fields.fields[2], out.deadZoneField, out.fieldCut);
    }

    if (isBindingForm(fields.fields[0].text)) {
        explainForm(fields.binding, how, out);
    } else {
        explainControl(fields, how, out);
    }
}

}  // namespace detail

BindingLineExplanation explainBindingLine(std::string_view line) {
    return detail::explainFields(detail::scanLine(line));
}

std::string_view modeName(KeyboardActionMode mode) { return detail::modeWord(mode); }

}  // namespace input
}  // namespace vesk
