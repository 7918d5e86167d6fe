// A player's options: the table's rows and a game's own, their values, and their lines.
#include <vesk/input/player_options.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include <vesk/base/string_util.h>

#include "actions/options/option_rows.h"

namespace vesk {
namespace input {
namespace {

constexpr std::string_view kActionPrefix = "action.";

OptionInfo infoOf(const detail::OptionRow& row, const std::string& prefix) {
    return OptionInfo{prefix + std::string(row.name),
                      std::string(row.label),
                      row.minimum,
                      row.maximum,
                      row.defaultValue,
                      row.isSwitch};
}

// The row of a name, and the name's action part for a per-action row.
bool findRow(std::string_view name, OptionInfo& out) {
    std::string_view rowName = name;
    std::string prefix;
    const bool perAction = name.substr(0, kActionPrefix.size()) == kActionPrefix;
    if (perAction) {
        const std::size_t dot = name.rfind('.');
        if (dot <= kActionPrefix.size()) return false;
        const ActionId action =
            ActionIdRegistry::getByName(std::string(name.substr(kActionPrefix.size(), dot - kActionPrefix.size())));
        if (action == ACTIONID_NONE) return false;
        rowName = name.substr(dot + 1);
        prefix = std::string(name.substr(0, dot + 1));
    }
    for (const detail::OptionRow* row : detail::optionTable()) {
        if (row->perAction != perAction || row->name != rowName) continue;
        out = infoOf(*row, prefix);
        return true;
    }
    return false;
}

std::string numberText(double value) {
    std::array<char, 32> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    return std::string(buffer.data(), end);
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

PlayerOptions::PlayerOptions() = default;

std::vector<OptionInfo> PlayerOptions::listOptions() const {
    std::vector<OptionInfo> list;
    for (const detail::OptionRow* row : detail::optionTable())
        if (!row->perAction) list.push_back(infoOf(*row, {}));
    list.insert(list.end(), m_gameOptions.begin(), m_gameOptions.end());
    return list;
}

std::vector<OptionInfo> PlayerOptions::listActionOptions(const ActionId& action) const {
    std::vector<OptionInfo> list;
    if (action == ACTIONID_NONE) return list;
    const std::string prefix = std::string(kActionPrefix) + action.getName() + '.';
    for (const detail::OptionRow* row : detail::optionTable())
        if (row->perAction) list.push_back(infoOf(*row, prefix));
    return list;
}

const OptionInfo* PlayerOptions::findGameOption(std::string_view name) const {
    const auto found = std::find_if(m_gameOptions.begin(), m_gameOptions.end(),
                                    [&](const OptionInfo& info) { return info.name == name; });
    return found == m_gameOptions.end() ? nullptr : &*found;
}

bool PlayerOptions::findOption(std::string_view name, OptionInfo& out) const {
    if (const OptionInfo* game = findGameOption(name)) {
        out = *game;
        return true;
    }
    return findRow(name, out);
}

double PlayerOptions::getValue(std::string_view name) const {
    const auto set = m_values.find(name);
    if (set != m_values.end()) return set->second;
    OptionInfo info;
    return findOption(name, info) ? info.defaultValue : std::numeric_limits<double>::quiet_NaN();
}

Result PlayerOptions::setValue(std::string_view name, double value) {
    OptionInfo info;
    if (!findOption(name, info)) return Result::failure(RK_MISSING, "no option \"" + std::string(name) + "\"");
    if (std::isnan(value)) return Result::failure(RK_BAD_INPUT, info.name + " takes a number, not NaN");
    double used = std::clamp(value, info.minimum, info.maximum);
    if (info.isSwitch) used = used >= 0.5 ? 1.0 : 0.0;
    if (used == info.defaultValue)
        m_values.erase(info.name);
    else
        m_values[info.name] = used;
    if (used == value) return Result();
    return Result::failure(RK_OUT_OF_RANGE, info.name + " takes " + numberText(info.minimum) + " to " +
                                                numberText(info.maximum) + (info.isSwitch ? " (off or on)" : "") +
                                                ": " + numberText(value) + " is set as " + numberText(used));
}

bool PlayerOptions::reset(std::string_view name) {
    OptionInfo info;
    if (!findOption(name, info)) return false;
    m_values.erase(info.name);
    return true;
}

void PlayerOptions::resetAll() { m_values.clear(); }

Result PlayerOptions::addOption(const OptionInfo& info) {
    const bool blank = std::any_of(info.name.begin(), info.name.end(), [](char c) { return isBlank(c) || c == '\n'; });
    if (info.name.empty() || blank || info.name.compare(0, kActionPrefix.size(), kActionPrefix) == 0)
        return Result::failure(RK_BAD_INPUT, "an option's name is one word, not starting with \"action.\"");
    if (!std::isfinite(info.minimum) || !std::isfinite(info.maximum) || info.minimum > info.maximum ||
        !(info.defaultValue >= info.minimum && info.defaultValue <= info.maximum))
        return Result::failure(RK_BAD_INPUT, info.name + ": the range must be finite and hold the default");
    OptionInfo taken;
    if (findOption(info.name, taken)) return Result::failure(RK_MISMATCH, "the option " + info.name + " is taken");
    m_gameOptions.push_back(info);
    return Result();
}

void PlayerOptions::beginRead() {
    m_unknown.clear();
    m_read.clear();
}

Result PlayerOptions::readLine(std::string_view line, std::size_t number) {
    const std::string where = "line " + std::to_string(number) + ": ";
    std::string_view rest = trimmed(line.substr(std::min(line.size(), kLinePrefix.size())));
    const std::size_t space = rest.find_first_of(" \t");
    const std::string_view name = rest.substr(0, space);
    const std::string_view valueText =
        space == std::string_view::npos ? std::string_view() : trimmed(rest.substr(space));
    OptionInfo info;
    if (!findOption(name, info)) {
        m_unknown.emplace_back(line);
        return Result();
    }
    double value = 0.0;
    const auto parsed = std::from_chars(valueText.data(), valueText.data() + valueText.size(), value);
    if (valueText.empty() || parsed.ec == std::errc::invalid_argument ||
        parsed.ptr != valueText.data() + valueText.size() || std::isnan(value))
        return Result::failure(RK_BAD_INPUT,
                               where + info.name + " takes a number, not \"" + std::string(valueText) + "\"");
    // A number too large for a double reads as out of range, and is clamped as one.
    if (parsed.ec == std::errc::result_out_of_range)
        value = valueText.front() == '-' ? -std::numeric_limits<double>::infinity()
                                         : std::numeric_limits<double>::infinity();
    const bool again = std::find(m_read.begin(), m_read.end(), info.name) != m_read.end();
    m_read.push_back(info.name);
    const Result set = setValue(info.name, value);
    if (!set) return Result::failure(set.kind, where + set.message);
    if (again) return Result::failure(RK_MISMATCH, where + info.name + " is given again: this value is kept");
    return Result();
}

void PlayerOptions::writeLines(std::ostream& out) const {
    for (const auto& [name, value] : m_values) out << kLinePrefix << name << ' ' << numberText(value) << '\n';
    for (const std::string& line : m_unknown) out << line << '\n';
}

}  // namespace input
}  // namespace vesk
