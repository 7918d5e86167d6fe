// Gyro and tilt conditions: rate times the clock's step, dead zones, bad readings, pads without
// sensors or that leave, when the sensors are turned on, and the clock across starts.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include <vesk/input/interactions.h>
#include <vesk/input/motion_conditions.h>

#include "expect_vector.h"
#include "fake_devices.h"

namespace {

using namespace vesk::input;
using vesk::input::testing::expectNear;
using vesk::input::testing::FakeJoystick;
using vesk::input::testing::FakeMotionPad;
using vesk::math::Vector3;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kGravity = 9.80665f;

class MotionConditions : public ::testing::Test {
protected:
    FakeMotionPad pad;
    FrameClock clock{100.0};
};

// One frame after a first look: the rate is set, the clock moves on by `step`, the condition is
// evaluated.
TEST_F(MotionConditions, GyroTurnsTheRateIntoTheTurnOfTheFrame) {
    const struct {
        const char* what;
        GyroAxis axis;
        Vector3 rate;
        double step;
        float deadZone;
        bool holds;
        Vector3 value;
    } rows[] = {
        {"yaw at 60 frames a second", GA_Y, {0, 2, 0}, 1.0 / 60, 0, true, {2.0f / 60, 0, 0}},
        {"pitch keeps its sign", GA_X, {-1.5f, 0, 0}, 0.1, 0, true, {-0.15f, 0, 0}},
        {"roll", GA_Z, {0, 0, 3}, 0.25, 0, true, {0.75f, 0, 0}},
        {"one axis ignores the others", GA_Y, {5, 0, 5}, 0.5, 0, false, {}},
        {"aim: turning left moves left, tipping up moves up", GA_AIM, {1, 2, 7}, 0.25, 0, true, {-0.5f, -0.25f, 0}},
        {"the dead zone is taken off the rate", GA_Y, {0, 1, 0}, 0.25, 0.25f, true, {0.1875f, 0, 0}},
        {"a negative rate loses the dead zone too", GA_Y, {0, -1, 0}, 0.25, 0.25f, true, {-0.1875f, 0, 0}},
        {"inside the dead zone", GA_Y, {0, 0.04f, 0}, 0.5, GyroActionCondition::kDefaultDeadZone, false, {}},
        {"at the dead zone", GA_Y, {0, 0.25f, 0}, 0.5, 0.25f, false, {}},
        {"aim's dead zone is round", GA_AIM, {4, 3, 0}, 0.1, 1, true, {-0.24f, -0.32f, 0}},
        {"aim inside its round dead zone", GA_AIM, {0.6f, 0.6f, 0}, 0.1, 1, false, {}},
        {"a clock standing still turns nothing", GA_Y, {0, 2, 0}, 0, 0, false, {}},
        {"a clock going back turns nothing", GA_Y, {0, 2, 0}, -1, 0, false, {}},
        {"a stalled frame counts as the longest step", GA_Y, {0, 2, 0}, 3, 0, true, {0.5f, 0, 0}},
        {"NaN reads as still", GA_Y, {0, kNaN, 0}, 0.5, 0, false, {}},
        {"infinity reads as still", GA_Y, {0, -kInf, 0}, 0.5, 0, false, {}},
        {"a huge rate is clamped", GA_Y, {0, -1e9f, 0}, 0.1, 0, true, {-PadMotion::kMaxAngularRate * 0.1f, 0, 0}},
        {"aim keeps its good component", GA_AIM, {kNaN, 2, 0}, 0.25, 0, true, {-0.5f, 0, 0}},
        {"an axis of no name", static_cast<GyroAxis>(9), {1, 1, 1}, 0.5, 0, false, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        GyroActionCondition gyro(&pad, row.axis, &clock, row.deadZone);
        EXPECT_FALSE(gyro().first);  // the first look takes the time and turns the sensors on
        pad.angularRate = row.rate;
        clock.advance(row.step);
        const auto result = gyro();
        EXPECT_EQ(result.first, row.holds);
        if (row.holds) expectNear(result.second, row.value);
    }
}

TEST_F(MotionConditions, GyroHoldsNothingWithoutASensorAClockOrAPad) {
    FakeJoystick plain;
    FakeMotionPad noGyro;
    noGyro.gyro = false;
    FakeMotionPad gone;
    gone.connected = false;
    const struct {
        const char* what;
        JoystickDevice* pad;
        const FrameClock* clock;
    } rows[] = {
        {"a joystick without motion", &plain, &clock},
        {"a pad without a gyroscope", &noGyro, &clock},
        {"a pad that has left", &gone, &clock},
        {"no pad", nullptr, &clock},
        {"no clock", &pad, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        for (FakeMotionPad* motion : {&pad, &noGyro, &gone}) motion->angularRate = {3, 3, 3};
        GyroActionCondition gyro(row.pad, GA_AIM, row.clock, 0);
        for (int frame = 0; frame < 3; ++frame) {
            clock.advance(0.1);
            EXPECT_FALSE(gyro().first);
        }
    }
    EXPECT_EQ(noGyro.readings, 0);
    EXPECT_FALSE(noGyro.motionEnabled);
}

// The sensors cost the pad reports: they are turned on when a condition first looks at the pad,
// at a start and when the pad comes back, never at every frame.
TEST_F(MotionConditions, GyroTurnsTheSensorsOnWhenItReadsThePadNotEveryFrame) {
    GyroActionCondition gyro(&pad, GA_Y, &clock);
    EXPECT_FALSE(pad.motionEnabled);  // building asks nothing
    gyro();
    EXPECT_TRUE(pad.motionEnabled);
    for (int frame = 0; frame < 5; ++frame) {
        clock.advance(0.1);
        gyro();
    }
    EXPECT_EQ(pad.enableCalls, 1);

    // The game saved the pad's battery; then the pad left and came back, and its back end, which
    // closed it, moved its change count.
    pad.motionEnabled = false;
    pad.connected = false;
    ++pad.hardwareChanges;
    gyro();
    pad.connected = true;
    pad.angularRate = {0, 1, 0};
    clock.advance(0.1);
    gyro();
    EXPECT_TRUE(pad.motionEnabled);
    EXPECT_EQ(pad.enableCalls, 2);

    gyro.onStartConditionProcessing();
    EXPECT_EQ(pad.enableCalls, 3);
}

TEST_F(MotionConditions, GyroCountsOnlyTheTimeSinceItLastLookedOrStarted) {
    pad.angularRate = {0, 1, 0};
    GyroActionCondition gyro(&pad, GA_Y, &clock, 0);
    pad.motionEnabled = true;

    // A start takes the time, so that the first frame after it turns.
    gyro.onStartConditionProcessing();
    clock.advance(0.125);
    expectNear(gyro().second, {0.125f, 0, 0});

    // Stopped for a while: the next start begins from its own time.
    gyro.onStopConditionProcessing();
    clock.advance(0.2);
    gyro.onStartConditionProcessing();
    clock.advance(0.0625);
    expectNear(gyro().second, {0.0625f, 0, 0});

    // Away: the frames while the pad was gone are not turned once it is back.
    pad.connected = false;
    clock.advance(0.1);
    EXPECT_FALSE(gyro().first);
    pad.connected = true;
    clock.advance(0.1);
    const auto back = gyro();
    EXPECT_TRUE(back.first);
    expectNear(back.second, {0.1f, 0, 0});

    // A new clock: its first look takes its time.
    FrameClock other(5.0);
    gyro.setClock(&other);
    EXPECT_FALSE(gyro().first);
    other.advance(0.25);
    expectNear(gyro().second, {0.25f, 0, 0});
}

// Readings with the pad's right side lowered by `roll` and its far edge raised by `pitch`.
Vector3 gravityAt(float roll, float pitch) {
    return {-kGravity * std::sin(roll), kGravity * std::cos(roll) * std::cos(pitch), -kGravity * std::sin(pitch)};
}

TEST_F(MotionConditions, TiltReadsWhereGravityPointsAsAStick) {
    const float sixth = static_cast<float>(M_PI / 6);  // 30 degrees: a sine of 0.5
    const struct {
        const char* what;
        TiltAxis axis;
        Vector3 acceleration;
        float deadZone;
        bool holds;
        Vector3 value;
    } rows[] = {
        {"level", TA_XY, gravityAt(0, 0), 0, false, {}},
        {"right side down", TA_X, gravityAt(sixth, 0), 0, true, {0.5f, 0, 0}},
        {"left side down", TA_X, gravityAt(-sixth, 0), 0, true, {-0.5f, 0, 0}},
        {"far edge up", TA_Y, gravityAt(0, sixth), 0, true, {0.5f, 0, 0}},
        {"sideways ignores lengthways", TA_X, gravityAt(0, sixth), 0, false, {}},
        {"rescaled from the dead zone", TA_X, gravityAt(sixth, 0), 0.2f, true, {0.375f, 0, 0}},
        {"inside the dead zone", TA_X, gravityAt(sixth, 0), 0.5f, false, {}},
        {"on its side", TA_X, {-kGravity, 0, 0}, 0, true, {1, 0, 0}},
        {"both, as a stick", TA_XY, gravityAt(sixth, 0), 0, true, {0.5f, 0, 0}},
        {"both, round dead zone",
         TA_XY,
         Vector3(-0.3f, 0.8660254f, -0.4f) * kGravity,
         0.25f,
         true,
         {0.2f, 0.8f / 3, 0}},
        {"the strength of gravity does not count", TA_X, gravityAt(sixth, 0) * 2.0f, 0, true, {0.5f, 0, 0}},
        {"free fall reads no direction", TA_XY, {-0.5f, 0, 0}, 0, false, {}},
        {"NaN reads as 0", TA_X, {kNaN, kGravity, 0}, 0, false, {}},
        {"a huge reading is clamped", TA_X, {-1e9f, PadMotion::kMaxAcceleration, 0}, 0, true, {std::sqrt(0.5f), 0, 0}},
        {"a dead zone of 1 never holds", TA_X, {-kGravity, 0, 0}, 1, false, {}},
        {"an axis of no name", static_cast<TiltAxis>(5), gravityAt(sixth, 0), 0, false, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TiltActionCondition tilt(&pad, row.axis, row.deadZone);
        pad.acceleration = row.acceleration;
        tilt();  // the first look turns the sensors on
        const auto result = tilt();
        EXPECT_EQ(result.first, row.holds);
        if (row.holds) expectNear(result.second, row.value);
    }
}

TEST_F(MotionConditions, TiltHoldsNothingWithoutAnAccelerometer) {
    FakeJoystick plain;
    FakeMotionPad gyroOnly;
    gyroOnly.accelerometer = false;
    gyroOnly.acceleration = {-kGravity, 0, 0};
    for (JoystickDevice* device : {static_cast<JoystickDevice*>(&plain), static_cast<JoystickDevice*>(&gyroOnly),
                                   static_cast<JoystickDevice*>(nullptr)}) {
        TiltActionCondition tilt(device, TA_X, 0);
        tilt.onStartConditionProcessing();
        EXPECT_FALSE(tilt().first);
        EXPECT_FALSE(tilt().first);
    }
    EXPECT_EQ(gyroOnly.readings, 0);
}

TEST_F(MotionConditions, DeadZonesTakeNoNegativeOrNaNValue) {
    for (float given : {-1.0f, kNaN}) {
        GyroActionCondition gyro(&pad, GA_Y, &clock, given);
        TiltActionCondition tilt(&pad, TA_X, given);
        EXPECT_EQ(gyro.getDeadZone(), 0.0f);
        EXPECT_EQ(tilt.getDeadZone(), 0.0f);
        gyro.setDeadZone(0.5f);
        tilt.setDeadZone(given);
        EXPECT_EQ(gyro.getDeadZone(), 0.5f);
        EXPECT_EQ(tilt.getDeadZone(), 0.0f);
    }
}

}  // namespace
