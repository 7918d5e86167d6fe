// tools/vesk-input/pending_file.cpp
// Replacing a file only once its new content is complete, through rename(2).
#include "pending_file.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace vesk_tool {

PendingFile::PendingFile(std::string target) : m_target(std::move(target)) {
    std::vector<char> pattern(m_target.begin(), m_target.end());
    const std::string suffix = ".tmp-XXXXXX";
    pattern.insert(pattern.end(), suffix.begin(), suffix.end());
    pattern.push_back('\0');
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return;
    // mkstemp makes the file private; the recording gets the permissions of any new file.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    m_temporary = pattern.data();
    m_stream.open(m_temporary, std::ios::binary | std::ios::trunc);
}

PendingFile::~PendingFile() {
    if (!m_temporary.empty()) unlink(m_temporary.c_str());
}

bool PendingFile::commit() {
    if (m_temporary.empty()) return false;
    m_stream.flush();
    const bool written = static_cast<bool>(m_stream);
    m_stream.close();
    if (!written || m_stream.fail() || rename(m_temporary.c_str(), m_target.c_str()) != 0) return false;
    m_temporary.clear();
    return true;
}

}  // namespace vesk_tool
