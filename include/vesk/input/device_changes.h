/// @file vesk/input/device_changes.h
/// Devices that come and go: the hardware behind a device object, and what each update changed.
///
/// Threads: the counts and the lists are read on the game's thread,
/// between two updates of the input system that owns them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <vesk/input/device_features.h>
#include <vesk/input/export.h>
#include <vesk/input/input_devices.h>
#include <vesk/input/input_system.h>

namespace vesk {
namespace input {

/// The count of hardware changes behind one device object, from back ends whose device objects
/// outlive the hardware (a pad unplugged stays, and the same pad or one of its kind plugged in
/// again comes back to it). A back end that ever hands a device object to other hardware, or
/// changes its counts of buttons, axes or hats, implements this device feature beside the device
/// and raises the count at each such change, at the device's departure and at its return;
/// `findDeviceFeature<HardwareChanges>` finds it (vesk/input/device_features.h). A device without
/// it has hardware that never changes. Copying it copies nothing: the interface has no data.
///
/// Joystick conditions compare the count at every evaluation, a quiet one included, and read the
/// counts and sample their control again when it moved (see `JoystickActionCondition`).
///
/// @since 0.2
class VESK_INPUT_API HardwareChanges : public DeviceFeature {
public:
    /// @since 0.2
    HardwareChanges() = default;
    /// @cond
    HardwareChanges(const HardwareChanges&) = default;
    HardwareChanges& operator=(const HardwareChanges&) = default;
    /// @endcond
    /// @since 0.2
    ~HardwareChanges() override;

    /// The count, which only grows (wrapping at 2^32). The reference stays valid as long as the
    /// device, so that a caller may keep its address and read it without a call.
    /// @since 0.2
    virtual const std::uint32_t& getHardwareChanges() const = 0;
};

/// What happened to a device during one update of its input system.
/// @since 0.2
enum DeviceChangeKind : int {
    DCK_ARRIVED = 0,   ///< a new device object, at a new index
    DCK_LEFT = 1,      ///< the device's hardware went; the object stays, disconnected, holding nothing
    DCK_RETURNED = 2,  ///< hardware came back to a device object that had been left
};

/// One change of one device, as an input system's update made it.
/// @since 0.2
struct VESK_INPUT_API DeviceChange {
    DeviceChangeKind kind = DCK_ARRIVED;  ///< what happened
    InputDeviceType type = IDT_JOYSTICK;  ///< the device's kind
    std::size_t index = 0;                ///< the device's index among its kind (`getDevice(type, index)`)
    InputDevice* device = nullptr;        ///< the device, owned by the input system
};

/// The device changes of an input system's last update, from input systems whose devices come
/// and go; `findDeviceChangeLog` finds it on an input system. Polled: the game reads the list
/// after each `update()` of the input system; nothing is called back. Copying it copies nothing:
/// the interface has no data.
///
/// @since 0.2
class VESK_INPUT_API DeviceChangeLog {
public:
    /// @since 0.2
    DeviceChangeLog() = default;
    /// @cond
    DeviceChangeLog(const DeviceChangeLog&) = default;
    DeviceChangeLog& operator=(const DeviceChangeLog&) = default;
    /// @endcond
    /// @since 0.2
    virtual ~DeviceChangeLog();

    /// The changes that the last `update()` made, in the order in which they happened (a pad
    /// pulled out and plugged back between two updates is listed as left, then returned). The
    /// devices found at `initialise()` are listed as arrived after it, until the first `update()`.
    /// Empty before `initialise()` and after `shutdown()`. The reference stays valid as long as
    /// the input system; its contents change at the next `update()`.
    /// @since 0.2
    virtual const std::vector<DeviceChange>& getDeviceChanges() const = 0;
};

/// The change log that an input system offers; null for a null system or one that offers none
/// (the system keeps ownership; the answer lives as long as the system).
/// @since 0.2
VESK_INPUT_API const DeviceChangeLog* findDeviceChangeLog(const IInputSystem* system);

}  // namespace input
}  // namespace vesk
