// Gamepads as a kind of device: the standard and numbered control names, joystick and motion
// conditions, and the buttons, axes and hats as a capture asks them.
#include <charconv>
#include <cstddef>
#include <string>

#include <boost/make_shared.hpp>

#include <vesk/input/gamepad.h>
#include <vesk/input/motion_conditions.h>

#include "actions/kinds/device_kinds.h"

namespace vesk {
namespace input {
namespace detail {
namespace {

constexpr ControlTraits kPadControls[] = {
    {CTL_PAD_BUTTON, false, false, false},
    {CTL_PAD_AXIS, true, false, true},
    {CTL_PAD_STICK, true, false, true},
    {CTL_PAD_HAT, false, false, false},
    // Motion holds whenever the pad moves, as mouse movement does; its dead zone is a rate, in
    // radians per second, smaller than a stick's, and turning it into a value needs the frame's time.
    {CTL_PAD_GYRO, true, true, true, true, GyroActionCondition::kDefaultDeadZone},
    {CTL_PAD_TILT, true, true, true},
};

// Where two names could name one control, the first row is the one `controlName` gives.
constexpr NamedControl kNamedPadControls[] = {
    {"pad_a", CTL_PAD_BUTTON, GPB_A, 0, "A button"},
    {"pad_b", CTL_PAD_BUTTON, GPB_B, 0, "B button"},
    {"pad_x", CTL_PAD_BUTTON, GPB_X, 0, "X button"},
    {"pad_y", CTL_PAD_BUTTON, GPB_Y, 0, "Y button"},
    {"pad_back", CTL_PAD_BUTTON, GPB_BACK, 0, "Back"},
    {"pad_guide", CTL_PAD_BUTTON, GPB_GUIDE, 0, "Guide"},
    {"pad_start", CTL_PAD_BUTTON, GPB_START, 0, "Start"},
    {"pad_left_stick_press", CTL_PAD_BUTTON, GPB_LEFT_STICK, 0, "Left stick press"},
    {"pad_right_stick_press", CTL_PAD_BUTTON, GPB_RIGHT_STICK, 0, "Right stick press"},
    {"pad_left_shoulder", CTL_PAD_BUTTON, GPB_LEFT_SHOULDER, 0, "Left shoulder"},
    {"pad_right_shoulder", CTL_PAD_BUTTON, GPB_RIGHT_SHOULDER, 0, "Right shoulder"},
    {"pad_dpad_up", CTL_PAD_BUTTON, GPB_DPAD_UP, 0, "D-pad up"},
    {"pad_dpad_down", CTL_PAD_BUTTON, GPB_DPAD_DOWN, 0, "D-pad down"},
    {"pad_dpad_left", CTL_PAD_BUTTON, GPB_DPAD_LEFT, 0, "D-pad left"},
    {"pad_dpad_right", CTL_PAD_BUTTON, GPB_DPAD_RIGHT, 0, "D-pad right"},
    {"pad_misc", CTL_PAD_BUTTON, GPB_MISC, 0, "Misc button"},
    // Stick y grows downwards, towards the player.
    {"pad_left_stick_left", CTL_PAD_AXIS, GPA_LEFT_X, AXD_NEGATIVE, "Left stick left"},
    {"pad_left_stick_right", CTL_PAD_AXIS, GPA_LEFT_X, AXD_POSITIVE, "Left stick right"},
    {"pad_left_stick_up", CTL_PAD_AXIS, GPA_LEFT_Y, AXD_NEGATIVE, "Left stick up"},
    {"pad_left_stick_down", CTL_PAD_AXIS, GPA_LEFT_Y, AXD_POSITIVE, "Left stick down"},
    {"pad_left_stick_x", CTL_PAD_AXIS, GPA_LEFT_X, AXD_ANY, "Left stick horizontal"},
    {"pad_left_stick_y", CTL_PAD_AXIS, GPA_LEFT_Y, AXD_ANY, "Left stick vertical"},
    {"pad_right_stick_left", CTL_PAD_AXIS, GPA_RIGHT_X, AXD_NEGATIVE, "Right stick left"},
    {"pad_right_stick_right", CTL_PAD_AXIS, GPA_RIGHT_X, AXD_POSITIVE, "Right stick right"},
    {"pad_right_stick_up", CTL_PAD_AXIS, GPA_RIGHT_Y, AXD_NEGATIVE, "Right stick up"},
    {"pad_right_stick_down", CTL_PAD_AXIS, GPA_RIGHT_Y, AXD_POSITIVE, "Right stick down"},
    {"pad_right_stick_x", CTL_PAD_AXIS, GPA_RIGHT_X, AXD_ANY, "Right stick horizontal"},
    {"pad_right_stick_y", CTL_PAD_AXIS, GPA_RIGHT_Y, AXD_ANY, "Right stick vertical"},
    {"pad_left_trigger", CTL_PAD_AXIS, GPA_LEFT_TRIGGER, AXD_POSITIVE, "Left trigger"},
    {"pad_right_trigger", CTL_PAD_AXIS, GPA_RIGHT_TRIGGER, AXD_POSITIVE, "Right trigger"},
    {"pad_left_stick", CTL_PAD_STICK, GPA_LEFT_X, GPA_LEFT_Y, "Left stick"},
    {"pad_right_stick", CTL_PAD_STICK, GPA_RIGHT_X, GPA_RIGHT_Y, "Right stick"},
    {"pad_gyro", CTL_PAD_GYRO, GA_AIM, 0, "Gyro aim"},
    {"pad_gyro_x", CTL_PAD_GYRO, GA_X, 0, "Gyro pitch"},
    {"pad_gyro_y", CTL_PAD_GYRO, GA_Y, 0, "Gyro yaw"},
    {"pad_gyro_z", CTL_PAD_GYRO, GA_Z, 0, "Gyro roll"},
    {"pad_tilt", CTL_PAD_TILT, TA_XY, 0, "Tilt"},
    {"pad_tilt_x", CTL_PAD_TILT, TA_X, 0, "Tilt sideways"},
    {"pad_tilt_y", CTL_PAD_TILT, TA_Y, 0, "Tilt forwards and back"},
};

// The numbered names reach controls that have no fixed name: any button, axis, stick or hat.
constexpr std::string_view kButtonPrefix = "pad_button_";
// These prefixes repeat the leading "pad_" because `controlOfName` hands over the whole
// lower-cased name, not the part after the kind's prefix.
constexpr std::string_view kAxisPrefix = "pad_axis_";
constexpr std::string_view kStickPrefix = "pad_stick_";
constexpr std::string_view kHatPrefix = "pad_hat_";
// Inclusive, and applied both when parsing a name and when writing one. `takeIndex` stops at three
// digits, so a limit above 999 would need that check changed too.
constexpr int kMaxNumberedIndex = 255;

struct HatWord {
    const char* word;
    int direction;
    const char* label;
};

// Left is 1, right 2, up 4 and down 8, and a diagonal is the sum of its two: "left_up" is 1 + 4 =
// 5. The table is read both ways, from word to direction and back, so a direction must keep a
// single row for names to survive the round trip.
constexpr HatWord kHatWords[] = {
    {"up", 4, "up"},
    {"down", 8, "down"},
    {"left", 1, "left"},
    {"right", 2, "right"},
    {"left_up", 5, "up-left"},
    {"left_down", 9, "down-left"},
    {"right_up", 6, "up-right"},
    {"right_down", 10, "down-right"},
};

struct AxisWord {
    const char* word;  // after "pad_axis_N"
    int direction;
    const char* label;
};

// The suffix is compared whole, so the empty one matches only a name that ends right after its
// index: "pad_axis_3" is either side of axis 3, while "pad_axis_3_" matches no row.
constexpr AxisWord kAxisWords[] = {
    {"_positive", AXD_POSITIVE, " +"},
    {"_negative", AXD_NEGATIVE, " -"},
    {"", AXD_ANY, ""},
};

// Takes a signed value because a control may carry any int, and a negative index has no spelling
// in a name.
bool inNumberedRange(int index) { return index >= 0 && index <= kMaxNumberedIndex; }

// Reads a decimal index in the numbered range at the start of `text` and removes it; digits only,
// no sign, no leading zeros beyond a lone "0", so that every index has one spelling.
bool takeIndex(std::string_view& text, int& index) {
    // Works on a count and leaves `text` alone until the index is accepted, so a failed call
    // consumes nothing. `index` may still have been written by then, as with "256", and means
    // something only when the result is true.
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    // The length is checked before the conversion, so a long run of digits cannot overflow the
    // int. "0" and "10" pass here; "07" and "1000" do not.
    if (digits == 0 || digits > 3 || (digits > 1 && text[0] == '0')) return false;
    // The result needs no check: the span is one to three digits, which always convert and fit.
    std::from_chars(text.data(), text.data() + digits, index);
    // Three digits still reach 999, so this turns away 256 to 999.
    if (!inNumberedRange(index)) return false;
    text.remove_prefix(digits);
    return true;
}

// Removes the prefix only on a match, which lets `numberedFromName` try one prefix after another
// on the same text. `substr` clamps its length, so a text shorter than the prefix just compares
// unequal.
bool takePrefix(std::string_view& text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix) return false;
    text.remove_prefix(prefix.size());
    return true;
}

Control numberedFromName(std::string_view name) {
    int index = 0;
    if (takePrefix(name, kButtonPrefix)) {
        if (takeIndex(name, index) && name.empty()) return {CTL_PAD_BUTTON, index, 0};
    } else if (takePrefix(name, kAxisPrefix)) {
        if (!takeIndex(name, index)) return {};
        for (const AxisWord& word : kAxisWords)
            if (name == word.word) return {CTL_PAD_AXIS, index, word.direction};
    } else if (takePrefix(name, kStickPrefix)) {
        int second = 0;
        if (takeIndex(name, index) && takePrefix(name, "_") && takeIndex(name, second) && name.empty())
            return {CTL_PAD_STICK, index, second};
    } else if (takePrefix(name, kHatPrefix)) {
        if (!takeIndex(name, index) || !takePrefix(name, "_")) return {};
        for (const HatWord& word : kHatWords)
            if (name == word.word) return {CTL_PAD_HAT, index, word.direction};
    }
    return {};
}

std::string numberedName(const Control& control) {
    if (!inNumberedRange(control.index)) return {};
    const std::string index = std::to_string(control.index);
    switch (control.kind) {
        case CTL_PAD_BUTTON:
            return std::string(kButtonPrefix) + index;
        case CTL_PAD_AXIS:
            for (const AxisWord& word : kAxisWords)
                if (word.direction == control.direction) return std::string(kAxisPrefix) + index + word.word;
            return {};
        case CTL_PAD_STICK:
            if (!inNumberedRange(control.direction)) return {};
            return std::string(kStickPrefix) + index + "_" + std::to_string(control.direction);
        case CTL_PAD_HAT:
            for (const HatWord& word : kHatWords)
                if (word.direction == control.direction) return std::string(kHatPrefix) + index + "_" + word.word;
            return {};
        default:
            return {};
    }
}

std::string numberedLabel(const Control& control) {
    const std::string index = std::to_string(control.index);
    switch (control.kind) {
        case CTL_PAD_BUTTON:
            return "Button " + index;
        case CTL_PAD_AXIS:
            for (const AxisWord& word : kAxisWords)
                if (word.direction == control.direction) return "Axis " + index + word.label;
            return {};
        case CTL_PAD_STICK:
            return "Stick " + index + "/" + std::to_string(control.direction);
        case CTL_PAD_HAT:
            for (const HatWord& word : kHatWords)
                if (word.direction == control.direction) return "Hat " + index + " " + word.label;
            return {};
        default:
            return {};
    }
}

// Ties labels to names, so that a numbered control that cannot be written to a binding file has no
// label either.
std::string numberedOrNoLabel(const Control& control) {
    if (numberedName(control).empty()) return {};
    return numberedLabel(control);
}

// Exact for the 0 to 255 that parsed names give; a negative value would wrap to a huge index.
unsigned int padIndex(int value) { return static_cast<unsigned int>(value); }

SharedPtr<ActionCondition> newPadCondition(const Control& control, KeyboardActionMode mode, float deadZone,
                                           InputDevice* device) {
    auto* joystick = static_cast<JoystickDevice*>(device);
    switch (control.kind) {
        case CTL_PAD_BUTTON:
            return boost::make_shared<JoystickButtonActionCondition>(joystick, padIndex(control.index), mode);
        case CTL_PAD_AXIS:
            return boost::make_shared<JoystickAxisActionCondition>(
                joystick, padIndex(control.index), static_cast<AxisDirection>(control.direction), deadZone, mode);
        case CTL_PAD_STICK:
            return boost::make_shared<JoystickStickActionCondition>(joystick, padIndex(control.index),
                                                                    padIndex(control.direction), deadZone, mode);
        case CTL_PAD_HAT:
            return boost::make_shared<JoystickHatActionCondition>(joystick, padIndex(control.index),
                                                                  static_cast<unsigned short>(control.direction), mode);
        case CTL_PAD_TILT:
            return boost::make_shared<TiltActionCondition>(joystick, static_cast<TiltAxis>(control.index), deadZone);
        default:
            return nullptr;
    }
}

SharedPtr<ActionCondition> newMotionCondition(const Control& control, float deadZone, InputDevice* device,
                                              const FrameClock* clock) {
    if (control.kind != CTL_PAD_GYRO) return nullptr;
    return boost::make_shared<GyroActionCondition>(static_cast<JoystickDevice*>(device),
                                                   static_cast<GyroAxis>(control.index), clock, deadZone);
}

std::size_t padCount(const BindingDevices& devices) { return devices.gamepads.size(); }
// Does no bounds check: `at` must be below `padCount`.
InputDevice* padOf(const BindingDevices& devices, std::size_t at) { return devices.gamepads[at]; }
// The checked cast stores null for a device that is not a joystick. The entry keeps its place in
// the list, and `forEachChoice` skips it when it makes conditions.
void addPad(BindingDevices& devices, InputDevice* device) {
    devices.gamepads.push_back(dynamic_cast<JoystickDevice*>(device));
}

// Unchecked, so the capture functions below must be given devices of this kind only.
const JoystickDevice& pad(const InputDevice& device) { return static_cast<const JoystickDevice&>(device); }

std::size_t buttonCount(const InputDevice& device) { return pad(device).getNumButtons(); }
unsigned short buttonDown(const InputDevice& device, std::size_t at, float) {
    return pad(device).isButtonDown(static_cast<unsigned int>(at)) ? 1 : 0;
}
Control buttonControl(std::size_t at, unsigned short) { return {CTL_PAD_BUTTON, static_cast<int>(at), 0}; }

// An axis is down one way or the other once strictly past the threshold, so that a resting axis
// never is.
constexpr unsigned short kPositive = 1;
// Separate bits rather than a sign, since a capture group reports the ways of a control as a bit
// set.
constexpr unsigned short kNegative = 2;

std::size_t axisCount(const InputDevice& device) { return pad(device).getNumAxes(); }
unsigned short axisSide(const InputDevice& device, std::size_t at, float threshold) {
    const float value = pad(device).getAxis(static_cast<unsigned int>(at));
    if (value > threshold) return kPositive;
    if (value < -threshold) return kNegative;
    return 0;
}
Control axisControl(std::size_t at, unsigned short bit) {
    return {CTL_PAD_AXIS, static_cast<int>(at), bit == kPositive ? AXD_POSITIVE : AXD_NEGATIVE};
}

// The hat's four direction bits, each a way of its own; the centred bit is not a direction.
constexpr unsigned short kHatDirections = 1 | 2 | 4 | 8;

std::size_t hatCount(const InputDevice& device) { return pad(device).getNumHats(); }
unsigned short hatDirections(const InputDevice& device, std::size_t at, float) {
    return pad(device).getHat(static_cast<unsigned int>(at)) & kHatDirections;
}
Control hatControl(std::size_t at, unsigned short bit) { return {CTL_PAD_HAT, static_cast<int>(at), bit}; }

// Labels that differ from the named rows' on the pads of one family. Pads report their buttons by
// position, as gamepad.h says, so that Nintendo's A is the east button, `GPB_B`.
struct PadLabel {
    ControlKind kind;
    int index;
    int direction;
    const char* label;
};

constexpr PadLabel kPlayStationLabels[] = {
    {CTL_PAD_BUTTON, GPB_A, 0, "Cross"},
    {CTL_PAD_BUTTON, GPB_B, 0, "Circle"},
    {CTL_PAD_BUTTON, GPB_X, 0, "Square"},
    {CTL_PAD_BUTTON, GPB_Y, 0, "Triangle"},
    {CTL_PAD_BUTTON, GPB_GUIDE, 0, "PS button"},
    {CTL_PAD_BUTTON, GPB_LEFT_STICK, 0, "L3"},
    {CTL_PAD_BUTTON, GPB_RIGHT_STICK, 0, "R3"},
    {CTL_PAD_BUTTON, GPB_LEFT_SHOULDER, 0, "L1"},
    {CTL_PAD_BUTTON, GPB_RIGHT_SHOULDER, 0, "R1"},
    {CTL_PAD_AXIS, GPA_LEFT_TRIGGER, AXD_POSITIVE, "L2"},
    {CTL_PAD_AXIS, GPA_RIGHT_TRIGGER, AXD_POSITIVE, "R2"},
};

// The DualShock 3 keeps the older Select and Start, which the later pads replace.
constexpr PadLabel kPs3Labels[] = {
    {CTL_PAD_BUTTON, GPB_BACK, 0, "Select"},
    {CTL_PAD_BUTTON, GPB_START, 0, "Start"},
};

constexpr PadLabel kPs4Labels[] = {
    {CTL_PAD_BUTTON, GPB_BACK, 0, "Share"},
    {CTL_PAD_BUTTON, GPB_START, 0, "Options"},
};

constexpr PadLabel kPs5Labels[] = {
    {CTL_PAD_BUTTON, GPB_BACK, 0, "Create"},
    {CTL_PAD_BUTTON, GPB_START, 0, "Options"},
    {CTL_PAD_BUTTON, GPB_MISC, 0, "Mute button"},
};

// A Joy-Con held alone has no lettered diamond in the standard places, so only the pads with
// the whole Nintendo layout take these.
constexpr PadLabel kNintendoLabels[] = {
    {CTL_PAD_BUTTON, GPB_A, 0, "B button"},
    {CTL_PAD_BUTTON, GPB_B, 0, "A button"},
    {CTL_PAD_BUTTON, GPB_X, 0, "Y button"},
    {CTL_PAD_BUTTON, GPB_Y, 0, "X button"},
    {CTL_PAD_BUTTON, GPB_BACK, 0, "Minus"},
    {CTL_PAD_BUTTON, GPB_GUIDE, 0, "Home"},
    {CTL_PAD_BUTTON, GPB_START, 0, "Plus"},
    {CTL_PAD_BUTTON, GPB_LEFT_SHOULDER, 0, "L"},
    {CTL_PAD_BUTTON, GPB_RIGHT_SHOULDER, 0, "R"},
    {CTL_PAD_BUTTON, GPB_MISC, 0, "Capture"},
    {CTL_PAD_AXIS, GPA_LEFT_TRIGGER, AXD_POSITIVE, "ZL"},
    {CTL_PAD_AXIS, GPA_RIGHT_TRIGGER, AXD_POSITIVE, "ZR"},
};

// The array's length is deduced, so tables of different sizes share one search. All three fields
// must match: a trigger row applies to the positive side only, not to the same axis bound in
// another direction.
template <std::size_t N>
const char* findPadLabel(const PadLabel (&labels)[N], const Control& control) {
    for (const PadLabel& row : labels)
        if (row.kind == control.kind && row.index == control.index && row.direction == control.direction)
            return row.label;
    return nullptr;
}

}  // namespace

// On a PS4 pad, `GPB_BACK` is found in the type's own table as "Share", while `GPB_A` is missing
// there and falls back to the common "Cross". A control in neither table, such as a stick axis,
// gives null and keeps its ordinary label.
const char* padTypeLabelOf(const Control& control, PadType pad) {
    const char* own = nullptr;
    switch (pad) {
        case PT_PS3:
            own = findPadLabel(kPs3Labels, control);
            break;
        case PT_PS4:
            own = findPadLabel(kPs4Labels, control);
            break;
        case PT_PS5:
            own = findPadLabel(kPs5Labels, control);
            break;
        case PT_SWITCH_PRO:
        case PT_JOYCON_PAIR:
            // Returns at once, since the fallback below would put PlayStation labels on the
            // controls that this table leaves out.
            return findPadLabel(kNintendoLabels, control);
        default:
            return nullptr;
    }
    return own != nullptr ? own : findPadLabel(kPlayStationLabels, control);
}

namespace {

// Motion never ends a capture, as mouse movement does not: a player waving the pad about is not
// choosing it.
constexpr CaptureGroup kPadGroups[] = {
    {buttonCount, buttonDown, buttonControl},
    {axisCount, axisSide, axisControl},
    {hatCount, hatDirections, hatControl},
};

}  // namespace

const DeviceKind kGamepadKind = {
    IDT_JOYSTICK,
    "pad_",
    BLO_UNKNOWN_CONTROL,
    "pad_none",
    "a gamepad",
    kPadControls,
    std::size(kPadControls),
    kNamedPadControls,
    std::size(kNamedPadControls),
    numberedFromName,
    numberedName,
    numberedOrNoLabel,
    nullptr,
    newPadCondition,
    true,
    padCount,
    padOf,
    addPad,
    kPadGroups,
    std::size(kPadGroups),
    newMotionCondition,
    "gyro motion needs the frame clock, and none was given",
};

}  // namespace detail
}  // namespace input
}  // namespace vesk
