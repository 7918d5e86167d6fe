// plugins/sdl/src/event_inbox.cpp
// The events an SDL event watch hands over, kept until the game's thread takes them.
#include "event_inbox.h"

namespace vesk {
namespace input {
namespace sdl {
namespace {

// A game that stops updating must not make the inbox grow for ever.
constexpr std::size_t kMaxEvents = 1 << 16;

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
        case SDL_QUIT:
            return true;
        default:
            return false;
    }
}

}  // namespace

void EventInbox::push(const SDL_Event& event) noexcept {
    if (!isRead(event.type)) return;
    try {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_events.size() < kMaxEvents) m_events.push_back(event);
    } catch (...) {
        // Out of memory, or the lock failed: the event is lost rather than SDL unwound.
    }
}

void EventInbox::take(std::vector<SDL_Event>& events) {
    std::lock_guard<std::mutex> lock(m_mutex);
    events.insert(events.end(), m_events.begin(), m_events.end());
    m_events.clear();
}

int feedInbox(void* inbox, SDL_Event* event) {
    static_cast<EventInbox*>(inbox)->push(*event);
    return 0;
}

}  // namespace sdl
}  // namespace input
}  // namespace vesk
