// The input buffer: a ring of frames per player over the window, predictions made frame by frame
// from the one before, and the states of every frame moved on by the map's own rule.
#include <vesk/input/input_buffer.h>

#include <algorithm>
#include <string>

#include "actions/map/state_step.h"

namespace vesk {
namespace input {

namespace {

constexpr std::uint32_t kMaxWindow = 4096;

// Whether frame `a` comes after `b`, frame numbers wrapping.
bool after(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) > 0; }
std::int32_t distance(std::uint32_t from, std::uint32_t to) { return static_cast<std::int32_t>(to - from); }

// What a state keeps beside it between frames.
struct Kept {
    bool performed = false;
    double startedAt = 0.0;
};

struct Slot {
    bool received = false;            // or given up, for a silent player
    ActionFrame got;                  // as received
    ActionFrame sample;               // what the game plays: as received, or predicted
    std::vector<ActionState> states;  // in schema order, side by side for re-simulation's reads
    std::vector<Kept> kept;
};

struct Player {
    std::vector<Slot> ring;
    std::uint32_t confirmed = 0;  // the newest frame received with every one before it
    std::uint32_t heard = 0;      // the newest frame received
    bool silent = false;
};

}  // namespace

struct InputBuffer::Impl {
    std::vector<Player> players;
    std::uint32_t mask = 0;
    std::uint32_t window = 0;
    std::uint32_t base = 0;  // the oldest frame kept: confirmed for every player
    std::uint32_t end = 0;   // the newest frame computed for every player
    bool wrong = false;
    std::uint32_t firstWrong = 0;
    std::vector<int> silenced;
    ActionFrame released;
    ActionState none;
    std::vector<unsigned char> valued;  // per action: whether predictions decay its value

    Slot& slot(int player, std::uint32_t frame) { return players[player].ring[frame & mask]; }
    const Slot& slot(int player, std::uint32_t frame) const { return players[player].ring[frame & mask]; }
    bool inWindow(std::uint32_t frame) const { return distance(base, frame) >= 0 && distance(frame, end) >= 0; }
    // Frames `from` to the newest computed, for one player, as received or predicted anew; a frame
    // already played whose frame changes is reported.
    void recompute(const ActionFrameSchema& schema, const InputBufferOptions& options, std::uint32_t live, int player,
                   std::uint32_t from);
    void markWrong(std::uint32_t frame) {
        if (!wrong || after(firstWrong, frame)) firstWrong = frame;
        wrong = true;
    }
};

InputBuffer::InputBuffer(const ActionFrameSchema& schema, const InputBufferOptions& options)
    : m_schema(schema), m_options(options), m_live(options.firstFrame - 1), m_impl(new Impl) {
    m_options.players = std::clamp(m_options.players, 1, 255);
    std::uint32_t window = 4;
    while (window < kMaxWindow && (window < m_options.window || window <= m_options.delay + 1)) window *= 2;
    m_options.window = window;
    m_options.delay = std::min(m_options.delay, window - 2);
    if (!(m_options.secondsPerFrame >= 0.0)) m_options.secondsPerFrame = 0.0;
    Impl& impl = *m_impl;
    impl.window = window;
    impl.mask = window - 1;
    impl.released = m_schema.makeFrame();
    for (const ActionFrameAction& action : m_schema.getActions()) impl.valued.push_back(action.kind != AFK_BUTTON);
    impl.base = m_options.firstFrame - 1;
    impl.end = impl.base + m_options.delay;
    ActionState rest;
    rest.bound = true;
    impl.players.resize(static_cast<std::size_t>(m_options.players));
    for (Player& player : impl.players) {
        player.ring.resize(window);
        for (Slot& slot : player.ring) {
            slot.got = slot.sample = impl.released;
            slot.states.assign(m_schema.getActions().size(), rest);
            slot.kept.assign(m_schema.getActions().size(), Kept());
        }
        for (std::uint32_t f = impl.base; f != impl.end + 1; ++f) player.ring[f & impl.mask].received = true;
        player.confirmed = player.heard = impl.end;
    }
}

InputBuffer::~InputBuffer() { delete m_impl; }

namespace {

// `sample` one frame further from the last one received: values decayed, or, past the silent
// limit, released.
void predict(const ActionFrameSchema& schema, const InputBufferOptions& options,
             const std::vector<unsigned char>& valued, std::uint32_t sinceHeard, const ActionFrame& before,
             const ActionFrame& released, ActionFrame& out) {
    if (options.silentFrames > 0 && sinceHeard > options.silentFrames) {
        out = released;
        return;
    }
    out = before;
    if (options.axisDecay == 1.0f) return;
    for (std::size_t i = 0; i < out.samples.size(); ++i)
        if (valued[i] && out.samples[i].held) out.samples[i].value = out.samples[i].value * options.axisDecay;
    schema.normalise(out);
}

void stepStates(const ActionFrameSchema& schema, double now, const Slot& before, Slot& slot) {
    const std::vector<ActionFrameAction>& actions = schema.getActions();
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const ActionSample& s = slot.sample.samples[i];
        ActionState& state = slot.states[i];
        Kept& kept = slot.kept[i];
        state = before.states[i];
        kept = before.kept[i];
        detail::StepFound found;
        found.held = s.held;
        found.value = s.value;
        if (actions[i].timed) {
            found.underway = s.active;
            found.progress = s.progress;
            found.taps = s.steps ? 0 : s.count;
            found.steps = s.steps ? s.count : 0;
            found.begunAgain = s.begunAgain;
        }
        detail::stepState(
            state, kept.performed, kept.startedAt, now, true, found, [](ActionPhase) {},
            [&kept] { return kept.performed ? ACR_NONE : ACR_INCOMPLETE; });
    }
}

}  // namespace

