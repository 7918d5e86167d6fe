// The device interfaces' own parts: each kind's type, and hat positions read as direction bits.
#include <gtest/gtest.h>

#include <vesk/input/input_devices.h>

#include "fake_devices.h"

namespace {

using namespace vesk::input;
using namespace vesk::input::testing;

TEST(InputDevices, EachKindReportsItsOwnType) {
    FakeKeyboard keyboard;
    FakeJoystick joystick;
    FakeMouse mouse;
    FakeCharacterDevice text;
    const struct {
        // Holding the devices by base reference makes getType() and getName() go through the
        // shared interface, as a caller with a mixed set of devices would use them.
        const InputDevice& device;
        InputDeviceType type;
    } rows[] = {{keyboard, IDT_KEYBOARD}, {joystick, IDT_JOYSTICK}, {mouse, IDT_MOUSE}, {text, IDT_CHARACTER}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.device.getName());
        EXPECT_EQ(row.device.getType(), row.type);
    }
}

// What a game does with a hat position: masks out each direction. Centred holds none of them.
TEST(InputDevices, HatPositionsReadAsDirectionBits) {
    using J = JoystickDevice;
    // Each diagonal must contain the bits of both its directions and no others: HAT_LEFTUP answers
    // to the left and up masks, and not to right or down.
    const struct {
        unsigned short hat;
        bool left, right, up, down;
    } rows[] = {
        {J::HAT_CENTERED, false, false, false, false}, {J::HAT_LEFT, true, false, false, false},
        {J::HAT_RIGHT, false, true, false, false},     {J::HAT_UP, false, false, true, false},
        {J::HAT_DOWN, false, false, false, true},      {J::HAT_LEFTUP, true, false, true, false},
        {J::HAT_LEFTDOWN, true, false, false, true},   {J::HAT_RIGHTUP, false, true, true, false},
        {J::HAT_RIGHTDOWN, false, true, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.hat);
        // Testing against 0 turns the masked number into a bool, so it can be compared with the
        // table whatever bit the direction uses.
        EXPECT_EQ((row.hat & J::HAT_LEFT) != 0, row.left);
        EXPECT_EQ((row.hat & J::HAT_RIGHT) != 0, row.right);
        EXPECT_EQ((row.hat & J::HAT_UP) != 0, row.up);
        EXPECT_EQ((row.hat & J::HAT_DOWN) != 0, row.down);
        // Centred must be a bit of its own. Were it 0, this mask would give 0 even for the centred
        // row, which expects true; were it shared with a direction, that direction's row would
        // fail.
        EXPECT_EQ((row.hat & J::HAT_CENTERED) != 0, !(row.left || row.right || row.up || row.down));
    }
}

}  // namespace
