// The version of the library, compiled in from the generated header.
#include <vesk/input/version.h>

namespace vesk {
namespace input {

unsigned int version() { return VESK_INPUT_VERSION; }

const char* versionString() { return VESK_INPUT_VERSION_STRING; }

bool versionCompatible(unsigned int built) {
    const unsigned int major = built / 10000, minor = built / 100 % 100;
    if (major != VESK_INPUT_VERSION_MAJOR) return false;
    // A 0.x series promises nothing across minor versions.
    return major != 0 || minor == VESK_INPUT_VERSION_MINOR;
}

}  // namespace input
}  // namespace vesk
