/// @file vesk/input/key_labels.h
/// What a key is labelled under the current keyboard layout, from back ends that know the layout.
///
/// Threads: labels are asked for on the game's thread, like every query.
#pragma once

#include <string>

#include <vesk/input/device_features.h>
#include <vesk/input/export.h>
#include <vesk/input/input_devices.h>

namespace vesk {
namespace input {

/// The labels of keys under the keyboard layout in force, for showing bindings to a player
/// ("press Z to walk forward" on a French layout, where `KC_W`, a physical position, carries Z).
/// A back end whose keyboard knows the layout implements this beside `KeyboardDevice`, as any
/// device feature (vesk/input/device_features.h); `findKeyLabels` finds it on a device.
/// Copying it copies nothing: the interface has no data.
class VESK_INPUT_API KeyLabels : public DeviceFeature {
public:
    KeyLabels() = default;
    /// @cond
    KeyLabels(const KeyLabels&) = default;
    KeyLabels& operator=(const KeyLabels&) = default;
    /// @endcond
    ~KeyLabels() override;

    /// The label (UTF-8) of the key at that code under the layout in force at the call, such as
    /// "Z", "Space" or "Left Shift"; empty for a code that stands for no key or has no label.
    virtual std::string getKeyLabel(KeyCode key) const = 0;
};

/// The key labels that a device offers; null for a null device or one that offers none (the
/// device keeps ownership; the answer lives as long as the device). The same as
/// `findDeviceFeature<KeyLabels>`.
VESK_INPUT_API const KeyLabels* findKeyLabels(const InputDevice* device);

}  // namespace input
}  // namespace vesk
