// The condition that a remote player's map binds for each action of its schema: it yields what
// the frame being played says of the action, and tells the map's state tracking what the
// sender's timed interactions had under way, so that the map tells the sender's phases.
#pragma once

#include <cstddef>
#include <utility>

#include <vesk/base/shared_ptr.h>
#include <vesk/input/action_conditions.h>
#include <vesk/input/action_frame.h>

namespace vesk {
namespace input {
namespace detail {

/// The frame a remote player's conditions read, shared by them and the player.
struct RemoteFeed {
    ActionFrame frame;
};

class RemoteActionCondition : public ActionCondition {
public:
    RemoteActionCondition(SharedPtr<RemoteFeed> feed, std::size_t index, bool timed)
        : m_feed(std::move(feed)), m_index(index), m_timed(timed) {}

    Result operator()() override {
        const ActionSample& s = sample();
        return {s.held, s.value};
    }
    void onStopConditionProcessing() override {}
    void onStartConditionProcessing() override {}

    bool isTimed() const { return m_timed; }
    const ActionSample& sample() const { return m_feed->frame.samples[m_index]; }

private:
    SharedPtr<RemoteFeed> m_feed;
    std::size_t m_index;
    bool m_timed;
};

}  // namespace detail
}  // namespace input
}  // namespace vesk
