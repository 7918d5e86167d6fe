// What each kind of device means to the action layer, one row per kind; internal.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <vesk/base/shared_ptr.h>
#include <vesk/input/action_conditions.h>
#include <vesk/input/binding_devices.h>
#include <vesk/input/binding_file.h>
#include <vesk/input/controls.h>
#include <vesk/input/device_features.h>
#include <vesk/input/input_devices.h>

namespace vesk {
namespace input {

class FrameClock;

namespace detail {

/// How binding lines treat one kind of control.
struct ControlTraits {
    ControlKind kind;
    bool analog;          ///< a line that gives no mode is continuous
    bool continuousOnly;  ///< takes no mode but continuous, and is described without one
    bool deadZone;        ///< takes a dead-zone field
    /// needs the frame clock: without it a line binds nothing (`BLO_NO_CLOCK`)
    bool clocked = false;
    /// the dead zone of a line that gives none; negative for the common one
    float ownDeadZone = -1.0f;
};

/// One group of a device's controls as a capture sees them (a keyboard's keys, a pad's axes):
/// each control of the group is down in some of its ways, told as bits (a key has one, an axis
/// two, a hat four), and a way that goes down is a control that the capture may report.
struct CaptureGroup {
    /// How many controls the group has on the device now.
    std::size_t (*count)(const InputDevice& device);
    /// The bits of the ways in which control `index` is down now; 0 without asking the device
    /// for a control that no binding file can name.
    unsigned short (*sample)(const InputDevice& device, std::size_t index, float axisThreshold);
    /// The control that bit `bit` of control `index` stands for.
    Control (*control)(std::size_t index, unsigned short bit);
};

/// The controls of one kind that have fixed names, and their labels.
struct NamedControl {
    const char* name;
    ControlKind kind;
    int index;
    int direction;
    const char* label;
};

/// Everything the action layer knows of one kind of device. Adding a kind is one such row, in
/// the file of its own, and one line in the table.
struct DeviceKind {
    InputDeviceType type;
    /// The prefix of its binding-file names, and what a line says when it names none of them.
    std::string_view prefix;
    BindingLineOutcome unknownName;
    /// What a player's file writes for an action left with no binding of this kind.
    std::string_view noneName;
    /// What a line that needs a device of the kind says it needs ("a keyboard").
    std::string_view noun;

    /// Its controls and how lines treat them.
    const ControlTraits* controls;
    std::size_t controlCount;

    /// Its controls that have fixed names, and the names past them (the keys, the numbered
    /// controls of pads): the control a lower-cased name names (`CTL_NONE` for none), the name
    /// and label of a control (empty for none), and the names to list after the fixed ones'
    /// (null where a kind has none of them).
    const NamedControl* named;
    std::size_t namedCount;
    Control (*fromOtherName)(std::string_view lower);
    std::string (*otherName)(const Control& control);
    std::string (*otherLabel)(const Control& control);
    void (*appendOtherNames)(std::vector<std::string>& names);

    /// A new condition on `device` (which may be null: it then asks nothing and only describes
    /// itself), made with its shared count in one allocation; null for a control of no condition.
    SharedPtr<ActionCondition> (*newCondition)(const Control& control, KeyboardActionMode mode, float deadZone,
                                               InputDevice* device);

    /// Its place in the binding context: whether it lists many devices (one condition is made per
    /// device), how many the context holds and which, and how to put one there.
    bool many;
    std::size_t (*deviceCount)(const BindingDevices& devices);
    InputDevice* (*device)(const BindingDevices& devices, std::size_t index);
    void (*addDevice)(BindingDevices& devices, InputDevice* device);

    /// How the capture polls one of its devices, group after group.
    const CaptureGroup* captureGroups;
    std::size_t captureGroupCount;

    /// A new condition, as `newCondition` makes them, on a control whose traits are `clocked`,
    /// timed by `clock` (null allowed); null for a kind without such controls.
    SharedPtr<ActionCondition> (*newClockedCondition)(const Control& control, float deadZone, InputDevice* device,
                                                      const FrameClock* clock) = nullptr;
    /// What a line on such a control says when no clock was given.
    std::string_view noClockProblem = {};

