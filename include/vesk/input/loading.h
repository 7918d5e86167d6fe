/// @file vesk/input/loading.h
/// Binding text in four verbs: add a file's bindings to a map, replace a map's bindings by a
/// file's, explain what a file would bind, and (`PlayerBindings::apply`, player_bindings.h) apply
/// a player's file over the defaults. Each takes a path or a stream and answers with one
/// `LoadResult`: a `Result` that says whether the text was read, and the report of every line.
///
/// Every path is opened the same way: a directory or a device (such as /dev/zero, which never
/// ends) is refused without a byte read, a pipe is read as a file is (so `<(make-bindings)`
/// works), and a line that never ends costs bounded memory. `ActionMap::loadFromFile` keeps its
/// own way, as it always had it.
///
/// Threads: loading runs on the caller's thread, and the name tables it fills on first use must
/// not be filled from two threads at once.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

#include <boost/function.hpp>

#include <vesk/input/action_map.h>
#include <vesk/input/binding_devices.h>
#include <vesk/input/binding_file.h>
#include <vesk/input/export.h>
#include <vesk/input/load_report.h>
#include <vesk/input/result.h>

namespace vesk {
namespace input {

/// Where binding text comes from: a file named by its path, or a stream the caller owns. Made
/// implicitly from either, so that a verb is called with `"bindings.txt"`, a `std::string` or a
/// stream alike. It refers to the stream and copies the path: keep the stream alive for the call.
/// A plain value: copying it copies the path, or the reference to the stream.
/// @since 0.3
class VESK_INPUT_API BindingSource {
public:
    /// The file at `path`, opened by the verb that is given it.
    BindingSource(const std::string& path);
    /// The file at `path`, opened by the verb that is given it.
    BindingSource(const char* path);
    /// The stream `in`, read from where it stands to its end; `name` is what messages call it.
    BindingSource(std::istream& in, std::string name = "the stream");

    /// The path, or the name given to the stream.
    const std::string& getName() const { return m_name; }
    /// The stream; null for a path.
    std::istream* getStream() const { return m_stream; }
    /// Whether the source is a path, which the verb opens (and may refuse) itself.
    bool isPath() const { return m_stream == nullptr; }

private:
    std::string m_name;
    std::istream* m_stream = nullptr;
};

/// What a verb did with binding text: whether it was read, and what each line did.
///
/// `result` is `RK_OK` when the text was read to its end; otherwise its kind says why not
/// (`RK_MISSING`, `RK_CANNOT_OPEN`, `RK_DIRECTORY`, `RK_DEVICE`, `RK_READ_ERROR`) and its message
/// names the source ("bindings.txt: a directory, not read"). `report` is the same report the
/// 0.2 loaders filled, its `status` agreeing with `result`. A plain value.
/// @since 0.3
struct VESK_INPUT_API LoadResult {
    Result result;      ///< whether the text was read to its end, and why not
    LoadReport report;  ///< what each line did, and the totals

    /// Whether the text was read to its end (lines that bind nothing do not make it fail).
    bool isOk() const { return result.isOk(); }
    /// The same as `isOk`, so that `if (!loaded)` reads as it should.
    explicit operator bool() const { return isOk(); }
};

/// The callable that `addBindings` calls once per binding made, right after it is made.
/// @since 0.3
using BindingMade = boost::function<void(const ConditionConnection&)>;
/// The callable that `explainBindings` calls for every line, blank lines and comments
/// included, with the line's verdict and its number from 1.
/// @since 0.3
using LineExplained = boost::function<void(const BindingLineExplanation&, std::size_t)>;

/// Adds the bindings of `source` to `map` on every kind of device in `devices`, as
/// `ActionMap::loadFromFile` adds a file's key lines (a file with key lines only binds exactly as
/// it binds), calling `made` (which may be empty) once per binding right after it is made. The
/// report holds each line's verdict on `devices`. A read error keeps the bindings made before it.
/// Exceptions from `made` and `std::bad_alloc` reach the caller, the bindings made so far kept
/// and the file closed.
/// @since 0.3
VESK_INPUT_API LoadResult addBindings(ActionMap& map, const BindingSource& source, const BindingDevices& devices,
                                      const BindingMade& made = {});

/// Makes the map's described bindings (those whose condition can describe itself) those of
/// `source`, as when the game's files change while it plays: the whole text is read and checked
/// first, and only what differs changes, action by action (an action whose bindings read the same
/// keeps them, with their edge and timing state; an action the text no longer names loses its
/// described bindings). Entries, subscribers and a game's own conditions stay; on a started map
/// the removed conditions are stopped and the new ones started. When the text is not read to its
/// end no binding changes and no line of the report counts as bound.
/// @since 0.3
VESK_INPUT_API LoadResult replaceBindings(ActionMap& map, const BindingSource& source, const BindingDevices& devices);

/// Explains every line of `source` as a load on `devices` would take it, binding nothing:
/// the report is the one `addBindings` would fill, and `onLine` (which may be empty) is called
/// for every line, blank lines and comments included, with lines split as the loaders split them.
/// Exceptions from `onLine` reach the caller.
/// @since 0.3
VESK_INPUT_API LoadResult explainBindings(const BindingSource& source, const BindingDevices& devices,
                                          const LineExplained& onLine = {});

/// Explains every line of `source` by the line rule alone, as `explainBindingLine(line)` does
/// without devices: what a load given one device of each kind and the clock would do with it (a
/// line that binds counts as one binding in the report).
/// `onLine` sees every line as the loaders split them: a line ends at a line feed, a carriage
/// return and line feed, or a lone carriage return, and a UTF-8 byte-order mark at the very start
/// is skipped. Memory stays bounded whatever the line lengths; exceptions from `onLine` reach the
/// caller.
/// @since 0.3
VESK_INPUT_API LoadResult explainBindings(const BindingSource& source, const LineExplained& onLine);

}  // namespace input
}  // namespace vesk
