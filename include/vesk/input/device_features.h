/// @file vesk/input/device_features.h
/// Optional features of devices, found from the device: what a pad is, its player index, its
/// light, its rumble, its motion sensors; the mouse's movement in counts.
///
/// Threads: features are asked for and used on the game's thread, like
/// every query of a device.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include <vesk/base/vector3.h>
#include <vesk/input/export.h>
#include <vesk/input/input_devices.h>

namespace vesk {
namespace input {

/// The base of every optional device feature (`KeyLabels`, `PadInfo`, `PadPlayerIndex`,
/// `PadLight`, `PadRumble`, `PadMotion`, `MouseMotionCounts`, ...).
///
/// A feature is an interface with no data, which a back end implements beside its device class
/// (`class MyPad : public JoystickDevice, public PadInfo`); `findDeviceFeature` finds it from the
/// device. A back end that cannot offer a feature does not implement it, and the answer is null;
/// one whose devices differ (a pad with a light, one without) implements it and says so through
/// the feature's own "has" or "can" call. The device interfaces themselves never change: a new
/// feature is a new interface here, not a virtual function on a device.
///
/// Finding a feature is a cast: do it once, when the device arrives, and keep the pointer, which
/// stays valid as long as the device does. A feature that is never asked for costs nothing.
/// Copying it copies nothing: the interface has no data.
class VESK_INPUT_API DeviceFeature {
public:
    /// @cond
    DeviceFeature(const DeviceFeature&) = default;
    DeviceFeature& operator=(const DeviceFeature&) = default;
    /// @endcond
    virtual ~DeviceFeature();

protected:
    DeviceFeature() = default;
};

/// The feature `Feature` (a class derived from `DeviceFeature`) of `device`; null for a null
/// device or one that does not offer it. The device keeps ownership; the answer lives as long
/// as the device.
/// @since 0.2
template <typename Feature>
const Feature* findDeviceFeature(const InputDevice* device) {
    static_assert(std::is_base_of_v<DeviceFeature, Feature>, "device features derive from DeviceFeature");
    return dynamic_cast<const Feature*>(device);
}

/// `findDeviceFeature` for features whose calls act on the device (a light, a player index).
/// @since 0.2
template <typename Feature>
Feature* findDeviceFeature(InputDevice* device) {
    static_assert(std::is_base_of_v<DeviceFeature, Feature>, "device features derive from DeviceFeature");
    return dynamic_cast<Feature*>(device);
}

/// What kind of pad a joystick device is, as the back end recognises it.
/// @since 0.2
enum PadType : int {
    PT_NOT_STANDARD = 0,  ///< a joystick without the standard layout: raw buttons, axes and hats
    PT_STANDARD = 1,      ///< a standard gamepad of no better known make
    PT_XBOX_360 = 2,      ///< an Xbox 360 controller, or one made like it
    PT_XBOX_ONE = 3,      ///< an Xbox One or Series controller, or one made like it
    PT_PS3 = 4,           ///< a PlayStation 3 controller (DualShock 3)
    PT_PS4 = 5,           ///< a PlayStation 4 controller (DualShock 4)
    PT_PS5 = 6,           ///< a PlayStation 5 controller (DualSense)
    PT_SWITCH_PRO = 7,    ///< a Nintendo Switch Pro controller
    PT_JOYCON_LEFT = 8,   ///< a left Joy-Con held on its own
    PT_JOYCON_RIGHT = 9,  ///< a right Joy-Con held on its own
    PT_JOYCON_PAIR = 10,  ///< two Joy-Cons used as one pad
    PT_COUNT = 11,        ///< the number of pad types
};

/// The name of a pad type in traces and the tool's output ("ps4", "switch_pro", "standard");
/// empty for a value that is no `PadType`. The view stays valid for the life of the library.
/// @since 0.2
VESK_INPUT_API std::string_view padTypeName(PadType type);
/// The pad type that `name` names (as `padTypeName` writes it, case-insensitively), in `type`;
/// false, with `type` untouched, when it names none.
/// @since 0.2
VESK_INPUT_API bool padTypeFromName(std::string_view name, PadType& type);

/// What a back end knows of a pad.
/// @since 0.2
struct VESK_INPUT_API PadDetails {
    PadType type = PT_NOT_STANDARD;  ///< what kind of pad it is
    std::string name;                ///< the product name the system reports (UTF-8)
    unsigned short vendor = 0;       ///< the USB vendor number; 0 where unknown
    unsigned short product = 0;      ///< the USB product number; 0 where unknown
    /// SDL's GUID of the device, as 32 lower-case hexadecimal digits; empty where unknown.
    std::string guid;
};

/// What pad a joystick device is. A back end implements it beside `JoystickDevice`;
/// `findDeviceFeature<PadInfo>` finds it.
/// @since 0.2
/// Copying it copies nothing: the interface has no data.
class VESK_INPUT_API PadInfo : public DeviceFeature {
public:
    PadInfo() = default;
    /// @cond
    PadInfo(const PadInfo&) = default;
    PadInfo& operator=(const PadInfo&) = default;
    /// @endcond
    ~PadInfo() override;

