// tools/vesk-input/commands.h
// The subcommands of vesk-input and the exit codes they share.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vesk_tool {

/// Exit codes: success, findings (a line that binds nothing), usage or I/O error.
enum ExitCode { kSuccess = 0, kFindings = 1, kUsageOrIoError = 2 };

using Arguments = std::vector<std::string>;

int check(const Arguments& args, std::ostream& out, std::ostream& err);
int replay(const Arguments& args, std::ostream& out, std::ostream& err);
#ifdef VESK_TOOL_HAVE_SDL
int live(const Arguments& args, std::ostream& out, std::ostream& err);
int record(const Arguments& args, std::ostream& out, std::ostream& err);
#endif

/// Registers a game's own action names (comma-separated) that are not registered yet, numbered
/// after "user" (10000); returns false, with a message on `err`, on an empty name.
bool registerActions(const std::string& names, std::ostream& err);

}  // namespace vesk_tool
