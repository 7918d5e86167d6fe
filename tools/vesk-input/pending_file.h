// tools/vesk-input/pending_file.h
// A file written beside its target and put in its place only when the writing has succeeded.
#pragma once

#include <fstream>
#include <string>

namespace vesk_tool {

/// Writes to a new temporary file in the target's directory, with the target's permissions when
/// it exists. `commit` renames it over the target; destroyed without a commit, it removes the
/// temporary file and the target stays as it was.
class PendingFile {
public:
    /// Creates the temporary file; `isOpen` tells whether that worked.
    explicit PendingFile(std::string target);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    bool isOpen() const { return m_stream.is_open(); }
    std::ostream& stream() { return m_stream; }
    /// Flushes, closes and renames the file into place; false when any of that failed, in which
    /// case the target is untouched and the temporary file is gone.
    bool commit();

private:
    std::string m_target;
    std::string m_temporary;
    std::ofstream m_stream;
};

}  // namespace vesk_tool
