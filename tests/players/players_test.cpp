// Players: joining by a press on a free device, the maximum, devices given and taken, a shared
// keyboard, player indices, bindings made on a player's own devices, and a player leaving mid-update.
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/input.h>

#include "fake_devices.h"

namespace {

using namespace vesk::input;
using namespace vesk::input::testing;

// Checks how Players turns the state of the devices, looked at once per frame, into players who
// join, own devices and leave. The fixture puts one keyboard, one mouse and three pads behind a
// fake input system; a test changes the fakes directly, calls frame(), and reads who joined in
// that frame. A join needs a press, which is a change between two looks, so tests take a frame
// with the button up before they press it. The later tests carry on from ownership to bindings:
// getBindingDevices gives a player's devices to loadBindings, and the action maps show whose press
// counted.
class PlayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        system.devices[IDT_KEYBOARD] = {&keyboard};
        system.devices[IDT_MOUSE] = {&mouse};
        // The order matters to the tests: when several pads press in one frame, the first in this
        // list join first.
        system.devices[IDT_JOYSTICK] = {&pads[0], &pads[1], &pads[2]};
        system.initialise();
    }
    // One frame: the system's devices as the test set them, then the players' look.
    const std::vector<std::size_t>& frame() {
        players.update(system);
        // The list covers the latest update only, so a frame without a join gives an empty one
        // even while players remain.
        return players.getJoined();
    }

    // Declared before the system and the players, which keep pointers to these devices, so that
    // the devices are destroyed after them.
    FakeKeyboard keyboard;
    FakeMouse mouse;
    FakeNumberedPad pads[3];
    FakeInputSystem system;
    // Two places for three pads leave one pad over, which the refusal test needs.
    Players players{2};
};

TEST_F(PlayersTest, APressOfTheJoinButtonOnAFreePadJoinsWithThatPad) {
    pads[1].press(GPB_START);
    EXPECT_TRUE(frame().empty()) << "held when first seen: no press";
    pads[1].release(GPB_START);
    frame();
    pads[1].press(GPB_START);
    EXPECT_EQ(frame(), std::vector<std::size_t>{0});
    EXPECT_EQ(players.getDevices(0), std::vector<InputDevice*>{&pads[1]});
    EXPECT_EQ(pads[1].playerIndex, 0) << "the pad shows its player's number";
    EXPECT_EQ(players.ownerOf(&pads[1]), 0u);
    // A release seen by a frame makes the next press a new one; without it the empty result would
    // only show that the button was still held.
    pads[1].release(GPB_START);
    frame();
    pads[1].press(GPB_START);
    EXPECT_TRUE(frame().empty()) << "an owned pad joins nothing";
    EXPECT_EQ(players.getNumPlayers(), 1u);
}

