// Code written against the old names still builds, with deprecation warnings, and means the same.
// Built with -Wno-error=deprecated-declarations; the test beside it checks that the warnings come.
#include <vesk/input/control_capture.h>
#include <vesk/input/controls.h>
#include <vesk/input/device_features.h>
#include <vesk/input/gamepad.h>
#include <vesk/input/key_labels.h>
#include <vesk/input/loading.h>
#include <vesk/input/motion_conditions.h>
#include <vesk/input/player_bindings.h>
#include <vesk/input/rebinding.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fake_devices.h"

namespace vesk {
namespace input {
namespace {

TEST(DeprecatedNames, TheOldCaptureStatesAreTheNewOnes) {
    testing::FakeKeyboard keyboard;
    ControlCapture capture(&keyboard, nullptr);
    EXPECT_EQ(capture.state(), CAPTURE_IDLE);
    capture.start();
    EXPECT_EQ(capture.state(), CAPTURE_LISTENING);
    keyboard.press(KC_J);
    EXPECT_EQ(capture.update(), CAPTURE_CAPTURED);
    capture.start();
    capture.cancel();
    EXPECT_EQ(capture.state(), CAPTURE_CANCELLED);
}

TEST(DeprecatedNames, TheOldHeadersStillOfferTheirCalls) {
    testing::FakeKeyboard keyboard;
    const BindingDevices devices{&keyboard, nullptr, {}, nullptr};
    const auto conditions = conditionsForControl({CTL_KEY, KC_J, 0}, KAM_PRESSED, devices);
    ASSERT_EQ(conditions.size(), 1u);
    BindingDescription description;
    ASSERT_TRUE(conditions.front()->describe(description));
    EXPECT_EQ(bindingLabel(description, findKeyLabels(&keyboard)), "J");
}

TEST(DeprecatedNames, TheLoadCallbackTypeStillNamesTheCallbackOfLoadFromFile) {
    int calls = 0;
    const ActionMap::Callback callback = [&](const ConditionConnection&) { ++calls; };
    ActionMap map;
    std::istringstream in("");
    EXPECT_TRUE(loadBindings(map, in, BindingDevices{}, callback));
    EXPECT_EQ(calls, 0);
}

// The 0.2 words for the standard pad name the same things as "pad" does.
TEST(DeprecatedNames, TheOldGamepadNamesAreThePadOnes) {
    const GamepadButton button = GPB_Y;
    const GamepadAxis axis = GPA_RIGHT_X;
    EXPECT_EQ(controlName({CTL_GAMEPAD_BUTTON, button, 0}), controlName({CTL_PAD_BUTTON, GPB_Y, 0}));
    EXPECT_EQ(controlName({CTL_GAMEPAD_AXIS, axis, AXD_POSITIVE}), "pad_right_stick_right");
    EXPECT_EQ(controlName({CTL_GAMEPAD_STICK, GPA_LEFT_X, GPA_LEFT_Y}), "pad_left_stick");
    const ControlKind kinds[][2] = {{CTL_GAMEPAD_BUTTON, CTL_PAD_BUTTON}, {CTL_GAMEPAD_AXIS, CTL_PAD_AXIS},
                                    {CTL_GAMEPAD_STICK, CTL_PAD_STICK},   {CTL_GAMEPAD_HAT, CTL_PAD_HAT},
                                    {CTL_GAMEPAD_GYRO, CTL_PAD_GYRO},     {CTL_GAMEPAD_TILT, CTL_PAD_TILT}};
    for (const auto& kind : kinds) EXPECT_EQ(kind[0], kind[1]);

    testing::FakePad pad;
    testing::FakeJoystick raw;
    EXPECT_TRUE(isStandardGamepad(&pad));
    EXPECT_FALSE(isStandardGamepad(&raw));
    EXPECT_FALSE(isStandardGamepad(nullptr));

    testing::FakeKeyboard keyboard;
    ControlCapture capture(&keyboard, nullptr, {&raw, &pad});
    capture.start();
    pad.press(GPB_A);
    EXPECT_EQ(capture.update(), CPS_CAPTURED);
    EXPECT_EQ(capture.gamepad(), 1);
    EXPECT_EQ(capture.gamepad(), capture.getPad());
}

// The enumerators renamed to their enumeration's initials, and the readers renamed beside their
// setters, mean what they meant.
TEST(DeprecatedNames, TheOldPrefixesAndReadersAreTheNewOnes) {
    const ActionCombining combining[][2] = {{ACB_FIRST, AC_FIRST}, {ACB_LARGEST, AC_LARGEST}, {ACB_SUM, AC_SUM}};
    for (const auto& pair : combining) EXPECT_EQ(pair[0], pair[1]);
    const ActionPhase phases[][2] = {{ACP_STARTED, AP_STARTED},
                                     {ACP_PERFORMED, AP_PERFORMED},
                                     {ACP_ENDED, AP_ENDED},
                                     {ACP_CANCELLED, AP_CANCELLED},
                                     {ACP_PROGRESSED, AP_PROGRESSED}};
    for (const auto& pair : phases) EXPECT_EQ(pair[0], pair[1]);
    const GyroAxis gyro[][2] = {{GYA_X, GA_X}, {GYA_Y, GA_Y}, {GYA_Z, GA_Z}, {GYA_AIM, GA_AIM}};
    for (const auto& pair : gyro) EXPECT_EQ(pair[0], pair[1]);
    const TiltAxis tilt[][2] = {{TLA_X, TA_X}, {TLA_Y, TA_Y}, {TLA_XY, TA_XY}};
    for (const auto& pair : tilt) EXPECT_EQ(pair[0], pair[1]);
    EXPECT_EQ(controlName({CTL_PAD_GYRO, GYA_AIM, 0}), controlName({CTL_PAD_GYRO, GA_AIM, 0}));

    testing::FakeKeyboard keyboard;
    ControlCapture capture(&keyboard, nullptr);
    capture.setAxisThreshold(0.75f);
    capture.setCancelControl({CTL_KEY, KC_ESCAPE, 0});
    EXPECT_EQ(capture.axisThreshold(), 0.75f);
    EXPECT_EQ(capture.axisThreshold(), capture.getAxisThreshold());
    EXPECT_EQ(capture.cancelControl(), (Control{CTL_KEY, KC_ESCAPE, 0}));
    EXPECT_EQ(capture.cancelControl(), capture.getCancelControl());
}

// Each 0.2 loader answers as the verb it forwards to, on a file that binds and one that is not there.
TEST(DeprecatedNames, TheOldLoadersAnswerAsTheVerbs) {
    const ActionId jump(30001, "jump");
    testing::FakeKeyboard keyboard;
    const BindingDevices devices{&keyboard, nullptr, {}, nullptr};
    const std::string text = "jump=key_space\njump=key_nope\n";
    const std::string missing = "/nonexistent/vesk-bindings.txt";
    LoadReport report;
    {
        ActionMap map;
        std::istringstream in(text);
        EXPECT_TRUE(loadBindings(map, in, devices));
        EXPECT_EQ(map.listBindings().size(), 1u);
        EXPECT_FALSE(loadBindings(map, missing, devices));
    }
    {
        ActionMap map;
        std::istringstream in(text);
        EXPECT_TRUE(loadBindings(map, in, devices, report));
        EXPECT_EQ(report.linesBound, 1u);
        EXPECT_EQ(report.linesUnbound, 1u);
        EXPECT_FALSE(loadBindings(map, missing, devices, report));
        EXPECT_EQ(report.status, BFS_MISSING);
    }
    {
        ActionMap map;
        std::istringstream in(text), again(text);
        EXPECT_TRUE(reloadBindings(map, in, devices, report));
        EXPECT_TRUE(reloadBindings(map, again, devices, report));
        ASSERT_EQ(map.listBindings().size(), 1u);
        EXPECT_EQ(map.listBindings().front().bindings.size(), 1u);  // replaced, not added
        EXPECT_FALSE(reloadBindings(map, missing, devices, report));
        EXPECT_EQ(report.status, BFS_MISSING);
    }
    {
        ActionMap map;
        PlayerBindings player;
        std::istringstream in(text);
        EXPECT_TRUE(player.load(map, in, devices));
        EXPECT_EQ(player.load(map, missing, devices), PFR_MISSING);
        EXPECT_EQ(player.load(map, missing, devices, report), PFR_MISSING);
        EXPECT_EQ(player.load(map, "/dev/zero", devices, report), PFR_UNREADABLE);
        EXPECT_EQ(report.status, BFS_DEVICE);
        std::istringstream mine("jump=key_j\n");
        EXPECT_TRUE(player.load(map, mine, devices, report));
        EXPECT_EQ(report.linesBound, 1u);
    }
    std::istringstream in(text);
    std::vector<BindingLineOutcome> outcomes;
    EXPECT_TRUE(explainBindingFile(
        in, [&](const BindingLineExplanation& line, std::size_t) { outcomes.push_back(line.outcome); }));
    EXPECT_EQ(outcomes, (std::vector<BindingLineOutcome>{BLO_BINDS, BLO_UNKNOWN_KEY}));
}

}  // namespace
}  // namespace input
}  // namespace vesk
