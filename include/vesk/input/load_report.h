/// @file vesk/input/load_report.h
/// What a load of a binding file did: per line what it bound or why it bound nothing, and totals.
///
/// Threads: a report is filled on the thread that loads.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include <vesk/input/binding_file.h>
#include <vesk/input/export.h>

namespace vesk {
namespace input {

/// What became of the file a report was asked for.
/// @since 0.2
enum BindingFileStatus : int {
    BFS_READ = 0,         ///< read to its end
    BFS_MISSING = 1,      ///< there is no such file; nothing was read
    BFS_CANNOT_OPEN = 2,  ///< it is there but could not be opened (permissions, say); nothing was read
    BFS_DIRECTORY = 3,    ///< it is a directory; nothing was read
    BFS_DEVICE = 4,       ///< a character or block device, such as /dev/zero, which may never end; not read
    BFS_READ_ERROR = 5,   ///< a read error ended the reading early; the lines before it are reported
};

/// One line of a loaded file that is neither blank nor a comment, and what it did.
/// @since 0.2
struct VESK_INPUT_API LoadReportLine {
    /// The line's number in its file, from 1.
    std::size_t number = 0;
    /// The line's verdict on the devices the load was given, exactly as
    /// `explainBindingLine(line, devices)` gives it: `BLO_BINDS`, or why it bound nothing,
    /// `BLO_NO_DEVICE` and `BLO_NO_CLOCK` included.
    BindingLineExplanation explanation;
    /// How many conditions the line bound: one, or one per gamepad for a gamepad line, or none.
    std::size_t bindings = 0;
    /// Whether the line is a player's file's way of emptying its action on one kind of device
    /// (`jump=key_none`); such a line binds nothing and still does what it says.
    bool clears = false;
};

/// What one load did: the file's status, each line that is neither blank nor a comment (the first
/// `kMaxLines` of them) and the totals over every line. One type for every loader that reports:
/// `loadBindings`, `PlayerBindings::load` and the reload of a binding file.
///
/// A loader fills a report it is given from scratch. Memory stays bounded: each line's fields are
/// cut as `BindingLineExplanation` cuts them, lines past `kMaxLines` are counted but not kept.
/// @since 0.2
struct VESK_INPUT_API LoadReport {
    /// The most lines kept in `lines`; the totals count every line all the same.
    static constexpr std::size_t kMaxLines = 10000;

    /// What became of the file (`BFS_READ` for a stream read to its end).
    BindingFileStatus status = BFS_READ;
    /// The lines that are neither blank nor a comment, in file order, up to `kMaxLines`.
    std::vector<LoadReportLine> lines;
    /// Every line read, blank lines and comments included.
    std::size_t linesRead = 0;
    /// Lines that are blank or comments.
    std::size_t linesSkipped = 0;
    /// Lines that bound at least one condition (or cleared a kind of device).
    std::size_t linesBound = 0;
    /// Lines, neither blank nor comments, that bound nothing.
    std::size_t linesUnbound = 0;
    /// Conditions bound over the whole file.
    std::size_t bindings = 0;
    /// Lines counted in the totals but not kept in `lines`.
    std::size_t linesOmitted = 0;
    /// How many lines bound nothing for each reason (never `BLO_BINDS`, `BLO_BLANK` or `BLO_COMMENT`).
    std::map<BindingLineOutcome, std::size_t> outcomes;

    /// How many lines bound nothing for the reason `outcome`; 0 for one that none did.
    /// @since 0.2
    std::size_t count(BindingLineOutcome outcome) const;
    /// Whether the file was read to its end and at least one line bound something.
    /// @since 0.2
    bool boundAnything() const;
    /// The totals in one line of text: "12 lines: 9 bound (14 bindings), 2 bound nothing (1
    /// unknown action, 1 no device), 1 blank or comment", with the status first when it is not
    /// `BFS_READ` ("directory: nothing read").
    /// @since 0.2
    std::string summary() const;
};

/// A few words on an outcome, as `LoadReport::summary` names it ("unknown action", "no device").
/// @since 0.2
VESK_INPUT_API std::string bindingLineOutcomeText(BindingLineOutcome outcome);

/// A few words on a file status ("read", "no such file", "directory", "device: not read").
/// @since 0.2
VESK_INPUT_API std::string bindingFileStatusText(BindingFileStatus status);

}  // namespace input
}  // namespace vesk
