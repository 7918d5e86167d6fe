// Touch screens as a kind of device: gesture and on-screen control names, their conditions with
// and without a region, and touches as a capture asks them.
#include <string>

#include <boost/make_shared.hpp>

#include <vesk/input/touch_conditions.h>

#include "actions/format/binding_line.h"
#include "actions/kinds/device_kinds.h"

namespace vesk {
namespace input {
namespace detail {
namespace {

constexpr ControlTraits kTouchControls[] = {
    // Gestures hold at a moment, or while a finger stays, as their own rules say: no mode but
    // continuous, and without the game's clock nothing times them.
    {CTL_TOUCH_GESTURE, true, true, false, true},
    // Movement holds whenever the fingers move, as mouse look does.
    {CTL_TOUCH_MOTION, true, true, false},
    // The stick is a pad's stick on the screen, with a dead zone of its own.
    {CTL_TOUCH_STICK, true, true, true, false, TouchStickCondition::kDefaultDeadZone},
    // The button is a pad's button on the screen.
    {CTL_TOUCH_BUTTON, false, false, false},
};

// Without arguments each watches the whole screen.
constexpr NamedControl kNamedTouchControls[] = {
    {"touch_tap", CTL_TOUCH_GESTURE, TG_TAP, 0, "Tap"},
    {"touch_hold", CTL_TOUCH_GESTURE, TG_HOLD, 0, "Touch and hold"},
    {"touch_double_tap", CTL_TOUCH_GESTURE, TG_DOUBLE_TAP, 0, "Double tap"},
    {"touch_swipe_left", CTL_TOUCH_GESTURE, TG_SWIPE_LEFT, 0, "Swipe left"},
    {"touch_swipe_right", CTL_TOUCH_GESTURE, TG_SWIPE_RIGHT, 0, "Swipe right"},
    {"touch_swipe_up", CTL_TOUCH_GESTURE, TG_SWIPE_UP, 0, "Swipe up"},
    {"touch_swipe_down", CTL_TOUCH_GESTURE, TG_SWIPE_DOWN, 0, "Swipe down"},
    {"touch_two_finger_tap", CTL_TOUCH_GESTURE, TG_TWO_FINGER_TAP, 0, "Two-finger tap"},
    {"touch_drag", CTL_TOUCH_MOTION, TG_DRAG, 0, "Drag"},
    {"touch_pinch", CTL_TOUCH_MOTION, TG_PINCH, 0, "Pinch"},
    {"touch_rotate", CTL_TOUCH_MOTION, TG_ROTATE, 0, "Two-finger rotate"},
    {"touch_stick", CTL_TOUCH_STICK, 0, 0, "On-screen stick"},
    {"touch_button", CTL_TOUCH_BUTTON, 0, 0, "On-screen button"},
};

TouchDevice* touchOf(InputDevice* device) { return static_cast<TouchDevice*>(device); }

SharedPtr<ActionCondition> newTouchCondition(const Control& control, KeyboardActionMode mode, float deadZone,
                                             InputDevice* device) {
    switch (control.kind) {
        case CTL_TOUCH_MOTION:
            return boost::make_shared<TouchGestureCondition>(touchOf(device), static_cast<TouchGesture>(control.index),
                                                             nullptr);
        case CTL_TOUCH_STICK:
            return boost::make_shared<TouchStickCondition>(touchOf(device), TouchRegion(),
                                                           TouchStickCondition::kDefaultRadius, deadZone);
        case CTL_TOUCH_BUTTON:
            return boost::make_shared<TouchButtonCondition>(touchOf(device), TouchRegion(), mode);
        default:
            return nullptr;
    }
}

SharedPtr<ActionCondition> newTimedTouchCondition(const Control& control, float, InputDevice* device,
                                                  const FrameClock* clock) {
    if (control.kind != CTL_TOUCH_GESTURE) return nullptr;
    return boost::make_shared<TouchGestureCondition>(touchOf(device), static_cast<TouchGesture>(control.index), clock);
}

// The region's four numbers first: a region of no area, or one that is wholly off the screen,
// is refused rather than bound to watch nothing.
bool takeRegion(const std::string_view* arguments, std::size_t count, TouchRegion& region, std::string& problem) {
    float n[4] = {};
    if (count < 4) {
        problem = "a region is four numbers, x, y, width and height in fractions of the screen";
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (!parseSignedNumber(arguments[i], n[i])) {
            problem = "a region is four numbers, not \"" + std::string(arguments[i]) + "\"";
            return false;
        }
    }
    region = touchRegion(n[0], n[1], n[2], n[3]);
    if (region.isEmpty()) {
        problem = "the region holds no part of the screen: its width and height must not be 0";
        return false;
    }
    return true;
}

const char* usageOf(const Control& control) {
    switch (control.kind) {
        case CTL_TOUCH_STICK:
            return "touch_stick takes a region, then a radius, a dead zone and \"floating\" or \"fixed\", each "
                   "optional: touch_stick(0,0.5,0.5,0.5,0.1,0.1,floating)";
        case CTL_TOUCH_BUTTON:
            return "touch_button takes a region and a mode: touch_button(0.8,0.8,0.2,0.2,pressed)";
        default:
            return "a gesture takes a region, x, y, width and height in fractions of the screen: "
                   "touch_tap(0.5,0,0.5,0.5)";
    }
}

SharedPtr<ActionCondition> newRegionCondition(const Control& control, const std::string_view* arguments,
                                              std::size_t count, InputDevice* device, const FrameClock* clock,
                                              std::string& problem) {
    TouchRegion region;
    if (!takeRegion(arguments, count, region, problem)) return nullptr;
    const auto wrong = [&]() -> SharedPtr<ActionCondition> {
        problem = usageOf(control);
        return nullptr;
    };
    switch (control.kind) {
        case CTL_TOUCH_GESTURE:
        case CTL_TOUCH_MOTION:
            if (count != 4) return wrong();
            return boost::make_shared<TouchGestureCondition>(touchOf(device), static_cast<TouchGesture>(control.index),
                                                             control.kind == CTL_TOUCH_GESTURE ? clock : nullptr,
                                                             region);
        case CTL_TOUCH_STICK: {
            float radius = TouchStickCondition::kDefaultRadius;
            float deadZone = TouchStickCondition::kDefaultDeadZone;
            bool floating = true;
            if (count > 7) return wrong();
            if (count > 4 && (!parseDecimal(arguments[4], radius) || !(radius > 0.0f))) return wrong();
            if (count > 5) {
                CutText field;
                field.text = std::string(arguments[5]);
                if (!parseDeadZone(field, deadZone)) return wrong();
            }
            if (count > 6) {
                if (arguments[6] == "fixed")
                    floating = false;
                else if (arguments[6] != "floating")
                    return wrong();
            }
            return boost::make_shared<TouchStickCondition>(touchOf(device), region, radius, deadZone, floating);
        }
        case CTL_TOUCH_BUTTON: {
            KeyboardActionMode mode = KAM_PRESSED;
            if (count > 5 || (count == 5 && !findMode(arguments[4], mode))) return wrong();
            return boost::make_shared<TouchButtonCondition>(touchOf(device), region, mode);
        }
        default:
            return nullptr;
    }
}

std::size_t touchCount(const BindingDevices& devices) { return devices.touchScreens.size(); }
InputDevice* touchAt(const BindingDevices& devices, std::size_t at) { return devices.touchScreens[at]; }
void addTouch(BindingDevices& devices, InputDevice* device) {
    devices.touchScreens.push_back(dynamic_cast<TouchDevice*>(device));
}

// A capture takes a touch as a tap: a finger that touched in this update, anywhere.
std::size_t oneScreen(const InputDevice&) { return 1; }
unsigned short touched(const InputDevice& device, std::size_t, float) {
    const auto& screen = static_cast<const TouchDevice&>(device);
    const std::size_t count = screen.getNumFingers();
    for (std::size_t i = 0; i < count && i < TouchFingerSet::kMaxFingers; ++i)
        if (screen.getFinger(i).began) return 1;
    return 0;
}
Control tapControl(std::size_t, unsigned short) { return {CTL_TOUCH_GESTURE, TG_TAP, 0}; }

constexpr CaptureGroup kTouchGroups[] = {{oneScreen, touched, tapControl}};

}  // namespace

const DeviceKind kTouchKind = {
    IDT_TOUCH,
    "touch_",
    BLO_UNKNOWN_CONTROL,
    "touch_none",
    "a touch screen",
    kTouchControls,
    std::size(kTouchControls),
    kNamedTouchControls,
    std::size(kNamedTouchControls),
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    newTouchCondition,
    true,
    touchCount,
    touchAt,
    addTouch,
    kTouchGroups,
    std::size(kTouchGroups),
    newTimedTouchCondition,
    "a touch gesture needs the frame clock, and none was given",
    newRegionCondition,
    "touch gestures take no mode but continuous",
    true,
};

}  // namespace detail
}  // namespace input
}  // namespace vesk
