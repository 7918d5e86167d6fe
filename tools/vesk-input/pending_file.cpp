// Replacing a file only once its new content is complete, through rename(2).
#include "pending_file.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace vesk_tool {

namespace {

// Follows a chain of symbolic links to the file that writing reaches; empty when it loops.
std::string followLinks(std::filesystem::path path) {
    for (int hop = 0; hop < 40; ++hop) {  // the kernel's ELOOP limit
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) return path.string();
        const std::filesystem::path next = std::filesystem::read_symlink(path, error);
        if (error) return {};
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return {};
}

}  // namespace

PendingFile::PendingFile(std::string target) : m_target(followLinks(std::move(target))) {
    if (m_target.empty()) return;
    struct stat existing;
    if (stat(m_target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        m_direct = !S_ISDIR(existing.st_mode) && access(m_target.c_str(), W_OK) == 0;
        return;
    }
    std::vector<char> pattern(m_target.begin(), m_target.end());
    const std::string suffix = ".tmp-XXXXXX";
    pattern.insert(pattern.end(), suffix.begin(), suffix.end());
    pattern.push_back('\0');
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return;
    // mkstemp makes the file private; the recording keeps the permissions of the file it
    // replaces, or gets those of any new file.
    if (stat(m_target.c_str(), &existing) == 0) {
        fchmod(fd, existing.st_mode & 07777);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    close(fd);
    m_temporary = pattern.data();
    m_stream.open(m_temporary, std::ios::binary | std::ios::trunc);
}

PendingFile::~PendingFile() {
    if (!m_temporary.empty()) unlink(m_temporary.c_str());
}

bool PendingFile::commitDirect() {
    m_direct = false;  // a second commit writes nothing twice
    std::ofstream out(m_target, std::ios::binary | std::ios::app);
    out << m_buffer.str();
    out.flush();
    return static_cast<bool>(out);
}

bool PendingFile::commit() {
    if (m_direct) return commitDirect();
    if (m_temporary.empty()) return false;
    m_stream.flush();
    const bool written = static_cast<bool>(m_stream);
    m_stream.close();
    if (!written || m_stream.fail() || rename(m_temporary.c_str(), m_target.c_str()) != 0) return false;
    m_temporary.clear();
    return true;
}

}  // namespace vesk_tool
