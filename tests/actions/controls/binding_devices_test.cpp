// The devices that bindings are made on, taken from an input system kind by kind.
#include <vesk/input/binding_devices.h>

#include <gtest/gtest.h>

#include <vesk/input/interactions.h>

#include "fake_devices.h"

namespace vesk {
namespace input {
namespace {

using testing::FakeInputSystem;
using testing::FakeJoystick;
using testing::FakeKeyboard;
using testing::FakeMouse;

TEST(BindingDevicesOf, TakesTheFirstKeyboardAndMouseAndEveryGamepadInOrder) {
    FakeKeyboard keyboard, second;
    FakeMouse mouse;
    FakeJoystick pad0, pad1;
    FrameClock clock;
    FakeInputSystem system;
    // Two keyboards are offered and the first in the list is the one expected below.
    system.devices[IDT_KEYBOARD] = {&keyboard, &second};
    system.devices[IDT_MOUSE] = {&mouse};
    system.devices[IDT_JOYSTICK] = {&pad0, &pad1};
    system.initialise();

    const BindingDevices devices = bindingDevicesOf(system, &clock);
    EXPECT_EQ(devices.keyboard, &keyboard);
    EXPECT_EQ(devices.mouse, &mouse);
    // The addresses are compared in list order, because a pad is known by its place in this list.
    EXPECT_EQ(devices.gamepads, (std::vector<JoystickDevice*>{&pad0, &pad1}));
    EXPECT_EQ(devices.clock, &clock);
}

TEST(BindingDevicesOf, LeavesNullWhatTheSystemLacksOrOffersUnderTheWrongKind) {
    FakeKeyboard keyboard;
    FakeMouse mouse;
    FakeJoystick pad;
    FakeInputSystem system;
    // A mouse where a keyboard should be, a keyboard among the gamepads.
    system.devices[IDT_KEYBOARD] = {&mouse};
    // The keyboard among the pads becomes a null entry and is not dropped, so the real pad keeps
    // index 1, its place in the system's own list.
    system.devices[IDT_JOYSTICK] = {&keyboard, &pad};
    system.initialise();

    const BindingDevices devices = bindingDevicesOf(system);
    EXPECT_EQ(devices.keyboard, nullptr);
    // The mouse listed under the keyboards is not moved to its proper kind.
    EXPECT_EQ(devices.mouse, nullptr);
    EXPECT_EQ(devices.gamepads, (std::vector<JoystickDevice*>{nullptr, &pad}));
    // The clock argument was left out of this call, which gives a null clock.
    EXPECT_EQ(devices.clock, nullptr);

    system.shutdown();
    const BindingDevices none = bindingDevicesOf(system);
    EXPECT_EQ(none.keyboard, nullptr);
    // After shutdown the list is empty, not a list of null entries.
    EXPECT_TRUE(none.gamepads.empty());
}

}  // namespace
}  // namespace input
}  // namespace vesk
