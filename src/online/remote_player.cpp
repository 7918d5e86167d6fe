// A remote player's map: one remote condition per action of the schema, over one shared frame.
#include <vesk/input/remote_player.h>

#include "online/remote_condition.h"

namespace vesk {
namespace input {

RemotePlayer::RemotePlayer(const ActionFrameSchema& schema, int player)
    : m_schema(schema), m_player(player), m_feed(new detail::RemoteFeed) {
    m_feed->frame = m_schema.makeFrame();
    const std::vector<ActionFrameAction>& actions = m_schema.getActions();
    for (std::size_t i = 0; i < actions.size(); ++i)
        m_map.reg(actions[i].id,
                  SharedPtr<ActionCondition>(new detail::RemoteActionCondition(m_feed, i, actions[i].timed)));
    m_map.start();
}

RemotePlayer::~RemotePlayer() = default;

void RemotePlayer::setFrame(const ActionFrame& frame) {
    m_feed->frame = frame;
    m_schema.normalise(m_feed->frame);
}

const ActionFrame& RemotePlayer::getFrame() const { return m_feed->frame; }

void RemotePlayer::update(const ActionFrame& frame) {
    setFrame(frame);
    m_map.update();
}

}  // namespace input
}  // namespace vesk
