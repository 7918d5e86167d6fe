/// @file vesk/input/labels.h
/// What controls and bindings are called in menus and prompts: their labels, and the keys' under
/// the layout in force.
///
/// Threads: labels are asked for on the game's thread, like every query; the name tables are
/// filled on first use, which must not race.
#pragma once

#include <string>

#include <vesk/input/device_features.h>
#include <vesk/input/export.h>
#include <vesk/input/input_devices.h>

namespace vesk {
namespace input {

struct Control;
struct BindingDescription;
struct BindingDevices;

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

/// A readable label for menus and prompts ("W", "Left mouse button", "A button"); empty for
/// `CTL_NONE`. Keys are labelled by their place on a US keyboard; see `KeyLabels` for the layout's.
VESK_INPUT_API std::string controlLabel(const Control& control);
/// The label of a control on a pad of that type, for prompts that show the pad the player
/// holds (or last used). Face buttons are named by position (vesk/input/gamepad.h), so the
/// labels follow the pad's layout: on PlayStation pads "Cross", "Circle", "Square" and
/// "Triangle" for `GPB_A`, `GPB_B`, `GPB_X` and `GPB_Y`, "L1", "R2", "PS button", and "Options"
/// and "Share" (PS4) or "Create" (PS5), "Start" and "Select" on a PS3; on a Switch Pro
/// controller and a pair of Joy-Cons Nintendo's layout, with the "A button" east (`GPB_B`) and
/// the "B button" south (`GPB_A`), "Plus", "Minus", "ZL" and "ZR". Every other pad type, and
/// every control those labels do not cover, takes `controlLabel(control)`.
/// @since 0.2
VESK_INPUT_API std::string controlLabel(const Control& control, PadType pad);

/// A readable label of a described binding for menus and prompts: the `controlLabel` of each of
/// its controls ("W", "Left mouse button"), joined with " / " for a composite ("W / A / S / D").
/// With `layout` (from `findKeyLabels` on the game's keyboard), keys carry their label under the
/// player's layout where it gives one ("Z" for `KC_W` on a French layout), and their US label
/// where it gives none. Empty for a description without controls.
VESK_INPUT_API std::string bindingLabel(const BindingDescription& description, const KeyLabels* layout = nullptr);
/// `bindingLabel` with gamepad controls labelled for a pad of type `pad` (`controlLabel(control,
/// pad)`), such as the type of the pad the player holds (`padTypeOf`): "Cross" for `pad_a` on a
/// PlayStation pad.
/// @since 0.2
VESK_INPUT_API std::string bindingLabel(const BindingDescription& description, const KeyLabels* layout, PadType pad);
/// `bindingLabel` of a binding watched on `device` (`ActionMap::BindingInfo::device`), its
/// gamepad controls labelled for that device's pad type (`padTypeOf(device)`: "Cross" for
/// `pad_a` on a DualSense), telling pads apart: when `devices` hold more than one gamepad and
/// `device` is one of them, the label is followed by " (pad N)", N its place among the gamepads
/// of `devices` from 1, null entries not counted ("Cross (pad 2)"). A binding of no device, or
/// of a pad that tells no type, is labelled as a standard pad's.
/// @since 0.3
VESK_INPUT_API std::string bindingLabel(const BindingDescription& description, const InputDevice* device,
                                        const BindingDevices& devices, const KeyLabels* layout = nullptr);
/// The same with the gamepad controls labelled for a pad of type `pad`, whatever the device's
/// type: "A button (pad 2)" for `PT_STANDARD`.
/// @since 0.2
VESK_INPUT_API std::string bindingLabel(const BindingDescription& description, const InputDevice* device,
                                        const BindingDevices& devices, const KeyLabels* layout, PadType pad);

}  // namespace input
}  // namespace vesk
