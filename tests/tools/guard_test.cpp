// The tool never reports success it did not have: exceptions and unwritable output end in status 2.
#include <cstdlib>
#include <new>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "commands.h"

namespace {

// Output that fails as a full disk does: every write is refused.
class FullBuffer : public std::streambuf {
protected:
    // No put area is set, so each character written lands here, and the eof returned makes the
    // ostream above set badbit.
    int_type overflow(int_type) override { return traits_type::eof(); }
};

// bad_alloc is itself a std::exception, so its row needs handling ahead of the one that prints
// what(); the thrown int derives from nothing and needs a catch-all.
TEST(ToolGuard, TurnsWhatEndsACommandBadlyIntoStatusTwo) {
    const struct {
        const char* name;
        std::function<int()> command;
        const char* says;
    } rows[] = {
        {"out of memory", []() -> int { throw std::bad_alloc(); }, "vesk-input: out of memory\n"},
        {"an exception", []() -> int { throw std::runtime_error("disk on fire"); }, "vesk-input: disk on fire\n"},
        {"anything thrown", []() -> int { throw 42; }, "vesk-input: an unexpected error ended the command\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::ostringstream out, err;
        EXPECT_EQ(vesk_tool::runGuarded(row.command, out, err), vesk_tool::kUsageOrIoError);
        EXPECT_EQ(err.str(), row.says);
    }
}

TEST(ToolGuard, KeepsTheCommandsStatusWhenItsOutputWasWritten) {
    std::ostringstream out, err;
    // The comma binds looser than <<, so the lambda writes first and then returns kFindings.
    EXPECT_EQ(vesk_tool::runGuarded([&] { return out << "findings\n", vesk_tool::kFindings; }, out, err),
              vesk_tool::kFindings);
    EXPECT_EQ(err.str(), "");
}

TEST(ToolGuard, ReportsOutputThatCouldNotBeWritten) {
    FullBuffer full;
    std::ostream out(&full);
    std::ostringstream err;
    // The command itself claims kSuccess; the failure shows only in the state of out, which
    // runGuarded has to consult.
    EXPECT_EQ(vesk_tool::runGuarded([&] { return out << "lost\n", vesk_tool::kSuccess; }, out, err),
              vesk_tool::kUsageOrIoError);
    EXPECT_EQ(err.str(), "vesk-input: cannot write the output\n");
}

TEST(ToolGuard, TheToolExitsWithTwoOnAFullDisk) {
    // The single quotes keep a path with spaces one shell word; /dev/full opens normally and
    // refuses writes with ENOSPC.
    const std::string command = std::string("'") + VESK_INPUT_TOOL + "' check '" + VESK_SOURCE_DIR +
                                "/examples/bindings.txt' > /dev/full 2> /dev/null";
    // system() returns a wait status, so WEXITSTATUS means something only once WIFEXITED holds.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