Result InputBuffer::addLocalFrame(int player, std::uint32_t liveFrame, const ActionFrame& frame) {
    return addFrame(player, liveFrame + m_options.delay, frame);
}

Result InputBuffer::addFrame(int player, std::uint32_t frame, const ActionFrame& sample) {
    Impl& impl = *m_impl;
    if (player < 0 || player >= m_options.players)
        return Result::failure(RK_OUT_OF_RANGE, "no player " + std::to_string(player));
    ActionFrame normalised = sample;
    m_schema.normalise(normalised);
    Player& p = impl.players[static_cast<std::size_t>(player)];
    const auto mismatch = [&] {
        return Result::failure(RK_MISMATCH, "frame " + std::to_string(frame) + " of player " + std::to_string(player) +
                                                " came again, other than before");
    };
    if (!after(frame, p.confirmed)) {
        if (distance(impl.base, frame) >= 0 && impl.slot(player, frame).got != normalised) return mismatch();
        return Result();
    }
    if (distance(impl.base, frame) >= static_cast<std::int32_t>(impl.window)) {
        return Result::failure(RK_OUT_OF_RANGE, "frame " + std::to_string(frame) + " is past the window of " +
                                                    std::to_string(impl.window) + " frames from " +
                                                    std::to_string(impl.base));
    }
    if (after(frame, impl.end)) {
        // Every player's frames up to it, predicted.
        const std::uint32_t from = impl.end + 1;
        impl.end = frame;
        for (int other = 0; other < m_options.players; ++other) {
            for (std::uint32_t f = from; f != frame + 1; ++f) impl.slot(other, f).received = false;
            impl.recompute(m_schema, m_options, m_live, other, from);
        }
    }
    Slot& slot = impl.slot(player, frame);
    if (slot.received) return slot.got == normalised ? Result() : mismatch();
    slot.received = true;
    slot.got = std::move(normalised);
    if (after(frame, p.heard)) p.heard = frame;
    while (after(impl.end, p.confirmed) && impl.slot(player, p.confirmed + 1).received) ++p.confirmed;
    if (p.silent && distance(p.heard, m_live) <= static_cast<std::int32_t>(m_options.silentFrames)) p.silent = false;
    impl.recompute(m_schema, m_options, m_live, player, frame);
    return Result();
}

