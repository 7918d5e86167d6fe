// The events an SDL event watch hands over, kept until the game's thread takes them.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

#include <SDL.h>

#include "bounded_inbox.h"

namespace vesk {
namespace input {
namespace sdl {

/// Whether the event belongs to one window, and to which: input without a window in focus
/// carries 0, and belongs to no system's window.
bool windowOf(const SDL_Event& event, Uint32& window);

/// The SDL events of one window, kept until the game's thread takes them. SDL may call an event
/// watch from whichever thread pushes an event, so `push` may come from any thread; `take` comes
/// from the game's thread.
///
/// A game that stops updating must not make the inbox grow for ever, nor lose what its devices
/// hold: past `kMaxEvents`, a mouse motion or wheel step is folded into the latest one kept (the
/// position it reached, the movement and the steps summed), text, key repeats and sensor reports
/// are dropped, and every change of state (a press, a release, a focus loss, a window closing, a
/// joystick coming or going, a request to quit) is still kept, bounded by memory as SDL's own
/// queue is.
class EventInbox {
public:
    /// The rules of the plug-ins' inbox for SDL's events (see `plugins::BoundedInbox`).
    struct Rules {
        static plugins::FullInboxRule rule(const SDL_Event& event);
        static std::size_t slot(const SDL_Event& event);
        static void fold(SDL_Event& into, const SDL_Event& later);
    };

    /// The events kept before motions fold and text is dropped.
    static constexpr std::size_t kMaxEvents = plugins::BoundedInbox<SDL_Event, Rules>::kMaxEvents;

    /// The window whose events are kept, beside those of no window; set before the first push.
    void setWindow(Uint32 window) { m_window = window; }
    /// Keeps a copy of the event if it is of a kind the input system reads, for its window.
    /// Never throws: SDL calls it from C, so an event that cannot be stored is dropped.
    void push(const SDL_Event& event) noexcept;
    /// Appends every kept event, oldest first, to `events` and empties the inbox.
    void take(std::vector<SDL_Event>& events) { m_events.take(events); }

private:
    std::atomic<Uint32> m_window{0};
    plugins::BoundedInbox<SDL_Event, Rules> m_events;
};

/// The SDL event watch that feeds an `EventInbox` given as its user data.
int feedInbox(void* inbox, SDL_Event* event);

}  // namespace sdl
}  // namespace input
}  // namespace vesk
