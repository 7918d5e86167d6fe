// vesk-input: checks binding files and plays device traces through them.
#include <iostream>
#include <string>

#include "commands.h"

namespace {

const char* const kUsage =
    "usage: vesk-input COMMAND [OPTIONS] ARGS...\n"
    "\n"
    "Commands:\n"
    "  check FILE...              say what every line of each binding file does\n"
    "  replay BINDINGS TRACE      play a device trace through the bindings, frame by frame\n"
    "  draw BINDINGS [PLAYER] --pad TYPE --out FILE.svg\n"
    "                             draw a keyboard and a pad with the bound actions on them\n"
    "  schema SCHEMA              print the hash and frame sizes of a game's online action schema\n"
#ifdef VESK_TOOL_HAVE_LIVE
    "  live BINDINGS              open a window and print what its input fires\n"
    "  record TRACE               open a window and record its input as a trace\n"
#endif
    "\n"
    "\"vesk-input COMMAND --help\" describes each. Exit status: 0 success, 1 findings (a line that\n"
    "binds nothing), 2 usage or I/O error (a file that cannot be read, output that cannot be\n"
    "written, a malformed trace, running out of memory).\n";

int dispatch(const std::string& command, const vesk_tool::Arguments& args) {
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kUsage;
        return vesk_tool::kSuccess;
    }
    if (command == "check") return vesk_tool::check(args, std::cout, std::cerr);
    if (command == "replay") return vesk_tool::replay(args, std::cout, std::cerr);
    if (command == "draw") return vesk_tool::draw(args, std::cout, std::cerr);
    if (command == "schema") return vesk_tool::schema(args, std::cout, std::cerr);
#ifdef VESK_TOOL_HAVE_LIVE
    if (command == "live") return vesk_tool::live(args, std::cout, std::cerr);
    if (command == "record") return vesk_tool::record(args, std::cout, std::cerr);
#endif
    std::cerr << "vesk-input: unknown command \"" << command << "\"\n" << kUsage;
    return vesk_tool::kUsageOrIoError;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come first, because the code below reads argv[1] and starts the arguments at argv +
    // 2.
    if (argc < 2) {
        std::cerr << kUsage;
        return vesk_tool::kUsageOrIoError;
    }
    // The argument list is built inside the lambda, so that running out of memory there is caught
    // as well. For "vesk-input check" argc is 2, both pointers are equal and the list is empty.
    return vesk_tool::runGuarded([&] { return dispatch(argv[1], vesk_tool::Arguments(argv + 2, argv + argc)); },
                                 std::cout, std::cerr);
}
