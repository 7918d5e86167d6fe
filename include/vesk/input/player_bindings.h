/// @file vesk/input/player_bindings.h
/// The player's own bindings over a game's defaults, kept in a binding file of what was changed.
///
/// Threads: a player's bindings belong to the thread that owns the map.
#pragma once

#include <cstddef>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <vesk/input/action_id.h>
#include <vesk/input/action_map.h>
#include <vesk/input/binding_file.h>
#include <vesk/input/export.h>
#include <vesk/input/input_devices.h>
#include <vesk/input/load_report.h>
#include <vesk/input/loading.h>
#include <vesk/input/player_options.h>
#include <vesk/input/result.h>

namespace vesk {
namespace input {

/// How reading a player's file went.
enum PlayerFileRead : int {
    PFR_LOADED = 0,      ///< read to its end and applied over the defaults
    PFR_MISSING = 1,     ///< there is no such file (the first start): the defaults stay
    PFR_UNREADABLE = 2,  ///< it exists but could not be opened or read to its end: the defaults stay
};

/// Whether an explained line is a player's file's way of saying that its action has no binding
/// at all on one kind of device (`jump=key_none`, `mouse_none` or `pad_none`, in any case), and
/// which kind. Such lines bind nothing for the other loaders, which skip them.
VESK_INPUT_API bool clearsDeviceKind(const BindingLineExplanation& line, InputDeviceType& kind);

/// Whether an explained line is a player's file's `[pad N]` line (in any case, with spaces around
/// its parts; N from 1 to 999), which makes the gamepad lines after it, up to the next such line,
/// the choices of the pad at place N - 1 among the gamepads; `place` is set to N - 1 then. Other
/// loaders skip such lines as lines without "=".
/// @since 0.3
VESK_INPUT_API bool findPadSection(const BindingLineExplanation& line, std::size_t& place);

/// The player's choices over the game's default bindings, saved as a binding file of the usual
/// format that names only the actions the player changed.
///
/// Loaded over the defaults, each action the file names gets exactly the bindings it lists for
/// each device kind it lists (keyboard, mouse, gamepad), through `ActionMap::rebind`, so every
/// subscriber stays; every other action, and every other kind of a named action, keeps the
/// defaults, so that new defaults of a later version of the game still arrive. A kind that the
/// player emptied is written as a line binding `key_none`, `mouse_none` or `pad_none`, which the
/// plain loaders skip like any line that binds nothing.
///
/// The usual order: load the defaults into the map, then `load` the player's file (which also
/// takes what the map holds at that moment as the defaults), subscribe, and play. The controls
/// menu changes the map (`ActionMap::rebind`, `replace`, `reg`, `disconnect`); `save` then
/// writes, for every action and kind whose bindings now differ from the defaults, what the map
/// holds, and nothing for the rest (a choice put back to the default is dropped from the file).
///
/// Bindings are compared and written by their descriptions (`ActionCondition::describe`):
/// conditions of a game's own kind that cannot describe themselves are neither compared nor
/// written, and the same binding twice in one action and kind (as a gamepad line binds once per
/// pad) counts once. The choices for a kind that had no device at `load` (a gamepad not plugged
/// in) cannot be seen in the map; `save` writes them again as they were read, so they are not
/// lost.
///
/// With two pads or more among the devices, an action whose gamepad bindings differ from pad to
/// pad (the second pad's player chose B for "jump" where the first kept A) is written per pad:
/// after the lines that hold for every device, a line `[pad N]` (N from 1, the pad's place among
/// the gamepads of the devices, null entries not counted) opens the lines of that pad, up to the
/// next such line; only the pads whose bindings differ from the defaults are written. `load`
/// binds a gamepad line under `[pad N]` on that pad only, and it replaces that action's gamepad
/// bindings on that pad alone (`pad_none` empties them there); the other lines under it read as
/// anywhere. Choices for a pad that is not at hand are written again as read. While every pad
/// holds the same, and with one pad, nothing is written per pad: such files stay as they were.
/// The plain loaders skip a `[pad N]` line (it has no "=") and bind what follows on every pad.
/// @since 0.2
///
/// The player's options (`PlayerOptions`, vesk/input/player_options.h) live in the same file, as
/// lines `option NAME VALUE` that every loader of bindings skips (they hold no "="): `load` reads
/// them, `save` writes those away from their defaults first, after the comment, then the lines of
/// options this version does not know, as read. `applyOptions` puts them to work on the player's
/// maps; the game's defaults file is never touched. @since 0.3
///
/// A line that is valid but that the devices at hand cannot bind (`jump=axis(key_a,pad_dpad_right)`
/// with no gamepad, `use=hold(key_f,1)` without a clock) replaces nothing: its kind keeps the
/// defaults unless other lines of that kind bind, and `save` writes the kind's lines again as
/// they were read for as long as the map holds what `load` left for that kind. Once the map's
/// bindings of that kind change (the player chose again), `save` writes what the map holds.
class VESK_INPUT_API PlayerBindings {
public:
    /// Holds no defaults and no choices: `save` before any `load` writes every described
    /// binding of the map.
    PlayerBindings();

