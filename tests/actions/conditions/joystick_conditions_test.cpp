// Joystick button, axis, stick and hat conditions: modes, dead zones, hysteresis, bad values,
// indices beyond the device, disconnection and return, copies.
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include <vesk/input/action_conditions.h>
#include <vesk/input/action_map.h>
#include <vesk/input/gamepad.h>

#include "expect_vector.h"
#include "fake_devices.h"

namespace {

using namespace vesk::input;
using vesk::input::testing::expectNear;
using vesk::input::testing::FakeJoystick;
using vesk::math::Vector3;

// NaN compares false with every number, so a bare threshold test can go either way depending on
// how it is written. The rows using it expect the condition to treat it as rest.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// One bit per direction, so a diagonal is an OR of two: kLeft | kUp is 5. Centred has a bit of its
// own instead of being zero, and the hat table below covers both 16 and 0.
constexpr unsigned short kLeft = 1, kRight = 2, kUp = 4, kDown = 8, kCentered = 16;

// A standard pad's counts: 16 buttons, 6 axes, one hat.
class JoystickConditions : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the query counters and control states set
    // by one test do not reach the next.
    FakeJoystick pad{GPB_COUNT, GPA_COUNT, 1};
};

// Each row plays the same five frames (up, down, down, down, up) through one mode. The press edge
// lies at index 1 and the release edge at index 4; a mode value outside the enumeration must hold
// nowhere.
TEST_F(JoystickConditions, ButtonHoldsAtTheEvaluationsItsModeNames) {
    const struct {
        KeyboardActionMode mode;
        std::vector<bool> holds;
    } rows[] = {
        {KAM_CONTINUOUS, {false, true, true, true, false}},
        {KAM_PRESSED, {false, true, false, false, false}},
        {KAM_RELEASED, {false, false, false, false, true}},
        {KAM_PRESSED_RELEASED, {false, true, false, false, true}},
        {static_cast<KeyboardActionMode>(7), {false, false, false, false, false}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        // Built per row because the condition remembers the last button state. The frames end with
        // the button up, so the next row also begins from a released button.
        JoystickButtonActionCondition condition(&pad, GPB_A, row.mode);
        std::vector<bool> holds;
        for (bool down : {false, true, true, true, false}) {
            pad.buttons[GPB_A] = down;
            const auto result = condition();
            if (result.first) {
                // The value is checked just for frames that hold: a button has no deflection, so
                // it reports a full 1 on x, on a release edge too.
                EXPECT_EQ(result.second, Vector3(1.0f, 0.0f, 0.0f));
            }
            holds.push_back(result.first);
        }
        EXPECT_EQ(holds, row.holds);
    }
}

// Two conditions watch the same held button and differ in one call. Starting samples the button as
// already down, so no edge is left to see; the unstarted one has nothing remembered and treats
// down as new.
TEST_F(JoystickConditions, StartDecidesWhetherAHeldButtonCountsAsAPress) {
    pad.press(GPB_B);
    JoystickButtonActionCondition started(&pad, GPB_B, KAM_PRESSED);
    JoystickButtonActionCondition unstarted(&pad, GPB_B, KAM_PRESSED);
    EXPECT_EQ(pad.queries, 0) << "building asks nothing";
    started.onStartConditionProcessing();
    EXPECT_FALSE(started().first);
    EXPECT_TRUE(unstarted().first) << "without a start, the first look that sees it down is a press";
    pad.release(GPB_B);
    // This look lets the condition see the button up. Without it the remembered state would still
    // be down, and the press that follows would not be an edge.
    started();
    pad.press(GPB_B);
    EXPECT_TRUE(started().first);
}

TEST_F(JoystickConditions, QuietFramesAskOnlyTheControl) {
    JoystickButtonActionCondition condition(&pad, GPB_X, KAM_PRESSED);
    // The first look may check the connection and the counts. It is made before the baseline is
    // taken so that the loop measures quiet frames alone.
    condition();
    const int connected = pad.connectedQueries, counts = pad.countQueries;
    for (int frame = 0; frame < 10; ++frame) condition();
    EXPECT_EQ(pad.connectedQueries, connected);
    EXPECT_EQ(pad.countQueries, counts);
    // One look before the loop plus ten inside it: each evaluation asks the button exactly once.
    EXPECT_EQ(pad.buttonQueries, 11);
    pad.press(GPB_X);
    EXPECT_TRUE(condition().first);
    EXPECT_EQ(pad.connectedQueries, connected + 1) << "a press is confirmed against the connection";
}

// The fake answers its plain state while disconnected, so each row shows the condition itself
// ignoring a joystick that is away, and starting over when it comes back.
TEST_F(JoystickConditions, DisconnectedJoystickNeverHoldsAndEdgesStartOverOnReturn) {
    // Each row is one condition's life, frame by frame. In the first, the button goes down during
    // the absence and is still down on return: that frame becomes the new starting state, so
    // nothing fires until the button is let go and pressed again in the last frame.
    const struct {
        const char* what;
        KeyboardActionMode mode;
        // Per frame: connected, button down, expected to hold.
        std::vector<std::array<bool, 3>> frames;
    } rows[] = {
        {"held across an absence is no press",
         KAM_PRESSED,
         {{true, false, false},
          {false, true, false},
          {false, true, false},
          {true, true, false},
          {true, false, false},
          {true, true, true}}},
        {"pressed while away and released after the return is a release",
         KAM_RELEASED,
         {{true, false, false}, {false, true, false}, {true, true, false}, {true, false, true}}},
        {"released while away reports no release",
         KAM_RELEASED,
         {{true, true, false}, {false, false, false}, {true, false, false}, {true, true, false}, {true, false, true}}},
        {"continuous holds only while connected",
         KAM_CONTINUOUS,
         {{true, true, true}, {false, true, false}, {true, true, true}}},
        {"a press first seen after the return counts",
         KAM_PRESSED,
         {{false, false, false}, {true, false, false}, {true, true, true}}},
    };
    // Both the joystick and the condition are new for each row, because the remembered edge state
    // and the connection are what the rows vary.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        FakeJoystick joystick;
        JoystickButtonActionCondition condition(&joystick, 0, row.mode);
        int frame = 0;
        for (const auto& f : row.frames) {
            SCOPED_TRACE(frame++);
            joystick.connected = f[0];
            joystick.buttons[0] = f[1];
            // Evaluated on the disconnected frames as well, since it is by being evaluated then
            // that the condition learns of the absence.
            EXPECT_EQ(condition().first, f[2]);
        }
    }
}

