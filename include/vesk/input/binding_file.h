/// @file vesk/input/binding_file.h
/// Binding files beyond keys: the rule for one line, explained, and loading onto any device.
///
/// A file may name the game's own actions for tools in its header: lines such as
/// `# actions: jump, fire, crouch` among the comments before its first other line. Every loader
/// skips them as the comments they are; `vesk-input` registers the names they give before it
/// reads the file, so that a project checks its bindings with the file alone.
///
/// Threads: loading and explaining run on the caller's thread, and the
/// name tables they fill on first use must not be filled from two threads at once.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include <boost/function.hpp>

#include <vesk/base/shared_ptr.h>
#include <vesk/input/action_conditions.h>
#include <vesk/input/action_id.h>
#include <vesk/input/action_map.h>
#include <vesk/input/binding_devices.h>
#include <vesk/input/controls.h>
#include <vesk/input/export.h>
#include <vesk/input/input_devices.h>

namespace vesk {
namespace input {

struct LoadReport;

/// What one line of a binding file does, in the order in which the rule decides it. The first
/// nine are the outcomes of key lines, decided as `ActionMap::loadFromFile` has always decided
/// them; the others concern the mouse, gamepads and the composite and interaction forms.
enum BindingLineOutcome : int {
    BLO_BINDS = 0,              ///< binds the action to the control
    BLO_BLANK = 1,              ///< empty once trimmed
    BLO_COMMENT = 2,            ///< begins with "#" once trimmed
    BLO_NO_EQUALS = 3,          ///< no "=" in the line
    BLO_UNKNOWN_ACTION = 4,     ///< the text before the first "=" is no registered action name
    BLO_ACTION_NONE = 5,        ///< the action is "none", which cannot be bound
    BLO_UNKNOWN_MODE = 6,       ///< the mode field is none of the four mode words
    BLO_NO_KEY_PREFIX = 7,      ///< the control field begins with none of "key_", "mouse_", "pad_"
    BLO_UNKNOWN_KEY = 8,        ///< begins with "key_" but is no key name
    BLO_UNKNOWN_CONTROL = 9,    ///< begins with "mouse_" or "pad_" but is no control name
    BLO_MODE_NOT_TAKEN = 10,    ///< mouse movement, the wheel and pad motion take no mode but "continuous"
    BLO_BAD_DEAD_ZONE = 11,     ///< the dead-zone field is not a number from 0 up to but not including 1
    BLO_UNKNOWN_FORM = 12,      ///< "name(...)" with a name that is no composite or interaction
    BLO_BAD_ARGUMENTS = 13,     ///< a composite or interaction with wrong arguments (see `problem`)
    BLO_BINDING_TOO_LONG = 14,  ///< a composite or interaction longer than `kMaxBindingFormLength`
    /// binds a control on a kind of device that was not given (no keyboard, no mouse, no gamepad);
    /// only a loader or `explainBindingLine` given devices says so. @since 0.2
    BLO_NO_DEVICE = 15,
    /// a timed interaction (hold, tap, multi_tap, combo, repeat, charge, buffer), or gyro motion
    /// (`pad_gyro`, which turns a rate into a frame's turn, since 0.2), without the frame clock;
    /// only a loader or `explainBindingLine` given devices says so. @since 0.2
    BLO_NO_CLOCK = 16,
};

/// The longest composite or interaction binding (the text after the last "=") that a line may
/// hold; plain control bindings have no limit, since only their first fields count.
constexpr std::size_t kMaxBindingFormLength = 4096;

/// The verdict on one line and the fields it was made from. Field copies are cut to at most
/// `kMaxFieldCopy` bytes each, so that an endless line costs bounded memory; `fieldCut` tells.
struct VESK_INPUT_API BindingLineExplanation {
    /// The longest copy of a field kept in an explanation.
    static constexpr std::size_t kMaxFieldCopy = 256;

