// Gyro and tilt in binding files: what their lines bind or why not, names, labels and overlaps,
// and aim bound from a file and played from a trace through the replay back end.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/action_map.h>
#include <vesk/input/binding_file.h>
#include <vesk/input/control_capture.h>
#include <vesk/input/interactions.h>
#include <vesk/input/motion_conditions.h>
#include <vesk/input/replay.h>

#include "fake_devices.h"

namespace {

using namespace vesk::input;
using vesk::input::testing::FakeMotionPad;
using vesk::math::Vector3;

// Reads binding lines that use the pad's gyro and tilt, checks their outcomes, names and overlaps,
// and then plays bound actions on a fake pad and from a trace. The fixture has one pad and a clock
// but no keyboard or mouse. Playing needs a fixed order: bind, subscribe, then start the map,
// which turns the sensors on. After that each frame sets its readings, advances the clock and
// updates the map, since the gyro's value depends on the clock's step.
class MotionBindings : public ::testing::Test {
protected:
    // The devices point at the fixture's own pad and clock. Keyboard and mouse are left unset, and
    // the vector row of the clock test relies on that to get BLO_NO_DEVICE.
    MotionBindings() {
        devices.gamepads = {&pad};
        devices.clock = &clock;
    }

    // Loads `text` into the map; the number of bindings made.
    std::size_t load(const std::string& text) {
        std::istringstream in(text);
        std::size_t made = 0;
        // The load succeeds even if a line binds nothing, so callers have to compare the returned
        // count.
        EXPECT_TRUE(loadBindings(map, in, devices, [&](const ConditionConnection&) { ++made; }));
        return made;
    }