// A start that finds the joystick away cannot sample it, so the sample waits for the first
// connected look. The button is down at that look and becomes the starting state; an unstarted
// condition would report a press there.
TEST_F(JoystickConditions, StartOnADisconnectedJoystickSamplesOnItsReturn) {
    pad.connected = false;
    pad.press(GPB_Y);
    JoystickButtonActionCondition condition(&pad, GPB_Y, KAM_PRESSED);
    condition.onStartConditionProcessing();
    EXPECT_FALSE(condition().first);
    pad.connected = true;
    EXPECT_FALSE(condition().first);
}

// Dead zones of zero, continuous modes and the centred direction are the easiest settings to
// satisfy, so a result that holds could not be masked by a strict threshold. Both the start and
// the evaluation must cope with the null pointer.
TEST_F(JoystickConditions, NullJoystickNeverHoldsInAnyKind) {
    std::vector<std::unique_ptr<ActionCondition>> conditions;
    conditions.emplace_back(new JoystickButtonActionCondition(nullptr, 0, KAM_CONTINUOUS));
    conditions.emplace_back(new JoystickAxisActionCondition(nullptr, 0, AXD_ANY, 0.0f));
    conditions.emplace_back(new JoystickStickActionCondition(nullptr, 0, 1, 0.0f));
    conditions.emplace_back(new JoystickHatActionCondition(nullptr, 0, kCentered, KAM_CONTINUOUS));
    for (auto& condition : conditions) {
        condition->onStartConditionProcessing();
        const auto result = (*condition)();
        EXPECT_FALSE(result.first);
        EXPECT_EQ(result.second, Vector3::kZero);
    }
}

