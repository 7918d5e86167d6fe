/// @file vesk/input/player_options.h
/// A player's options beside their bindings: toggles in place of holds, timing, dead zones,
/// sensitivity, curves, inversion and swapped sticks; what an options menu lists, sets and resets.
///
/// Threads: options belong to the thread that owns the player's maps.
#pragma once

#include <cstddef>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <vesk/input/action_id.h>
#include <vesk/input/export.h>
#include <vesk/input/result.h>

namespace vesk {
namespace input {

/// One option as a menu shows it: its name in the player's file, a label, its range and its
/// default. A switch is off (0) or on (1).
/// @since 0.3
struct OptionInfo {
    /// The name the player's file writes: "pad.left_stick.dead_zone", "mouse.look.invert_y", or
    /// for an action "action.crouch.toggle" (the action's name between "action." and the last dot).
    std::string name;
    /// What a menu shows, in English: "Left stick dead zone".
    std::string label;
    double minimum = 0.0;       ///< the smallest value taken; smaller ones are clamped to it
    double maximum = 1.0;       ///< the largest value taken; larger ones are clamped to it
    double defaultValue = 0.0;  ///< the value of an option the player never set
    bool isSwitch = false;      ///< off (0) or on (1) only: a value is on when it is 0.5 or more
};

/// A player's options: the values the player set over the defaults of the option table, read
/// from and written to the player's file (`PlayerBindings` does both, and applies them to the
/// player's maps; see `PlayerBindings::applyOptions`).
///
/// **The table.** The library's options are rows of one table that the library's own code adds
/// rows to, each row in a file of its own beside the others under src/actions/options/: a row
/// gives the option's name, label, range and default, whether it is one per action, and what it
/// does to a binding (rewrites its text, adds a binding that holds it too, or adjusts its value).
/// A later option of the library (the gyro's, say) is one more row file, listed in the table;
/// nothing else changes. A game adds options of its own with `addOption`: they are listed,
/// clamped, saved and read back like the others, and applied by the game, which reads them with
/// `getValue`.
///
/// The library's rows:
/// - per action (`action.NAME.`): `toggle` (a switch: each of the action's held bindings becomes a
///   toggle, `ToggleInteraction`), `hold_time` (0 to 4, default 1: a factor on the seconds of its
///   holds, taps and multi-taps; 0 makes a hold a press), `held_taps` (a switch: holding the
///   control counts as tapping it, one tap per multi-tap window);
/// - per stick (`pad.left_stick.`, `pad.right_stick.`): `dead_zone` (0 to 0.9, default 0: the
///   stick's bindings hold only past it, beside their own dead zones), `outer_dead_zone` (0.5 to
///   1, default 1: the deflection at which a value is full), `sensitivity` (0.1 to 5, default 1: a
///   factor on the value), `curve` (0.2 to 5, default 1: the exponent of a response curve),
///   `invert_x` and `invert_y` (switches); and `pad.swap_sticks` (a switch: every binding of one
///   stick reads the other, applied over the player's rebinds);
/// - per trigger (`pad.left_trigger.`, `pad.right_trigger.`): `threshold` (0 to 0.95, default 0:
///   the trigger's bindings hold only past it);
/// - the mouse (`mouse.look.`): `sensitivity` (0.05 to 10, default 1) and `invert_x`, `invert_y`;
/// - the gyroscope (`pad.gyro.`), over every binding of `pad_gyro` and `gyro_aim`: `sensitivity`
///   (0.1 to 10, default 1: a factor on the turn), `space` (0 to 3, default 0: as bound; 1 local,
///   2 world, 3 player, the space word of each `gyro_aim`) and `invert_y` (a switch).
///
/// **Lines.** In the player's file an option is a line `option NAME VALUE`, the value written
/// with `std::to_chars` and read with `std::from_chars`, whatever the C locale says. Such a line
/// holds no "=", so every loader of bindings skips it and none can take it for a binding. A line
/// that names no option of the table is kept as it was and written back, so that options of a
/// later version survive a save by this one.
/// @since 0.3
class VESK_INPUT_API PlayerOptions {
public:
    /// The word that opens an option line, with the space after it.
    static constexpr std::string_view kLinePrefix = "option ";

    /// The library's options, every one at its default.
    PlayerOptions();

    /// The options that are not per action, in the table's order, then the game's own.
    std::vector<OptionInfo> listOptions() const;
    /// The per-action options of `action`, with its name in theirs; none for `ACTIONID_NONE`.
    std::vector<OptionInfo> listActionOptions(const ActionId& action) const;
    /// The row of the option named `name` (a per-action name included); false when none.
    bool findOption(std::string_view name, OptionInfo& out) const;

    /// The option's value: the player's, or the default; NaN for a name that is no option.
    double getValue(std::string_view name) const;
    /// Whether the switch, or the option, is on (its value 0.5 or more); false for no option.
    bool isOn(std::string_view name) const { return getValue(name) >= 0.5; }
    /// Sets the option's value. Out of range it is clamped and `RK_OUT_OF_RANGE` says to what (the
    /// clamped value is set); a switch takes 0 or 1 (another value is clamped, then rounded, and
    /// reported the same way). `RK_MISSING` for a name that is no option and `RK_BAD_INPUT` for
    /// NaN, changing nothing.
    Result setValue(std::string_view name, double value);
    /// Puts the option back to its default; false for a name that is no option.
    bool reset(std::string_view name);
    /// Puts every option back to its default; the kept lines of unknown options stay.
    void resetAll();
    /// Whether every option is at its default (what the player's maps then hold is exactly what
    /// their bindings make).
    bool isDefault() const { return m_values.empty(); }
    /// The options the player set away from their defaults, by name.
    const std::map<std::string, double, std::less<>>& getValues() const { return m_values; }

    /// Adds a game's own option: listed after the library's, clamped, read and written like them.
    /// `RK_BAD_INPUT` for an empty name, one with a blank, one that starts with "action.", a
    /// range whose bounds are not finite or are out of order, or a default outside it;
    /// `RK_MISMATCH` for a name already taken.
    Result addOption(const OptionInfo& info);

    /// Reads one line of a player's file that starts with `kLinePrefix`, as the `number`th line:
    /// sets the option. `RK_OK` for a line that set its option, or that names no option (kept to
    /// be written back); otherwise the reason with "line N: " before it: a value that is not a
    /// number, NaN or infinite (`RK_BAD_INPUT`, nothing set), one out of range (`RK_OUT_OF_RANGE`,
    /// clamped and set), an option given a second time (`RK_MISMATCH`, the later one set).
    Result readLine(std::string_view line, std::size_t number);
    /// Forgets what lines were read (the duplicates' record, the kept unknown lines); the values
    /// stay. A load of the player's file calls it first.
    void beginRead();
    /// Writes one line per option away from its default, in name order, then the kept lines of
    /// unknown options as they were read.
    void writeLines(std::ostream& out) const;
    /// The lines of unknown options kept from the last read, in file order.
    const std::vector<std::string>& getUnknownLines() const { return m_unknown; }

private:
    const OptionInfo* findGameOption(std::string_view name) const;

    std::vector<OptionInfo> m_gameOptions;
    std::map<std::string, double, std::less<>> m_values;
    std::vector<std::string> m_unknown;
    std::vector<std::string> m_read;  // names read since `beginRead`
};

}  // namespace input
}  // namespace vesk
