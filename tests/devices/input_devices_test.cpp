// tests/devices/input_devices_test.cpp
// The device interfaces' fixed parts: kinds and hat constants.
#include <gtest/gtest.h>

#include <vesk/input/input_devices.h>

#include "fake_devices.h"

namespace {

using namespace vesk::input;
using namespace vesk::input::testing;

TEST(InputDevices, EachKindReportsItsType) {
    FakeKeyboard keyboard;
    FakeJoystick joystick;
    FakeMouse mouse;
    FakeCharacterDevice text;
    const InputDevice* devices[] = {&keyboard, &joystick, &mouse, &text};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(devices[i]->getType(), i);
    EXPECT_EQ(IDT_KEYBOARD, 0);
    EXPECT_EQ(IDT_JOYSTICK, 1);
    EXPECT_EQ(IDT_MOUSE, 2);
    EXPECT_EQ(IDT_CHARACTER, 3);
}

TEST(InputDevices, HatDiagonalsCombineTheirDirections) {
    EXPECT_EQ(JoystickDevice::HAT_CENTERED, 16);
    EXPECT_EQ(JoystickDevice::HAT_LEFT, 1);
    EXPECT_EQ(JoystickDevice::HAT_RIGHT, 2);
    EXPECT_EQ(JoystickDevice::HAT_UP, 4);
    EXPECT_EQ(JoystickDevice::HAT_DOWN, 8);
    EXPECT_EQ(JoystickDevice::HAT_LEFTUP, JoystickDevice::HAT_LEFT | JoystickDevice::HAT_UP);
    EXPECT_EQ(JoystickDevice::HAT_LEFTDOWN, JoystickDevice::HAT_LEFT | JoystickDevice::HAT_DOWN);
    EXPECT_EQ(JoystickDevice::HAT_RIGHTUP, JoystickDevice::HAT_RIGHT | JoystickDevice::HAT_UP);
    EXPECT_EQ(JoystickDevice::HAT_RIGHTDOWN, JoystickDevice::HAT_RIGHT | JoystickDevice::HAT_DOWN);
    EXPECT_EQ(JoystickDevice::HAT_LEFTUP, 5);
    EXPECT_EQ(JoystickDevice::HAT_RIGHTDOWN, 10);
}

}  // namespace