// Every control held or pushed all the way, so that only the index decides.
TEST_F(JoystickConditions, IndicesBeyondTheDeviceNeverHoldAndAreNeverAsked) {
    // Two buttons, two axes and one hat make 2, 2 and 1 the first indices past the end. The stick
    // has one good axis, 0, pushed fully, and must still not hold because its other axis does not
    // exist.
    FakeJoystick small(2, 2, 1);
    small.buttons = {true, true};
    small.axes = {1.0f, 1.0f};
    small.hats = {kCentered};
    JoystickButtonActionCondition button(&small, 2, KAM_CONTINUOUS);
    JoystickAxisActionCondition axis(&small, 2, AXD_ANY, 0.0f);
    JoystickStickActionCondition stick(&small, 0, 2, 0.0f);
    JoystickHatActionCondition hat(&small, 1, kCentered, KAM_CONTINUOUS);
    // The element type is spelled out because the four addresses have different pointer types,
    // from which a braced list could not deduce one.
    for (ActionCondition* condition : std::initializer_list<ActionCondition*>{&button, &axis, &stick, &hat}) {
        condition->onStartConditionProcessing();
        EXPECT_FALSE((*condition)().first);
    }
    // Covers the starts as well as the evaluations: an index past the end must be rejected before
    // the device is asked for that control.
    EXPECT_EQ(small.queries, 0);
    // The refusal of the old index must not stick. Index 1 is the last valid one for both buttons
    // and axes, and those controls are already engaged.
    button.setButton(1);
    stick.setAxes(0, 1);
    EXPECT_TRUE(button().first) << "a setter makes the next look check the new index";
    EXPECT_TRUE(stick().first);
}

