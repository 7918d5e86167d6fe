// The input buffer: its states are a remote player's, predictions and the first wrong frame,
// re-simulation reading the corrected states, input delay, the window, duplicates and reordering,
// wrapping frame numbers, packets that repeat frames, and silent players.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/action_frame.h>
#include <vesk/input/input_buffer.h>
#include <vesk/input/interactions.h>
#include <vesk/input/remote_player.h>

#include "expect_state.h"

namespace {

using namespace vesk::input;
using vesk::input::testing::expectSameState;
using vesk::math::Vector3;

const ActionId kJump(27001, "buffer_jump");
const ActionId kMove(27002, "buffer_move");
const ActionId kCharge(27003, "buffer_charge");
const ActionId kDash(27004, "buffer_dash");

const ActionFrameSchema& schema() {
    static const ActionFrameSchema s(
        {{kJump, AFK_BUTTON}, {kMove, AFK_2D}, {kCharge, AFK_BUTTON, true}, {kDash, AFK_BUTTON, true}});
    return s;
}

// Player `player`'s frame `n` of a made-up game: presses, a stick, holds under way and done, a
// double tap and a series begun again, different for each player.
ActionFrame playerFrame(int player, std::uint32_t n) {
    ActionFrame f = schema().makeFrame();
    const std::uint32_t t = n + static_cast<std::uint32_t>(player) * 7;
    f.samples[0].held = t % 11 < 3;
    if (t % 13 < 6) {
        f.samples[1].held = true;
        f.samples[1].value = Vector3(static_cast<float>(t % 5) / 4.0f, -0.5f, 0.0f);
    }
    const std::uint32_t hold = t % 24;
    if (hold < 10) {
        f.samples[2].active = true;
        f.samples[2].progress = static_cast<float>(hold) / 8.0f;
        f.samples[2].held = hold == 8;
    }
    const std::uint32_t taps = t % 17;
    if (taps < 6) {
        f.samples[3].active = true;
        f.samples[3].count = static_cast<std::uint8_t>(1 + taps / 3);
        f.samples[3].progress = static_cast<float>(f.samples[3].count) / 2.0f;
        f.samples[3].held = taps == 5;
        f.samples[3].begunAgain = taps == 3;
    }
    schema().normalise(f);
    return f;
}

InputBufferOptions options(int players, std::uint32_t delay = 0, std::uint32_t first = 0) {
    InputBufferOptions o;
    o.players = players;
    o.delay = delay;
    o.firstFrame = first;
    o.window = 32;
    return o;
}

TEST(InputBufferStates, AreWhatARemotePlayerFedTheSameFramesSays) {
    InputBuffer buffer(schema(), options(1));
    RemotePlayer remote(schema(), 0);
    FrameClock clock;
    remote.getMap().setClock(&clock);
    for (std::uint32_t n = 0; n < 100; ++n) {
        ASSERT_TRUE(buffer.addFrame(0, n, playerFrame(0, n)));
        ASSERT_TRUE(buffer.setLiveFrame(n));
        clock.set(static_cast<double>(n) / 60.0);
        remote.update(buffer.getFrame(0, n));
        for (std::size_t a = 0; a < schema().getActions().size(); ++a)
            expectSameState(remote.getMap().getState(schema().getActions()[a].id), buffer.getState(0, n, a),
                            std::to_string(n) + "/" + std::to_string(a));
    }
    EXPECT_EQ(&buffer.getState(0, 99, kCharge), &buffer.getState(0, 99, 2));
    EXPECT_EQ(&buffer.getStates(0, 99)[2], &buffer.getState(0, 99, 2));
    EXPECT_EQ(buffer.getStates(0, 500), nullptr);
    EXPECT_EQ(buffer.getStates(1, 99), nullptr);
    EXPECT_FALSE(buffer.getState(0, 99, kJump.id() + 100).bound);
}

TEST(InputBufferPrediction, RepeatsTheLastFrameAndReportsTheFirstWrongOne) {
    InputBuffer buffer(schema(), options(2));
    ActionFrame still = schema().makeFrame();
    still.samples[1].held = true;
    still.samples[1].value = Vector3(0.5f, 0.0f, 0.0f);
    schema().normalise(still);
    for (std::uint32_t n = 0; n < 5; ++n) {
        ASSERT_TRUE(buffer.addFrame(0, n, still));
        ASSERT_TRUE(buffer.addFrame(1, n, still));
        ASSERT_TRUE(buffer.setLiveFrame(n));
    }
    // Player 1 falls silent for three frames: predicted as their frame 4.
    for (std::uint32_t n = 5; n < 8; ++n) {
        ASSERT_TRUE(buffer.addFrame(0, n, still));
        ASSERT_TRUE(buffer.setLiveFrame(n));
        EXPECT_FALSE(buffer.isConfirmed(1, n));
        EXPECT_EQ(buffer.getFrame(1, n), still);
        EXPECT_EQ(buffer.getState(1, n, kMove).frames, n + 1);
    }
    std::uint32_t wrong = 0;
    EXPECT_FALSE(buffer.takeRollback(wrong));
    // Frame 5 was as predicted, 6 was not: the game goes back to 6.
    ASSERT_TRUE(buffer.addFrame(1, 5, still));
    EXPECT_FALSE(buffer.takeRollback(wrong));
    ASSERT_TRUE(buffer.addFrame(1, 6, schema().makeFrame()));
    ASSERT_TRUE(buffer.takeRollback(wrong));
    EXPECT_EQ(wrong, 6u);
    EXPECT_FALSE(buffer.takeRollback(wrong));  // told once
    // The corrected states, from 6 on: let go at 6, and 7 predicted from 6.
    EXPECT_TRUE(buffer.getState(1, 6, kMove).ended);
    EXPECT_EQ(buffer.getState(1, 6, kMove).frames, 6u);
    EXPECT_FALSE(buffer.getState(1, 7, kMove).active);
    EXPECT_EQ(buffer.getConfirmedFrame(1), 6u);
    // A frame not yet played that differs from its prediction asks for no rollback.
    ASSERT_TRUE(buffer.addFrame(1, 9, still));
    EXPECT_FALSE(buffer.takeRollback(wrong));
}

TEST(InputBufferPrediction, DecaysAxesAtTheGamesRate) {
    InputBufferOptions o = options(1);
    o.axisDecay = 0.5f;
    InputBuffer buffer(schema(), o);
    ActionFrame pushed = schema().makeFrame();
    pushed.samples[0].held = true;
    pushed.samples[1].held = true;
    pushed.samples[1].value = Vector3(1.0f, -1.0f, 0.0f);
    ASSERT_TRUE(buffer.addFrame(0, 0, pushed));
    ASSERT_TRUE(buffer.setLiveFrame(3));
    for (const auto& [frame, x] :
         std::vector<std::pair<std::uint32_t, float>>{{0, 1.0f}, {1, 0.5f}, {2, 0.25f}, {3, 0.125f}}) {
        EXPECT_NEAR(buffer.getFrame(0, frame).samples[1].value.x, x, 1.0f / 32767) << frame;
        EXPECT_NEAR(buffer.getFrame(0, frame).samples[1].value.y, -x, 1.0f / 32767) << frame;
        EXPECT_TRUE(buffer.getFrame(0, frame).samples[0].held) << frame;  // buttons stay held
    }
}

// The states of both players' frames 0 to `frames - 1` when every frame comes in time, read as
// each is played: the buffer keeps only the frames a rollback may need.
using Played = std::vector<std::vector<ActionState>>;

Played playInTime(std::uint32_t first, std::uint32_t frames) {
    InputBuffer buffer(schema(), options(2, 0, first));
    Played played;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const std::uint32_t n = first + i;
        EXPECT_TRUE(buffer.addFrame(0, n, playerFrame(0, i)));
        EXPECT_TRUE(buffer.addFrame(1, n, playerFrame(1, i)));
        EXPECT_TRUE(buffer.setLiveFrame(n));
        played.emplace_back();
        for (int p = 0; p < 2; ++p)
            for (std::size_t a = 0; a < schema().getActions().size(); ++a)
                played.back().push_back(buffer.getState(p, n, a));
    }
    return played;
}

