// Replacing a file atomically: a temporary file beside it, written, synced, renamed over it.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace vesk {
namespace input {
namespace detail {

/// The system calls that an atomic replacement makes, each answering as its POSIX namesake
/// (-1 and errno on failure). Tests derive from it to make any one of them fail.
class FileCalls {
public:
    virtual ~FileCalls();
    virtual int makeTemporary(char* pattern);  ///< mkstemp
    virtual int changeMode(int fd, mode_t mode);
    virtual ssize_t write(int fd, const void* data, std::size_t size);
    virtual int sync(int fd);
    virtual int close(int fd);
    virtual int rename(const char* from, const char* to);
    virtual int unlink(const char* path);
};

/// Writes `content` to a new temporary file in the directory of `path`, flushes it to the disk
/// and renames it over `path`. False on any failure, after removing the temporary file: `path`
/// then still holds what it held before, or is still missing. An existing file's permission
/// bits carry over to the new one. A symbolic link (or a chain of them) is written through: the
/// file at its end is replaced in that file's own directory, or created when the link dangles,
/// and the link stays; a chain that loops is false.
bool replaceFile(const std::string& path, std::string_view content, FileCalls& calls);
/// The same with the real system calls.
bool replaceFile(const std::string& path, std::string_view content);

}  // namespace detail
}  // namespace input
}  // namespace vesk
