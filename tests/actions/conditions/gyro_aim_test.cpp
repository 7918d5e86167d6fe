// Gyro aim in local, world and player space, with the bias taken off, its dead zone, soft
// tiered smoothing, acceleration, the ratchet, bad settings and readings; and the flick stick.
#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include <vesk/input/interactions.h>
#include <vesk/input/motion_conditions.h>
#include <vesk/input/player_bindings.h>

#include "expect_vector.h"
#include "fake_devices.h"

namespace {

using namespace vesk::input;
using vesk::input::testing::expectNear;
using vesk::input::testing::FakeCondition;
using vesk::input::testing::FakeMotionPad;
using vesk::input::testing::FakePad;
using vesk::input::testing::FakeTrackedPad;
using vesk::math::Vector3;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kPi = 3.14159265358979f;
constexpr float kG = MotionTracker::kGravity;
constexpr double kFrame = 0.01;

// The accelerometer of a pad tipped up by `degrees` about its x axis (0 flat, 90 upright, its
// face towards the player): it reads "up" in the pad's axes.
Vector3 upOfPitch(float degrees) {
    const float r = degrees * kPi / 180.0f;
    return {0.0f, std::cos(r), std::sin(r)};
}

class GyroAim : public ::testing::Test {
protected:
    // The pad held still, its tracker afresh so that it places gravity at once, then turning at
    // `rate` for a frame.
    Vector3 turnOnce(GyroAimActionCondition& aim, const Vector3& up, const Vector3& rate) {
        pad.tracker = MotionTracker();
        pad.acceleration = up * kG;
        pad.angularRate = {};
        pad.report(time += kFrame);
        aim();
        pad.angularRate = rate;
        pad.report(time += kFrame);
        clock.advance(kFrame);
        const auto result = aim();
        return result.first ? result.second : Vector3::kZero;
    }