void expectPlayed(const Played& want, const InputBuffer& got, std::uint32_t first, std::uint32_t from,
                  std::uint32_t to) {
    const std::size_t actions = schema().getActions().size();
    for (std::uint32_t n = from; n != to; ++n) {
        for (std::size_t i = 0; i < 2 * actions; ++i) {
            const int p = static_cast<int>(i / actions);
            expectSameState(want[n - first][i], got.getState(p, n, i % actions),
                            std::to_string(n - first) + "/" + std::to_string(p) + "/" + std::to_string(i % actions));
        }
    }
}

TEST(InputBufferRollback, ReSimulationReadsTheStatesOfFramesInTime) {
    // Player 1's frames arrive late, in reverse order; the frames from the first wrong one on are
    // then what they would have been had every frame come in time.
    for (const std::uint32_t first : {0u, 0xFFFFFFF0u}) {
        SCOPED_TRACE(first);
        const Played inTime = playInTime(first, 40);
        InputBuffer late(schema(), options(2, 0, first));
        std::uint32_t rollbacks = 0;
        std::uint32_t lastWrong = first;
        for (std::uint32_t i = 0; i < 40; ++i) {
            const std::uint32_t n = first + i;
            ASSERT_TRUE(late.addFrame(0, n, playerFrame(0, i)));
            if (i % 6 == 5) {
                for (std::uint32_t back = 0; back < 6; ++back)
                    ASSERT_TRUE(late.addFrame(1, n - back, playerFrame(1, i - back)));
            }
            std::uint32_t wrong = 0;
            if (late.takeRollback(wrong)) {
                ++rollbacks;
                EXPECT_GE(static_cast<std::int32_t>(wrong - lastWrong), 0);
                lastWrong = wrong;
                expectPlayed(inTime, late, first, wrong, n);
            }
            ASSERT_TRUE(late.setLiveFrame(n));
            if (i % 6 == 5) expectPlayed(inTime, late, first, n, n + 1);
        }
        EXPECT_GT(rollbacks, 0u);
    }
}

