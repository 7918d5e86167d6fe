// The menu actions: their defaults frame by frame (repeat on the directions, one direction for a
// diagonal stick, accept and back as the game chooses), as a layer over gameplay, and the labels
// of accept and back per pad type.
#include <vesk/input/menu_actions.h>

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/action_map_layers.h>
#include <vesk/input/gamepad.h>
#include <vesk/input/interactions.h>
#include <vesk/input/labels.h>

#include "fake_devices.h"

namespace vesk {
namespace input {
namespace {

using testing::FakeKeyboard;
using testing::FakePad;

// A menu layer over a gameplay map that binds the arrow keys too, on frames of 0.1 s.
class MenuRig {
public:
    explicit MenuRig(MenuConfirm confirm = MC_SOUTH, bool clocked = true) : actions(registerMenuActions()) {
        devices.keyboard = &keys;
        devices.gamepads = {&pad};
        devices.clock = clocked ? &clock : nullptr;
        made = loadMenuBindings(menu, actions, devices, confirm);
        std::istringstream gameplayLines("forward=key_up,continuous\n");
        loadBindings(gameplay, gameplayLines, devices);
        layers.add(gameplay, 0);
        layers.add(menu, 10);
        gameplay.start();
        menu.start();
    }

    // The menu actions that held in a frame after `set` ran, by their names without "menu_".
    template <typename Set>
    std::string frame(Set set) {
        set();
        layers.update();
        clock.advance(0.1);
        std::string held;
        for (const ActionId& id : {actions.up, actions.down, actions.left, actions.right, actions.accept, actions.back,
                                   actions.nextTab, actions.previousTab})
            if (menu.getState(id).held) held += (held.empty() ? "" : " ") + id.getName().substr(5);
        if (gameplay.getState(ACTIONID_FORWARD).held) held += (held.empty() ? "" : " ") + std::string("(forward)");
        return held;
    }

    FakeKeyboard keys;
    FakePad pad;
    FrameClock clock;
    BindingDevices devices;
    MenuActions actions;
    ActionMap menu;
    ActionMap gameplay;
    ActionMapLayers layers;
    std::size_t made = 0;
};

TEST(MenuActions, RegisterOnceUnderTheirNames) {
    const MenuActions a = registerMenuActions();
    const MenuActions b = registerMenuActions();
    EXPECT_EQ(a.up, b.up);
    EXPECT_EQ(a.up.id(), kMenuActionFirstNumber);
    EXPECT_EQ(a.previousTab.id(), kMenuActionFirstNumber + 7);
    EXPECT_EQ(a.nextTab.getName(), "menu_next_tab");
    EXPECT_EQ(ActionIdRegistry::getByName("menu_accept"), a.accept);
}

TEST(MenuActions, DirectionsRepeatWhileHeld) {
    MenuRig rig;
    std::vector<std::string> held;
    rig.keys.press(KC_DOWN);
    for (int frame = 0; frame < 7; ++frame) held.push_back(rig.frame([] {}));
    // The press, nothing for 0.4 s, then every 0.1 s.
    EXPECT_EQ(held, (std::vector<std::string>{"down", "", "", "", "down", "down", "down"}));
    rig.keys.release(KC_DOWN);
    EXPECT_EQ(rig.frame([] {}), "");
}

TEST(MenuActions, TheStickMovesOneWayAtATime) {
    const struct {
        float x;
        float y;
        const char* held;
    } rows[] = {
        {0.0f, -0.9f, "up"}, {0.9f, 0.0f, "right"}, {0.8f, -0.6f, "right"}, {-0.6f, 0.8f, "down"},
        {0.7f, -0.7f, "up"}, {-0.7f, 0.7f, "down"}, {0.4f, 0.0f, ""},       {0.45f, -0.45f, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.x << ", " << row.y);
        MenuRig rig;
        EXPECT_EQ(rig.frame([&] {
            rig.pad.setAxis(GPA_LEFT_X, row.x);
            rig.pad.setAxis(GPA_LEFT_Y, row.y);
        }),
                  row.held);
    }
}

TEST(MenuActions, AcceptAndBackFollowTheGamesChoice) {
    for (const MenuConfirm confirm : {MC_SOUTH, MC_EAST}) {
        SCOPED_TRACE(confirm);
        MenuRig rig(confirm);
        EXPECT_EQ(rig.frame([&] { rig.pad.press(GPB_A); }), confirm == MC_SOUTH ? "accept" : "back");
        EXPECT_EQ(rig.frame([&] {
            rig.pad.release(GPB_A);
            rig.pad.press(GPB_B);
        }),
                  confirm == MC_SOUTH ? "back" : "accept");
        EXPECT_EQ(rig.frame([&] {
            rig.pad.release(GPB_B);
            rig.keys.press(KC_RETURN);
            rig.keys.press(KC_E);
        }),
                  "accept next_tab");
        EXPECT_EQ(rig.frame([&] {
            rig.keys.press(KC_ESCAPE);
            rig.pad.press(GPB_LEFT_SHOULDER);
        }),
                  "back previous_tab");
    }
}

TEST(MenuActions, TakeTheirControlsFromGameplayOnlyWhileTheLayerIsOn) {
    MenuRig rig;
    EXPECT_EQ(rig.frame([&] { rig.keys.press(KC_UP); }), "up");
    rig.layers.setEnabled(rig.menu, false);
    EXPECT_EQ(rig.frame([] {}), "(forward)");
}

TEST(MenuActions, WithoutAClockEachPushMovesOnce) {
    MenuRig rig(MC_SOUTH, false);
    EXPECT_EQ(rig.frame([&] {
        rig.keys.press(KC_LEFT);
        rig.pad.setAxis(GPA_LEFT_Y, 1.0f);
    }),
              "down left");
    EXPECT_EQ(rig.frame([] {}), "");
    EXPECT_EQ(rig.frame([&] { rig.pad.setAxis(GPA_LEFT_Y, 0.0f); }), "");
    EXPECT_EQ(rig.frame([&] { rig.pad.setAxis(GPA_LEFT_Y, 1.0f); }), "down");
}

TEST(MenuActions, AcceptAndBackAreLabelledPerPadType) {
    const struct {
        PadType pad;
        MenuConfirm confirm;
        const char* accept;
        const char* back;
    } rows[] = {
        {PT_XBOX_ONE, MC_SOUTH, "A button", "B button"},
        {PT_PS5, MC_SOUTH, "Cross", "Circle"},
        {PT_PS5, MC_EAST, "Circle", "Cross"},
        {PT_SWITCH_PRO, MC_EAST, "A button", "B button"},
        {PT_SWITCH_PRO, MC_SOUTH, "B button", "A button"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.pad << " " << row.confirm);
        EXPECT_EQ(menuAcceptLabel(row.pad, row.confirm), row.accept);
        EXPECT_EQ(menuBackLabel(row.pad, row.confirm), row.back);
    }
}

}  // namespace
}  // namespace input
}  // namespace vesk