// A back end hands the device object to other hardware (its change count moves); every kind of
// condition then reads the counts again, even on a quiet frame: a control the new hardware has
// beyond the old count works, and one it lacks is no longer asked.
TEST_F(JoystickConditions, OtherHardwareBehindTheJoystickIsCountedAgain) {
    using Make = std::function<std::unique_ptr<ActionCondition>(FakeJoystick&)>;
    // Rows with an engage function name a control the first pad lacks and the new one has; rows
    // without name one the first pad has and the new one lacks. The member pointer picks the query
    // counter for the row's kind of control.
    const struct {
        const char* what;
        Make make;
        std::array<unsigned int, 3> counts;         // buttons, axes, hats of the new hardware
        std::function<void(FakeJoystick&)> engage;  // empty where the new hardware lacks the control
        const int FakeJoystick::*queriesOfItsKind;
    } rows[] = {
        {"button 20 on a pad grown to 24 buttons",
         [](FakeJoystick& j) { return std::make_unique<JoystickButtonActionCondition>(&j, 20, KAM_PRESSED); },
         {24, GPA_COUNT, 1},
         [](FakeJoystick& j) { j.press(20); },
         &FakeJoystick::buttonQueries},
        {"axis 8 on a pad grown to 10 axes",
         [](FakeJoystick& j) { return std::make_unique<JoystickAxisActionCondition>(&j, 8, AXD_POSITIVE, 0.2f); },
         {GPB_COUNT, 10, 1},
         [](FakeJoystick& j) { j.setAxis(8, 1.0f); },
         &FakeJoystick::axisQueries},
        {"stick on axes 6 and 7 of a pad grown to 8 axes",
         [](FakeJoystick& j) { return std::make_unique<JoystickStickActionCondition>(&j, 6, 7, 0.2f); },
         {GPB_COUNT, 8, 1},
         [](FakeJoystick& j) { j.setAxis(7, -1.0f); },
         &FakeJoystick::axisQueries},
        {"hat 1 on a pad grown to 2 hats",
         [](FakeJoystick& j) { return std::make_unique<JoystickHatActionCondition>(&j, 1, kUp, KAM_PRESSED); },
         {GPB_COUNT, GPA_COUNT, 2},
         [](FakeJoystick& j) { j.setHat(1, kUp); },
         &FakeJoystick::hatQueries},
        {"button 10 on a pad of 8 buttons",
         [](FakeJoystick& j) { return std::make_unique<JoystickButtonActionCondition>(&j, 10, KAM_CONTINUOUS); },
         {8, GPA_COUNT, 1},
         nullptr,
         &FakeJoystick::buttonQueries},
        {"axis 4 on a pad of 2 axes",
         [](FakeJoystick& j) { return std::make_unique<JoystickAxisActionCondition>(&j, 4, AXD_ANY, 0.0f); },
         {GPB_COUNT, 2, 1},
         nullptr,
         &FakeJoystick::axisQueries},
        {"hat 0 on a pad without hats",
         [](FakeJoystick& j) { return std::make_unique<JoystickHatActionCondition>(&j, 0, kUp, KAM_CONTINUOUS); },
         {GPB_COUNT, GPA_COUNT, 0},
         nullptr,
         &FakeJoystick::hatQueries},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        FakeJoystick joystick{GPB_COUNT, GPA_COUNT, 1};
        const auto condition = row.make(joystick);
        // Start and first look run against the old hardware, so the condition has already judged
        // its index by the old counts before they change.
        condition->onStartConditionProcessing();
        EXPECT_FALSE((*condition)().first);
        joystick.replaceHardware(row.counts[0], row.counts[1], row.counts[2]);
        // This look at rest also gives the PRESSED rows a starting state on the new hardware, so
        // engaging the control afterwards is a real edge.
        EXPECT_FALSE((*condition)().first) << "the new hardware at rest";
        // A std::function made from nullptr is empty and tests false, which sends the row on to
        // the counting check below.
        if (row.engage) {
            row.engage(joystick);
            EXPECT_TRUE((*condition)().first);
            continue;
        }
        // Taken after the look that met the new hardware, so the comparison covers the three
        // following frames alone.
        const int asked = joystick.*row.queriesOfItsKind;
        for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE((*condition)().first);
        EXPECT_EQ(joystick.*row.queriesOfItsKind, asked) << "a control the new hardware lacks is not asked";
    }
}

// The change happens between two updates: the map never evaluates a disconnected frame.
TEST_F(JoystickConditions, AMapStartedBeforeTheHardwareChangedFiresItsNewButtons) {
    ActionMap map;
    map.reg(ACTIONID_FIRE1, new JoystickButtonActionCondition(&pad, 20, KAM_PRESSED));
    map.reg(ACTIONID_FIRE2, new JoystickButtonActionCondition(&pad, GPB_A, KAM_PRESSED));
    std::vector<ActionId> fired;
    // The id is captured by copy because the loop variable refers to a temporary list that is gone
    // once the loop ends. The vector is captured by reference so that both callbacks record into
    // the same one.
    for (const ActionId& id : {ACTIONID_FIRE1, ACTIONID_FIRE2})
        map.subscribeToActionIdV(id, [&fired, id] { fired.push_back(id); });
    map.start();
    // Gives both conditions a look at the old pad, with GPB_A up. If that memory survived the
    // swap, the button held on the new pad would look like a press.
    map.update();
    pad.replaceHardware(24, GPA_COUNT, 1);
    pad.press(GPB_A);  // held as the new pad arrives: no press
    map.update();
    EXPECT_TRUE(fired.empty());
    pad.press(20);
    map.update();
    // Button 20 is past the old pad's 16, so firing proves the new count was read. The still held
    // GPB_A must add no second entry.
    EXPECT_EQ(fired, std::vector<ActionId>{ACTIONID_FIRE1});
}

