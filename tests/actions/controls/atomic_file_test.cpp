// Replacing a file atomically: every failing system call leaves the old file and no litter.
#include "actions/controls/atomic_file.h"

#include <errno.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace vesk {
namespace input {
namespace {

using detail::FileCalls;
using detail::replaceFile;
using testing::TempDir;

// Picks the call that InjectedCalls makes fail. NO_CALL matches none of its overrides, so with it
// no errno is injected.
enum Call { MAKE_TEMPORARY, CHANGE_MODE, WRITE, SYNC, CLOSE, RENAME, NO_CALL };

// Real calls, except that one of them fails with the given errno, or writes come in pieces.
class InjectedCalls : public FileCalls {
public:
    // With the defaults nothing is injected: both byte limits below start at the largest
    // std::size_t, so write() passes on the full size.
    explicit InjectedCalls(Call failing = NO_CALL, int error = EIO) : m_failing(failing), m_error(error) {}

    int makeTemporary(char* pattern) override { return fails(MAKE_TEMPORARY) ? -1 : FileCalls::makeTemporary(pattern); }
    int changeMode(int fd, mode_t mode) override { return fails(CHANGE_MODE) ? -1 : FileCalls::changeMode(fd, mode); }
    // The checks run in order: interruption, the failure limit, then the piece size. An
    // interrupted call moves no bytes, so writesSoFar stays put and the caller has to offer the
    // same bytes again.
    ssize_t write(int fd, const void* data, std::size_t size) override {
        ++writes;
        if (interruptFirstWrite && writes == 1) {
            errno = EINTR;
            return -1;
        }
        // At the limit a write fails with the injected errno if WRITE is the failing call.
        // Otherwise it returns 0 and leaves errno alone, which a retry loop must not repeat for
        // ever.
        if (writesSoFar >= failWriteAfter) return fails(WRITE) ? -1 : 0;
        // The subtraction cannot wrap, because the line above has returned once writesSoFar
        // reaches failWriteAfter. Asked for 100013 bytes with a limit of 50000, the first call
        // takes 50000 and the next one meets the limit.
        const std::size_t piece = std::min({size, pieceSize, failWriteAfter - writesSoFar});
        const ssize_t written = FileCalls::write(fd, data, piece);
        // A real failure gives -1, which the cast would turn into a huge count, so just positive
        // results are added.
        if (written > 0) writesSoFar += static_cast<std::size_t>(written);
        return written;
    }
    int sync(int fd) override { return fails(SYNC) ? -1 : FileCalls::sync(fd); }
    int close(int fd) override {
        const int result = FileCalls::close(fd);  // the descriptor goes either way, as with a real failing close
        // fails() comes after the real close so that the injected errno is the one the caller
        // sees.
        return fails(CLOSE) ? -1 : result;
    }
    int rename(const char* from, const char* to) override { return fails(RENAME) ? -1 : FileCalls::rename(from, to); }

    std::size_t pieceSize = static_cast<std::size_t>(-1);
    std::size_t failWriteAfter = static_cast<std::size_t>(-1);  ///< bytes written before writes fail
    std::size_t writesSoFar = 0;
    bool interruptFirstWrite = false;
    int writes = 0;

private:
    // Sets errno as a side effect, on a match only.
    bool fails(Call call) {
        if (call != m_failing) return false;
        errno = m_error;
        return true;
    }

    Call m_failing;
    int m_error;
};

// A file that cannot be opened reads as an empty string, so a missing file does not match the
// non-empty text the tests expect.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<std::string> filesIn(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
    return names;
}

class ReplaceFileTest : public ::testing::Test {
protected:
    void SetUp() override { std::ofstream(path, std::ios::binary) << "old content\n"; }

    // Must stay above path, whose initialiser reads it: members are initialised in the order they
    // are declared.
    TempDir dir;
    const std::string path = dir.path() + "/player.txt";
    // 100013 bytes, so the 50000-byte limit falls inside it and 4096-byte pieces need at least 25
    // writes.
    const std::string content = std::string(100000, 'x') + "\nnew content\n";
};

TEST_F(ReplaceFileTest, ReplacesTheContentAndKeepsThePermissions) {
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    InjectedCalls calls;
    calls.pieceSize = 4096;  // writes that take less than asked are carried on
    calls.interruptFirstWrite = true;
    EXPECT_TRUE(replaceFile(path, content, calls));
    EXPECT_TRUE(readFile(path) == content);  // not printed: 100 kB
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"player.txt"});
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type that
    // st_mode also holds.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(ReplaceFileTest, CreatesAMissingFile) {
    const std::string fresh = dir.path() + "/fresh.txt";
    EXPECT_TRUE(replaceFile(fresh, "a=b\n"));
    EXPECT_EQ(readFile(fresh), "a=b\n");
}

