// Runs a vesk-input command in the test's own process and keeps what it printed.
#pragma once

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace vesk {
namespace input {
namespace testing {

/// What a command returned and printed.
struct Outcome {
    int code;
    std::string out;
    std::string err;
};

/// Calls `command(args, out, err)` as the tool's main does.
template <typename Command>
Outcome runCommand(Command command, const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = command(args, out, err);
    return {code, out.str(), err.str()};
}

}  // namespace testing
}  // namespace input
}  // namespace vesk
