// The game's own action names, given on the command line or in a file, registered before a command runs.
#include <algorithm>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

#include <vesk/input/action_id.h>
#include <vesk/input/replay.h>
#include <vesk/input/result.h>

#include "commands.h"
#include "guarded_file.h"

namespace vesk_tool {

using namespace vesk::input;

namespace {

// The number after every identifier taken, so that a game's names never take one of them.
unsigned int lastActionNumber() {
    unsigned int last = ACTIONID_USER.id();
    for (const ActionId& id : ActionIdRegistry::getAll()) last = std::max(last, id.id());
    return last;
}

// A name `--actions` can give: it splits at "," and takes no empty name.
bool validActionName(const std::string& name) { return !name.empty() && name.find(',') == std::string::npos; }

void registerAction(const std::string& name, unsigned int& last) {
    if (ActionIdRegistry::getByName(name) == ACTIONID_NONE && name != "none") ActionId(++last, name);
}

// The header line that names a game's actions in a binding file: "# actions: jump, fire".
constexpr std::string_view kHeaderTag = "actions:";
// The longest line read of a header or an actions file, so that an endless line costs bounded memory.
constexpr std::size_t kMaxLine = 4096;

// One line as binding files end them (LF, CRLF or a lone CR), keeping at most kMaxLine bytes;
// `cut` tells that the line goes on unread. False at the end of the input.
bool readLine(std::istream& in, std::string& line, bool& cut) {
    line.clear();
    cut = false;
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
        if (c == '\n') return true;
        if (c == '\r') {
            if (in.peek() == '\n') in.get();
            return true;
        }
        if (line.size() == kMaxLine) {
            cut = true;
            return true;
        }
        line.push_back(static_cast<char>(c));
    }
    return !line.empty();
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

std::string inQuotes(std::string_view text) { return "\"" + replay::escapeText(text) + "\""; }

// The names one file gives: each registered once, a repeat told of with the line that gave it first.
struct FileNames {
    void take(const std::string& name, std::size_t number, const std::string& where, std::ostream& err) {
        const auto [it, added] = seen.emplace(name, number);
        if (added)
            registerAction(name, last);
        else
            err << where << inQuotes(name) << " is already on line " << it->second << '\n';
    }

    unsigned int last = lastActionNumber();
    std::map<std::string, std::size_t> seen;  // name -> the line that first gave it
};

// Registers the names of one header line, each trimmed, reporting the empty ones and repeats.
void registerHeaderNames(std::string_view list, const std::string& where, std::size_t number, FileNames& names,
                         std::ostream& err) {
    if (trimmed(list).empty()) {
        err << where << "no action names after \"# actions:\"\n";
        return;
    }
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string name(trimmed(list.substr(start, comma - start)));
        start = comma + 1;
        if (name.empty()) {
            err << where << "an empty action name (two \",\" with nothing between, or one at an end)\n";
            continue;
        }
        if (name.find('=') != std::string::npos) {
            err << where << "not an action name: " << inQuotes(name)
                << " (a binding's action ends at its first \"=\")\n";
            continue;
        }
        names.take(name, number, where, err);
    }
}

}  // namespace

bool registerActions(const std::string& names, std::ostream& err) {
    unsigned int last = lastActionNumber();
    std::istringstream in(names);
    std::string name;
    while (std::getline(in, name, ',')) {
        if (!validActionName(name)) {
            err << "vesk-input: --actions takes names separated by \",\", none of them empty\n";
            return false;
        }
        registerAction(name, last);
    }
    return true;
}

bool registerActionsFile(const std::string& fileName, std::ostream& err) {
    // Opened as the binding loaders open a file: a device (/dev/zero, which never ends) is not read.
    std::ifstream in;
    if (const Result opened = detail::openGuardedFile(fileName, in); !opened) {
        err << fileName << ": cannot read the actions file";
        if (opened.kind == RK_DEVICE) err << ": " << opened.message;
        err << "\n";
        return false;
    }
    FileNames names;
    std::string line;
    bool cut = false;
    for (std::size_t number = 1; readLine(in, line, cut); ++number) {
        const std::string where = fileName + ":" + std::to_string(number) + ": ";
        if (cut) {
            // No name is that long: the line, endless perhaps, ends what is read.
            err << where << "the line is longer than " << kMaxLine
                << " bytes: it and the lines after it are not read\n";
            break;
        }
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        const std::string name = line.substr(first, line.find_last_not_of(" \t\r") + 1 - first);
        if (!validActionName(name)) {
            err << where << "not an action name: " << inQuotes(name) << " (names hold no \",\")\n";
            continue;
        }
        names.take(name, number, where, err);
    }
    if (in.bad()) {
        err << fileName << ": read error\n";
        return false;
    }
    return true;
}

void registerActionsFromHeader(const std::string& fileName, std::ostream& err) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in.is_open()) return;  // the command that reads the bindings says so
    FileNames names;
    std::string line;
    bool cut = false;
    for (std::size_t number = 1; readLine(in, line, cut); ++number) {
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        const std::string_view text = trimmed(line);
        if (text.empty() && !cut) continue;
        if (text.empty() || text.front() != '#') return;  // the first other line ends the header
        const std::string_view rest = trimmed(text.substr(1));
        if (rest.rfind(kHeaderTag, 0) == 0) {
            const std::string where = fileName + ":" + std::to_string(number) + ": ";
            std::string_view list = rest.substr(kHeaderTag.size());
            if (cut) {
                // The name the limit cuts through is left out; the ones before it are used.
                const std::size_t comma = list.rfind(',');
                list = list.substr(0, comma == std::string_view::npos ? 0 : comma);
                err << where << "the line is longer than " << kMaxLine
                    << " bytes: the names after that are not read, nor the lines after it\n";
                if (trimmed(list).empty()) return;
            }
            registerHeaderNames(list, where, number, names, err);
        }
        if (cut) return;  // the rest of a line that long is not read: the header ends here
    }
}

}  // namespace vesk_tool
