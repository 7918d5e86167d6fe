// The floor of a state query: an action's fields read from a plain array, in a unit of their own
// so that the copy is not folded into the loop that asks.
#include "floors.h"

namespace bench {

vesk::input::ActionState stateFromArray(const std::vector<vesk::input::ActionState>& states, std::size_t index) {
    return states[index];
}

}  // namespace bench
