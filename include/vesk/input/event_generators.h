/// @file vesk/input/event_generators.h
/// Generators that poll one device per update and fire one signal per kind of change.
///
/// Threads: a generator, its signals and its device belong to one thread.
///
/// Generators never own their device: the caller keeps it alive while it is attached. Every event
/// is delivered from inside `update`; subscribers are called in the order in which they
/// subscribed. An exception from a subscriber leaves `update` at once: the change being reported
/// stays unrecorded, so it is reported again at the next update, and nothing after it is polled.
/// A subscriber that detaches the device ends the update at once.
///
/// Each generator serves one kind of device. `attachDevice` checks the kind with a cast (never by
/// asking `getType()`) and refuses a device of another kind: the generator is then without a
/// device, as after `detachDevice`, so its updates do nothing and `detachDevice` returns null.
#pragma once

#include <string>
#include <vector>

#include <vesk/base/vector3.h>
#include <vesk/input/export.h>
#include <vesk/input/input_devices.h>
#include <vesk/input/signals.h>

namespace vesk {
namespace input {

/// The interface of every event generator.
/// Copying it copies nothing: the interface has no data.
class VESK_INPUT_API DeviceEventGenerator {
public:
    DeviceEventGenerator() = default;
    /// @cond
    DeviceEventGenerator(const DeviceEventGenerator&) = default;
    DeviceEventGenerator& operator=(const DeviceEventGenerator&) = default;
    /// @endcond
    virtual ~DeviceEventGenerator();

    /// Polls the attached device once and fires the signals of what changed. Without a device,
    /// does nothing.
    virtual void update() = 0;
    /// Stores `device` (null means none), replacing the previous one; the remembered state stays,
    /// so the first update on a new device reports what differs from it. A device of a kind the
    /// generator does not serve is refused and leaves the generator without a device.
    virtual void attachDevice(InputDevice* device) = 0;
    /// Returns the stored device, or null, and stores null.
    virtual InputDevice* detachDevice() = 0;
};

/// A key that changed state.
struct KeyboardEvent {
    InputDevice* device;  ///< the keyboard, as given to `attachDevice`
    KeyCode keyCode;      ///< the key, 0 to 255
};

/// Polls a `KeyboardDevice` for all 256 codes, in ascending order, and fires key-down and key-up.
class VESK_INPUT_API KeyboardEventGenerator : public DeviceEventGenerator {
public:
    KeyboardEventGenerator();
    KeyboardEventGenerator(const KeyboardEventGenerator&) = delete;
    KeyboardEventGenerator& operator=(const KeyboardEventGenerator&) = delete;
    ~KeyboardEventGenerator() override;

    /// Asks `isKeyDown` for every code 0 to 255 and fires one event per key whose state differs
    /// from the last update's. A key pressed and released between two updates is never seen.
    void update() override;
    /// Takes `device` when it is a `KeyboardDevice`, else stores none; the remembered key states stay.
    void attachDevice(InputDevice* device) override;
    /// Returns the attached keyboard, or null, and stores none.
    InputDevice* detachDevice() override;

    /// Connects `slot` to the key-down signal, at the back; the returned handle disconnects it.
    virtual Connection subscribeToKeyDown(const Slot<void(const KeyboardEvent&)>& slot);
    /// Connects `slot` to the key-up signal, at the back; the returned handle disconnects it.
    virtual Connection subscribeToKeyUp(const Slot<void(const KeyboardEvent&)>& slot);

private:
    void report(KeyCode key, bool down);

    Signal<void(const KeyboardEvent&)> m_keyDown;
    Signal<void(const KeyboardEvent&)> m_keyUp;
    bool m_keyStates[256];
    KeyboardDevice* m_device;
};

/// Polls a `CharacterDevice` until it has no text left and fires each string it hands over.
class VESK_INPUT_API CharacterEventGenerator : public DeviceEventGenerator {
public:
    CharacterEventGenerator();
    CharacterEventGenerator(const CharacterEventGenerator&) = delete;
    CharacterEventGenerator& operator=(const CharacterEventGenerator&) = delete;
    ~CharacterEventGenerator() override;

    /// Fires once per non-empty string, whole and in the device's order. A string whose
    /// subscriber throws is lost: it was already taken from the device.
    void update() override;
    /// Takes `device` when it is a `CharacterDevice`, else stores none.
    void attachDevice(InputDevice* device) override;
    /// Returns the attached character device, or null, and stores none.
    InputDevice* detachDevice() override;

    /// Connects `slot` to the character signal, at the back; the returned handle disconnects it.
    virtual Connection subscribeToChar(const Slot<void(const std::string&)>& slot);

private:
    Signal<void(const std::string&)> m_characters;
    CharacterDevice* m_device;
};

/// A wheel event. Wheel motion is reported by `update` as the z component of the moved signal;
/// these records are for games that fire the wheel signals themselves.
struct MouseWheelEvent {
    InputDevice* device;  ///< the mouse
    float delta;          ///< the wheel movement, `MouseDevice::WHEEL_NOTCH` per notch
};

/// Polls a `MouseDevice`: fires moved with the position change, then button down and up for
/// buttons 0, 1 and 2.
class VESK_INPUT_API MouseEventGenerator : public DeviceEventGenerator {
public:
    MouseEventGenerator();
    MouseEventGenerator(const MouseEventGenerator&) = delete;
    MouseEventGenerator& operator=(const MouseEventGenerator&) = delete;
    ~MouseEventGenerator() override;