void InputBuffer::Impl::recompute(const ActionFrameSchema& schema, const InputBufferOptions& options,
                                  std::uint32_t live, int player, std::uint32_t from) {
    Impl& impl = *this;
    // The last frame received before `from`: the base is, for every player.
    std::uint32_t heard = from - 1;
    while (heard != impl.base && !impl.slot(player, heard).received) --heard;
    const double step = options.secondsPerFrame;
    for (std::uint32_t f = from; f != impl.end + 1; ++f) {
        Slot& slot = impl.slot(player, f);
        const Slot& before = impl.slot(player, f - 1);
        ActionFrame next;
        if (slot.received) {
            next = slot.got;
            heard = f;
        } else {
            predict(schema, options, impl.valued, f - heard, before.sample, impl.released, next);
        }
        if (!after(f, live) && next != slot.sample) impl.markWrong(f);
        slot.sample = std::move(next);
        stepStates(schema, static_cast<double>(f - options.firstFrame) * step, before, slot);
    }
}

Result InputBuffer::receivePacket(const std::uint8_t* data, std::size_t size) {
    ActionFrameSchema::Packet packet;
    Result read = m_schema.readPacket(data, size, packet);
    if (!read) return read;
    Result first;
    for (std::size_t i = 0; i < packet.frames.size(); ++i) {
        const std::uint32_t frame = packet.firstFrame + static_cast<std::uint32_t>(i);
        Result added = addFrame(packet.player, frame, packet.frames[i]);
        if (!added && first) first = std::move(added);
    }
    return first;
}

void InputBuffer::writePacket(int player, std::size_t frames, ActionFrameForm form,
                              std::vector<std::uint8_t>& out) const {
    if (player < 0 || player >= m_options.players || frames == 0) return;
    const std::uint32_t newest = m_impl->players[static_cast<std::size_t>(player)].confirmed;
    const std::size_t count = std::min(frames, ActionFrameSchema::kMaxPacketFrames);
    writePacketFrom(player, newest - static_cast<std::uint32_t>(count - 1), form, out);
}

void InputBuffer::writePacketFrom(int player, std::uint32_t first, ActionFrameForm form,
                                  std::vector<std::uint8_t>& out) const {
    if (player < 0 || player >= m_options.players) return;
    const Impl& impl = *m_impl;
    const std::uint32_t newest = impl.players[static_cast<std::size_t>(player)].confirmed;
    if (after(impl.base, first)) first = impl.base;
    if (after(first, newest)) return;
    const std::size_t count =
        std::min(static_cast<std::size_t>(distance(first, newest)) + 1, ActionFrameSchema::kMaxPacketFrames);
    std::vector<ActionFrame> sent;
    sent.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        sent.push_back(impl.slot(player, first + static_cast<std::uint32_t>(i)).got);
    m_schema.writePacket(player, first, sent.data(), sent.size(), form, out);
}

