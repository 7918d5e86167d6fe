// src/actions/controls/player_bindings.cpp
// The player's file: read over the defaults by device kind, written as what differs from them.
#include <vesk/input/player_bindings.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>

#include <vesk/base/string_util.h>

#include "actions/controls/atomic_file.h"
#include "actions/controls/device_kinds.h"
#include "actions/format/binding_line.h"

namespace vesk {
namespace input {
namespace {

using KindTexts = std::map<InputDeviceType, std::vector<std::string>>;
using Snapshot = std::map<unsigned int, KindTexts>;

void addOnce(std::vector<std::string>& texts, const std::string& text) {
    if (std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(text);
}

// The described bindings of every action, as texts per kind in binding order, each once.
Snapshot snapshot(const ActionMap& map) {
    Snapshot result;
    for (const ActionMap::ActionBindings& action : map.listBindings()) {
        KindTexts& kinds = result[action.id.id()];
        for (const ActionMap::BindingInfo& binding : action.bindings) {
            if (!binding.described || binding.description.controls.empty()) continue;
            addOnce(kinds[binding.description.controls.front().deviceType()], binding.description.text);
        }
    }
    return result;
}

const std::vector<std::string>& textsOf(const Snapshot& snapshot, unsigned int action, InputDeviceType kind) {
    static const std::vector<std::string> none;
    const auto found = snapshot.find(action);
    if (found == snapshot.end()) return none;
    const auto texts = found->second.find(kind);
    return texts == found->second.end() ? none : texts->second;
}

// One action and kind as read from a file: the texts to remember and the conditions to bind.
struct ReadChoice {
    std::vector<std::string> texts;
    std::vector<SharedPtr<ActionCondition>> conditions;
};

using ReadChoices = std::map<std::pair<unsigned int, InputDeviceType>, ReadChoice>;

void readLine(std::string_view line, const BindingDevices& devices, ReadChoices& read) {
    LineConditions made = conditionsFromLine(line, devices);
    const BindingLineExplanation& explained = made.explanation;
    if (explained.action == ACTIONID_NONE) return;
    InputDeviceType kind = IDT_KEYBOARD;
    if (explained.outcome == BLO_BINDS && !explained.binding.controls.empty()) {
        ReadChoice& choice = read[{explained.action.id(), explained.binding.controls.front().deviceType()}];
        addOnce(choice.texts, explained.binding.text);
        for (auto& condition : made.conditions) choice.conditions.push_back(std::move(condition));
    } else if (clearsDeviceKind(explained, kind)) {
        read[{explained.action.id(), kind}];  // named, with nothing bound
    }
}

}  // namespace

bool clearsDeviceKind(const BindingLineExplanation& line, InputDeviceType& kind) {
    if (line.outcome != BLO_UNKNOWN_KEY && line.outcome != BLO_UNKNOWN_CONTROL) return false;
    if (line.action == ACTIONID_NONE || line.fieldCut) return false;
    const std::string lower = StringUtil::toLowerCase(line.controlField);
    for (const detail::DeviceKind* candidate : detail::kDeviceKinds) {
        if (lower != candidate->noneName) continue;
        kind = candidate->type;
        return true;
    }
    return false;
}

PlayerBindings::PlayerBindings() = default;

bool PlayerBindings::kindPresent(InputDeviceType kind) const {
    if (!m_loaded) return true;
    const detail::DeviceKind* row = detail::kindOfType(kind);
    if (row == nullptr) return false;
    for (std::size_t i = 0; i < row->deviceCount(m_devices); ++i)
        if (row->device(m_devices, i) != nullptr) return true;
    return false;
}

bool PlayerBindings::differs(const std::map<unsigned int, KindTexts>& current, unsigned int action,
                             InputDeviceType kind) const {
    if (kindPresent(kind)) return textsOf(current, action, kind) != textsOf(m_defaults, action, kind);
    const auto choice = m_choices.find(action);
    return choice != m_choices.end() && choice->second.count(kind) != 0;
}

void PlayerBindings::begin(const ActionMap& map, const BindingDevices& devices) {
    m_defaults = snapshot(map);
    m_choices.clear();
    m_devices = devices;
    m_loaded = true;
}

bool PlayerBindings::load(ActionMap& map, std::istream& in, const BindingDevices& devices) {
    begin(map, devices);
    ReadChoices read;
    const bool complete =
        detail::forEachLine(in, [&](std::string_view line, std::size_t) { readLine(line, devices, read); });
    // A file cut short by a read error may hold half of an action's choices: better the defaults.
    if (!complete) return false;
    for (auto& [key, choice] : read) {
        const auto [action, kind] = key;
        map.rebind(ActionIdRegistry::getById(action), kind, choice.conditions);
        m_choices[action][kind] = std::move(choice.texts);
    }
    return true;
}

PlayerFileRead PlayerBindings::load(ActionMap& map, const std::string& path, const BindingDevices& devices) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        // Only a file that is not there is a first start; one that is there but cannot be
        // opened must not be replaced by a save.
        std::error_code ignored;
        const bool missing = std::filesystem::status(path, ignored).type() == std::filesystem::file_type::not_found;
        begin(map, devices);
        m_unreadablePath = missing ? std::string() : path;
        return missing ? PFR_MISSING : PFR_UNREADABLE;
    }
    const bool read = load(map, in, devices);
    m_unreadablePath = read ? std::string() : path;
    return read ? PFR_LOADED : PFR_UNREADABLE;
}

bool PlayerBindings::save(const ActionMap& map, std::ostream& out) const {
    const Snapshot current = snapshot(map);
    std::set<unsigned int> actions;
    for (const auto& entry : current) actions.insert(entry.first);
    for (const auto& entry : m_defaults) actions.insert(entry.first);
    for (const auto& entry : m_choices) actions.insert(entry.first);

    out << "# The player's bindings: only what differs from the game's defaults.\n";
    for (unsigned int action : actions) {
        const ActionId id = ActionIdRegistry::getById(action);
        if (id == ACTIONID_NONE) continue;  // not registered: no line could name it
        const std::string name = id.getName();
        for (const detail::DeviceKind* row : detail::kDeviceKinds) {
            const InputDeviceType kind = row->type;
            if (!differs(current, action, kind)) continue;
            const std::vector<std::string>& texts =
                kindPresent(kind) ? textsOf(current, action, kind) : m_choices.at(action).at(kind);
            if (texts.empty()) out << name << '=' << row->noneName << '\n';
            for (const std::string& text : texts) out << name << '=' << text << '\n';
        }
    }
    out.flush();
    return !out.fail();
}

bool PlayerBindings::save(const ActionMap& map, const std::string& path) const {
    if (!m_unreadablePath.empty() && m_unreadablePath == path) return false;
    std::ostringstream content;
    if (!save(map, content)) return false;
    return detail::replaceFile(path, content.str());
}

bool PlayerBindings::isChanged(const ActionMap& map, const ActionId& action) const {
    const Snapshot current = snapshot(map);
    return std::any_of(detail::kDeviceKinds.begin(), detail::kDeviceKinds.end(),
                       [&](const detail::DeviceKind* kind) { return differs(current, action.id(), kind->type); });
}

}  // namespace input
}  // namespace vesk
