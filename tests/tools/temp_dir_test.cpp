// The tests' temporary directory: made where asked, or the test fails; never a write elsewhere.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace {

using vesk::input::testing::TempDir;

// Sets an environment variable for one scope, as the test runner had it before.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : m_name(name) {
        const char* const old = getenv(name);
        if (old != nullptr) m_old = old, m_had = true;
        setenv(name, value, 1);
    }
    ~ScopedEnvironment() { m_had ? setenv(m_name, m_old.c_str(), 1) : unsetenv(m_name); }

private:
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

TEST(TempDir, FailsInsteadOfWritingElsewhere) {
    const ScopedEnvironment tmpdir("TMPDIR", "/nonexistent/vesk_input");
    EXPECT_THROW(TempDir(), std::runtime_error);
}

TEST(TempDir, RemovesItsFilesAtTheEnd) {
    std::string path, file;
    {
        TempDir dir;
        path = dir.path();
        file = dir.write("content");
        EXPECT_EQ(file.rfind(path + "/", 0), 0u);
        EXPECT_TRUE(std::filesystem::is_regular_file(file));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