TEST_F(ReplaceFileTest, AnyFailingCallReturnsFalseAndLeavesTheOldFileAlone) {
    const struct {
        const char* what;
        Call call;
        int error;
        // The row with NO_CALL reaches this limit without an injected error, so its writes return
        // 0 from byte 50000 on and its errno value goes unused.
        std::size_t failWriteAfter;
    } rows[] = {
        {"no temporary file (missing or unwritable directory)", MAKE_TEMPORARY, EACCES, static_cast<std::size_t>(-1)},
        {"mode refused", CHANGE_MODE, EPERM, static_cast<std::size_t>(-1)},
        {"disk full at once", WRITE, ENOSPC, 0},
        {"disk full half-way", WRITE, ENOSPC, 50000},
        {"a write that takes nothing", NO_CALL, 0, 50000},
        {"flush to disk fails", SYNC, EIO, static_cast<std::size_t>(-1)},
        {"close fails", CLOSE, EIO, static_cast<std::size_t>(-1)},
        {"rename fails", RENAME, EXDEV, static_cast<std::size_t>(-1)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Made anew for each row, so the byte and call counts start at zero.
        InjectedCalls calls(row.call, row.error);
        calls.failWriteAfter = row.failWriteAfter;
        EXPECT_FALSE(replaceFile(path, content, calls));
        EXPECT_EQ(readFile(path), "old content\n");
        // A temporary file made before the failing step would show up here as a second name.
        EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"player.txt"});
    }
}

TEST_F(ReplaceFileTest, AMissingDirectoryIsFalseAndCreatesNothing) {
    EXPECT_FALSE(replaceFile(dir.path() + "/no/such/dir/player.txt", content));
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"player.txt"});
}

TEST_F(ReplaceFileTest, WritesThroughSymbolicLinksAndKeepsThem) {
    namespace fs = std::filesystem;
    // The links get a directory of their own, so a temporary file made beside the link instead of
    // its target can be told apart.
    const std::string saves = dir.path() + "/saves";
    fs::create_directory(saves);
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  ///< link, what it holds
        std::string target;
    } rows[] = {
        {"a relative link into another directory", {{"one", "../player.txt"}}, "player.txt"},
        {"an absolute link", {{"one", dir.path() + "/player.txt"}}, "player.txt"},
        {"a chain of links", {{"one", "two"}, {"two", "../player.txt"}}, "player.txt"},
        {"a dangling link creates its target", {{"one", "../fresh.txt"}}, "fresh.txt"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::ofstream(path, std::ios::binary) << "old content\n";
        // Takes away what an earlier row may have created, so that the last row's link really
        // dangles. Removing a missing file is no error.
        fs::remove(dir.path() + "/fresh.txt");
        // The first argument is stored as the link's text and need not exist yet, so "one" can
        // point to "two" before "two" is made.
        for (const auto& link : row.links) fs::create_symlink(link.second, saves + "/" + link.first);
        EXPECT_TRUE(replaceFile(saves + "/one", "a=b\n"));
        // Renaming over the link's own path would have put a regular file in its place.
        EXPECT_TRUE(fs::is_symlink(saves + "/one"));
        EXPECT_EQ(readFile(dir.path() + "/" + row.target), "a=b\n");
        for (const auto& link : row.links) fs::remove(saves + "/" + link.first);
        EXPECT_TRUE(fs::is_empty(saves)) << "no temporary file is left beside the link";
    }
    // The link holds its own name, so following it never reaches a file. The call has to give up
    // and leave the link as it was.
    fs::create_symlink("loop", saves + "/loop");
    EXPECT_FALSE(replaceFile(saves + "/loop", "a=b\n"));
    EXPECT_TRUE(fs::is_symlink(saves + "/loop"));
}

}  // namespace
}  // namespace input
}  // namespace vesk
