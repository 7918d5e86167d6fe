// vesk-input check: what every line of a binding file does, in the loader's own terms.
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <vesk/base/string_util.h>
#include <vesk/input/action_id.h>
#include <vesk/input/binding_devices.h>
#include <vesk/input/binding_file.h>
#include <vesk/input/controls.h>
#include <vesk/input/loading.h>
#include <vesk/input/player_options.h>
#include <vesk/input/replay.h>

#include "commands.h"
#include "player_over.h"
#include "read_once.h"
#include "stand_ins.h"
#include "suggest.h"

namespace vesk_tool {
namespace {

using namespace vesk::input;
using BindingLine = BindingLineExplanation;
using vesk::StringUtil;

const char* const kUsage =
    "usage: vesk-input check [--quiet] [--actions NAME,...] [--actions-file FILE] FILE...\n"
    "\n"
    "Says what every line of each binding file does, as the loader reads it: what it binds, or\n"
    "why it binds nothing. Given several files, it takes the first as a game's defaults and each\n"
    "later one as a player's file loaded over them, then prints the bindings that result per\n"
    "action (timed interactions included). It warns of every control bound to more than one\n"
    "action, over every form and device, for a single file too. A line that binds says what a\n"
    "loader must be given for it beyond a keyboard: the mouse, a gamepad, the frame clock (hold,\n"
    "tap, multi_tap, combo, smooth_time, repeat, charge, buffer, pad_gyro, gyro_aim, flick_stick); a\n"
    "loader without them binds nothing of the line. Gyro aim and flick stick lines are written out\n"
    "with every setting in use, the defaults too. In a player's file, an \"option NAME VALUE\" line\n"
    "sets one of the player's options: it says what each sets, keeps (an option it does not know)\n"
    "or why not.\n"
    "\n"
    "  --quiet          print only the lines that bind nothing, and warnings\n" VESK_TOOL_ACTIONS_HELP
    "\n"
    "Exit status: 0 every line binds or is blank or a comment; 1 some line binds nothing;\n"
    "2 usage or I/O error.\n";

// The empty test comes first because front() and back() of an empty view are undefined.
bool blankAtEdge(std::string_view field) {
    return !field.empty() && (StringUtil::isBlank(field.front()) || StringUtil::isBlank(field.back()));
}

// Everything of the file is echoed escaped: a line must not be able to drive the user's terminal.
std::string quoted(std::string_view text) { return "\"" + vesk::input::replay::escapeText(text) + "\""; }

// The library's own words about a line, which quote the line: its quotes stay as they are, while
// what it quotes is escaped as everything else the tool echoes. Splitting at '"' and '\\' never
// cuts a UTF-8 sequence, whose bytes all lie above ASCII.
std::string printable(std::string_view text) {
    // Each search begins at 0 because the part already handled is cut from the front. The piece
    // before a quote or backslash is escaped, that one character is copied as it is, and the
    // return adds the escaped rest, which is the whole text when neither character occurs.
    std::string out;
    for (std::size_t at = text.find_first_of("\"\\"); at != std::string_view::npos; at = text.find_first_of("\"\\")) {
        out += vesk::input::replay::escapeText(text.substr(0, at)) + text[at];
        text.remove_prefix(at + 1);
    }
    return out + vesk::input::replay::escapeText(text);
}

// The phrase brings its own leading comma, so callers append it directly to what they quote. An
// empty result means no candidate was near enough, which the unknown-action case uses to give
// other advice instead.
std::string didYouMean(const std::string& word, const std::vector<std::string>& candidates) {
    const std::string best = nearest(word, candidates);
    return best.empty() ? std::string() : ", did you mean " + quoted(best) + "?";
}

// The names a hint may suggest, gathered once per file rather than once per line.
struct Names {
    // The action names are copied from the registry here, so a name registered later is not
    // suggested; check() registers them all before it reads a file's bindings. `controls` is
    // filled before the body runs, which picks the keys out of it.
    Names() : controls(controlNames()) {
        for (const ActionId& id : ActionIdRegistry::getAll()) actions.push_back(id.getName());
        for (const std::string& name : controls)
            if (name.rfind("key_", 0) == 0) keys.push_back(name);
    }

