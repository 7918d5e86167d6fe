// The generator interface's out-of-line parts.
#include <vesk/input/event_generators.h>

namespace vesk {
namespace input {

DeviceEventGenerator::~DeviceEventGenerator() = default;

}  // namespace input
}  // namespace vesk
