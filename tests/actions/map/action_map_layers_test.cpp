// Layered maps: priorities, consumed controls, pass-through bindings, enabling and edge state.
#include <gtest/gtest.h>

#include <vesk/input/action_map_layers.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

#include <vesk/input/binding_file.h>
#include <vesk/input/gamepad.h>

#include "action_recorder.h"
#include "fake_devices.h"

namespace {

using namespace vesk::input;
using vesk::SharedPtr;
using vesk::input::testing::ActionRecorder;
using vesk::input::testing::FakeCondition;
using vesk::input::testing::FakeJoystick;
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
    Log frame(const std::vector<KeyCode>& held) {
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

TEST_F(GameAndMenu, AMapDestroyedWhileALayerLeavesTheLayers) {
    // A vehicle over the game takes Up; destroyed between updates, then (a second one) by the
    // menu's subscriber during an update, the game gets Up back each time.
    const Log forward{"V:forward", "R:forward(1,0,0)"};
    layers.setEnabled(menu, false);
    auto vehicle = std::make_unique<ActionMap>();
    vehicle->reg(ACTIONID_LEFT, new KeyboardActionCondition(&keyboard, KC_UP, KAM_CONTINUOUS));
    layers.add(*vehicle, 5);
    EXPECT_EQ(frame({KC_UP}), Log{});
    vehicle.reset();
    EXPECT_EQ(frame({KC_UP}), forward);

    vehicle = std::make_unique<ActionMap>();
    vehicle->reg(ACTIONID_LEFT, new KeyboardActionCondition(&keyboard, KC_UP, KAM_CONTINUOUS));
    layers.add(*vehicle, 5);
    layers.setEnabled(menu, true);
    menu.subscribeToActionIdV(ACTIONID_FIRE1, [&vehicle] { vehicle.reset(); });
    frame({});
    EXPECT_EQ(frame({KC_ESCAPE}), (Log{"V:fire1", "R:fire1(1,0,0)"}));
    layers.setEnabled(menu, false);
    EXPECT_EQ(frame({KC_UP}), forward);
    // A map made where the destroyed one was is no layer.
    ActionMap other;
    EXPECT_FALSE(layers.isEnabled(other));
}

TEST_F(GameAndMenu, ADisableAskedByASubscriberThatThrowsHoldsFromTheNextUpdate) {
    menu.subscribeToActionIdV(ACTIONID_UP, [this] {
        layers.setEnabled(menu, false);
        throw std::runtime_error("the menu's subscriber fails");
    });
    frame({});
    keyboard.press(KC_UP);
    EXPECT_THROW(layers.update(), std::runtime_error);
    recorder.take();
    EXPECT_FALSE(layers.isEnabled(menu));
    EXPECT_EQ(frame({KC_UP}), (Log{"V:forward", "R:forward(1,0,0)"})) << "the menu no longer takes Up";
    frame({});  // the game's bindings that the menu took see their keys at rest
    const int before = keyboard.queries;
    frame({});
    EXPECT_EQ(keyboard.queries - before, 3) << "the game's three bindings only";
}

TEST_F(GameAndMenu, AReleaseWhosePressALayerAboveTookFiresNothingBelow) {
    // The game jumps when Space is released; the menu takes Space to confirm, and closes itself
    // on Escape.
    bind(game, ACTIONID_FIRE2, KC_SPACE, KAM_RELEASED);
    bind(menu, ACTIONID_LEFT, KC_SPACE, KAM_PRESSED);
    menu.subscribeToActionIdV(ACTIONID_FIRE1, [this] { layers.setEnabled(menu, false); });
    const Log jump{"V:fire2", "R:fire2(1,0,0)"};
    const Log confirm{"V:left", "R:left(1,0,0)"};
    const Log close{"V:fire1", "R:fire1(1,0,0)"};
    struct Step {
        bool open;  // the menu asked open before the update (closing it from outside)
        std::vector<KeyCode> held;
        Log expected;
    };
    const struct Row {
        const char* name;
        std::vector<Step> steps;
    } rows[] = {
        {"closed from outside while Space is held",
         {{true, {}, {}},
          {true, {KC_SPACE}, confirm},
          {false, {KC_SPACE}, {}},
          {false, {}, {}},
          {false, {KC_SPACE}, {}},
          {false, {}, jump}}},
        {"closed by the menu in the update that took the press",
         {{true, {}, {}},
          {true, {KC_SPACE, KC_ESCAPE}, {confirm[0], confirm[1], close[0], close[1]}},
          {false, {}, {}},
          {false, {KC_SPACE}, {}},
          {false, {}, jump}}},
        {"held since before the menu opened: the press was the game's",
         {{false, {}, {}},
          {false, {KC_SPACE}, {}},
          {true, {KC_SPACE}, {}},
          {false, {KC_SPACE}, {}},
          {false, {}, jump}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (std::size_t i = 0; i < row.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& step = row.steps[i];
            if (step.open) layers.setEnabled(menu, true);
            if (!step.open && i > 0 && row.steps[i - 1].open) layers.setEnabled(menu, false);
            const Log log = frame(step.held);
            // The game's walking on Up and W plays no part.
            EXPECT_EQ(log, step.expected);
        }
    }
}

// Maps bound from binding-file lines on a keyboard and two pads, for the cases that turn on what
// each binding watches and on which device.
struct LineLayers : ::testing::Test {
    // Binds `line` ("action=spec") on `pads` (both pads when empty) and records the action.
    void bind(ActionMap& map, const std::string& line, std::vector<JoystickDevice*> pads = {}) {
        BindingDevices devices;
        devices.keyboard = &keyboard;
        devices.gamepads = pads.empty() ? std::vector<JoystickDevice*>{&pad1, &pad2} : pads;
        const LineConditions made = conditionsFromLine(line, devices);
        ASSERT_FALSE(made.conditions.empty()) << line;
        const ActionId id = made.explanation.action;
        for (const SharedPtr<ActionCondition>& condition : made.conditions) map.reg(id, condition);
        if (std::find(watched.begin(), watched.end(), id.id()) != watched.end()) return;
        watched.push_back(id.id());
        recorder.watch(map, id);
    }
    static void rest(FakeJoystick& pad) {
        std::fill(pad.buttons.begin(), pad.buttons.end(), false);
        std::fill(pad.axes.begin(), pad.axes.end(), 0.0f);
        std::fill(pad.hats.begin(), pad.hats.end(), JoystickDevice::HAT_CENTERED);
    }
    Log frame() {
        layers.update();
        Log log = recorder.take();
        // Result firings only: the argument-less ones say the same.
        log.erase(std::remove_if(log.begin(), log.end(), [](const std::string& s) { return s[0] == 'V'; }), log.end());
        return log;
    }

    FakeKeyboard keyboard;
    FakeJoystick pad1{16, 6, 1}, pad2{16, 6, 1};
    ActionMap game, menu;
    ActionMapLayers layers;
    ActionRecorder recorder;
    std::vector<unsigned int> watched;
};

TEST_F(LineLayers, OverlappingControlsAreTakenAndFoundTogether) {
    // The menu's binding, the game's, and a reading of pad 1 that moves both.
    const struct Row {
        const char* menuLine;
        const char* gameLine;
        std::function<void(FakeJoystick&)> push;
        bool taken;
    } rows[] = {
        {"up=pad_left_stick", "forward=pad_left_stick_up", [](FakeJoystick& p) { p.setAxis(GPA_LEFT_Y, -1.0f); }, true},
        {"up=pad_left_stick_up", "forward=pad_left_stick", [](FakeJoystick& p) { p.setAxis(GPA_LEFT_Y, -1.0f); }, true},
        {"up=pad_left_stick_y", "forward=pad_left_stick_down", [](FakeJoystick& p) { p.setAxis(GPA_LEFT_Y, 1.0f); },
         true},
        {"up=pad_left_stick_up", "forward=pad_left_stick_y", [](FakeJoystick& p) { p.setAxis(GPA_LEFT_Y, -1.0f); },
         true},
        {"up=pad_hat_0_left", "forward=pad_hat_0_left_up", [](FakeJoystick& p) { p.setHat(0, 5); }, true},
        {"up=pad_hat_0_left_up", "forward=pad_hat_0_up", [](FakeJoystick& p) { p.setHat(0, 5); }, true},
        // The halves of an axis, and hat directions neither of which contains the other, are apart.
        {"up=pad_left_stick_down", "forward=pad_left_stick_up", [](FakeJoystick& p) { p.setAxis(GPA_LEFT_Y, -1.0f); },
         false},
        {"up=pad_hat_0_right_up", "forward=pad_hat_0_left_up", [](FakeJoystick& p) { p.setHat(0, 5); }, false},
        {"up=pad_right_stick", "forward=pad_left_stick_up", [](FakeJoystick& p) { p.setAxis(GPA_LEFT_Y, -1.0f); },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.menuLine) + " over " + row.gameLine);
        game.clear();
        menu.clear();
        watched.clear();
        bind(menu, row.menuLine);
        bind(game, row.gameLine);
        layers.add(game, 0);
        layers.add(menu, 10);
        rest(pad1);
        frame();
        row.push(pad1);
        const Log log = frame();
        const bool fired =
            std::any_of(log.begin(), log.end(), [](const std::string& s) { return s.rfind("R:forward", 0) == 0; });
        EXPECT_EQ(fired, !row.taken) << ::testing::PrintToString(log);
        // A controls menu finds the one binding when it asks for the other's control.
        const std::string gameLine = row.gameLine;
        const Control gameControl = controlFromName(gameLine.substr(gameLine.find('=') + 1));
        EXPECT_EQ(menu.actionsBoundTo(gameControl).size(), row.taken ? 1u : 0u);
    }
}

TEST_F(LineLayers, MapsOfOnePriorityTakeNothingFromEachOther) {
    // Two players' gameplay at one priority on one keyboard and pad, in both orders of adding,
    // and the menu above taking the control from both.
    ActionMap player1, player2;
    bind(player1, "forward=key_space");
    bind(player1, "left=pad_a", {&pad1});
    bind(player2, "reverse=key_space");
    bind(player2, "right=pad_a", {&pad1});
    bind(menu, "up=key_space");
    for (const bool player1First : {true, false}) {
        SCOPED_TRACE(player1First ? "player 1 added first" : "player 2 added first");
        layers.add(player1First ? player1 : player2, 0);
        layers.add(player1First ? player2 : player1, 0);
        layers.add(menu, 10);
        layers.setEnabled(menu, false);
        keyboard.keys.fill(false);
        rest(pad1);
        frame();
        keyboard.press(KC_SPACE);
        pad1.press(GPB_A);
        Log log = frame();
        std::sort(log.begin(), log.end());
        EXPECT_EQ(log, (Log{"R:forward(1,0,0)", "R:left(1,0,0)", "R:reverse(1,0,0)", "R:right(1,0,0)"}));
        layers.setEnabled(menu, true);
        EXPECT_EQ(frame(), Log{}) << "held across the switch";
        keyboard.keys.fill(false);
        frame();
        keyboard.press(KC_SPACE);
        log = frame();
        EXPECT_EQ(log, Log{"R:up(1,0,0)"}) << "the menu takes Space from both players";
        layers.remove(menu);
        layers.remove(player1);
        layers.remove(player2);
    }
}

// One hand moves the pointer and the look: a menu that moves a cursor with the mouse takes the
// game's mouse look below it, along the axes it watches; its wheel or buttons take nothing.
TEST(MouseLookLayers, AMenusPointerMovementTakesTheGamesLook) {
    const struct {
        const char* menuLine;
        bool taken;
    } rows[] = {
        {"up=mouse_move", true},   {"up=mouse_move_x", true}, {"up=mouse_look_y", true},
        {"up=mouse_wheel", false}, {"up=mouse_left", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.menuLine);
        vesk::input::testing::FakeCountingMouse mouse;
        BindingDevices devices;
        devices.mouse = &mouse;
        ActionMap game, menu;
        for (const auto& [map, line] : {std::pair<ActionMap*, const char*>{&game, "rotate_left=mouse_look"},
                                        std::pair<ActionMap*, const char*>{&menu, row.menuLine}}) {
            const LineConditions made = conditionsFromLine(line, devices);
            ASSERT_EQ(made.conditions.size(), 1u) << line;
            map->reg(made.explanation.action, made.conditions.front());
        }
        int looked = 0;
        game.subscribeToActionIdV(ACTIONID_ROTATE_LEFT, [&looked] { ++looked; });
        ActionMapLayers layers;
        layers.add(game, 0);
        layers.add(menu, 10);
        mouse.moveBy(5, 5);
        mouse.count(5, 5);
        layers.update();
        EXPECT_EQ(looked, row.taken ? 0 : 1);
    }
}

TEST_F(LineLayers, ALayerTakesControlsOnlyOnTheDevicesItsBindingsWatch) {
    // Player 1's menu takes A from player 1's gameplay, never from player 2's.
    ActionMap player2;
    bind(game, "forward=pad_a", {&pad1});
    bind(player2, "reverse=pad_a", {&pad2});
    bind(menu, "up=pad_a", {&pad1});
    layers.add(game, 0);
    layers.add(player2, 0);
    layers.add(menu, 10);
    frame();
    pad1.press(GPB_A);
    pad2.press(GPB_A);
    Log log = frame();
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (Log{"R:reverse(1,0,0)", "R:up(1,0,0)"}));

    // A condition of the game's own kind names its controls but not its device: it takes them on
    // every device.
    auto* own = new FakeCondition(false);
    own->describeAs({Control{CTL_PAD_BUTTON, GPB_A, 0}});
    menu.reg(ACTIONID_DOWN, own);
    rest(pad1);
    rest(pad2);
    frame();
    pad1.press(GPB_A);
    pad2.press(GPB_A);
    EXPECT_EQ(frame(), Log{"R:up(1,0,0)"});
}

}  // namespace