TEST_F(PlayersTest, JoinsBeyondTheMaximumAreRefusedAndChangeNothing) {
    // Shows the pads with nothing held, so that the presses that follow count as presses.
    frame();
    for (FakeNumberedPad& pad : pads) pad.press(GPB_START);
    EXPECT_EQ(frame(), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(players.getNumPlayers(), 2u);
    EXPECT_EQ(players.ownerOf(&pads[2]), Players::kNoPlayer);
    EXPECT_EQ(pads[2].playerIndex, -1);
    EXPECT_EQ(players.addPlayer(), Players::kNoPlayer);
    // The third pad still holds its button from the refused join; it has to be seen released
    // before it can press again for the freed place.
    for (FakeNumberedPad& pad : pads) pad.release(GPB_START);
    frame();
    ASSERT_TRUE(players.removePlayer(0));
    EXPECT_EQ(pads[0].playerIndex, -1) << "a player who leaves frees their pad";
    EXPECT_EQ(players.ownerOf(&pads[0]), Players::kNoPlayer);
    pads[2].press(GPB_START);
    EXPECT_EQ(frame(), std::vector<std::size_t>{0}) << "the freed place";
    EXPECT_EQ(pads[2].playerIndex, 0);
}

TEST_F(PlayersTest, AnUnpluggedPadAndAChosenJoinControlJoinAsTheGameSays) {
    players.setJoinButton(GPB_A);
    players.setJoinKey(KC_RETURN);
    frame();
    // Each pad fails one condition only: the first presses the right button but is not connected,
    // the second is connected but presses the former join button.
    pads[0].connected = false;
    pads[0].press(GPB_A);
    pads[1].press(GPB_START);
    EXPECT_TRUE(frame().empty()) << "a pad that has left, and a button that is not the join control";
    keyboard.press(KC_RETURN);
    EXPECT_EQ(frame(), std::vector<std::size_t>{0});
    EXPECT_EQ(players.getDevices(0), (std::vector<InputDevice*>{&keyboard, &mouse})) << "the keyboard brings the mouse";
}

// A system may hand out, under a kind, a device of another: the players look only at what is the
// kind they ask for, and bind a player only on devices of the kinds they are.
TEST_F(PlayersTest, DevicesThatAreNotTheKindTheSystemSaysAreLeftAlone) {
    FakeInputSystem misfiled;
    misfiled.devices[IDT_JOYSTICK] = {&keyboard, &mouse, &pads[0]};
    misfiled.devices[IDT_KEYBOARD] = {&mouse};
    misfiled.devices[IDT_MOUSE] = {&pads[1]};
    misfiled.initialise();
    players.setJoinKey(KC_RETURN);
    players.update(misfiled);
    keyboard.press(KC_RETURN);
    pads[0].press(GPB_START);
    players.update(misfiled);
    EXPECT_EQ(players.getJoined(), std::vector<std::size_t>{0}) << "the real pad joins, nothing else";
    EXPECT_EQ(players.getDevices(0), std::vector<InputDevice*>{&pads[0]});
    EXPECT_EQ(keyboard.queries, 0) << "a keyboard listed as a pad is not read as one";

    // A device whose type says joystick but that is no JoystickDevice is no pad to bind on.
    struct Liar : FakeKeyboard {
        InputDeviceType getType() const override { return IDT_JOYSTICK; }
    } liar;
    const std::size_t other = players.addPlayer();
    ASSERT_TRUE(players.giveDevice(other, &liar));
    const BindingDevices bound = players.getBindingDevices(other);
    EXPECT_TRUE(bound.gamepads.empty());
    EXPECT_EQ(bound.keyboard, nullptr);
}

TEST_F(PlayersTest, PadsBelongToOnePlayerAndTheKeyboardToSeveral) {
    // The players get the numbers 0 and 1 in this order, which is why the pad that moves to the
    // right player shows 1 further down.
    const std::size_t left = players.addPlayer(), right = players.addPlayer();
    EXPECT_TRUE(players.giveDevice(left, &keyboard));
    EXPECT_TRUE(players.giveDevice(right, &keyboard)) << "a split keyboard";
    EXPECT_TRUE(players.giveDevice(left, &mouse));
    EXPECT_TRUE(players.giveDevice(left, &pads[0]));
    EXPECT_TRUE(players.giveDevice(right, &pads[0])) << "a pad given to another player moves";
    EXPECT_EQ(players.getDevices(left), (std::vector<InputDevice*>{&keyboard, &mouse}));
    EXPECT_EQ(players.getDevices(right), (std::vector<InputDevice*>{&keyboard, &pads[0]}));
    EXPECT_EQ(pads[0].playerIndex, 1);
    EXPECT_FALSE(players.giveDevice(right, nullptr));
    EXPECT_FALSE(players.giveDevice(5, &pads[1]));
    FakeCharacterDevice text;
    EXPECT_FALSE(players.giveDevice(left, &text));
    EXPECT_TRUE(players.takeDevice(right, &pads[0]));
    // Taking the same pad twice fails the second time, since the player no longer holds it.
    EXPECT_FALSE(players.takeDevice(right, &pads[0]));
    EXPECT_EQ(pads[0].playerIndex, -1);
    EXPECT_TRUE(players.getDevices(7).empty());
}

// A phone's or a tablet's screen: a touch joins where the game lets it, the screen is shared like
// a keyboard, and a keyboard's join leaves it alone.
TEST_F(PlayersTest, TouchScreensJoinByATouchWhereTheGameSaysAndAreShared) {
    FakeTouchScreen screen(1000, 1000), gone;
    gone.connected = false;
    system.devices[IDT_TOUCH] = {&screen, &gone};
    const auto touchFrame = [&](const std::function<void()>& events) {
        screen.nextUpdate();
        gone.nextUpdate();
        events();
        return frame();
    };
    EXPECT_TRUE(touchFrame([&] { screen.tapWithin(1, 0.5f, 0.5f); }).empty()) << "no joining by touch at first";
    touchFrame([&] { screen.touch(2, 0.5f, 0.5f); });
    players.setJoinByTouch(true);
    EXPECT_TRUE(touchFrame([] {}).empty()) << "a finger down when it is set is no touch";
    EXPECT_TRUE(touchFrame([&] { screen.lift(2); }).empty());
    EXPECT_TRUE(touchFrame([&] { gone.touch(3, 0.5f, 0.5f); }).empty()) << "a screen that has left";
    // A touch too quick for one update joins.
    EXPECT_EQ(touchFrame([&] { screen.tapWithin(4, 0.5f, 0.5f); }), std::vector<std::size_t>{0});
    EXPECT_EQ(players.getDevices(0), std::vector<InputDevice*>{&screen});
    EXPECT_EQ(players.getBindingDevices(0).touchScreens, std::vector<TouchDevice*>{&screen});
    EXPECT_TRUE(touchFrame([&] { screen.tapWithin(5, 0.5f, 0.5f); }).empty()) << "an owned screen joins nothing";
    const std::size_t second = players.addPlayer();
    EXPECT_TRUE(players.giveDevice(second, &screen)) << "two players on one tablet";
    EXPECT_EQ(players.ownerOf(&screen), 0u);
    EXPECT_EQ(players.getBindingDevices(second).touchScreens, std::vector<TouchDevice*>{&screen});

    Players laptop(2);
    laptop.setJoinKey(KC_RETURN);
    laptop.update(system);
    keyboard.press(KC_RETURN);
    laptop.update(system);
    EXPECT_EQ(laptop.getDevices(0), (std::vector<InputDevice*>{&keyboard, &mouse})) << "the keyboard brings the mouse";
}

// Two players on one keyboard, each with a file of their own, and a pad player whose file's
// pad_a means that player's pad and no other.
TEST_F(PlayersTest, EachPlayersBindingsAreMadeOnTheirOwnDevices) {
    const std::size_t wasd = players.addPlayer(), arrows = players.addPlayer();
    players.giveDevice(wasd, &keyboard);
    players.giveDevice(arrows, &keyboard);
    players.giveDevice(arrows, &pads[1]);
    struct Seat {
        std::size_t player;
        const char* file;
        ActionMap map;
        int jumps = 0;
    } seats[] = {{wasd, "up=key_w\n", {}}, {arrows, "up=key_up\nup=pad_a\n", {}}};
    for (Seat& seat : seats) {
        std::istringstream file(seat.file);
        ASSERT_TRUE(loadBindings(seat.map, file, players.getBindingDevices(seat.player)));
        // The address of the counter is captured, so the count lands in seats, which lives through
        // the updates below.
        int* jumps = &seat.jumps;
        seat.map.subscribeToActionIdV(ACTIONID_UP, [jumps] { ++*jumps; });
        seat.map.start();
    }
    // The expected counts are running totals. Nothing is released between the rows, and a key or
    // button without a mode in the file binds as pressed, so a held control adds one jump and no
    // more.
    const struct {
        const char* what;
        std::function<void()> act;
        int wasdJumps, arrowJumps;
    } frames[] = {
        {"W", [&] { keyboard.press(KC_W); }, 1, 0},
        {"the up arrow", [&] { keyboard.press(KC_UP); }, 1, 1},
        {"A on the other player's pad", [&] { pads[0].press(GPB_A); }, 1, 1},
        {"A on the player's own pad", [&] { pads[1].press(GPB_A); }, 1, 2},
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.what);
        f.act();
        // Both maps are updated after each act, so a press that reached the wrong player would
        // show in the other count.
        for (Seat& seat : seats) seat.map.update();
        EXPECT_EQ(seats[0].jumps, f.wasdJumps);
        EXPECT_EQ(seats[1].jumps, f.arrowJumps);
    }
}

