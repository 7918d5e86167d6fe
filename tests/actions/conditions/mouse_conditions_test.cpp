// Mouse button, mouse move and mouse look conditions: the axis-and-direction tables, spans,
// used-up movement, counts read per update.
#include <cmath>

#include <gtest/gtest.h>

#include <vesk/input/action_conditions.h>

#include "fake_devices.h"

namespace {

using namespace vesk::input;
using vesk::input::testing::FakeCountingMouse;
using vesk::input::testing::FakeMouse;
using vesk::math::Vector3;

const ActionCondition::Result kHolds{true, Vector3(1.0f, 0.0f, 0.0f)};
const ActionCondition::Result kFails{false, Vector3(0.0f, 0.0f, 0.0f)};

// Values such as 40 / 800 have no exact float, so components are compared within 1e-6 while the
// flag must match exactly. The vector is checked for failing results too, so those must carry the
// zeros their rows give.
void expectResult(const ActionCondition::Result& actual, bool holds, const Vector3& value) {
    EXPECT_EQ(actual.first, holds);
    EXPECT_NEAR(actual.second.x, value.x, 1e-6f);
    EXPECT_NEAR(actual.second.y, value.y, 1e-6f);
    EXPECT_NEAR(actual.second.z, value.z, 1e-6f);
}

// One movement of a mouse whose range spans 800 horizontally (and, on purpose, 100 vertically).
ActionCondition::Result moveOnce(MouseMoveAxis axis, MouseMoveDirection direction, const Vector3& move) {
    FakeMouse mouse;
    // The spans differ so that the divisor shows: both x and y are divided by the horizontal 900 -
    // 100 = 800. A vertical move of 80 gives 80 / 800 = 0.1, where the vertical span would give
    // 0.8.
    mouse.setPositionRange({100.0f, 0.0f, 0.0f}, {900.0f, 100.0f, 0.0f});
    mouse.moveTo(400.0f, 300.0f, 0.0f);
    // Construction takes the present position as the reference, so the condition must be built
    // after moveTo and before moveBy; only the second move is then measured.
    MouseMoveActionCondition condition(&mouse, axis, direction, false);
    mouse.moveBy(move.x, move.y, move.z);
    return condition();
}

TEST(MouseMoveActionCondition, AnswersEveryAxisAndDirectionAsTheTableSays) {
    // MMD_POSITIVE passes positive components and MMD_NEGATIVE gives the size of negative ones,
    // both leaving 0 for the rest, while MMD_ANY keeps the sign. Wheel movement is divided by 120
    // instead of the range: 240 gives 2, -60 gives -0.5. The flag and the value are decided apart:
    // under MMA_XYZ a move of -40 with MMD_POSITIVE holds with all zeros, so a zero vector does
    // not mean the condition failed.
    const struct {
        MouseMoveAxis axis;
        MouseMoveDirection direction;
        Vector3 move;
        bool holds;
        Vector3 value;
    } rows[] = {
        {MMA_X, MMD_POSITIVE, {40, 0, 0}, true, {0.05f, 0, 0}},
        {MMA_X, MMD_POSITIVE, {-40, 0, 0}, false, {0, 0, 0}},
        {MMA_X, MMD_NEGATIVE, {-40, 0, 0}, true, {0.05f, 0, 0}},
        {MMA_X, MMD_NEGATIVE, {40, 0, 0}, false, {0, 0, 0}},
        {MMA_X, MMD_ANY, {-40, 0, 0}, true, {-0.05f, 0, 0}},
        {MMA_X, MMD_ANY, {0, 0, 120}, false, {0, 0, 0}},
        {MMA_Y, MMD_POSITIVE, {0, 80, 0}, true, {0, 0.1f, 0}},
        {MMA_Y, MMD_POSITIVE, {0, -80, 0}, false, {0, 0, 0}},
        {MMA_Y, MMD_NEGATIVE, {0, -80, 0}, true, {0, 0.1f, 0}},
        {MMA_Y, MMD_ANY, {0, -80, 0}, true, {0, -0.1f, 0}},
        {MMA_Y, MMD_ANY, {40, 0, 0}, false, {0, 0, 0}},
        {MMA_Z, MMD_POSITIVE, {0, 0, 240}, true, {0, 0, 2}},
        {MMA_Z, MMD_POSITIVE, {0, 0, -240}, false, {0, 0, 0}},
        {MMA_Z, MMD_NEGATIVE, {0, 0, -120}, true, {0, 0, 1}},
        {MMA_Z, MMD_ANY, {0, 0, -60}, true, {0, 0, -0.5f}},
        {MMA_Z, MMD_ANY, {40, 0, 0}, false, {0, 0, 0}},
        {MMA_XY, MMD_POSITIVE, {40, 80, 0}, true, {0.05f, 0.1f, 0}},
        {MMA_XY, MMD_POSITIVE, {0, 80, 0}, false, {0, 0, 0}},
        {MMA_XY, MMD_POSITIVE, {0, 480, 0}, true, {0, 0.6f, 0}},
        {MMA_XY, MMD_POSITIVE, {-40, 480, 0}, true, {0, 0.6f, 0}},
        {MMA_XY, MMD_NEGATIVE, {-40, 80, 0}, true, {0.05f, 0, 0}},
        {MMA_XY, MMD_NEGATIVE, {40, 80, 0}, false, {0, 0, 0}},
        {MMA_XY, MMD_NEGATIVE, {0, -80, 0}, true, {0, 0.1f, 0}},
        {MMA_XY, MMD_ANY, {-40, 80, 0}, true, {-0.05f, 0.1f, 0}},
        {MMA_XY, MMD_ANY, {0, 0, 120}, true, {0, 0, 0}},
        {MMA_XYZ, MMD_POSITIVE, {-40, 0, 0}, true, {0, 0, 0}},
        {MMA_XYZ, MMD_POSITIVE, {40, -80, 240}, true, {0.05f, 0, 2}},
        {MMA_XYZ, MMD_NEGATIVE, {40, -80, -240}, true, {0, 0.1f, 2}},
        {MMA_XYZ, MMD_NEGATIVE, {40, 0, 0}, true, {0, 0, 0}},
        {MMA_XYZ, MMD_ANY, {-40, 80, -120}, true, {-0.05f, 0.1f, -1}},
        {static_cast<MouseMoveAxis>(5), MMD_ANY, {40, 40, 40}, false, {0, 0, 0}},
        {MMA_X, static_cast<MouseMoveDirection>(3), {40, 40, 40}, false, {0, 0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << "axis " << row.axis << " direction " << row.direction << " move ("
                                          << row.move.x << ", " << row.move.y << ", " << row.move.z << ")");
        expectResult(moveOnce(row.axis, row.direction, row.move), row.holds, row.value);
    }
}

TEST(MouseMoveActionCondition, NoMovementNeverHolds) {
    // Both loops count through the enumerators as integers, so they rely on the values from MMA_X
    // to MMA_XYZ and from MMD_POSITIVE to MMD_ANY being consecutive. A new enumerator placed
    // outside these ends would not be covered.
    for (int axis = MMA_X; axis <= MMA_XYZ; ++axis) {
        for (int direction = MMD_POSITIVE; direction <= MMD_ANY; ++direction) {
            EXPECT_EQ(moveOnce(static_cast<MouseMoveAxis>(axis), static_cast<MouseMoveDirection>(direction), {0, 0, 0}),
                      kFails);
        }
    }
}

TEST(MouseMoveActionCondition, MovementIsUsedUpAtEveryEvaluation) {
    FakeMouse mouse;
    MouseMoveActionCondition condition(&mouse, MMA_X, MMD_POSITIVE, false);
    mouse.moveBy(-40, 0);
    EXPECT_EQ(condition(), kFails);
    EXPECT_EQ(condition(), kFails) << "the move was used up";
    MouseMoveActionCondition unknownAxis(&mouse, static_cast<MouseMoveAxis>(5), MMD_ANY, false);
    mouse.moveBy(40, 0);
    // An axis outside the enumeration fails but still moves the reference to the new position. If
    // it did not, the pending 40 would be measured after setAxis and the next evaluation would
    // hold.
    EXPECT_EQ(unknownAxis(), kFails);
    unknownAxis.setAxis(MMA_X);
    EXPECT_EQ(unknownAxis(), kFails) << "the last position was still taken";
}

TEST(MouseMoveActionCondition, CallsTheDeviceInTheDocumentedPattern) {
    FakeMouse mouse;
    MouseMoveActionCondition condition(&mouse, MMA_X, MMD_ANY, true);
    EXPECT_EQ(mouse.log, std::vector<std::string>{"position"});
    mouse.log.clear();
    condition();
    // The whole log is compared in order, so an added, dropped or reordered device call fails this
    // test even if the results stay the same.
    EXPECT_EQ(mouse.log, (std::vector<std::string>{"range", "position", "position"}));
    mouse.log.clear();
    condition.onStartConditionProcessing();
    condition.onStopConditionProcessing();
    // One entry covers the pair: the start reads the position for its new reference and the stop
    // asks nothing.
    EXPECT_EQ(mouse.log, std::vector<std::string>{"position"});
}

TEST(MouseMoveActionCondition, StartForgetsMovementSinceConstruction) {
    FakeMouse mouse;
    MouseMoveActionCondition condition(&mouse, MMA_X, MMD_POSITIVE, false);
    mouse.moveBy(40, 0);
    // Measured from construction the move would be +40 and hold; the start takes the reference
    // again after the move, which leaves 0.
    condition.onStartConditionProcessing();
    EXPECT_EQ(condition(), kFails);
}

TEST(MouseMoveActionCondition, CopiesKeepTheReferencePositionAndSettings) {
    FakeMouse mouse;
    MouseMoveActionCondition condition(&mouse, MMA_X, MMD_POSITIVE, true);
    // The move comes before the copy and is not yet evaluated, so it lies between the stored
    // reference and the pointer. A copy that sampled its own reference would measure 0 and fail.
    mouse.moveBy(40, 0);
    MouseMoveActionCondition copy(condition);
    EXPECT_TRUE(copy().first);
    EXPECT_TRUE(copy.isContinuous());
    MouseMoveActionCondition assigned(&mouse, MMA_Z, MMD_ANY, false);
    // Built after the move, this condition's own reference would also measure 0, so it holds only
    // if assignment brings the reference across. Evaluating the copy above moved the copy's
    // reference alone.
    assigned = condition;
    EXPECT_EQ(assigned.getAxis(), MMA_X);
    EXPECT_TRUE(assigned().first) << "measured from the copied reference";
    condition.setDirection(MMD_NEGATIVE);
    condition.setContinuous(false);
    EXPECT_FALSE(condition().first);
    EXPECT_FALSE(condition.isContinuous());
}

TEST(MouseMoveActionCondition, NullMouseIsHarmlessAndNeverHolds) {
    MouseMoveActionCondition condition(nullptr, MMA_XYZ, MMD_ANY, false);
    condition.onStartConditionProcessing();
    EXPECT_EQ(condition(), kFails);
    condition.onStopConditionProcessing();
}

TEST(MouseMoveActionCondition, NaNMovementHoldsWithNaNValue) {
    FakeMouse mouse;
    MouseMoveActionCondition condition(&mouse, MMA_XYZ, MMD_ANY, false);
    // NaN minus the reference is NaN, which counts as movement here and is passed on unchanged.
    // Whoever consumes the value has to expect it.
    mouse.moveTo(std::nanf(""), 0, 0);
    const auto result = condition();
    EXPECT_TRUE(result.first);
    EXPECT_TRUE(std::isnan(result.second.x));
}

TEST(MouseLookActionCondition, YieldsTheCountsByAxisAndDirectionWhateverTheRange) {
    // Axis and direction first strip the counts, then the condition holds if a nonzero component
    // is left. For (-8, 6) on MMA_XY, MMD_POSITIVE leaves (0, 6) and MMD_NEGATIVE leaves (8, 0);
    // for (8, 6), MMD_NEGATIVE leaves nothing and it fails.
    const struct {
        MouseMoveAxis axis;
        MouseMoveDirection direction;
        Vector3 counts;
        bool holds;
        Vector3 value;
    } rows[] = {
        {MMA_XY, MMD_ANY, {12, -7, 0}, true, {12, -7, 0}},
        {MMA_XY, MMD_ANY, {0, 3, 0}, true, {0, 3, 0}},
        {MMA_XY, MMD_ANY, {0, 0, 0}, false, {0, 0, 0}},
        {MMA_X, MMD_ANY, {-250, 9, 0}, true, {-250, 0, 0}},
        {MMA_X, MMD_ANY, {0, 9, 0}, false, {0, 0, 0}},
        {MMA_Y, MMD_ANY, {4, 0.5f, 0}, true, {0, 0.5f, 0}},
        {MMA_Y, MMD_ANY, {4, 0, 0}, false, {0, 0, 0}},
        {MMA_X, MMD_POSITIVE, {30, 5, 0}, true, {30, 0, 0}},
        {MMA_X, MMD_POSITIVE, {-30, 5, 0}, false, {0, 0, 0}},
        {MMA_X, MMD_NEGATIVE, {-30, 5, 0}, true, {30, 0, 0}},
        {MMA_Y, MMD_NEGATIVE, {1, -2, 0}, true, {0, 2, 0}},
        {MMA_Y, MMD_POSITIVE, {1, -2, 0}, false, {0, 0, 0}},
        {MMA_XY, MMD_POSITIVE, {-8, 6, 0}, true, {0, 6, 0}},
        {MMA_XY, MMD_NEGATIVE, {-8, 6, 0}, true, {8, 0, 0}},
        {MMA_XY, MMD_NEGATIVE, {8, 6, 0}, false, {0, 0, 0}},
        // The counts have no wheel, and values outside the enumerations never hold.
        {MMA_Z, MMD_ANY, {5, 5, 0}, false, {0, 0, 0}},
        {MMA_XYZ, MMD_ANY, {5, 5, 0}, false, {0, 0, 0}},
        {static_cast<MouseMoveAxis>(5), MMD_ANY, {5, 5, 0}, false, {0, 0, 0}},
        {MMA_X, static_cast<MouseMoveDirection>(3), {5, 5, 0}, false, {0, 0, 0}},
    };
    // A window 8 and 4000 pixels wide: look does not divide by it.
    for (const float width : {8.0f, 4000.0f}) {
        // Dividing by the range would turn a count of 12 into 1.5 at width 8 and 0.003 at width
        // 4000, so the same expected values at both widths show that the raw counts come through.
        for (const auto& row : rows) {
            SCOPED_TRACE(::testing::Message()
                         << "width " << width << " axis " << row.axis << " direction " << row.direction << " counts ("
                         << row.counts.x << ", " << row.counts.y << ")");
            FakeCountingMouse mouse;
            mouse.setPositionRange({0, 0, 0}, {width, 100, 0});
            MouseLookActionCondition condition(&mouse, row.axis, row.direction);
            mouse.count(row.counts.x, row.counts.y);
            expectResult(condition(), row.holds, row.value);
        }
    }
}

TEST(MouseLookActionCondition, EveryEvaluationOfAnUpdateSeesItsCountsAndNothingElseIsAsked) {
    FakeCountingMouse mouse;
    MouseLookActionCondition condition(&mouse, MMA_XY, MMD_ANY);
    EXPECT_TRUE(condition.hasCounts());
    EXPECT_EQ(mouse.countQueries, 0) << "construction asks nothing";
    mouse.count(10, -4);
    condition.onStartConditionProcessing();
    MouseLookActionCondition copy(condition);
    // The condition is evaluated twice in a row to show that counts are not used up as movement
    // is; the copy then reads the same ones from the shared mouse.
    for (MouseLookActionCondition* c : {&condition, &condition, &copy}) expectResult((*c)(), true, {10, -4, 0});
    condition.onStopConditionProcessing();
    EXPECT_EQ(mouse.countQueries, 3);
    EXPECT_TRUE(mouse.log.empty()) << "neither the position nor the range is asked";
    // The pointer's place plays no part: a jump of it with no counts is no look.
    mouse.count(0, 0);
    mouse.moveTo(700, 500);
    EXPECT_EQ(condition(), kFails);
}

TEST(MouseLookActionCondition, AMouseWithoutCountsOrNoMouseNeverHoldsAndIsNeverAsked) {
    FakeMouse plain;
    MouseLookActionCondition withoutCounts(&plain, MMA_XY, MMD_ANY);
    MouseLookActionCondition withoutMouse(nullptr, MMA_XY, MMD_ANY);
    // The pointer does move here, so a fallback to positions would hold. A caller can learn from
    // hasCounts beforehand that this condition can give no look.
    plain.moveBy(40, 40);
    for (MouseLookActionCondition* c : {&withoutCounts, &withoutMouse}) {
        EXPECT_FALSE(c->hasCounts());
        c->onStartConditionProcessing();
        EXPECT_EQ((*c)(), kFails);
        c->onStopConditionProcessing();
    }
    EXPECT_TRUE(plain.log.empty());
}

TEST(MouseButtonActionCondition, WatchesAButtonLikeAKey) {
    FakeMouse mouse;
    MouseButtonActionCondition pressed(&mouse, MB_BUTTON1, KAM_PRESSED);
    MouseButtonActionCondition released(&mouse, MB_BUTTON1, KAM_RELEASED);
    MouseButtonActionCondition continuous(&mouse, MB_BUTTON1, KAM_CONTINUOUS);
    EXPECT_TRUE(mouse.log.empty()) << "construction asks nothing";
    EXPECT_FALSE(pressed.isContinuous());
    mouse.press(1);
    EXPECT_EQ(pressed(), kHolds);
    EXPECT_EQ(pressed(), kFails);
    EXPECT_EQ(continuous(), kHolds);
    // This evaluation is not only a check: it stores the button as down, without which the release
    // below would compare up with up.
    EXPECT_EQ(released(), kFails);
    mouse.release(1);
    EXPECT_EQ(released(), kHolds);
    EXPECT_EQ(continuous(), kFails);
}

TEST(MouseButtonActionCondition, StartSamplesTheButtonInEdgeModes) {
    FakeMouse mouse;
    mouse.press(0);
    MouseButtonActionCondition pressed(&mouse, MB_BUTTON0, KAM_PRESSED);
    pressed.onStartConditionProcessing();
    EXPECT_EQ(pressed(), kFails);
    MouseButtonActionCondition continuous(&mouse, MB_BUTTON0, KAM_CONTINUOUS);
    mouse.log.clear();
    continuous.onStartConditionProcessing();
    EXPECT_TRUE(mouse.log.empty());
}

TEST(MouseButtonActionCondition, SetButtonKeepsTheRememberedStateAndCopiesCarryIt) {
    FakeMouse mouse;
    MouseButtonActionCondition condition(&mouse, MB_BUTTON0, KAM_PRESSED);
    mouse.press(0);
    ASSERT_EQ(condition(), kHolds);
    // The flag is separate from the mode: with it set, KAM_PRESSED still fails for a button held
    // since the last evaluation, where KAM_CONTINUOUS would hold.
    condition.setContinuous(true);
    MouseButtonActionCondition copy(condition);
    EXPECT_EQ(copy(), kFails);
    EXPECT_TRUE(copy.isContinuous());
    // The stored down now stands for another button, so the press of button 2 is compared with
    // down and missed.
    condition.setButton(MB_BUTTON2);
    EXPECT_EQ(condition.getButton(), MB_BUTTON2);
    mouse.press(2);
    EXPECT_EQ(condition(), kFails) << "remembered down from button 0";
}

TEST(MouseButtonActionCondition, NullMouseNeverHolds) {
    MouseButtonActionCondition condition(nullptr, MB_BUTTON0, KAM_PRESSED);
    condition.onStartConditionProcessing();
    EXPECT_EQ(condition(), kFails);
}

}  // namespace
