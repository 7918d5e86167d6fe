// Loading binding files onto every kind of device, one line's conditions, and the round trip
// from a condition's description through a file back to the same binding.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/action_map.h>
#include <vesk/input/binding_file.h>
#include <vesk/input/composites.h>
#include <vesk/input/gamepad.h>
#include <vesk/input/interactions.h>
#include <vesk/input/load_report.h>
#include <vesk/input/motion_conditions.h>

#include "fake_devices.h"
#include "temp_dir.h"

namespace {

using namespace vesk::input;
using vesk::SharedPtr;
using vesk::input::testing::FakeCountingMouse;
using vesk::input::testing::FakeJoystick;
using vesk::input::testing::FakeKeyboard;
using vesk::input::testing::FakeMouse;
using vesk::input::testing::FakeTouchScreen;

// What one binding made by a load amounts to: its action, text and device.
struct Made {
    std::string action;
    std::string text;
    // Compared by address as a plain pointer, so a condition's getter has to give the same address
    // as the fake object; a base class at another offset would compare unequal.
    const void* device;
    bool operator==(const Made& o) const { return action == o.action && text == o.text && device == o.device; }
};

std::ostream& operator<<(std::ostream& out, const Made& m) {
    return out << m.action << "=" << m.text << "@" << m.device;
}

// Finds the device by trying each leaf type in turn and then unwrapping. For hold(key_e,1) the
// wrapper matches and the call repeats on the inner key condition, giving the keyboard. Other
// conditions give null, and so does a null pointer, since every cast of it fails.
const void* deviceOf(const ActionCondition* condition) {
    if (const auto* key = dynamic_cast<const KeyboardActionCondition*>(condition)) return key->getKeyboard();
    if (const auto* mouse = dynamic_cast<const MouseActionCondition*>(condition)) return mouse->getMouse();
    if (const auto* pad = dynamic_cast<const JoystickActionCondition*>(condition)) return pad->getJoystick();
    if (const auto* wrapper = dynamic_cast<const ConditionWrapper*>(condition))
        return deviceOf(wrapper->getInner().get());
    return nullptr;
}

// A failed describe is recorded without ending the test, and the text is returned as it stands.
std::string textOf(const ActionCondition& condition) {
    BindingDescription description;
    EXPECT_TRUE(condition.describe(description));
    return description.text;
}

class BindingFile : public ::testing::Test {
protected:
    BindingFile() {
        devices.keyboard = &keyboard;
        devices.mouse = &mouse;
        devices.gamepads = {&pad0, &pad1};
        devices.clock = &clock;
        devices.touchScreens = {&screen};
    }

    // Reads from a string through the stream loader, using whatever `devices` holds at that
    // moment, so tests change `devices` before calling it. Repeated calls add to the same map, but
    // the returned list covers only this call.
    std::vector<Made> load(const std::string& content, bool* result = nullptr) {
        std::istringstream in(content);
        std::vector<Made> made;
        const bool ok = loadBindings(map, in, devices, [&](const ConditionConnection& c) {
            // Cast only to the common base, since a file here may make any kind of condition.
            // textOf and deviceOf work out the rest.
            const auto* condition = static_cast<const ActionCondition*>(c.condition());
            made.push_back({c.actionId().getName(), textOf(*condition), deviceOf(condition)});
        });
        if (result != nullptr) *result = ok;
        return made;
    }

