// tests/actions/map/action_map_layers_test.cpp
// Layered maps: priorities, consumed controls, pass-through bindings, enabling and edge state.
#include <gtest/gtest.h>

#include <vesk/input/action_map_layers.h>

#include "action_recorder.h"
#include "fake_devices.h"

namespace {

using namespace vesk::input;
using vesk::SharedPtr;
using vesk::input::testing::ActionRecorder;
using vesk::input::testing::FakeCondition;
using vesk::input::testing::FakeKeyboard;
using Log = std::vector<std::string>;

// Gameplay (priority 0) walks on W and Up and pauses on Escape; the menu (priority 10) moves up
// on Up, closes on Escape and shows a hint while W is held, letting W through to the game.
struct GameAndMenu : ::testing::Test {
    GameAndMenu() {
        bind(game, ACTIONID_FORWARD, KC_W, KAM_CONTINUOUS);
        bind(game, ACTIONID_FORWARD, KC_UP, KAM_CONTINUOUS, false);
        bind(game, ACTIONID_USE, KC_ESCAPE, KAM_PRESSED);
        bind(menu, ACTIONID_UP, KC_UP, KAM_PRESSED);
        bind(menu, ACTIONID_FIRE1, KC_ESCAPE, KAM_PRESSED);
        hint = bind(menu, ACTIONID_DOWN, KC_W, KAM_CONTINUOUS);
        layers.add(game, 0);
        layers.add(menu, 10);
        layers.setPassThrough(hint, true);
        game.start();
        menu.start();
    }
    // Binds a key and, unless the action has subscribers already, records what it fires.
    ConditionConnection bind(ActionMap& map, const ActionId& id, KeyCode key, KeyboardActionMode mode,
                             bool watch = true) {
        ConditionConnection connection = map.reg(id, new KeyboardActionCondition(&keyboard, key, mode));
        if (watch) recorder.watch(map, id);
        return connection;
    }
    Log frame(std::initializer_list<KeyCode> held) {
        keyboard.keys.fill(false);
        for (KeyCode key : held) keyboard.press(key);
        layers.update();
        return recorder.take();
    }

    FakeKeyboard keyboard;
    ActionMap game, menu;
    ActionMapLayers layers;
    ActionRecorder recorder;
    ConditionConnection hint;
};

TEST_F(GameAndMenu, HigherLayersConsumeTheirControls) {
    const Log forward{"V:forward", "R:forward(1,0,0)"};
    const struct Row {
        const char* name;
        bool menuOpen;
        std::initializer_list<KeyCode> held;
        Log expected;
    } rows[] = {
        {"game alone, W", false, {KC_W}, forward},
        {"game alone, Up", false, {KC_UP}, forward},
        {"game alone, Escape", false, {KC_ESCAPE}, {"V:use", "R:use(1,0,0)"}},
        {"menu takes Up", true, {KC_UP}, {"V:up", "R:up(1,0,0)"}},
        {"menu takes Escape", true, {KC_ESCAPE}, {"V:fire1", "R:fire1(1,0,0)"}},
        {"W passes through", true, {KC_W}, {"V:down", "R:down(1,0,0)", "V:forward", "R:forward(1,0,0)"}},
        {"Up is taken, W is not",
         true,
         {KC_UP, KC_W},
         {"V:up", "R:up(1,0,0)", "V:down", "R:down(1,0,0)", "V:forward", "R:forward(1,0,0)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        layers.setEnabled(menu, row.menuOpen);
        frame({});
        EXPECT_EQ(frame(row.held), row.expected);
    }
}

TEST_F(GameAndMenu, LowerPriorityConsumesNothingAbove) {
    layers.add(menu, -5);  // now below the game: the game takes Up and Escape from it
    EXPECT_EQ(frame({KC_UP}), (Log{"V:forward", "R:forward(1,0,0)"}));
    EXPECT_EQ(frame({KC_ESCAPE}), (Log{"V:use", "R:use(1,0,0)"}));
}

TEST_F(GameAndMenu, DisabledLayersAreNotEvaluated) {
    layers.setEnabled(menu, false);
    const int before = keyboard.queries;
    frame({});
    EXPECT_EQ(keyboard.queries - before, 3) << "the game's three bindings only";
    EXPECT_FALSE(layers.isEnabled(menu));
    EXPECT_TRUE(layers.isEnabled(game));
    layers.remove(game);
    EXPECT_FALSE(layers.isEnabled(game));
    const int removed = keyboard.queries;
    frame({KC_W});
    EXPECT_EQ(keyboard.queries, removed);
}

TEST_F(GameAndMenu, AKeyHeldAcrossASwitchIsNoPress) {
    // Escape closes the menu from its own subscriber, and the game comes back with Escape still down.
    layers.setEnabled(game, false);
    menu.subscribeToActionIdV(ACTIONID_FIRE1, [this] {
        layers.setEnabled(menu, false);
        layers.setEnabled(game, true);
        EXPECT_TRUE(layers.isEnabled(game));
    });
    frame({});
    EXPECT_EQ(frame({KC_ESCAPE}), (Log{"V:fire1", "R:fire1(1,0,0)"})) << "the game is enabled after this update";
    EXPECT_EQ(frame({KC_ESCAPE}), Log{}) << "held across the switch";
    frame({});
    EXPECT_EQ(frame({KC_ESCAPE}), (Log{"V:use", "R:use(1,0,0)"}));
}

TEST_F(GameAndMenu, AKeyHeldWhileConsumedIsNoPressOnceReleased) {
    // The game's blocked binding still follows the key, so closing the menu reports nothing.
    bind(game, ACTIONID_PITCH_UP, KC_UP, KAM_PRESSED);
    EXPECT_EQ(frame({KC_UP}), (Log{"V:up", "R:up(1,0,0)"}));
    layers.setEnabled(menu, false);
    EXPECT_EQ(frame({KC_UP}), (Log{"V:forward", "R:forward(1,0,0)"}));
}

TEST_F(GameAndMenu, BindingChangesMoveWhatIsConsumed) {
    menu.rebind(ACTIONID_UP, IDT_KEYBOARD,
                {SharedPtr<ActionCondition>(new KeyboardActionCondition(&keyboard, KC_PGUP, KAM_PRESSED))});
    EXPECT_EQ(frame({KC_UP}), (Log{"V:forward", "R:forward(1,0,0)"}));
    layers.setPassThrough(hint, false);
    EXPECT_EQ(frame({KC_W}), (Log{"V:down", "R:down(1,0,0)"})) << "W no longer passes through";
    // A game condition that cannot describe itself is never blocked.
    game.reg(ACTIONID_FIRE2, new FakeCondition(true));
    recorder.watch(game, ACTIONID_FIRE2);
    EXPECT_EQ(frame({}), (Log{"V:fire2", "R:fire2(1,0,0)"}));
}

TEST_F(GameAndMenu, ALayerRemovedDuringTheUpdateIsNotUpdated) {
    menu.subscribeToActionIdV(ACTIONID_UP, [this] { layers.remove(game); });
    EXPECT_EQ(frame({KC_UP, KC_W}), (Log{"V:up", "R:up(1,0,0)", "V:down", "R:down(1,0,0)"}));
    EXPECT_FALSE(layers.isEnabled(game));
}

}  // namespace
