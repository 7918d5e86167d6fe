// Loading with a report: opening a file as reporting loaders do, and reading its lines into a report; internal.
#pragma once

#include <fstream>
#include <istream>
#include <string>
#include <vector>

#include <boost/function.hpp>

#include <vesk/base/shared_ptr.h>
#include <vesk/input/binding_file.h>
#include <vesk/input/load_report.h>

namespace vesk {
namespace input {
namespace detail {

/// Opens `path` for a reporting loader, which reads neither directories nor devices; false, with
/// the report's status set and nothing else in it, when it is not to be read.
bool openReported(const std::string& path, std::ifstream& in, LoadReport& report);

/// What a reporting loader does with one line that is neither blank nor a comment: takes its
/// explanation and the conditions made for it (which it may move from), and returns whether the
/// line empties a kind of device as a player's file's line may. The line is reported as binding
/// as many conditions as the vector holds afterwards: a use that keeps only some shrinks it.
using ReportedLineUse =
    boost::function<bool(const BindingLineExplanation&, std::vector<vesk::SharedPtr<ActionCondition>>&)>;

/// Reads every line of `in` in bounded memory, explains it on `devices` as
/// `explainBindingLine(line, devices)` does, makes its conditions, hands both to `use` and records
/// the line in `report`, which it starts from scratch; `observe`, when given, sees every line's
/// verdict and number first, blank lines and comments included. False on a read error (status
/// `BFS_READ_ERROR`).
bool readReported(std::istream& in, const BindingDevices& devices, LoadReport& report, const ReportedLineUse& use,
                  const boost::function<void(const BindingLineExplanation&, std::size_t)>& observe = {});

/// Turns a report's lines into lines that bound nothing, for a loader that applies nothing after all.
void unbindReport(LoadReport& report);

}  // namespace detail
}  // namespace input
}  // namespace vesk
