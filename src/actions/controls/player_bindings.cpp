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
#include "actions/kinds/device_kinds.h"
#include "actions/format/binding_line.h"
#include "actions/format/reported_load.h"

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
    bool unbound = false;  // a valid line that the devices at hand could not bind
};

using ReadChoices = std::map<std::pair<unsigned int, InputDeviceType>, ReadChoice>;
// What a player's file said per action and kind, as `PlayerBindings` remembers it.
using Choices = std::map<unsigned int, std::map<InputDeviceType, std::vector<std::string>>>;

// Rebinds every action and kind the file chose, and remembers the choices. Lines that none of
// the devices at hand can bind replace nothing: such a kind keeps its defaults.
void apply(ActionMap& map, ReadChoices& read, Choices& choices) {
    for (auto& [key, choice] : read) {
        const auto [action, kind] = key;
        if (!choice.conditions.empty() || choice.texts.empty())
            map.rebind(ActionIdRegistry::getById(action), kind, choice.conditions);
        choices[action][kind] = choice.texts;
    }
}

// Records what one explained line chooses; true when it empties a kind of device. A line that
// would bind but for its device or the clock still names its kind, so that its choice is kept.
bool readLine(const BindingLineExplanation& explained, std::vector<SharedPtr<ActionCondition>>& conditions,
              ReadChoices& read) {
    if (explained.action == ACTIONID_NONE) return false;
    InputDeviceType kind = IDT_KEYBOARD;
    const bool binds =
        explained.outcome == BLO_BINDS || explained.outcome == BLO_NO_DEVICE || explained.outcome == BLO_NO_CLOCK;
    if (binds && !explained.binding.controls.empty()) {
        ReadChoice& choice = read[{explained.action.id(), explained.binding.controls.front().deviceType()}];
        addOnce(choice.texts, explained.binding.text);
        choice.unbound = choice.unbound || conditions.empty();
        for (auto& condition : conditions) choice.conditions.push_back(std::move(condition));
    } else if (clearsDeviceKind(explained, kind)) {
        read[{explained.action.id(), kind}];  // named, with nothing bound
        return true;
    }
    return false;
}

std::map<std::pair<unsigned int, InputDeviceType>, bool> unboundOf(const ReadChoices& read) {
    std::map<std::pair<unsigned int, InputDeviceType>, bool> unbound;
    for (const auto& [key, choice] : read) unbound[key] = choice.unbound;
    return unbound;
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

const std::vector<std::string>* PlayerBindings::asRead(const std::map<unsigned int, KindTexts>& current,
                                                       unsigned int action, InputDeviceType kind) const {
    const auto choice = m_choices.find(action);
    if (choice == m_choices.end()) return nullptr;
    const auto texts = choice->second.find(kind);
    if (texts == choice->second.end()) return nullptr;
    if (kindPresent(kind)) {
        const auto kept = m_keptAsRead.find({action, kind});
        if (kept == m_keptAsRead.end() || kept->second != textsOf(current, action, kind)) return nullptr;
    }
    return &texts->second;
}

bool PlayerBindings::differs(const std::map<unsigned int, KindTexts>& current, unsigned int action,
                             InputDeviceType kind) const {
    // What the map cannot show differs whenever the file named it.
    if (asRead(current, action, kind) != nullptr) return true;
    return kindPresent(kind) && textsOf(current, action, kind) != textsOf(m_defaults, action, kind);
}

void PlayerBindings::keepUnbound(const ActionMap& map,
                                 const std::map<std::pair<unsigned int, InputDeviceType>, bool>& unbound) {
    // The map cannot show a line it could not bind; such a kind is written as read until the
    // player changes what the map holds for it.
    const Snapshot loaded = snapshot(map);
    for (const auto& [key, kept] : unbound)
        if (kept) m_keptAsRead[key] = textsOf(loaded, key.first, key.second);
}

void PlayerBindings::begin(const ActionMap& map, const BindingDevices& devices) {
    m_defaults = snapshot(map);
    m_choices.clear();
    m_keptAsRead.clear();
    m_devices = devices;
    m_loaded = true;
}

bool PlayerBindings::load(ActionMap& map, std::istream& in, const BindingDevices& devices) {
    // The reported read keeps only what the line rule reads of a line, so that a file that never
    // ends a line costs bounded memory; the report itself is not wanted here.
    LoadReport report;
    return load(map, in, devices, report);
}

bool PlayerBindings::load(ActionMap& map, std::istream& in, const BindingDevices& devices, LoadReport& report) {
    begin(map, devices);
    ReadChoices read;
    const bool complete = detail::readReported(
        in, devices, report, [&](const BindingLineExplanation& line, std::vector<SharedPtr<ActionCondition>>& made) {
            return readLine(line, made, read);
        });
    if (!complete) {
        detail::unbindReport(report);
        return false;
    }
    apply(map, read, m_choices);
    keepUnbound(map, unboundOf(read));
    return true;
}

// Only a file that is not there is a first start; one that is there but cannot be opened must
// not be replaced by a save.
PlayerFileRead PlayerBindings::notOpened(ActionMap& map, const std::string& path, const BindingDevices& devices,
                                         bool missing) {
    begin(map, devices);
    m_unreadablePath = missing ? std::string() : path;
    return missing ? PFR_MISSING : PFR_UNREADABLE;
}

PlayerFileRead PlayerBindings::load(ActionMap& map, const std::string& path, const BindingDevices& devices) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        std::error_code ignored;
        const bool missing = std::filesystem::status(path, ignored).type() == std::filesystem::file_type::not_found;
        return notOpened(map, path, devices, missing);
    }
    const bool read = load(map, in, devices);
    m_unreadablePath = read ? std::string() : path;
    return read ? PFR_LOADED : PFR_UNREADABLE;
}

PlayerFileRead PlayerBindings::load(ActionMap& map, const std::string& path, const BindingDevices& devices,
                                    LoadReport& report) {
    std::ifstream in;
    if (!detail::openReported(path, in, report)) return notOpened(map, path, devices, report.status == BFS_MISSING);
    const bool read = load(map, in, devices, report);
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
            const std::vector<std::string>* read = asRead(current, action, kind);
            const std::vector<std::string>& texts = read != nullptr ? *read : textsOf(current, action, kind);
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
