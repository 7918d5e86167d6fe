// plugins/sdl/src/event_inbox.h
// The events an SDL event watch hands over, kept until the game's thread takes them.
#pragma once

#include <mutex>
#include <vector>

#include <SDL.h>

namespace vesk {
namespace input {
namespace sdl {

/// A guarded list of SDL events. SDL may call an event watch from whichever thread pushes an
/// event, so `push` may come from any thread; `take` comes from the game's thread.
class EventInbox {
public:
    /// Keeps a copy of the event if it is of a kind the input system reads. Never throws: SDL
    /// calls it from C, so an event that cannot be stored is dropped.
    void push(const SDL_Event& event) noexcept;
    /// Appends every kept event, oldest first, to `events` and empties the inbox.
    void take(std::vector<SDL_Event>& events);

private:
    std::mutex m_mutex;
    std::vector<SDL_Event> m_events;
};

/// The SDL event watch that feeds an `EventInbox` given as its user data.
int feedInbox(void* inbox, SDL_Event* event);

}  // namespace sdl
}  // namespace input
}  // namespace vesk
