// plugins/sdl/src/event_inbox.h
// The events an SDL event watch hands over, kept until the game's thread takes them.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include <SDL.h>

namespace vesk {
namespace input {
namespace sdl {

/// Whether the event belongs to one window, and to which: input without a window in focus
/// carries 0, and belongs to no system's window.
bool windowOf(const SDL_Event& event, Uint32& window);

/// A guarded list of SDL events for one window. SDL may call an event watch from whichever thread
/// pushes an event, so `push` may come from any thread; `take` comes from the game's thread.
///
/// A game that stops updating must not make the inbox grow for ever, nor lose what its devices
/// hold: past `kMaxEvents`, a mouse motion or wheel step is folded into the latest one kept (the
/// position it reached, the movement and the steps summed), text, key repeats and sensor reports
/// are dropped, and every change of state (a press, a release, a focus loss, a window closing, a
/// joystick coming or going, a request to quit) is still kept, bounded by memory as SDL's own
/// queue is.
class EventInbox {
public:
    /// The events kept before motions fold and text is dropped.
    static constexpr std::size_t kMaxEvents = 1 << 16;

    /// The window whose events are kept, beside those of no window; set before the first push.
    void setWindow(Uint32 window);
    /// Keeps a copy of the event if it is of a kind the input system reads, for its window.
    /// Never throws: SDL calls it from C, so an event that cannot be stored is dropped.
    void push(const SDL_Event& event) noexcept;
    /// Appends every kept event, oldest first, to `events` and empties the inbox.
    void take(std::vector<SDL_Event>& events);

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // Whether a full inbox is done with the event without growing: a movement folded into the
    // latest of its kind, text or a key repeat dropped.
    bool absorbed(const SDL_Event& event);

    std::mutex m_mutex;
    Uint32 m_window = 0;
    std::vector<SDL_Event> m_events;
    std::size_t m_lastMotion = kNone;  // the latest motion and wheel step kept, to fold into
    std::size_t m_lastWheel = kNone;
};

/// The SDL event watch that feeds an `EventInbox` given as its user data.
int feedInbox(void* inbox, SDL_Event* event);

}  // namespace sdl
}  // namespace input
}  // namespace vesk