TEST(InputBufferDelay, PlaysLocalFramesLaterAndStartsReleased) {
    InputBuffer buffer(schema(), options(2, 3));
    for (std::uint32_t n = 0; n < 3; ++n) {
        EXPECT_TRUE(buffer.isConfirmed(0, n));
        EXPECT_TRUE(buffer.isConfirmed(1, n));
        EXPECT_EQ(buffer.getFrame(1, n), schema().makeFrame());
    }
    ASSERT_TRUE(buffer.setLiveFrame(0));
    ASSERT_TRUE(buffer.addLocalFrame(0, 0, playerFrame(0, 0)));
    EXPECT_TRUE(buffer.isConfirmed(0, 3));
    EXPECT_EQ(buffer.getFrame(0, 3), playerFrame(0, 0));
    EXPECT_EQ(buffer.getConfirmedFrame(0), 3u);
    std::uint32_t wrong = 0;
    EXPECT_FALSE(buffer.takeRollback(wrong));
}

TEST(InputBufferWindow, RefusesWhatItCannotHoldAndSaysWhy) {
    InputBuffer buffer(schema(), options(2));
    ASSERT_EQ(buffer.getOptions().window, 32u);
    EXPECT_EQ(buffer.getOldestFrame(), 0xFFFFFFFFu);
    ASSERT_TRUE(buffer.addFrame(0, 0, playerFrame(0, 0)));
    struct Case {
        int player;
        std::uint32_t frame;
        ResultKind kind;
    };
    for (const Case& c :
         {Case{1, 31, RK_OUT_OF_RANGE}, Case{1, 1000000, RK_OUT_OF_RANGE}, Case{1, 0xFFFFFF00u, RK_OK},
          Case{2, 0, RK_OUT_OF_RANGE}, Case{-1, 0, RK_OUT_OF_RANGE}, Case{1, 30, RK_OK}, Case{0, 0, RK_OK}}) {
        const Result r = buffer.addFrame(c.player, c.frame, playerFrame(c.player < 0 ? 0 : c.player % 2, c.frame));
        EXPECT_EQ(r.kind, c.kind) << c.player << " " << c.frame << ": " << r.message;
        EXPECT_EQ(r.message.empty(), r.isOk()) << c.player << " " << c.frame;
    }
    // A duplicate that differs is refused, the first kept.
    EXPECT_EQ(buffer.addFrame(0, 0, schema().makeFrame()).kind, RK_MISMATCH);
    EXPECT_EQ(buffer.getFrame(0, 0), playerFrame(0, 0));
    // Player 1 has confirmed nothing: the live frame cannot run a window ahead of frame -1.
    for (std::uint32_t n = 0; n < 31; ++n) ASSERT_TRUE(buffer.setLiveFrame(n)) << n;
    EXPECT_EQ(buffer.setLiveFrame(31).kind, RK_OUT_OF_RANGE);
    EXPECT_EQ(buffer.getLiveFrame(), 30u);
    EXPECT_EQ(buffer.setLiveFrame(30).kind, RK_OUT_OF_RANGE);  // not after the live one
    EXPECT_EQ(buffer.getOldestFrame(), 0xFFFFFFFFu);
    ASSERT_TRUE(buffer.addFrame(1, 0, playerFrame(1, 0)));
    EXPECT_TRUE(buffer.setLiveFrame(31));
    // Frame 0 is the newest both players have confirmed: the window takes up to frame 31.
    ASSERT_EQ(buffer.getOldestFrame(), 0u);
    EXPECT_EQ(buffer.addFrame(1, 32, playerFrame(1, 32)).kind, RK_OUT_OF_RANGE);
    EXPECT_TRUE(buffer.addFrame(1, 31, playerFrame(1, 31)));
    // With an input delay, the live frame stops where the local frames it adds still fit.
    InputBuffer delayed(schema(), options(2, 3));
    for (std::uint32_t n = 0; n <= 30; ++n) {
        ASSERT_TRUE(delayed.setLiveFrame(n)) << n;
        ASSERT_TRUE(delayed.addLocalFrame(0, n, playerFrame(0, n))) << n;
    }
    EXPECT_EQ(delayed.setLiveFrame(31).kind, RK_OUT_OF_RANGE);  // its frame 34 would be 32 past frame 2
    // Outside the window, a released frame and a state of nothing.
    EXPECT_EQ(buffer.getFrame(0, 500), schema().makeFrame());
    EXPECT_FALSE(buffer.getState(0, 500, 0).bound);
}

