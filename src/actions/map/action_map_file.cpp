// ActionMap::loadFromFile and saveToFile: key bindings from a file.
#include <vesk/input/action_map.h>

#include <fstream>
#include <string>

#include "actions/format/action_map_file.h"

namespace vesk {
namespace input {

bool ActionMap::loadFromFile(ActionMap& map, const std::string& fileName, KeyboardDevice* keyboard,
                             boost::function<void(const ConditionConnection&)> callback) {
    std::ifstream in(fileName, std::ios::in | std::ios::binary);
    if (!in.is_open()) return false;
    return detail::loadBindings(map, in, keyboard, callback);
}

bool ActionMap::saveToFile(ActionMap&, const std::string&) { return false; }

}  // namespace input
}  // namespace vesk
