// The events an SDL event watch hands over, kept until the game's thread takes them.
#include "event_inbox.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vesk {
namespace input {
namespace sdl {
namespace {

bool isRead(Uint32 type) {
    switch (type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_WINDOWEVENT:
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED:
        case SDL_CONTROLLERSENSORUPDATE:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
        case SDL_QUIT:
            return true;
        default:
            return false;
    }
}

// What the devices would hold wrongly for ever if the event were lost; the rest only moves the
// pointer, adds text or repeats a key already down.
bool changesState(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
            return event.key.repeat == 0;
        case SDL_KEYUP:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_QUIT:
            return true;
        case SDL_WINDOWEVENT:
            return event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || event.window.event == SDL_WINDOWEVENT_CLOSE;
        default:
            return false;
    }
}

Sint32 saturated(std::int64_t value) {
    return static_cast<Sint32>(
        std::clamp<std::int64_t>(value, std::numeric_limits<Sint32>::min(), std::numeric_limits<Sint32>::max()));
}

// The later motion's place, both movements.
void foldMotion(SDL_MouseMotionEvent& into, const SDL_MouseMotionEvent& later) {
    const Sint32 xrel = saturated(std::int64_t{into.xrel} + later.xrel);
    const Sint32 yrel = saturated(std::int64_t{into.yrel} + later.yrel);
    into = later;
    into.xrel = xrel;
    into.yrel = yrel;
}

// Both wheel steps, counted in the direction of the one kept.
void foldWheel(SDL_MouseWheelEvent& into, const SDL_MouseWheelEvent& later) {
    const std::int64_t sign = later.direction == into.direction ? 1 : -1;
    const float preciseSign = static_cast<float>(sign);
    const Uint32 direction = into.direction;
    const Sint32 x = saturated(std::int64_t{into.x} + sign * later.x);
    const Sint32 y = saturated(std::int64_t{into.y} + sign * later.y);
    const float preciseX = into.preciseX + preciseSign * later.preciseX;
    const float preciseY = into.preciseY + preciseSign * later.preciseY;
    into = later;
    into.direction = direction;
    into.x = x;
    into.y = y;
    into.preciseX = preciseX;
    into.preciseY = preciseY;
}

}  // namespace

bool windowOf(const SDL_Event& event, Uint32& window) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            window = event.key.windowID;
            return true;
        case SDL_TEXTINPUT:
            window = event.text.windowID;
            return true;
        case SDL_MOUSEMOTION:
            window = event.motion.windowID;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            window = event.button.windowID;
            return true;
        case SDL_MOUSEWHEEL:
            window = event.wheel.windowID;
            return true;
        case SDL_WINDOWEVENT:
            window = event.window.windowID;
            return true;
        default:
            return false;
    }
}

plugins::FullInboxRule EventInbox::Rules::rule(const SDL_Event& event) {
    if (changesState(event)) return plugins::FIR_KEEP;
    // Text and key repeats are dropped; movements fold in any order: the devices take the last
    // place and the sums only at the update.
    return event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEWHEEL ? plugins::FIR_FOLD : plugins::FIR_DROP;
}

std::size_t EventInbox::Rules::slot(const SDL_Event& event) { return event.type == SDL_MOUSEMOTION ? 0 : 1; }

void EventInbox::Rules::fold(SDL_Event& into, const SDL_Event& later) {
    if (later.type == SDL_MOUSEMOTION)
        foldMotion(into.motion, later.motion);
    else
        foldWheel(into.wheel, later.wheel);
}

void EventInbox::push(const SDL_Event& event) noexcept {
    if (!isRead(event.type)) return;
    Uint32 window = 0;
    if (windowOf(event, window) && window != m_window.load()) return;
    m_events.push(event);
}

int feedInbox(void* inbox, SDL_Event* event) {
    static_cast<EventInbox*>(inbox)->push(*event);
    return 0;
}

}  // namespace sdl
}  // namespace input
}  // namespace vesk
