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
#include <vesk/input/loading.h>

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

/// Reads `in` into `report` by the line rule alone (no devices, nothing made), `observe` seeing
/// every line first; a line that binds counts as one binding, as on one device of each kind. False on a read error
/// (status `BFS_READ_ERROR`).
bool explainReported(std::istream& in, LoadReport& report,
                     const boost::function<void(const BindingLineExplanation&, std::size_t)>& observe);

/// What `addBindings` does with a stream: binds every line that binds on `devices` into `report`.
bool addReported(ActionMap& map, std::istream& in, const BindingDevices& devices, LoadReport& report,
                 const boost::function<void(const ConditionConnection&)>& made);

/// What `replaceBindings` does with a stream (binding_reload.cpp).
bool replaceReported(ActionMap& map, std::istream& in, const BindingDevices& devices, LoadReport& report);

/// Adds the bindings of `source` as `addBindings` does, through the same guard, but keeps no
/// report: the 0.2 loaders without one stay as fast as they were. False when nothing or not all
/// of it was read.
bool addUnreported(ActionMap& map, const BindingSource& source, const BindingDevices& devices,
                   const boost::function<void(const ConditionConnection&)>& made);

}  // namespace detail
}  // namespace input
}  // namespace vesk
