// The player's file: read over the defaults by device kind, written as what differs from them.
#include <vesk/input/player_bindings.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>

#include <vesk/base/string_util.h>

#include "actions/controls/atomic_file.h"
#include "actions/format/binding_line.h"
#include "actions/format/file_guard.h"
#include "actions/format/reported_load.h"
#include "actions/kinds/device_kinds.h"
#include "actions/map/binding_devices.h"
#include "actions/options/option_binding.h"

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

using PadTexts = std::map<std::pair<unsigned int, std::size_t>, std::vector<std::string>>;
constexpr std::size_t kEveryPad = static_cast<std::size_t>(-1);

// The pads of `devices` by their place in a player's file: null entries are not counted.
std::vector<const JoystickDevice*> padsOf(const BindingDevices& devices) {
    std::vector<const JoystickDevice*> pads;
    for (const JoystickDevice* pad : devices.gamepads)
        if (pad != nullptr) pads.push_back(pad);
    return pads;
}

std::size_t placeOf(const std::vector<const JoystickDevice*>& pads, const InputDevice* device) {
    const auto found = std::find(pads.begin(), pads.end(), device);
    return found == pads.end() ? kEveryPad : static_cast<std::size_t>(found - pads.begin());
}

// The described gamepad bindings of every action on each pad, as texts in binding order, each once.
PadTexts padSnapshot(const ActionMap& map, const std::vector<const JoystickDevice*>& pads) {
    PadTexts result;
    if (pads.size() < 2) return result;
    for (const ActionMap::ActionBindings& action : map.listBindings()) {
        for (const ActionMap::BindingInfo& binding : action.bindings) {
            if (!binding.described || binding.description.controls.empty()) continue;
            if (binding.description.controls.front().deviceType() != IDT_JOYSTICK) continue;
            const std::size_t place = placeOf(pads, binding.device);
            if (place != kEveryPad) addOnce(result[{action.id.id(), place}], binding.description.text);
        }
    }
    return result;
}

const std::vector<std::string>& padTextsOf(const PadTexts& texts, unsigned int action, std::size_t place) {
    static const std::vector<std::string> none;
    const auto found = texts.find({action, place});
    return found == texts.end() ? none : found->second;
}

// `[pad N]`: the place N - 1; else `kEveryPad`.
std::size_t sectionOf(const BindingLineExplanation& line) {
    std::size_t place = kEveryPad;
    return findPadSection(line, place) ? place : kEveryPad;
}

// One action's gamepad lines under one `[pad N]`: the texts, and the conditions made on that pad.
struct PadChoice {
    std::vector<std::string> texts;
    std::vector<SharedPtr<ActionCondition>> conditions;
    bool unbound = false;  // a valid line that the pad could not bind
};
using PadChoices = std::map<std::pair<unsigned int, std::size_t>, PadChoice>;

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
void applyChoices(ActionMap& map, ReadChoices& read, Choices& choices) {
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
              ReadChoices& read);

// What a file's lines chose, with the `[pad N]` line in force.
struct FileReader {
    const std::vector<const JoystickDevice*>& pads;
    ReadChoices read;
    PadChoices padRead;
    std::size_t section = kEveryPad;

    bool line(const BindingLineExplanation& explained, std::vector<SharedPtr<ActionCondition>>& conditions) {
        const std::size_t opened = sectionOf(explained);
        if (opened != kEveryPad) section = opened;
        if (opened != kEveryPad || section == kEveryPad || explained.action == ACTIONID_NONE)
            return readLine(explained, conditions, read);
        InputDeviceType kind = IDT_KEYBOARD;
        const bool binds =
            explained.outcome == BLO_BINDS || explained.outcome == BLO_NO_DEVICE || explained.outcome == BLO_NO_CLOCK;
        if (binds && !explained.binding.controls.empty() &&
            explained.binding.controls.front().deviceType() == IDT_JOYSTICK) {
            PadChoice& choice = padRead[{explained.action.id(), section}];
            addOnce(choice.texts, explained.binding.text);
            // The line was made on every pad; only the section's pad keeps its condition.
            const JoystickDevice* pad = section < pads.size() ? pads[section] : nullptr;
            std::size_t kept = 0;
            for (auto& condition : conditions) {
                if (pad == nullptr || detail::firstDeviceOf(*condition) != pad) continue;
                choice.conditions.push_back(std::move(condition));
                ++kept;
            }
            choice.unbound = choice.unbound || kept == 0;
            // The report counts what this pad keeps, not what was made on every pad.
            conditions.resize(kept);
            return false;
        }
        if (clearsDeviceKind(explained, kind) && kind == IDT_JOYSTICK) {
            padRead[{explained.action.id(), section}];  // named, with nothing bound
            return true;
        }
        return readLine(explained, conditions, read);
    }
};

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

