/// @file vesk/input/action_state.h
/// What a game can ask of an action after an update: whether it holds, its phase, value, time held,
/// the progress of its timed interactions and the device that drove it.
///
/// Threads: states are made and read on the game's thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <vesk/base/vector3.h>
#include <vesk/input/controls.h>
#include <vesk/input/export.h>
#include <vesk/input/input_devices.h>

namespace vesk {
namespace input {

/// What phase subscribers are told of an action (`ActionMap::subscribeToActionPhase`).
///
/// An action is active from the update in which one of its bindings holds, or a timed interaction
/// of one of them gets under way (a hold's, a charge's or a repeat's control goes down, a
/// multi-tap's first tap, a combo's first step, a buffered press begins to wait), to the first
/// update in which neither is so. Each active stretch begins with one
/// `AP_STARTED` and finishes with either one `AP_ENDED` or one `AP_CANCELLED`.
/// @since 0.2
enum ActionPhase : int {
    AP_STARTED = 0,     ///< became active in this update
    AP_PERFORMED = 1,   ///< held in this update: its other subscribers were called with its value
    AP_ENDED = 2,       ///< stopped being active, having been performed, by the player letting go
    AP_CANCELLED = 3,   ///< stopped being active for the reason in `ActionState::cancelReason`
    AP_PROGRESSED = 4,  ///< active, not held, and a timed interaction moved on (hold time, a tap, a step)
    /// the 0.2 name of `AP_STARTED` @deprecated since 0.3: `AP_STARTED`
    ACP_STARTED [[deprecated("use AP_STARTED")]] = AP_STARTED,
    /// the 0.2 name of `AP_PERFORMED` @deprecated since 0.3: `AP_PERFORMED`
    ACP_PERFORMED [[deprecated("use AP_PERFORMED")]] = AP_PERFORMED,
    /// the 0.2 name of `AP_ENDED` @deprecated since 0.3: `AP_ENDED`
    ACP_ENDED [[deprecated("use AP_ENDED")]] = AP_ENDED,
    /// the 0.2 name of `AP_CANCELLED` @deprecated since 0.3: `AP_CANCELLED`
    ACP_CANCELLED [[deprecated("use AP_CANCELLED")]] = AP_CANCELLED,
    /// the 0.2 name of `AP_PROGRESSED` @deprecated since 0.3: `AP_PROGRESSED`
    ACP_PROGRESSED [[deprecated("use AP_PROGRESSED")]] = AP_PROGRESSED,
};

/// Why an active action was cancelled rather than ended.
/// @since 0.2
enum ActionCancelReason : int {
    ACR_NONE = 0,         ///< not cancelled
    ACR_INCOMPLETE = 1,   ///< let go, or out of time, before a timed interaction completed; never performed
    ACR_DEVICE_LOST = 2,  ///< a device of the binding that drove it reports itself disconnected
    ACR_TAKEN = 3,        ///< a layer of higher priority took the control of the binding that drove it
    ACR_UNBOUND = 4,      ///< the binding that drove it was removed (unbound, replaced, rebound, cleared)
    ACR_DISABLED = 5,     ///< its map stopped being updated as a layer (`ActionMapLayers`: disabled or removed)
};

/// The phase's name as tools print it: "started", "performed", "ended", "cancelled" or
/// "progressed"; empty for a value outside the enumeration. The view stays valid for the life of
/// the library.
/// @since 0.2
VESK_INPUT_API std::string_view actionPhaseName(ActionPhase phase);
/// The reason's name as tools print it: "none", "incomplete", "device lost", "taken", "unbound"
/// or "disabled"; empty for a value outside the enumeration.
/// @since 0.2
VESK_INPUT_API std::string_view cancelReasonName(ActionCancelReason reason);

/// An action as the last update of its map left it (`ActionMap::getState`). A plain value: copy it
/// freely; it changes only with the next update.
///
/// The binding that drives the action is the one whose value it took in an update in which it
/// holds, otherwise its timed binding that has come furthest (the first of equal ones).
/// @since 0.2
struct ActionState {
    /// Whether the map has an entry for the action (it has been bound); when false every other
    /// field is as a default-made state has it.
    bool bound = false;
    /// Whether the action held (fired) in the last update.
    bool held = false;
    /// Whether the action is active (see `ActionPhase`): held, or a timed interaction under way.
    bool active = false;
    /// Whether the last update made it active.
    bool started = false;
    /// Whether the last update ended its active stretch, by `AP_ENDED` or `AP_CANCELLED`.
    bool ended = false;
    /// Whether a buffered press of the action (`BufferedPressInteraction`) waits to be taken
    /// (`ActionMap::takeBufferedPress`) as the last update left it; a take in between does not
    /// change it before the next update. @since 0.3
    bool waiting = false;
    /// Why the stretch that the last update ended was cancelled; `ACR_NONE` when it ended, or
    /// nothing ended.
    ActionCancelReason cancelReason = ACR_NONE;
    /// The value of the last update when `held`; (0, 0, 0) otherwise.
    vesk::math::Vector3 value;
    /// Updates in the active stretch, the starting one counted as 1; in the update that ends it,
    /// the stretch's count without that update; 0 otherwise.
    std::uint32_t frames = 0;
    /// Seconds from the update that started the stretch to the last one, on the map's clock
    /// (`ActionMap::setClock`); 0 without a clock or while inactive, except in the update that ends
    /// a stretch, which gives the stretch's length. The clock going back follows `FrameClock`'s
    /// clock rule (vesk/input/interactions.h): the seconds begin again at the new time.
    double seconds = 0.0;
    /// How far the driving binding's timed interaction has come, 0 to 1: a hold's time held over
    /// its duration, a multi-tap's taps over its count, a combo's steps over its count, a charge's
    /// time held over its duration. 1 while `held`, after a hold completed and while a repeat's
    /// control is held (its press performed it); 0 while a buffered press waits, and while inactive.
    float progress = 0.0f;
    /// The taps made so far in the series of the driving multi-tap; 0 for none.
    int taps = 0;
    /// The steps done so far in the series of the driving combo; 0 for none.
    std::size_t steps = 0;
    /// The device of the binding that last drove the action, kept after the stretch ends so that a
    /// game can show prompts for the device the player last used. Not owned; null until the action
    /// has been active, and for a condition of the game's own kind. Good while that binding's
    /// condition is bound to its device.
    const InputDevice* device = nullptr;
    /// The control of that binding that was held when it drove the action (its first control when
    /// none was, as for mouse movement); `CTL_NONE` when `device` is null for want of a driver.
    Control control;
};

}  // namespace input
}  // namespace vesk