    /// A new condition on a control written with arguments, "name(argument,...)" as a form is
    /// (`touch_tap(0.5,0,0.5,0.5)`), on `device` (null allowed, as for `newCondition`) and timed
    /// by `clock` where its traits are `clocked`; null, with `problem` set to what the arguments
    /// should be, when they are wrong. Null for a kind whose controls take no arguments.
    SharedPtr<ActionCondition> (*newArgumentCondition)(const Control& control, const std::string_view* arguments,
                                                       std::size_t count, InputDevice* device, const FrameClock* clock,
                                                       std::string& problem) = nullptr;
    /// What a line says of a mode other than continuous on a control of the kind that takes none
    /// ("mouse movement takes no mode but continuous").
    std::string_view continuousOnlyProblem = {};
    /// Whether a layer above takes what the kind's bindings see by where a finger first touched
    /// (the regions its own bindings watch) rather than control by control: the touch screen's
    /// fingers, which a menu takes only inside its buttons.
    bool takenByRegion = false;
};

extern const DeviceKind kKeyboardKind;
extern const DeviceKind kMouseKind;
extern const DeviceKind kGamepadKind;
extern const DeviceKind kTouchKind;

/// Every kind, in the order in which a capture prefers them and a player's file writes them.
inline constexpr std::array<const DeviceKind*, 4> kDeviceKinds{
    {&kKeyboardKind, &kMouseKind, &kGamepadKind, &kTouchKind}};
constexpr std::size_t kDeviceKindCount = kDeviceKinds.size();

/// The row of a device type, of a control kind, or of the prefix that a name begins with (in
/// any case); null when there is none. `position` gives the row's place in `kDeviceKinds`.
const DeviceKind* kindOfType(InputDeviceType type);
const DeviceKind* kindOfControl(ControlKind kind);
const DeviceKind* kindOfName(std::string_view name);
std::size_t position(const DeviceKind& kind);
/// How lines treat a control kind; null for `CTL_NONE`.
const ControlTraits* traitsOf(ControlKind kind);

/// One device of each kind, by place in `kDeviceKinds`, that a condition is made on; null where
/// that kind has none.
using DeviceChoice = std::array<InputDevice*, kDeviceKindCount>;

/// Whether the choice holds a device of the control's kind.
bool hasDevice(const Control& control, const DeviceChoice& devices);

/// Calls `make(choice)` for every choice of devices that conditions on `controls` are made on:
/// each kind of one device gives its own (null when missing); each kind of many that `controls`
/// use gives each of its devices in turn, null entries skipped (no call when it has none); the
/// other kinds of many give null.
template <typename Make>
void forEachChoice(const std::vector<Control>& controls, const BindingDevices& devices, Make&& make);

/// The control of the kind that a name names, in any case; `CTL_NONE` when none does.
Control controlOfName(const DeviceKind& kind, std::string_view name);
/// The binding-file name and the label of a control of the kind; empty when it has none.
std::string nameOf(const DeviceKind& kind, const Control& control);
std::string labelOf(const DeviceKind& kind, const Control& control);
/// The label of a gamepad control on pads of that type where it differs from the common one
/// (`labelOf`); null where it does not.
const char* padTypeLabelOf(const Control& control, PadType pad);
/// Adds the kind's names in the order `controlNames` lists them.
void appendNames(const DeviceKind& kind, std::vector<std::string>& names);

/// No control name is longer: longer text names nothing and is not copied for lower-casing.
constexpr std::size_t kMaxControlNameLength = 64;

// ---------------------------------------------------------------------------------------------

namespace kinds {

template <typename Make>
void choose(const std::vector<Control>& controls, const BindingDevices& devices, std::size_t at, DeviceChoice& choice,
            Make& make) {
    if (at == kDeviceKindCount) {
        make(static_cast<const DeviceChoice&>(choice));
        return;
    }
    const DeviceKind& kind = *kDeviceKinds[at];
    const auto uses = [&] {
        for (const Control& control : controls)
            if (kindOfControl(control.kind) == &kind) return true;
        return false;
    };
    if (!kind.many || !uses()) {
        choice[at] = kind.many || kind.deviceCount(devices) == 0 ? nullptr : kind.device(devices, 0);
        choose(controls, devices, at + 1, choice, make);
        return;
    }
    for (std::size_t i = 0; i < kind.deviceCount(devices); ++i) {
        choice[at] = kind.device(devices, i);
        if (choice[at] != nullptr) choose(controls, devices, at + 1, choice, make);
    }
}

}  // namespace kinds

template <typename Make>
void forEachChoice(const std::vector<Control>& controls, const BindingDevices& devices, Make&& make) {
    DeviceChoice choice{};
    kinds::choose(controls, devices, 0, choice, make);
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