// Replaces the action's gamepad bindings on one pad, and on no other.
void rebindPad(ActionMap& map, const ActionId& id, const JoystickDevice* pad,
               const std::vector<SharedPtr<ActionCondition>>& conditions) {
    for (const ActionMap::ActionBindings& action : map.listBindings()) {
        if (action.id != id) continue;
        for (const ActionMap::BindingInfo& binding : action.bindings) {
            if (!binding.described || binding.device != pad) continue;
            if (binding.description.controls.front().deviceType() != IDT_JOYSTICK) continue;
            ConditionConnection connection = binding.connection;
            connection.disconnect();
        }
    }
    for (const SharedPtr<ActionCondition>& condition : conditions) map.reg(id, condition);
}

// Applies every `[pad N]` choice to its pad, as `apply` does for every pad, and remembers them.
void applyPads(ActionMap& map, const std::vector<const JoystickDevice*>& pads, const PadChoices& read,
               PadTexts& choices, PadTexts& kept) {
    for (const auto& [key, choice] : read) {
        choices[key] = choice.texts;
        if (key.second >= pads.size()) continue;  // no such pad: written again as read
        if (!choice.conditions.empty() || choice.texts.empty())
            rebindPad(map, ActionIdRegistry::getById(key.first), pads[key.second], choice.conditions);
    }
    const PadTexts loaded = padSnapshot(map, pads);
    for (const auto& [key, choice] : read)
        if (choice.unbound && key.second < pads.size()) kept[key] = padTextsOf(loaded, key.first, key.second);
}

// An option line: no "=", and the word that opens options first.
bool isOptionLine(const BindingLineExplanation& line) {
    return line.outcome == BLO_NO_EQUALS &&
           std::string_view(line.actionField).substr(0, PlayerOptions::kLinePrefix.size()) ==
               PlayerOptions::kLinePrefix;
}

std::map<std::pair<unsigned int, InputDeviceType>, bool> unboundOf(const ReadChoices& read) {
    std::map<std::pair<unsigned int, InputDeviceType>, bool> unbound;
    for (const auto& [key, choice] : read) unbound[key] = choice.unbound;
    return unbound;
}

// What a 0.2 caller was told of a player's file: only a file that is not there is a first start.
PlayerFileRead playerFileRead(const LoadReport& report) {
    if (report.status == BFS_READ) return PFR_LOADED;
    return report.status == BFS_MISSING ? PFR_MISSING : PFR_UNREADABLE;
}

}  // namespace

// In any case and with any spaces around its parts.
bool findPadSection(const BindingLineExplanation& line, std::size_t& place) {
    if (line.outcome != BLO_NO_EQUALS || line.fieldCut) return false;
    std::string text;
    for (char c : StringUtil::toLowerCase(line.actionField))
        if (c != ' ' && c != '\t') text += c;
    constexpr std::string_view open = "[pad";
    if (text.size() < open.size() + 2 || text.compare(0, open.size(), open) != 0 || text.back() != ']') return false;
    const std::string digits = text.substr(open.size(), text.size() - open.size() - 1);
    if (digits.empty() || digits.size() > 3 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const std::size_t number = std::stoul(digits);
    if (number == 0) return false;
    place = number - 1;
    return true;
}

void PlayerBindings::applyOptions(ActionMap& map) const { detail::applyOptions(map, m_options, m_devices); }

Result PlayerBindings::setOption(ActionMap& map, std::string_view name, double value) {
    Result set = m_options.setValue(name, value);
    applyOptions(map);
    return set;
}

void PlayerBindings::resetOptions(ActionMap& map) {
    m_options.resetAll();
    applyOptions(map);
}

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
    m_padDefaults = padSnapshot(map, padsOf(devices));
    m_choices.clear();
    m_padChoices.clear();
    m_padKept.clear();
    m_keptAsRead.clear();
    m_devices = devices;
    m_loaded = true;
    // A file read anew says every option: those it does not name are at their defaults.
    m_options.resetAll();
    m_options.beginRead();
    m_optionReport.clear();
}

bool PlayerBindings::applyRead(ActionMap& map, std::istream& in, const BindingDevices& devices, LoadReport& report) {
    begin(map, devices);
    const std::vector<const JoystickDevice*> pads = padsOf(devices);
    FileReader reader{pads, {}, {}, kEveryPad};
    const bool complete = detail::readReported(
        in, devices, report, [&](const BindingLineExplanation& line, std::vector<SharedPtr<ActionCondition>>& made) {
            if (isOptionLine(line)) {
                const std::size_t number = report.linesRead + 1;
                Result read = line.fieldCut ? Result::failure(RK_TOO_LONG, "line " + std::to_string(number) +
                                                                               ": an option line is too long")
                                            : m_options.readLine(line.actionField, number);
                if (!read) m_optionReport.push_back(std::move(read));
                return false;
            }
            return reader.line(line, made);
        });
    if (!complete) {
        detail::unbindReport(report);
        return false;
    }
    applyChoices(map, reader.read, m_choices);
    keepUnbound(map, unboundOf(reader.read));
    applyPads(map, pads, reader.padRead, m_padChoices, m_padKept);
    return true;
}

