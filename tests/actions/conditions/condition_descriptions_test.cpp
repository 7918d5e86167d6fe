// What the library's conditions tell of themselves: controls, modes, dead zones and the binding
// text, without asking their devices or changing what they remember.
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include <vesk/input/action_conditions.h>
#include <vesk/input/gamepad.h>

#include "fake_devices.h"

namespace {

using namespace vesk::input;
using vesk::input::testing::FakeJoystick;
using vesk::input::testing::FakeKeyboard;
using vesk::input::testing::FakeMouse;

// The framework builds a new fixture for each test, so devices start with no presses and their
// query counts at zero. The pad gets as many buttons and axes as the enumerations name.
class ConditionDescriptions : public ::testing::Test {
protected:
    FakeKeyboard keyboard;
    FakeMouse mouse;
    FakeJoystick pad{GPB_COUNT, GPA_COUNT, 1};
};

TEST_F(ConditionDescriptions, GiveTheTextABindingFileHolds) {
    const struct {
        std::shared_ptr<ActionCondition> condition;
        Control control;
        int mode;
        float deadZone;
        const char* text;
    } rows[] = {
        {std::make_shared<KeyboardActionCondition>(&keyboard, KC_W, KAM_CONTINUOUS),
         {CTL_KEY, KC_W, 0},
         0,
         0.0f,
         "key_w,continuous"},
        {std::make_shared<KeyboardActionCondition>(&keyboard, KC_SPACE, KAM_PRESSED),
         {CTL_KEY, KC_SPACE, 0},
         1,
         0.0f,
         "key_space,pressed"},
        {std::make_shared<KeyboardActionCondition>(nullptr, KC_NUMPAD_ENTER, KAM_PRESSED_RELEASED),
         {CTL_KEY, KC_NUMPAD_ENTER, 0},
         3,
         0.0f,
         "key_numpad_enter,pressed_released"},
        {std::make_shared<MouseButtonActionCondition>(&mouse, MB_BUTTON1, KAM_RELEASED),
         {CTL_MOUSE_BUTTON, MB_BUTTON1, 0},
         2,
         0.0f,
         "mouse_right,released"},
        {std::make_shared<MouseMoveActionCondition>(&mouse, MMA_X, MMD_NEGATIVE, true),
         {CTL_MOUSE_MOVE, MMA_X, MMD_NEGATIVE},
         -1,
         0.0f,
         "mouse_move_left"},
        {std::make_shared<JoystickButtonActionCondition>(&pad, GPB_A, KAM_PRESSED),
         {CTL_PAD_BUTTON, GPB_A, 0},
         1,
         0.0f,
         "pad_a,pressed"},
        {std::make_shared<JoystickAxisActionCondition>(&pad, GPA_LEFT_Y, AXD_NEGATIVE, 0.25f, KAM_PRESSED),
         {CTL_PAD_AXIS, GPA_LEFT_Y, AXD_NEGATIVE},
         1,
         0.25f,
         "pad_left_stick_up,pressed,0.25"},
        {std::make_shared<JoystickAxisActionCondition>(&pad, GPA_LEFT_TRIGGER, AXD_POSITIVE, 0.0f),
         {CTL_PAD_AXIS, GPA_LEFT_TRIGGER, AXD_POSITIVE},
         0,
         0.0f,
         "pad_left_trigger,continuous,0"},
        {std::make_shared<JoystickStickActionCondition>(&pad, GPA_LEFT_X, GPA_LEFT_Y, 0.2f),
         {CTL_PAD_STICK, GPA_LEFT_X, GPA_LEFT_Y},
         0,
         0.2f,
         "pad_left_stick,continuous,0.2"},
        {std::make_shared<JoystickHatActionCondition>(&pad, 0, JoystickDevice::HAT_LEFT, KAM_CONTINUOUS),
         {CTL_PAD_HAT, 0, JoystickDevice::HAT_LEFT},
         0,
         0.0f,
         "pad_hat_0_left,continuous"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        BindingDescription description;
        ASSERT_TRUE(row.condition->describe(description));
        EXPECT_EQ(description.controls, std::vector<Control>{row.control});
        EXPECT_EQ(description.mode, row.mode);
        EXPECT_EQ(description.deadZone, row.deadZone);
        EXPECT_EQ(description.text, row.text);
    }
}

// Such conditions still say what they watch; only the line is missing.
TEST_F(ConditionDescriptions, GiveNoTextWhereNoLineCouldHoldTheBinding) {
    // Each row has some setting without a written form, such as a mode of 9 or an infinite dead
    // zone.
    const std::shared_ptr<ActionCondition> rows[] = {
        std::make_shared<KeyboardActionCondition>(&keyboard, static_cast<KeyCode>(0xFE), KAM_PRESSED),
        std::make_shared<KeyboardActionCondition>(&keyboard, KC_W, static_cast<KeyboardActionMode>(9)),
        std::make_shared<MouseMoveActionCondition>(&mouse, MMA_XYZ, MMD_POSITIVE, true),
        std::make_shared<JoystickAxisActionCondition>(&pad, GPA_LEFT_X, AXD_ANY, 1.0f),
        std::make_shared<JoystickStickActionCondition>(&pad, GPA_LEFT_X, GPA_LEFT_Y,
                                                       std::numeric_limits<float>::infinity()),
    };
    for (const auto& condition : rows) {
        BindingDescription description;
        // Old text must be cleared, or a description used again would pair one condition's
        // controls with another's line.
        description.text = "stale";
        ASSERT_TRUE(condition->describe(description));
        // The control is still reported, so a caller has to test the text itself and not rely on
        // the return value to know that there is a line.
        EXPECT_EQ(description.controls.size(), 1u);
        EXPECT_EQ(description.text, "");
    }
}

// The conditions are built before the input changes, so the presses and the movement are news to
// them. A condition in pressed mode uses up a press when it is evaluated; if describe did the
// same, the evaluations at the end would find nothing.
TEST_F(ConditionDescriptions, NeitherAskTheDeviceNorChangeWhatTheConditionRemembers) {
    KeyboardActionCondition key(&keyboard, KC_E, KAM_PRESSED);
    MouseMoveActionCondition move(&mouse, MMA_X, MMD_ANY, true);
    JoystickButtonActionCondition button(&pad, GPB_B, KAM_PRESSED);
    keyboard.press(KC_E);
    mouse.moveBy(40.0f, 0.0f);
    pad.press(GPB_B);
    // Entries made while setting up would otherwise be taken for questions asked by describe.
    mouse.log.clear();
    BindingDescription description;
    key.describe(description);
    move.describe(description);
    button.describe(description);
    EXPECT_EQ(keyboard.queries, 0);
    EXPECT_TRUE(mouse.log.empty());
    // The three counters can only grow, so a sum of 0 means that each of them is 0.
    EXPECT_EQ(pad.queries + pad.connectedQueries + pad.countQueries, 0);
    // These evaluations come last, because they do ask the devices and would spoil the counts
    // checked above.
    EXPECT_TRUE(key().first) << "the press is still there to be seen";
    EXPECT_TRUE(move().first);
    EXPECT_TRUE(button().first);
}

}  // namespace
