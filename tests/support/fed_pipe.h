// A named pipe that a child process feeds, for loaders that must read a pipe as they read a file.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace vesk {
namespace input {
namespace testing {

/// Makes the pipe `path` and a child process that, once a reader opens it, writes `head`, then
/// `count` bytes of `filler`, then `tail`, and closes it. A child is used rather than a thread so
/// that a test counting its own allocations counts the reader's alone. The child waits for a
/// reader that may never come (a loader that refuses the pipe): the destructor ends it then.
class FedPipe {
public:
    FedPipe(std::string path, const std::string& head, char filler, std::size_t count, const std::string& tail)
        : m_path(std::move(path)) {
        if (mkfifo(m_path.c_str(), 0600) != 0)
            throw std::runtime_error("cannot make the pipe " + m_path + ": " + std::strerror(errno));
        m_child = fork();
        if (m_child < 0) throw std::runtime_error(std::string("cannot fork: ") + std::strerror(errno));
        if (m_child == 0) feed(head, filler, count, tail);
    }
    ~FedPipe() {
        int status = 0;
        if (waitpid(m_child, &status, WNOHANG) == 0) {
            kill(m_child, SIGKILL);
            waitpid(m_child, &status, 0);
        }
        unlink(m_path.c_str());
    }
    FedPipe(const FedPipe&) = delete;
    FedPipe& operator=(const FedPipe&) = delete;

    const std::string& path() const { return m_path; }

private:
    [[noreturn]] void feed(const std::string& head, char filler, std::size_t count, const std::string& tail) {
        const int out = open(m_path.c_str(), O_WRONLY);
        if (out < 0) _exit(1);
        bool ok = writeAll(out, head.data(), head.size());
        char block[65536];
        std::fill(block, block + sizeof block, filler);
        while (ok && count > 0) {
            const std::size_t size = std::min(count, sizeof block);
            ok = writeAll(out, block, size);
            count -= size;
        }
        ok = ok && writeAll(out, tail.data(), tail.size());
        close(out);
        _exit(ok ? 0 : 1);
    }
    static bool writeAll(int out, const char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t written = write(out, data, size);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return false;
            data += written;
            size -= static_cast<std::size_t>(written);
        }
        return true;
    }

    std::string m_path;
    pid_t m_child = -1;
};

}  // namespace testing
}  // namespace input
}  // namespace vesk
