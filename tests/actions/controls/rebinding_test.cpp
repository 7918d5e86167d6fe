// Conditions made for a captured control, and the labels of described bindings.
#include <vesk/input/rebinding.h>

#include <gtest/gtest.h>

#include <vesk/input/action_map.h>
#include <vesk/input/interactions.h>

#include "fake_devices.h"

namespace vesk {
namespace input {
namespace {

using testing::FakeJoystick;
using testing::FakeKeyboard;
using testing::FakeMouse;

// Turns captured controls into conditions on fake devices, then reads each condition back through
// describe() and compares the text with a binding line. The fixture's device set is what every
// factory call in its tests works from, and each test gets a fresh one, so a key pressed in one
// test is not held in the next. Swap tests start from a described binding instead, replace one
// control in it and describe the result. The label tests need no devices: they fill in a
// description by hand and check the string shown for it.
class ConditionsForControl : public ::testing::Test {
protected:
    FakeKeyboard keyboard;
    FakeMouse mouse;
    FakeJoystick pad0{16, 6, 1};
    FakeJoystick pad1{16, 6, 1};
    // The null between the pads is deliberate: an empty slot must yield no condition, so a pad
    // control gives two conditions from these three entries. The clock is null too; tests with
    // timed forms set it in their own copy.
    BindingDevices devices{&keyboard, &mouse, {&pad0, nullptr, &pad1}, nullptr};
    FrameClock clock;
};

TEST_F(ConditionsForControl, MakesOneConditionPerDeviceThatDescribesAsItsLine) {
    const struct {
        Control control;
        KeyboardActionMode mode;
        std::size_t count;
        const char* text;
    } rows[] = {
        {{CTL_KEY, KC_E, 0}, KAM_PRESSED, 1, "key_e,pressed"},
        {{CTL_MOUSE_BUTTON, MB_BUTTON1, 0}, KAM_RELEASED, 1, "mouse_right,released"},
        {{CTL_MOUSE_MOVE, MMA_Z, MMD_POSITIVE}, KAM_PRESSED, 1, "mouse_wheel_up"},
        {{CTL_PAD_BUTTON, GPB_A, 0}, KAM_PRESSED, 2, "pad_a,pressed"},
        {{CTL_PAD_AXIS, GPA_RIGHT_TRIGGER, AXD_POSITIVE}, KAM_CONTINUOUS, 2, "pad_right_trigger,continuous,0.2"},
        {{CTL_PAD_HAT, 0, JoystickDevice::HAT_LEFT}, KAM_PRESSED, 2, "pad_hat_0_left,pressed"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const auto made = conditionsForControl(row.control, row.mode, devices);
        ASSERT_EQ(made.size(), row.count);
        for (const auto& condition : made) {
            BindingDescription description;
            ASSERT_TRUE(condition->describe(description));
            EXPECT_EQ(description.text, row.text);
        }
    }
}

TEST_F(ConditionsForControl, EachGamepadConditionWatchesItsOwnPad) {
    const auto made = conditionsForControl({CTL_PAD_BUTTON, GPB_B, 0}, KAM_CONTINUOUS, devices);
    ASSERT_EQ(made.size(), 2u);
    pad1.press(GPB_B);
    EXPECT_FALSE((*made[0])().first);
    EXPECT_TRUE((*made[1])().first);
}

TEST_F(ConditionsForControl, NothingWithoutTheDeviceOrForAControlWithoutAName) {
    const BindingDevices none;
    EXPECT_TRUE(conditionsForControl({CTL_KEY, KC_E, 0}, KAM_PRESSED, none).empty());
    EXPECT_TRUE(
        conditionsForControl({CTL_PAD_BUTTON, 0, 0}, KAM_PRESSED, BindingDevices{{}, {}, {nullptr}, {}}).empty());
    EXPECT_TRUE(conditionsForControl({CTL_KEY, 0x54, 0}, KAM_PRESSED, devices).empty());
    EXPECT_TRUE(conditionsForControl({CTL_PAD_BUTTON, 256, 0}, KAM_PRESSED, devices).empty());
    EXPECT_TRUE(conditionsForControl(Control{}, KAM_PRESSED, devices).empty());
}

TEST(BindingLabel, JoinsTheLabelsOfItsControls) {
    BindingDescription description;
    // No controls give an empty label, without a stray separator.
    EXPECT_EQ(bindingLabel(description), "");
    description.controls = {{CTL_KEY, KC_W, 0}};
    EXPECT_EQ(bindingLabel(description), "W");
    description.controls = {{CTL_MOUSE_BUTTON, MB_BUTTON0, 0}};
    EXPECT_EQ(bindingLabel(description), "Left mouse button");
    description.controls = {{CTL_KEY, KC_W, 0}, {CTL_KEY, KC_A, 0}, {CTL_KEY, KC_S, 0}, {CTL_KEY, KC_D, 0}};
    EXPECT_EQ(bindingLabel(description), "W / A / S / D");
}

// A French layout that knows only some of its keys.
class AzertyLabels : public KeyLabels {
public:
    std::string getKeyLabel(KeyCode key) const override {
        if (key == KC_W) return "Z";
        if (key == KC_A) return "Q";
        // An empty label means the layout does not know the key, and bindingLabel falls back to
        // its own name: S stays "S" below.
        return {};
    }
};

TEST(BindingLabel, TakesTheLayoutsLabelForKeysWhereItGivesOne) {
    const AzertyLabels layout;
    BindingDescription description;
    description.controls = {{CTL_KEY, KC_W, 0}, {CTL_KEY, KC_A, 0}, {CTL_KEY, KC_S, 0}, {CTL_MOUSE_BUTTON, 0, 0}};
    EXPECT_EQ(bindingLabel(description, &layout), "Z / Q / S / Left mouse button");
}

TEST(BindingLabel, LabelsPadControlsForThePadsType) {
    const AzertyLabels layout;
    BindingDescription description;
    description.controls = {{CTL_PAD_BUTTON, GPB_A, 0}, {CTL_KEY, KC_W, 0}};
    EXPECT_EQ(bindingLabel(description, &layout, PT_PS4), "Cross / Z");
    EXPECT_EQ(bindingLabel(description, nullptr, PT_SWITCH_PRO), "B button / W");
    EXPECT_EQ(bindingLabel(description, nullptr, PT_STANDARD), bindingLabel(description));
}

// One control swapped inside a form: the form, modes and numbers stay; what cannot bind gives none.
TEST_F(ConditionsForControl, SwapsOneControlInsideItsForm) {
    BindingDevices devices = this->devices;
    devices.clock = &clock;
    const Control e{CTL_KEY, KC_E, 0}, f{CTL_KEY, KC_F, 0};
    const struct {
        const char* text;
        Control from, to;
        const char* swapped;  // empty for none made
    } rows[] = {
        {"hold(key_e,continuous,1)", e, f, "hold(key_f,continuous,1)"},
        {"key_e,released", e, f, "key_f,released"},
        {"chord(key_e,pressed,key_lcontrol,continuous)",
         {CTL_KEY, KC_LCONTROL, 0},
         {CTL_KEY, KC_RCONTROL, 0},
         "chord(key_e,pressed,key_rcontrol,continuous)"},
        {"combo(key_e,continuous,key_e,continuous,key_q,continuous,0.2)", e, f,
         "combo(key_f,continuous,key_f,continuous,key_q,continuous,0.2)"},
        {"hold(key_e,continuous,1)", e, {CTL_PAD_BUTTON, 0, 0}, "hold(pad_a,continuous,1)"},
        {"hold(key_e,continuous,1)", f, e, ""},                              // E is not F
        {"hold(key_e,continuous,1)", e, {CTL_NONE, 0, 0}, ""},               // no name to write
        {"hold(key_e,pressed,1)", e, {CTL_MOUSE_MOVE, MMA_X, MMD_ANY}, ""},  // movement is never pressed
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        BindingDescription binding;
        binding.text = row.text;
        const std::vector<SharedPtr<ActionCondition>> made = conditionsWithControl(binding, row.from, row.to, devices);
        if (std::string(row.swapped).empty()) {
            EXPECT_TRUE(made.empty());
            continue;
        }
        ASSERT_FALSE(made.empty());
        BindingDescription again;
        ASSERT_TRUE(made.front()->describe(again));
        EXPECT_EQ(again.text, row.swapped);
    }
}

// F in place of E inside a hold, through the map: the binding keeps its place and the hold its time.
TEST_F(ConditionsForControl, ARebindInsideAHoldKeepsTheHold) {
    BindingDevices devices = this->devices;
    devices.clock = &clock;
    ActionMap map;
    // Q before and Z after the hold make a change of place visible: a replacement appended at the
    // end would be listed after Z.
    map.reg(ACTIONID_USE, new KeyboardActionCondition(&keyboard, KC_Q, KAM_PRESSED));
    const ConditionConnection hold = map.reg(
        ACTIONID_USE,
        new HoldInteraction(SharedPtr<ActionCondition>(new KeyboardActionCondition(&keyboard, KC_E, KAM_CONTINUOUS)),
                            &clock, 1.0));
    map.reg(ACTIONID_USE, new KeyboardActionCondition(&keyboard, KC_Z, KAM_PRESSED));
    const std::vector<ActionMap::ActionBindings> listed = map.listBindings();
    // Index 1 is the hold, the second binding registered for the action.
    const std::vector<SharedPtr<ActionCondition>> made =
        conditionsWithControl(listed[0].bindings[1].description, {CTL_KEY, KC_E, 0}, {CTL_KEY, KC_F, 0}, devices);
    ASSERT_EQ(made.size(), 1u);
    ASSERT_TRUE(map.replace(hold, made.front()).connected());
    std::vector<std::string> texts;
    const std::vector<ActionMap::ActionBindings> after = map.listBindings();
    for (const ActionMap::BindingInfo& info : after[0].bindings) texts.push_back(info.description.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"key_q,pressed", "hold(key_f,continuous,1)", "key_z,pressed"}));
    int fired = 0;
    map.subscribeToActionIdV(ACTIONID_USE, [&] { ++fired; });
    // Pressed only after the replacement, so the hold's time starts at frame 0.
    keyboard.press(KC_F);
    // The clock advances after the check, so frame n sees n/60 s: 0 s at frame 0, 59/60 s at frame
    // 59 with nothing fired yet, and the full second at frame 60, where the count becomes 1. A
    // hold that lost its time would fire earlier.
    for (int frame = 0; frame <= 60; ++frame) {
        map.update();
        EXPECT_EQ(fired, frame == 60 ? 1 : 0) << "frame " << frame;
        clock.advance(1.0 / 60.0);
    }
}

}  // namespace
}  // namespace input
}  // namespace vesk
