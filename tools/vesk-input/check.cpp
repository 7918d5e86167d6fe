// tools/vesk-input/check.cpp
// vesk-input check: what every line of a binding file does, in the loader's own terms.
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <vesk/base/string_util.h>
#include <vesk/input/action_id.h>

#include "actions/binding_line.h"
#include "actions/key_names.h"
#include "commands.h"
#include "suggest.h"

namespace vesk_tool {
namespace {

using namespace vesk::input;
using detail::BindingLine;
using detail::LineOutcome;
using vesk::StringUtil;

const char* const kUsage =
    "usage: vesk-input check [--quiet] [--actions NAME,...] FILE...\n"
    "\n"
    "Says what every line of each binding file does, as the loader reads it: what it binds, or\n"
    "why it binds nothing.\n"
    "\n"
    "  --quiet          print only the lines that bind nothing, and warnings\n"
    "  --actions NAMES  register the game's own action names (comma-separated) first\n"
    "\n"
    "Exit status: 0 every line binds or is blank or a comment; 1 some line binds nothing;\n"
    "2 usage or I/O error.\n";

bool blankAtEdge(std::string_view field) {
    return !field.empty() && (StringUtil::isBlank(field.front()) || StringUtil::isBlank(field.back()));
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string didYouMean(const std::string& word, const std::vector<std::string>& candidates) {
    const std::string best = nearest(word, candidates);
    return best.empty() ? std::string() : ", did you mean " + quoted(best) + "?";
}

std::vector<std::string> actionNames() {
    std::vector<std::string> names;
    for (const ActionId& id : ActionIdRegistry::getAll()) names.push_back(id.getName());
    return names;
}

std::vector<std::string> keyNames() {
    std::vector<std::string> names;
    for (const auto& pair : detail::keyNameTable()) names.push_back(pair.first);
    return names;
}

const std::vector<std::string> kModeWords{"continuous", "pressed", "released", "pressed_released"};

// Why a field names nothing, when its spelling shows it: a blank next to a separator, or a "#"
// that the writer meant as a comment.
std::string fieldHint(std::string_view field) {
    if (blankAtEdge(field)) return " (a blank beside \"=\" or \",\" is part of the field)";
    if (field.find('#') != std::string_view::npos)
        return " (a \"#\" after the binding is part of the field, not a comment)";
    return {};
}

std::string describeProblem(const BindingLine& line) {
    switch (line.outcome) {
        case LineOutcome::NoEquals:
            return "no \"=\": not a binding";
        case LineOutcome::ActionNone:
            return "\"none\" cannot be bound";
        case LineOutcome::UnknownAction: {
            const std::string hint = fieldHint(line.actionField);
            if (!hint.empty()) return "unknown action " + quoted(line.actionField) + hint;
            const std::string mean = didYouMean(std::string(line.actionField), actionNames());
            return "unknown action " + quoted(line.actionField) +
                   (mean.empty() ? " (a game's own actions can be named with --actions)" : mean);
        }
        case LineOutcome::UnknownMode: {
            if (line.modeField.empty()) return "no mode after \",\" (leave the \",\" out for \"pressed\")";
            const std::string hint = fieldHint(line.modeField);
            if (!hint.empty()) return "unknown mode " + quoted(line.modeField) + hint;
            return "unknown mode " + quoted(line.modeField) +
                   didYouMean(StringUtil::toLowerCase(line.modeField), kModeWords) +
                   " (continuous, pressed, released, pressed_released)";
        }
        case LineOutcome::NoKeyPrefix: {
            if (line.keyField.empty()) return "no key name after \"=\"";
            const std::string hint = fieldHint(line.keyField);
            if (!hint.empty()) return "key name " + quoted(line.keyField) + " does not begin with \"key_\"" + hint;
            KeyCode code;
            const std::string prefixed = "key_" + StringUtil::toLowerCase(line.keyField);
            return "key name " + quoted(line.keyField) + " does not begin with \"key_\"" +
                   (detail::findKeyCode(prefixed, code) ? ", did you mean " + quoted(prefixed) + "?" : std::string());
        }
        case LineOutcome::UnknownKey: {
            const std::string hint = fieldHint(line.keyField);
            if (!hint.empty()) return "unknown key " + quoted(line.keyField) + hint;
            return "unknown key " + quoted(line.keyField) +
                   didYouMean(StringUtil::toLowerCase(line.keyField), keyNames());
        }
        default:
            return {};
    }
}

std::string describeBinding(const BindingLine& line) {
    std::ostringstream out;
    out << "binds " << line.action.getName() << " to " << detail::keyNameOf(line.key) << " (" << line.key << "), "
        << detail::modeWord(line.mode);
    return out.str();
}

// Fields that the rule skips: a binding still works without them, which may not be what was meant.
std::vector<std::string> warnings(const BindingLine& line) {
    std::vector<std::string> found;
    if (line.equalsCount > 1) found.push_back("the text between the first and the last \"=\" is ignored");
    if (line.bindingFieldCount > 2) found.push_back("the fields after the mode are ignored");
    return found;
}

struct Counts {
    int findings = 0;
    bool ioError = false;
};

void checkFile(const std::string& fileName, bool quiet, std::ostream& out, std::ostream& err, Counts& counts) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in.is_open()) {
        err << fileName << ": cannot open the file\n";
        counts.ioError = true;
        return;
    }
    const bool read = detail::forEachLine(in, [&](std::string_view text, std::size_t number) {
        const BindingLine line = detail::parseBindingLine(text);
        const std::string where = fileName + ":" + std::to_string(number) + ": ";
        switch (line.outcome) {
            case LineOutcome::Blank:
                if (!quiet) out << where << "blank\n";
                return;
            case LineOutcome::Comment:
                if (!quiet) out << where << "comment\n";
                return;
            case LineOutcome::Binds:
                if (!quiet) out << where << describeBinding(line) << '\n';
                for (const std::string& warning : warnings(line)) out << where << "warning: " << warning << '\n';
                return;
            default:
                ++counts.findings;
                out << where << describeProblem(line) << '\n';
                for (const std::string& warning : warnings(line)) out << where << "warning: " << warning << '\n';
        }
    });
    if (!read) {
        err << fileName << ": read error\n";
        counts.ioError = true;
    }
}

}  // namespace

bool registerActions(const std::string& names, std::ostream& err) {
    unsigned int next = ACTIONID_USER.id();
    for (const ActionId& id : ActionIdRegistry::getAll()) next = std::max(next, id.id());
    std::istringstream in(names);
    std::string name;
    while (std::getline(in, name, ',')) {
        if (name.empty()) {
            err << "vesk-input: --actions takes names separated by \",\", none of them empty\n";
            return false;
        }
        if (ActionIdRegistry::getByName(name) == ACTIONID_NONE && name != "none") ActionId(++next, name);
    }
    return true;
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
    Counts counts;
    for (const std::string& file : files) checkFile(file, quiet, out, err, counts);
    if (counts.ioError) return kUsageOrIoError;
    return counts.findings > 0 ? kFindings : kSuccess;
}

}  // namespace vesk_tool
