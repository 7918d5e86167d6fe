// src/actions/controls/atomic_file.cpp
// Replacing a file atomically through POSIX calls, every failure undone before it is reported.
#include "actions/controls/atomic_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace vesk {
namespace input {
namespace detail {

FileCalls::~FileCalls() = default;
int FileCalls::makeTemporary(char* pattern) { return ::mkstemp(pattern); }
int FileCalls::changeMode(int fd, mode_t mode) { return ::fchmod(fd, mode); }
ssize_t FileCalls::write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
int FileCalls::sync(int fd) { return ::fsync(fd); }
int FileCalls::close(int fd) { return ::close(fd); }
int FileCalls::rename(const char* from, const char* to) { return ::rename(from, to); }
int FileCalls::unlink(const char* path) { return ::unlink(path); }

namespace {

bool writeAll(FileCalls& calls, int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = calls.write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR) continue;
        // A write that takes nothing without an error would loop for ever; a full disk says ENOSPC.
        if (written <= 0) return false;
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The mode a new player's file gets: that of the file it replaces, or read and write for its
// owner and read for the others, as a text editor would leave it.
mode_t modeFor(const std::string& path) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) return existing.st_mode & 07777;
    return 0644;
}

}  // namespace

bool replaceFile(const std::string& path, std::string_view content, FileCalls& calls) {
    const std::string patternText = path + ".tmp-XXXXXX";
    std::vector<char> pattern(patternText.begin(), patternText.end());
    pattern.push_back('\0');
    const int fd = calls.makeTemporary(pattern.data());
    if (fd < 0) return false;
    const bool written =
        calls.changeMode(fd, modeFor(path)) == 0 && writeAll(calls, fd, content) && calls.sync(fd) == 0;
    // Close even after a failure; a failed close can lose written data, so it fails the write too.
    const bool closed = calls.close(fd) == 0;
    if (written && closed && calls.rename(pattern.data(), path.c_str()) == 0) return true;
    calls.unlink(pattern.data());
    return false;
}

bool replaceFile(const std::string& path, std::string_view content) {
    FileCalls system;
    return replaceFile(path, content, system);
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
