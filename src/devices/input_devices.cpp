// The device interfaces' out-of-line parts and the joystick hat constants.
#include <vesk/input/input_devices.h>

namespace vesk {
namespace input {

// Anchors the device interfaces' destructors here and ties each interface to the one type it
// reports, which other code can switch on before casting.
InputDevice::~InputDevice() = default;

KeyboardDevice::~KeyboardDevice() = default;
InputDeviceType KeyboardDevice::getType() const { return IDT_KEYBOARD; }

CharacterDevice::~CharacterDevice() = default;
InputDeviceType CharacterDevice::getType() const { return IDT_CHARACTER; }

MouseDevice::~MouseDevice() = default;
InputDeviceType MouseDevice::getType() const { return IDT_MOUSE; }

JoystickDevice::~JoystickDevice() = default;
InputDeviceType JoystickDevice::getType() const { return IDT_JOYSTICK; }

// Centred has a bit of its own and is not 0, so a hat at rest matches none of the four direction
// bits.
const unsigned short JoystickDevice::HAT_CENTERED = 16;
const unsigned short JoystickDevice::HAT_LEFT = 1;
const unsigned short JoystickDevice::HAT_RIGHT = 2;
const unsigned short JoystickDevice::HAT_UP = 4;
const unsigned short JoystickDevice::HAT_DOWN = 8;
// A diagonal is the bits of its two directions: left and up is 1 | 4 = 5, so testing for HAT_LEFT
// alone also finds it.
const unsigned short JoystickDevice::HAT_LEFTUP = HAT_LEFT | HAT_UP;
const unsigned short JoystickDevice::HAT_LEFTDOWN = HAT_LEFT | HAT_DOWN;
const unsigned short JoystickDevice::HAT_RIGHTUP = HAT_RIGHT | HAT_UP;
const unsigned short JoystickDevice::HAT_RIGHTDOWN = HAT_RIGHT | HAT_DOWN;

}  // namespace input
}  // namespace vesk
