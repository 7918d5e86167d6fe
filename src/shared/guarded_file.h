// The one way the library, its plug-ins and its tool open a file named by a user: what may never
// end is refused before a byte is read. Internal, shared by the project's own targets; header-only
// so that each module (the library, a plug-in, the tool) keeps its own copy behind hidden visibility.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <vesk/input/result.h>

namespace vesk {
namespace input {
namespace detail {

/// Whether a named pipe is read (`<(make-bindings)` has a writer) or refused, for a file that is
/// handed to another library which would wait on a pipe without a writer for ever.
enum GuardedPipes : int {
    GP_READ = 0,    ///< a pipe is read as a file is
    GP_REFUSE = 1,  ///< a pipe is refused as a device is
};

/// Opens `path` for reading in binary unless it is missing, a directory or a character or block
/// device (such as /dev/zero), which are refused without a byte read; with `GP_REFUSE`, a pipe or
/// socket too. `RK_OK` when `in` is open; otherwise `RK_MISSING`, `RK_DIRECTORY`, `RK_DEVICE` or
/// `RK_CANNOT_OPEN` with a reason that does not name the path ("a directory, not read"), so that
/// each caller names the file as it names it elsewhere.
inline Result openGuardedFile(const std::string& path, std::ifstream& in, GuardedPipes pipes = GP_READ) {
    // The type of what a link leads to: <(make-bindings) names a link to a pipe.
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::status(path, error).type();
    using std::filesystem::file_type;
    if (type == file_type::not_found) return Result::failure(RK_MISSING, "no such file");
    if (type == file_type::directory) return Result::failure(RK_DIRECTORY, "a directory, not read");
    const bool pipe = type == file_type::fifo || type == file_type::socket;
    if (type == file_type::character || type == file_type::block || (pipe && pipes == GP_REFUSE))
        return Result::failure(RK_DEVICE, "a device, which may never end, is not read");
    in.open(path, std::ios::in | std::ios::binary);
    if (!in.is_open()) return Result::failure(RK_CANNOT_OPEN, "cannot open the file");
    return {};
}

/// Whether `path` would be opened by `openGuardedFile`, for a file that another library opens
/// itself: the same answer, the file closed again.
inline Result checkGuardedFile(const std::string& path, GuardedPipes pipes = GP_READ) {
    std::ifstream in;
    return openGuardedFile(path, in, pipes);
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
