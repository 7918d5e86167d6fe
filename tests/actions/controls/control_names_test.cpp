// Control names and labels in both directions, and the public key names.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include <vesk/input/action_conditions.h>
#include <vesk/input/controls.h>
#include <vesk/input/device_features.h>
#include <vesk/input/gamepad.h>

namespace {

using namespace vesk::input;

// One control in its three forms: the name written in bindings, the value the code works with and
// the label shown to a player. A row is checked in both directions, so its name must be the one
// that controlName() writes back, not just one that can be read.
struct NameRow {
    const char* name;
    // The third field depends on the kind: 0 for keys and buttons, a way along the axis for
    // movement and pad axes, the second axis for a stick and a sum of direction values for a hat.
    // So {CTL_GAMEPAD_STICK, 6, 7} is the stick made of axes 6 and 7.
    Control control;
    const char* label;
};

// A sample of each family, the corners of the numbered ranges and names a player writes.
const NameRow kNameRows[] = {
    {"key_escape", {CTL_KEY, KC_ESCAPE, 0}, "Escape"},
    {"key_w", {CTL_KEY, KC_W, 0}, "W"},
    {"key_space", {CTL_KEY, KC_SPACE, 0}, "Space"},
    {"key_lshift", {CTL_KEY, KC_LSHIFT, 0}, "Left Shift"},
    {"key_numpad_enter", {CTL_KEY, KC_NUMPAD_ENTER, 0}, "Numpad Enter"},
    {"key_backslash", {CTL_KEY, KC_BACKSLASH, 0}, "\\"},
    {"key_wake", {CTL_KEY, KC_WAKE, 0}, "Wake"},
    {"mouse_left", {CTL_MOUSE_BUTTON, MB_BUTTON0, 0}, "Left mouse button"},
    {"mouse_right", {CTL_MOUSE_BUTTON, MB_BUTTON1, 0}, "Right mouse button"},
    {"mouse_middle", {CTL_MOUSE_BUTTON, MB_BUTTON2, 0}, "Middle mouse button"},
    {"mouse_x1", {CTL_MOUSE_BUTTON, MB_BUTTON3, 0}, "Mouse button 4"},
    {"mouse_x2", {CTL_MOUSE_BUTTON, MB_BUTTON4, 0}, "Mouse button 5"},
    {"mouse_move_left", {CTL_MOUSE_MOVE, MMA_X, MMD_NEGATIVE}, "Mouse left"},
    {"mouse_move_right", {CTL_MOUSE_MOVE, MMA_X, MMD_POSITIVE}, "Mouse right"},
    {"mouse_move_up", {CTL_MOUSE_MOVE, MMA_Y, MMD_NEGATIVE}, "Mouse up"},
    {"mouse_move_down", {CTL_MOUSE_MOVE, MMA_Y, MMD_POSITIVE}, "Mouse down"},
    {"mouse_move_x", {CTL_MOUSE_MOVE, MMA_X, MMD_ANY}, "Mouse horizontal"},
    {"mouse_move", {CTL_MOUSE_MOVE, MMA_XY, MMD_ANY}, "Mouse movement"},
    {"mouse_wheel_up", {CTL_MOUSE_MOVE, MMA_Z, MMD_POSITIVE}, "Wheel up"},
    {"mouse_wheel_down", {CTL_MOUSE_MOVE, MMA_Z, MMD_NEGATIVE}, "Wheel down"},
    {"mouse_wheel", {CTL_MOUSE_MOVE, MMA_Z, MMD_ANY}, "Mouse wheel"},
    {"mouse_look_left", {CTL_MOUSE_LOOK, MMA_X, MMD_NEGATIVE}, "Mouse look left"},
    {"mouse_look_right", {CTL_MOUSE_LOOK, MMA_X, MMD_POSITIVE}, "Mouse look right"},
    {"mouse_look_up", {CTL_MOUSE_LOOK, MMA_Y, MMD_NEGATIVE}, "Mouse look up"},
    {"mouse_look_down", {CTL_MOUSE_LOOK, MMA_Y, MMD_POSITIVE}, "Mouse look down"},
    {"mouse_look_x", {CTL_MOUSE_LOOK, MMA_X, MMD_ANY}, "Mouse look horizontal"},
    {"mouse_look_y", {CTL_MOUSE_LOOK, MMA_Y, MMD_ANY}, "Mouse look vertical"},
    {"mouse_look", {CTL_MOUSE_LOOK, MMA_XY, MMD_ANY}, "Mouse look"},
    {"pad_a", {CTL_PAD_BUTTON, GPB_A, 0}, "A button"},
    {"pad_y", {CTL_PAD_BUTTON, GPB_Y, 0}, "Y button"},
    {"pad_guide", {CTL_PAD_BUTTON, GPB_GUIDE, 0}, "Guide"},
    {"pad_right_stick_press", {CTL_PAD_BUTTON, GPB_RIGHT_STICK, 0}, "Right stick press"},
    {"pad_left_shoulder", {CTL_PAD_BUTTON, GPB_LEFT_SHOULDER, 0}, "Left shoulder"},
    {"pad_dpad_right", {CTL_PAD_BUTTON, GPB_DPAD_RIGHT, 0}, "D-pad right"},
    {"pad_misc", {CTL_PAD_BUTTON, GPB_MISC, 0}, "Misc button"},
    {"pad_left_stick_up", {CTL_PAD_AXIS, GPA_LEFT_Y, AXD_NEGATIVE}, "Left stick up"},
    {"pad_left_stick_down", {CTL_PAD_AXIS, GPA_LEFT_Y, AXD_POSITIVE}, "Left stick down"},
    {"pad_right_stick_left", {CTL_PAD_AXIS, GPA_RIGHT_X, AXD_NEGATIVE}, "Right stick left"},
    {"pad_right_stick_x", {CTL_PAD_AXIS, GPA_RIGHT_X, AXD_ANY}, "Right stick horizontal"},
    {"pad_left_trigger", {CTL_PAD_AXIS, GPA_LEFT_TRIGGER, AXD_POSITIVE}, "Left trigger"},
    {"pad_right_trigger", {CTL_PAD_AXIS, GPA_RIGHT_TRIGGER, AXD_POSITIVE}, "Right trigger"},
    {"pad_left_stick", {CTL_PAD_STICK, GPA_LEFT_X, GPA_LEFT_Y}, "Left stick"},
    {"pad_right_stick", {CTL_PAD_STICK, GPA_RIGHT_X, GPA_RIGHT_Y}, "Right stick"},
    // Numbered names, for controls without a fixed one.
    {"pad_button_16", {CTL_PAD_BUTTON, 16, 0}, "Button 16"},
    {"pad_button_255", {CTL_PAD_BUTTON, 255, 0}, "Button 255"},
    {"pad_axis_6_positive", {CTL_PAD_AXIS, 6, AXD_POSITIVE}, "Axis 6 +"},
    {"pad_axis_4_negative", {CTL_PAD_AXIS, GPA_LEFT_TRIGGER, AXD_NEGATIVE}, "Axis 4 -"},
    {"pad_axis_7", {CTL_PAD_AXIS, 7, AXD_ANY}, "Axis 7"},
    {"pad_stick_6_7", {CTL_PAD_STICK, 6, 7}, "Stick 6/7"},
    {"pad_hat_0_up", {CTL_PAD_HAT, 0, 4}, "Hat 0 up"},
    {"pad_hat_0_left", {CTL_PAD_HAT, 0, 1}, "Hat 0 left"},
    {"pad_hat_1_right_down", {CTL_PAD_HAT, 1, 10}, "Hat 1 down-right"},
    {"pad_hat_2_left_up", {CTL_PAD_HAT, 2, 5}, "Hat 2 up-left"},
};

TEST(ControlNames, NameLabelAndControlAgreeBothWays) {
    for (const NameRow& row : kNameRows) {
        SCOPED_TRACE(row.name);
        // Reading and writing are compared with the table separately. A plain round trip would
        // miss a mistake made the same way in both directions.
        EXPECT_EQ(controlFromName(row.name), row.control);
        EXPECT_EQ(controlName(row.control), row.name);
        EXPECT_EQ(controlLabel(row.control), row.label);
    }
}

TEST(ControlNames, NamesAreCaseInsensitive) {
    EXPECT_EQ(controlFromName("KEY_W"), (Control{CTL_KEY, KC_W, 0}));
    EXPECT_EQ(controlFromName("Mouse_Wheel_Up"), (Control{CTL_MOUSE_MOVE, MMA_Z, MMD_POSITIVE}));
    EXPECT_EQ(controlFromName("PAD_LEFT_STICK"), (Control{CTL_PAD_STICK, GPA_LEFT_X, GPA_LEFT_Y}));
    EXPECT_EQ(controlFromName("Pad_Hat_3_Right_Up"), (Control{CTL_PAD_HAT, 3, 6}));
}

// A standard control's numbered name reaches it too; its fixed name is the one written back.
TEST(ControlNames, NumberedNamesOfStandardControlsGiveTheFixedName) {
    // For example, "pad_axis_5_positive" reads as axis 5 in the positive direction, which is the
    // right trigger's pull, so "pad_right_trigger" is written back. Axis 4 negative has no fixed
    // name and keeps its numbered one, as the table above shows.
    const struct {
        const char* numbered;
        const char* fixed;
    } rows[] = {
        {"pad_button_0", "pad_a"},
        {"pad_button_15", "pad_misc"},
        {"pad_axis_1_negative", "pad_left_stick_up"},
        {"pad_axis_5_positive", "pad_right_trigger"},
        {"pad_axis_2", "pad_right_stick_x"},
        {"pad_stick_0_1", "pad_left_stick"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.numbered);
        EXPECT_EQ(controlName(controlFromName(row.numbered)), row.fixed);
    }
}

TEST(ControlNames, TextThatNamesNoControlGivesNone) {
    // Mostly near misses. A family prefix alone is no name, and spaces are not trimmed. A number
    // has one spelling: no sign, no leading zero, nothing after it and nothing above 255. Hat
    // directions come in one order, so "left_up" is a name and "up_left" is not. Text after a
    // complete name, such as ",pressed", spoils it too.
    const char* const rows[] = {
        "",
        "key_",
        "w",
        "key_w ",
        " key_w",
        "key_spce",
        "mouse_",
        "mouse_button",
        "mouse_x3",
        "mouse_move_z",
        "mouse_look_z",
        "mouse_look_wheel",
        "mouse_look_",
        "pad_",
        "pad_c",
        "pad_left_stick_",
        "pad_button_",
        "pad_button_256",
        "pad_button_-1",
        "pad_button_+1",
        "pad_button_01",
        "pad_button_1x",
        "pad_button_1000",
        "pad_axis_3_up",
        "pad_axis_3_",
        "pad_stick_1",
        "pad_stick_1_",
        "pad_hat_0",
        "pad_hat_0_centered",
        "pad_hat_0_up_left",
        "pad_hat__up",
        "joy_button_1",
        "pad_a,pressed",
    };
    for (const char* row : rows) {
        SCOPED_TRACE(row);
        EXPECT_EQ(controlFromName(row), Control{});
    }
    // Far longer than a real name, so the length itself must do no harm.
    EXPECT_EQ(controlFromName(std::string(1000, 'k')), Control{});
    // The length of 6 keeps the zero byte as part of the string. A comparison that stopped at the
    // zero would see "key_w" and accept it; the whole string has to match.
    EXPECT_EQ(controlFromName(std::string("key_w\0", 6)), Control{});
}

TEST(ControlNames, ControlsWithoutANameGiveEmptyText) {
    const Control rows[] = {
        {},
        {CTL_KEY, KC_UNASSIGNED, 0},
        {CTL_KEY, 0x54, 0},  // a DirectInput code the table does not name
        {CTL_KEY, 256, 0},
        {CTL_KEY, KC_W, 1},
        {CTL_MOUSE_BUTTON, 5, 0},
        {CTL_MOUSE_MOVE, MMA_XYZ, MMD_ANY},
        {CTL_MOUSE_MOVE, MMA_XY, MMD_POSITIVE},
        {CTL_MOUSE_LOOK, MMA_Z, MMD_ANY},
        {CTL_MOUSE_LOOK, MMA_XY, MMD_POSITIVE},
        {CTL_PAD_BUTTON, -1, 0},
        {CTL_PAD_BUTTON, 256, 0},
        {CTL_PAD_AXIS, 0, 3},
        {CTL_PAD_STICK, 0, 256},
        {CTL_PAD_HAT, 0, 16},  // centred is no direction
        {CTL_PAD_HAT, 0, 3},
        {static_cast<ControlKind>(99), 0, 0},
    };
    for (const Control& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.kind << "/" << row.index << "/" << row.direction);
        EXPECT_EQ(controlName(row), "");
        EXPECT_EQ(controlLabel(row), "");
    }
}

