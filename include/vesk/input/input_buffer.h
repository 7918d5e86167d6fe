/// @file vesk/input/input_buffer.h
/// The input buffer of an online game: every player's action frames by frame number, predictions
/// for the frames not yet received, the first frame predicted wrong, and the action states of
/// every frame kept for re-simulation.
///
/// Threads: a buffer belongs to one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <vesk/input/action_frame.h>
#include <vesk/input/action_state.h>
#include <vesk/input/export.h>
#include <vesk/input/result.h>

namespace vesk {
namespace input {

/// How an `InputBuffer` keeps and predicts frames. Frame numbers are 32-bit and wrap: every rule
/// below compares them by their difference.
/// @since 0.3
struct InputBufferOptions {
    /// The players, numbered 0 to `players - 1` (1 to 255).
    int players = 2;
    /// How many frames the buffer holds, from the oldest one a rollback may need on: a frame
    /// received past it is refused, and the live frame may not run further ahead of the oldest
    /// frame some player has not confirmed. Rounded up to a power of two, at least 4 and above
    /// `delay`; at most 4096.
    std::uint32_t window = 64;
    /// The input delay: a local frame added while frame F is live is played at frame F + `delay`,
    /// the local player's own too. The first `delay` frames are every player's released frames.
    std::uint32_t delay = 0;
    /// The number of the first frame the game plays.
    std::uint32_t firstFrame = 0;
    /// What a predicted frame does to the values of the axes, sticks and other valued actions it
    /// repeats: each frame past the last one received multiplies them by this (1 keeps them, 0
    /// lets go at once); held buttons stay held.
    float axisDecay = 1.0f;
    /// A player whose last frame received is more than this many frames behind the live frame is
    /// silent: from then on their frames are predicted released, frames of theirs that fall out
    /// of the window are given up, and `takeSilenced` tells it once. 0 for never.
    std::uint32_t silentFrames = 0;
    /// The time of a frame, in seconds: what `ActionState::seconds` of a buffered state counts in.
    double secondsPerFrame = 1.0 / 60.0;
};

/// Every player's action frames by frame number: local frames as the game adds them, others as
/// packets bring them (duplicated, reordered, each repeating the last few frames of a player so
/// that a lost packet costs nothing). A frame not yet received is predicted: the player's last
/// frame received, repeated (its values decaying as the options say).
///
/// One frame of a game:
/// 1. `addLocalFrame` for each local player (a capture of their map), and `writePacket` of it
///    for the others; `receivePacket` for what came in.
/// 2. `takeRollback`: when a received frame differs from what was predicted for it, the game
///    loads its world from before the first wrong frame and simulates again up to the live frame,
///    reading `getState` of each frame, which moves nothing and fires nothing.
/// 3. `setLiveFrame` for the next frame, then the live frame: `getFrame` of each player into their
///    `RemotePlayer`, whose subscribers fire once, and the simulation reads `getState` again.
///
/// The states of a frame are the ones the sender's map had for it (`RemotePlayer` tells the same):
/// each player's states move on frame by frame from the first frame as received or predicted,
/// with the devices null and the seconds counted in `secondsPerFrame`. Memory is bounded by the
/// window and fixed when made.
/// @since 0.3
class VESK_INPUT_API InputBuffer {
public:
    /// A buffer of `options.players` players whose frames follow `schema` (copied). Frame
    /// `options.firstFrame - 1` is taken as every player's released frame, before play.
    InputBuffer(const ActionFrameSchema& schema, const InputBufferOptions& options);
    InputBuffer(const InputBuffer&) = delete;
    InputBuffer& operator=(const InputBuffer&) = delete;
    ~InputBuffer();  ///< Frees every frame.

    /// The schema.
    const ActionFrameSchema& getSchema() const { return m_schema; }
    /// The options as used: the window rounded, the players clamped to 1 to 255.
    const InputBufferOptions& getOptions() const { return m_options; }

