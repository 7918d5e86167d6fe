// The capture of the next control that goes down: what ends it, what it ignores, odd devices.
#include <vesk/input/control_capture.h>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "fake_devices.h"

namespace vesk {
namespace input {
namespace {

using testing::FakeJoystick;
using testing::FakeKeyboard;
using testing::FakeMouse;

// A keyboard, a five-button mouse and two standard pads, all watched by one capture.
struct Rig {
    // The devices stand above the capture because it is built from their addresses. Each pad has
    // 16 buttons, 6 axes and one hat.
    FakeKeyboard keyboard;
    FakeMouse mouse{5};
    FakeJoystick pad0{16, 6, 1};
    FakeJoystick pad1{16, 6, 1};
    ControlCapture capture{&keyboard, &mouse, {&pad0, &pad1}};
};

// Inheriting from Rig lets the test bodies name the devices and the capture directly. The table
// test below makes its own Rig instead, one for each row.
class ControlCaptureTest : public ::testing::Test, protected Rig {};

TEST(ControlCapture, ReportsEachKindOfControlAtTheFrameItGoesDown) {
    struct Row {
        const char* what;
        std::function<void(Rig&)> act;
        Control expected;
        int gamepad;
    };
    const Row rows[] = {
        {"key", [](Rig& t) { t.keyboard.press(KC_SPACE); }, {CTL_KEY, KC_SPACE, 0}, -1},
        {"mouse button", [](Rig& t) { t.mouse.press(MB_BUTTON3); }, {CTL_MOUSE_BUTTON, 3, 0}, -1},
        {"pad button", [](Rig& t) { t.pad1.press(GPB_Y); }, {CTL_PAD_BUTTON, GPB_Y, 0}, 1},
        {"axis positive",
         [](Rig& t) { t.pad0.setAxis(GPA_RIGHT_TRIGGER, 0.9f); },
         {CTL_PAD_AXIS, GPA_RIGHT_TRIGGER, AXD_POSITIVE},
         0},
        {"axis negative",
         [](Rig& t) { t.pad1.setAxis(GPA_LEFT_Y, -0.7f); },
         {CTL_PAD_AXIS, GPA_LEFT_Y, AXD_NEGATIVE},
         1},
        {"hat",
         [](Rig& t) { t.pad0.setHat(0, JoystickDevice::HAT_LEFT); },
         {CTL_PAD_HAT, 0, JoystickDevice::HAT_LEFT},
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Rig fresh;
        fresh.capture.start();
        EXPECT_EQ(fresh.capture.update(), CPS_LISTENING);
        row.act(fresh);
        EXPECT_EQ(fresh.capture.update(), CPS_CAPTURED);
        EXPECT_EQ(fresh.capture.control(), row.expected);
        EXPECT_EQ(fresh.capture.getPad(), row.gamepad);
    }
}

TEST(ControlCapture, FromTheBindingContextWatchesItsDevicesInItsOrder) {
    FakeKeyboard keyboard;
    FakeMouse mouse{5};
    FakeJoystick pad{16, 6, 1};
    const BindingDevices devices{&keyboard, &mouse, {nullptr, &pad}, nullptr};
    ControlCapture capture(devices);

    capture.start();
    pad.press(GPB_A);
    mouse.press(MB_BUTTON1);
    EXPECT_EQ(capture.update(), CPS_CAPTURED);
    EXPECT_EQ(capture.control(), (Control{CTL_MOUSE_BUTTON, MB_BUTTON1, 0}));
    EXPECT_EQ(capture.getPad(), -1);

    capture.start();
    pad.press(GPB_B);
    EXPECT_EQ(capture.update(), CPS_CAPTURED);
    EXPECT_EQ(capture.control(), (Control{CTL_PAD_BUTTON, GPB_B, 0}));
    EXPECT_EQ(capture.getPad(), 1);  // its place in the list, the null entry counted
}

TEST_F(ControlCaptureTest, IgnoresWhatWasHeldAtTheStartUntilPressedAgain) {
    keyboard.press(KC_W);
    mouse.press(MB_BUTTON0);
    pad0.press(GPB_A);
    pad0.setAxis(GPA_LEFT_TRIGGER, -1.0f);  // some pads rest their triggers at -1
    pad0.setHat(0, JoystickDevice::HAT_UP);
    capture.start();
    EXPECT_EQ(capture.update(), CPS_LISTENING);
    EXPECT_EQ(capture.update(), CPS_LISTENING);

    // The update after the release is what lets the capture see the key up; without it the next
    // press would look like the same hold. The other controls stay held throughout and do not end
    // the capture.
    keyboard.release(KC_W);
    EXPECT_EQ(capture.update(), CPS_LISTENING);
    keyboard.press(KC_W);
    EXPECT_EQ(capture.update(), CPS_CAPTURED);
    EXPECT_EQ(capture.control(), (Control{CTL_KEY, KC_W, 0}));
}

TEST_F(ControlCaptureTest, AHatRolledToADiagonalReportsTheNewDirectionOnly) {
    pad0.setHat(0, JoystickDevice::HAT_UP);
    capture.start();
    pad0.setHat(0, JoystickDevice::HAT_RIGHTUP);
    EXPECT_EQ(capture.update(), CPS_CAPTURED);
    EXPECT_EQ(capture.control(), (Control{CTL_PAD_HAT, 0, JoystickDevice::HAT_RIGHT}));
}

TEST_F(ControlCaptureTest, AnAxisCountsOnlyStrictlyPastTheThreshold) {
    capture.setAxisThreshold(0.6f);
    capture.start();
    pad0.setAxis(GPA_LEFT_X, 0.6f);
    EXPECT_EQ(capture.update(), CPS_LISTENING);
    pad0.setAxis(GPA_LEFT_X, 0.61f);
    EXPECT_EQ(capture.update(), CPS_CAPTURED);

    capture.setAxisThreshold(7.0f);  // clamped to 1: a full push never counts
    EXPECT_EQ(capture.getAxisThreshold(), 1.0f);
    capture.setAxisThreshold(std::nanf(""));
    EXPECT_EQ(capture.getAxisThreshold(), 1.0f);
}

TEST_F(ControlCaptureTest, SeveralControlsInOneFrameGiveTheKeyboardFirstThenLowerIndices) {
    capture.start();
    pad0.press(GPB_A);
    mouse.press(MB_BUTTON1);
    keyboard.press(KC_Z);
    keyboard.press(KC_E);
    EXPECT_EQ(capture.update(), CPS_CAPTURED);
    EXPECT_EQ(capture.control(), (Control{CTL_KEY, KC_E, 0}));

    capture.start();
    pad1.press(GPB_B);
    pad0.press(GPB_X);
    EXPECT_EQ(capture.update(), CPS_CAPTURED);
    EXPECT_EQ(capture.control(), (Control{CTL_PAD_BUTTON, GPB_X, 0}));
    EXPECT_EQ(capture.getPad(), 0);
}

TEST(ControlCapture, ControlsThatABindingFileCannotNameAreIgnored) {
    FakeKeyboard keyboard;
    FakeMouse mouse(8);
    FakeJoystick pad(300, 0, 0);
    ControlCapture capture(&keyboard, &mouse, {&pad});
    capture.start();
    keyboard.press(static_cast<KeyCode>(0x54));  // a code between named keys
    keyboard.press(KC_UNASSIGNED);
    mouse.press(6);  // past mouse_x2
    pad.press(256);  // past pad_button_255
    EXPECT_EQ(capture.update(), CPS_LISTENING);
    pad.press(255);
    EXPECT_EQ(capture.update(), CPS_CAPTURED);
    EXPECT_EQ(capture.control(), (Control{CTL_PAD_BUTTON, 255, 0}));
}

TEST_F(ControlCaptureTest, TheCancelControlCancelsAndCapturesNothing) {
    capture.setCancelControl({CTL_KEY, KC_ESCAPE, 0});
    capture.start();
    keyboard.press(KC_ESCAPE);
    EXPECT_EQ(capture.update(), CPS_CANCELLED);
    EXPECT_EQ(capture.control(), Control{});
    EXPECT_EQ(capture.getPad(), -1);

    // Held at the start, the cancel key cancels only once pressed again.
    capture.start();
    EXPECT_EQ(capture.update(), CPS_LISTENING);
    capture.setCancelControl({CTL_PAD_BUTTON, GPB_B, 0});
    pad1.press(GPB_B);
    EXPECT_EQ(capture.update(), CPS_CANCELLED);
}

TEST_F(ControlCaptureTest, AnEndedCaptureAsksNoDeviceUntilStartedAgain) {
    EXPECT_EQ(capture.update(), CPS_IDLE);
    EXPECT_EQ(keyboard.queries, 0);

    capture.start();
    keyboard.press(KC_Q);
    ASSERT_EQ(capture.update(), CPS_CAPTURED);
    // The count is kept so that the next update can be shown to ask the keyboard nothing: R goes
    // down, but the state and the captured Q stay as they were.
    const int queries = keyboard.queries;
    keyboard.press(KC_R);
    EXPECT_EQ(capture.update(), CPS_CAPTURED);
    EXPECT_EQ(capture.control(), (Control{CTL_KEY, KC_Q, 0}));
    EXPECT_EQ(keyboard.queries, queries);

    capture.cancel();  // only a listening capture can be cancelled
    EXPECT_EQ(capture.state(), CPS_CAPTURED);
    capture.start();
    // A new start clears the last result before anything else is captured.
    EXPECT_EQ(capture.control(), Control{});
    capture.cancel();
    EXPECT_EQ(capture.update(), CPS_CANCELLED);
}

TEST(ControlCapture, WithoutDevicesListensUntilCancelled) {
    // No keyboard, no mouse and one null pad: each has to be passed over, and the capture keeps
    // listening.
    ControlCapture capture(nullptr, nullptr, {nullptr});
    capture.start();
    EXPECT_EQ(capture.update(), CPS_LISTENING);
    capture.cancel();
    EXPECT_EQ(capture.update(), CPS_CANCELLED);
}

TEST_F(ControlCaptureTest, ADisconnectedDeviceCapturesNothingAndItsReturnCountsAsHeld) {
    capture.start();
    const int queriesAtStart = pad0.queries;
    pad0.connected = false;
    pad0.press(GPB_A);  // what a gone device would answer must not matter
    keyboard.connected = false;
    keyboard.press(KC_F);
    EXPECT_EQ(capture.update(), CPS_LISTENING);
    EXPECT_EQ(pad0.queries, queriesAtStart);

    pad0.connected = true;  // back, with A held: taken as held
    keyboard.connected = true;
    EXPECT_EQ(capture.update(), CPS_LISTENING);
    pad0.release(GPB_A);
    EXPECT_EQ(capture.update(), CPS_LISTENING);
    pad0.press(GPB_A);
    EXPECT_EQ(capture.update(), CPS_CAPTURED);
    EXPECT_EQ(capture.control(), (Control{CTL_PAD_BUTTON, GPB_A, 0}));
}

TEST(ControlCapture, ControlsAPadGainsWhileListeningCountOnlyOncePressedAfterwards) {
    FakeJoystick small(2, 0, 0);
    ControlCapture onSmall(nullptr, nullptr, {&small});
    onSmall.start();
    small.buttons = {false, false, true};  // a third button appears, already down
    EXPECT_EQ(onSmall.update(), CPS_LISTENING);
    small.buttons[2] = false;
    EXPECT_EQ(onSmall.update(), CPS_LISTENING);
    small.buttons[2] = true;
    EXPECT_EQ(onSmall.update(), CPS_CAPTURED);
    EXPECT_EQ(onSmall.control(), (Control{CTL_PAD_BUTTON, 2, 0}));
}

// What the header promises a game that pauses its map while capturing: restarted, the map takes
// the captured key as held, and the key's old action fires only at its next press.
TEST_F(ControlCaptureTest, AMapRestartedAfterTheCaptureDoesNotTakeTheHeldKeyAsAPress) {
    ActionMap map;
    int uses = 0;
    map.reg(ACTIONID_USE, new KeyboardActionCondition(&keyboard, KC_E, KAM_PRESSED));
    map.subscribeToActionIdV(ACTIONID_USE, [&] { ++uses; });
    map.start();
    capture.start();
    keyboard.press(KC_E);
    ASSERT_EQ(capture.update(), CPS_CAPTURED);
    // The map is stopped and started with E still down and without an update since the press.
    // Starting takes E as held, so the update that follows does not fire the action.
    map.stop();
    map.start();
    map.update();
    EXPECT_EQ(uses, 0);
    keyboard.release(KC_E);
    // This update lets the map see the key up. Without it the next press could not be told from
    // the old hold.
    map.update();
    keyboard.press(KC_E);
    map.update();
    EXPECT_EQ(uses, 1);
}

TEST_F(ControlCaptureTest, MouseMovementNeverEndsIt) {
    capture.start();
    // Moves all three axes, the wheel included. Movement has names that can be bound, but a
    // capture does not report it, or the slightest nudge would end the capture.
    mouse.moveBy(300.0f, -200.0f, 120.0f);
    EXPECT_EQ(capture.update(), CPS_LISTENING);
}

}  // namespace
}  // namespace input
}  // namespace vesk