    FakeTrackedPad pad;
    FrameClock clock{50.0};
    double time = 0.0;
};

GyroAimSettings inSpace(GyroSpace space) {
    GyroAimSettings settings;
    settings.space = space;
    settings.deadZone = 0.0f;
    return settings;
}

// A turn about gravity at 1 rad/s at each hold angle, and a turn about the pad's own yaw axis
// while tipped: what each space makes of it, as the camera's yaw rate (x of the value / step).
TEST_F(GyroAim, EachSpaceReadsTheTurnAsItSays) {
    const float w = 1.0f;
    const struct {
        const char* what;
        float pitch;
        bool aboutGravity;  // else about the pad's own y axis
        float local, world, player;
    } rows[] = {
        {"flat, about gravity", 0, true, w, w, w},
        {"tipped 30, about gravity", 30, true, w * std::cos(kPi / 6), w, w},
        {"tipped 60, about gravity", 60, true, w * 0.5f, w, w},
        {"upright, about gravity: the pad's yaw axis is level", 90, true, 0, w, w},
        // The player turns the pad about its own axis: world space sees only gravity's share,
        // player space counts it, within the relax factor.
        {"tipped 45, about its own yaw axis", 45, false, w, w * std::cos(kPi / 4),
         std::min(w, w * std::cos(kPi / 4) * GyroAimSettings::kDefaultRelax)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const Vector3 up = upOfPitch(row.pitch);
        const Vector3 rate = row.aboutGravity ? up * w : Vector3(0, w, 0);
        for (const GyroSpace space : {GS_LOCAL, GS_WORLD, GS_PLAYER}) {
            SCOPED_TRACE(gyroSpaceName(space));
            GyroAimActionCondition aim(&pad, &clock, inSpace(space));
            const Vector3 turned = turnOnce(aim, up, rate);
            const float expected = space == GS_LOCAL ? row.local : space == GS_WORLD ? row.world : row.player;
            // Turning left (positive yaw) moves aim left, negative x.
            EXPECT_NEAR(turned.x / kFrame, -expected, 1e-3f);
            EXPECT_FALSE(std::isnan(turned.y));
        }
    }
}

TEST_F(GyroAim, PitchIsThePadsOwnInLocalAndPlayerSpaceAndLevelInWorldSpace) {
    // Rolled a quarter turn onto its side, tipping the pad's nose up is a turn about world
    // vertical: world space's pitch is about the level axis and sees none of it.
    const Vector3 onItsSide{1, 0, 0};
    for (const GyroSpace space : {GS_LOCAL, GS_PLAYER, GS_WORLD}) {
        SCOPED_TRACE(gyroSpaceName(space));
        GyroAimActionCondition aim(&pad, &clock, inSpace(space));
        const Vector3 flat = turnOnce(aim, {0, 1, 0}, {2, 0, 0});
        EXPECT_NEAR(flat.y / kFrame, -2.0f, 1e-3f) << "tipping up moves aim up, negative y";
        GyroAimActionCondition rolled(&pad, &clock, inSpace(space));
        const Vector3 turned = turnOnce(rolled, onItsSide, {2, 0, 0});
        EXPECT_NEAR(turned.y / kFrame, space == GS_WORLD ? 0.0f : -2.0f, 1e-3f);
    }
}

TEST_F(GyroAim, TakesTheBiasOffWherePadGyroDoesNot) {
    pad.tracker.setBias({0, 0.3f, 0});
    GyroAimActionCondition aim(&pad, &clock, inSpace(GS_LOCAL));
    GyroActionCondition old(&pad, GA_AIM, &clock, 0);
    pad.report(time += kFrame);
    aim();
    old();
    pad.angularRate = {0, 0.3f, 0};
    pad.report(time += kFrame);
    clock.advance(kFrame);
    EXPECT_FALSE(aim().first) << "the bias alone turns nothing";
    const auto before = old();
    ASSERT_TRUE(before.first);
    expectNear(before.second, {-0.003f, 0, 0});
}

TEST_F(GyroAim, TheDeadZoneAccelerationAndSensitivityShapeTheRate) {
    const struct {
        const char* what;
        float deadZone, lowSensitivity, highSensitivity, lowSpeed, highSpeed;
        float rate;
        float expected;  // the camera's yaw rate
    } rows[] = {
        {"inside the dead zone", 0.1f, 1, 1, 0, 0, 0.08f, 0},
        {"past it, less the dead zone", 0.1f, 1, 1, 0, 0, 0.5f, 0.4f},
        {"one sensitivity", 0, 2, 2, 0, 0, 0.5f, 1.0f},
        {"under the low speed", 0, 1, 3, 1, 3, 0.5f, 0.5f},
        {"between the speeds", 0, 1, 3, 1, 3, 2.0f, 4.0f},
        {"over the high speed", 0, 1, 3, 1, 3, 4.0f, 12.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        GyroAimSettings settings = inSpace(GS_LOCAL);
        settings.deadZone = row.deadZone;
        settings.lowSensitivity = row.lowSensitivity;
        settings.highSensitivity = row.highSensitivity;
        settings.lowSpeed = row.lowSpeed;
        settings.highSpeed = row.highSpeed;
        GyroAimActionCondition aim(&pad, &clock, settings);
        EXPECT_NEAR(-turnOnce(aim, {0, 1, 0}, {0, row.rate, 0}).x / kFrame, row.expected, 1e-3f);
    }
}

// Soft tiered smoothing: a slow rate comes in gradually, a fast one at once, and a slow one
// after a fast one does not jump.
TEST_F(GyroAim, SmoothsSlowRatesAndLeavesFastOnes) {
    GyroAimSettings settings = inSpace(GS_LOCAL);
    settings.smoothingLow = 0.1f;
    settings.smoothingHigh = 0.3f;
    settings.smoothingSeconds = 0.1f;
    GyroAimActionCondition aim(&pad, &clock, settings);
    EXPECT_NEAR(-turnOnce(aim, {0, 1, 0}, {0, 1.0f, 0}).x / kFrame, 1.0f, 1e-4f) << "fast: untouched";

    GyroAimActionCondition slow(&pad, &clock, settings);
    float last = -turnOnce(slow, {0, 1, 0}, {0, 0.05f, 0}).x / static_cast<float>(kFrame);
    EXPECT_GT(last, 0.0f);
    EXPECT_LT(last, 0.05f * 0.2f) << "a slow rate does not come in at once";
    for (int frame = 0; frame < 60; ++frame) {
        pad.report(time += kFrame);
        clock.advance(kFrame);
        const auto result = slow();
        ASSERT_TRUE(result.first);
        const float now = -result.second.x / static_cast<float>(kFrame);
        EXPECT_GE(now, last);
        last = now;
    }
    EXPECT_NEAR(last, 0.05f, 0.002f) << "held, it comes to the rate";

    // Between the tiers a share passes at once: at 0.2, half.
    GyroAimActionCondition middle(&pad, &clock, settings);
    const float first = -turnOnce(middle, {0, 1, 0}, {0, 0.2f, 0}).x / static_cast<float>(kFrame);
    EXPECT_NEAR(first, 0.1f + 0.1f * (0.01f / 0.11f), 1e-3f);
}

TEST_F(GyroAim, TheRatchetStopsOrStartsAimWhileHeld) {
    for (const GyroRatchetMode mode : {GRM_OFF_WHILE_HELD, GRM_ON_WHILE_HELD}) {
        SCOPED_TRACE(mode == GRM_OFF_WHILE_HELD ? "off while held" : "on while held");
        auto ratchet = boost::make_shared<FakeCondition>(false);
        GyroAimSettings settings = inSpace(GS_LOCAL);
        settings.ratchetMode = mode;
        GyroAimActionCondition aim(&pad, &clock, settings, ratchet);
        const bool freeTurns = mode == GRM_OFF_WHILE_HELD;
        EXPECT_EQ(turnOnce(aim, {0, 1, 0}, {0, 1, 0}) != Vector3::kZero, freeTurns);
        ratchet->set(true);
        clock.advance(kFrame);
        EXPECT_EQ(aim().first, !freeTurns);
        EXPECT_EQ(ratchet->evaluations, 3) << "once per evaluation";
        aim.onStartConditionProcessing();
        EXPECT_EQ(ratchet->starts, 1);
    }
}

TEST_F(GyroAim, BadSettingsCountAsDefaultsAndNothingTurnsNaN) {
    GyroAimSettings settings;
    settings.space = static_cast<GyroSpace>(7);
    settings.relax = 0.5f;
    settings.deadZone = kNaN;
    settings.smoothingLow = kNaN;
    settings.smoothingHigh = -1.0f;
    settings.lowSensitivity = kNaN;
    settings.highSpeed = -2.0f;
    const GyroAimActionCondition aim(&pad, &clock, settings);
    const GyroAimSettings& used = aim.getSettings();
    EXPECT_EQ(used.space, GS_PLAYER);
    EXPECT_EQ(used.relax, 1.0f);
    EXPECT_EQ(used.deadZone, GyroAimSettings::kDefaultDeadZone);
    EXPECT_EQ(used.smoothingLow, 0.0f);
    EXPECT_EQ(used.smoothingHigh, 0.0f);
    EXPECT_EQ(used.lowSensitivity, 1.0f);
    EXPECT_EQ(used.highSpeed, 0.0f);

    // Free fall, a NaN reading, a huge one: never a NaN turn.
    GyroAimActionCondition player(&pad, &clock, inSpace(GS_PLAYER));
    for (const Vector3& rate : {Vector3(kNaN, 1, 0), Vector3(0, 1e30f, 0), Vector3(1, 1, 1)}) {
        const Vector3 turned = turnOnce(player, {0, 0, 0}, rate);
        EXPECT_FALSE(std::isnan(turned.x) || std::isnan(turned.y));
        EXPECT_LE(std::fabs(turned.x), PadMotion::kMaxAngularRate * 1.5f * kFrame);
    }
}

TEST_F(GyroAim, TheClockStepsAsForPadGyro) {
    GyroAimActionCondition aim(&pad, &clock, inSpace(GS_LOCAL));
    pad.angularRate = {0, 1, 0};
    pad.report(time += kFrame);
    EXPECT_FALSE(aim().first) << "the first look takes the time";
    const struct {
        double step;
        float turned;
    } steps[] = {{0.02, -0.02f}, {-1.0, 0.0f}, {0.0, 0.0f}, {0.05, -0.05f}, {3.0, -0.25f}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        clock.advance(step.step);
        const auto result = aim();
        EXPECT_EQ(result.first, step.turned != 0.0f);
        EXPECT_NEAR(result.first ? result.second.x : 0.0f, step.turned, 1e-6f);
    }
}

// A pad that offers motion but no tracker gets one of the condition's own, fed from its
// readings at the clock's time: gravity and calibration work all the same.
TEST_F(GyroAim, APadWithoutATrackerGetsOneOfTheConditions) {
    FakeMotionPad plain;
    GyroAimActionCondition aim(&plain, &clock, inSpace(GS_PLAYER));
    plain.acceleration = upOfPitch(60) * kG;
    aim();
    plain.angularRate = upOfPitch(60) * 1.0f;
    clock.advance(kFrame);
    const auto result = aim();
    ASSERT_TRUE(result.first);
    EXPECT_NEAR(result.second.x / kFrame, -1.0f, 1e-3f);
    const GyroAimActionCondition copy = aim;
    EXPECT_EQ(copy.getSettings().space, GS_PLAYER);
}

TEST_F(GyroAim, HoldsNothingWithoutAPadGyroscopeOrClock) {
    FakeMotionPad noGyro;
    noGyro.gyro = false;
    FakePad plain;
    for (JoystickDevice* device : {static_cast<JoystickDevice*>(&noGyro), static_cast<JoystickDevice*>(&plain),
                                   static_cast<JoystickDevice*>(nullptr)}) {
        GyroAimActionCondition aim(device, &clock);
        for (int frame = 0; frame < 3; ++frame) {
            clock.advance(kFrame);
            EXPECT_FALSE(aim().first);
        }
    }
    GyroAimActionCondition noClock(&pad, nullptr, inSpace(GS_LOCAL));
    pad.angularRate = {0, 2, 0};
    for (int frame = 0; frame < 3; ++frame) {
        pad.report(time += kFrame);
        EXPECT_FALSE(noClock().first);
    }
    // A pad that leaves holds nothing, and turns again when back.
    GyroAimActionCondition aim(&pad, &clock, inSpace(GS_LOCAL));
    pad.report(time += kFrame);
    aim();
    pad.connected = false;
    ++pad.hardwareChanges;
    clock.advance(kFrame);
    EXPECT_FALSE(aim().first);
    pad.connected = true;
    pad.report(time += kFrame);
    clock.advance(kFrame);
    EXPECT_TRUE(aim().first);
}

// A player's gyro options over a local-space binding: the pad tipped up 60 degrees turns about
// gravity at 1 rad/s and tips up at 0.5; local space sees half the turn, player space all of it.
TEST_F(GyroAim, APlayersOptionsSetTheSpaceSensitivityAndInversion) {
    const struct {
        const char* options;
        float yaw, pitch;  // the camera's rates, right and down
    } rows[] = {
        {"", -0.5f, -0.5f},
        {"option pad.gyro.space 3\n", -1.0f, -0.5f},
        {"option pad.gyro.space 1\n", -0.5f, -0.5f},
        {"option pad.gyro.sensitivity 2\noption pad.gyro.space 3\n", -2.0f, -1.0f},
        {"option pad.gyro.invert_y 1\n", -0.5f, 0.5f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.options);
        BindingDevices devices;
        devices.gamepads = {&pad};
        devices.clock = &clock;
        ActionMap map;
        std::istringstream defaults("rotate_left=gyro_aim(pad_gyro,local,dead_zone,0)\n");
        ASSERT_TRUE(loadBindings(map, defaults, devices));
        PlayerBindings player;
        std::istringstream file(row.options);
        ASSERT_TRUE(player.load(map, file, devices));
        player.applyOptions(map);
        map.start();
        const Vector3 up = upOfPitch(60);
        pad.tracker = MotionTracker();
        pad.acceleration = up * kG;
        pad.angularRate = {};
        pad.report(time += kFrame);
        map.update();
        pad.angularRate = up * 1.0f + Vector3(0.5f, 0, 0);
        pad.report(time += kFrame);
        clock.advance(kFrame);
        map.update();
        const ActionState state = map.getState(ACTIONID_ROTATE_LEFT);
        ASSERT_TRUE(state.held);
        EXPECT_NEAR(state.value.x / kFrame, row.yaw, 2e-3f);
        EXPECT_NEAR(state.value.y / kFrame, row.pitch, 2e-3f);
    }
}

// ---------------------------------------------------------------------------------------------

// The flick stick frame by frame at 100 frames a second, a flick taking 0.05 s (five frames).
TEST(FlickStick, TurnsToTheFlickThenWithTheStick) {
    FakePad pad;
    FrameClock clock;
    FlickStickActionCondition flick(&pad, GPA_RIGHT_X, GPA_RIGHT_Y, &clock, 0.05, 0.9f);
    const float quarter = kPi / 2;
    const struct {
        const char* what;
        float x, y;
        float turn;
    } frames[] = {
        {"centred", 0, 0, 0},
        {"flicked right: a fifth of the quarter turn", 1, 0, quarter / 5},
        {"held", 1, 0, quarter / 5},
        {"held", 1, 0, quarter / 5},
        {"let go mid-flick: it goes on", 0, 0, quarter / 5},
        {"the last fifth", 0, 0, quarter / 5},
        {"done", 0, 0, 0},
        {"inside the dead zone is no flick", 0.85f, 0, 0},
        {"flicked up: no turn, straight ahead", 0, -1, 0},
        {"turned to the right while out: at once", 1, 0, quarter},
        {"on down: a quarter more", 0, 1, quarter},
        {"across down to the left: the short way", -1, 0, quarter},
        {"back the same way", 0, 1, -quarter},
        {"let go", 0, 0, 0},
        {"flicked down-left: three eighths of a turn left, a fifth now", -std::sqrt(0.5f), std::sqrt(0.5f),
         -3 * kPi / 4 / 5},
    };
    pad.setAxis(GPA_RIGHT_X, 0);
    pad.setAxis(GPA_RIGHT_Y, 0);
    EXPECT_FALSE(flick().first);
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.what);
        pad.setAxis(GPA_RIGHT_X, frame.x);
        pad.setAxis(GPA_RIGHT_Y, frame.y);
        clock.advance(0.01);
        const auto result = flick();
        EXPECT_EQ(result.first, frame.turn != 0.0f);
        EXPECT_NEAR(result.first ? result.second.x : 0.0f, frame.turn, 1e-4f);
    }
}

TEST(FlickStick, AStickOutAtTheStartIsNoFlickAndAZeroFlickTimeTurnsAtOnce) {
    FakePad pad;
    FrameClock clock;
    pad.setAxis(GPA_RIGHT_X, 1);
    FlickStickActionCondition flick(&pad, GPA_RIGHT_X, GPA_RIGHT_Y, &clock, 0.0, 0.5f);
    flick.onStartConditionProcessing();
    clock.advance(0.01);
    EXPECT_FALSE(flick().first) << "out before the start";
    pad.setAxis(GPA_RIGHT_X, 0);
    clock.advance(0.01);
    flick();
    pad.setAxis(GPA_RIGHT_X, -1);
    clock.advance(-5.0);  // the clock going back turns the flick all the same: it has no time
    const auto result = flick();
    ASSERT_TRUE(result.first);
    EXPECT_NEAR(result.second.x, -kPi / 2, 1e-5f);

    pad.setAxis(GPA_RIGHT_X, kNaN);
    clock.advance(0.01);
    EXPECT_FALSE(flick().first) << "NaN is the centre";
    BindingDescription described;
    ASSERT_TRUE(flick.describe(described));
    EXPECT_EQ(described.text, "flick_stick(pad_right_stick,0,0.5)");
}

}  // namespace
