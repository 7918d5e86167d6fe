// tests/support/temp_dir.h
// A temporary directory for a test's files, removed with everything in it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vesk {
namespace input {
namespace testing {

class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/vesk_input_test_XXXXXX";
        if (mkdtemp(pattern) != nullptr) m_path = pattern;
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
        std::ofstream(name, std::ios::binary) << content;
        return name;
    }

private:
    std::string m_path;
    int m_count = 0;
};

}  // namespace testing
}  // namespace input
}  // namespace vesk
