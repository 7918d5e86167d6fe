// vesk-input check with a player's file after the defaults: the bindings that result, and conflicts.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <vesk/input/binding_file.h>

namespace vesk_tool {

/// What a player's file line that empties a device kind does ("empties jump on the mouse"), or
/// empty for any other line.
std::string describeClearing(const vesk::input::BindingLineExplanation& line);

/// What a player's file's `[pad N]` line does ("opens the lines of pad 2"), or empty for any
/// other line.
std::string describeSection(const vesk::input::BindingLineExplanation& line);

/// Loads `files[0]` as the game's defaults and every later file over it, in order, as a player's
/// file, on stand-in devices that hold nothing (as many pads as the files' `[pad N]` lines name,
/// one at least); then prints the bindings that result per action
/// (unless `quiet`) and a warning for every control bound to more than one action. Files that
/// cannot be read are left out: `check` has reported them already. `names[i]` is what the output
/// calls `files[i]`.
void reportPlayerOverDefaults(const std::vector<std::string>& files, const std::vector<std::string>& names, bool quiet,
                              std::ostream& out);

}  // namespace vesk_tool
