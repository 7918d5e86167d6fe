// The finger set that back ends keep: ids, updates, quick touches, and what it does with events
// that the system gets wrong (reused ids, lifts of no touch, floods, NaN, positions off the screen).
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include <vesk/input/touch_devices.h>

namespace {

using namespace vesk::input;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(TouchFingerSet, AFingerKeepsItsIdAndStartWhileDownAndIsSeenOneUpdateAfterItLifts) {
    TouchFingerSet set;
    set.touch(7, 0.25f, 0.5f, 0.5f);
    ASSERT_EQ(set.fingers().size(), 1u);
    EXPECT_TRUE(set.fingers()[0].began);
    EXPECT_TRUE(set.fingers()[0].down);
    set.beginUpdate();
    set.move(7, 0.75f, 0.25f);
    const TouchFinger moved = set.at(0);
    EXPECT_EQ(moved.id, 7);
    EXPECT_FALSE(moved.began);
    EXPECT_FLOAT_EQ(moved.x, 0.75f);
    EXPECT_FLOAT_EQ(moved.startX, 0.25f);
    EXPECT_FLOAT_EQ(moved.startY, 0.5f);
    set.beginUpdate();
    set.lift(7);
    ASSERT_EQ(set.fingers().size(), 1u);
    EXPECT_FALSE(set.at(0).down);
    EXPECT_EQ(set.countDown(), 0u);
    set.beginUpdate();
    EXPECT_TRUE(set.fingers().empty());
    // Past the list, a finger at rest.
    EXPECT_EQ(set.at(3).id, 0);
    EXPECT_FALSE(set.at(3).down);
}

TEST(TouchFingerSet, ATouchThatLiftsWithinOneUpdateIsStillListedForIt) {
    TouchFingerSet set;
    set.touch(1, 0.5f, 0.5f);
    set.lift(1);
    set.touch(2, 0.1f, 0.1f);
    ASSERT_EQ(set.fingers().size(), 2u);
    EXPECT_TRUE(set.at(0).began);
    EXPECT_FALSE(set.at(0).down);
    EXPECT_TRUE(set.at(1).down);
}

TEST(TouchFingerSet, EventsTheSystemGetsWrongFollowClearRules) {
    struct Row {
        const char* what;
        void (*events)(TouchFingerSet&);
        std::size_t listed;
        std::size_t down;
        float x;  // of the last finger listed
        float y;
        float pressure;
    };
    const Row rows[] = {
        {"a lift of no touch is ignored", [](TouchFingerSet& s) { s.lift(5); }, 0, 0, 0, 0, 0},
        {"a move of no touch is ignored", [](TouchFingerSet& s) { s.move(5, 0.5f, 0.5f); }, 0, 0, 0, 0, 0},
        {"a reused id lifts the finger before and starts a new one",
         [](TouchFingerSet& s) {
             s.touch(3, 0.1f, 0.1f);
             s.touch(3, 0.9f, 0.9f);
         },
         2, 1, 0.9f, 0.9f, 1.0f},
        {"positions off the screen are clamped", [](TouchFingerSet& s) { s.touch(1, -0.5f, 2.0f, 3.0f); }, 1, 1, 0.0f,
         1.0f, 1.0f},
        {"NaN places a new finger at 0 and pressure at 1", [](TouchFingerSet& s) { s.touch(1, kNaN, kNaN, kNaN); }, 1,
         1, 0.0f, 0.0f, 1.0f},
        {"a NaN move leaves the finger where it was",
         [](TouchFingerSet& s) {
             s.touch(1, 0.25f, 0.75f, 0.5f);
             s.move(1, kNaN, 0.5f, -1.0f);
         },
         1, 1, 0.25f, 0.5f, 0.0f},
        {"infinities are clamped",
         [](TouchFingerSet& s) {
             s.touch(1, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity());
         },
         1, 1, 1.0f, 0.0f, 1.0f},
        {"a thousand fingers list the first ones only, their lifts ignored beyond",
         [](TouchFingerSet& s) {
             for (int id = 0; id < 1000; ++id) s.touch(id, 0.5f, 0.5f);
             for (int id = 0; id < 1000; ++id) s.move(id, 0.25f, 0.25f);
         },
         TouchFingerSet::kMaxFingers, TouchFingerSet::kMaxFingers, 0.25f, 0.25f, 1.0f},
        {"lifting every finger leaves none down",
         [](TouchFingerSet& s) {
             for (int id = 0; id < 12; ++id) s.touch(id, 0.5f, 0.5f);
             s.liftAll();
         },
         12, 0, 0.5f, 0.5f, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TouchFingerSet set;
        row.events(set);
        EXPECT_EQ(set.fingers().size(), row.listed);
        EXPECT_EQ(set.countDown(), row.down);
        if (row.listed == 0) continue;
        const TouchFinger& last = set.fingers().back();
        EXPECT_FLOAT_EQ(last.x, row.x);
        EXPECT_FLOAT_EQ(last.y, row.y);
        EXPECT_FLOAT_EQ(last.pressure, row.pressure);
        // Whatever came, the next update lists only the fingers still down, and the one after
        // that none once they lift.
        set.beginUpdate();
        EXPECT_EQ(set.fingers().size(), row.down);
        set.liftAll();
        set.beginUpdate();
        EXPECT_TRUE(set.fingers().empty());
    }
}

TEST(TouchFingerSet, TheFingersOfAFloodAreFreedByTheirLiftsForLaterTouches) {
    TouchFingerSet set;
    for (int id = 0; id < 1000; ++id) set.touch(id, 0.5f, 0.5f);
    for (int id = 0; id < 1000; ++id) set.lift(id);
    set.beginUpdate();
    set.beginUpdate();
    set.touch(5000, 0.5f, 0.5f);
    ASSERT_EQ(set.fingers().size(), 1u);
    EXPECT_EQ(set.at(0).id, 5000);
}

TEST(TouchAspect, DistancesAreFractionsOfTheShorterSide) {
    const struct {
        TouchScreenSize size;
        float across;
        float down;
    } rows[] = {
        {{1920, 1080}, 1920.0f / 1080.0f, 1.0f},
        {{1080, 1920}, 1.0f, 1920.0f / 1080.0f},
        {{500, 500}, 1.0f, 1.0f},
        {{0, 0}, 1.0f, 1.0f},
        {{-5, 100}, 1.0f, 1.0f},
    };
    for (const auto& row : rows) {
        const TouchAspect aspect = touchAspectOf(row.size);
        EXPECT_FLOAT_EQ(aspect.across, row.across);
        EXPECT_FLOAT_EQ(aspect.down, row.down);
    }
}

}  // namespace
