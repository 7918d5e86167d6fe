// The device features' out-of-line parts, so that each type is one across modules, and the pad
// type names.
#include <vesk/input/device_features.h>

#include <algorithm>
#include <array>
#include <cmath>

#include <vesk/base/string_util.h>

namespace vesk {
namespace input {
namespace {

// In `PadType` order.
constexpr std::array<std::string_view, PT_COUNT> kPadTypeNames = {
    "not_standard", "standard",   "xbox360",     "xboxone",      "ps3",         "ps4",
    "ps5",          "switch_pro", "joycon_left", "joycon_right", "joycon_pair",
};

}  // namespace

DeviceFeature::~DeviceFeature() = default;
PadInfo::~PadInfo() = default;
PadPlayerIndex::~PadPlayerIndex() = default;
PadLight::~PadLight() = default;
PadRumble::~PadRumble() = default;
PadMotion::~PadMotion() = default;
MouseMotionCounts::~MouseMotionCounts() = default;

std::string_view padTypeName(PadType type) {
    // An out-of-range value gives an empty view instead of a read past the table.
    if (type < 0 || type >= PT_COUNT) return {};
    return kPadTypeNames[static_cast<std::size_t>(type)];
}

bool padTypeFromName(std::string_view name, PadType& type) {
    // The index of the matching name is the type, whatever its case: "PS4" matches entry 5.
    // Without a match `type` keeps the value the caller had in it.
    for (std::size_t i = 0; i < kPadTypeNames.size(); ++i) {
        if (!StringUtil::equalsIgnoreCase(name, kPadTypeNames[i])) continue;
        type = static_cast<PadType>(i);
        return true;
    }
    return false;
}

vesk::math::Vector3 motionReading(const vesk::math::Vector3& value, float limit) {
    // std::clamp would pass a NaN through, so NaN and both infinities become 0 first. With a limit
    // of 10, a component of 12 gives 10 and one of -12 gives -10.
    const auto component = [limit](float v) { return std::isfinite(v) ? std::clamp(v, -limit, limit) : 0.0f; };
    return {component(value.x), component(value.y), component(value.z)};
}

float rumbleStrength(float strength) {
    // Tested before the clamp, which would return the NaN. Infinities need no test: they clamp to
    // 0 or 1.
    if (std::isnan(strength)) return 0.0f;
    return std::clamp(strength, 0.0f, 1.0f);
}

PadType padTypeOf(const InputDevice* device) {
    const auto* info = findDeviceFeature<PadInfo>(device);
    // A device without the PadInfo feature counts as not standard, so isStandardGamepad() is false
    // for it too.
    return info != nullptr ? info->getPadDetails().type : PT_NOT_STANDARD;
}

bool isStandardPad(const InputDevice* device) { return padTypeOf(device) != PT_NOT_STANDARD; }

}  // namespace input
}  // namespace vesk
