// Players on the SDL input system with real X input: two players on one keyboard, each with a
// binding file of their own, driven by xdotool on the test's Xvfb display.
#include <SDL.h>

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/input.h>
#include <vesk/input/players.h>
#include <vesk/input/sdl.h>

#include "x11_support.h"

namespace {

using namespace vesk::input;
using namespace vesk::input::testing;

// One player's seat at the shared keyboard: their map and what it fired.
struct Seat {
    const char* file;
    std::size_t player = Players::kNoPlayer;
    ActionMap map;
    std::vector<std::string> fired;
};

class SdlSplitKeyboard : public ::testing::Test {
protected:
    void SetUp() override {
        VESK_REQUIRE_DISPLAY();
        ASSERT_TRUE(window.open("vesk-input players test", 0, 0, 640, 480));
        ASSERT_TRUE(window.focus());
    }
    void TearDown() override {
        xdotool("keyup w a Up Left Return");
        window.system->shutdown();
    }

    // Updates the system, the players and every seat's map until `done` holds.
    bool settle(const std::function<bool()>& done) {
        return window.settle(done, [this] {
            players.update(*window.system);
            for (Seat& seat : seats) seat.map.update();
        });
    }

    SdlWindowSystem window;
    Players players{2};
    Seat seats[2] = {{"forward=key_w,pressed\nstrafe_left=key_a,pressed\n", Players::kNoPlayer, {}, {}},
                     {"forward=key_up,pressed\nstrafe_left=key_left,pressed\n", Players::kNoPlayer, {}, {}}};
};

TEST_F(SdlSplitKeyboard, TwoPlayersShareTheKeyboardEachOnTheirOwnKeys) {
    // The first player joins by pressing Return on the free keyboard; the second is seated by the game.
    players.setJoinKey(KC_RETURN);
    ASSERT_TRUE(settle([&] { return true; }));
    ASSERT_TRUE(xdotool("keydown Return"));
    ASSERT_TRUE(settle([&] { return players.getNumPlayers() == 1; }));
    ASSERT_TRUE(xdotool("keyup Return"));
    seats[0].player = 0;
    ASSERT_TRUE(players.hasPlayer(0));
    EXPECT_EQ(players.getDevices(0).front(), window.keyboard);
    seats[1].player = players.addPlayer();
    ASSERT_TRUE(players.giveDevice(seats[1].player, window.keyboard));
    EXPECT_EQ(players.ownerOf(window.keyboard), 0u) << "the first owner is still the first";

    for (Seat& seat : seats) {
        std::istringstream file(seat.file);
        ASSERT_TRUE(loadBindings(seat.map, file, players.getBindingDevices(seat.player)));
        std::vector<std::string>* fired = &seat.fired;
        for (const ActionId& id : {ACTIONID_FORWARD, ACTIONID_STRAFE_LEFT})
            seat.map.subscribeToActionIdV(id, [fired, id] { fired->push_back(id.getName()); });
        seat.map.start();
    }
    const struct {
        const char* keys;
        const char* firstFires;   // empty: nothing
        const char* secondFires;  // empty: nothing
    } presses[] = {
        {"w", "forward", ""},
        {"Up", "", "forward"},
        {"Left", "", "strafe_left"},
        {"a", "strafe_left", ""},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.keys);
        for (Seat& seat : seats) seat.fired.clear();
        ASSERT_TRUE(xdotool(std::string("keydown ") + press.keys));
        const std::string& expected = *press.firstFires != '\0' ? press.firstFires : press.secondFires;
        ASSERT_TRUE(settle([&] { return !seats[0].fired.empty() || !seats[1].fired.empty(); }));
        // A few frames more: the other player's map must stay quiet, not only be slower.
        for (int frame = 0; frame < 5; ++frame) {
            window.system->update();
            for (Seat& seat : seats) seat.map.update();
        }
        EXPECT_EQ(seats[0].fired, std::vector<std::string>(*press.firstFires != '\0' ? 1 : 0, expected));
        EXPECT_EQ(seats[1].fired, std::vector<std::string>(*press.secondFires != '\0' ? 1 : 0, expected));
        ASSERT_TRUE(xdotool(std::string("keyup ") + press.keys));
    }

    // Both hold their forward key at once: each map fires its own, once.
    for (Seat& seat : seats) seat.fired.clear();
    ASSERT_TRUE(xdotool("keydown w Up"));
    ASSERT_TRUE(settle([&] { return !seats[0].fired.empty() && !seats[1].fired.empty(); }));
    EXPECT_EQ(seats[0].fired, (std::vector<std::string>{"forward"}));
    EXPECT_EQ(seats[1].fired, (std::vector<std::string>{"forward"}));
    ASSERT_TRUE(xdotool("keyup w Up"));

    // The second player leaves: the keyboard stays the first one's, and no one joins on it.
    ASSERT_TRUE(players.removePlayer(seats[1].player));
    EXPECT_EQ(players.ownerOf(window.keyboard), seats[0].player);
    ASSERT_TRUE(xdotool("keydown Return"));
    ASSERT_TRUE(settle([&] { return window.keyboard->isKeyDown(KC_RETURN); }));
    EXPECT_TRUE(players.getJoined().empty()) << "an owned keyboard joins no one";
    EXPECT_EQ(players.getNumPlayers(), 1u);
}

}  // namespace
