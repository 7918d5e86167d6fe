// src/actions/controls/controls.cpp
// Controls as values: their device kind, binding-file names and labels for the mouse and gamepads.
#include <vesk/input/controls.h>

#include <charconv>
#include <string>

#include <vesk/base/string_util.h>
#include <vesk/input/action_conditions.h>
#include <vesk/input/gamepad.h>

#include "actions/format/key_names.h"

namespace vesk {
namespace input {
namespace {

struct NamedControl {
    const char* name;
    ControlKind kind;
    int index;
    int direction;
    const char* label;
};

// Every fixed name other than the keys'. Where two names could name one control, the first row
// is the one `controlName` gives.
constexpr NamedControl kNamedControls[] = {
    {"mouse_left", CTL_MOUSE_BUTTON, MB_BUTTON0, 0, "Left mouse button"},
    {"mouse_right", CTL_MOUSE_BUTTON, MB_BUTTON1, 0, "Right mouse button"},
    {"mouse_middle", CTL_MOUSE_BUTTON, MB_BUTTON2, 0, "Middle mouse button"},
    {"mouse_x1", CTL_MOUSE_BUTTON, MB_BUTTON3, 0, "Mouse button 4"},
    {"mouse_x2", CTL_MOUSE_BUTTON, MB_BUTTON4, 0, "Mouse button 5"},
    // Window coordinates grow to the right and downwards.
    {"mouse_move_left", CTL_MOUSE_MOVE, MMA_X, MMD_NEGATIVE, "Mouse left"},
    {"mouse_move_right", CTL_MOUSE_MOVE, MMA_X, MMD_POSITIVE, "Mouse right"},
    {"mouse_move_up", CTL_MOUSE_MOVE, MMA_Y, MMD_NEGATIVE, "Mouse up"},
    {"mouse_move_down", CTL_MOUSE_MOVE, MMA_Y, MMD_POSITIVE, "Mouse down"},
    {"mouse_move_x", CTL_MOUSE_MOVE, MMA_X, MMD_ANY, "Mouse horizontal"},
    {"mouse_move_y", CTL_MOUSE_MOVE, MMA_Y, MMD_ANY, "Mouse vertical"},
    {"mouse_move", CTL_MOUSE_MOVE, MMA_XY, MMD_ANY, "Mouse movement"},
    // The wheel counts up, away from the player, as positive.
    {"mouse_wheel_up", CTL_MOUSE_MOVE, MMA_Z, MMD_POSITIVE, "Wheel up"},
    {"mouse_wheel_down", CTL_MOUSE_MOVE, MMA_Z, MMD_NEGATIVE, "Wheel down"},
    {"mouse_wheel", CTL_MOUSE_MOVE, MMA_Z, MMD_ANY, "Mouse wheel"},

    {"pad_a", CTL_GAMEPAD_BUTTON, GPB_A, 0, "A button"},
    {"pad_b", CTL_GAMEPAD_BUTTON, GPB_B, 0, "B button"},
    {"pad_x", CTL_GAMEPAD_BUTTON, GPB_X, 0, "X button"},
    {"pad_y", CTL_GAMEPAD_BUTTON, GPB_Y, 0, "Y button"},
    {"pad_back", CTL_GAMEPAD_BUTTON, GPB_BACK, 0, "Back"},
    {"pad_guide", CTL_GAMEPAD_BUTTON, GPB_GUIDE, 0, "Guide"},
    {"pad_start", CTL_GAMEPAD_BUTTON, GPB_START, 0, "Start"},
    {"pad_left_stick_press", CTL_GAMEPAD_BUTTON, GPB_LEFT_STICK, 0, "Left stick press"},
    {"pad_right_stick_press", CTL_GAMEPAD_BUTTON, GPB_RIGHT_STICK, 0, "Right stick press"},
    {"pad_left_shoulder", CTL_GAMEPAD_BUTTON, GPB_LEFT_SHOULDER, 0, "Left shoulder"},
    {"pad_right_shoulder", CTL_GAMEPAD_BUTTON, GPB_RIGHT_SHOULDER, 0, "Right shoulder"},
    {"pad_dpad_up", CTL_GAMEPAD_BUTTON, GPB_DPAD_UP, 0, "D-pad up"},
    {"pad_dpad_down", CTL_GAMEPAD_BUTTON, GPB_DPAD_DOWN, 0, "D-pad down"},
    {"pad_dpad_left", CTL_GAMEPAD_BUTTON, GPB_DPAD_LEFT, 0, "D-pad left"},
    {"pad_dpad_right", CTL_GAMEPAD_BUTTON, GPB_DPAD_RIGHT, 0, "D-pad right"},
    {"pad_misc", CTL_GAMEPAD_BUTTON, GPB_MISC, 0, "Misc button"},
    // Stick y grows downwards, towards the player.
    {"pad_left_stick_left", CTL_GAMEPAD_AXIS, GPA_LEFT_X, AXD_NEGATIVE, "Left stick left"},
    {"pad_left_stick_right", CTL_GAMEPAD_AXIS, GPA_LEFT_X, AXD_POSITIVE, "Left stick right"},
    {"pad_left_stick_up", CTL_GAMEPAD_AXIS, GPA_LEFT_Y, AXD_NEGATIVE, "Left stick up"},
    {"pad_left_stick_down", CTL_GAMEPAD_AXIS, GPA_LEFT_Y, AXD_POSITIVE, "Left stick down"},
    {"pad_left_stick_x", CTL_GAMEPAD_AXIS, GPA_LEFT_X, AXD_ANY, "Left stick horizontal"},
    {"pad_left_stick_y", CTL_GAMEPAD_AXIS, GPA_LEFT_Y, AXD_ANY, "Left stick vertical"},
    {"pad_right_stick_left", CTL_GAMEPAD_AXIS, GPA_RIGHT_X, AXD_NEGATIVE, "Right stick left"},
    {"pad_right_stick_right", CTL_GAMEPAD_AXIS, GPA_RIGHT_X, AXD_POSITIVE, "Right stick right"},
    {"pad_right_stick_up", CTL_GAMEPAD_AXIS, GPA_RIGHT_Y, AXD_NEGATIVE, "Right stick up"},
    {"pad_right_stick_down", CTL_GAMEPAD_AXIS, GPA_RIGHT_Y, AXD_POSITIVE, "Right stick down"},
    {"pad_right_stick_x", CTL_GAMEPAD_AXIS, GPA_RIGHT_X, AXD_ANY, "Right stick horizontal"},
    {"pad_right_stick_y", CTL_GAMEPAD_AXIS, GPA_RIGHT_Y, AXD_ANY, "Right stick vertical"},
    {"pad_left_trigger", CTL_GAMEPAD_AXIS, GPA_LEFT_TRIGGER, AXD_POSITIVE, "Left trigger"},
    {"pad_right_trigger", CTL_GAMEPAD_AXIS, GPA_RIGHT_TRIGGER, AXD_POSITIVE, "Right trigger"},
    {"pad_left_stick", CTL_GAMEPAD_STICK, GPA_LEFT_X, GPA_LEFT_Y, "Left stick"},
    {"pad_right_stick", CTL_GAMEPAD_STICK, GPA_RIGHT_X, GPA_RIGHT_Y, "Right stick"},
};

// The numbered names reach controls that have no fixed name: any button, axis, stick or hat.
constexpr std::string_view kButtonPrefix = "pad_button_";
constexpr std::string_view kAxisPrefix = "pad_axis_";
constexpr std::string_view kStickPrefix = "pad_stick_";
constexpr std::string_view kHatPrefix = "pad_hat_";
constexpr int kMaxNumberedIndex = 255;
// No name is longer; longer text is rejected before it is copied for lower-casing.
constexpr std::size_t kMaxNameLength = 64;

struct HatWord {
    const char* word;
    int direction;
    const char* label;
};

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

constexpr AxisWord kAxisWords[] = {
    {"_positive", AXD_POSITIVE, " +"},
    {"_negative", AXD_NEGATIVE, " -"},
    {"", AXD_ANY, ""},
};

// Labels that differ from the named rows' on the pads of one family. Pads report their buttons by
// position, as gamepad.h says, so that Nintendo's A is the east button, `GPB_B`.
struct PadLabel {
    ControlKind kind;
    int index;
    int direction;
    const char* label;
};

constexpr PadLabel kPlayStationLabels[] = {
    {CTL_GAMEPAD_BUTTON, GPB_A, 0, "Cross"},
    {CTL_GAMEPAD_BUTTON, GPB_B, 0, "Circle"},
    {CTL_GAMEPAD_BUTTON, GPB_X, 0, "Square"},
    {CTL_GAMEPAD_BUTTON, GPB_Y, 0, "Triangle"},
    {CTL_GAMEPAD_BUTTON, GPB_GUIDE, 0, "PS button"},
    {CTL_GAMEPAD_BUTTON, GPB_LEFT_STICK, 0, "L3"},
    {CTL_GAMEPAD_BUTTON, GPB_RIGHT_STICK, 0, "R3"},
    {CTL_GAMEPAD_BUTTON, GPB_LEFT_SHOULDER, 0, "L1"},
    {CTL_GAMEPAD_BUTTON, GPB_RIGHT_SHOULDER, 0, "R1"},
    {CTL_GAMEPAD_AXIS, GPA_LEFT_TRIGGER, AXD_POSITIVE, "L2"},
    {CTL_GAMEPAD_AXIS, GPA_RIGHT_TRIGGER, AXD_POSITIVE, "R2"},
};

// The DualShock 3 keeps the older Select and Start, which the later pads replace.
constexpr PadLabel kPs3Labels[] = {
    {CTL_GAMEPAD_BUTTON, GPB_BACK, 0, "Select"},
    {CTL_GAMEPAD_BUTTON, GPB_START, 0, "Start"},
};

constexpr PadLabel kPs4Labels[] = {
    {CTL_GAMEPAD_BUTTON, GPB_BACK, 0, "Share"},
    {CTL_GAMEPAD_BUTTON, GPB_START, 0, "Options"},
};

constexpr PadLabel kPs5Labels[] = {
    {CTL_GAMEPAD_BUTTON, GPB_BACK, 0, "Create"},
    {CTL_GAMEPAD_BUTTON, GPB_START, 0, "Options"},
    {CTL_GAMEPAD_BUTTON, GPB_MISC, 0, "Mute button"},
};

// A Joy-Con held alone has no lettered diamond in the standard places, so only the pads with
// the whole Nintendo layout take these.
constexpr PadLabel kNintendoLabels[] = {
    {CTL_GAMEPAD_BUTTON, GPB_A, 0, "B button"},
    {CTL_GAMEPAD_BUTTON, GPB_B, 0, "A button"},
    {CTL_GAMEPAD_BUTTON, GPB_X, 0, "Y button"},
    {CTL_GAMEPAD_BUTTON, GPB_Y, 0, "X button"},
    {CTL_GAMEPAD_BUTTON, GPB_BACK, 0, "Minus"},
    {CTL_GAMEPAD_BUTTON, GPB_GUIDE, 0, "Home"},
    {CTL_GAMEPAD_BUTTON, GPB_START, 0, "Plus"},
    {CTL_GAMEPAD_BUTTON, GPB_LEFT_SHOULDER, 0, "L"},
    {CTL_GAMEPAD_BUTTON, GPB_RIGHT_SHOULDER, 0, "R"},
    {CTL_GAMEPAD_BUTTON, GPB_MISC, 0, "Capture"},
    {CTL_GAMEPAD_AXIS, GPA_LEFT_TRIGGER, AXD_POSITIVE, "ZL"},
    {CTL_GAMEPAD_AXIS, GPA_RIGHT_TRIGGER, AXD_POSITIVE, "ZR"},
};

template <std::size_t N>
const char* findPadLabel(const PadLabel (&labels)[N], const Control& control) {
    for (const PadLabel& row : labels)
        if (row.kind == control.kind && row.index == control.index && row.direction == control.direction)
            return row.label;
    return nullptr;
}

// The pad family's own label of the control; null where it takes the common one.
const char* padLabelOf(const Control& control, PadType pad) {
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
            return findPadLabel(kNintendoLabels, control);
        default:
            return nullptr;
    }
    return own != nullptr ? own : findPadLabel(kPlayStationLabels, control);
}

const NamedControl* findNamed(const Control& control) {
    for (const NamedControl& row : kNamedControls)
        if (row.kind == control.kind && row.index == control.index && row.direction == control.direction) return &row;
    return nullptr;
}

bool inNumberedRange(int index) { return index >= 0 && index <= kMaxNumberedIndex; }

// Reads a decimal index in the numbered range at the start of `text` and removes it; digits only,
// no sign, no leading zeros beyond a lone "0", so that every index has one spelling.
bool takeIndex(std::string_view& text, int& index) {
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    if (digits == 0 || digits > 3 || (digits > 1 && text[0] == '0')) return false;
    std::from_chars(text.data(), text.data() + digits, index);
    if (!inNumberedRange(index)) return false;
    text.remove_prefix(digits);
    return true;
}

bool takePrefix(std::string_view& text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix) return false;
    text.remove_prefix(prefix.size());
    return true;
}

Control numberedFromName(std::string_view name) {
    int index = 0;
    if (takePrefix(name, kButtonPrefix)) {
        if (takeIndex(name, index) && name.empty()) return {CTL_GAMEPAD_BUTTON, index, 0};
    } else if (takePrefix(name, kAxisPrefix)) {
        if (!takeIndex(name, index)) return {};
        for (const AxisWord& word : kAxisWords)
            if (name == word.word) return {CTL_GAMEPAD_AXIS, index, word.direction};
    } else if (takePrefix(name, kStickPrefix)) {
        int second = 0;
        if (takeIndex(name, index) && takePrefix(name, "_") && takeIndex(name, second) && name.empty())
            return {CTL_GAMEPAD_STICK, index, second};
    } else if (takePrefix(name, kHatPrefix)) {
        if (!takeIndex(name, index) || !takePrefix(name, "_")) return {};
        for (const HatWord& word : kHatWords)
            if (name == word.word) return {CTL_GAMEPAD_HAT, index, word.direction};
    }
    return {};
}

std::string numberedName(const Control& control) {
    if (!inNumberedRange(control.index)) return {};
    const std::string index = std::to_string(control.index);
    switch (control.kind) {
        case CTL_GAMEPAD_BUTTON:
            return std::string(kButtonPrefix) + index;
        case CTL_GAMEPAD_AXIS:
            for (const AxisWord& word : kAxisWords)
                if (word.direction == control.direction) return std::string(kAxisPrefix) + index + word.word;
            return {};
        case CTL_GAMEPAD_STICK:
            if (!inNumberedRange(control.direction)) return {};
            return std::string(kStickPrefix) + index + "_" + std::to_string(control.direction);
        case CTL_GAMEPAD_HAT:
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
        case CTL_GAMEPAD_BUTTON:
            return "Button " + index;
        case CTL_GAMEPAD_AXIS:
            for (const AxisWord& word : kAxisWords)
                if (word.direction == control.direction) return "Axis " + index + word.label;
            return {};
        case CTL_GAMEPAD_STICK:
            return "Stick " + index + "/" + std::to_string(control.direction);
        case CTL_GAMEPAD_HAT:
            for (const HatWord& word : kHatWords)
                if (word.direction == control.direction) return "Hat " + index + " " + word.label;
            return {};
        default:
            return {};
    }
}

}  // namespace

