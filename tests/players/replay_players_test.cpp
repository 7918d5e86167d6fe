// Players on the replay back end, whose pads come and go as a trace says: what a pad shows and
// what it joins after changes made while it was unplugged, and what it holds as it comes back.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/input.h>
#include <vesk/input/players.h>
#include <vesk/input/replay.h>

namespace {

using namespace vesk::input;
using replay::ReplayInputSystem;
using replay::Trace;

class ReplayPlayers : public ::testing::Test {
protected:
    void play(const std::string& text) {
        std::istringstream in(text);
        std::string error;
        ASSERT_TRUE(trace.parse(in, error)) << error;
        system.setTrace(trace);
        ASSERT_TRUE(system.initialise());
    }
    InputDevice* pad(std::size_t index) { return system.getDevice(IDT_JOYSTICK, index); }
    int shown(std::size_t index) { return findDeviceFeature<PadPlayerIndex>(pad(index))->getPlayerIndex(); }
    // One frame: the system, then the players' look; who joined.
    std::vector<std::size_t> frame() {
        system.update();
        players.update(system);
        return players.getJoined();
    }

    Trace trace;
    ReplayInputSystem system;
    Players players{3};
};

// The pad belongs to player 0 and leaves; while it is out the game changes its player; it comes
// back, and shows the player it has then, or none.
TEST_F(ReplayPlayers, APadShowsThePlayerItHasWhenItComesBack) {
    const struct {
        const char* what;
        std::function<void(Players&, InputDevice*)> whileOut;
        int shows;
        std::size_t owner;
    } rows[] = {
        {"its player removed", [](Players& p, InputDevice*) { p.removePlayer(0); }, -1, Players::kNoPlayer},
        {"taken from its player", [](Players& p, InputDevice* pad) { p.takeDevice(0, pad); }, -1, Players::kNoPlayer},
        {"handed to another player", [](Players& p, InputDevice* pad) { p.giveDevice(p.addPlayer(), pad); }, 1, 1},
        {"handed on twice, then back",
         [](Players& p, InputDevice* pad) {
             p.giveDevice(p.addPlayer(), pad);
             p.giveDevice(p.addPlayer(), pad);
             p.giveDevice(0, pad);
         },
         0, 0},
        {"left as it was", [](Players&, InputDevice*) {}, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        system.shutdown();
        players = Players(3);
        play("idle\npad_leaves=0\nidle\npad_arrives=0\nidle\n");
        frame();
        ASSERT_EQ(players.addPlayer(), 0u);
        ASSERT_TRUE(players.giveDevice(0, pad(0)));
        EXPECT_EQ(shown(0), 0);
        frame();
        ASSERT_FALSE(pad(0)->isConnected());
        row.whileOut(players, pad(0));
        frame();
        frame();
        ASSERT_TRUE(pad(0)->isConnected());
        EXPECT_EQ(shown(0), row.shows);
        EXPECT_EQ(players.ownerOf(pad(0)), row.owner);
        frame();
        EXPECT_EQ(shown(0), row.shows) << "and keeps showing it";
    }
}

// What a pad holds as it comes back, or as it first arrives, is no press: it joins once the join
// button goes down again.
TEST_F(ReplayPlayers, APadHoldingTheJoinButtonAsItComesBackJoinsNoOne) {
    const struct {
        const char* what;
        const char* trace;
        std::vector<std::vector<std::size_t>> joined;  // per frame
    } rows[] = {
        {"a pad that comes back holding Start",
         "idle\npad_leaves=0\npad_arrives=0 "
         "pad_buttons=pad_start\npad_buttons=pad_start\nidle\npad_buttons=pad_start\n",
         {{}, {}, {}, {}, {}, {0}}},
        {"a pad that leaves and comes back in one frame holding Start",
         "idle\npad_leaves=0 pad_arrives=0 pad_buttons=pad_start\nidle\npad_buttons=pad_start\n",
         {{}, {}, {}, {0}}},
        {"a new pad that arrives holding Start",
         "idle\npad_arrives=1 pad1_buttons=pad_start\nidle\npad1_buttons=pad_start\n",
         {{}, {}, {}, {0}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        system.shutdown();
        players = Players(3);
        play(row.trace);
        for (std::size_t i = 0; i < row.joined.size(); ++i) EXPECT_EQ(frame(), row.joined[i]) << "frame " << i + 1;
    }
}

}  // namespace