TEST(InputBufferPackets, RepeatedFramesMakeALostPacketCostNothing) {
    // Player 0's machine sends a packet a frame, each with its last four frames; every third is
    // lost, and the others come a frame late. Player 1's machine never predicts wrong past the
    // delay of three frames.
    for (const ActionFrameForm form : {AFF_FIXED, AFF_DELTA}) {
        InputBuffer sender(schema(), options(1, 3));
        InputBuffer receiver(schema(), options(2, 3));
        std::vector<std::vector<std::uint8_t>> inFlight;
        std::uint32_t rollbacks = 0;
        for (std::uint32_t n = 0; n < 60; ++n) {
            ASSERT_TRUE(sender.setLiveFrame(n));
            ASSERT_TRUE(receiver.setLiveFrame(n));
            ASSERT_TRUE(sender.addLocalFrame(0, n, playerFrame(0, n)));
            ASSERT_TRUE(receiver.addLocalFrame(1, n, playerFrame(1, n)));
            for (const auto& packet : inFlight) ASSERT_TRUE(receiver.receivePacket(packet.data(), packet.size()));
            inFlight.clear();
            std::vector<std::uint8_t> packet;
            sender.writePacket(0, 4, form, packet);
            ASSERT_FALSE(packet.empty());
            if (n % 3 != 2) inFlight.push_back(packet);
            std::uint32_t wrong = 0;
            rollbacks += receiver.takeRollback(wrong) ? 1 : 0;
            // Captured at frame n - 3, played at n.
            EXPECT_EQ(receiver.getFrame(0, n), n >= 3 ? playerFrame(0, n - 3) : schema().makeFrame()) << n;
        }
        EXPECT_EQ(rollbacks, 0u) << form;
        for (std::uint32_t n = 0; n < 58; ++n) ASSERT_TRUE(receiver.isConfirmed(0, n)) << n;
    }
    // A packet the schema refuses adds nothing.
    InputBuffer buffer(schema(), options(2));
    const std::vector<std::uint8_t> junk = {1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(buffer.receivePacket(junk.data(), junk.size()).kind, RK_MISMATCH);
}

TEST(InputBufferSilence, ReleasesASilentPlayerAndTellsTheGameOnce) {
    InputBufferOptions o = options(2);
    o.silentFrames = 5;
    InputBuffer buffer(schema(), o);
    ActionFrame holding = schema().makeFrame();
    holding.samples[0].held = true;
    for (std::uint32_t n = 0; n <= 10; ++n) {
        ASSERT_TRUE(buffer.addFrame(0, n, holding));
        ASSERT_TRUE(buffer.addFrame(1, n, holding));
        ASSERT_TRUE(buffer.setLiveFrame(n));
    }
    // Player 1 sends nothing more: five frames predicted as held, then released.
    for (std::uint32_t n = 11; n <= 15; ++n) {
        ASSERT_TRUE(buffer.addFrame(0, n, holding));
        ASSERT_TRUE(buffer.setLiveFrame(n));
        EXPECT_TRUE(buffer.getFrame(1, n).samples[0].held) << n;
        EXPECT_TRUE(buffer.takeSilenced().empty()) << n;
    }
    ASSERT_TRUE(buffer.addFrame(0, 16, holding));
    ASSERT_TRUE(buffer.setLiveFrame(16));
    EXPECT_EQ(buffer.takeSilenced(), std::vector<int>{1});
    EXPECT_TRUE(buffer.isSilent(1));
    EXPECT_FALSE(buffer.getFrame(1, 16).samples[0].held);
    EXPECT_TRUE(buffer.getState(1, 16, kJump).ended);
    // The game goes on past the window: the silent player holds nothing back.
    for (std::uint32_t n = 17; n < 100; ++n) {
        ASSERT_TRUE(buffer.addFrame(0, n, holding));
        ASSERT_TRUE(buffer.setLiveFrame(n)) << n;
    }
    EXPECT_TRUE(buffer.takeSilenced().empty());
    EXPECT_TRUE(buffer.isConfirmed(1, 60));
    // Heard again, the player is played as received.
    ASSERT_TRUE(buffer.addFrame(1, 99, holding));
    EXPECT_FALSE(buffer.isSilent(1));
    EXPECT_TRUE(buffer.getFrame(1, 99).samples[0].held);
}

}  // namespace
