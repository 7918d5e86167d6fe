// Copying pipes to temporary files before a command reads them more than once.
#include "read_once.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

namespace vesk_tool {
namespace {

bool isPipe(const std::string& path) {
    std::error_code error;
    return std::filesystem::status(path, error).type() == std::filesystem::file_type::fifo;
}

// Copies what the pipe at `path` holds to a new temporary file and returns its path; empty when
// that failed, in which case the pipe is left for the loaders to read once.
std::string copyOf(const std::string& path) {
    std::error_code error;
    std::string name = (std::filesystem::temp_directory_path(error) / "vesk-input-pipe-XXXXXX").string();
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) return {};
    close(descriptor);
    std::ifstream in(path, std::ios::binary);
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    if (in.is_open() && out.is_open() && (in.peek() == std::ifstream::traits_type::eof() || out << in.rdbuf())) {
        out.close();
        if (out) return name;
    }
    std::filesystem::remove(name, error);
    return {};
}

}  // namespace

ReadOnceCopies::ReadOnceCopies(std::vector<std::string>& paths) {
    for (std::string& path : paths) {
        if (!isPipe(path)) continue;
        std::string copy = copyOf(path);
        if (copy.empty()) continue;
        m_copies.push_back(copy);
        path = std::move(copy);
    }
}

ReadOnceCopies::~ReadOnceCopies() {
    std::error_code error;
    for (const std::string& copy : m_copies) std::filesystem::remove(copy, error);
}

}  // namespace vesk_tool