// Every listed name reads back to a control whose name it is, and no two name one control.
TEST(ControlNames, EveryListedNameRoundTrips) {
    const std::vector<std::string> names = controlNames();
    // Kept across the whole loop so that each control can be compared with those before it. Being
    // in a std::set, Control needs an ordering that tells different controls apart.
    std::set<Control> controls;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const Control control = controlFromName(name);
        EXPECT_NE(control.kind, CTL_NONE);
        // The listed name must be the preferred one. A second spelling for the same control, such
        // as "pad_button_0" for "pad_a", would read correctly but fail here.
        EXPECT_EQ(controlName(control), name);
        EXPECT_FALSE(controlLabel(control).empty());
        // insert() returns false in second when the control is already in the set, which means
        // that two listed names stand for it.
        EXPECT_TRUE(controls.insert(control).second);
    }
    // Searching backwards from position 0 can match at the start only, so this is a test for the
    // prefix. The exact count notices a key dropped from the list, which the loop above cannot;
    // adding or removing a key name means changing the number too.
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.rfind("key_", 0) == 0; }),
              132);
}

// One hand's movement moves look and the pointer alike, so a layer that takes one takes the
// other along the same axis and way; the wheel and the buttons are apart from both.
TEST(ControlsOverlap, MouseLookAndMovementOverlapAlongTheSameAxisAndWay) {
    // Two controls overlap when they share an axis and a way along it. Look left and move x share
    // the x axis, and "any" takes in left. Look left and move right share the axis but go opposite
    // ways. Look x and look y have no axis in common, and the wheel is a third axis outside the x
    // and y that mouse look covers.
    const struct {
        const char *a, *b;
        bool overlap;
    } rows[] = {
        {"mouse_look", "mouse_look_x", true},           {"mouse_look", "mouse_move", true},
        {"mouse_look_x", "mouse_move_left", true},      {"mouse_look_left", "mouse_move_x", true},
        {"mouse_look_up", "mouse_move", true},          {"mouse_look_left", "mouse_look_right", false},
        {"mouse_look_left", "mouse_move_right", false}, {"mouse_look_x", "mouse_look_y", false},
        {"mouse_look", "mouse_wheel", false},           {"mouse_look", "mouse_left", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.a) + " and " + row.b);
        EXPECT_EQ(controlsOverlap(controlFromName(row.a), controlFromName(row.b)), row.overlap);
        // Asked again with the two swapped, since the answer must not depend on which control
        // comes first.
        EXPECT_EQ(controlsOverlap(controlFromName(row.b), controlFromName(row.a)), row.overlap);
    }
}

