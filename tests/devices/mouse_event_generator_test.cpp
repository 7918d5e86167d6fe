// The mouse generator: movement, buttons, device changes and exceptions.
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/event_generators.h>

#include "fake_devices.h"

namespace {

using namespace vesk::input;
using namespace vesk::input::testing;
using Log = std::vector<std::string>;

struct MouseGenerator : ::testing::Test {
    MouseGenerator() {
        generator.subscribeToMouseMoved([this](const vesk::math::Vector3& d) {
            std::ostringstream out;
            out << "moved " << d.x << "," << d.y << "," << d.z;
            log.push_back(out.str());
        });
        // std::to_string sees the unsigned char as an int, so button 2 is logged as "2" and not as
        // a control character.
        generator.subscribeToMouseButtonDown([this](unsigned char b) { log.push_back("down " + std::to_string(b)); });
        generator.subscribeToMouseButtonUp([this](unsigned char b) { log.push_back("up " + std::to_string(b)); });
    }
    Log take() {
        Log taken;
        taken.swap(log);
        return taken;
    }
    // Declared before the generator that points to it, so the mouse is destroyed after it.
    FakeMouse mouse;
    MouseEventGenerator generator;
    Log log;
};

TEST_F(MouseGenerator, ReportsMovementFromWhereTheMouseWasAttached) {
    // The mouse moves before it is attached, and attaching takes that position as the starting
    // point. Starting from 0,0 would report a jump of 100,50 at the first update.
    mouse.moveTo(100, 50);
    generator.attachDevice(&mouse);
    generator.update();
    EXPECT_TRUE(take().empty());
    mouse.moveTo(110, 45);
    generator.update();
    // The event carries the difference from the last update, not the position: 110 - 100 = 10 and
    // 45 - 50 = -5.
    EXPECT_EQ(take(), Log{"moved 10,-5,0"});
    generator.update();
    EXPECT_TRUE(take().empty());
}

TEST_F(MouseGenerator, ComparesOnlyThePositionsAtUpdates) {
    mouse.moveTo(100, 50);
    generator.attachDevice(&mouse);
    // Moving 20 to the right and back leaves the position where the last reading had it, so there
    // is no movement to report.
    mouse.moveTo(120, 50);
    mouse.moveTo(100, 50);
    generator.update();
    EXPECT_TRUE(take().empty());
}

TEST_F(MouseGenerator, ResetPositionDropsMovementSoFar) {
    mouse.moveTo(100, 50);
    generator.attachDevice(&mouse);
    mouse.moveTo(130, 50);
    // The reset takes 130,50 as the new starting point, so the 30 moved since attaching is
    // dropped.
    generator.resetPosition();
    generator.update();
    EXPECT_TRUE(take().empty());
}

TEST_F(MouseGenerator, MovementComesBeforeButtonsInIndexOrder) {
    generator.attachDevice(&mouse);
    mouse.moveBy(1, 0, 120);
    mouse.press(2);
    mouse.press(0);
    // Cleared so that the log below holds only what update() asks, without the reading made at
    // attaching.
    mouse.log.clear();
    generator.update();
    EXPECT_EQ(take(), (Log{"moved 1,0,120", "down 0", "down 2"}));
    // The position comes first and the number of buttons is asked before any button, so no button
    // beyond the count is queried. Released button 1 is asked too, but gives no event.
    EXPECT_EQ(mouse.log, (Log{"position", "count", "button0", "button1", "button2"}));
    mouse.release(0);
    generator.update();
    EXPECT_EQ(take(), Log{"up 0"});
}

TEST_F(MouseGenerator, PollsAtMostThreeButtons) {
    const struct {
        unsigned char count;
        Log queries;
    } rows[] = {
        {5, {"position", "count", "button0", "button1", "button2"}},
        {2, {"position", "count", "button0", "button1"}},
        {0, {"position", "count"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.count));
        FakeMouse m(row.count);
        // All buttons the mouse has are pressed, including 3 and 4 of the five-button one, so the
        // upper limit shows in the events as well as in the queries.
        for (unsigned int b = 0; b < row.count; ++b) m.press(b);
        MouseEventGenerator g;
        g.attachDevice(&m);
        m.log.clear();
        int downs = 0;
        g.subscribeToMouseButtonDown([&](unsigned char) { ++downs; });
        g.update();
        EXPECT_EQ(m.log, row.queries);
        // Five buttons give 3 events, two give 2 and none gives 0.
        EXPECT_EQ(downs, std::min<int>(row.count, 3));
    }
}

TEST_F(MouseGenerator, NaNPositionMovesAtEveryUpdate) {
    generator.attachDevice(&mouse);
    // NaN is not equal even to itself, so comparing with the stored position finds a difference
    // every time, although the mouse stays put: two updates, two events.
    mouse.moveTo(std::nanf(""), 0);
    generator.update();
    generator.update();
    EXPECT_EQ(take().size(), 2u);
}

TEST_F(MouseGenerator, ButtonStatesSurviveAChangeOfMouse) {
    FakeMouse other;
    other.moveTo(500, 500);
    generator.attachDevice(&mouse);
    mouse.press(1);
    generator.update();
    take();
    generator.detachDevice();
    // Attaching takes the new mouse's position, so being at 500,500 is not a movement. The button
    // states are kept through the detach, so button 1, up on this mouse, is reported as released.
    generator.attachDevice(&other);
    generator.update();
    EXPECT_EQ(take(), Log{"up 1"});
}

TEST_F(MouseGenerator, WithoutADeviceDoesNothing) {
    // The fixture does not attach its mouse, so detaching, resetting and updating all run without
    // a device; attaching null leaves it that way.
    EXPECT_EQ(generator.detachDevice(), nullptr);
    generator.resetPosition();
    generator.update();
    generator.attachDevice(nullptr);
    generator.update();
    EXPECT_TRUE(take().empty());
}

TEST_F(MouseGenerator, ThrowingMovedSubscriberDoesNotGetTheSameMoveAgain) {
    generator.attachDevice(&mouse);
    bool fail = true;
    generator.subscribeToMouseMoved([&](const vesk::math::Vector3&) {
        if (fail) throw std::runtime_error("moved");
    });
    mouse.moveBy(5, 0);
    mouse.press(0);
    EXPECT_THROW(generator.update(), std::runtime_error);
    // The new position is stored before the subscribers are called, so after the throw the move
    // counts as reported. The next update finds only the button.
    EXPECT_EQ(take(), Log{"moved 5,0,0"}) << "buttons are not polled after the throw";
    fail = false;
    generator.update();
    EXPECT_EQ(take(), Log{"down 0"});
}

TEST_F(MouseGenerator, ThrowingButtonSubscriberGetsTheSameChangeAgain) {
    generator.attachDevice(&mouse);
    bool fail = true;
    generator.subscribeToMouseButtonDown([&](unsigned char b) {
        if (fail && b == 0) throw std::runtime_error("button");
    });
    mouse.press(0);
    mouse.press(1);
    // A button's state is stored only after its subscribers return, the reverse of movement.
    // Button 0 is therefore repeated, while button 1 was not reached in the first update and is
    // new in the second.
    EXPECT_THROW(generator.update(), std::runtime_error);
    EXPECT_EQ(take(), Log{"down 0"});
    fail = false;
    generator.update();
    EXPECT_EQ(take(), (Log{"down 0", "down 1"}));
}

TEST_F(MouseGenerator, SubscriberThatDetachesTheMouseEndsTheUpdate) {
    generator.attachDevice(&mouse);
    // Movement is handled first, so detaching here leaves the position as the only query; the held
    // button is neither asked nor reported.
    generator.subscribeToMouseMoved([&](const vesk::math::Vector3&) { generator.detachDevice(); });
    mouse.moveBy(1, 0);
    mouse.press(0);
    mouse.log.clear();
    generator.update();
    EXPECT_EQ(mouse.log, Log{"position"});
    // Attaching again takes the current position, so the detaching move subscriber above stays
    // quiet and the update gets as far as the buttons. Button 0 is still unreported from before,
    // so it fires first and ends the update before button 1.
    generator.attachDevice(&mouse);
    generator.subscribeToMouseButtonDown([&](unsigned char) { generator.detachDevice(); });
    mouse.press(1);
    mouse.log.clear();
    generator.update();
    EXPECT_EQ(mouse.log, (Log{"position", "count", "button0"}));
}

TEST(MouseEventGenerator, WheelSubscribersAreNeverCalledAndGoWithTheGenerator) {
    FakeMouse mouse;
    // The shared count stands in for the subscribers' lifetime: one reference here and one in each
    // of the two callbacks makes 3.
    auto tracked = std::make_shared<int>(0);
    {
        MouseEventGenerator generator;
        generator.attachDevice(&mouse);
        generator.subscribeToMouseWheelDown([tracked](const MouseWheelEvent&) { FAIL(); });
        generator.subscribeToMouseWheelUp([tracked](const MouseWheelEvent&) { FAIL(); });
        EXPECT_EQ(tracked.use_count(), 3);
        // Turning the wheel changes the z part of the position, which the generator reports as
        // movement. Either wheel callback would fail the test if it ran.
        mouse.moveBy(0, 0, 240);
        generator.update();
    }
    // Back to 1, so destroying the generator released both stored callbacks.
    EXPECT_EQ(tracked.use_count(), 1);
}

}  // namespace