    BindingLineOutcome outcome = BLO_BLANK;  ///< what the line does, or why it binds nothing
    ActionId action = ACTIONID_NONE;         ///< the action, once found
    /// What the line binds: its controls (a composite or interaction lists each), its mode
    /// (-1 where none applies), its dead zone and the canonical text a file holds for it.
    /// Filled only when the line binds, or would but for a device or the clock not given.
    BindingDescription binding;
    /// The composite or interaction form ("vector", "hold", ...); empty for a plain control.
    std::string form;
    /// Whether `ActionMap::loadFromFile`, which knows keys only, binds the line too.
    bool bindsWithKeysOnly = false;
    /// Why a composite or interaction line binds nothing, in a few words ("hold takes a control
    /// and a duration"), or which device or the clock it lacks ("needs a gamepad, and none was
    /// given"); empty otherwise.
    std::string problem;

    std::string actionField;         ///< before the first "="
    std::string controlField;        ///< the binding's first field, as written
    std::string modeField;           ///< the binding's second field, as written; empty if absent
    std::string deadZoneField;       ///< the binding's third field, as written; empty if absent
    bool modeGiven = false;          ///< whether the binding has a second field
    bool fieldCut = false;           ///< whether a copied field was longer than `kMaxFieldCopy`
    std::size_t equalsCount = 0;     ///< how many "=" the line holds
    std::size_t fieldCount = 0;      ///< how many fields the binding splits into at ","
    std::size_t usedFieldCount = 0;  ///< how many of those the binding reads; the rest are ignored
};

/// Applies the binding-file rule to one line, exactly as `loadBindings` does, without binding
/// anything and without any device. Never fails: every line is an outcome.
VESK_INPUT_API BindingLineExplanation explainBindingLine(std::string_view line);

/// Applies the binding-file rule to one line as a loader given `devices` does: as the version
/// without devices, except that a line that binds on a kind of device not given, or a timed
/// interaction without the clock, binds nothing (`BLO_NO_DEVICE`, `BLO_NO_CLOCK`), with `binding`
/// still saying what it would bind and `problem` what it lacks. A report of a load given the same
/// devices holds this very verdict for each line.
/// @since 0.2
VESK_INPUT_API BindingLineExplanation explainBindingLine(std::string_view line, const BindingDevices& devices);

/// The conditions that one line makes, not yet bound to any map.
struct VESK_INPUT_API LineConditions {
    /// The line's verdict; `conditions` is empty unless it is `BLO_BINDS`.
    BindingLineExplanation explanation;
    /// One new condition per device the line binds to (one for keys and the mouse, one per gamepad
    /// for gamepad lines); empty when the needed device is missing.
    std::vector<vesk::SharedPtr<ActionCondition>> conditions;
};

/// Turns one line into its action and new conditions on `devices`, binding nothing: what
/// loading a player's file over defaults needs before it replaces bindings.
VESK_INPUT_API LineConditions conditionsFromLine(std::string_view line, const BindingDevices& devices);

/// Reads a binding file and binds every line that binds, on every kind of device: keys, mouse
/// buttons and movement, gamepad buttons, axes, sticks and hats, composites and interactions.
/// Adds to `map` as `ActionMap::loadFromFile` does, calling `callback` (which may be empty)
/// once per binding made, right after it is made. A file with key lines only binds exactly as
/// `loadFromFile` binds it.
///
/// Returns false when the file cannot be opened (nothing else happens) or a read error ends the
/// reading early (the bindings made before it stay). Exceptions from the callback and
/// `std::bad_alloc` reach the caller, with the bindings made so far kept and the file closed.
/// A directory or a device is not read, as by `addBindings`.
/// @deprecated since 0.3: `addBindings`, which says why it read nothing.
[[deprecated("use addBindings")]] VESK_INPUT_API bool loadBindings(
    ActionMap& map, const std::string& fileName, const BindingDevices& devices,
    const boost::function<void(const ConditionConnection&)>& callback = {});

/// The same as the file version, from a stream read to its end; false on a read error.
/// @deprecated since 0.3: `addBindings`.
[[deprecated("use addBindings")]] VESK_INPUT_API bool loadBindings(
    ActionMap& map, std::istream& in, const BindingDevices& devices,
    const boost::function<void(const ConditionConnection&)>& callback = {});

/// Loads as the version without a report does and fills `report` from scratch with what each
/// line did (see `LoadReport`). Unlike that version, a directory or a device (such as /dev/zero,
/// which never ends) is not read: the report's status says so and the result is false, as it is
/// for a file that cannot be opened or a read error.
/// @since 0.2
/// @deprecated since 0.3: `addBindings`, whose result holds the report.
[[deprecated("use addBindings")]] VESK_INPUT_API bool loadBindings(
    ActionMap& map, const std::string& fileName, const BindingDevices& devices, LoadReport& report,
    const boost::function<void(const ConditionConnection&)>& callback = {});

/// The same from a stream read to its end; false, with the report's status `BFS_READ_ERROR`, on a
/// read error.
/// @since 0.2
/// @deprecated since 0.3: `addBindings`, whose result holds the report.
[[deprecated("use addBindings")]] VESK_INPUT_API bool loadBindings(
    ActionMap& map, std::istream& in, const BindingDevices& devices, LoadReport& report,
    const boost::function<void(const ConditionConnection&)>& callback = {});

/// Reloads a binding file over a running map, as when the game's files change while it plays.
/// Reads and checks the whole file first; only then does it make the bindings that the map's
/// described bindings (those whose condition can describe itself) become those of the file,
/// action by action: an action whose bindings read the same keeps them untouched, with their edge
/// and timing state; otherwise the bindings that read the same in the same places stay and the
/// rest are replaced by the file's, in file order; an action the file no longer names loses its
/// described bindings. Entries stay, and with them every subscriber and combining rule; nothing
/// is bound twice, however often the same file is reloaded. Bindings that cannot describe
/// themselves (a game's own conditions) are never touched. On a started map the removed
/// conditions are stopped and the new ones started.
///
/// @return false, changing no binding, when the file cannot be opened or read to its end (the
///         report says why and records no line as bound); true otherwise. `report` is filled
///         from scratch as `loadBindings` fills it.
/// @since 0.2
/// @deprecated since 0.3: `replaceBindings`, whose result holds the report.
[[deprecated("use replaceBindings")]] VESK_INPUT_API bool reloadBindings(ActionMap& map, const std::string& fileName,
                                                                         const BindingDevices& devices,
                                                                         LoadReport& report);
/// The same from a stream read to its end. @since 0.2
/// @deprecated since 0.3: `replaceBindings`.
[[deprecated("use replaceBindings")]] VESK_INPUT_API bool reloadBindings(ActionMap& map, std::istream& in,
                                                                         const BindingDevices& devices,
                                                                         LoadReport& report);

/// Explains every line of `in` in file order, calling `onLine(explanation, lineNumber)` with
/// lines numbered from 1, split as the loaders split them: a line ends at a line feed, a carriage
/// return and line feed, or a lone carriage return, and a UTF-8 byte-order mark at the very start
/// is skipped. Memory stays bounded whatever the line lengths. Returns false when a read error
/// ended the input early; exceptions from `onLine` reach the caller.
/// @deprecated since 0.3: `explainBindings(source, onLine)`, which takes a path too.
[[deprecated("use explainBindings")]] VESK_INPUT_API bool explainBindingFile(
    std::istream& in, const boost::function<void(const BindingLineExplanation&, std::size_t)>& onLine);

/// Calls `onLine(text, lineNumber)` for every line of `in`, numbered from 1, split as binding
/// files are (see `explainBindings`), for other line-based files a tool or plug-in reads the
/// same way. Each line is passed whole, so memory follows the longest line. Returns false when a
/// read error ended the input early; exceptions from `onLine` reach the caller.
VESK_INPUT_API bool forEachFileLine(std::istream& in,
                                    const boost::function<void(std::string_view, std::size_t)>& onLine);

/// The mode word of a mode ("continuous", "pressed", "released", "pressed_released"); empty for
/// a value outside 0 to 3.
VESK_INPUT_API std::string_view modeName(KeyboardActionMode mode);

}  // namespace input
}  // namespace vesk