    /// Fires moved at most once, with new minus old position, when any component differs (a NaN
    /// always does); the new position is stored first, so a throwing moved subscriber does not get
    /// it again. Then asks the button count and polls buttons 0 to min(count, 3) - 1.
    void update() override;
    /// Takes `device` when it is a `MouseDevice`, else stores none, and measures movement from the
    /// mouse's current position; the remembered button states stay.
    void attachDevice(InputDevice* device) override;
    /// Returns the attached mouse, or null, and stores none; the position and buttons stay.
    InputDevice* detachDevice() override;

    /// Measures movement from the current position, dropping what happened since the last update.
    virtual void resetPosition();
    /// Connects `slot` to the wheel-down signal, which the library never fires (wheel motion is the
    /// z of the moved signal); the slot stays connected until the generator goes.
    virtual void subscribeToMouseWheelDown(const Slot<void(const MouseWheelEvent&)>& slot);
    /// The same for the wheel-up signal.
    virtual void subscribeToMouseWheelUp(const Slot<void(const MouseWheelEvent&)>& slot);
    /// Connects `slot` to the button-down signal (called with the button index), at the back.
    virtual Connection subscribeToMouseButtonDown(const Slot<void(unsigned char)>& slot);
    /// Connects `slot` to the button-up signal (called with the button index), at the back.
    virtual Connection subscribeToMouseButtonUp(const Slot<void(unsigned char)>& slot);
    /// Connects `slot` to the moved signal (called with new minus old position), at the back.
    virtual Connection subscribeToMouseMoved(const Slot<void(const vesk::math::Vector3&)>& slot);

private:
    void reportMovement(const vesk::math::Vector3& position);
    void reportButton(unsigned char button, bool down);

    Signal<void(unsigned char)> m_buttonDown;
    Signal<void(unsigned char)> m_buttonUp;
    Signal<void(const vesk::math::Vector3&)> m_moved;
    Signal<void(const MouseWheelEvent&)> m_wheelDown;
    Signal<void(const MouseWheelEvent&)> m_wheelUp;
    vesk::math::Vector3 m_lastPosition;
    bool m_buttonStates[3];
    MouseDevice* m_device;
};

/// A joystick button that changed state.
struct JoystickEvent {
    InputDevice* device;  ///< the joystick
    unsigned int button;  ///< the button index
};

/// A joystick axis that moved.
struct JoystickAxisEvent {
    InputDevice* device;  ///< the joystick
    unsigned int axis;    ///< the axis index
    float value;          ///< the new position, -1 to 1
};

/// A joystick hat switch that moved.
struct JoystickHatEvent {
    InputDevice* device;   ///< the joystick
    unsigned int hat;      ///< the hat index
    unsigned short value;  ///< the new position, a `JoystickDevice::HAT_*` value
};

/// Polls a `JoystickDevice`: fires button down and up, then axis changes, then hat changes, each
/// in ascending index order. Axes are remembered as 0 and hats as centred until first seen.
/// The subscriptions return nothing: their slots stay connected until the generator goes.
class VESK_INPUT_API JoystickEventGenerator : public DeviceEventGenerator {
public:
    JoystickEventGenerator();
    JoystickEventGenerator(const JoystickEventGenerator&) = delete;
    JoystickEventGenerator& operator=(const JoystickEventGenerator&) = delete;
    ~JoystickEventGenerator() override;

    /// Reports changes by exact comparison with the last update. The counts are asked at every
    /// update; the remembered state grows with them and never shrinks.
    void update() override;
    /// Takes `device` when it is a `JoystickDevice`, else stores none; the remembered state stays.
    void attachDevice(InputDevice* device) override;
    /// Returns the attached joystick, or null, and stores none.
    InputDevice* detachDevice() override;

    /// Connects `slot` to the button-down signal, for the generator's lifetime.
    virtual void subscribeToJoystickButtonDown(const Slot<void(const JoystickEvent&)>& slot);
    /// Connects `slot` to the button-up signal, for the generator's lifetime.
    virtual void subscribeToJoystickButtonUp(const Slot<void(const JoystickEvent&)>& slot);
    /// Connects `slot` to the axis-change signal, for the generator's lifetime.
    virtual void subscribeToJoystickAxisChange(const Slot<void(const JoystickAxisEvent&)>& slot);
    /// Connects `slot` to the hat-change signal, for the generator's lifetime.
    virtual void subscribeToJoystickHatChange(const Slot<void(const JoystickHatEvent&)>& slot);

private:
    bool pollButtons();
    bool pollAxes();
    void pollHats();

    Signal<void(const JoystickEvent&)> m_buttonDown;
    Signal<void(const JoystickEvent&)> m_buttonUp;
    Signal<void(const JoystickAxisEvent&)> m_axisChange;
    Signal<void(const JoystickHatEvent&)> m_hatChange;
    std::vector<unsigned char> m_buttonStates;
    std::vector<float> m_axisValues;
    std::vector<unsigned short> m_hatValues;
    JoystickDevice* m_device;
};

}  // namespace input
}  // namespace vesk
