// Touch gestures and on-screen controls in binding files: what their lines bind or why not, names,
// labels, capture, and a touch stick beside a pad's stick driving one action.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/action_map.h>
#include <vesk/input/binding_file.h>
#include <vesk/input/control_capture.h>
#include <vesk/input/gamepad.h>
#include <vesk/input/interactions.h>
#include <vesk/input/labels.h>
#include <vesk/input/touch_conditions.h>

#include "fake_devices.h"

namespace {

using namespace vesk::input;
using vesk::input::testing::FakeInputSystem;
using vesk::input::testing::FakeJoystick;
using vesk::input::testing::FakeTouchScreen;

class TouchBindings : public ::testing::Test {
protected:
    TouchBindings() {
        devices.touchScreens = {&screen};
        devices.gamepads = {&pad};
        devices.clock = &clock;
    }

    std::size_t load(const std::string& text) {
        std::istringstream in(text);
        std::size_t made = 0;
        EXPECT_TRUE(loadBindings(map, in, devices, [&](const ConditionConnection&) { ++made; }));
        return made;
    }

    FakeTouchScreen screen;
    FakeJoystick pad{GPB_COUNT, GPA_COUNT, 0};
    FrameClock clock;
    BindingDevices devices;
    ActionMap map;
};

TEST_F(TouchBindings, LinesBindGesturesAndControlsInRegionsOrSayWhatIsWrong) {
    const struct {
        const char* line;
        BindingLineOutcome outcome;
        const char* text;  // the description's, for lines that bind; part of the problem otherwise
    } rows[] = {
        {"user=touch_tap", BLO_BINDS, "touch_tap"},
        {"user=TOUCH_TAP(0.5,0,0.5,0.5)", BLO_BINDS, "touch_tap(0.5,0,0.5,0.5)"},
        {"user=touch_double_tap(1,1,-0.5,-0.5)", BLO_BINDS, "touch_double_tap(0.5,0.5,0.5,0.5)"},
        {"user=touch_swipe_up(0,0,1,2)", BLO_BINDS, "touch_swipe_up"},
        {"user=touch_drag(0.5,0,0.5,1)", BLO_BINDS, "touch_drag(0.5,0,0.5,1)"},
        {"user=touch_pinch", BLO_BINDS, "touch_pinch"},
        {"user=touch_rotate", BLO_BINDS, "touch_rotate"},
        {"user=touch_two_finger_tap", BLO_BINDS, "touch_two_finger_tap"},
        {"user=touch_hold(0,0,0.5,0.5)", BLO_BINDS, "touch_hold(0,0,0.5,0.5)"},
        {"user=touch_stick", BLO_BINDS, "touch_stick(0,0,1,1,0.1,0.1,floating)"},
        {"user=touch_stick,continuous,0.3", BLO_BINDS, "touch_stick(0,0,1,1,0.1,0.3,floating)"},
        {"user=touch_stick(0,0.5,0.5,0.5)", BLO_BINDS, "touch_stick(0,0.5,0.5,0.5,0.1,0.1,floating)"},
        {"user=touch_stick(0,0.5,0.5,0.5,0.2,0.25,fixed)", BLO_BINDS, "touch_stick(0,0.5,0.5,0.5,0.2,0.25,fixed)"},
        {"user=touch_button", BLO_BINDS, "touch_button,pressed"},
        {"user=touch_button,continuous", BLO_BINDS, "touch_button,continuous"},
        {"user=touch_button(0.8,0.8,0.2,0.2)", BLO_BINDS, "touch_button(0.8,0.8,0.2,0.2,pressed)"},
        {"user=touch_button(0.8,0.8,0.2,0.2,released)", BLO_BINDS, "touch_button(0.8,0.8,0.2,0.2,released)"},
        {"user=hold(touch_button(0.8,0.8,0.2,0.2,continuous),1)", BLO_BINDS,
         "hold(touch_button(0.8,0.8,0.2,0.2,continuous),1)"},
        {"user=touch_tap(0.5,0,0,0.5)", BLO_BAD_ARGUMENTS, "no part of the screen"},
        {"user=touch_tap(3,3,1,1)", BLO_BAD_ARGUMENTS, "no part of the screen"},
        {"user=touch_tap(0.5,0,0.5)", BLO_BAD_ARGUMENTS, "four numbers"},
        {"user=touch_tap(a,0,0.5,0.5)", BLO_BAD_ARGUMENTS, "four numbers"},
        {"user=touch_tap(0,0,1,1,2)", BLO_BAD_ARGUMENTS, "a gesture takes a region"},
        {"user=touch_stick(0,0,1,1,0)", BLO_BAD_ARGUMENTS, "touch_stick takes"},
        {"user=touch_stick(0,0,1,1,0.1,0.1,sideways)", BLO_BAD_ARGUMENTS, "touch_stick takes"},
        {"user=touch_button(0,0,1,1,held)", BLO_BAD_ARGUMENTS, "touch_button takes"},
        {"user=touch_tap,pressed", BLO_MODE_NOT_TAKEN, ""},
        {"user=touch_flick", BLO_UNKNOWN_CONTROL, ""},
        {"user=touch_flick(0,0,1,1)", BLO_UNKNOWN_FORM, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        const BindingLineExplanation line = explainBindingLine(row.line);
        EXPECT_EQ(line.outcome, row.outcome) << line.problem;
        if (row.outcome == BLO_BINDS) {
            EXPECT_EQ(line.binding.text, row.text);
            ASSERT_FALSE(line.binding.controls.empty());
            EXPECT_EQ(line.binding.controls.front().deviceType(), IDT_TOUCH);
        } else {
            EXPECT_NE(line.problem.find(row.text), std::string::npos) << line.problem;
        }
    }
}

TEST_F(TouchBindings, LinesSayWhatTheyLackWithoutAScreenOrAClock) {
    BindingDevices none;
    none.clock = &clock;
    const BindingLineExplanation noScreen = explainBindingLine("user=touch_tap(0,0,1,1)", none);
    EXPECT_EQ(noScreen.outcome, BLO_NO_DEVICE);
    EXPECT_NE(noScreen.problem.find("touch screen"), std::string::npos);
    BindingDevices unclocked;
    unclocked.touchScreens = {&screen};
    for (const char* line : {"user=touch_tap", "user=touch_tap(0,0,1,1)"}) {
        const BindingLineExplanation noClock = explainBindingLine(line, unclocked);
        EXPECT_EQ(noClock.outcome, BLO_NO_CLOCK) << line;
        EXPECT_NE(noClock.problem.find("touch gesture"), std::string::npos) << noClock.problem;
    }
    // Drags, sticks and buttons need no clock.
    EXPECT_EQ(explainBindingLine("user=touch_drag", unclocked).outcome, BLO_BINDS);
    EXPECT_EQ(explainBindingLine("user=touch_stick(0,0,1,1)", unclocked).outcome, BLO_BINDS);
}

TEST_F(TouchBindings, NamesAndLabelsReadBack) {
    const struct {
        const char* name;
        const char* label;
    } rows[] = {
        {"touch_tap", "Tap"},
        {"touch_double_tap", "Double tap"},
        {"touch_swipe_left", "Swipe left"},
        {"touch_drag", "Drag"},
        {"touch_pinch", "Pinch"},
        {"touch_stick", "On-screen stick"},
        {"touch_button", "On-screen button"},
    };
    const std::vector<std::string> names = controlNames();
    for (const auto& row : rows) {
        const Control control = controlFromName(row.name);
        EXPECT_EQ(controlName(control), row.name);
        EXPECT_EQ(controlLabel(control), row.label);
        EXPECT_NE(std::find(names.begin(), names.end(), row.name), names.end()) << row.name;
    }
}

// A button inside an interaction is still one to draw; a gesture is none.
TEST_F(TouchBindings, OnScreenControlsInsideInteractionsAreListedToo) {
    EXPECT_EQ(load("use=hold(touch_button(0.8,0.8,0.2,0.2,continuous),0.5)\nuser=touch_tap\n"), 2u);
    const std::vector<OnScreenControl> controls = onScreenControlsOf(map);
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_NE(controls[0].button, nullptr);
    EXPECT_EQ(controls[0].action, ACTIONID_USE);
}

TEST_F(TouchBindings, AStickOnTheScreenAndThePadsStickDriveOneActionAndTheGameCanDrawIt) {
    const ActionId& move = ACTIONID_USER;
    const ActionId& jump = ACTIONID_USE;
    EXPECT_EQ(load("user=touch_stick(0,0.5,0.5,0.5,0.1,0.1,fixed)\n"
                   "user=pad_left_stick\n"
                   "use=touch_button(0.8,0.8,0.2,0.2)\n"),
              3u);
    map.start();
    std::vector<vesk::math::Vector3> moves;
    int jumps = 0;
    map.subscribeToActionIdR(move, [&](const ActionMap::ActionResult& r) { moves.push_back(r.value); });
    map.subscribeToActionIdV(jump, [&] { ++jumps; });
    const std::vector<OnScreenControl> controls = onScreenControlsOf(map);
    ASSERT_EQ(controls.size(), 2u);
    const TouchStickCondition* stick = controls[0].stick != nullptr ? controls[0].stick : controls[1].stick;
    const TouchButtonCondition* button = controls[0].button != nullptr ? controls[0].button : controls[1].button;
    ASSERT_NE(stick, nullptr);
    ASSERT_NE(button, nullptr);

    screen.nextUpdate();
    screen.touch(1, 0.3f, 0.75f);
    screen.touch(2, 0.9f, 0.9f);
    map.update();
    ASSERT_EQ(moves.size(), 1u);
    // Half the radius out, rescaled from the dead zone of 0.1.
    EXPECT_NEAR(moves[0].x, 0.4f / 0.9f, 1e-4f);
    EXPECT_EQ(jumps, 1);
    EXPECT_TRUE(stick->getState().active);
    EXPECT_TRUE(button->isPressed());
    screen.nextUpdate();
    screen.lift(1);
    screen.lift(2);
    map.update();
    EXPECT_FALSE(stick->getState().active);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(jumps, 1);
}

TEST_F(TouchBindings, ACaptureTakesATouchAsATapAndTheSystemsScreensAreBoundTo) {
    ControlCapture capture(devices);
    capture.start();
    EXPECT_EQ(capture.update(), CPS_LISTENING);
    screen.tapWithin(1, 0.5f, 0.5f);
    EXPECT_EQ(capture.update(), CPS_CAPTURED);
    EXPECT_EQ(controlName(capture.control()), "touch_tap");

    FakeInputSystem system;
    FakeTouchScreen second;
    system.devices[IDT_TOUCH] = {&screen, &second};
    system.initialise();
    const BindingDevices found = bindingDevicesOf(system, &clock);
    EXPECT_EQ(found.touchScreens, (std::vector<TouchDevice*>{&screen, &second}));
    // One line binds on every screen.
    std::istringstream in("user=touch_tap\n");
    std::size_t made = 0;
    EXPECT_TRUE(loadBindings(map, in, found, [&](const ConditionConnection&) { ++made; }));
    EXPECT_EQ(made, 2u);
}

}  // namespace
