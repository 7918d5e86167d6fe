// The events GLFW's callbacks hand over, kept in the plug-ins' bounded inbox until the update.
#pragma once

#include <cstddef>

#include "bounded_inbox.h"

namespace vesk {
namespace input {
namespace glfw {

/// What one callback told.
enum GlfwEventKind : int {
    GEK_KEY = 0,       ///< `code` the key token, `action` GLFW's press, release or repeat
    GEK_CHAR = 1,      ///< `code` the Unicode code point
    GEK_CURSOR = 2,    ///< `x`, `y` the place; `dx`, `dy` the movement since the place before
    GEK_BUTTON = 3,    ///< `code` the mouse button, `action` press or release
    GEK_SCROLL = 4,    ///< `x`, `y` the steps
    GEK_FOCUS = 5,     ///< `action` 1 gained, 0 lost
    GEK_CLOSE = 6,     ///< the window was asked to close
    GEK_JOYSTICK = 7,  ///< `code` the joystick id, `action` GLFW_CONNECTED or GLFW_DISCONNECTED
};

/// One callback's event, copied.
struct GlfwEvent {
    GlfwEventKind kind = GEK_KEY;
    int code = 0;
    int action = 0;
    double x = 0.0, y = 0.0;
    double dx = 0.0, dy = 0.0;
};

/// What a full inbox does with GLFW's events: the SDL back end's rule. Presses, releases, a focus
/// loss, a close and joysticks coming and going are kept; key repeats, text and a focus gained are
/// dropped; cursor movements and scroll steps fold into the latest of their kind.
struct GlfwEventRules {
    static plugins::FullInboxRule rule(const GlfwEvent& event);
    static std::size_t slot(const GlfwEvent& event) { return event.kind == GEK_CURSOR ? 0 : 1; }
    static void fold(GlfwEvent& into, const GlfwEvent& later);
};

using GlfwInbox = plugins::BoundedInbox<GlfwEvent, GlfwEventRules>;

}  // namespace glfw
}  // namespace input
}  // namespace vesk
