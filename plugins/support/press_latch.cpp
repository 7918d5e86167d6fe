// Keys or buttons as their events tell, reported one change per update.
#include "press_latch.h"

#include <limits>

namespace vesk {
namespace input {
namespace plugins {
namespace {

// More changes than a back end could ever queue; should a count reach it, the oldest tap goes, and with
// it a press and its release, so that the held state stays right.
constexpr std::uint32_t kMaxPending = std::numeric_limits<std::uint32_t>::max();

}  // namespace

PressLatch::PressLatch(std::size_t count) : m_keys(count) {}

void PressLatch::set(std::size_t key, bool down) {
    if (key >= m_keys.size()) return;
    Key& k = m_keys[key];
    if (k.held() == down) return;
    if (k.pending >= kMaxPending) k.pending -= 2;
    ++k.pending;
}

void PressLatch::releaseHeld() {
    for (std::size_t key = 0; key < m_keys.size(); ++key) set(key, false);
}

void PressLatch::releaseAll() {
    // A key reported down keeps one change to go, its release; queued taps are dropped.
    for (Key& k : m_keys) k.pending = k.reported ? 1 : 0;
}

void PressLatch::advance(bool keepTaps) {
    for (Key& k : m_keys) {
        if (k.pending == 0) continue;
        if (keepTaps) {
            k.reported = !k.reported;
            --k.pending;
        } else {
            k.reported = k.held();
            k.pending = 0;
        }
    }
}

bool PressLatch::isDown(std::size_t key) const { return key < m_keys.size() && m_keys[key].reported; }

}  // namespace plugins
}  // namespace input
}  // namespace vesk