// The originals see their press first and are then copied. A copy that began afresh would find the
// control engaged on its first look and report a press, as an unstarted condition does.
TEST_F(JoystickConditions, CopiesKeepTheRememberedState) {
    JoystickButtonActionCondition button(&pad, GPB_START, KAM_PRESSED);
    JoystickAxisActionCondition axis(&pad, GPA_RIGHT_TRIGGER, AXD_POSITIVE, 0.1f, KAM_PRESSED);
    pad.press(GPB_START);
    pad.setAxis(GPA_RIGHT_TRIGGER, 0.8f);
    // ASSERT rather than EXPECT: if the originals had not fired, the quiet copies would prove
    // nothing.
    ASSERT_TRUE(button().first);
    ASSERT_TRUE(axis().first);
    JoystickButtonActionCondition buttonCopy(button);
    JoystickAxisActionCondition axisCopy(axis);
    EXPECT_FALSE(buttonCopy().first);
    EXPECT_FALSE(axisCopy().first);
}

// The range from the dead zone's edge to 1 is stretched to 0 to 1, so the value starts from zero
// without a jump. With dead zone 0.2, a value of 0.6 gives (0.6 - 0.2) / (1 - 0.2) = 0.5.
TEST_F(JoystickConditions, AxisHoldsPastTheDeadZoneWithItsValueRescaled) {
    const struct {
        AxisDirection direction;
        float deadZone;
        float value;
        bool holds;
        float x;
    } rows[] = {
        {AXD_POSITIVE, 0.2f, 0.6f, true, 0.5f},
        {AXD_POSITIVE, 0.2f, 1.0f, true, 1.0f},
        {AXD_POSITIVE, 0.2f, 0.2f, false, 0.0f},  // at the edge is not past it
        {AXD_POSITIVE, 0.2f, -0.9f, false, 0.0f},
        {AXD_NEGATIVE, 0.2f, -0.6f, true, -0.5f},  // the value keeps the axis's sign
        {AXD_NEGATIVE, 0.2f, 0.6f, false, 0.0f},
        {AXD_NEGATIVE, 0.2f, -0.2f, false, 0.0f},
        {AXD_ANY, 0.2f, -0.2f, false, 0.0f},
        {AXD_ANY, 0.2f, -0.6f, true, -0.5f},
        {AXD_ANY, 0.2f, 0.6f, true, 0.5f},
        {AXD_ANY, 0.0f, 0.0f, false, 0.0f},
        {AXD_ANY, 0.0f, 0.01f, true, 0.01f},
        // Bad values from the device are clamped, NaN is rest.
        {AXD_POSITIVE, 0.2f, 7.0f, true, 1.0f},
        {AXD_NEGATIVE, 0.2f, -std::numeric_limits<float>::infinity(), true, -1.0f},
        {AXD_ANY, 0.2f, -7.0f, true, -1.0f},
        {AXD_POSITIVE, 0.2f, -7.0f, false, 0.0f},
        {AXD_ANY, 0.0f, kNaN, false, 0.0f},
        // Bad dead zones: negative and NaN are none, 1 and above never hold.
        {AXD_POSITIVE, -0.5f, 0.5f, true, 0.5f},
        {AXD_POSITIVE, kNaN, 0.5f, true, 0.5f},
        {AXD_POSITIVE, 1.0f, 1.0f, false, 0.0f},
        {AXD_POSITIVE, 3.0f, 1.0f, false, 0.0f},
        {static_cast<AxisDirection>(5), 0.0f, 1.0f, false, 0.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.direction << " dz " << row.deadZone << " v " << row.value);
        pad.setAxis(GPA_LEFT_X, row.value);
        // A new condition per row keeps an engaged state from the previous row from lowering the
        // threshold. The mode is left to its default, which must hold on a first look past the
        // dead zone.
        JoystickAxisActionCondition condition(&pad, GPA_LEFT_X, row.direction, row.deadZone);
        const auto result = condition();
        EXPECT_EQ(result.first, row.holds);
        EXPECT_FALSE(std::isnan(result.second.x));
        expectNear(result.second, {row.x, 0.0f, 0.0f});
    }
}

