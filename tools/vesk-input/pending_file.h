// A file written beside its target and put in its place only when the writing has succeeded.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace vesk_tool {

/// Writes to a new temporary file in the target's directory, with the target's permissions when
/// it exists. `commit` renames it over the target; destroyed without a commit, it removes the
/// temporary file and the target stays as it was. A symbolic link is written through: the file
/// at the end of its chain is the target, and the link stays. A target that exists and is not a
/// regular file (a named pipe, a device) is never renamed over: the content is kept in memory
/// and written into it at `commit`, so that a pipe is opened only once there is something to say.
class PendingFile {
public:
    /// Creates the temporary file, or checks that a pipe or device may be written; `isOpen`
    /// tells whether that worked (a directory or a looping chain of links never does).
    explicit PendingFile(std::string target);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    bool isOpen() const { return m_direct || m_stream.is_open(); }
    std::ostream& stream() { return m_direct ? static_cast<std::ostream&>(m_buffer) : m_stream; }
    /// Flushes, closes and renames the file into place, or writes into the pipe or device (which
    /// waits for a pipe's reader); false when any of that failed, in which case a regular target
    /// is untouched and the temporary file is gone.
    bool commit();

private:
    bool commitDirect();

    std::string m_target;
    std::string m_temporary;
    std::ofstream m_stream;
    bool m_direct = false;
    std::ostringstream m_buffer;
};

}  // namespace vesk_tool
