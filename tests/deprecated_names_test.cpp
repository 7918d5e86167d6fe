// Code written against the old names still builds, with deprecation warnings, and means the same.
// Built with -Wno-error=deprecated-declarations; the test beside it checks that the warnings come.
#include <vesk/input/control_capture.h>
#include <vesk/input/key_labels.h>
#include <vesk/input/rebinding.h>

#include <gtest/gtest.h>

#include <sstream>

#include "fake_devices.h"

namespace vesk {
namespace input {
namespace {

TEST(DeprecatedNames, TheOldCaptureStatesAreTheNewOnes) {
    testing::FakeKeyboard keyboard;
    ControlCapture capture(&keyboard, nullptr);
    EXPECT_EQ(capture.state(), CAPTURE_IDLE);
    capture.start();
    EXPECT_EQ(capture.state(), CAPTURE_LISTENING);
    keyboard.press(KC_J);
    EXPECT_EQ(capture.update(), CAPTURE_CAPTURED);
    capture.start();
    capture.cancel();
    EXPECT_EQ(capture.state(), CAPTURE_CANCELLED);
}

TEST(DeprecatedNames, TheOldHeadersStillOfferTheirCalls) {
    testing::FakeKeyboard keyboard;
    const BindingDevices devices{&keyboard, nullptr, {}, nullptr};
    const auto conditions = conditionsForControl({CTL_KEY, KC_J, 0}, KAM_PRESSED, devices);
    ASSERT_EQ(conditions.size(), 1u);
    BindingDescription description;
    ASSERT_TRUE(conditions.front()->describe(description));
    EXPECT_EQ(bindingLabel(description, findKeyLabels(&keyboard)), "J");
}

TEST(DeprecatedNames, TheLoadCallbackTypeStillNamesTheCallbackOfLoadFromFile) {
    int calls = 0;
    const ActionMap::Callback callback = [&](const ConditionConnection&) { ++calls; };
    ActionMap map;
    std::istringstream in("");
    EXPECT_TRUE(loadBindings(map, in, BindingDevices{}, callback));
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace input
}  // namespace vesk
