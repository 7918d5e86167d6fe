// The events a back end receives between two updates, kept in order up to a bound that a
// stalled game cannot push its memory past, without losing a change of state.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

namespace vesk {
namespace input {
namespace plugins {

/// What a full inbox does with an event that it is given.
enum FullInboxRule : int {
    FIR_KEEP = 0,  ///< Kept however full the inbox is: the devices would hold wrongly for ever without it.
    FIR_DROP = 1,  ///< Dropped: text, a key repeat, what only adds to what is kept.
    FIR_FOLD = 2   ///< Folded into the latest event of its slot (a movement), or kept when there is none.
};

/// A guarded list of one back end's events, oldest first. `push` may come from any thread (SDL
/// calls its event watches from whichever thread pushes an event); `take` comes from the game's.
///
/// A game that stops updating must not make the inbox grow for ever, nor lose what its devices
/// hold: past `kMaxEvents` an event is kept, dropped or folded as `Rules::rule` says. `Rules`
/// is a class of static functions:
/// - `FullInboxRule rule(const Event&)`: what a full inbox does with the event;
/// - `std::size_t slot(const Event&)`: for a folding event, which of `kSlots` kinds it is (a
///   mouse motion, a wheel step), below `kSlots`;
/// - `void fold(Event& into, const Event& later)`: `later` folded into `into`, of the same slot.
///
/// Folding joins events out of order with the changes kept between them: the devices read only
/// where movements end and what they sum at the update, so the order of those does not matter.
template <class Event, class Rules>
class BoundedInbox {
public:
    /// The events kept before movements fold and the rest is dropped.
    static constexpr std::size_t kMaxEvents = 1 << 16;
    /// The kinds of folding events, each folding into its own latest.
    static constexpr std::size_t kSlots = 4;

    /// Keeps a copy of the event, or folds or drops it when full. Never throws: back ends call
    /// it from C callbacks, so an event that cannot be stored is lost instead.
    void push(const Event& event) noexcept {
        try {
            std::lock_guard<std::mutex> lock(m_mutex);
            const FullInboxRule rule = Rules::rule(event);
            const std::size_t slot = rule == FIR_FOLD ? Rules::slot(event) : kSlots;
            if (m_events.size() >= kMaxEvents && rule != FIR_KEEP) {
                if (rule == FIR_DROP || slot >= kSlots) return;
                if (m_latest[slot] != kNone) {
                    Rules::fold(m_events[m_latest[slot]], event);
                    return;
                }
                // A first movement of its kind is kept, to fold into.
            }
            m_events.push_back(event);
            if (slot < kSlots) m_latest[slot] = m_events.size() - 1;
        } catch (...) {
            // Out of memory, or the lock failed: the event is lost rather than the caller unwound.
        }
    }

    /// Appends every kept event, oldest first, to `events` and empties the inbox.
    void take(std::vector<Event>& events) {
        std::lock_guard<std::mutex> lock(m_mutex);
        events.insert(events.end(), m_events.begin(), m_events.end());
        m_events.clear();
        for (std::size_t& latest : m_latest) latest = kNone;
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    std::mutex m_mutex;
    std::vector<Event> m_events;
    std::size_t m_latest[kSlots] = {kNone, kNone, kNone, kNone};  // per slot, the latest kept
};

}  // namespace plugins
}  // namespace input
}  // namespace vesk
