// Gestures, the on-screen stick and buttons on a scripted touch screen: when each holds and with
// what value, regions and their bad corners, the clock going back, screens that leave.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/interactions.h>
#include <vesk/input/touch_conditions.h>

#include "fake_devices.h"

namespace {

using namespace vesk::input;
using vesk::input::testing::FakeTouchScreen;

class TouchConditions : public ::testing::Test {
protected:
    // One frame: the screen's next update with `events` in it, the clock moved on by `step`, and
    // the condition evaluated.
    ActionCondition::Result frame(ActionCondition& condition, const std::function<void()>& events = {},
                                  double step = 1.0 / 60.0) {
        screen.nextUpdate();
        if (events) events();
        clock.advance(step);
        return condition();
    }

    FakeTouchScreen screen;
    FrameClock clock;
};

TEST(TouchRegionRules, CornersSwappedCutToTheScreenAndRegionsOfNoAreaHoldNothing) {
    const struct {
        float x, y, w, h;
        TouchRegion made;
    } rows[] = {
        {0.5f, 0.0f, 0.5f, 0.5f, {0.5f, 0.0f, 0.5f, 0.5f}},
        {1.0f, 0.5f, -0.5f, -0.5f, {0.5f, 0.0f, 0.5f, 0.5f}},
        {-0.5f, 0.5f, 1.0f, 2.0f, {0.0f, 0.5f, 0.5f, 0.5f}},
        {0.25f, 0.25f, 0.0f, 0.5f, {0.0f, 0.0f, 0.0f, 0.0f}},
        {2.0f, 2.0f, 1.0f, 1.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f, 1.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
        {0.0f, 0.0f, std::numeric_limits<float>::infinity(), 1.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(touchRegion(row.x, row.y, row.w, row.h), row.made) << row.x << "," << row.y << "," << row.w;
    }
    // Halves side by side share no finger; the screen's own far edges are inside.
    const TouchRegion left = touchRegion(0.0f, 0.0f, 0.5f, 1.0f);
    const TouchRegion right = touchRegion(0.5f, 0.0f, 0.5f, 1.0f);
    EXPECT_TRUE(left.contains(0.49f, 1.0f));
    EXPECT_FALSE(left.contains(0.5f, 0.5f));
    EXPECT_TRUE(right.contains(0.5f, 0.5f));
    EXPECT_TRUE(right.contains(1.0f, 1.0f));
    EXPECT_FALSE(touchRegion(0.25f, 0.25f, 0.0f, 0.5f).contains(0.25f, 0.5f));
}

TEST_F(TouchConditions, ATapHoldsAtTheLiftOfAQuickStillTouchInsideItsRegionOnly) {
    TouchGestureCondition tap(&screen, TG_TAP, &clock, touchRegion(0.5f, 0.0f, 0.5f, 0.5f));
    tap.onStartConditionProcessing();
    EXPECT_FALSE(frame(tap, [&] { screen.touch(1, 0.75f, 0.25f); }).first);
    const ActionCondition::Result lifted = frame(tap, [&] { screen.lift(1); });
    EXPECT_TRUE(lifted.first);
    EXPECT_FLOAT_EQ(lifted.second.x, 0.75f);
    EXPECT_FLOAT_EQ(lifted.second.y, 0.25f);
    EXPECT_FALSE(frame(tap).first);
    // Too quick for one update: still a tap.
    EXPECT_TRUE(frame(tap, [&] {
                    screen.touch(2, 0.6f, 0.1f);
                    screen.lift(2);
                }).first);
    // Outside the region, too long, or moved too far: none.
    const struct {
        const char* what;
        float x, y, toX;
        double held;
    } misses[] = {
        {"outside", 0.25f, 0.25f, 0.25f, 0.1},
        {"too long", 0.75f, 0.25f, 0.75f, 0.5},
        {"moved", 0.75f, 0.25f, 0.85f, 0.1},
    };
    for (const auto& miss : misses) {
        SCOPED_TRACE(miss.what);
        frame(tap, [&] { screen.touch(3, miss.x, miss.y); });
        frame(
            tap, [&] { screen.move(3, miss.toX, miss.y); }, miss.held);
        EXPECT_FALSE(frame(tap, [&] { screen.lift(3); }).first);
    }
}

TEST_F(TouchConditions, HoldDoubleTapAndSwipesFollowTheirTimesAndDistances) {
    TouchGestureCondition hold(&screen, TG_HOLD, &clock);
    frame(hold, [&] { screen.touch(1, 0.5f, 0.5f); });
    EXPECT_FALSE(frame(hold, {}, 0.2).first);
    EXPECT_TRUE(frame(hold, {}, 0.4).first);
    EXPECT_TRUE(frame(hold).first);
    EXPECT_FALSE(frame(hold, [&] { screen.lift(1); }).first);

    TouchGestureCondition twice(&screen, TG_DOUBLE_TAP, &clock);
    EXPECT_FALSE(frame(twice, [&] { screen.tapWithin(2, 0.5f, 0.5f); }).first);
    frame(twice, {}, 0.1);
    EXPECT_TRUE(frame(twice, [&] { screen.tapWithin(3, 0.52f, 0.5f); }).first);
    // A third tap starts over; two taps too far apart in time make none.
    EXPECT_FALSE(frame(twice, [&] { screen.tapWithin(4, 0.5f, 0.5f); }).first);
    frame(twice, {}, 1.0);
    EXPECT_FALSE(frame(twice, [&] { screen.tapWithin(5, 0.5f, 0.5f); }).first);

    const struct {
        TouchGesture gesture;
        float dx, dy;
        bool holds;
    } swipes[] = {
        {TG_SWIPE_LEFT, -0.3f, 0.0f, true},   {TG_SWIPE_RIGHT, 0.3f, 0.05f, true},  {TG_SWIPE_UP, 0.0f, -0.3f, true},
        {TG_SWIPE_DOWN, 0.1f, 0.3f, true},    {TG_SWIPE_RIGHT, -0.3f, 0.0f, false}, {TG_SWIPE_UP, 0.3f, -0.2f, false},
        {TG_SWIPE_LEFT, -0.05f, 0.0f, false},
    };
    for (const auto& row : swipes) {
        SCOPED_TRACE(row.gesture);
        TouchGestureCondition swipe(&screen, row.gesture, &clock);
        frame(swipe, [&] { screen.touch(9, 0.5f, 0.5f); });
        const ActionCondition::Result moved = frame(swipe, [&] { screen.move(9, 0.5f + row.dx, 0.5f + row.dy); });
        EXPECT_EQ(moved.first, row.holds);
        if (row.holds) {
            EXPECT_FLOAT_EQ(moved.second.x, row.dx);
        }
        // Once per finger.
        EXPECT_FALSE(frame(swipe, [&] { screen.move(9, 0.5f + 2 * row.dx, 0.5f + 2 * row.dy); }).first);
        frame(swipe, [&] { screen.lift(9); });
    }
}

TEST_F(TouchConditions, DistancesAreFractionsOfTheShorterSideOnAWideScreen) {
    screen.size = {2000, 1000};
    TouchGestureCondition drag(&screen, TG_DRAG, nullptr);
    frame(drag, [&] { screen.touch(1, 0.5f, 0.5f); });
    const ActionCondition::Result moved = frame(drag, [&] { screen.move(1, 0.6f, 0.4f); });
    ASSERT_TRUE(moved.first);
    EXPECT_NEAR(moved.second.x, 0.2f, 1e-5f);
    EXPECT_NEAR(moved.second.y, -0.1f, 1e-5f);
    EXPECT_FALSE(frame(drag).first);
    // A swipe of a tenth of the width is a fifth of the shorter side: far enough.
    TouchGestureCondition swipe(&screen, TG_SWIPE_RIGHT, &clock);
    frame(swipe, [&] { screen.touch(2, 0.2f, 0.5f); });
    EXPECT_TRUE(frame(swipe, [&] { screen.move(2, 0.3f, 0.5f); }).first);
}

TEST_F(TouchConditions, PinchRotateAndTwoFingerTapFollowTwoFingers) {
    TouchGestureCondition pinch(&screen, TG_PINCH, nullptr);
    TouchGestureCondition rotate(&screen, TG_ROTATE, nullptr);
    const auto both = [&](const std::function<void()>& events) {
        screen.nextUpdate();
        if (events) events();
        return std::make_pair(pinch(), rotate());
    };
    both([&] { screen.touch(1, 0.4f, 0.5f); });
    // A new pair starts with no change.
    auto r = both([&] { screen.touch(2, 0.6f, 0.5f); });
    EXPECT_FALSE(r.first.first);
    r = both([&] {
        screen.move(1, 0.3f, 0.5f);
        screen.move(2, 0.7f, 0.5f);
    });
    ASSERT_TRUE(r.first.first);
    EXPECT_NEAR(r.first.second.x, 2.0f, 1e-5f);
    EXPECT_FALSE(r.second.first);
    // Turning clockwise on the screen (y down) is positive.
    r = both([&] {
        screen.move(1, 0.5f, 0.3f);
        screen.move(2, 0.5f, 0.7f);
    });
    ASSERT_TRUE(r.second.first);
    EXPECT_NEAR(r.second.second.x, 3.14159265f / 2, 1e-4f);
    r = both([&] { screen.lift(2); });
    EXPECT_FALSE(r.first.first || r.second.first);

    TouchGestureCondition two(&screen, TG_TWO_FINGER_TAP, &clock);
    frame(two, [&] { screen.lift(1); });
    frame(two, [&] {
        screen.touch(3, 0.4f, 0.5f);
        screen.touch(4, 0.6f, 0.5f);
    });
    const ActionCondition::Result tapped = frame(two, [&] {
        screen.lift(3);
        screen.lift(4);
    });
    ASSERT_TRUE(tapped.first);
    EXPECT_FLOAT_EQ(tapped.second.x, 0.5f);
    // One finger, or three, or one after the other: none.
    EXPECT_FALSE(frame(two, [&] { screen.tapWithin(5, 0.5f, 0.5f); }).first);
    frame(two, [&] {
        for (int id = 6; id < 9; ++id) screen.touch(id, 0.5f, 0.5f);
    });
    EXPECT_FALSE(frame(two, [&] {
                     for (int id = 6; id < 9; ++id) screen.lift(id);
                 }).first);
}

TEST_F(TouchConditions, WhenTheClockGoesBackAHoldBeginsAgainAtTheNewTime) {
    TouchGestureCondition hold(&screen, TG_HOLD, &clock);
    clock.set(10.0);
    frame(
        hold, [&] { screen.touch(1, 0.5f, 0.5f); }, 0.0);
    frame(hold, {}, 0.4);
    clock.set(2.0);
    EXPECT_FALSE(frame(hold, {}, 0.0).first);
    EXPECT_FALSE(frame(hold, {}, 0.4).first);
    EXPECT_TRUE(frame(hold, {}, 0.2).first);
    // Without a clock timed gestures hold nothing.
    TouchGestureCondition unclocked(&screen, TG_TAP, nullptr);
    EXPECT_FALSE(frame(unclocked, [&] { screen.tapWithin(2, 0.5f, 0.5f); }).first);
}

TEST_F(TouchConditions, TheStickGivesAPadsValueFromItsOwnFingerAndShowsItsKnob) {
    TouchStickCondition stick(&screen, touchRegion(0.0f, 0.5f, 0.5f, 0.5f), 0.1f, 0.1f, true);
    TouchButtonCondition button(&screen, touchRegion(0.5f, 0.5f, 0.5f, 0.5f), KAM_CONTINUOUS);
    stick.onStartConditionProcessing();
    EXPECT_FALSE(stick.getState().active);
    EXPECT_FLOAT_EQ(stick.getState().centreX, 0.25f);
    // A finger on the button that slides onto the stick does not drive it.
    frame(stick, [&] { screen.touch(1, 0.6f, 0.7f); });
    EXPECT_TRUE(button().first);
    EXPECT_FALSE(frame(stick, [&] { screen.move(1, 0.2f, 0.7f); }).first);
    EXPECT_TRUE(button().first);
    EXPECT_FALSE(stick.getState().active);
    // The stick's own finger: floating centre where it touched, full past the radius.
    EXPECT_FALSE(frame(stick, [&] { screen.touch(2, 0.2f, 0.8f); }).first);
    EXPECT_TRUE(stick.getState().active);
    EXPECT_FLOAT_EQ(stick.getState().centreX, 0.2f);
    const ActionCondition::Result pushed = frame(stick, [&] { screen.move(2, 0.5f, 0.8f); });
    ASSERT_TRUE(pushed.first);
    EXPECT_NEAR(pushed.second.x, 1.0f, 1e-5f);
    EXPECT_NEAR(pushed.second.y, 0.0f, 1e-5f);
    EXPECT_NEAR(stick.getState().knobX, 0.3f, 1e-5f);
    // Half way, rescaled from the dead zone; y grows downwards as a pad's stick does.
    const ActionCondition::Result down = frame(stick, [&] { screen.move(2, 0.2f, 0.855f); });
    ASSERT_TRUE(down.first);
    EXPECT_NEAR(down.second.y, 0.5f, 1e-4f);
    // Another finger in the stick's region while it has one changes nothing.
    frame(stick, [&] { screen.touch(3, 0.1f, 0.6f); });
    EXPECT_FLOAT_EQ(stick.getState().centreX, 0.2f);
    // Lifting lets go: at rest, and the finger that came second does not take over.
    EXPECT_FALSE(frame(stick, [&] { screen.lift(2); }).first);
    EXPECT_FALSE(stick.getState().active);
    EXPECT_FALSE(frame(stick, [&] { screen.move(3, 0.4f, 0.6f); }).first);

    TouchStickCondition fixed(&screen, touchRegion(0.0f, 0.0f, 0.5f, 0.5f), 0.1f, 0.0f, false);
    frame(fixed, [&] { screen.touch(4, 0.3f, 0.25f); });
    EXPECT_FLOAT_EQ(fixed.getState().centreX, 0.25f);
    EXPECT_NEAR(fixed.getState().value.x, 0.5f, 1e-4f);
}

TEST_F(TouchConditions, ButtonsPressAndReleaseAsPadButtonsAndNothingStaysDown) {
    const TouchRegion corner = touchRegion(0.8f, 0.8f, 0.2f, 0.2f);
    TouchButtonCondition pressed(&screen, corner, KAM_PRESSED);
    TouchButtonCondition released(&screen, corner, KAM_RELEASED);
    const auto both = [&](const std::function<void()>& events) {
        screen.nextUpdate();
        if (events) events();
        return std::make_pair(pressed().first, released().first);
    };
    EXPECT_EQ(both([&] { screen.touch(1, 0.9f, 0.9f); }), std::make_pair(true, false));
    EXPECT_EQ(both({}), std::make_pair(false, false));
    EXPECT_TRUE(pressed.isPressed());
    EXPECT_EQ(both([&] { screen.lift(1); }), std::make_pair(false, true));
    EXPECT_FALSE(pressed.isPressed());
    // A touch within one update presses and then releases.
    EXPECT_EQ(both([&] { screen.tapWithin(2, 0.9f, 0.9f); }), std::make_pair(true, false));
    EXPECT_EQ(both({}), std::make_pair(false, true));
    // A finger held across a start is no press; a screen that leaves with fingers down releases.
    screen.touch(3, 0.9f, 0.9f);
    pressed.onStartConditionProcessing();
    EXPECT_FALSE(both({}).first);
    both([&] { screen.touch(4, 0.85f, 0.85f); });
    screen.connected = false;
    EXPECT_EQ(both({}), std::make_pair(false, true));
    EXPECT_FALSE(pressed.isPressed());
    TouchGestureCondition hold(&screen, TG_HOLD, &clock);
    EXPECT_FALSE(frame(hold, {}, 1.0).first);
}

TEST_F(TouchConditions, TakenRegionsKeepTheirFingersFromTheCondition) {
    TouchGestureCondition tap(&screen, TG_TAP, &clock);
    tap.setTakenRegions({touchRegion(0.0f, 0.0f, 0.2f, 0.2f)});
    EXPECT_FALSE(frame(tap, [&] { screen.tapWithin(1, 0.1f, 0.1f); }).first);
    EXPECT_TRUE(frame(tap, [&] { screen.tapWithin(2, 0.5f, 0.5f); }).first);
    EXPECT_FALSE(tap.takesFingerAt(0.1f, 0.1f));
}

TEST_F(TouchConditions, ANullScreenHoldsNothingAndConditionsDescribeThemselves) {
    TouchGestureCondition none(nullptr, TG_TAP, &clock);
    EXPECT_FALSE(none().first);
    const struct {
        std::function<ActionCondition*()> make;
        const char* text;
    } rows[] = {
        {[] { return new TouchGestureCondition(nullptr, TG_TAP, nullptr); }, "touch_tap"},
        {[] {
             return new TouchGestureCondition(nullptr, TG_DRAG, nullptr, {0.5f, 0, 0.5f, 1});
         },
         "touch_drag(0.5,0,0.5,1)"},
        {[] {
             return new TouchStickCondition(nullptr, {0, 0.5f, 0.5f, 0.5f}, 0.15f, 0.2f, false);
         },
         "touch_stick(0,0.5,0.5,0.5,0.15,0.2,fixed)"},
        {[] {
             return new TouchButtonCondition(nullptr, {0.8f, 0.8f, 0.2f, 0.2f}, KAM_PRESSED);
         },
         "touch_button(0.8,0.8,0.2,0.2,pressed)"},
        {[] { return new TouchButtonCondition(nullptr, {}, KAM_CONTINUOUS); }, "touch_button,continuous"},
    };
    for (const auto& row : rows) {
        std::unique_ptr<ActionCondition> condition(row.make());
        BindingDescription out;
        ASSERT_TRUE(condition->describe(out));
        EXPECT_EQ(out.text, row.text);
    }
}

}  // namespace
