// The bindings that a player's file over the defaults leaves, per action, and the controls bound twice.
#include "player_over.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include <vesk/input/action_map.h>
#include <vesk/input/binding_file.h>
#include <vesk/input/loading.h>
#include <vesk/input/player_bindings.h>

#include "stand_ins.h"

namespace vesk_tool {
namespace {

using namespace vesk::input;

// Walks backwards, so the file loaded last is named first: "defaults.txt" and "player.txt" give
// "player.txt over defaults.txt". `i-- > 0` tests before it subtracts, which keeps the unsigned
// index from wrapping, also for an empty list.
std::string title(const std::vector<std::string>& files) {
    std::string text;
    for (std::size_t i = files.size(); i-- > 0;) text += (text.empty() ? "" : " over ") + files[i];
    return text;
}

const char* kindName(InputDeviceType kind) {
    switch (kind) {
        case IDT_MOUSE:
            return "the mouse";
        case IDT_JOYSTICK:
            return "gamepads";
        default:
            return "the keyboard";
    }
}

}  // namespace

std::string describeClearing(const BindingLineExplanation& line) {
    InputDeviceType kind = IDT_KEYBOARD;
    // `kind` is filled in by this call; its first value is not used when the line clears nothing.
    if (!clearsDeviceKind(line, kind)) return {};
    return "leaves " + line.action.getName() + " without bindings on " + kindName(kind) + " (a player's file line)";
}

std::string describeSection(const BindingLineExplanation& line) {
    std::size_t place = 0;
    if (!findPadSection(line, place)) return {};
    return "opens the lines of pad " + std::to_string(place + 1) + ": its gamepad lines up to the next \"[pad N]\" " +
           "are that pad's (a player's file line)";
}

void reportPlayerOverDefaults(const std::vector<std::string>& files, const std::vector<std::string>& names, bool quiet,
                              std::ostream& out) {
    // Timed interactions bind only with a clock, which the stand-ins give; a `[pad N]` line
    // needs its pad at hand to bind.
    std::size_t pads = 1;
    for (std::size_t i = 1; i < files.size(); ++i) {
        explainBindings(files[i], [&pads](const BindingLineExplanation& line, std::size_t) {
            std::size_t place = 0;
            if (findPadSection(line, place)) pads = std::max(pads, place + 1);
        });
    }
    StandIns standIns(pads);
    const BindingDevices devices = standIns.devices();
    ActionMap map;
    if (files.empty() || !addBindings(map, files.front(), devices)) return;
    std::map<unsigned int, std::string> changedBy;  // the last player's file that changed an action
    for (std::size_t i = 1; i < files.size(); ++i) {
        PlayerBindings player;
        if (!player.apply(map, files[i], devices)) continue;
        for (const ActionMap::ActionBindings& action : map.listBindings())
            if (player.isChanged(map, action.id)) changedBy[action.id.id()] = names[i];
    }

    const std::string where = "result of " + title(names) + ": ";
    if (!quiet) out << where << "the bindings per action\n";
    std::set<Control> controls;
    for (const ActionMap::ActionBindings& action : map.listBindings()) {
        std::string texts = action.bindings.empty() ? "nothing" : "";
        for (const ActionMap::BindingInfo& binding : action.bindings) {
            std::string text = binding.described ? binding.description.text : "(a condition of the game's own)";
            const auto pad = std::find(devices.gamepads.begin(), devices.gamepads.end(), binding.device);
            if (pads > 1 && pad != devices.gamepads.end())
                text += " (pad " + std::to_string(pad - devices.gamepads.begin() + 1) + ")";
            texts += (texts.empty() ? "" : "; ") + text;
            if (binding.described)
                controls.insert(binding.description.controls.begin(), binding.description.controls.end());
        }
        const auto changed = changedBy.find(action.id.id());
        if (!quiet)
            out << "  " << action.id.getName() << " = " << texts
                << (changed == changedBy.end() ? std::string() : " (from " + changed->second + ")") << '\n';
    }
    for (const Control& control : controls) {
        const std::vector<ActionId> actions = map.actionsBoundTo(control);
        if (actions.size() < 2) continue;
        out << where << "warning: " << controlName(control) << " is bound to " << actions.size() << " actions:";
        for (std::size_t i = 0; i < actions.size(); ++i) out << (i == 0 ? " " : ", ") << actions[i].getName();
        out << '\n';
    }
}

}  // namespace vesk_tool
