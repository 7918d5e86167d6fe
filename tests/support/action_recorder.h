// Records what an action map fires, as readable strings, for comparing whole sequences.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <vesk/input/action_map.h>

namespace vesk {
namespace input {
namespace testing {

/// Subscribes to actions and logs "V:name" for argument-less firings and "R:name(x,y,z)" for
/// result firings, in the order they happen.
class ActionRecorder {
public:
    void watch(ActionMap& map, const ActionId& id) {
        const std::string name = id.getName();
        map.subscribeToActionIdV(id, [this, name] { log.push_back("V:" + name); });
        map.subscribeToActionIdR(id, [this](const ActionMap::ActionResult& r) {
            std::ostringstream out;
            out << "R:" << r.id.getName() << '(' << r.value.x << ',' << r.value.y << ',' << r.value.z << ')';
            log.push_back(out.str());
        });
    }

    /// The log since the last call, emptied.
    std::vector<std::string> take() {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    std::vector<std::string> log;
};

}  // namespace testing
}  // namespace input
}  // namespace vesk
