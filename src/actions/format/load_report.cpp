// The totals of a load report, and the words that name its outcomes and statuses.
#include <vesk/input/load_report.h>

#include <sstream>

namespace vesk {
namespace input {

// Puts the result of a load into words, from single outcomes and statuses up to a one-line
// summary. The two text functions map each enumerator to a fixed phrase, and summary joins those
// phrases with the report's counters. The counters are only read here, so they must be filled
// before summary, count or boundAnything says anything useful.
std::string bindingLineOutcomeText(BindingLineOutcome outcome) {
    switch (outcome) {
        case BLO_BINDS:
            return "binds";
        case BLO_BLANK:
            return "blank";
        case BLO_COMMENT:
            return "comment";
        case BLO_NO_EQUALS:
            return "no \"=\"";
        case BLO_UNKNOWN_ACTION:
            return "unknown action";
        case BLO_ACTION_NONE:
            return "action \"none\"";
        case BLO_UNKNOWN_MODE:
            return "unknown mode";
        case BLO_NO_KEY_PREFIX:
            return "no control prefix";
        case BLO_UNKNOWN_KEY:
            return "unknown key";
        case BLO_UNKNOWN_CONTROL:
            return "unknown control";
        case BLO_MODE_NOT_TAKEN:
            return "mode not taken";
        case BLO_BAD_DEAD_ZONE:
            return "bad dead zone";
        case BLO_UNKNOWN_FORM:
            return "unknown form";
        case BLO_BAD_ARGUMENTS:
            return "malformed form";
        case BLO_BINDING_TOO_LONG:
            return "line too long";
        case BLO_NO_DEVICE:
            return "no device";
        case BLO_NO_CLOCK:
            return "no clock";
    }
    // The switch has no default, so a value outside the listed enumerators ends up here and is
    // shown by its number, as in "outcome 99".
    return "outcome " + std::to_string(static_cast<int>(outcome));
}

std::string bindingFileStatusText(BindingFileStatus status) {
    switch (status) {
        case BFS_READ:
            return "read";
        case BFS_MISSING:
            return "no such file";
        case BFS_CANNOT_OPEN:
            return "cannot open the file";
        case BFS_DIRECTORY:
            return "a directory, not read";
        case BFS_DEVICE:
            return "a device, not read";
        case BFS_READ_ERROR:
            return "read error";
    }
    // Reached only by a value that no case names; the number keeps it recognisable in the summary.
    return "status " + std::to_string(static_cast<int>(status));
}

// An outcome without an entry counts as 0, and looking it up with find does not add one.
std::size_t LoadReport::count(BindingLineOutcome outcome) const {
    const auto found = outcomes.find(outcome);
    return found == outcomes.end() ? 0 : found->second;
}

// Both conditions are needed: after a read error this is false even when linesBound is above 0.
bool LoadReport::boundAnything() const { return status == BFS_READ && linesBound > 0; }

// With 5 lines read, 2 bound giving 3 bindings, 1 unbound, one unknown key counted and 2 skipped,
// this gives "5 lines: 2 bound (3 bindings), 1 bound nothing (1 unknown key), 2 blank or comment".
std::string LoadReport::summary() const {
    std::ostringstream out;
    if (status != BFS_READ) {
        out << bindingFileStatusText(status);
        // Only a read error can follow lines that were read, so it alone goes on to the totals, as
        // "read error after 12 lines: ...".
        if (status != BFS_READ_ERROR) return out.str();
        out << " after ";
    }
    out << linesRead << (linesRead == 1 ? " line: " : " lines: ") << linesBound << " bound (" << bindings
        << (bindings == 1 ? " binding)" : " bindings)") << ", " << linesUnbound << " bound nothing";
    // The separator also records whether the parenthesis was opened: it starts with a blank until
    // the first outcome is written and with a comma afterwards, so no outcomes means no brackets.
    const char* separator = " (";
    for (const auto& [outcome, count] : outcomes) {
        out << separator << count << ' ' << bindingLineOutcomeText(outcome);
        separator = ", ";
    }
    if (separator[0] == ',') out << ')';
    out << ", " << linesSkipped << " blank or comment";
    return out.str();
}

}  // namespace input
}  // namespace vesk