// Dead zone 0.3: engaging needs more than 0.3; disengaging needs 0.25 or less.
TEST_F(JoystickConditions, AxisEdgesHaveHysteresisSoAnEdgeRestingStickDoesNotChatter) {
    // Trace: 0.31 engages, 0.29 stays engaged, so the second 0.31 is no new press; 0.26 is still
    // above the lower threshold and 0.25 releases. From rest, 0.29 is not enough to engage but
    // 0.35 is. The final NaN counts as rest and so releases.
    const struct {
        float value;
        bool pressed;
        bool released;
    } frames[] = {
        {0.0f, false, false},  {0.31f, true, false},  {0.29f, false, false},
        {0.31f, false, false}, {0.26f, false, false}, {0.25f, false, true},
        {0.29f, false, false}, {0.35f, true, false},  {kNaN, false, true},
    };
    JoystickAxisActionCondition pressed(&pad, GPA_LEFT_Y, AXD_POSITIVE, 0.3f, KAM_PRESSED);
    JoystickAxisActionCondition released(&pad, GPA_LEFT_Y, AXD_POSITIVE, 0.3f, KAM_RELEASED);
    int frame = 0;
    for (const auto& f : frames) {
        SCOPED_TRACE(frame++);
        pad.setAxis(GPA_LEFT_Y, f.value);
        // Both conditions are evaluated on every frame, whatever is expected, because each keeps
        // its own memory of the axis and would miss an edge on a frame it skipped.
        const auto p = pressed();
        const auto r = released();
        EXPECT_EQ(p.first, f.pressed);
        EXPECT_EQ(r.first, f.released);
        if (r.first) {
            EXPECT_EQ(r.second, Vector3::kZero) << "a release carries no deflection";
        }
    }
}

// The 0.05 gap seen with a 0.3 dead zone would put the release threshold here at -0.03, which a
// trigger resting just above zero would not reach. Halving the dead zone gives 0.01 instead.
TEST_F(JoystickConditions, SmallDeadZoneHysteresisStaysAboveRest) {
    // Half of a 0.02 dead zone: a trigger resting at 0.005 has disengaged.
    JoystickAxisActionCondition condition(&pad, GPA_LEFT_TRIGGER, AXD_POSITIVE, 0.02f, KAM_PRESSED_RELEASED);
    pad.setAxis(GPA_LEFT_TRIGGER, 0.5f);
    EXPECT_TRUE(condition().first);
    // Below the 0.02 needed to engage but above the 0.01 needed to release, so the trigger still
    // counts as pulled and no edge is reported.
    pad.setAxis(GPA_LEFT_TRIGGER, 0.015f);
    EXPECT_FALSE(condition().first);
    pad.setAxis(GPA_LEFT_TRIGGER, 0.005f);
    EXPECT_TRUE(condition().first);
}

// The dead zone applies to the length of the vector, and the direction is kept. For (0.2, 0.2) the
// length 0.2828 becomes (0.2828 - 0.25) / 0.75 = 0.0438, or 0.031 on each axis. A corner at (1, 1)
// has length 1.414, limited to 1, so each axis gives 0.707. A NaN axis counts as 0 and leaves the
// other one working.
TEST_F(JoystickConditions, StickHasARoundDeadZoneAndIsNoFasterInItsCorners) {
    const struct {
        float x, y;
        bool holds;
        Vector3 value;
    } rows[] = {
        {0.2f, 0.2f, true, {0.03096f, 0.03096f, 0.0f}},  // length 0.283, past 0.25 though each axis is not
        {0.15f, 0.15f, false, {}},
        {0.0f, -1.0f, true, {0.0f, -1.0f, 0.0f}},
        {1.0f, 1.0f, true, {0.70711f, 0.70711f, 0.0f}},
        {0.625f, 0.0f, true, {0.5f, 0.0f, 0.0f}},
        {kNaN, 0.625f, true, {0.0f, 0.5f, 0.0f}},
        {kNaN, kNaN, false, {}},
        {-40.0f, 0.0f, true, {-1.0f, 0.0f, 0.0f}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.x << ", " << row.y);
        pad.setAxis(GPA_LEFT_X, row.x);
        pad.setAxis(GPA_LEFT_Y, row.y);
        JoystickStickActionCondition condition(&pad, GPA_LEFT_X, GPA_LEFT_Y, 0.25f);
        const auto result = condition();
        EXPECT_EQ(result.first, row.holds);
        expectNear(result.second, row.value);
    }
}

