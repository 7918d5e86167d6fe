/// @file vesk/input/remote_player.h
/// Remote players: an action map played from the frames another machine's player sends, read
/// exactly as a local map is read.
///
/// Threads: a remote player and its map belong to one thread.
#pragma once

#include <vesk/base/shared_ptr.h>
#include <vesk/input/action_frame.h>
#include <vesk/input/action_map.h>
#include <vesk/input/export.h>

namespace vesk {
namespace input {

namespace detail {
struct RemoteFeed;
}  // namespace detail

/// A player of another machine, as an `ActionMap` whose bindings are the library's own conditions,
/// one per action of the schema, fed from the frame set last. `getState`, phase and result
/// subscriptions, `ActionMapLayers` and everything else read its map as they read a local one:
/// each update of the map (its own `update`, or the layers') plays the frame set last, and its
/// phases are the ones the sender's map had, frame for frame, holds' progress and combos' steps
/// included, for the actions the schema marks timed.
///
/// What differs from a local map: `ActionState::device` is null and `control` `CTL_NONE` (no device
/// of this machine drove the action; `getPlayer` says whose frames did), the bindings describe
/// nothing (a layer above blocks none of them, and they block nothing), a stretch cut off on the
/// sender's machine by a lost device, a layer or an unbinding ends here as let go (ended when it
/// had been performed, cancelled as incomplete when not), and a buffered press does not wait
/// here (`ActionState::waiting` stays false).
///
/// The map is started when made. It shares its entries with its copies, as every map does; its
/// conditions keep the frames they read alive, so that a copy goes on working after the player
/// is gone, with the last frame set. Not copyable: one player, one feed.
/// @since 0.3
class VESK_INPUT_API RemotePlayer {
public:
    /// A player numbered `player`, with a map that binds each action of `schema` (copied) and a
    /// frame of every action released.
    RemotePlayer(const ActionFrameSchema& schema, int player);
    RemotePlayer(const RemotePlayer&) = delete;
    RemotePlayer& operator=(const RemotePlayer&) = delete;
    /// Lets go of the map (its copies keep its entries).
    ~RemotePlayer();

    /// The map to read, subscribe to, or add to layers.
    ActionMap& getMap() { return m_map; }
    /// The map, read-only.
    const ActionMap& getMap() const { return m_map; }
    /// The number of the player whose frames feed the map, as given when made: what a game shows or
    /// looks up where a local map's states would name a device.
    int getPlayer() const { return m_player; }
    /// The schema the frames follow.
    const ActionFrameSchema& getSchema() const { return m_schema; }

    /// Sets the frame that the map's next update plays, normalised as the schema carries frames
    /// (`ActionFrameSchema::normalise`). Fires nothing.
    void setFrame(const ActionFrame& frame);
    /// The frame set last.
    const ActionFrame& getFrame() const;
    /// Sets `frame`, then updates the map, which fires its subscribers: one live frame.
    void update(const ActionFrame& frame);

private:
    ActionFrameSchema m_schema;
    int m_player;
    SharedPtr<detail::RemoteFeed> m_feed;
    ActionMap m_map;
};

}  // namespace input
}  // namespace vesk
