// tools/vesk-input/actions_file.cpp
// The game's own action names, given on the command line or in a file, registered before a command runs.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>

#include <vesk/input/action_id.h>

#include "commands.h"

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
    std::error_code ec;
    std::ifstream in(fileName, std::ios::binary);
    if (!in.is_open() || std::filesystem::is_directory(fileName, ec)) {
        err << fileName << ": cannot read the actions file\n";
        return false;
    }
    unsigned int last = lastActionNumber();
    std::map<std::string, std::size_t> seen;  // name -> the line that first gave it
    std::string line;
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        const std::string name = line.substr(first, line.find_last_not_of(" \t\r") + 1 - first);
        const std::string where = fileName + ":" + std::to_string(number) + ": ";
        if (!validActionName(name)) {
            err << where << "not an action name: \"" << name << "\" (names hold no \",\")\n";
            continue;
        }
        const auto [it, added] = seen.emplace(name, number);
        if (!added) {
            err << where << "\"" << name << "\" is already on line " << it->second << '\n';
            continue;
        }
        registerAction(name, last);
    }
    if (in.bad()) {
        err << fileName << ": read error\n";
        return false;
    }
    return true;
}

}  // namespace vesk_tool