TEST_F(JoystickConditions, StickPressedFiresOnLeavingTheDeadZone) {
    JoystickStickActionCondition condition(&pad, GPA_RIGHT_X, GPA_RIGHT_Y, 0.2f, KAM_PRESSED);
    pad.setAxis(GPA_RIGHT_X, 0.6f);
    // Samples the stick as already outside its dead zone, so the evaluation that follows has no
    // edge to report.
    condition.onStartConditionProcessing();
    EXPECT_FALSE(condition().first) << "pushed before the start";
    pad.setAxis(GPA_RIGHT_X, 0.0f);
    // More than a check: this look records the return to rest, without which the later push on the
    // other axis would be no new press.
    EXPECT_FALSE(condition().first);
    // A push on either axis leaves the shared round dead zone. The y value is (0.6 - 0.2) / 0.8 =
    // 0.5 with the axis's sign kept.
    pad.setAxis(GPA_RIGHT_Y, -0.6f);
    const auto result = condition();
    EXPECT_TRUE(result.first);
    expectNear(result.second, {0.0f, -0.5f, 0.0f});
}

// A direction matches when the hat has all of its bits: hat leftUp is 5, which contains kLeft (1),
// but hat kLeft lacks the 4 that direction leftUp also needs. Direction 0 needs its own refusal,
// because every hat value contains an empty set of bits.
TEST_F(JoystickConditions, HatDirectionsCountDiagonalsForBoth) {
    const unsigned short leftUp = kLeft | kUp, rightDown = kRight | kDown, leftDown = kLeft | kDown;
    const struct {
        unsigned short direction;
        unsigned short hat;
        bool holds;
    } rows[] = {
        {kLeft, kLeft, true},
        {kLeft, leftUp, true},
        {kLeft, leftDown, true},
        {kLeft, kRight, false},
        {kLeft, kCentered, false},
        {kUp, leftUp, true},
        {leftUp, leftUp, true},
        {leftUp, kLeft, false},
        {leftUp, kUp, false},
        {rightDown, rightDown, true},
        {kCentered, kCentered, true},
        {kCentered, kDown, false},
        {kCentered, 0, true},  // a hat that reports no bit at all points nowhere
        // Directions that no hat position matches.
        {0, kCentered, false},
        {0, kLeft, false},
        {kLeft | kRight, kLeft, false},
        {kCentered | kLeft, kLeft, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << "direction " << row.direction << " hat " << row.hat);
        pad.setHat(0, row.hat);
        // Continuous mode on a new condition makes the result depend on the hat position alone,
        // with no edge or earlier row involved.
        JoystickHatActionCondition condition(&pad, 0, row.direction, KAM_CONTINUOUS);
        EXPECT_EQ(condition().first, row.holds);
    }
}

// Edges are taken on whether the direction matches, not on the raw hat value. Going from 4 to 5
// changes the hat, yet up matched before and after, so just left has an edge.
TEST_F(JoystickConditions, HatPressedSeesTheMoveIntoADiagonal) {
    JoystickHatActionCondition up(&pad, 0, kUp, KAM_PRESSED);
    JoystickHatActionCondition left(&pad, 0, kLeft, KAM_PRESSED);
    pad.setHat(0, kUp);
    EXPECT_TRUE(up().first);
    // This look also records that left does not match yet, which is what the next frame's press is
    // measured against.
    EXPECT_FALSE(left().first);
    pad.setHat(0, kLeft | kUp);
    EXPECT_FALSE(up().first) << "still up";
    EXPECT_TRUE(left().first);
}

}  // namespace
