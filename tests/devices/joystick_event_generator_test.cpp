// The joystick generator: buttons, axes and hats, device changes, detaching and exceptions.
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

struct JoystickGenerator : ::testing::Test {
    JoystickGenerator() {
        // The " ?" suffix marks an event whose device is not the fixture's joystick, so a test can
        // tell which device was reported.
        generator.subscribeToJoystickButtonDown([this](const JoystickEvent& e) {
            log.push_back("down " + std::to_string(e.button) + (e.device == &joystick ? "" : " ?"));
        });
        generator.subscribeToJoystickButtonUp(
            [this](const JoystickEvent& e) { log.push_back("up " + std::to_string(e.button)); });
        generator.subscribeToJoystickAxisChange([this](const JoystickAxisEvent& e) {
            // A stream writes -0.5 as "-0.5", whereas std::to_string would give "-0.500000".
            std::ostringstream out;
            out << "axis " << e.axis << " " << e.value;
            log.push_back(out.str());
        });
        generator.subscribeToJoystickHatChange([this](const JoystickHatEvent& e) {
            log.push_back("hat " + std::to_string(e.hat) + " " + std::to_string(e.value));
        });
        generator.attachDevice(&joystick);
    }
    // Swapping hands over the entries and empties the log, so each check sees only what happened
    // since the one before.
    Log take() {
        Log taken;
        taken.swap(log);
        return taken;
    }
    // Four buttons, two axes and one hat. The joystick is declared before the generator and so is
    // destroyed after it, and the generator's device pointer does not outlive its target.
    FakeJoystick joystick{4, 2, 1};
    JoystickEventGenerator generator;
    Log log;
};

TEST_F(JoystickGenerator, ReportsButtonsThenAxesThenHats) {
    generator.update();
    EXPECT_TRUE(take().empty()) << "at rest: axes 0, hats centred";
    // Button 3 is set before button 1, yet the log has 1 first: the order comes from the index,
    // not from when the change was made.
    joystick.buttons[3] = true;
    joystick.buttons[1] = true;
    joystick.axes[1] = -0.5f;
    joystick.hats[0] = JoystickDevice::HAT_LEFTUP;
    generator.update();
    EXPECT_EQ(take(), (Log{"down 1", "down 3", "axis 1 -0.5", "hat 0 5"}));
    generator.update();
    EXPECT_TRUE(take().empty());
    joystick.buttons[1] = false;
    joystick.axes[1] = 0.0f;
    // The hat is still held at left-up and button 3 is still down, so only the two real changes
    // are reported.
    generator.update();
    EXPECT_EQ(take(), (Log{"up 1", "axis 1 0"}));
}

TEST_F(JoystickGenerator, GrowsWithTheDeviceAndKeepsStateAcrossDevices) {
    FakeJoystick bigger{6, 3, 2};
    joystick.buttons[0] = true;
    generator.update();
    take();
    generator.attachDevice(&bigger);
    bigger.buttons[5] = true;
    generator.update();
    // Button 0 was recorded as down on the first joystick and is up on the new one, so its release
    // is reported. Button 5 lies beyond the first joystick's four, so the stored state must have
    // grown.
    EXPECT_EQ(take(), (Log{"up 0", "down 5 ?"}));
    EXPECT_EQ(generator.detachDevice(), &bigger);
    generator.update();
    EXPECT_TRUE(take().empty());
}

TEST_F(JoystickGenerator, SubscriberThatDetachesTheDeviceEndsTheUpdate) {
    // The fixture's logging subscriber was added first, so "down 0" is logged before this one
    // detaches. One query in total means that button 1 and the axes are not read afterwards.
    generator.subscribeToJoystickButtonDown([&](const JoystickEvent&) { generator.detachDevice(); });
    joystick.buttons[0] = true;
    joystick.buttons[1] = true;
    joystick.axes[0] = 1.0f;
    generator.update();
    EXPECT_EQ(joystick.queries, 1);
    EXPECT_EQ(take(), Log{"down 0"});
}

TEST_F(JoystickGenerator, ThrowingSubscriberGetsTheSameChangeAgain) {
    bool fail = true;
    generator.subscribeToJoystickAxisChange([&](const JoystickAxisEvent&) {
        if (fail) throw std::runtime_error("axis");
    });
    joystick.axes[0] = 0.25f;
    // The new value is stored only once the subscribers have returned. The throw leaves the old 0
    // in place, so the next update sees 0.25 as a change again and the log holds it twice.
    EXPECT_THROW(generator.update(), std::runtime_error);
    fail = false;
    generator.update();
    EXPECT_EQ(take(), (Log{"axis 0 0.25", "axis 0 0.25"}));
}

}  // namespace
