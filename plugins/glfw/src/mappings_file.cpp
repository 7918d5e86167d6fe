// Reading a file of gamepad mappings whole, refusing what may never end.
#include "mappings_file.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace vesk {
namespace input {
namespace glfw {

Result readMappingsFile(const std::string& fileName, std::string& text) {
    text.clear();
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(fileName, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return Result::failure(RK_MISSING, fileName + ": no such file");
    if (error) return Result::failure(RK_CANNOT_OPEN, fileName + ": " + error.message());
    if (status.type() == std::filesystem::file_type::directory)
        return Result::failure(RK_DIRECTORY, fileName + ": a directory, not a mappings file");
    if (status.type() != std::filesystem::file_type::regular)
        return Result::failure(RK_DEVICE, fileName + ": not a regular file (a device or a pipe); not read");
    std::ifstream in(fileName, std::ios::binary);
    if (!in.is_open()) return Result::failure(RK_CANNOT_OPEN, fileName + ": cannot open the file");
    // Read in pieces up to one byte past the bound: a file that keeps growing stops there.
    char piece[1 << 16];
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        text.append(piece, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxMappingsBytes) {
            text.clear();
            return Result::failure(RK_TOO_LONG, fileName + ": longer than 16 MiB; not a mappings file");
        }
    }
    if (in.bad()) {
        text.clear();
        return Result::failure(RK_READ_ERROR, fileName + ": the read failed");
    }
    return {};
}

}  // namespace glfw
}  // namespace input
}  // namespace vesk
