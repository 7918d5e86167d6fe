// Replacing a file atomically through POSIX calls, every failure undone before it is reported.
#include "actions/controls/atomic_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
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

// The file that writing to `path` reaches: the end of its chain of symbolic links, a relative link
// read from the directory that holds it, so that the link stays a link. Empty when the chain
// loops or cannot be read.
std::string throughLinks(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path current(path);
    for (int hop = 0; hop < 40; ++hop) {  // the kernel's own limit gives ELOOP past 40
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error))) return current.string();
        const fs::path next = fs::read_symlink(current, error);
        if (error) return {};
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return {};
}

}  // namespace

bool replaceFile(const std::string& path, std::string_view content, FileCalls& calls) {
    const std::string target = throughLinks(path);
    if (target.empty()) return false;
    const std::string patternText = target + ".tmp-XXXXXX";
    std::vector<char> pattern(patternText.begin(), patternText.end());
    pattern.push_back('\0');
    const int fd = calls.makeTemporary(pattern.data());
    if (fd < 0) return false;
    const bool written =
        calls.changeMode(fd, modeFor(target)) == 0 && writeAll(calls, fd, content) && calls.sync(fd) == 0;
    // Close even after a failure; a failed close can lose written data, so it fails the write too.
    const bool closed = calls.close(fd) == 0;
    if (written && closed && calls.rename(pattern.data(), target.c_str()) == 0) return true;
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