    /// Takes what `map` holds now as the defaults, then reads the player's file from `source` and
    /// applies it over them with the conditions made on `devices` (which are copied; the devices
    /// themselves are not owned and must outlive the conditions). The report marks a line that
    /// empties a kind (`jump=key_none`) as `clears`, and a line whose kind has no device as
    /// `BLO_NO_DEVICE` (its choice is kept for `save` all the same).
    ///
    /// `RK_MISSING` is the first start: no file yet, the defaults stay. Any other failure
    /// (`RK_CANNOT_OPEN`, `RK_DIRECTORY`, `RK_DEVICE`, `RK_READ_ERROR`) applies nothing, counts no
    /// line as bound, and makes `save` refuse to write over that path, so that a file that could
    /// not be read is never replaced by less than it held; a later read of the path lifts the
    /// refusal.
    /// @since 0.3
    LoadResult apply(ActionMap& map, const BindingSource& source, const BindingDevices& devices);

    /// Takes what `map` holds now as the defaults, then reads the player's file at `path` and
    /// applies it over them with the conditions made on `devices` (which are copied; the devices
    /// themselves are not owned and must outlive the conditions). Lines that bind nothing are
    /// skipped, as by any loader. After `PFR_UNREADABLE` nothing is applied and `save` refuses to
    /// write over `path`, so that a file that could not be read is never replaced by less than it
    /// held; a later `load` that reads the path lifts the refusal.
    /// @deprecated since 0.3: `apply`, whose result says why a file was not read.
    [[deprecated("use apply")]] PlayerFileRead load(ActionMap& map, const std::string& path,
                                                    const BindingDevices& devices);
    /// The same from a stream read to its end. False, applying nothing, on a read error.
    /// @deprecated since 0.3: `apply`.
    [[deprecated("use apply")]] bool load(ActionMap& map, std::istream& in, const BindingDevices& devices);

    /// Loads as the version without a report does and fills `report` from scratch with what each
    /// line did: a line that empties a kind (`jump=key_none`) is marked `clears`; a line whose
    /// kind has no device is `BLO_NO_DEVICE` (its choice is kept for `save` all the same). A
    /// directory or a device (such as /dev/zero) is not read: `PFR_UNREADABLE`, with the report's
    /// status saying why. When nothing is applied, no line of the report counts as bound.
    /// @since 0.2
    /// @deprecated since 0.3: `apply`, whose result holds the report.
    [[deprecated("use apply")]] PlayerFileRead load(ActionMap& map, const std::string& path,
                                                    const BindingDevices& devices, LoadReport& report);
    /// The same from a stream read to its end. False, applying nothing, on a read error.
    /// @since 0.2
    /// @deprecated since 0.3: `apply`, whose result holds the report.
    [[deprecated("use apply")]] bool load(ActionMap& map, std::istream& in, const BindingDevices& devices,
                                          LoadReport& report);

    /// Writes the player's file for what `map` holds now to `out`: a comment line, then one line
    /// per binding of every changed action and kind, in action order, keyboard then mouse then
    /// gamepad. False when the stream reports a failure (what reached it may be incomplete).
    bool save(const ActionMap& map, std::ostream& out) const;
    /// Writes the same to `path` atomically: to a new file beside it, flushed to the disk and
    /// renamed over it. A symbolic link is written through and stays: the file at the end of its
    /// chain is replaced in its own directory (created when the link dangles). False, with the
    /// old file as it was, when anything fails (a missing or unwritable directory, a full disk,
    /// a chain of links that loops) and when the last `load` could not read that path.
    bool save(const ActionMap& map, const std::string& path) const;

    /// Whether the bindings of `action` in `map` differ from the defaults in any device kind,
    /// as `save` would judge it: what a menu marks as changed.
    bool isChanged(const ActionMap& map, const ActionId& action) const;

