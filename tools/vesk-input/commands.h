// The subcommands of vesk-input and the exit codes they share.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

// The options and header comment by which every command learns the game's action names, as
// they read in each command's help: a literal, so that it joins the usage texts as they are compiled.
#define VESK_TOOL_ACTIONS_HELP                                                                      \
    "  --actions NAMES  register the game's own action names (comma-separated) first\n"             \
    "  --actions-file FILE  register the action names of FILE, one a line (blank lines and \"#\"\n" \
    "                   comments skipped; duplicates and invalid names reported and left out);\n"   \
    "                   may be combined with --actions\n"                                           \
    "\n"                                                                                            \
    "The comments before a binding file's first binding may name the game's actions too, on\n"      \
    "lines such as \"# actions: jump, fire, crouch\" (loaders skip them as comments).\n"

namespace vesk_tool {

/// Exit codes: success, findings (a line that binds nothing), usage or I/O error.
enum ExitCode { kSuccess = 0, kFindings = 1, kUsageOrIoError = 2 };

using Arguments = std::vector<std::string>;

int check(const Arguments& args, std::ostream& out, std::ostream& err);
int replay(const Arguments& args, std::ostream& out, std::ostream& err);
// A keyboard and a pad with the action bound to each control written on it, in SVG.
int draw(const Arguments& args, std::ostream& out, std::ostream& err);
int schema(const Arguments& args, std::ostream& out, std::ostream& err);
#ifdef VESK_TOOL_HAVE_LIVE
int live(const Arguments& args, std::ostream& out, std::ostream& err);
int record(const Arguments& args, std::ostream& out, std::ostream& err);
#endif

}  // namespace vesk_tool

namespace vesk {
namespace input {
class ActionFrameSchema;
}  // namespace input
}  // namespace vesk

namespace vesk_tool {

/// Reads a schema file (`vesk-input schema --help` tells its lines) into `out`, registering its
/// actions under their numbers; false, with a message on `err`, when the file cannot be read or a
/// line breaks the rule.
bool loadSchemaFile(const std::string& fileName, vesk::input::ActionFrameSchema& out, std::ostream& err);

/// Runs `command` and returns its status, or 2 with a message on `err` when it throws (running
/// out of memory included) or when `out` could not be written to the end.
int runGuarded(const std::function<int()>& command, std::ostream& out, std::ostream& err);

/// Prints on `err`, as `check --quiet` prints them, the lines of a binding file that bind nothing
/// and the warnings, calling the file `shown` (its own name when empty); returns how many lines
/// bind nothing. A file that cannot be read prints nothing.
int reportUnbound(const std::string& fileName, std::ostream& err, const std::string& shown = {});

/// Registers a game's own action names (comma-separated) that are not registered yet, numbered
/// after "user" (10000); returns false, with a message on `err`, on an empty name.
bool registerActions(const std::string& names, std::ostream& err);

/// Registers, as `registerActions` does, the action names of a file, one a line; blank lines,
/// "#" comments, CRLF and a UTF-8 byte order mark are skipped. Duplicates and names `--actions`
/// could not give are reported on `err` with their line number and left out; false, with a
/// message, when the file cannot be read (a directory included).
bool registerActionsFile(const std::string& fileName, std::ostream& err);

/// Registers, as `registerActions` does, the names that a binding file's header gives on its
/// "# actions: NAME, NAME" lines (the comments and blank lines before its first other line),
/// which every loader skips as comments. Each name is trimmed; an empty one, one holding "=",
/// a repeat and a line longer than 4096 bytes are reported on `err` with their line number, and
/// the rest are used. A file that cannot be read registers nothing and says nothing: the command
/// reading its bindings reports that.
void registerActionsFromHeader(const std::string& fileName, std::ostream& err);

}  // namespace vesk_tool
