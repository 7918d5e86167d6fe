// Reading a file of gamepad mappings whole, refusing what may never end.
#pragma once

#include <cstddef>
#include <string>

#include <vesk/input/result.h>

namespace vesk {
namespace input {
namespace glfw {

/// The longest mappings file read: SDL's community database is about half a mebibyte.
constexpr std::size_t kMaxMappingsBytes = std::size_t{16} << 20;

/// Reads `fileName` whole into `text`. Refused, with `text` empty: a missing file
/// (`RK_MISSING`), a directory (`RK_DIRECTORY`), anything but a regular file, such as a device
/// or a pipe that may never end (`RK_DEVICE`), one that cannot be opened (`RK_CANNOT_OPEN`) or
/// read (`RK_READ_ERROR`), and one longer than `kMaxMappingsBytes`, however it grows while being
/// read (`RK_TOO_LONG`). Each message starts with the file's name.
Result readMappingsFile(const std::string& fileName, std::string& text);

}  // namespace glfw
}  // namespace input
}  // namespace vesk
