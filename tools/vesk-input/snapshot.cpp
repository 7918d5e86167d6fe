// tools/vesk-input/snapshot.cpp
// Reading every device once per recorded frame.
#include "snapshot.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <vesk/input/device_features.h>

namespace vesk_tool {

using namespace vesk::input;

namespace {

// A trace holds only what it can read back: a count that is not finite is none.
vesk::math::Vector3 finiteCounts(const MouseMotionCounts& counts) {
    const vesk::math::Vector3 c = counts.getMotionCounts();
    const auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    return {finite(c.x), finite(c.y), 0.0f};
}

}  // namespace

replay::TraceFrame snapshot(const KeyboardDevice* keyboard, const MouseDevice* mouse, const JoystickDevice* gamepad,
                            std::string text) {
    replay::TraceFrame frame;
    if (keyboard != nullptr)
        for (int code = 1; code < 256; ++code)
            if (keyboard->isKeyDown(static_cast<KeyCode>(code))) frame.keys.push_back(static_cast<KeyCode>(code));
    if (mouse != nullptr) {
        frame.mouseGiven = true;
        frame.mouse = mouse->getPosition();
        for (unsigned int button = 0; button < mouse->getNumButtons(); ++button)
            if (mouse->isButtonDown(static_cast<MouseButton>(button))) frame.buttons.push_back(button);
        if (const auto* counts = findDeviceFeature<MouseMotionCounts>(mouse)) frame.mouseCounts = finiteCounts(*counts);
    }
    if (gamepad != nullptr && gamepad->isConnected()) {
        for (unsigned int button = 0; button < gamepad->getNumButtons(); ++button)
            if (gamepad->isButtonDown(button)) frame.padButtons.push_back(button);
        // A trace holds only what it can read back: axes within -1 to 1, never NaN.
        for (unsigned int axis = 0; axis < gamepad->getNumAxes(); ++axis) {
            const float value = gamepad->getAxis(axis);
            if (value != 0.0f && !std::isnan(value)) frame.padAxes.emplace_back(axis, std::clamp(value, -1.0f, 1.0f));
        }
        for (unsigned int hat = 0; hat < gamepad->getNumHats(); ++hat) {
            const unsigned short value = gamepad->getHat(hat);
            if (value != JoystickDevice::HAT_CENTERED) frame.padHats.emplace_back(hat, value);
        }
    }
    frame.text = std::move(text);
    return frame;
}

}  // namespace vesk_tool
