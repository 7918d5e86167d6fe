// Reading a file of gamepad mappings whole, refusing what may never end.
#include "mappings_file.h"

#include "guarded_file.h"

#include <fstream>

namespace vesk {
namespace input {
namespace glfw {

Result readMappingsFile(const std::string& fileName, std::string& text) {
    text.clear();
    // A pipe is refused too: GLFW would wait on one without a writer for ever.
    std::ifstream in;
    if (const Result opened = detail::openGuardedFile(fileName, in, detail::GP_REFUSE); !opened) {
        switch (opened.kind) {
            case RK_DIRECTORY:
                return Result::failure(RK_DIRECTORY, fileName + ": a directory, not a mappings file");
            case RK_DEVICE:
                return Result::failure(RK_DEVICE, fileName + ": not a regular file (a device or a pipe); not read");
            default:
                return Result::failure(opened.kind, fileName + ": " + opened.message);
        }
    }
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
