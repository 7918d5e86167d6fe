// The device-change interfaces' out-of-line parts, so that their types are one across modules.
#include <vesk/input/device_changes.h>

namespace vesk {
namespace input {

HardwareChanges::~HardwareChanges() = default;

DeviceChangeLog::~DeviceChangeLog() = default;

const DeviceChangeLog* findDeviceChangeLog(const IInputSystem* system) {
    return dynamic_cast<const DeviceChangeLog*>(system);
}

}  // namespace input
}  // namespace vesk
