// The one way every binding loader but ActionMap::loadFromFile opens a path; internal.
#pragma once

#include <fstream>
#include <string>

#include <vesk/input/load_report.h>
#include <vesk/input/loading.h>
#include <vesk/input/result.h>

namespace vesk {
namespace input {
namespace detail {

/// Opens `path` for reading in binary unless it is missing, a directory or a device (which may
/// never end, as /dev/zero does): those are refused without a byte read. A pipe is read as a file
/// is. Returns `BFS_READ` when `in` is open, else why it is not.
BindingFileStatus openGuarded(const std::string& path, std::ifstream& in);

/// The answer of a verb whose report is complete: `RK_OK` for text read to its end, else the
/// kind that says why not and a message naming the source ("bindings.txt: a directory, not read").
LoadResult finishedLoad(LoadReport report, const std::string& name);

}  // namespace detail
}  // namespace input
}  // namespace vesk
