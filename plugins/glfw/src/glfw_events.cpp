// The events GLFW's callbacks hand over, and how a full inbox treats them.
#include "glfw_events.h"

#include <GLFW/glfw3.h>

#include <vesk/input/glfw.h>

namespace vesk {
namespace input {
namespace glfw {

static_assert(GlfwInbox::kMaxEvents == kMaxEventsBetweenUpdates, "the bound the header tells");

plugins::FullInboxRule GlfwEventRules::rule(const GlfwEvent& event) {
    switch (event.kind) {
        case GEK_KEY:
            return event.action == GLFW_REPEAT ? plugins::FIR_DROP : plugins::FIR_KEEP;
        case GEK_CURSOR:
        case GEK_SCROLL:
            return plugins::FIR_FOLD;
        case GEK_FOCUS:
            return event.action == 0 ? plugins::FIR_KEEP : plugins::FIR_DROP;
        case GEK_BUTTON:
        case GEK_CLOSE:
        case GEK_JOYSTICK:
            return plugins::FIR_KEEP;
        case GEK_CHAR:
        default:
            return plugins::FIR_DROP;
    }
}

void GlfwEventRules::fold(GlfwEvent& into, const GlfwEvent& later) {
    if (later.kind == GEK_CURSOR) {
        // The later place, both movements.
        into.x = later.x;
        into.y = later.y;
        into.dx += later.dx;
        into.dy += later.dy;
    } else {
        into.x += later.x;
        into.y += later.y;
    }
}

}  // namespace glfw
}  // namespace input
}  // namespace vesk