    /// The pad's details, fixed when it opened; they stay after the pad has left. The reference
    /// lives as long as the device.
    /// @since 0.2
    virtual const PadDetails& getPadDetails() const = 0;
};

/// The player index of a pad: the number that SDL and the pads that show one (with lights or a
/// number) give it, from 0; -1 for none. A back end implements it beside `JoystickDevice`;
/// `findDeviceFeature<PadPlayerIndex>` finds it.
/// @since 0.2
/// Copying it copies nothing: the interface has no data.
class VESK_INPUT_API PadPlayerIndex : public DeviceFeature {
public:
    PadPlayerIndex() = default;
    /// @cond
    PadPlayerIndex(const PadPlayerIndex&) = default;
    PadPlayerIndex& operator=(const PadPlayerIndex&) = default;
    /// @endcond
    ~PadPlayerIndex() override;

    /// The pad's player index; -1 when it has none, and once the pad has left.
    /// @since 0.2
    virtual int getPlayerIndex() const = 0;
    /// Gives the pad a player index (-1 takes it away). False, changing nothing, for an index
    /// below -1 or a pad that has left.
    /// @since 0.2
    virtual bool setPlayerIndex(int index) = 0;
};

/// The light of a pad (the light bar of PlayStation pads), by colour. A back end implements it
/// beside `JoystickDevice`; `findDeviceFeature<PadLight>` finds it.
/// @since 0.2
/// Copying it copies nothing: the interface has no data.
class VESK_INPUT_API PadLight : public DeviceFeature {
public:
    PadLight() = default;
    /// @cond
    PadLight(const PadLight&) = default;
    PadLight& operator=(const PadLight&) = default;
    /// @endcond
    ~PadLight() override;

    /// True when the pad has a light whose colour can be set; false once it has left.
    /// @since 0.2
    virtual bool hasLight() const = 0;
    /// Sets the light's colour (0 to 255 each). False when the pad has no light, has left, or
    /// the system refused.
    /// @since 0.2
    virtual bool setLight(unsigned char red, unsigned char green, unsigned char blue) = 0;
};

/// The rumble motors of a pad: the low-frequency (heavy, usually left) and high-frequency (light,
/// usually right) motors, and on pads that have them the motors in the triggers. A back end
/// implements it beside `JoystickDevice`; `findDeviceFeature<PadRumble>` finds it.
///
/// Strengths run from 0 (off) to 1 (full); values outside are clamped and NaN counts as 0. A
/// request replaces the one before and lasts `milliseconds` (0 stops the motors at once; SDL
/// keeps a rumble for at most 65535 milliseconds). The
/// back end stops what it started when the pad leaves and when its system shuts down, so that no
/// rumble is left running.
/// Copying it copies nothing: the interface has no data.
/// @since 0.2
class VESK_INPUT_API PadRumble : public DeviceFeature {
public:
    PadRumble() = default;
    /// @cond
    PadRumble(const PadRumble&) = default;
    PadRumble& operator=(const PadRumble&) = default;
    /// @endcond
    ~PadRumble() override;

    /// True when the pad has rumble motors; false once it has left.
    /// @since 0.2
    virtual bool canRumble() const = 0;
    /// True when the pad has motors in its triggers; false once it has left.
    /// @since 0.2
    virtual bool canRumbleTriggers() const = 0;
    /// Runs the motors at those strengths for `milliseconds`. False when the pad cannot rumble,
    /// has left, or the system refused.
    /// @since 0.2
    virtual bool rumble(float low, float high, unsigned int milliseconds) = 0;
    /// Runs the trigger motors at those strengths for `milliseconds`. False when the pad has no
    /// trigger motors, has left, or the system refused.
    /// @since 0.2
    virtual bool rumbleTriggers(float left, float right, unsigned int milliseconds) = 0;
};

/// The motion sensors of a pad: a gyroscope and an accelerometer, in SDL's axes and units, with
/// the pad held flat in front of the player: x to the right, y upwards (out of the pad's face),
/// z towards the player. A back end implements it beside `JoystickDevice`;
/// `findDeviceFeature<PadMotion>` finds it.
///
/// Sensors cost the pad reports, so they are off until a game turns them on; while off, and on a
/// pad without them or that has left, both read (0, 0, 0). The values change only at the
/// system's update, like every device state. A component that the sensor reports as NaN or
/// infinite reads 0, and one beyond the sensor's range is clamped to it (`kMaxAngularRate`,
/// `kMaxAcceleration`).
/// Copying it copies nothing: the interface has no data.
/// @since 0.2
class VESK_INPUT_API PadMotion : public DeviceFeature {
public:
    PadMotion() = default;
    /// @cond
    PadMotion(const PadMotion&) = default;
    PadMotion& operator=(const PadMotion&) = default;
    /// @endcond
    ~PadMotion() override;

