// The devices behind a binding's controls, found by walking the library's own conditions.
#include "actions/map/binding_devices.h"

#include <algorithm>
#include <cmath>

#include <vesk/input/composites.h>
#include <vesk/input/interactions.h>
#include <vesk/input/touch_conditions.h>

#include "actions/options/option_binding.h"

namespace vesk {
namespace input {
namespace detail {

namespace {

const InputDevice* deviceOf(const ActionCondition& condition) {
    if (const auto* key = dynamic_cast<const KeyboardActionCondition*>(&condition)) return key->getKeyboard();
    if (const auto* mouse = dynamic_cast<const MouseActionCondition*>(&condition)) return mouse->getMouse();
    if (const auto* pad = dynamic_cast<const JoystickActionCondition*>(&condition)) return pad->getJoystick();
    if (const auto* touch = dynamic_cast<const TouchActionCondition*>(&condition)) return touch->getTouchDevice();
    return nullptr;
}

// Calls `leaf(part)` for each part of `condition` that is not one of the library's wrappers or
// composites (what the options made of a binding is a part of its own), in the order its
// description lists them; false as soon as `leaf` is.
template <typename Leaf>
bool forEachPart(const ActionCondition& condition, Leaf& leaf) {
    const auto part = [&leaf](const SharedPtr<ActionCondition>& inner) { return inner && forEachPart(*inner, leaf); };
    if (dynamic_cast<const OptionBinding*>(&condition) != nullptr) return leaf(condition);
    if (const auto* chord = dynamic_cast<const ChordInteraction*>(&condition))
        return part(chord->getInner()) && part(chord->getModifier());
    if (const auto* wrapper = dynamic_cast<const ConditionWrapper*>(&condition)) return part(wrapper->getInner());
    if (const auto* combo = dynamic_cast<const ComboInteraction*>(&condition)) {
        for (std::size_t i = 0; i < combo->getStepCount(); ++i)
            if (!part(combo->getStep(i))) return false;
        return true;
    }
    if (const auto* composite = dynamic_cast<const CompositeCondition*>(&condition)) {
        for (std::size_t i = 0; i < composite->getPartCount(); ++i)
            if (!part(composite->getPart(i))) return false;
        return true;
    }
    return leaf(condition);
}

// Appends the controls of `condition`'s parts, in the order its description lists them; false
// when a part cannot describe itself.
bool appendParts(const ActionCondition& condition, std::vector<DeviceControl>& out) {
    const auto leaf = [&out](const ActionCondition& part) {
        // What the options made of a binding is on the devices of the binding the player bound.
        if (const auto* optioned = dynamic_cast<const OptionBinding*>(&part)) {
            const InputDevice* device = optioned->evaluated() ? firstDeviceOf(*optioned->evaluated()) : nullptr;
            for (const Control& control : optioned->bound().controls)
                out.push_back({control, device, optioned->bound().deadZone});
            return true;
        }
        BindingDescription description;
        if (!part.describe(description)) return false;
        const InputDevice* device = deviceOf(part);
        for (const Control& control : description.controls) out.push_back({control, device, description.deadZone});
        return true;
    };
    return forEachPart(condition, leaf);
}

// The edge itself is still at rest: with a dead zone of 0.2, a value of 0.2 is not beyond it. At
// -0.5 the negative direction and any direction hold, the positive one does not. NaN counts as at
// rest.
bool beyond(float value, int direction, float deadZone) {
    if (std::isnan(value)) return false;
    if (direction == AXD_POSITIVE) return value > deadZone;
    if (direction == AXD_NEGATIVE) return value < -deadZone;
    return std::fabs(value) > deadZone;
}

}  // namespace

// False only when the condition cannot describe itself, with `out` left empty. The sizes are
// compared before the elements because `std::equal` reads as many controls from the description as
// `out` holds.
bool describeOnDevices(const ActionCondition& condition, std::vector<DeviceControl>& out) {
    out.clear();
    BindingDescription description;
    if (!condition.describe(description)) return false;
    // A condition whose parts do not add up to its description is of a kind of the game's own.
    if (!appendParts(condition, out) || out.size() != description.controls.size() ||
        !std::equal(out.begin(), out.end(), description.controls.begin(),
                    [](const DeviceControl& a, const Control& b) { return a.control == b; })) {
        // The controls are still listed, but without devices, so `isHeld` is false for each of
        // them.
        out.clear();
        for (const Control& control : description.controls) out.push_back({control, nullptr, description.deadZone});
    }
    return true;
}

void appendTouchParts(const ActionCondition& condition, std::vector<TouchActionCondition*>& out) {
    const auto leaf = [&out](const ActionCondition& part) {
        if (const auto* optioned = dynamic_cast<const OptionBinding*>(&part)) {
            if (optioned->evaluated()) appendTouchParts(*optioned->evaluated(), out);
        } else if (const auto* touch = dynamic_cast<const TouchActionCondition*>(&part)) {
            // A map's conditions are its own, and the layers set what the layers above take.
            out.push_back(const_cast<TouchActionCondition*>(touch));
        }
        return true;
    };
    forEachPart(condition, leaf);
}

// Looks at the first control alone: null if that one has no device, even when a later one does.
const InputDevice* firstDeviceOf(const ActionCondition& condition) {
    std::vector<DeviceControl> controls;
    if (!describeOnDevices(condition, controls) || controls.empty()) return nullptr;
    return controls.front().device;
}

bool isHeld(const DeviceControl& control) {
    const Control& c = control.control;
    if (control.device == nullptr || c.index < 0) return false;
    const auto index = static_cast<unsigned int>(c.index);
    switch (c.kind) {
        case CTL_KEY:
            return static_cast<const KeyboardDevice*>(control.device)->isKeyDown(static_cast<KeyCode>(c.index));
        case CTL_MOUSE_BUTTON:
            return static_cast<const MouseDevice*>(control.device)->isButtonDown(static_cast<MouseButton>(c.index));
        case CTL_PAD_BUTTON:
            return static_cast<const JoystickDevice*>(control.device)->isButtonDown(index);
        case CTL_PAD_AXIS: {
            const auto* pad = static_cast<const JoystickDevice*>(control.device);
            return index < pad->getNumAxes() && beyond(pad->getAxis(index), c.direction, control.deadZone);
        }
        case CTL_PAD_STICK: {
            const auto* pad = static_cast<const JoystickDevice*>(control.device);
            const auto y = static_cast<unsigned int>(c.direction);
            const unsigned int count = pad->getNumAxes();
            return (index < count && beyond(pad->getAxis(index), AXD_ANY, control.deadZone)) ||
                   (y < count && beyond(pad->getAxis(y), AXD_ANY, control.deadZone));
        }
        case CTL_PAD_HAT: {
            const auto* pad = static_cast<const JoystickDevice*>(control.device);
            constexpr unsigned kDirectionBits = 15u;
            const unsigned pointing = index < pad->getNumHats() ? pad->getHat(index) & kDirectionBits : 0u;
            return (pointing & static_cast<unsigned>(c.direction) & kDirectionBits) != 0;
        }
        default:
            return false;
    }
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
