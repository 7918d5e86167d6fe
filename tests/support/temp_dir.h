// A temporary directory for a test's files, removed with everything in it.
#pragma once

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vesk {
namespace input {
namespace testing {

/// Made under $TMPDIR, or /tmp. When the directory cannot be made, or a file in it cannot be
/// written, it throws, which fails the test: a test never writes anywhere else.
class TempDir {
public:
    TempDir() {
        const char* const base = getenv("TMPDIR");
        const std::string pattern =
            std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/vesk_input_test_XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary directory from " + pattern + ": " + std::strerror(errno));
        m_path = name.data();
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }

    /// Writes `content` to a new file in the directory and returns its path.
    std::string write(const std::string& content) {
        const std::string name = m_path + "/file" + std::to_string(m_count++) + ".txt";
        std::ofstream out(name, std::ios::binary);
        if (!(out << content).flush()) throw std::runtime_error("cannot write " + name);
        return name;
    }

private:
    std::string m_path;
    int m_count = 0;
};

}  // namespace testing
}  // namespace input
}  // namespace vesk