    /// Adds the frame of local `player` captured while `liveFrame` is live: it is played at
    /// `liveFrame + delay`. The same as `addFrame` of that number.
    Result addLocalFrame(int player, std::uint32_t liveFrame, const ActionFrame& frame);
    /// Adds `player`'s frame numbered `frame` (normalised as the schema carries frames). A frame
    /// received before is a duplicate, ignored when equal and refused (`RK_MISMATCH`, the first one
    /// kept) when not; a frame before the window or past it is refused (`RK_OUT_OF_RANGE`), as is a
    /// player outside the options. When a frame already played (at or before the live frame)
    /// turns out to differ from its prediction, `takeRollback` reports it.
    Result addFrame(int player, std::uint32_t frame, const ActionFrame& sample);
    /// Reads a packet (`ActionFrameSchema::readPacket`) and adds each of its frames. Refuses a packet
    /// the schema refuses, adding nothing; otherwise adds every frame it can and returns the first
    /// refusal of a frame, if any, with the frame's number in the message.
    Result receivePacket(const std::uint8_t* data, std::size_t size);
    /// Appends to `out` a packet of `player`'s last `frames` frames received (or added) in a row,
    /// up to their newest (at most `ActionFrameSchema::kMaxPacketFrames`, and only those still
    /// in the window); nothing when the player has none.
    void writePacket(int player, std::size_t frames, ActionFrameForm form, std::vector<std::uint8_t>& out) const;
    /// Appends to `out` a packet of `player`'s frames received in a row from `first` (or the oldest
    /// still in the window, when `first` is older) up to their newest, at most
    /// `ActionFrameSchema::kMaxPacketFrames`: what a machine sends once the other has said which of
    /// its frames it has. Nothing when there are none from `first` on.
    void writePacketFrom(int player, std::uint32_t first, ActionFrameForm form, std::vector<std::uint8_t>& out) const;

    /// Makes `frame` the live frame: predicts every player's frames up to it, and tells silent
    /// players (`takeSilenced`). Refuses (`RK_OUT_OF_RANGE`), changing nothing, a frame that is
    /// not after the live one or that the window cannot reach: the oldest frame some player has
    /// yet to confirm is `window - delay` frames behind it or more (so that the local frames added
    /// while it is live fit), and the game should wait for input.
    Result setLiveFrame(std::uint32_t frame);
    /// The live frame: `firstFrame - 1` before the first `setLiveFrame`.
    std::uint32_t getLiveFrame() const { return m_live; }

    /// Whether a frame at or before the live frame changed since the game last played it; if so
    /// `firstWrong` receives the first such frame (the game's world is to be loaded from before
    /// it) and the report is cleared. A false answer leaves `firstWrong` alone.
    bool takeRollback(std::uint32_t& firstWrong);
    /// The players that became silent since the last call, in ascending order, each once.
    std::vector<int> takeSilenced();
    /// Whether `player` is silent now (frames of theirs coming again make them heard).
    bool isSilent(int player) const;

    /// `player`'s frame `frame`, as received or predicted; a released frame outside the window or
    /// past the newest frame the buffer has (received or live), and for a player outside the options.
    const ActionFrame& getFrame(int player, std::uint32_t frame) const;
    /// Whether `player`'s frame `frame` was received (or added), or given up for a silent player.
    bool isConfirmed(int player, std::uint32_t frame) const;
    /// The newest frame of `player` received with every one before it (or given up).
    std::uint32_t getConfirmedFrame(int player) const;
    /// The state of the schema's action at `action` (its index) for `player` at `frame`: what a
    /// `RemotePlayer` fed the same frames from the first on says. A reference to the buffer's own,
    /// good until the next call that adds, receives or moves the live frame; a default state (not
    /// bound) for what `getFrame` gives a released frame for, and for an index past the schema.
    const ActionState& getState(int player, std::uint32_t frame, std::size_t action) const;
    /// The same for the action numbered as `id`.
    const ActionState& getState(int player, std::uint32_t frame, const ActionId& id) const;
    /// Every action's state for `player` at `frame`, in the schema's order (`getState` of each
    /// index): one call per player and frame for a re-simulation that reads them all. Good as
    /// `getState`'s reference is; null where `getState` gives a default state, and for a schema
    /// without actions.
    const ActionState* getStates(int player, std::uint32_t frame) const;

private:
    struct Impl;
    ActionFrameSchema m_schema;
    InputBufferOptions m_options;
    std::uint32_t m_live;
    Impl* m_impl;
};

}  // namespace input
}  // namespace vesk
