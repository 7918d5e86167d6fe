// Keys or buttons as their events tell, reported one change per update so that no tap is lost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vesk {
namespace input {
namespace plugins {

/// The held state of a set of keys or buttons, fed by press and release events and read by
/// polling. Each `advance` reports at most one change per key, the oldest one not yet reported,
/// so that a press released before an update could see it is still reported down for one update
/// and up at the next. A key that is held across updates changes once, as it would if polled.
/// Every change is kept, however many arrive between two updates: a key's changes are a count,
/// so a burst costs no memory.
class PressLatch {
public:
    explicit PressLatch(std::size_t count);

    /// An event: the key went down or up. Out-of-range keys and repeats of the held state are ignored.
    void set(std::size_t key, bool down);
    /// Releases every key held now, after the changes still to be reported (the focus went elsewhere).
    void releaseHeld();
    /// Drops what is not yet reported and lets go of every key: each reads up after the next `advance`.
    void releaseAll();
    /// At an update: with `keepTaps` each key reports its oldest unreported change, otherwise it
    /// jumps to its held state, as plain polling would see it.
    void advance(bool keepTaps);
    /// Whether the key reads down in the current update; false out of range.
    bool isDown(std::size_t key) const;

private:
    // A key's unreported changes alternate, so their count and the reported state describe them.
    struct Key {
        bool reported = false;
        std::uint32_t pending = 0;
        bool held() const { return reported != (pending % 2 == 1); }
    };

    std::vector<Key> m_keys;
};

}  // namespace plugins
}  // namespace input
}  // namespace vesk