    FakeMotionPad pad;
    FrameClock clock;
    BindingDevices devices;
    ActionMap map;
};

TEST_F(MotionBindings, LinesBindMotionWithItsOwnDeadZoneAndNoModeButContinuous) {
    // With no dead zone in the line the gyro takes 0.05 and tilt 0.2; 0 and 0.5 are accepted, 1
    // and -0.1 are refused. The text column is the line written out in full: lower case, mode and
    // dead zone filled in, and a single scale factor repeated for three axes, so
    // scale(pad_gyro,2.5) ends in 2.5,2.5,2.5.
    const struct {
        const char* line;
        BindingLineOutcome outcome;
        const char* text;
        float deadZone;
    } rows[] = {
        {"user=pad_gyro", BLO_BINDS, "pad_gyro,continuous,0.05", 0.05f},
        {"user=PAD_GYRO_Y,continuous,0.5", BLO_BINDS, "pad_gyro_y,continuous,0.5", 0.5f},
        {"user=pad_gyro_x,continuous,0", BLO_BINDS, "pad_gyro_x,continuous,0", 0.0f},
        {"user=pad_tilt_x", BLO_BINDS, "pad_tilt_x,continuous,0.2", 0.2f},
        {"user=pad_tilt,continuous,0.1", BLO_BINDS, "pad_tilt,continuous,0.1", 0.1f},
        {"user=scale(pad_gyro,2.5)", BLO_BINDS, "scale(pad_gyro,continuous,0.05,2.5,2.5,2.5)", 0.05f},
        {"user=invert(pad_gyro,continuous,0.1,y)", BLO_BINDS, "invert(pad_gyro,continuous,0.1,y)", 0.1f},
        {"user=pad_gyro,pressed", BLO_MODE_NOT_TAKEN, "", 0.0f},
        {"user=pad_tilt_y,released,0.2", BLO_MODE_NOT_TAKEN, "", 0.0f},
        {"user=pad_gyro,continuous,1", BLO_BAD_DEAD_ZONE, "", 0.0f},
        {"user=pad_gyro,continuous,-0.1", BLO_BAD_DEAD_ZONE, "", 0.0f},
        {"user=scale(pad_gyro,pressed,2)", BLO_BAD_ARGUMENTS, "", 0.0f},
        {"user=pad_gyro_w", BLO_UNKNOWN_CONTROL, "", 0.0f},
        {"user=pad_gyroscope", BLO_UNKNOWN_CONTROL, "", 0.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        const BindingLineExplanation explained = explainBindingLine(row.line, devices);
        EXPECT_EQ(explained.outcome, row.outcome) << explained.problem;
        EXPECT_EQ(explained.binding.text, row.text);
        // A refused line has no binding whose dead zone or conditions could be compared.
        if (row.outcome != BLO_BINDS) continue;
        EXPECT_FLOAT_EQ(explained.binding.deadZone, row.deadZone);
        // A line with an empty form must carry mode -1; a line with a form is not held to a value
        // here.
        EXPECT_EQ(explained.binding.mode, explained.form.empty() ? -1 : explained.binding.mode);
        // Explaining a line makes nothing, so the conditions are made separately. There is one
        // pad, hence one condition, even for the line wrapped in scale or invert.
        const LineConditions made = conditionsFromLine(row.line, devices);
        EXPECT_EQ(made.conditions.size(), 1u);
    }
    // A bad mode inside a form comes out as BLO_BAD_ARGUMENTS and not as BLO_MODE_NOT_TAKEN, so
    // the problem text is what tells the player that the mode was the cause.
    EXPECT_EQ(explainBindingLine("user=scale(pad_gyro,pressed,2)").problem, "pad motion takes no mode but continuous");
}

// Gyro aim and the flick stick are forms: their text says every setting in use, defaults too,
// and reads back to itself; a word or number out of place says what is wrong.
TEST_F(MotionBindings, GyroAimAndFlickStickLinesSayTheirSettings) {
    const struct {
        const char* line;
        const char* text;     // for a line that binds
        const char* problem;  // for one that does not
    } rows[] = {
        {"user=gyro_aim(pad_gyro)", "gyro_aim(pad_gyro,player,relax,1.41,dead_zone,0.05)", ""},
        {"user=GYRO_AIM(pad_gyro,WORLD,smooth,0.05,0.2)", "gyro_aim(pad_gyro,world,dead_zone,0,smooth,0.05,0.2,0.125)",
         ""},
        {"user=gyro_aim(pad_gyro,local,smooth,0.05,0.2,0.25,dead_zone,0.01)",
         "gyro_aim(pad_gyro,local,dead_zone,0.01,smooth,0.05,0.2,0.25)", ""},
        {"user=gyro_aim(pad_gyro,accel,1,2,0.5,3,ratchet,pad_right_shoulder)",
         "gyro_aim(pad_gyro,player,relax,1.41,dead_zone,0.05,accel,1,2,0.5,3,ratchet,pad_right_shoulder,continuous)",
         ""},
        {"user=gyro_aim(pad_gyro,relax,2,sensitivity,-1.5,ratchet_on,pad_left_trigger,continuous,0.3)",
         "gyro_aim(pad_gyro,player,relax,2,dead_zone,0.05,sensitivity,-1.5,ratchet_on,pad_left_trigger,continuous,0.3)",
         ""},
        {"user=flick_stick(pad_right_stick)", "flick_stick(pad_right_stick,0.1,0.9)", ""},
        {"user=flick_stick(pad_left_stick,0.2,0.5)", "flick_stick(pad_left_stick,0.2,0.5)", ""},
        {"user=gyro_aim(pad_gyro,plyer)", "", "unknown gyro_aim word \"plyer\""},
        {"user=gyro_aim(pad_gyro_x)", "", "gyro_aim turns pad_gyro into aim, not \"pad_gyro_x\""},
        {"user=gyro_aim(pad_gyro,smooth,0.1)", "", "gyro_aim's smooth takes 2 or 3 numbers"},
        {"user=gyro_aim(pad_gyro,smooth,0.3,0.1)", "", "gyro_aim's smooth takes a low rate and a higher one, above 0"},
        {"user=gyro_aim(pad_gyro,relax,-1)", "", "gyro_aim's relax takes no negative number"},
        {"user=gyro_aim(pad_gyro,accel,1,2,3,1)", "",
         "gyro_aim's accel takes two sensitivities, then a low speed and a higher one"},
        {"user=gyro_aim(pad_gyro,ratchet,pad_a,ratchet,pad_b)", "", "gyro_aim takes one ratchet"},
        {"user=gyro_aim(pad_gyro,ratchet)", "", "a control is missing"},
        {"user=flick_stick(pad_a)", "", "flick_stick turns a stick, not \"pad_a\""},
        {"user=flick_stick(pad_right_stick,11)", "",
         "flick_stick takes a stick, then a flick time in seconds up to 10 and a dead zone from 0 up to 1: "
         "flick_stick(pad_right_stick,0.1,0.9)"},
        {"user=flick_stick(pad_right_stick,0.1,1)", "",
         "flick_stick takes a stick, then a flick time in seconds up to 10 and a dead zone from 0 up to 1: "
         "flick_stick(pad_right_stick,0.1,0.9)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        const BindingLineExplanation explained = explainBindingLine(row.line, devices);
        EXPECT_EQ(explained.problem, row.problem);
        EXPECT_EQ(explained.binding.text, row.text);
        if (std::string(row.text).empty()) {
            EXPECT_EQ(explained.outcome, BLO_BAD_ARGUMENTS);
            continue;
        }
        EXPECT_EQ(explained.outcome, BLO_BINDS);
        EXPECT_EQ(explainBindingLine(std::string("user=") + row.text, devices).binding.text, row.text);
        EXPECT_EQ(conditionsFromLine(row.line, devices).conditions.size(), 1u);
        BindingDevices noClock = devices;
        noClock.clock = nullptr;
        EXPECT_EQ(explainBindingLine(row.line, noClock).outcome, BLO_NO_CLOCK);
        BindingDevices noPad = devices;
        noPad.gamepads.clear();
        EXPECT_EQ(explainBindingLine(row.line, noPad).outcome, BLO_NO_DEVICE);
    }
    const BindingLineExplanation ratcheted =
        explainBindingLine("user=gyro_aim(pad_gyro,ratchet,pad_right_shoulder)", devices);
    EXPECT_EQ(ratcheted.binding.controls,
              (std::vector<Control>{{CTL_PAD_GYRO, GA_AIM, 0}, {CTL_PAD_BUTTON, GPB_RIGHT_SHOULDER, 0}}));
}

// The gyro turns rates into a frame's turn with the clock: without it a line binds nothing and
// says why, as a timed interaction does; tilt needs no clock.
TEST_F(MotionBindings, AGyroLineNeedsTheClockAndAPad) {
    BindingDevices noClock = devices;
    noClock.clock = nullptr;
    BindingDevices noPad = devices;
    noPad.gamepads.clear();
    // The vector row lacks the keyboard and the clock together and expects BLO_NO_DEVICE: the
    // device is reported first, for motion as for the timed forms. Each row points at a device set
    // that lives until the end of the test.
    const struct {
        const char* line;
        const BindingDevices* on;
        BindingLineOutcome outcome;
    } rows[] = {
        {"user=pad_gyro", &noClock, BLO_NO_CLOCK},
        {"user=scale(pad_gyro_z,2)", &noClock, BLO_NO_CLOCK},
        {"user=vector(pad_gyro_x,key_s,key_a,key_d)", &noClock, BLO_NO_DEVICE},  // no keyboard either
        {"user=pad_tilt", &noClock, BLO_BINDS},
        {"user=pad_gyro", &noPad, BLO_NO_DEVICE},
        {"user=pad_gyro", &devices, BLO_BINDS},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        const BindingLineExplanation explained = explainBindingLine(row.line, *row.on);
        EXPECT_EQ(explained.outcome, row.outcome);
        EXPECT_FALSE(explained.binding.text.empty()) << "says what it would bind";
        // What is made has to agree with what was explained: one condition for the one pad if the
        // line binds, otherwise none.
        EXPECT_EQ(conditionsFromLine(row.line, *row.on).conditions.size(), row.outcome == BLO_BINDS ? 1u : 0u);
    }
    EXPECT_EQ(explainBindingLine("user=pad_gyro", noClock).problem,
              "gyro motion needs the frame clock, and none was given");
    EXPECT_EQ(explainBindingLine("user=pad_gyro").outcome, BLO_BINDS) << "without devices only the rule counts";
    // The need for the clock also holds when conditions are made straight from a control, with no
    // line involved. The answer is then an empty list, with no text to say why.
    EXPECT_TRUE(conditionsForControl(controlFromName("pad_gyro"), KAM_CONTINUOUS, noClock).empty());
    EXPECT_EQ(conditionsForControl(controlFromName("pad_gyro"), KAM_CONTINUOUS, devices).size(), 1u);
}

TEST_F(MotionBindings, MotionHasNamesLabelsAndOverlapsOfItsOwn) {
    const struct {
        const char* name;
        Control control;
        const char* label;
    } names[] = {
        {"pad_gyro", {CTL_PAD_GYRO, GA_AIM, 0}, "Gyro aim"},
        {"pad_gyro_x", {CTL_PAD_GYRO, GA_X, 0}, "Gyro pitch"},
        {"pad_gyro_y", {CTL_PAD_GYRO, GA_Y, 0}, "Gyro yaw"},
        {"pad_gyro_z", {CTL_PAD_GYRO, GA_Z, 0}, "Gyro roll"},
        {"pad_tilt", {CTL_PAD_TILT, TA_XY, 0}, "Tilt"},
        {"pad_tilt_x", {CTL_PAD_TILT, TA_X, 0}, "Tilt sideways"},
        {"pad_tilt_y", {CTL_PAD_TILT, TA_Y, 0}, "Tilt forwards and back"},
    };
    const std::vector<std::string> listed = controlNames();
    for (const auto& row : names) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(controlFromName(row.name), row.control);
        EXPECT_EQ(controlName(row.control), row.name);
        EXPECT_EQ(controlLabel(row.control), row.label);
        EXPECT_EQ(controlLabel(row.control, PT_PS5), row.label);
        EXPECT_EQ(row.control.deviceType(), IDT_JOYSTICK);
        EXPECT_NE(std::find(listed.begin(), listed.end(), row.name), listed.end());
    }
    const struct {
        const char* a;
        const char* b;
        bool overlap;
    } pairs[] = {
        {"pad_gyro", "pad_gyro_x", true},    {"pad_gyro", "pad_gyro_y", true},
        {"pad_gyro", "pad_gyro_z", false},   {"pad_gyro_x", "pad_gyro_y", false},
        {"pad_tilt", "pad_tilt_y", true},    {"pad_tilt_x", "pad_tilt_y", false},
        {"pad_gyro_x", "pad_tilt_x", false}, {"pad_gyro", "pad_right_stick", false},
        {"pad_tilt", "pad_axis_0", false},
    };
    for (const auto& row : pairs) {
        SCOPED_TRACE(std::string(row.a) + " " + row.b);
        EXPECT_EQ(controlsOverlap(controlFromName(row.a), controlFromName(row.b)), row.overlap);
        EXPECT_EQ(controlsOverlap(controlFromName(row.b), controlFromName(row.a)), row.overlap);
    }
}

// Waving the pad about while a menu waits for a control is no choice of a control.
TEST_F(MotionBindings, MotionEndsNoCapture) {
    ControlCapture capture(devices);
    capture.start();
    pad.motionEnabled = true;
    pad.angularRate = {20, 20, 20};
    pad.acceleration = {-9.8f, 0, 0};
    pad.setAxis(GPA_RIGHT_X, 0.1f);
    EXPECT_EQ(capture.update(), CPS_LISTENING);
    EXPECT_EQ(capture.update(), CPS_LISTENING);
    pad.press(GPB_A);
    EXPECT_EQ(capture.update(), CPS_CAPTURED);
    EXPECT_EQ(capture.control(), (Control{CTL_PAD_BUTTON, GPB_A, 0}));
}

TEST_F(MotionBindings, ALoadedAimTurnsTheActionWithTheSensitivityOfItsLine) {
    // Both dead zones are 0, so the numbers expected below follow directly from the readings, with
    // the gyro's doubled by the scale.
    ASSERT_EQ(load("rotate_left=scale(pad_gyro,continuous,0,2)\nuser=pad_tilt_x,continuous,0\n"), 2u);
    std::vector<Vector3> aim, steer;
    map.subscribeToActionIdR(ACTIONID_ROTATE_LEFT, [&](const ActionMap::ActionResult& r) { aim.push_back(r.value); });
    map.subscribeToActionIdR(ACTIONID_USER, [&](const ActionMap::ActionResult& r) { steer.push_back(r.value); });
    map.start();
    EXPECT_TRUE(pad.motionEnabled) << "the start turned the sensors on";
    // The action gets rate times step times scale with the sign turned, and yaw goes to x, pitch
    // to y: x is 1 * 0.1 * 2 = 0.2 and y is -(0.5 * 0.1 * 2) = -0.1.
    pad.angularRate = {0.5f, -1, 0};   // tipping up, turning right
    pad.acceleration = {-9.8f, 0, 0};  // on its right side
    clock.advance(0.1);
    map.update();
    ASSERT_EQ(aim.size(), 1u);
    EXPECT_NEAR(aim[0].x, 0.2f, 1e-6f);
    EXPECT_NEAR(aim[0].y, -0.1f, 1e-6f);
    ASSERT_EQ(steer.size(), 1u);
    // The whole pull of 9.8 lies along the sideways axis, which is full tilt, so the value is 1.
    // Unlike the gyro's, it isn't multiplied by the step of 0.1.
    EXPECT_NEAR(steer[0].x, 1.0f, 1e-6f);
}

// Through the replay back end, as a game's test or `vesk-input replay` plays a recording: the
// trace's gyro and step drive the aim, frame by frame.
TEST(MotionFromATrace, AimFollowsTheTracesGyroAndStep) {
    replay::Trace trace;
    // Frame by frame: 1 is idle, 2 to 4 turn at rate 1, 5 tips at rate -2, 6 stays inside the dead
    // zone, 7 is the stall and 8 is idle. A step holds until the next one is given, so frame 5
    // still lasts 0.02.
    std::istringstream text(
        "idle\n"
        "step=0.02 pad_gyro=0,1,0 frames=3\n"
        "pad_gyro=-2,0,0\n"
        "pad_gyro=0,0.01,0\n"        // inside the dead zone
        "step=0.5 pad_gyro=0,1,0\n"  // a stall counts as the longest step
        "idle\n");
    std::string error;
    ASSERT_TRUE(trace.parse(text, error)) << error;
    replay::ReplayInputSystem system;
    system.setTrace(std::move(trace));
    ASSERT_TRUE(system.initialise());
    FrameClock clock;
    ActionMap map;
    std::istringstream lines("rotate_left=pad_gyro\n");
    ASSERT_TRUE(loadBindings(map, lines, bindingDevicesOf(system, &clock)));
    std::vector<Vector3> aim;
    map.subscribeToActionIdR(ACTIONID_ROTATE_LEFT, [&](const ActionMap::ActionResult& r) { aim.push_back(r.value); });
    map.start();
    std::vector<std::size_t> frames;
    while (!system.finished()) {
        // The order counts: the system's update brings in this frame's readings and step, the
        // clock then takes that step, and the map comes last because the gyro uses both.
        system.update();
        clock.advance(system.getFrameStep());
        const std::size_t before = aim.size();
        map.update();
        // A frame is noted only if the action fired during its update, so the gaps at 6 and 8 show
        // as missing numbers.
        if (aim.size() > before) frames.push_back(system.getFrame());
    }
    // The sensors were off before the start turned them on, so frame 1 reads nothing either way.
    EXPECT_EQ(frames, (std::vector<std::size_t>{2, 3, 4, 5, 7}));
    ASSERT_EQ(aim.size(), 5u);
    // The dead zone is taken off the rate and the rest is not stretched back to full range: rate 1
    // leaves 0.95, times 0.02 gives 0.019. Rate 2 in the same way leaves 1.95 and gives 0.039.
    const float rate = 1.0f - GyroActionCondition::kDefaultDeadZone;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(aim[i].x, -rate * 0.02f, 1e-6f);
        // An exact comparison is fine here even if the turned sign yields -0.0f, which equals
        // 0.0f.
        EXPECT_EQ(aim[i].y, 0.0f);
    }
    EXPECT_NEAR(aim[3].y, (2.0f - GyroActionCondition::kDefaultDeadZone) * 0.02f, 1e-6f);
    // With the full step of 0.5 this would be -0.475; the cap on the step is what keeps a stall
    // from swinging the aim that far.
    EXPECT_NEAR(aim[4].x, -rate * static_cast<float>(GyroActionCondition::kMaxStep), 1e-6f);
}

// Plays a trace of tests/tools/traces through `lines`, each frame's value of each action summed
// by frame into `turns` (action number, frame, x and y of its value).
struct Turn {
    const ActionId* action;
    std::size_t frame;
    Vector3 value;
};

std::vector<Turn> playMotionTrace(const std::string& name, const std::string& lines,
                                  const std::vector<const ActionId*>& actions) {
    replay::Trace trace;
    std::string error;
    EXPECT_TRUE(trace.load(std::string(VESK_SOURCE_DIR "/tests/tools/traces/") + name, error)) << error;
    replay::ReplayInputSystem system;
    system.setTrace(std::move(trace));
    EXPECT_TRUE(system.initialise());
    FrameClock clock;
    ActionMap map;
    std::istringstream in(lines);
    EXPECT_TRUE(loadBindings(map, in, bindingDevicesOf(system, &clock)));
    std::vector<Turn> turns;
    for (const ActionId* action : actions) {
        map.subscribeToActionIdR(*action, [&turns, action, &system](const ActionMap::ActionResult& r) {
            turns.push_back({action, system.getFrame(), r.value});
        });
    }
    map.start();
    while (!system.finished()) {
        system.update();
        clock.advance(system.getFrameStep());
        map.update();
    }
    return turns;
}

// The pad turns about gravity at 1 rad/s held flat, tipped up 30 and 60 degrees and upright:
// player space turns the camera within 1 % of that at every hold, world space too, and local
// space shows its error, the cosine of the hold angle.
TEST(MotionFromATrace, PlayerSpaceTurnsTrueAtEveryHoldAngle) {
    const ActionId *player = &ACTIONID_ROTATE_LEFT, *local = &ACTIONID_ROTATE_RIGHT, *world = &ACTIONID_USER;
    const std::vector<Turn> turns = playMotionTrace("gyro_hold_angles.trace",
                                                    "rotate_left=gyro_aim(pad_gyro,player,dead_zone,0)\n"
                                                    "rotate_right=gyro_aim(pad_gyro,local,dead_zone,0)\n"
                                                    "user=gyro_aim(pad_gyro,world,dead_zone,0)\n",
                                                    {player, local, world});
    // The holds' frames, after the first (which the start leaves without sensors) and the tips.
    const struct {
        int degrees;
        std::size_t first, last;
    } holds[] = {{0, 2, 31}, {30, 47, 76}, {60, 92, 121}, {90, 137, 166}};
    for (const auto& hold : holds) {
        SCOPED_TRACE(hold.degrees);
        const auto rate = [&](const ActionId* action) {
            double sum = 0.0;
            for (const Turn& t : turns)
                if (t.action == action && t.frame >= hold.first && t.frame <= hold.last) sum += t.value.x;
            return -sum / (static_cast<double>(hold.last - hold.first + 1) * 0.0166667);
        };
        EXPECT_NEAR(rate(player), 1.0, 0.01);
        EXPECT_NEAR(rate(world), 1.0, 0.01);
        EXPECT_NEAR(rate(local), std::cos(hold.degrees * 3.14159265358979 / 180.0), 0.01);
    }
}

// A pad at rest whose gyroscope reads a 0.02 rad/s bias: pad_gyro, which takes no bias off,
// drifts by 0.2 rad over ten seconds; gyro aim, calibrated in the first two, by under 0.1 degree.
TEST(MotionFromATrace, ACalibratedBiasDriftsUnderATenthOfADegreeInTenSeconds) {
    const ActionId *aim = &ACTIONID_ROTATE_LEFT, *raw = &ACTIONID_ROTATE_RIGHT;
    const std::vector<Turn> turns = playMotionTrace(
        "gyro_bias.trace", "rotate_left=gyro_aim(pad_gyro,player,dead_zone,0)\nrotate_right=pad_gyro,continuous,0\n",
        {aim, raw});
    double drift = 0.0, rawDrift = 0.0;
    for (const Turn& t : turns) {
        if (t.frame <= 21) continue;  // the first two seconds at ten frames a second
        (t.action == aim ? drift : rawDrift) += t.value.x;
    }
    EXPECT_LT(std::fabs(drift), 0.1 * 3.14159265358979 / 180.0);
    EXPECT_NEAR(rawDrift, -0.2, 0.01);
}

}  // namespace
