// Key bindings from any stream, the way ActionMap::loadFromFile reads them from a file.
#include <vesk/input/action_conditions.h>
#include <vesk/input/action_map.h>

#include <string>

#include "actions/format/action_map_file.h"
#include "actions/format/binding_line.h"

namespace vesk {
namespace input {
namespace detail {

bool explainLines(std::istream& in, Explain how, const boost::function<void(const BindingLineExplanation&)>& onLine) {
    LineScanner scanner(actionFieldLimit());
    BindingLineExplanation line;
    // The scanner is reset after every line, whichever way the line came.
    return forEachLinePiece(
        in, [&](std::string_view piece) { scanner.feed(piece); },
        [&] {
            explainFields(scanner.finish(), how, line);
            scanner.reset();
            onLine(line);
        },
        [&](std::string_view whole) {
            explainFields(scanner.scanWhole(whole), how, line);
            scanner.reset();
            onLine(line);
        });
}

bool loadBindings(ActionMap& map, std::istream& in, KeyboardDevice* keyboard,
                  const boost::function<void(const ConditionConnection&)>& callback) {
    // Without a keyboard no line can bind; the file is still read to its end, and the key table
    // is left alone.
    if (keyboard == nullptr)
        return forEachLinePiece(
            in, [](std::string_view) {}, [] {});
    return explainLines(in, Explain::ForBinding, [&](const BindingLineExplanation& line) {
        if (line.outcome != BLO_BINDS || !line.bindsWithKeysOnly) return;
        // The key was found by its name: the condition is the one the key-name operation makes.
        const Control& key = line.binding.controls.front();
        const ConditionConnection connection =
            map.reg(line.action, new KeyboardActionCondition(keyboard, static_cast<KeyCode>(key.index),
                                                             static_cast<KeyboardActionMode>(line.binding.mode)));
        if (callback) callback(connection);
    });
}

}  // namespace detail

}  // namespace input
}  // namespace vesk
