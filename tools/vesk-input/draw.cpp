// vesk-input draw: a controls reference screen, a keyboard and a pad of one type with the action
// bound to each control written on it, in SVG.
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <vesk/input/binding_file.h>
#include <vesk/input/device_features.h>
#include <vesk/input/gamepad.h>
#include <vesk/input/labels.h>
#include <vesk/input/loading.h>
#include <vesk/input/player_bindings.h>

#include "commands.h"
#include "stand_ins.h"

namespace vesk_tool {
namespace {

using namespace vesk::input;

const char* const kUsage =
    "usage: vesk-input draw BINDINGS [PLAYER] --pad TYPE --out FILE.svg\n"
    "\n"
    "Draws a keyboard and a pad of TYPE (xboxone, ps5, switch_pro, ... as traces name pad types)\n"
    "with the action bound to each control written on it, in the pad type's button names: a\n"
    "controls reference screen. PLAYER is a player's file loaded over the defaults. A control bound\n"
    "to more than one action is drawn in red. Each drawn control is an element whose id is\n"
    "\"control-\" and the control's binding-file name (\"control-key_w\", \"control-pad_a\").\n"
    "\n"
    "Exit status: 0 drawn; 2 usage or I/O error.\n";

std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

// An id holds letters, digits, "_" and "-" only: every other byte of a name becomes "_".
std::string idOf(const std::string& name) {
    std::string id = "control-";
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        id += plain ? c : '_';
    }
    return id;
}

struct Place {
    std::string name;  // the control's binding-file name
    double x, y, w, h;
};

// A keyboard's main rows and a pad's controls, where they are drawn.
std::vector<Place> layout() {
    std::vector<Place> places;
    const char* const rows[] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
    for (int r = 0; r < 4; ++r) {
        const std::string keys = rows[r];
        for (std::size_t i = 0; i < keys.size(); ++i)
            places.push_back({"key_" + std::string(1, keys[i]), 20.0 + r * 20 + static_cast<double>(i) * 64.0,
                              20.0 + r * 64, 60, 60});
    }
    const struct {
        const char* name;
        double x, y, w;
    } wide[] = {{"key_escape", 700, 20, 90},    {"key_tab", 700, 84, 90},     {"key_lshift", 700, 148, 90},
                {"key_lcontrol", 700, 212, 90}, {"key_space", 200, 276, 360}, {"key_return", 800, 84, 90},
                {"key_up", 880, 212, 60},       {"key_left", 816, 276, 60},   {"key_down", 880, 276, 60},
                {"key_right", 944, 276, 60},    {"mouse_left", 1040, 20, 90}, {"mouse_right", 1140, 20, 90}};
    for (const auto& w : wide) places.push_back({w.name, w.x, w.y, w.w, 60});
    const struct {
        const char* name;
        double x, y;
    } pad[] = {{"pad_y", 1100, 380},
               {"pad_x", 1040, 440},
               {"pad_b", 1160, 440},
               {"pad_a", 1100, 500},
               {"pad_dpad_up", 740, 380},
               {"pad_dpad_left", 680, 440},
               {"pad_dpad_right", 800, 440},
               {"pad_dpad_down", 740, 500},
               {"pad_left_shoulder", 680, 330},
               {"pad_right_shoulder", 1160, 330},
               {"pad_left_trigger", 620, 330},
               {"pad_right_trigger", 1220, 330},
               {"pad_left_stick", 860, 560},
               {"pad_right_stick", 980, 560},
               {"pad_back", 860, 400},
               {"pad_start", 980, 400}};
    for (const auto& p : pad) places.push_back({p.name, p.x, p.y, 56, 56});
    return places;
}

}  // namespace

int draw(const Arguments& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> files;
    std::string padName, outName;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help") {
            out << kUsage;
            return kSuccess;
        }
        if ((args[i] == "--pad" || args[i] == "--out") && i + 1 < args.size()) {
            (args[i] == "--pad" ? padName : outName) = args[i + 1];
            ++i;
        } else {
            files.push_back(args[i]);
        }
    }
    PadType pad = PT_STANDARD;
    if (files.empty() || files.size() > 2 || outName.empty() || (!padName.empty() && !padTypeFromName(padName, pad))) {
        err << kUsage;
        return kUsageOrIoError;
    }
    StandIns standIns;
    const BindingDevices devices = standIns.devices();
    ActionMap map;
    if (!addBindings(map, files[0], devices)) {
        err << files[0] << ": cannot read the file\n";
        return kUsageOrIoError;
    }
    PlayerBindings player;
    // A player's file that is not there yet is a first start: the defaults are drawn.
    if (const LoadResult read = files.size() == 2 ? player.apply(map, files[1], devices) : LoadResult{};
        !read && read.result.kind != RK_MISSING) {
        err << files[1] << ": cannot read the file\n";
        return kUsageOrIoError;
    }
    // The actions bound to each control, by its name.
    std::map<std::string, std::set<std::string>> bound;
    for (const ActionMap::ActionBindings& action : map.listBindings()) {
        for (const ActionMap::BindingInfo& binding : action.bindings) {
            for (const Control& control : binding.description.controls) {
                bound[controlName(control)].insert(action.id.getName());
            }
        }
    }
    std::ofstream svg(outName, std::ios::binary);
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1300\" height=\"640\" font-family=\"sans-serif\" "
           "font-size=\"10\">\n<rect width=\"1300\" height=\"640\" fill=\"white\"/>\n";
    for (const Place& place : layout()) {
        const auto actions = bound.find(place.name);
        const bool used = actions != bound.end();
        const bool conflict = used && actions->second.size() > 1;
        std::string names;
        if (used)
            for (const std::string& action : actions->second) names += (names.empty() ? "" : ", ") + action;
        svg << "<g id=\"" << idOf(place.name) << "\"><rect x=\"" << place.x << "\" y=\"" << place.y << "\" width=\""
            << place.w << "\" height=\"" << place.h << "\" rx=\"6\" fill=\""
            << (conflict ? "#f4a0a0"
                : used   ? "#a8d8a8"
                         : "#eeeeee")
            << "\" stroke=\"" << (conflict ? "#c00000" : "#555555") << "\"/><text x=\"" << place.x + 4 << "\" y=\""
            << place.y + 14 << "\">" << escaped(controlLabel(controlFromName(place.name), pad)) << "</text>";
        if (used)
            svg << "<text x=\"" << place.x + 4 << "\" y=\"" << place.y + 34 << "\" font-weight=\"bold\">"
                << escaped(names) << "</text>";
        svg << "</g>\n";
    }
    // Bound controls that the drawing has no place for are listed under it, with ids all the same.
    double y = 620;
    std::set<std::string> drawn;
    for (const Place& place : layout()) drawn.insert(place.name);
    for (const auto& [name, actions] : bound) {
        if (drawn.count(name) != 0) continue;
        std::string names;
        for (const std::string& action : actions) names += (names.empty() ? "" : ", ") + action;
        svg << "<text id=\"" << idOf(name) << "\" x=\"20\" y=\"" << y << "\""
            << (actions.size() > 1 ? " fill=\"#c00000\"" : "") << ">"
            << escaped(controlLabel(controlFromName(name), pad)) << ": " << escaped(names) << "</text>\n";
        y -= 14;
    }
    svg << "</svg>\n";
    svg.flush();
    if (!svg) {
        err << outName << ": cannot write the file\n";
        return kUsageOrIoError;
    }
    return kSuccess;
}

}  // namespace vesk_tool
