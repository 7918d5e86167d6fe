// The fuzz oracle's own reading of binding files, from the binding files guide (docs/bindings.md)
// alone.
#include "reference_rule.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>

#include <vesk/input/action_conditions.h>
#include <vesk/input/action_id.h>

namespace vesk_fuzz {
namespace {

using namespace vesk::input;

// Turns the bytes of a binding file into lines, and each line into the binding it should make.
// referenceLines cuts the data; referenceRule then trims a line, splits it at '=' and the last
// part at ',', and resolves the mode, the control name and the dead zone in that order, returning
// with binds still false at the first part that does not fit. A control name is looked up in a
// fixed table first and parsed as a numbered pad name only if it is not there. That table is built
// on first use and kept for later calls.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::vector<std::string> split(const std::string& text, char separator) {
    // Starting with one empty field means the result is never empty: "" gives one field and "a,,b"
    // gives three. referenceRule counts on this when it takes front(), back() and fields[0].
    std::vector<std::string> fields(1);
    for (char c : text) {
        if (c == separator) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// The binding files guide lists the names; the oracle takes the list, not the lookup.
const std::map<std::string, Control>& fixedNames() {
    // Built once: referenceRule compares an iterator from one call with end() from another, which
    // is valid only because both calls return the same map.
    static const std::map<std::string, Control> names = [] {
        std::map<std::string, Control> table;
        for (int code = 0; code < 256; ++code) {
            const std::string_view name = keyName(static_cast<KeyCode>(code));
            if (!name.empty()) table[std::string(name)] = {CTL_KEY, code, 0};
        }
        for (const std::string& name : controlNames())
            if (name.rfind("key_", 0) != 0) table[name] = controlFromName(name);
        return table;
    }();
    return names;
}

// "N" from 0 to 255, without a sign or leading zeros.
bool number(const std::string& text, int& value) {
    // At most three digits reach atoi, so it cannot overflow.
    if (text.empty() || text.size() > 3) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    if (text.size() > 1 && text[0] == '0') return false;
    value = std::atoi(text.c_str());
    return value <= 255;
}

bool numberedName(const std::string& name, Control& control) {
    const std::vector<std::string> parts = split(name, '_');
    int n = 0, m = 0;
    if (parts.size() < 3 || parts[0] != "pad" || !number(parts[2], n)) return false;
    if (parts[1] == "button" && parts.size() == 3) {
        control = {CTL_PAD_BUTTON, n, 0};
        return true;
    }
    if (parts[1] == "axis") {
        if (parts.size() == 3) control = {CTL_PAD_AXIS, n, AXD_ANY};
        if (parts.size() == 4 && parts[3] == "positive") control = {CTL_PAD_AXIS, n, AXD_POSITIVE};
        if (parts.size() == 4 && parts[3] == "negative") control = {CTL_PAD_AXIS, n, AXD_NEGATIVE};
        return control.kind != CTL_NONE;
    }
    if (parts[1] == "stick" && parts.size() == 4 && number(parts[3], m)) {
        control = {CTL_PAD_STICK, n, m};
        return true;
    }
    if (parts[1] == "hat") {
        const std::map<std::string, int> directions{{"up", 4},       {"down", 8},       {"left", 1},
                                                    {"right", 2},    {"left_up", 5},    {"left_down", 9},
                                                    {"right_up", 6}, {"right_down", 10}};
        const std::string prefix = "pad_hat_" + parts[2] + "_";
        const auto found = directions.find(name.substr(std::min(prefix.size(), name.size())));
        if (found == directions.end()) return false;
        control = {CTL_PAD_HAT, n, found->second};
        return true;
    }
    return false;
}

bool mode(const std::string& word, int& value) {
    const std::map<std::string, int> modes{{"continuous", 0}, {"pressed", 1}, {"released", 2}, {"pressed_released", 3}};
    const auto found = modes.find(lower(word));
    if (found == modes.end()) return false;
    value = found->second;
    return true;
}

// A number below 1 as the binding files guide writes it: digits with one point at most, then an
// exponent if any, no sign.
bool deadZone(const std::string& text, float& value) {
    std::size_t at = 0;
    int points = 0, digits = 0;
    for (; at < text.size() && (text[at] == '.' || (text[at] >= '0' && text[at] <= '9')); ++at) {
        if (text[at] == '.') {
            ++points;
        } else {
            ++digits;
        }
    }
    if (points > 1 || digits == 0 || text.size() > 256) return false;
    // What follows the digits must be a whole exponent: "5e-1" passes and gives 0.5, while "5e"
    // and "5e-" run out of text and are refused.
    if (at < text.size()) {
        if (text[at] != 'e' && text[at] != 'E') return false;
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        if (at == text.size()) return false;
        for (; at < text.size(); ++at)
            if (text[at] < '0' || text[at] > '9') return false;
    }
    value = std::strtof(text.c_str(), nullptr);  // underflow gives 0 or a subnormal, as wanted
    // An exponent too large gives infinity, which fails here like any value from 1 up. The refused
    // value has been written all the same, so callers must look at the result first.
    return value < 1.0f;
}

}  // namespace

std::vector<std::string> referenceLines(std::string_view data) {
    if (data.substr(0, 3) == "\xEF\xBB\xBF") data.remove_prefix(3);
    std::vector<std::string> lines;
    std::string line;
    bool pending = false;
    for (std::size_t i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            pending = false;
            // Skips the LF of a CRLF, which would otherwise count as an empty line of its own.
            if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
        } else {
            line += c;
            pending = true;
        }
    }
    // Data that ends in a line end adds no empty last line: "a\n" is one line, "a\n\nb" is three.
    if (pending) lines.push_back(line);
    return lines;
}

ReferenceLine referenceRule(const std::string& raw) {
    ReferenceLine result;
    std::size_t begin = 0, end = raw.size();
    while (begin < end && blank(raw[begin])) ++begin;
    while (end > begin && blank(raw[end - 1])) --end;
    const std::string line = raw.substr(begin, end - begin);
    if (line.empty() || line[0] == '#') return result;
    const std::vector<std::string> parts = split(line, '=');
    if (parts.size() < 2) return result;
    const ActionId action = ActionIdRegistry::getByName(parts.front());
    if (action == ACTIONID_NONE) return result;
    const std::vector<std::string> fields = split(parts.back(), ',');
    if (fields[0].find('(') != std::string::npos) {
        result.isForm = true;
        return result;
    }

    ReferenceBinding& binding = result.binding;
    binding.action = action.id();
    const bool modeGiven = fields.size() >= 2;
    if (modeGiven && !mode(fields[1], binding.mode)) return result;
    const std::string name = lower(fields[0]);
    const auto fixed = fixedNames().find(name);
    if (fixed != fixedNames().end()) {
        binding.control = fixed->second;
    } else if (!numberedName(name, binding.control)) {
        return result;
    }
    const ControlKind kind = binding.control.kind;
    const bool motion = kind == CTL_PAD_GYRO || kind == CTL_PAD_TILT;
    const bool movement = kind == CTL_MOUSE_MOVE || kind == CTL_MOUSE_LOOK || motion;
    const bool analog = movement || kind == CTL_PAD_AXIS || kind == CTL_PAD_STICK;
    if (!modeGiven) binding.mode = analog ? KAM_CONTINUOUS : KAM_PRESSED;
    if (movement) {
        if (binding.mode != KAM_CONTINUOUS) return result;
        binding.mode = -1;
    }
    if (kind == CTL_PAD_AXIS || kind == CTL_PAD_STICK || motion) {
        // The gyroscope's dead zone is a rate in radians per second, so its own default is smaller.
        binding.deadZone = kind == CTL_PAD_GYRO ? 0.05f : 0.2f;
        if (fields.size() >= 3 && !deadZone(fields[2], binding.deadZone)) return result;
    }
    result.binds = true;
    return result;
}

}  // namespace vesk_fuzz