InputDeviceType Control::deviceType() const {
    switch (kind) {
        case CTL_MOUSE_BUTTON:
        case CTL_MOUSE_MOVE:
            return IDT_MOUSE;
        case CTL_GAMEPAD_BUTTON:
        case CTL_GAMEPAD_AXIS:
        case CTL_GAMEPAD_STICK:
        case CTL_GAMEPAD_HAT:
            return IDT_JOYSTICK;
        case CTL_NONE:
        case CTL_KEY:
            break;
    }
    return IDT_KEYBOARD;
}

std::string_view keyName(KeyCode code) { return detail::keyNameOf(code); }

KeyCode keyFromName(std::string_view name) {
    if (name.size() > kMaxNameLength) return KC_UNASSIGNED;
    KeyCode code = KC_UNASSIGNED;
    return detail::findKeyCode(StringUtil::toLowerCase(name), code) ? code : KC_UNASSIGNED;
}

std::string controlName(const Control& control) {
    if (control.kind == CTL_KEY) {
        if (control.direction != 0) return {};
        return std::string(detail::keyNameOf(static_cast<KeyCode>(control.index)));
    }
    if (const NamedControl* row = findNamed(control)) return row->name;
    return numberedName(control);
}

Control controlFromName(std::string_view name) {
    if (name.size() > kMaxNameLength) return {};
    const std::string lower = StringUtil::toLowerCase(name);
    KeyCode code = KC_UNASSIGNED;
    if (detail::findKeyCode(lower, code)) return {CTL_KEY, code, 0};
    for (const NamedControl& row : kNamedControls)
        if (lower == row.name) return {row.kind, row.index, row.direction};
    return numberedFromName(lower);
}

std::string controlLabel(const Control& control) {
    if (control.kind == CTL_KEY) {
        if (control.direction != 0) return {};
        return std::string(detail::keyLabelOf(static_cast<KeyCode>(control.index)));
    }
    if (const NamedControl* row = findNamed(control)) return row->label;
    if (numberedName(control).empty()) return {};
    return numberedLabel(control);
}

std::string controlLabel(const Control& control, PadType pad) {
    if (const char* own = padLabelOf(control, pad)) return own;
    return controlLabel(control);
}

std::vector<std::string> controlNames() {
    std::vector<std::string> names;
    for (const auto& pair : detail::keyNameTable()) names.push_back(pair.first);
    for (const NamedControl& row : kNamedControls) names.emplace_back(row.name);
    return names;
}

}  // namespace input
}  // namespace vesk