// The same defaults for everyone, and each player's own file of choices over them, on their own
// pad: one player's choice is not the other's.
TEST_F(PlayersTest, EachPlayersFileOfChoicesLoadsOverTheSameDefaultsOnTheirOwnPad) {
    const char* const defaults = "up=pad_a\nfire1=pad_b\n";
    struct Seat {
        const char* choices;
        std::size_t player = Players::kNoPlayer;
        ActionMap map;
        PlayerBindings file;
        int jumps = 0;
    } seats[] = {{"up=pad_x\n", Players::kNoPlayer, {}, {}, 0}, {"", Players::kNoPlayer, {}, {}, 0}};
    for (std::size_t i = 0; i < 2; ++i) {
        Seat& seat = seats[i];
        seat.player = players.addPlayer();
        ASSERT_TRUE(players.giveDevice(seat.player, &pads[i]));
        const BindingDevices devices = players.getBindingDevices(seat.player);
        std::istringstream game(defaults), own(seat.choices);
        // The defaults have to be in the map before the player's file is laid over them, and both
        // are loaded with the same devices.
        ASSERT_TRUE(loadBindings(seat.map, game, devices));
        ASSERT_TRUE(seat.file.load(seat.map, own, devices));
        int* jumps = &seat.jumps;
        seat.map.subscribeToActionIdV(ACTIONID_UP, [jumps] { ++*jumps; });
        seat.map.start();
    }
    // Running totals again. The first row expects no jump because up=pad_x replaces the default
    // up=pad_a for that player and does not add to it.
    const struct {
        const char* what;
        FakeNumberedPad& pad;
        unsigned int button;
        int firstJumps, secondJumps;
    } presses[] = {
        {"A on the first pad: its player chose X", pads[0], GPB_A, 0, 0},
        {"X on the first pad", pads[0], GPB_X, 1, 0},
        {"X on the second pad: its player kept A", pads[1], GPB_X, 1, 0},
        {"A on the second pad", pads[1], GPB_A, 1, 1},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.what);
        press.pad.press(press.button);
        for (Seat& seat : seats) seat.map.update();
        // The release and the update after it bring both maps back to rest, so that the next row
        // starts with a new press.
        press.pad.release(press.button);
        for (Seat& seat : seats) seat.map.update();
        EXPECT_EQ(seats[0].jumps, press.firstJumps);
        EXPECT_EQ(seats[1].jumps, press.secondJumps);
    }
    // The first player's file gets one line, with the mode written out though the choice left it
    // out; fire1 is as in the defaults and is not saved. The second player chose nothing, so only
    // the header is written.
    const std::string header = "# The player's bindings: only what differs from the game's defaults.\n";
    for (const auto& [seat, file] : {std::pair<Seat*, std::string>{&seats[0], header + "up=pad_x,pressed\n"},
                                     std::pair<Seat*, std::string>{&seats[1], header}}) {
        std::ostringstream out;
        ASSERT_TRUE(seat->file.save(seat->map, out));
        EXPECT_EQ(out.str(), file);
    }
}

