// src/actions/action_map_file.cpp
// ActionMap::loadFromFile and saveToFile.
#include <vesk/input/action_map.h>

#include <fstream>
#include <string>

#include <vesk/base/string_util.h>

#include "action_map_file.h"
#include "binding_line.h"
#include "key_names.h"

namespace vesk {
namespace input {
namespace detail {

// Each line is parsed, turned into a keyboard condition and registered before the next one is
// handled. Nothing is rolled back, so a false result can leave earlier bindings in the map.
bool loadBindings(ActionMap& map, std::istream& in, KeyboardDevice* keyboard,
                  const boost::function<void(const ConditionConnection&)>& callback) {
    return forEachLine(in, [&](std::string_view text, std::size_t) {
        // Without a keyboard no line can bind; the file is still read to its end.
        if (keyboard == nullptr) return;
        const BindingLine line = parseBindingLine(text);
        if (line.outcome != LineOutcome::Binds) return;
        // The key field is lowercased first, so "W" and "w" in a file name the same key.
        KeyboardActionCondition* condition =
            createKeyboardCondition(StringUtil::toLowerCase(line.keyField), line.mode, keyboard);
        if (condition == nullptr) return;
        // The map takes ownership of the raw pointer here. `reg` appends without looking for
        // duplicates, so loading a file twice binds its conditions twice.
        const ConditionConnection connection = map.reg(line.action, condition);
        // Calling an empty boost::function throws, hence the test.
        if (callback) callback(connection);
    });
}

}  // namespace detail

bool ActionMap::loadFromFile(ActionMap& map, const std::string& fileName, KeyboardDevice* keyboard,
                             boost::function<void(const ConditionConnection&)> callback) {
    // Binary mode keeps the stream from translating line endings.
    std::ifstream in(fileName, std::ios::in | std::ios::binary);
    if (!in.is_open()) return false;
    return detail::loadBindings(map, in, keyboard, callback);
}

bool ActionMap::saveToFile(ActionMap&, const std::string&) { return false; }

}  // namespace input
}  // namespace vesk
