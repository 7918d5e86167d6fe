// Opening a binding file: directories and devices are refused before a byte is read.
#include "actions/format/file_guard.h"

#include "shared/guarded_file.h"

#include <utility>

namespace vesk {
namespace input {
namespace detail {

BindingFileStatus openGuarded(const std::string& path, std::ifstream& in) {
    switch (openGuardedFile(path, in).kind) {
        case RK_OK:
            return BFS_READ;
        case RK_MISSING:
            return BFS_MISSING;
        case RK_DIRECTORY:
            return BFS_DIRECTORY;
        case RK_DEVICE:
            return BFS_DEVICE;
        default:
            return BFS_CANNOT_OPEN;
    }
}

namespace {

Result statusResult(BindingFileStatus status, const std::string& name) {
    switch (status) {
        case BFS_READ:
            return {};
        case BFS_MISSING:
            return Result::failure(RK_MISSING, name + ": " + bindingFileStatusText(status));
        case BFS_CANNOT_OPEN:
            return Result::failure(RK_CANNOT_OPEN, name + ": " + bindingFileStatusText(status));
        case BFS_DIRECTORY:
            return Result::failure(RK_DIRECTORY, name + ": " + bindingFileStatusText(status));
        case BFS_DEVICE:
            return Result::failure(RK_DEVICE, name + ": " + bindingFileStatusText(status));
        case BFS_READ_ERROR:
            break;
    }
    return Result::failure(RK_READ_ERROR, name + ": " + bindingFileStatusText(BFS_READ_ERROR));
}

}  // namespace

LoadResult finishedLoad(LoadReport report, const std::string& name) {
    LoadResult loaded;
    loaded.result = statusResult(report.status, name);
    if (report.status == BFS_READ_ERROR)
        loaded.result.message += " after " + std::to_string(report.linesRead) + " lines";
    loaded.report = std::move(report);
    return loaded;
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