    /// The largest angular rate a component reads, in radians per second (about 2000 degrees a
    /// second, what pads' gyroscopes measure).
    /// @since 0.2
    static constexpr float kMaxAngularRate = 35.0f;
    /// The largest acceleration a component reads, in metres per second squared (16 g).
    /// @since 0.2
    static constexpr float kMaxAcceleration = 157.0f;

    /// True when the pad has a gyroscope; false once it has left.
    /// @since 0.2
    virtual bool hasGyro() const = 0;
    /// True when the pad has an accelerometer; false once it has left.
    /// @since 0.2
    virtual bool hasAccelerometer() const = 0;
    /// Turns the pad's sensors on or off; they read from the next update. False when the pad has
    /// no sensor, has left, or the system refused.
    /// @since 0.2
    virtual bool setMotionEnabled(bool enabled) = 0;
    /// The angular rate about each axis, in radians per second: x pitch, y yaw, z roll, each
    /// positive counter-clockwise as seen from the axis's positive end (SDL's convention: turning
    /// the pad to the left is a positive yaw).
    /// @since 0.2
    virtual vesk::math::Vector3 getAngularRate() const = 0;
    /// The acceleration along each axis, in metres per second squared, gravity included (a pad
    /// lying still reads about 9.8 in y).
    /// @since 0.2
    virtual vesk::math::Vector3 getAcceleration() const = 0;
};

/// The movement of a mouse in the device's own counts, as mouse look wants it: what the hand
/// moved, not where the pointer went, so the same whatever the window's size and wherever the
/// pointer is held. A back end implements it beside `MouseDevice`;
/// `findDeviceFeature<MouseMotionCounts>` finds it.
///
/// The counts are those of the last update of the device's system (x to the right, y towards the
/// player, down the screen; z 0): they read the same at every call until the next update, so that
/// every condition looking at one frame sees the same movement, and (0, 0, 0) before the first
/// update and in an update without movement. Moving the pointer with `MouseDevice::setPosition`,
/// and a back end's own pointer jumps (entering or leaving a relative mode, a window resize),
/// move no counts.
/// Copying it copies nothing: the interface has no data.
/// @since 0.2
class VESK_INPUT_API MouseMotionCounts : public DeviceFeature {
public:
    MouseMotionCounts() = default;
    /// @cond
    MouseMotionCounts(const MouseMotionCounts&) = default;
    MouseMotionCounts& operator=(const MouseMotionCounts&) = default;
    /// @endcond
    ~MouseMotionCounts() override;  ///< @since 0.2

    /// The movement during the last update, in counts: (dx, dy, 0).
    /// @since 0.2
    virtual vesk::math::Vector3 getMotionCounts() const = 0;
};

/// A sensor reading as `PadMotion` gives it: each NaN or infinite component 0, each other one
/// clamped to -`limit` to `limit`. For back ends.
/// @since 0.2
VESK_INPUT_API vesk::math::Vector3 motionReading(const vesk::math::Vector3& value, float limit);

/// A rumble strength as the features take it: clamped to 0 to 1, NaN as 0.
/// @since 0.2
VESK_INPUT_API float rumbleStrength(float strength);

/// The type of the pad that `device` is, from its `PadInfo`; `PT_NOT_STANDARD` for a device
/// that offers none, and for null.
/// @since 0.2
VESK_INPUT_API PadType padTypeOf(const InputDevice* device);

/// True for a joystick device that its back end recognises as a standard gamepad (the indices
/// of vesk/input/gamepad.h): one that offers `PadInfo` with a type other than
/// `PT_NOT_STANDARD`. False for raw joysticks, devices of other kinds, devices that offer no
/// `PadInfo`, and null.
/// @since 0.3 (0.2 named it `isStandardGamepad`)
VESK_INPUT_API bool isStandardPad(const InputDevice* device);

/// The 0.2 name of `isStandardPad`. @deprecated since 0.3: `isStandardPad`.
[[deprecated("use isStandardPad")]] inline bool isStandardGamepad(const InputDevice* device) {
    return isStandardPad(device);
}

}  // namespace input
}  // namespace vesk
