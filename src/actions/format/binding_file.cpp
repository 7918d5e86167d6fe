// Loading binding files onto every kind of device, and the calls that explain their lines.
#include <vesk/input/binding_file.h>

#include <algorithm>
#include <fstream>
#include <utility>

#include <vesk/input/load_report.h>

#include "actions/format/action_map_file.h"
#include "actions/format/binding_conditions.h"
#include "actions/format/binding_forms.h"
#include "actions/format/binding_line.h"
#include "actions/format/file_guard.h"
#include "actions/format/reported_load.h"
#include "actions/kinds/device_kinds.h"

namespace vesk {
namespace input {
namespace {

using ConditionPtr = vesk::SharedPtr<ActionCondition>;

// Calls `use(condition)` for the condition made on each device the explained line binds to;
// `explained` is how the line was explained.
template <typename Use>
void forEachCondition(const BindingLineExplanation& line, const BindingDevices& devices, Use&& use,
                      detail::Explain explained = detail::Explain::Fully) {
    // Lines that explainOnDevices has marked as lacking a device or the clock stop here too, so
    // they make no condition.
    if (line.outcome != BLO_BINDS) return;
    detail::forEachChoice(line.binding.controls, devices, [&](const detail::DeviceChoice& choice) {
        // `explained` must match how the line was really explained. After ForBinding the controls
        // stand in the order the check met them, and makeBindingCondition takes them from there
        // one by one instead of looking their names up again.
        ConditionPtr condition = detail::makeBindingCondition(line, choice, devices.clock, explained);
        // Null means that this choice lacks a device or the clock that the line needs; the other
        // choices are still tried.
        if (condition) use(std::move(condition));
    });
}

// One condition per device the explained line binds to.
std::vector<ConditionPtr> makeConditions(const BindingLineExplanation& line, const BindingDevices& devices) {
    std::vector<ConditionPtr> conditions;
    forEachCondition(line, devices, [&](ConditionPtr condition) { conditions.push_back(std::move(condition)); });
    return conditions;
}

// Null entries in the device lists count as absent, so a list holding only nulls is the same as an
// empty one.
bool anyDevice(const detail::DeviceKind& kind, const BindingDevices& devices) {
    for (std::size_t i = 0; i < kind.deviceCount(devices); ++i)
        if (kind.device(devices, i) != nullptr) return true;
    return false;
}

// What a line that binds lacks on `devices`, if anything: a device of one of its controls' kinds
// (checked first, in the order of its controls), or the clock of a control that is timed (its
// kind says what it lacks) or of a timed interaction.
BindingLineOutcome lacking(const BindingLineExplanation& line, const BindingDevices& devices, std::string& problem) {
    for (const Control& control : line.binding.controls) {
        const detail::DeviceKind* kind = detail::kindOfControl(control.kind);
        if (kind == nullptr || anyDevice(*kind, devices)) continue;
        problem = "needs " + std::string(kind->noun) + ", and none was given";
        return BLO_NO_DEVICE;
    }
    if (devices.clock == nullptr) {
        const auto timed = std::find_if(line.binding.controls.begin(), line.binding.controls.end(), detail::needsClock);
        if (timed != line.binding.controls.end()) {
            problem = std::string(detail::kindOfControl(timed->kind)->noClockProblem);
            return BLO_NO_CLOCK;
        }
    }
    if (devices.clock == nullptr && detail::formNeedsClock(line)) {
        problem = "a timed interaction needs the frame clock, and none was given";
        return BLO_NO_CLOCK;
    }
    return BLO_BINDS;
}

// Only a line that would bind can be downgraded; the others keep the outcome and problem found in
// their text. The binding's description is left in place, so a report can still show what the line
// asked for.
void explainOnDevices(BindingLineExplanation& line, const BindingDevices& devices) {
    if (line.outcome != BLO_BINDS) return;
    std::string problem;
    const BindingLineOutcome outcome = lacking(line, devices, problem);
    if (outcome == BLO_BINDS) return;
    line.outcome = outcome;
    line.problem = std::move(problem);
}

// Counts the line in the report. A line kept in the report's lines was explained in place, as
// the last of them; a blank line or a comment is taken out again.
void countLine(LoadReport& report, const BindingLineExplanation& line, bool kept, std::size_t number,
               std::size_t bindings, bool clears) {
    ++report.linesRead;
    if (line.outcome == BLO_BLANK || line.outcome == BLO_COMMENT) {
        ++report.linesSkipped;
        if (kept) report.lines.pop_back();
        return;
    }
    report.bindings += bindings;
    if (bindings > 0 || clears) {
        ++report.linesBound;
    } else {
        ++report.linesUnbound;
        ++report.outcomes[line.outcome];
    }
    if (!kept) {
        ++report.linesOmitted;
        return;
    }
    LoadReportLine& entry = report.lines.back();
    entry.number = number;
    entry.bindings = bindings;
    entry.clears = clears;
}

bool bindLines(ActionMap& map, std::istream& in, const BindingDevices& devices,
               const boost::function<void(const ConditionConnection&)>& callback) {
    // No device check is made on the line here: a missing device or clock shows up as a null
    // condition, which forEachCondition skips. No report is kept, so the cheaper ForBinding
    // explanation is enough.
    return detail::explainLines(in, detail::Explain::ForBinding, [&](const BindingLineExplanation& line) {
        forEachCondition(
            line, devices,
            [&](ConditionPtr condition) {
                const ConditionConnection connection = map.reg(line.action, std::move(condition));
                if (callback) callback(connection);
            },
            detail::Explain::ForBinding);
    });
}

}  // namespace

namespace detail {

bool openReported(const std::string& path, std::ifstream& in, LoadReport& report) {
    report = LoadReport();
    report.status = openGuarded(path, in);
    return report.status == BFS_READ;
}

namespace {

// How many lines the report will keep, guessed from what is left of a stream that can tell (a
// file's or a string's), so that its lines are not moved each time they outgrow their memory;
// 0 for one that cannot. A line is seldom shorter than the guess, and a guess twice too large
// leaves no more unused than the growth would.
std::size_t expectedLines(std::istream& in) {
    constexpr std::streamoff kShortLine = 16;
    std::streambuf* buffer = in.rdbuf();
    if (buffer == nullptr) return 0;
    try {
        const std::streampos here = buffer->pubseekoff(0, std::ios::cur, std::ios::in);
        if (here == std::streampos(-1)) return 0;
        const std::streampos end = buffer->pubseekoff(0, std::ios::end, std::ios::in);
        buffer->pubseekpos(here, std::ios::in);
        if (end == std::streampos(-1) || end < here) return 0;
        const std::streamoff lines = (end - here) / kShortLine + 1;
        return static_cast<std::size_t>(std::min<std::streamoff>(lines, LoadReport::kMaxLines));
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        // A buffer that cannot seek says nothing of its size; the reading finds what it holds.
        return 0;
    }
}

}  // namespace

bool readReported(std::istream& in, const BindingDevices& devices, LoadReport& report, const ReportedLineUse& use,
                  const boost::function<void(const BindingLineExplanation&, std::size_t)>& observe) {
    report = LoadReport();
    report.lines.reserve(expectedLines(in));
    std::size_t number = 0;
    LineScanner scanner(actionFieldLimit());
    // The lines past the report's limit are explained here; those within it where the report
    // keeps them, so that no explanation is copied or moved into it.
    BindingLineExplanation omitted;
    // Kept from line to line for what it holds.
    std::vector<ConditionPtr> conditions;
    const auto explained = [&](const LineFields& fields) {
        ++number;
        const bool kept = report.lines.size() < LoadReport::kMaxLines;
        if (kept) report.lines.emplace_back();
        BindingLineExplanation& line = kept ? report.lines.back().explanation : omitted;
        const auto make = [&](Explain explained) {
            conditions.clear();
            forEachCondition(
                line, devices, [&](ConditionPtr condition) { conditions.push_back(std::move(condition)); }, explained);
        };
        explainFields(fields, Explain::AllButForms, line);
        explainOnDevices(line, devices);
        if (line.form.empty()) {
            make(Explain::Fully);
        } else {
            // A form that binds is built once on each device, as a load without a report builds
            // it, and described from the first it made; one that binds nothing is explained
            // again in full, for what it would bind and why it does not.
            BindingDescription description;
            if (line.outcome == BLO_BINDS) make(Explain::ForBinding);
            if (line.outcome == BLO_BINDS && !conditions.empty() && conditions.front()->describe(description)) {
                line.binding = std::move(description);
            } else {
                explainFields(fields, Explain::Fully, line);
                explainOnDevices(line, devices);
                make(Explain::Fully);
            }
        }
        scanner.reset();
        if (observe) observe(line, number);
        const bool clears = line.outcome != BLO_BLANK && line.outcome != BLO_COMMENT && use(line, conditions);
        countLine(report, line, kept, number, conditions.size(), clears);
    };
    const bool read = forEachLinePiece(
        in, [&](std::string_view piece) { scanner.feed(piece); }, [&] { explained(scanner.finish()); },
        [&](std::string_view whole) { explained(scanner.scanWhole(whole)); });
    if (!read) report.status = BFS_READ_ERROR;
    return read;
}

bool explainReported(std::istream& in, LoadReport& report,
                     const boost::function<void(const BindingLineExplanation&, std::size_t)>& observe) {
    report = LoadReport();
    std::size_t number = 0;
    const bool read = explainLines(in, Explain::Fully, [&](const BindingLineExplanation& explained) {
        ++number;
        if (observe) observe(explained, number);
        // On one device of each kind a line that binds makes one binding, whatever its form.
        const std::size_t bindings = explained.outcome == BLO_BINDS ? 1 : 0;
        const bool kept = explained.outcome != BLO_BLANK && explained.outcome != BLO_COMMENT &&
                          report.lines.size() < LoadReport::kMaxLines;
        if (kept) {
            report.lines.emplace_back();
            report.lines.back().explanation = explained;
        }
        countLine(report, explained, kept, number, bindings, false);
    });
    if (!read) report.status = BFS_READ_ERROR;
    return read;
}

bool addReported(ActionMap& map, std::istream& in, const BindingDevices& devices, LoadReport& report,
                 const boost::function<void(const ConditionConnection&)>& made) {
    return readReported(in, devices, report,
                        [&](const BindingLineExplanation& line, std::vector<ConditionPtr>& conditions) {
                            for (const ConditionPtr& condition : conditions) {
                                const ConditionConnection connection = map.reg(line.action, condition);
                                if (made) made(connection);
                            }
                            return false;
                        });
}

bool addUnreported(ActionMap& map, const BindingSource& source, const BindingDevices& devices,
                   const boost::function<void(const ConditionConnection&)>& made) {
    if (!source.isPath()) return bindLines(map, *source.getStream(), devices, made);
    std::ifstream in;
    if (openGuarded(source.getName(), in) != BFS_READ) return false;
    return bindLines(map, in, devices, made);
}

// Turns a report of bound lines into one where nothing was bound. With 5 lines bound and 2 unbound
// it gives 0 and 7, while `outcomes` still counts just the 2 that failed by themselves.
void unbindReport(LoadReport& report) {
    report.linesUnbound += report.linesBound;
    report.linesBound = 0;
    report.bindings = 0;
    for (LoadReportLine& line : report.lines) {
        line.bindings = 0;
        line.clears = false;
    }
}

}  // namespace detail

// The text is explained first without devices; what the devices lack is then laid over a line that
// would bind.
BindingLineExplanation explainBindingLine(std::string_view line, const BindingDevices& devices) {
    BindingLineExplanation explained = explainBindingLine(line);
    explainOnDevices(explained, devices);
    return explained;
}

bool loadBindings(ActionMap& map, std::istream& in, const BindingDevices& devices, LoadReport& report,
                  const boost::function<void(const ConditionConnection&)>& callback) {
    return (report = addBindings(map, in, devices, callback).report).status == BFS_READ;
}

bool loadBindings(ActionMap& map, const std::string& fileName, const BindingDevices& devices, LoadReport& report,
                  const boost::function<void(const ConditionConnection&)>& callback) {
    return (report = addBindings(map, fileName, devices, callback).report).status == BFS_READ;
}

LineConditions conditionsFromLine(std::string_view line, const BindingDevices& devices) {
    LineConditions result;
    // Explained without regard to the devices, so the outcome can be BLO_BINDS while `conditions`
    // is empty for want of a device or the clock.
    result.explanation = explainBindingLine(line);
    result.conditions = makeConditions(result.explanation, devices);
    return result;
}

bool loadBindings(ActionMap& map, std::istream& in, const BindingDevices& devices,
                  const boost::function<void(const ConditionConnection&)>& callback) {
    return detail::addUnreported(map, in, devices, callback);
}

bool loadBindings(ActionMap& map, const std::string& fileName, const BindingDevices& devices,
                  const boost::function<void(const ConditionConnection&)>& callback) {
    return detail::addUnreported(map, fileName, devices, callback);
}

bool explainBindingFile(std::istream& in,
                        const boost::function<void(const BindingLineExplanation&, std::size_t)>& onLine) {
    return explainBindings(in, onLine).isOk();
}

bool forEachFileLine(std::istream& in, const boost::function<void(std::string_view, std::size_t)>& onLine) {
    return detail::forEachLine(in, onLine);
}

}  // namespace input
}  // namespace vesk