// What a prompt shows for one control on each family of pads: the pad's own names where its
// layout differs by position (Nintendo's A is east), the common ones elsewhere.
TEST(ControlLabelsByPad, FollowThePadsLayout) {
    const Control south{CTL_PAD_BUTTON, GPB_A, 0}, east{CTL_PAD_BUTTON, GPB_B, 0};
    const Control west{CTL_PAD_BUTTON, GPB_X, 0}, north{CTL_PAD_BUTTON, GPB_Y, 0};
    const Control start{CTL_PAD_BUTTON, GPB_START, 0}, back{CTL_PAD_BUTTON, GPB_BACK, 0};
    const Control trigger{CTL_PAD_AXIS, GPA_RIGHT_TRIGGER, AXD_POSITIVE};
    const struct {
        PadType pad;
        const char *south, *east, *west, *north, *start, *back, *trigger;
    } rows[] = {
        {PT_PS5, "Cross", "Circle", "Square", "Triangle", "Options", "Create", "R2"},
        {PT_PS4, "Cross", "Circle", "Square", "Triangle", "Options", "Share", "R2"},
        {PT_PS3, "Cross", "Circle", "Square", "Triangle", "Start", "Select", "R2"},
        {PT_SWITCH_PRO, "B button", "A button", "Y button", "X button", "Plus", "Minus", "ZR"},
        {PT_JOYCON_PAIR, "B button", "A button", "Y button", "X button", "Plus", "Minus", "ZR"},
        {PT_XBOX_ONE, "A button", "B button", "X button", "Y button", "Start", "Back", "Right trigger"},
        {PT_STANDARD, "A button", "B button", "X button", "Y button", "Start", "Back", "Right trigger"},
        {PT_JOYCON_LEFT, "A button", "B button", "X button", "Y button", "Start", "Back", "Right trigger"},
        {PT_NOT_STANDARD, "A button", "B button", "X button", "Y button", "Start", "Back", "Right trigger"},
        {static_cast<PadType>(99), "A button", "B button", "X button", "Y button", "Start", "Back", "Right trigger"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(padTypeName(row.pad));
        EXPECT_EQ(controlLabel(south, row.pad), row.south);
        EXPECT_EQ(controlLabel(east, row.pad), row.east);
        EXPECT_EQ(controlLabel(west, row.pad), row.west);
        EXPECT_EQ(controlLabel(north, row.pad), row.north);
        EXPECT_EQ(controlLabel(start, row.pad), row.start);
        EXPECT_EQ(controlLabel(back, row.pad), row.back);
        EXPECT_EQ(controlLabel(trigger, row.pad), row.trigger);
    }
}

TEST(ControlLabelsByPad, LeaveOtherControlsAsTheyAre) {
    const Control others[] = {
        {CTL_KEY, KC_W, 0},
        {CTL_MOUSE_BUTTON, MB_BUTTON0, 0},
        {CTL_PAD_BUTTON, GPB_DPAD_UP, 0},
        {CTL_PAD_BUTTON, 20, 0},
        {CTL_PAD_AXIS, GPA_LEFT_X, AXD_ANY},
        {CTL_PAD_AXIS, GPA_RIGHT_TRIGGER, AXD_ANY},  // the whole axis, not the trigger's pull
        {CTL_PAD_STICK, GPA_LEFT_X, GPA_LEFT_Y},
        {CTL_KEY, GPB_A, 0},  // a key whose code is a pad button's index
        Control{},
    };
    for (const Control& control : others) {
        SCOPED_TRACE(controlName(control));
        for (PadType pad : {PT_PS5, PT_SWITCH_PRO}) EXPECT_EQ(controlLabel(control, pad), controlLabel(control));
    }
}

TEST(KeyNamesPublic, NamesAndCodesBothWays) {
    // Samples of the key names by themselves, without a Control around them. They are the same
    // "key_" names that controlFromName() reads.
    const struct {
        const char* name;
        KeyCode code;
    } rows[] = {
        {"key_escape", KC_ESCAPE},     {"key_space", KC_SPACE},
        {"key_vertical", KC_VERTICAL}, {"key_numpad_colon_portugese", KC_NUMPAD_COLON_PORTUGESE},
        {"key_pgdown", KC_PGDOWN},     {"key_wake", KC_WAKE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(keyFromName(row.name), row.code);
        EXPECT_EQ(keyName(row.code), row.name);
    }
    // Case is ignored here as it is for control names.
    EXPECT_EQ(keyFromName("KEY_SPACE"), KC_SPACE);
    // The prefix is required, so "space" is no key, and a trailing space is not trimmed.
    // "mouse_left" and "pad_a" do name controls, but not keys.
    for (const char* unknown : {"", "key_", "space", "key_space ", "mouse_left", "pad_a"}) {
        SCOPED_TRACE(unknown);
        // KC_UNASSIGNED is the answer for "no such key". A caller has to check for it, because
        // nothing else reports the failure.
        EXPECT_EQ(keyFromName(unknown), KC_UNASSIGNED);
    }
    // The "no key" code has no name, so an unknown name turned into a code and back gives empty
    // text.
    EXPECT_EQ(keyName(KC_UNASSIGNED), "");
    EXPECT_EQ(keyName(static_cast<KeyCode>(0x54)), "");
    // Codes outside the named ones give empty text, whether they fall in a gap like 0x54 or below
    // zero. A negative code must not end up as an index into a table.
    EXPECT_EQ(keyName(static_cast<KeyCode>(-1)), "");
}

}  // namespace