    FakeKeyboard keyboard;
    FakeMouse mouse{5};
    FakeJoystick pad0{GPB_COUNT, GPA_COUNT, 1};
    FakeJoystick pad1{GPB_COUNT, GPA_COUNT, 1};
    FrameClock clock;
    FakeTouchScreen screen;
    BindingDevices devices;
    // Last, so that the map and its conditions go before the fakes and the clock they point to.
    ActionMap map;
};

TEST_F(BindingFile, BindsEveryLineOnItsDeviceAndGamepadLinesOnEveryPad) {
    bool ok = false;
    const std::vector<Made> made = load(
        "forward=key_w,continuous\n"
        "fire1=mouse_left\n"
        "rotate_left=mouse_move_left\n"
        "use=PAD_A,Released\n"
        "strafe_left=pad_left_stick_left,continuous,0.3\n"
        "bogus=pad_a\n"
        "up=pad_hat_0_up\n"
        "use=hold(key_e,1)\n"
        "fire2=chord(pad_a,pad_left_shoulder)\n",
        &ok);
    EXPECT_TRUE(ok);
    // Bindings follow the file's lines, and within a line the order of the pads. Nine lines give
    // twelve: four pad lines count twice and bogus, which is no action, not at all. The texts are
    // the full form of what was written: a bare control gains pressed, but the key inside hold and
    // the second part of a chord gain continuous.
    const std::vector<Made> expected{
        {"forward", "key_w,continuous", &keyboard},
        {"fire1", "mouse_left,pressed", &mouse},
        {"rotate_left", "mouse_move_left", &mouse},
        {"use", "pad_a,released", &pad0},
        {"use", "pad_a,released", &pad1},
        {"strafe_left", "pad_left_stick_left,continuous,0.3", &pad0},
        {"strafe_left", "pad_left_stick_left,continuous,0.3", &pad1},
        {"up", "pad_hat_0_up,pressed", &pad0},
        {"up", "pad_hat_0_up,pressed", &pad1},
        {"use", "hold(key_e,continuous,1)", &keyboard},
        {"fire2", "chord(pad_a,pressed,pad_left_shoulder,continuous)", &pad0},
        {"fire2", "chord(pad_a,pressed,pad_left_shoulder,continuous)", &pad1},
    };
    EXPECT_EQ(made, expected);
}

// Look read from a file turns by the mouse's counts times the file's sensitivity, frame by frame,
// whatever the window's width and wherever the pointer is; a frame without counts fires nothing.
TEST(BindingFileLook, ScaledMouseLookFiresTheCountsTimesTheSensitivity) {
    FakeCountingMouse mouse;
    BindingDevices devices;
    devices.mouse = &mouse;
    ActionMap map;
    std::istringstream in("rotate_left=scale(mouse_look,0.1)\nrotate_right=mouse_look_right\n");
    // Stops here on failure, since no frame below could mean anything without the bindings.
    ASSERT_TRUE(loadBindings(map, in, devices));
    std::vector<std::string> fired;
    for (const ActionId& id : {ACTIONID_ROTATE_LEFT, ACTIONID_ROTATE_RIGHT}) {
        map.subscribeToActionIdR(id, [&fired](const ActionMap::ActionResult& r) {
            std::ostringstream text;
            text << r.id.getName() << " " << r.value.x << "," << r.value.y;
            fired.push_back(text.str());
        });
    }
    map.start();
    // With counts 20,-10 the scaled look gives 20*0.1 and -10*0.1, so 2,-1, while mouse_look_right
    // passes only its own direction, 20,0. Counts of -30 move left, so the right binding stays
    // silent and the scaled one gives -3,0.
    const struct {
        float dx, dy, width, pointerX;
        std::vector<std::string> fired;
    } frames[] = {
        {20, -10, 640, 100, {"rotate_left 2,-1", "rotate_right 20,0"}},
        {20, -10, 1280, 100, {"rotate_left 2,-1", "rotate_right 20,0"}},
        {-30, 0, 1280, 900, {"rotate_left -3,0"}},
        {0, 0, 320, 10, {}},
    };
    for (const auto& frame : frames) {
        SCOPED_TRACE(::testing::Message() << "counts " << frame.dx << "," << frame.dy << " width " << frame.width);
        mouse.setPositionRange({0, 0, 0}, {frame.width, 480, 0});
        // The pointer jumps from 100 to 900 between the second and third frames. Look derived from
        // pointer position would show that jump, but the expected value comes from the counts
        // alone.
        mouse.moveTo(frame.pointerX, 50);
        mouse.count(frame.dx, frame.dy);
        // Cleared before each update, so the comparison sees one frame's results and not those of
        // the frames before.
        fired.clear();
        map.update();
        EXPECT_EQ(fired, frame.fired);
    }
}

// A motion read from a file fires its action once, at its last step, when played in time; the
// same frames played again fire at the same frame.
TEST_F(BindingFile, AComboFromAFileFiresAtItsLastStep) {
    ASSERT_EQ(load("fire1=combo(key_down,key_right,key_p,0.2)\n").size(), 1u);
    std::vector<int> fired;
    int frame = 0;
    map.subscribeToActionIdV(ACTIONID_FIRE1, [&] { fired.push_back(frame); });
    const KeyCode presses[] = {KC_DOWN, KC_RIGHT, KC_P};
    // Every key takes two frames, one down and one up, so the presses of the first round fall on
    // frames 0, 2 and 4. The pause uses frame 6, and the second round presses on 7, 9 and 11.
    // Firing at the last step therefore means frames 4 and 11.
    for (int round = 0; round < 2; ++round) {
        for (const KeyCode key : presses) {
            keyboard.press(key);
            clock.advance(0.1);
            map.update();
            ++frame;
            keyboard.release(key);
            // Together with the 0.1 before the next press this puts 0.15 between one press and the
            // next, inside the combo's limit of 0.2.
            clock.advance(0.05);
            map.update();
            ++frame;
        }
        clock.advance(1.0);
        map.update();
        ++frame;
    }
    EXPECT_EQ(fired, (std::vector<int>{4, 11}));
    // Both forms below measure time, so without a clock neither line may bind.
    devices.clock = nullptr;
    EXPECT_TRUE(load("fire1=combo(key_down,key_right,key_p,0.2)\nfire2=smooth_time(key_a,0.1)\n").empty());
}

// A missing device, or a missing clock for a timed form, makes its lines bind nothing.
TEST_F(BindingFile, LinesWithoutTheirDeviceBindNothing) {
    // One line for each need: keyboard, mouse, gamepad, keyboard with clock, and keyboard with
    // gamepad. The last one binds only when both devices are there.
    const std::string file = "forward=key_w\nfire1=mouse_left\nuse=pad_a\nfire2=hold(key_e,1)\nup=chord(key_s,pad_a)\n";
    // The null gamepad is passed over and the pad after it still binds, so use appears once in
    // that row. Its neighbour with keyboard and pad lacks a clock, which is why fire2 is missing
    // there while the chord on up is present.
    const struct {
        const char* name;
        BindingDevices devices;
        std::vector<std::string> actions;
    } rows[] = {
        {"keyboard only", {&keyboard, nullptr, {}, nullptr}, {"forward"}},
        {"mouse only", {nullptr, &mouse, {}, nullptr}, {"fire1"}},
        {"a null gamepad", {nullptr, nullptr, {nullptr, &pad1}, nullptr}, {"use"}},
        {"keyboard and clock", {&keyboard, nullptr, {}, &clock}, {"forward", "fire2"}},
        {"keyboard and pad", {&keyboard, nullptr, {&pad0}, nullptr}, {"forward", "use", "up"}},
        {"nothing", {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Replaces the whole set, so nothing from the previous row or the fixture's constructor is
        // left over.
        devices = row.devices;
        std::vector<std::string> actions;
        for (const Made& m : load(file)) actions.push_back(m.action);
        EXPECT_EQ(actions, row.actions);
    }
}

// A file of key lines binds the same through either loader; loadFromFile skips every other line.
TEST_F(BindingFile, KeyLinesBindAsLoadFromFileBindsThem) {
    const std::string content =
        "#forward=key_up\nforward=key_w\nstrafe_left=key_a,continuous\nuse=KEY_E,Released\n"
        "pitch_up=key_numpad_8,pressed_released\nfire1=key_space,pressed,continuous\nnone=key_x\n"
        "forward=up=key_s\nfire1=mouse_left\nuse=pad_a\nup=hold(key_e,1)\n";
    vesk::input::testing::TempDir dir;
    std::vector<Made> fromFile;
    EXPECT_TRUE(ActionMap::loadFromFile(map, dir.write(content), &keyboard, [&](const ConditionConnection& c) {
        const auto* condition = static_cast<const ActionCondition*>(c.condition());
        fromFile.push_back({c.actionId().getName(), textOf(*condition), deviceOf(condition)});
    }));
    // Six bindings from eleven lines. The comment, the none line and the mouse, pad and hold lines
    // drop out, and forward=up=key_s binds its last part.
    const std::vector<Made> keys{
        {"forward", "key_w,pressed", &keyboard},   {"strafe_left", "key_a,continuous", &keyboard},
        {"use", "key_e,released", &keyboard},      {"pitch_up", "key_numpad_8,pressed_released", &keyboard},
        {"fire1", "key_space,pressed", &keyboard}, {"forward", "key_s,pressed", &keyboard},
    };
    EXPECT_EQ(fromFile, keys);
    // Only the keyboard is left, because the full loader would otherwise also bind the mouse, pad
    // and hold lines, and the two results could not be equal.
    devices = {&keyboard, nullptr, {}, nullptr};
    EXPECT_EQ(load(content), keys);
}

// Forms as a player may write them (any case, numbers in any of their forms, nesting) bind the
// same conditions through the plain loader as through the loader that reports every line.
TEST_F(BindingFile, FormsBindTheSameWithAndWithoutAReport) {
    // Numbers come as 1.50, .25, 3e-1, 1e1 and negatives, and some forms mix devices, as
    // axis(key_a,pad_b) does. Comparing the described texts shows that both loaders read each
    // spelling as the same value.
    const char* const lines[] = {
        "left=AXIS(Key_A,CONTINUOUS,KEY_D,continuous)",
        "use=Hold(KEY_E,1.50)",
        "use=tap(pad_a,.25)",
        "fire1=multi_tap(mouse_left,2,3e-1)",
        "fire2=Chord(PAD_A,Pressed,pad_left_shoulder)",
        "user=vector(key_w,key_s,key_a,key_d)",
        "forward=dead_zone(pad_left_stick_x,0.125)",
        "forward=scale(pad_left_stick,-2,0.5,1e1)",
        "forward=clamp(pad_right_stick_y,continuous,0.3,-0.5,0.75)",
        "up=invert(MOUSE_MOVE,XY)",
        "down=curve(radial_dead_zone(pad_left_stick,0.2),2.5)",
        "strafe_left=smooth_time(hold_continuous(pad_left_stick_left,continuous,0.3,0.5),0.1)",
        "fire1=combo(key_down,key_right,pressed,pad_x,0.2)",
        "fire2=axis(key_a,pad_b)",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        const std::vector<Made> plain = load(std::string(line) + "\n");
        // Without this, two loaders that both bound nothing would count as agreeing.
        EXPECT_FALSE(plain.empty());
        std::vector<Made> reported;
        std::istringstream in(std::string(line) + "\n");
        LoadReport report;
        // A separate map keeps the reported load apart from the plain one, which went into the
        // fixture's map.
        ActionMap other;
        EXPECT_TRUE(loadBindings(other, in, devices, report, [&](const ConditionConnection& c) {
            const auto* condition = static_cast<const ActionCondition*>(c.condition());
            reported.push_back({c.actionId().getName(), textOf(*condition), deviceOf(condition)});
        }));
        EXPECT_EQ(plain, reported);
    }
}

TEST_F(BindingFile, BoundPadsAndMouseDriveTheirActions) {
    load("use=pad_a,pressed\nforward=pad_left_stick,continuous,0.2\nfire1=mouse_right\n");
    std::vector<std::string> fired;
    vesk::math::Vector3 stick;
    map.subscribeToActionIdV(ACTIONID_USE, [&] { fired.emplace_back("use"); });
    map.subscribeToActionIdV(ACTIONID_FIRE1, [&] { fired.emplace_back("fire1"); });
    // Stored apart from `fired`, because a continuous stick keeps reporting while it is held over;
    // recording it there would spoil the check for an empty list below. Each report overwrites the
    // last.
    map.subscribeToActionIdR(ACTIONID_FORWARD, [&](const ActionMap::ActionResult& r) { stick = r.value; });
    // Started while everything is still up, so the first update sees the buttons go from up to
    // down, which is what pressed mode needs.
    map.start();

    // The button is on one pad and the stick on the other, to show that the lines were bound on
    // both.
    pad1.press(GPB_A);
    pad0.setAxis(GPA_LEFT_X, 1.0f);
    mouse.press(MB_BUTTON1);
    map.update();
    EXPECT_EQ(fired, (std::vector<std::string>{"use", "fire1"}));
    EXPECT_FLOAT_EQ(stick.x, 1.0f);
    EXPECT_FLOAT_EQ(stick.y, 0.0f);

    fired.clear();
    map.update();  // held, not pressed again
    EXPECT_TRUE(fired.empty());
}

TEST_F(BindingFile, FilesThatCannotBeReadGiveFalse) {
    vesk::input::testing::TempDir dir;
    EXPECT_FALSE(loadBindings(map, dir.path() + "/missing.txt", devices));
    // The directory must give false like the missing file, though it can be opened on some
    // platforms; the last call shows that the same overload does read a proper file.
    EXPECT_FALSE(loadBindings(map, dir.path(), devices));
    EXPECT_TRUE(loadBindings(map, dir.write("forward=key_w\n"), devices));
}

// One line's conditions, made without binding them, for loading a player's file over defaults.
TEST_F(BindingFile, ConditionsFromALineBindNothing) {
    const LineConditions pad = conditionsFromLine("use=pad_b,released", devices);
    EXPECT_EQ(pad.explanation.outcome, BLO_BINDS);
    EXPECT_EQ(pad.explanation.action, ACTIONID_USE);
    // Stops the test if the count is wrong, since the next lines index both entries. There is one
    // condition for each pad, in the order of `devices.gamepads`.
    ASSERT_EQ(pad.conditions.size(), 2u);
    EXPECT_EQ(deviceOf(pad.conditions[0].get()), &pad0);
    EXPECT_EQ(deviceOf(pad.conditions[1].get()), &pad1);
    // Subscribing to an action without a binding gives an unconnected connection, which is how the
    // map's emptiness is seen from outside.
    EXPECT_FALSE(map.subscribeToActionIdV(ACTIONID_USE, [] {}).connected());  // no binding in the map

    const LineConditions bad = conditionsFromLine("use=pad_b,held", devices);
    // The unknown mode is reported as the outcome, and no half-made condition comes back with it.
    EXPECT_EQ(bad.explanation.outcome, BLO_UNKNOWN_MODE);
    EXPECT_TRUE(bad.conditions.empty());
}

// Every condition the library makes from code, described, written as a line and loaded again,
// describes itself the same: for every control name, every mode and a dead zone, and the forms.
TEST_F(BindingFile, DescriptionsReadBackToTheSameBinding) {
    std::vector<SharedPtr<ActionCondition>> conditions;
    const KeyboardActionMode modes[] = {KAM_CONTINUOUS, KAM_PRESSED, KAM_RELEASED, KAM_PRESSED_RELEASED};
    const auto add = [&](ActionCondition* condition) { conditions.emplace_back(condition); };
    std::vector<Control> controls;
    for (const std::string& name : controlNames()) controls.push_back(controlFromName(name));
    for (const char* numbered :
         {"pad_button_20", "pad_axis_7_negative", "pad_axis_9", "pad_stick_6_7", "pad_hat_3_left_down"})
        controls.push_back(controlFromName(numbered));
    for (const Control& c : controls) {
        const auto u = [](int value) { return static_cast<unsigned int>(value); };
        if (c.kind == CTL_MOUSE_MOVE) {
            add(new MouseMoveActionCondition(&mouse, static_cast<MouseMoveAxis>(c.index),
                                             static_cast<MouseMoveDirection>(c.direction), true));
            continue;
        }
        // Motion takes no mode; its dead zones are their own.
        if (c.kind == CTL_PAD_GYRO) {
            add(new GyroActionCondition(&pad0, static_cast<GyroAxis>(c.index), &clock, 0.125f));
            continue;
        }
        if (c.kind == CTL_PAD_TILT) {
            add(new TiltActionCondition(&pad0, static_cast<TiltAxis>(c.index), 0.3f));
            continue;
        }
        if (c.kind == CTL_MOUSE_LOOK) {
            add(new MouseLookActionCondition(&mouse, static_cast<MouseMoveAxis>(c.index),
                                             static_cast<MouseMoveDirection>(c.direction)));
            continue;
        }
        // Touch gestures on the whole screen and in a region, swapped corners too.
        if (c.kind == CTL_TOUCH_GESTURE || c.kind == CTL_TOUCH_MOTION) {
            const auto gesture = static_cast<TouchGesture>(c.index);
            add(new TouchGestureCondition(&screen, gesture, &clock));
            add(new TouchGestureCondition(&screen, gesture, &clock, {0.5f, 0.0f, 0.5f, 0.5f}));
            add(new TouchGestureCondition(&screen, gesture, &clock, {1.0f, 0.75f, -0.25f, -0.5f}));
            continue;
        }
        if (c.kind == CTL_TOUCH_STICK) {
            add(new TouchStickCondition(&screen, {}, 0.1f, 0.1f, true));
            add(new TouchStickCondition(&screen, {0.0f, 0.5f, 0.5f, 0.5f}, 0.15f, 0.25f, false));
            continue;
        }
        for (KeyboardActionMode mode : modes) {
            if (c.kind == CTL_TOUCH_BUTTON) {
                add(new TouchButtonCondition(&screen, {}, mode));
                add(new TouchButtonCondition(&screen, {0.75f, 0.75f, 0.25f, 0.25f}, mode));
                continue;
            }
            switch (c.kind) {
                case CTL_KEY:
                    add(new KeyboardActionCondition(&keyboard, static_cast<KeyCode>(c.index), mode));
                    break;
                case CTL_MOUSE_BUTTON:
                    add(new MouseButtonActionCondition(&mouse, static_cast<MouseButton>(c.index), mode));
                    break;
                case CTL_PAD_BUTTON:
                    add(new JoystickButtonActionCondition(&pad0, u(c.index), mode));
                    break;
                case CTL_PAD_AXIS:
                    add(new JoystickAxisActionCondition(&pad0, u(c.index), static_cast<AxisDirection>(c.direction),
                                                        0.15f, mode));
                    break;
                case CTL_PAD_STICK:
                    add(new JoystickStickActionCondition(&pad0, u(c.index), u(c.direction), 0.0f, mode));
                    break;
                case CTL_PAD_HAT:
                    add(new JoystickHatActionCondition(&pad0, u(c.index), static_cast<unsigned short>(c.direction),
                                                       mode));
                    break;
                default:
                    ADD_FAILURE() << "a listed name of no kind";
            }
        }
    }
    const SharedPtr<ActionCondition> key(new KeyboardActionCondition(&keyboard, KC_E, KAM_CONTINUOUS));
    const SharedPtr<ActionCondition> ctrl(new KeyboardActionCondition(&keyboard, KC_LCONTROL, KAM_CONTINUOUS));
    const SharedPtr<ActionCondition> trigger(
        new JoystickAxisActionCondition(&pad0, GPA_LEFT_TRIGGER, AXD_POSITIVE, 0.5f));
    add(new HoldInteraction(key, &clock, 1.25));
    add(new HoldInteraction(trigger, &clock, 0.5, true));
    add(new TapInteraction(key, &clock, 0.3));
    add(new MultiTapInteraction(key, &clock, 3, 0.25));
    add(new ChordInteraction(key, ctrl));
    add(new HoldInteraction(SharedPtr<ActionCondition>(new ChordInteraction(trigger, ctrl)), &clock, 2));
    const SharedPtr<ActionCondition> stick(new JoystickStickActionCondition(&pad0, GPA_LEFT_X, GPA_LEFT_Y, 0.1f));
    const SharedPtr<ActionCondition> look(new MouseMoveActionCondition(&mouse, MMA_XY, MMD_ANY, true));
    const SharedPtr<ActionCondition> axis(new AxisComposite(key, ctrl));
    add(new AxisComposite(key, trigger));
    add(new VectorComposite(key, ctrl, trigger, stick));
    add(new ScaleModifier(look, vesk::math::Vector3(2.0f, -1.5f, 1e-7f)));
    add(new ScaleModifier(SharedPtr<ActionCondition>(new GyroActionCondition(&pad0, GA_AIM, &clock)), {1.5f, -2, 1}));
    add(new InvertModifier(look, false, true));
    add(new InvertModifier(stick, true, false, true));
    add(new ClampModifier(stick, -0.25f, 0.75f));
    add(new DeadZoneModifier(axis, 0.125f));
    add(new DeadZoneModifier(stick, 0.3f, DZS_RADIAL));
    add(new TapInteraction(SharedPtr<ActionCondition>(new ScaleModifier(axis, vesk::math::Vector3(3, 3, 3))), &clock,
                           1e-6));
    add(new ComboInteraction({key, ctrl, trigger}, &clock, 0.2));
    add(new ResponseCurveModifier(stick, vesk::math::Vector3(2.0f, 1.5f, 1.0f)));
    add(new ResponseCurveModifier(trigger, vesk::math::Vector3(3.0f, 3.0f, 3.0f)));
    add(new SmoothingModifier(look, 8));
    add(new SmoothingModifier(SharedPtr<ActionCondition>(new ResponseCurveModifier(stick, {2, 2, 2})), &clock, 0.125));

    for (const SharedPtr<ActionCondition>& condition : conditions) {
        BindingDescription first;
        ASSERT_TRUE(condition->describe(first));
        SCOPED_TRACE(first.text);
        const LineConditions read = conditionsFromLine("user=" + first.text, devices);
        ASSERT_EQ(read.explanation.outcome, BLO_BINDS);
        ASSERT_FALSE(read.conditions.empty());
        BindingDescription again;
        ASSERT_TRUE(read.conditions.front()->describe(again));
        EXPECT_EQ(again.text, first.text);
        EXPECT_EQ(again.controls, first.controls);
        EXPECT_EQ(again.mode, first.mode);
        EXPECT_FLOAT_EQ(again.deadZone, first.deadZone);
        EXPECT_EQ(read.explanation.binding.text, first.text);
    }
}

}  // namespace