    /// The player's options: what the last `load` read, as a menu has changed them since. The
    /// options are put to work on a map only by `applyOptions`, `setOption` and `resetOptions`.
    /// @since 0.3
    PlayerOptions& getOptions() { return m_options; }
    /// The player's options, to list or read. @since 0.3
    const PlayerOptions& getOptions() const { return m_options; }
    /// What the last `load` said of its option lines: one result per line that did not simply set
    /// its option, in file order, each message starting "line N: " (a value that is not a number,
    /// NaN, out of range and clamped, given twice). Empty when every option line was good. The
    /// load's `LoadReport`, if any, counts option lines among those that bound nothing
    /// (`BLO_NO_EQUALS`), as every loader does. @since 0.3
    const std::vector<Result>& getOptionReport() const { return m_optionReport; }

    /// Puts the options to work on `map`, live: each binding that an option changes is replaced
    /// (`ActionMap::replace`, so subscribers stay) by one that evaluates what the option makes of
    /// it and still describes itself as the player bound it, so that `save`, `isChanged`,
    /// conflicts and menus see the player's bindings, not the options; a binding that no option
    /// changes any more gets back the condition its text makes. With every option at its default
    /// a map whose bindings no option changed is left exactly as it is. Call it after `load`, and
    /// after the controls menu changes bindings, on each of the player's maps. Conditions are made
    /// on the devices of the last `load` (a binding on one pad is made on that pad). Held
    /// interactions of a replaced binding start anew.
    /// @since 0.3
    void applyOptions(ActionMap& map) const;
    /// Sets an option (`PlayerOptions::setValue`, clamping as it does) and applies the options to
    /// `map`; the result is the setter's. @since 0.3
    Result setOption(ActionMap& map, std::string_view name, double value);
    /// Puts every option back to its default and applies them to `map`. @since 0.3
    void resetOptions(ActionMap& map);

private:
    // Binding texts per device kind.
    using KindTexts = std::map<InputDeviceType, std::vector<std::string>>;
    // What the player's file said per kind; an absent kind was not named.
    using KindChoices = std::map<InputDeviceType, std::vector<std::string>>;

    // Takes what `map` holds as the defaults and forgets the choices of an earlier load.
    void begin(const ActionMap& map, const BindingDevices& devices);
    // Reads the player's file from `in` and applies it over the defaults; false, applying nothing, on a read error.
    bool applyRead(ActionMap& map, std::istream& in, const BindingDevices& devices, LoadReport& report);
    bool kindPresent(InputDeviceType kind) const;
    // The texts read for a kind that the map cannot show (one without a device, or one holding
    // lines the devices could not bind, while the map still holds what the load left); else null.
    const std::vector<std::string>* asRead(const std::map<unsigned int, KindTexts>& current, unsigned int action,
                                           InputDeviceType kind) const;
    // Remembers what the map holds after a load for each action and kind with a line it could not bind.
    void keepUnbound(const ActionMap& map, const std::map<std::pair<unsigned int, InputDeviceType>, bool>& unbound);
    bool differs(const std::map<unsigned int, KindTexts>& current, unsigned int action, InputDeviceType kind) const;

    // Gamepad binding texts per action and pad (its place among the devices' gamepads).
    using PadTexts = std::map<std::pair<unsigned int, std::size_t>, std::vector<std::string>>;
    // The sections that `save` writes for one action, by pad place; sets `perPad` when they
    // replace the action's gamepad lines for every pad.
    std::map<std::size_t, std::vector<std::string>> padSections(unsigned int action, const PadTexts& current,
                                                                bool& perPad) const;

    std::map<unsigned int, KindTexts> m_defaults;
    PadTexts m_padDefaults;
    // What the `[pad N]` lines of the file said.
    PadTexts m_padChoices;
    // For each action and pad with section lines the pad could not bind: its texts after the load.
    PadTexts m_padKept;
    std::map<unsigned int, KindChoices> m_choices;
    // For each action and kind with lines the devices could not bind: the map's texts after the load.
    std::map<std::pair<unsigned int, InputDeviceType>, std::vector<std::string>> m_keptAsRead;
    BindingDevices m_devices;
    PlayerOptions m_options;
    std::vector<Result> m_optionReport;
    bool m_loaded = false;
    std::string m_unreadablePath;
};

}  // namespace input
}  // namespace vesk