    std::vector<std::string> controls, actions, keys;
};

// The unknown-mode message in describeProblem spells out the same four words, so the two lists
// must change together.
const std::vector<std::string> kModeWords{"continuous", "pressed", "released", "pressed_released"};

// Why a field names nothing, when its spelling shows it: a blank next to a separator, or a "#"
// that the writer meant as a comment.
std::string fieldHint(std::string_view field) {
    // The blank is tested first and only one hint is given: "key_w # run" gets the hint about "#",
    // while " key_w # run" gets the one about blanks. Callers try this before a nearest name,
    // since a stray blank or comment explains the failure better than a similar spelling.
    if (blankAtEdge(field)) return " (a blank beside \"=\" or \",\" is part of the field)";
    if (field.find('#') != std::string_view::npos)
        return " (a \"#\" after the binding is part of the field, not a comment)";
    return {};
}

std::string describeProblem(const BindingLine& line, const Names& names) {
    switch (line.outcome) {
        case BLO_NO_EQUALS:
            return "no \"=\": not a binding";
        case BLO_ACTION_NONE:
            return "\"none\" cannot be bound";
        case BLO_UNKNOWN_ACTION: {
            const std::string hint = fieldHint(line.actionField);
            if (!hint.empty()) return "unknown action " + quoted(line.actionField) + hint;
            const std::string mean = didYouMean(std::string(line.actionField), names.actions);
            return "unknown action " + quoted(line.actionField) +
                   (mean.empty()
                        ? " (a game's own actions can be named with --actions, --actions-file or a \"# actions:\" line)"
                        : mean);
        }
        case BLO_UNKNOWN_MODE: {
            if (line.modeField.empty()) return "no mode after \",\" (leave the \",\" out for \"pressed\")";
            const std::string hint = fieldHint(line.modeField);
            if (!hint.empty()) return "unknown mode " + quoted(line.modeField) + hint;
            return "unknown mode " + quoted(line.modeField) +
                   didYouMean(StringUtil::toLowerCase(line.modeField), kModeWords) +
                   " (continuous, pressed, released, pressed_released)";
        }
        case BLO_NO_KEY_PREFIX: {
            if (line.controlField.empty()) return "no key name after \"=\"";
            const std::string hint = fieldHint(line.controlField);
            if (!hint.empty()) return "key name " + quoted(line.controlField) + " does not begin with \"key_\"" + hint;
            const std::string lowered = StringUtil::toLowerCase(line.controlField);
            if (keyFromName("key_" + lowered) != KC_UNASSIGNED)
                return "key name " + quoted(line.controlField) + " does not begin with \"key_\", did you mean " +
                       quoted("key_" + lowered) + "?";
            // Not a key without its prefix: perhaps a mouse or gamepad name misspelt at the start.
            return "control " + quoted(line.controlField) + " begins with none of \"key_\", \"mouse_\", \"pad_\"" +
                   didYouMean(lowered, names.controls);
        }
        case BLO_UNKNOWN_KEY: {
            const std::string hint = fieldHint(line.controlField);
            if (!hint.empty()) return "unknown key " + quoted(line.controlField) + hint;
            return "unknown key " + quoted(line.controlField) +
                   didYouMean(StringUtil::toLowerCase(line.controlField), names.keys);
        }
        case BLO_UNKNOWN_CONTROL: {
            const std::string hint = fieldHint(line.controlField);
            if (!hint.empty()) return "unknown control " + quoted(line.controlField) + hint;
            return "unknown control " + quoted(line.controlField) +
                   didYouMean(StringUtil::toLowerCase(line.controlField), names.controls);
        }
        case BLO_MODE_NOT_TAKEN: {
            const bool pad = controlFromName(line.controlField).deviceType() == IDT_JOYSTICK;
            return std::string(pad ? "pad motion" : "mouse movement") +
                   " takes no mode (\"continuous\" at most), not " + quoted(line.modeField);
        }
        case BLO_BAD_DEAD_ZONE:
            return "bad dead zone " + quoted(line.deadZoneField) + ": a number from 0 up to but not including 1";
        case BLO_UNKNOWN_FORM:
            return "unknown composite or interaction " +
                   quoted(line.controlField.substr(0, line.controlField.find('(')));
        case BLO_BAD_ARGUMENTS:
            return printable(line.problem);
        case BLO_BINDING_TOO_LONG:
            return "the composite or interaction is longer than " + std::to_string(kMaxBindingFormLength) + " bytes";
        default:
            return {};
    }
}

// What a loader must be given for a line to bind, asked of the library's own rule by leaving
// each device kind and the clock out in turn; empty when the keyboard alone is enough.
std::string needs(const BindingLine& line) {
    // The line is put together again from its parsed action and binding, so that the same binding
    // can be explained once for each set of devices below.
    const std::string text = line.action.getName() + "=" + line.binding.text;
    StandIns standIns;
    const BindingDevices all = standIns.devices();
    // Each row lacks exactly one thing and keeps the others, so a missing-device or missing-clock
    // outcome can be blamed on that one. The keyboard has to stay first, because the test for
    // "keyboard alone" compares with parts[0].
    const struct {
        const char* what;
        BindingDevices without;
    } parts[] = {
        {"the keyboard", BindingDevices{nullptr, all.mouse, all.gamepads, all.clock}},
        {"the mouse", BindingDevices{all.keyboard, nullptr, all.gamepads, all.clock}},
        {"a gamepad", BindingDevices{all.keyboard, all.mouse, {}, all.clock}},
        {"the frame clock", BindingDevices{all.keyboard, all.mouse, all.gamepads, nullptr}},
    };
    std::vector<std::string> needed;
    for (const auto& part : parts) {
        const BindingLineOutcome outcome = explainBindingLine(text, part.without).outcome;
        if (outcome == BLO_NO_DEVICE || outcome == BLO_NO_CLOCK) needed.emplace_back(part.what);
    }
    // The keyboard goes unmentioned only when it is the sole need; together with another it is
    // listed, as in "; needs the keyboard and the frame clock".
    if (needed.empty() || (needed.size() == 1 && needed.front() == parts[0].what)) return {};
    std::string said = "; needs ";
    // With three needs the separators are nothing, ", " and " and ", giving "the keyboard, the
    // mouse and the frame clock"; with two, only " and " appears.
    for (std::size_t i = 0; i < needed.size(); ++i)
        said += (i == 0 ? "" : i + 1 == needed.size() ? " and " : ", ") + needed[i];
    return said;
}

// What the camera-turning forms give, since their text alone does not say it.
std::string turnNote(const BindingLine& line) {
    if (line.form == "gyro_aim")
        return "; the camera's turn in radians each frame, from the pad's rate less its calibrated bias";
    if (line.form == "flick_stick")
        return "; the camera's turn in radians each frame: a flick turns to the stick's direction, turning "
               "the stick turns with it";
    return {};
}

std::string describeBinding(const BindingLine& line) {
    std::ostringstream out;
    const Control& control = line.binding.controls.front();
    if (!line.bindsWithKeysOnly) {
        out << "binds " << line.action.getName() << " to " << line.binding.text << needs(line) << turnNote(line);
        return out.str();
    }
    const KeyboardActionMode mode = static_cast<KeyboardActionMode>(line.binding.mode);
    out << "binds " << line.action.getName() << " to " << keyName(static_cast<KeyCode>(control.index)) << " ("
        << control.index << "), " << modeName(mode);
    return out.str();
}

// Fields that the rule skips: a binding still works without them, which may not be what was meant.
std::vector<std::string> warnings(const BindingLine& line) {
    std::vector<std::string> found;
    // This applies whether or not the line binds: in "jump=x=key_w" the "x" is dropped. The field
    // warning below is for binding lines only, since a failing line already has its problem
    // reported.
    if (line.equalsCount > 1) found.emplace_back("the text between the first and the last \"=\" is ignored");
    // With four fields of which three are used, the last one used is the dead zone; with three of
    // which two are used, it is the mode.
    if (line.outcome == BLO_BINDS && line.usedFieldCount < line.fieldCount)
        found.emplace_back(line.usedFieldCount > 2 ? "the fields after the dead zone are ignored"
                                                   : "the fields after the mode are ignored");
    return found;
}

bool isOptionLine(const BindingLine& line) {
    return line.outcome == BLO_NO_EQUALS && !line.fieldCut &&
           std::string_view(line.actionField).substr(0, PlayerOptions::kLinePrefix.size()) ==
               PlayerOptions::kLinePrefix;
}

// What an option line of a player's file does, as `PlayerBindings` reads it: what it sets or
// keeps, a warning for a value clamped or given again (it is set all the same), or why it sets
// nothing (`problem`).
struct OptionSaid {
    std::string text;
    bool problem = false;
    bool warning = false;
};

OptionSaid describeOption(const BindingLine& line, PlayerOptions& options) {
    const std::size_t kept = options.getUnknownLines().size();
    const Result read = options.readLine(line.actionField, 0);
    // The reader's own "line 0: " is the checker's file and line number.
    const std::string message = read.message.substr(std::min(read.message.size(), std::string("line 0: ").size()));
    if (options.getUnknownLines().size() > kept)
        return {"keeps " + quoted(line.actionField) + ", an option this version does not know, and writes it back"};
    if (read.kind == RK_BAD_INPUT) return {printable(message), true};
    std::string_view rest = std::string_view(line.actionField).substr(PlayerOptions::kLinePrefix.size());
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const std::string name(rest.substr(0, rest.find_first_of(" \t")));
    std::ostringstream value;
    value << options.getValue(name);
    return {read ? "sets option " + name + " to " + value.str() : printable(message), false, !read};
}

// One instance is shared by all files of a run, so the findings add up and a single I/O error
// marks the whole run.
struct Counts {
    int findings = 0;
    bool ioError = false;
};

// A file after the first is a player's file, whose lines may also empty a kind of device.
// `shown` is what the output calls the file.
void checkFile(const std::string& fileName, const std::string& shown, bool quiet, std::ostream& out, std::ostream& err,
               Counts& counts, bool playerFile = false) {
    const Names names;
    PlayerOptions options;
    // Every kind of device and the clock are at hand, so that a line's verdict is the rule's alone.
    StandIns standIns;
    const LoadResult explained =
        explainBindings(fileName, standIns.devices(), [&](const BindingLine& line, std::size_t number) {
            const std::string where = shown + ":" + std::to_string(number) + ": ";
            switch (line.outcome) {
                case BLO_BLANK:
                    if (!quiet) out << where << "blank\n";
                    return;
                case BLO_COMMENT:
                    if (!quiet) out << where << "comment\n";
                    return;
                case BLO_BINDS:
                    if (!quiet) out << where << describeBinding(line) << '\n';
                    for (const std::string& warning : warnings(line)) out << where << "warning: " << warning << '\n';
                    return;
                default:
                    if (playerFile && isOptionLine(line)) {
                        const OptionSaid said = describeOption(line, options);
                        if (said.problem) ++counts.findings;
                        if (said.problem || said.warning)
                            out << where << (said.warning ? "warning: " : "") << said.text << '\n';
                        else if (!quiet)
                            out << where << said.text << '\n';
                        return;
                    }
                    if (playerFile && !describeSection(line).empty()) {
                        if (!quiet) out << where << describeSection(line) << '\n';
                        return;
                    }
                    if (playerFile && !describeClearing(line).empty()) {
                        if (!quiet) out << where << describeClearing(line) << '\n';
                        return;
                    }
                    ++counts.findings;
                    out << where << describeProblem(line, names) << '\n';
                    for (const std::string& warning : warnings(line)) out << where << "warning: " << warning << '\n';
            }
        });
    if (!explained) {
        err << explained.result.message << '\n';
        counts.ioError = true;
    }
}

}  // namespace

int reportUnbound(const std::string& fileName, std::ostream& err, const std::string& shown) {
    std::ostream discard(nullptr);
    Counts counts;
    checkFile(fileName, shown.empty() ? fileName : shown, true, err, discard, counts);
    return counts.findings;
}

int check(const Arguments& args, std::ostream& out, std::ostream& err) {
    bool quiet = false;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            out << kUsage;
            return kSuccess;
        } else if (args[i] == "--quiet" || args[i] == "-q") {
            quiet = true;
        } else if (args[i] == "--actions") {
            if (i + 1 == args.size()) {
                err << "vesk-input check: --actions needs a list of names\n" << kUsage;
                return kUsageOrIoError;
            }
            if (!registerActions(args[++i], err)) return kUsageOrIoError;
        } else if (args[i] == "--actions-file") {
            if (i + 1 == args.size()) {
                err << "vesk-input check: --actions-file needs a file\n" << kUsage;
                return kUsageOrIoError;
            }
            if (!registerActionsFile(args[++i], err)) return kUsageOrIoError;
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            err << "vesk-input check: unknown option " << args[i] << "\n" << kUsage;
            return kUsageOrIoError;
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.empty()) {
        err << "vesk-input check: no file given\n" << kUsage;
        return kUsageOrIoError;
    }
    // Each file is read up to three times: a pipe is read once, into a copy.
    const std::vector<std::string> names = files;
    const ReadOnceCopies copies(files);
    // The game's actions that any file's header names are the game's, whichever file binds them.
    for (const std::string& file : files) registerActionsFromHeader(file, err);
    Counts counts;
    for (std::size_t i = 0; i < files.size(); ++i) checkFile(files[i], names[i], quiet, out, err, counts, i > 0);
    if (counts.ioError) return kUsageOrIoError;
    // A single file lists no result per action, but its conflicts are warned of all the same.
    reportPlayerOverDefaults(files, names, quiet || files.size() == 1, out);
    return counts.findings > 0 ? kFindings : kSuccess;
}

}  // namespace vesk_tool