// A player who leaves from inside their own map's subscriber, the map being one of the layers,
// and whose map the game drops there and then: the update carries on with the other player's
// map, the pad is free and joins again.
TEST_F(PlayersTest, APlayerRemovedFromInsideASubscriberWhileTheirMapIsALayerIsSafe) {
    frame();
    pads[0].press(GPB_START);
    pads[1].press(GPB_START);
    ASSERT_EQ(frame(), (std::vector<std::size_t>{0, 1}));
    pads[0].release(GPB_START);
    pads[1].release(GPB_START);
    ActionMapLayers layers;
    // The maps are owned here and the layers are given references, so a map can be destroyed while
    // the layers are still updating it.
    std::unique_ptr<ActionMap> maps[2];
    int otherBacks = 0;
    for (std::size_t player : {0u, 1u}) {
        maps[player] = std::make_unique<ActionMap>();
        std::istringstream file("use=pad_back,pressed\n");
        ASSERT_TRUE(loadBindings(*maps[player], file, players.getBindingDevices(player)));
        layers.add(*maps[player], static_cast<int>(player));
    }
    maps[0]->subscribeToActionIdV(ACTIONID_USE, [&] {
        EXPECT_TRUE(players.removePlayer(0));
        // This destroys the map that is calling the lambda, so it has to be the last statement.
        maps[0].reset();
    });
    maps[1]->subscribeToActionIdV(ACTIONID_USE, [&] { ++otherBacks; });
    for (auto& map : maps) map->start();
    // Both players press in the same frame, so that one layers.update() has work in both maps: the
    // first map vanishes in the middle of it, and the count of 1 shows that the second was still
    // served.
    pads[0].press(GPB_BACK);
    pads[1].press(GPB_BACK);
    frame();
    layers.update();
    EXPECT_EQ(maps[0], nullptr);
    EXPECT_EQ(otherBacks, 1) << "the other player's map is updated as before";
    EXPECT_FALSE(players.hasPlayer(0));
    EXPECT_EQ(players.ownerOf(&pads[0]), Players::kNoPlayer);
    EXPECT_EQ(pads[0].playerIndex, -1);
    // Runs the layers once more, now with the first map gone from the beginning of the pass.
    layers.update();
    frame();  // a freed pad is seen anew: what it holds then is no press
    pads[0].press(GPB_START);
    EXPECT_EQ(frame(), std::vector<std::size_t>{0}) << "the freed pad joins again";
}

}  // namespace
