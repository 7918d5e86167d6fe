// The key-label interface's out-of-line parts, so that its type is one across modules.
#include <vesk/input/labels.h>

namespace vesk {
namespace input {

KeyLabels::~KeyLabels() = default;

const KeyLabels* findKeyLabels(const InputDevice* device) { return findDeviceFeature<KeyLabels>(device); }

}  // namespace input
}  // namespace vesk
