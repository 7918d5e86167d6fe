// What a game's file that only reads input sees: the light header alone, which must not bring in
// Boost, <functional> or <map>.
#include "state_view_reader.h"

#include <vesk/input/state_view.h>

#if defined(BOOST_VERSION) || defined(BOOST_CONFIG_HPP) || defined(_GLIBCXX_FUNCTIONAL) || defined(_GLIBCXX_MAP)
#error "vesk/input/state_view.h brings in Boost, <functional> or <map>"
#endif

namespace vesk {
namespace input {
namespace testing {

std::string describeForward(const ActionStateView& view) {
    const ActionState state = view.getState(ACTIONID_FORWARD);
    std::string out = state.bound ? "bound" : "unbound";
    if (view.isHeld(ACTIONID_FORWARD)) out += " held " + std::to_string(view.getValue(ACTIONID_FORWARD).x);
    if (view.isActive(ACTIONID_FORWARD)) out += " active";
    const ActionPhase phases[] = {AP_STARTED, AP_PERFORMED, AP_PROGRESSED, AP_ENDED, AP_CANCELLED};
    for (const ActionPhase phase : phases)
        if (view.hasPhase(ACTIONID_FORWARD, phase)) out += " " + std::string(actionPhaseName(phase));
    const std::string label = view.getControlLabel(ACTIONID_FORWARD);
    if (!label.empty()) out += " [" + label + "]";
    return out;
}

}  // namespace testing
}  // namespace input
}  // namespace vesk