Result InputBuffer::setLiveFrame(std::uint32_t frame) {
    Impl& impl = *m_impl;
    if (!after(frame, m_live))
        return Result::failure(RK_OUT_OF_RANGE, "frame " + std::to_string(frame) + " is not after the live frame " +
                                                    std::to_string(m_live));
    std::vector<unsigned char> silent(impl.players.size());
    std::uint32_t base = frame - 1;
    for (std::size_t p = 0; p < impl.players.size(); ++p) {
        const Player& player = impl.players[p];
        silent[p] =
            player.silent || (m_options.silentFrames > 0 &&
                              distance(player.heard, frame) > static_cast<std::int32_t>(m_options.silentFrames));
        if (!silent[p] && after(base, player.confirmed)) base = player.confirmed;
    }
    if (after(impl.base, base)) base = impl.base;
    // The local frames added while it is live go `delay` frames further: they must fit too.
    if (distance(base, frame) + static_cast<std::int32_t>(m_options.delay) >= static_cast<std::int32_t>(impl.window)) {
        return Result::failure(RK_OUT_OF_RANGE, "frame " + std::to_string(frame) + " is " +
                                                    std::to_string(distance(base, frame)) + " frames past frame " +
                                                    std::to_string(base) +
                                                    ", which a player has yet to confirm; the window holds " +
                                                    std::to_string(impl.window));
    }
    for (std::size_t p = 0; p < impl.players.size(); ++p) {
        Player& player = impl.players[p];
        if (silent[p] && !player.silent) impl.silenced.push_back(static_cast<int>(p));
        player.silent = silent[p] != 0;
        // A silent player's frames that leave the window are given up as they were predicted.
        while (after(base, player.confirmed)) {
            Slot& slot = impl.slot(static_cast<int>(p), ++player.confirmed);
            if (!slot.received) {
                slot.received = true;
                slot.got = slot.sample;
            }
        }
    }
    std::sort(impl.silenced.begin(), impl.silenced.end());
    impl.base = base;
    m_live = frame;
    if (after(frame, impl.end)) {
        const std::uint32_t from = impl.end + 1;
        impl.end = frame;
        for (int p = 0; p < m_options.players; ++p) {
            for (std::uint32_t f = from; f != frame + 1; ++f) impl.slot(p, f).received = false;
            impl.recompute(m_schema, m_options, m_live, p, from);
        }
    }
    return Result();
}

bool InputBuffer::takeRollback(std::uint32_t& firstWrong) {
    if (!m_impl->wrong) return false;
    firstWrong = m_impl->firstWrong;
    m_impl->wrong = false;
    return true;
}

std::vector<int> InputBuffer::takeSilenced() {
    std::vector<int> told;
    told.swap(m_impl->silenced);
    return told;
}

bool InputBuffer::isSilent(int player) const {
    return player >= 0 && player < m_options.players && m_impl->players[static_cast<std::size_t>(player)].silent;
}

const ActionFrame& InputBuffer::getFrame(int player, std::uint32_t frame) const {
    if (player < 0 || player >= m_options.players || !m_impl->inWindow(frame)) return m_impl->released;
    return m_impl->slot(player, frame).sample;
}

bool InputBuffer::isConfirmed(int player, std::uint32_t frame) const {
    if (player < 0 || player >= m_options.players) return false;
    if (!after(frame, m_impl->players[static_cast<std::size_t>(player)].confirmed)) return true;
    return m_impl->inWindow(frame) && m_impl->slot(player, frame).received;
}

std::uint32_t InputBuffer::getConfirmedFrame(int player) const {
    if (player < 0 || player >= m_options.players) return m_options.firstFrame - 1;
    return m_impl->players[static_cast<std::size_t>(player)].confirmed;
}

std::uint32_t InputBuffer::getOldestFrame() const { return m_impl->base; }

const ActionState& InputBuffer::getState(int player, std::uint32_t frame, std::size_t action) const {
    const Impl& impl = *m_impl;
    if (player < 0 || player >= m_options.players || !impl.inWindow(frame) || action >= impl.valued.size())
        return impl.none;
    return impl.slot(player, frame).states[action];
}

const ActionState* InputBuffer::getStates(int player, std::uint32_t frame) const {
    const Impl& impl = *m_impl;
    if (player < 0 || player >= m_options.players || !impl.inWindow(frame) || impl.valued.empty()) return nullptr;
    return impl.slot(player, frame).states.data();
}

const ActionState& InputBuffer::getState(int player, std::uint32_t frame, const ActionId& id) const {
    const int index = m_schema.indexOf(id);
    return index < 0 ? m_impl->none : getState(player, frame, static_cast<std::size_t>(index));
}

}  // namespace input
}  // namespace vesk
