// A pad's motion tracker: gravity fused from both sensors, the rate of an update, automatic and
// asked-for calibration, bad readings and times, and the biases a game keeps by GUID.
#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <vesk/input/motion_tracking.h>

#include "expect_vector.h"
#include "fake_devices.h"

namespace {

using namespace vesk::input;
using vesk::input::testing::expectNear;
using vesk::input::testing::FakeTrackedPad;
using vesk::math::Vector3;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kG = MotionTracker::kGravity;
constexpr double kStep = 1.0 / 250;   // a pad's report rate
const Vector3 kFlat{0.0f, kG, 0.0f};  // the accelerometer of a pad lying flat

// Feeds `seconds` of one reading every kStep from `start`, one update each; returns the time
// reached.
double feed(MotionTracker& tracker, double start, double seconds, const Vector3& rate, const Vector3& acceleration,
            bool hasAcceleration = true) {
    const int count = static_cast<int>(std::lround(seconds / kStep));
    double t = start;
    for (int i = 0; i < count; ++i) {
        t += kStep;
        tracker.addReading(t, rate, acceleration, hasAcceleration);
        tracker.finishUpdate();
    }
    return t;
}

float angleBetween(const Vector3& a, const Vector3& b) {
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z;
    return std::acos(std::clamp(dot / (a.length() * b.length()), -1.0f, 1.0f));
}

TEST(MotionTrackerGravity, IsPlacedByTheFirstUsableAccelerationThenFollowsTheGyroscope) {
    MotionTracker tracker;
    expectNear(tracker.getGravity(), {0, -1, 0});
    EXPECT_FALSE(tracker.hasGravity());
    // Stood on its near edge: the accelerometer reads up along +z, gravity pulls along -z.
    tracker.addReading(0.0, {}, {0, 0, kG});
    EXPECT_TRUE(tracker.hasGravity());
    expectNear(tracker.getGravity(), {0, 0, -1});

    // Tipped forwards by a quarter turn about x in one second, with no accelerometer to help:
    // the gyroscope alone brings gravity to where a flat pad has it.
    MotionTracker turning;
    turning.addReading(0.0, {}, kFlat);
    feed(turning, 0.0, 1.0, {static_cast<float>(M_PI / 2), 0, 0}, {}, false);
    EXPECT_LT(angleBetween(turning.getGravity(), {0, 0, 1}), 0.01f) << "turning up by +x brings -y to +z";
}

TEST(MotionTrackerGravity, IsPulledTowardsTheAccelerometerOverItsTime) {
    MotionTracker tracker;
    tracker.addReading(0.0, {}, kFlat);
    // The pad now reads tipped on its side while the gyroscope says nothing moved: after one
    // time constant most of the way (1 - 1/e of 90 degrees), after several all of it.
    const double t = feed(tracker, 0.0, tracker.getSettings().gravitySeconds, {}, {kG, 0, 0});
    const float moved = static_cast<float>(M_PI / 2) - angleBetween(tracker.getGravity(), {-1, 0, 0});
    EXPECT_GT(moved, 0.55f);
    EXPECT_LT(moved, 1.2f);
    feed(tracker, t, 5.0, {}, {kG, 0, 0});
    EXPECT_LT(angleBetween(tracker.getGravity(), {-1, 0, 0}), 0.01f);
}

// Readings that cannot say where gravity is leave it to the gyroscope, and none makes it NaN.
TEST(MotionTrackerGravity, IgnoresAccelerationsThatAreNotGravity) {
    const struct {
        const char* what;
        Vector3 acceleration;
    } rows[] = {
        {"free fall reads 0", {0, 0, 0}},
        {"a shake reads three times gravity", {3 * kG, 0, 0}},
        {"NaN", {kNaN, 0, 0}},
        {"infinite", {0, kInf, 0}},
        {"huge", {1e30f, 0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        MotionTracker tracker;
        tracker.addReading(0.0, {}, kFlat);
        feed(tracker, 0.0, 2.0, {}, row.acceleration);
        expectNear(tracker.getGravity(), {0, -1, 0});
        EXPECT_TRUE(tracker.hasGravity());
    }
}

TEST(MotionTrackerRate, IsTheMeanOfTheUpdatesReadingsByTheirSteps) {
    MotionTracker tracker;
    tracker.addReading(1.0, {0, 9, 0}, kFlat);  // no step yet: counts for nothing but the time
    tracker.finishUpdate();
    expectNear(tracker.getRate(), {0, 9, 0});  // the only reading, with no time passed
    tracker.addReading(1.01, {0, 1, 0}, kFlat);
    tracker.addReading(1.04, {0, 2, 0}, kFlat);
    tracker.addReading(1.04, {0, 7, 0}, kFlat);  // a stalled time adds nothing
    tracker.finishUpdate();
    expectNear(tracker.getRate(), {0, (1 * 0.01f + 2 * 0.03f) / 0.04f, 0});
    tracker.finishUpdate();
    expectNear(tracker.getRate(), {0, 1.75f, 0});  // an update without readings keeps the rate
    tracker.addReading(0.5, {0, 3, 0}, kFlat);     // the clock went back: a zero step
    tracker.finishUpdate();
    expectNear(tracker.getRate(), {0, 3, 0});
    tracker.onPadLeft();
    expectNear(tracker.getRate(), {});
}

TEST(MotionTrackerRate, CleansReadingsAsPadMotionDoes) {
    MotionTracker tracker;
    tracker.addReading(0.0, {0, 2, 0}, kFlat);
    tracker.addReading(0.1, {kNaN, 5, 0}, kFlat);  // ignored whole
    tracker.addReading(0.2, {0, kInf, 0}, kFlat);
    tracker.addReading(kNaN, {0, 6, 0}, kFlat);
    tracker.finishUpdate();
    expectNear(tracker.getRate(), {0, 2, 0});
    tracker.addReading(0.3, {0, 1e9f, 0}, kFlat);
    tracker.finishUpdate();
    expectNear(tracker.getRate(), {0, PadMotion::kMaxAngularRate, 0});
}

TEST(MotionTrackerCalibration, TakesTheBiasOfAStillPadAfterTheStillTime) {
    MotionTracker tracker;
    const Vector3 bias{0.02f, -0.015f, 0.01f};
    const double stillSeconds = tracker.getSettings().stillSeconds;
    double t = feed(tracker, 0.0, stillSeconds - 0.1, bias, kFlat);
    EXPECT_EQ(tracker.getCalibrationState(), GCS_UNCALIBRATED);
    t = feed(tracker, t, 0.2, bias, kFlat);
    EXPECT_EQ(tracker.getCalibrationState(), GCS_CALIBRATED);
    expectNear(tracker.getBias(), bias);
    expectNear(tracker.getCalibratedRate(), {});
    EXPECT_EQ(tracker.getCalibrationCount(), 1u);
    feed(tracker, t, 3.0, bias, kFlat);
    EXPECT_EQ(tracker.getCalibrationCount(), 1u) << "one stillness, one calibration, refined";
    // Turning, the bias stays what the stillness measured.
    feed(tracker, t, 1.0, {0, 1, 0}, kFlat);
    expectNear(tracker.getBias(), bias);
    expectNear(tracker.getCalibratedRate(), Vector3{0, 1, 0} - bias);
}

// Each row interrupts a still pad once, half way through the still time: the stillness begins
// again and the pad is not calibrated when an unbroken one would be.
TEST(MotionTrackerCalibration, BeginsTheStillTimeAgainWhenThePadIsNotStill) {
    const Vector3 bias{0, 0.02f, 0};
    const struct {
        const char* what;
        double seconds;
        Vector3 rate;
        Vector3 acceleration;
    } rows[] = {
        {"a slow turn", 0.5, {0, 0.15f, 0}, kFlat},
        {"the pad lifted", 0.5, bias, {0, kG + 1.0f, 0}},
        {"free fall", 0.5, bias, {}},
        {"a NaN reading", 0.5, {kNaN, 0, 0}, kFlat},
        {"a clock going back", -2.0, bias, kFlat},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        MotionTracker tracker;
        const double half = tracker.getSettings().stillSeconds / 2;
        double t = feed(tracker, 0.0, half + 0.2, bias, kFlat);
        if (row.seconds < 0) {
            t += row.seconds;
            tracker.addReading(t, row.rate, row.acceleration);
        } else {
            t = feed(tracker, t, 0.02, row.rate, row.acceleration);
        }
        t = feed(tracker, t, half + 0.2, bias, kFlat);
        EXPECT_EQ(tracker.getCalibrationState(), GCS_UNCALIBRATED);
        EXPECT_LT(tracker.getStillSeconds(), half + 0.3);
        feed(tracker, t, half, bias, kFlat);
        EXPECT_EQ(tracker.getCalibrationState(), GCS_CALIBRATED);
        expectNear(tracker.getBias(), bias);
    }
}

// Behind a later moment than the stillness began, it goes on with a zero step.
TEST(MotionTrackerCalibration, AClockGoingBackALittleKeepsTheStillnessUnderWay) {
    MotionTracker tracker;
    const double t = feed(tracker, 0.0, 1.0, {}, kFlat);
    const double still = tracker.getStillSeconds();
    tracker.addReading(t - 0.5, {}, kFlat);
    EXPECT_DOUBLE_EQ(tracker.getStillSeconds(), still);
    feed(tracker, t - 0.5, tracker.getSettings().stillSeconds - still + 0.01, {}, kFlat);
    EXPECT_EQ(tracker.getCalibrationState(), GCS_CALIBRATED);
}

TEST(MotionTrackerCalibration, AStalledClockAddsNoStillTime) {
    MotionTracker tracker;
    for (int i = 0; i < 10000; ++i) tracker.addReading(5.0, {}, kFlat);
    EXPECT_EQ(tracker.getStillSeconds(), 0.0);
    EXPECT_EQ(tracker.getCalibrationState(), GCS_UNCALIBRATED);
}

TEST(MotionTrackerCalibration, OffWhenNotAutomatic) {
    MotionTrackingSettings settings;
    settings.automatic = false;
    MotionTracker tracker(settings);
    feed(tracker, 0.0, 5.0, {0, 0.02f, 0}, kFlat);
    EXPECT_EQ(tracker.getCalibrationState(), GCS_UNCALIBRATED);
    expectNear(tracker.getCalibratedRate(), {0, 0.02f, 0});
}

TEST(MotionTrackerCalibration, AskedForWaitsForAStillPadThenMeasuresIt) {
    MotionTrackingSettings settings;
    settings.automatic = false;
    MotionTracker tracker(settings);
    // A bias above the automatic still rate: only an asked calibration, looser, measures it.
    const Vector3 bias{0, 0.3f, 0};
    tracker.startCalibration(1.0);
    double t = feed(tracker, 0.0, 2.0, {0, 2, 0}, kFlat);
    EXPECT_EQ(tracker.getCalibrationState(), GCS_WAITING) << "asked while the pad moves";
    t = feed(tracker, t, 0.6, bias, kFlat);
    EXPECT_EQ(tracker.getCalibrationState(), GCS_MEASURING);
    t = feed(tracker, t, 0.1, {0, 2, 0}, kFlat);
    EXPECT_EQ(tracker.getCalibrationState(), GCS_WAITING) << "moved while measuring: it begins again";
    t = feed(tracker, t, 0.9, bias, kFlat);
    EXPECT_EQ(tracker.getCalibrationState(), GCS_MEASURING);
    feed(tracker, t, 0.2, bias, kFlat);
    EXPECT_EQ(tracker.getCalibrationState(), GCS_CALIBRATED);
    expectNear(tracker.getBias(), bias);
}

TEST(MotionTrackerCalibration, EndedEarlyKeepsTheBiasItHad) {
    const Vector3 old{0.01f, 0, 0};
    for (const bool padLeaves : {false, true}) {
        SCOPED_TRACE(padLeaves ? "the pad left" : "cancelled");
        MotionTracker tracker;
        tracker.setBias(old);
        tracker.startCalibration(2.0);
        double t = feed(tracker, 0.0, 1.0, {0, 0.2f, 0}, kFlat);
        EXPECT_EQ(tracker.getCalibrationState(), GCS_MEASURING);
        if (padLeaves)
            tracker.onPadLeft();
        else
            tracker.cancelCalibration();
        EXPECT_EQ(tracker.getCalibrationState(), GCS_CALIBRATED);
        expectNear(tracker.getBias(), old);
        // The automatic calibration, stricter, never takes that rate.
        feed(tracker, t + 1.0, 3.0, {0, 0.2f, 0}, kFlat);
        expectNear(tracker.getBias(), old);
    }
}

TEST(MotionTrackerCalibration, AGivenBiasIsCleaned) {
    MotionTracker tracker;
    tracker.setBias({kNaN, 1e9f, -0.01f});
    EXPECT_EQ(tracker.getCalibrationState(), GCS_CALIBRATED);
    expectNear(tracker.getBias(), {0, PadMotion::kMaxAngularRate, -0.01f});
    tracker.clearBias();
    EXPECT_EQ(tracker.getCalibrationState(), GCS_UNCALIBRATED);
    expectNear(tracker.getBias(), {});
    tracker.startCalibration(kNaN);
    feed(tracker, 0.0, tracker.getSettings().stillSeconds - 0.1, {}, kFlat);
    EXPECT_EQ(tracker.getCalibrationState(), GCS_MEASURING) << "a NaN time is the still time";
}

TEST(GyroBiases, AreKeptByGuidAndGoBackToThePad) {
    FakeTrackedPad pad;
    pad.details.guid = "030000004c050000e60c000000016800";
    GyroBiases biases;
    EXPECT_FALSE(biases.rememberBias(&pad)) << "nothing measured yet";
    pad.tracker.setBias({0.02f, -0.01f, 0.005f});
    EXPECT_TRUE(biases.rememberBias(&pad));

    std::stringstream file;
    biases.write(file);
    GyroBiases read;
    ASSERT_TRUE(read.read(file).isOk());
    FakeTrackedPad again;
    again.details.guid = pad.details.guid;
    EXPECT_TRUE(read.applyBias(&again));
    EXPECT_EQ(again.tracker.getBias(), pad.tracker.getBias()) << "the floats read back exactly";
    EXPECT_EQ(again.tracker.getCalibrationState(), GCS_CALIBRATED);

    FakeTrackedPad other;
    other.details.guid = "050000007e0500000920000001800000";
    EXPECT_FALSE(read.applyBias(&other));
    EXPECT_EQ(other.tracker.getCalibrationState(), GCS_UNCALIBRATED);
    FakeTrackedPad noGuid;
    noGuid.tracker.setBias({1, 0, 0});
    EXPECT_FALSE(biases.rememberBias(&noGuid));
    EXPECT_FALSE(biases.applyBias(nullptr));
}

TEST(GyroBiases, ReadTellsTheFirstBadLine) {
    const struct {
        const char* text;
        std::size_t kept;
        const char* message;
    } rows[] = {
        {"# biases\n\nabc=0.1,0.2,0.3\r\ndef=0,0,0\n", 2, ""},
        {"abc=0.1,0.2,0.3\nabc\n", 1, "line 2: a bias is written guid=x,y,z"},
        {"=0,0,0\n", 0, "line 1: a bias is written guid=x,y,z"},
        {"abc=0.1,0.2\n", 0, "line 1: a bias is three finite numbers, x,y,z"},
        {"abc=0.1,nan,0\n", 0, "line 1: a bias is three finite numbers, x,y,z"},
        {"abc=0.1,0.2,0.3,0.4\n", 0, "line 1: a bias is three finite numbers, x,y,z"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        std::istringstream in(row.text);
        GyroBiases biases;
        const Result result = biases.read(in);
        EXPECT_EQ(result.message, row.message);
        EXPECT_EQ(result.isOk(), std::string(row.message).empty());
        EXPECT_EQ(biases.getCount(), row.kept);
    }
}

}  // namespace