LoadResult PlayerBindings::apply(ActionMap& map, const BindingSource& source, const BindingDevices& devices) {
    LoadReport report;
    if (!source.isPath()) {
        applyRead(map, *source.getStream(), devices, report);
        return detail::finishedLoad(std::move(report), source.getName());
    }
    const std::string& path = source.getName();
    std::ifstream in;
    // Only a file that is not there is a first start; one that is there but cannot be opened must
    // not be replaced by a save.
    if (!detail::openReported(path, in, report)) {
        begin(map, devices);
        m_unreadablePath = report.status == BFS_MISSING ? std::string() : path;
    } else {
        m_unreadablePath = applyRead(map, in, devices, report) ? std::string() : path;
    }
    return detail::finishedLoad(std::move(report), path);
}

PlayerFileRead PlayerBindings::load(ActionMap& map, const std::string& path, const BindingDevices& devices) {
    return playerFileRead(apply(map, path, devices).report);
}

bool PlayerBindings::load(ActionMap& map, std::istream& in, const BindingDevices& devices) {
    return apply(map, in, devices).isOk();
}

PlayerFileRead PlayerBindings::load(ActionMap& map, const std::string& path, const BindingDevices& devices,
                                    LoadReport& report) {
    return playerFileRead(report = apply(map, path, devices).report);
}

bool PlayerBindings::load(ActionMap& map, std::istream& in, const BindingDevices& devices, LoadReport& report) {
    return (report = apply(map, in, devices).report).status == BFS_READ;
}

std::map<std::size_t, std::vector<std::string>> PlayerBindings::padSections(unsigned int action,
                                                                            const PadTexts& current,
                                                                            bool& perPad) const {
    std::map<std::size_t, std::vector<std::string>> sections;
    const std::size_t padCount = padsOf(m_devices).size();
    for (const auto& [key, texts] : m_padChoices)
        if (key.first == action && key.second >= padCount) sections[key.second] = texts;
    perPad = false;
    if (padCount < 2) return sections;
    // A pad whose section lines it could not bind keeps them while it holds what the load left.
    const auto keptAsRead = [&](std::size_t place) {
        const auto kept = m_padKept.find({action, place});
        return kept != m_padKept.end() && kept->second == padTextsOf(current, action, place);
    };
    for (std::size_t place = 0; place < padCount; ++place)
        perPad = perPad || keptAsRead(place) || padTextsOf(current, action, place) != padTextsOf(current, action, 0);
    if (!perPad) return sections;
    for (std::size_t place = 0; place < padCount; ++place) {
        if (keptAsRead(place))
            sections[place] = padTextsOf(m_padChoices, action, place);
        else if (padTextsOf(current, action, place) != padTextsOf(m_padDefaults, action, place))
            sections[place] = padTextsOf(current, action, place);
    }
    return sections;
}

bool PlayerBindings::save(const ActionMap& map, std::ostream& out) const {
    const Snapshot current = snapshot(map);
    const PadTexts pads = padSnapshot(map, padsOf(m_devices));
    std::set<unsigned int> actions;
    for (const auto& entry : current) actions.insert(entry.first);
    for (const auto& entry : m_defaults) actions.insert(entry.first);
    for (const auto& entry : m_choices) actions.insert(entry.first);
    for (const auto& entry : m_padChoices) actions.insert(entry.first.first);

    // The lines of each pad that is written apart, in action order, after the others.
    std::map<std::size_t, std::vector<std::string>> padLines;
    const std::string padNone(detail::kindOfType(IDT_JOYSTICK)->noneName);
    out << "# The player's bindings: only what differs from the game's defaults.\n";
    m_options.writeLines(out);
    for (unsigned int action : actions) {
        const ActionId id = ActionIdRegistry::getById(action);
        if (id == ACTIONID_NONE) continue;  // not registered: no line could name it
        const std::string name = id.getName();
        bool perPad = false;
        for (const auto& [place, texts] : padSections(action, pads, perPad)) {
            std::vector<std::string>& lines = padLines[place];
            if (texts.empty()) lines.push_back(name + '=' + padNone);
            for (const std::string& text : texts) lines.push_back(name + '=' + text);
        }
        for (const detail::DeviceKind* row : detail::kDeviceKinds) {
            const InputDeviceType kind = row->type;
            if ((perPad && kind == IDT_JOYSTICK) || !differs(current, action, kind)) continue;
            const std::vector<std::string>* read = asRead(current, action, kind);
            const std::vector<std::string>& texts = read != nullptr ? *read : textsOf(current, action, kind);
            if (texts.empty()) out << name << '=' << row->noneName << '\n';
            for (const std::string& text : texts) out << name << '=' << text << '\n';
        }
    }
    for (const auto& [place, lines] : padLines) {
        out << "[pad " << place + 1 << "]\n";
        for (const std::string& line : lines) out << line << '\n';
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
    bool perPad = false;
    if (!padSections(action.id(), padSnapshot(map, padsOf(m_devices)), perPad).empty()) return true;
    return std::any_of(detail::kDeviceKinds.begin(), detail::kDeviceKinds.end(), [&](const detail::DeviceKind* kind) {
        return !(perPad && kind->type == IDT_JOYSTICK) && differs(current, action.id(), kind->type);
    });
}

}  // namespace input
}  // namespace vesk
