// The loops of floor a2 and of its explaining case, apart from the conditions they call.
#include "floors.h"

namespace bench {

int minimalConditionLoop(const std::vector<std::unique_ptr<MinimalCondition>>& conditions) {
    int held = 0;
    for (const auto& c : conditions) held += (*c)();
    return held;
}

int resultConditionLoop(const std::vector<std::unique_ptr<vesk::input::ActionCondition>>& conditions) {
    int held = 0;
    for (const auto& c : conditions) held += (*c)().first;
    return held;
}

}  // namespace bench
