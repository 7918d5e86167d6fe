/// @file vesk/input/action_conditions.h
/// Conditions that an action map evaluates: keys, mouse buttons and movement, joysticks, wrappers.
///
/// Threads: a condition is evaluated from the game's thread only.
#pragma once

#include <cstdint>
#include <utility>

#include <vesk/base/shared_ptr.h>
#include <vesk/base/vector3.h>
#include <vesk/input/controls.h>
#include <vesk/input/device_features.h>
#include <vesk/input/export.h>
#include <vesk/input/input_devices.h>

namespace vesk {
namespace input {

/// When a key or mouse button condition holds.
enum KeyboardActionMode : int {
    KAM_CONTINUOUS = 0,        ///< at every evaluation at which the key is down ("continuous")
    KAM_PRESSED = 1,           ///< at the evaluation that first sees it down after up ("pressed")
    KAM_RELEASED = 2,          ///< at the evaluation that first sees it up after down ("released")
    KAM_PRESSED_RELEASED = 3,  ///< at both of those evaluations ("pressed_released")
};

/// A test on device state that an action map evaluates once per update. Conditions poll: they
/// remember what they saw last and find changes themselves.
/// Copying it copies nothing: the interface has no data.
class VESK_INPUT_API ActionCondition {
public:
    /// Whether the condition holds, and the value that the action then carries.
    using Result = std::pair<bool, vesk::math::Vector3>;

    ActionCondition() = default;
    /// @cond
    ActionCondition(const ActionCondition&) = default;
    ActionCondition& operator=(const ActionCondition&) = default;
    /// @endcond
    virtual ~ActionCondition();

    /// Evaluates the condition once. Not const: conditions remember what they saw.
    virtual Result operator()() = 0;
    /// Called when the map that holds the condition stops processing, or unbinds it while started.
    virtual void onStopConditionProcessing() = 0;
    /// Called when the map that holds the condition starts processing, or binds it while started.
    virtual void onStartConditionProcessing() = 0;
    /// Tells what the condition watches, for listings, conflict checks and saving, without
    /// evaluating it or changing its state. False, leaving `out` alone, for a condition that cannot
    /// say (the default, and so every condition of a game's own kind that does not override it).
    virtual bool describe(BindingDescription& out) const;
};

/// An empty class kept for games that derive their own condition factories from it.
class VESK_INPUT_API ActionConditionFactory {
public:
    ActionConditionFactory() = default;
    /// @cond
    ActionConditionFactory(const ActionConditionFactory&) = default;
    ActionConditionFactory& operator=(const ActionConditionFactory&);
    /// @endcond
};

namespace detail {
struct ConditionAccess;
}  // namespace detail

/// Holds while one key of a keyboard is down, pressed or released, as its mode says.
/// Yields (true, (1, 0, 0)) when it holds and (false, (0, 0, 0)) otherwise.
///
/// The keyboard is not owned and may be null, in which case the condition never holds.
/// Starting processing samples the key in the three edge-triggered modes, so a key held since
/// before the start does not count as a press; without a start, the first evaluation that sees
/// the key down does.
/// A copy keeps the remembered state.
class VESK_INPUT_API KeyboardActionCondition : public ActionCondition {
public:
    /// Does not call the device; the remembered key state starts up.
    KeyboardActionCondition(KeyboardDevice* keyboard, KeyCode key, KeyboardActionMode mode);
    /// @cond
    KeyboardActionCondition(const KeyboardActionCondition&) = default;
    KeyboardActionCondition& operator=(const KeyboardActionCondition&) = default;
    /// @endcond
    ~KeyboardActionCondition() override;

    /// The setters change only their own field; none asks the device or resets the remembered state.
    void setKeyboard(KeyboardDevice* keyboard) { m_keyboard = keyboard; }
    void setKey(KeyCode key) { m_key = key; }                 ///< Replaces the key; see `setKeyboard`.
    void setMode(KeyboardActionMode mode) { m_mode = mode; }  ///< Replaces the mode; see `setKeyboard`.

    KeyboardDevice* getKeyboard() const { return m_keyboard; }  ///< The keyboard in use; null for none.
    KeyCode getKey() const { return m_key; }                    ///< The key in use.
    KeyboardActionMode getMode() const { return m_mode; }       ///< The mode in use.

    /// Asks the keyboard once (unless it is null). A mode outside 0 to 3 never holds.
    Result operator()() override;
    void onStopConditionProcessing() override;
    void onStartConditionProcessing() override;
    /// Describes a `CTL_KEY` control with the mode; the text is "key_w,continuous", the mode
    /// word always written. Empty text for a code without a name or a mode outside 0 to 3.
    bool describe(BindingDescription& out) const override;

private:
    friend struct detail::ConditionAccess;  // the action map evaluates it without building a Result

    KeyboardDevice* m_keyboard;
    KeyCode m_key;
    bool m_lastState;
    KeyboardActionMode m_mode;
};

/// Which components of a mouse movement a `MouseMoveActionCondition` looks at.
enum MouseMoveAxis : int {
    MMA_X = 0,    ///< x only
    MMA_Y = 1,    ///< y only
    MMA_XY = 2,   ///< x and y
    MMA_Z = 3,    ///< z (the wheel) only
    MMA_XYZ = 4,  ///< x, y and z
};

/// Which way a mouse movement must go for a `MouseMoveActionCondition` to hold.
enum MouseMoveDirection : int {
    MMD_POSITIVE = 0,  ///< towards larger coordinates; the value is a magnitude
    MMD_NEGATIVE = 1,  ///< towards smaller coordinates; the value is a magnitude
    MMD_ANY = 2,       ///< either way; the value keeps its sign
};

/// The abstract base of the mouse conditions: holds the mouse, which it does not own.
/// A copy watches the same mouse.
class VESK_INPUT_API MouseActionCondition : public ActionCondition {
public:
    /// Keeps `mouse` (null allowed) without calling it.
    explicit MouseActionCondition(MouseDevice* mouse) : m_mouse(mouse) {}
    /// @cond
    MouseActionCondition(const MouseActionCondition&) = default;
    MouseActionCondition& operator=(const MouseActionCondition&) = default;
    /// @endcond
    ~MouseActionCondition() override;

    /// The mouse given at construction; null when none was.
    MouseDevice* getMouse() const { return m_mouse; }

protected:
    MouseDevice* m_mouse;  ///< not owned; null for none
};

/// Watches one mouse button exactly as `KeyboardActionCondition` watches a key.
/// A null mouse is allowed: the condition then never holds.
/// A copy keeps the remembered state.
class VESK_INPUT_API MouseButtonActionCondition : public MouseActionCondition {
public:
    /// Does not call the device; the remembered button state starts up, the continuous flag false.
    MouseButtonActionCondition(MouseDevice* mouse, MouseButton button, KeyboardActionMode mode);
    /// @cond
    MouseButtonActionCondition(const MouseButtonActionCondition&) = default;
    MouseButtonActionCondition& operator=(const MouseButtonActionCondition&) = default;
    /// @endcond
    ~MouseButtonActionCondition() override;

    /// Replaces the button; the remembered state is kept.
    void setButton(MouseButton button) { m_button = button; }
    /// A flag for the game's own use; evaluation does not read it.
    void setContinuous(bool continuous) { m_continuous = continuous; }

    MouseButton getButton() const { return m_button; }     ///< The button in use.
    bool isContinuous() const { return m_continuous; }     ///< The game's flag, as last set.
    KeyboardActionMode getMode() const { return m_mode; }  ///< The mode given at construction.

    Result operator()() override;
    void onStopConditionProcessing() override;
    void onStartConditionProcessing() override;
    /// Describes a `CTL_MOUSE_BUTTON` control with the mode ("mouse_left,pressed").
    bool describe(BindingDescription& out) const override;

private:
    friend struct detail::ConditionAccess;

    MouseButton m_button;
    bool m_continuous;
    bool m_lastState;
    KeyboardActionMode m_mode;
};

/// Holds when the mouse moved along its axis in its direction since the last evaluation, and
/// yields the movement scaled: x and y divided by the horizontal span of the position range
/// (y too, so both share one scale), z by `MouseDevice::WHEEL_NOTCH`, one wheel notch.
///
/// Every evaluation takes the current position as the new reference, so movement that does not
/// make the condition hold is used up all the same. The combined axes answer as follows:
/// `MMA_XY` with `MMD_POSITIVE` holds on positive x movement, or on positive y movement of more
/// than half the span; `MMA_XY` with `MMD_ANY` and every `MMA_XYZ` row hold whenever the mouse
/// moved at all, possibly with a zero value.
///
/// A null mouse makes a condition that never holds and never calls anything.
/// A copy keeps the reference position.
class VESK_INPUT_API MouseMoveActionCondition : public MouseActionCondition {
public:
    /// Takes the reference position from the mouse.
    MouseMoveActionCondition(MouseDevice* mouse, MouseMoveAxis axis, MouseMoveDirection direction, bool continuous);
    /// @cond
    MouseMoveActionCondition(const MouseMoveActionCondition&) = default;
    MouseMoveActionCondition& operator=(const MouseMoveActionCondition&) = default;
    /// @endcond
    ~MouseMoveActionCondition() override;

    /// Replaces the axis; the reference position is kept.
    void setAxis(MouseMoveAxis axis) { m_axis = axis; }
    /// Replaces the direction; the reference position is kept.
    void setDirection(MouseMoveDirection direction) { m_direction = direction; }
    /// A flag for the game's own use; evaluation does not read it.
    void setContinuous(bool continuous) { m_continuous = continuous; }

    MouseMoveAxis getAxis() const { return m_axis; }                 ///< The axis in use.
    MouseMoveDirection getDirection() const { return m_direction; }  ///< The direction in use.
    bool isContinuous() const { return m_continuous; }               ///< The game's flag, as last set.

    /// Asks the range once and the position twice: once for the movement, once as the new reference.
    Result operator()() override;
    void onStopConditionProcessing() override;
    /// Takes the reference position anew, so movement before the start is not counted.
    void onStartConditionProcessing() override;
    /// Describes a `CTL_MOUSE_MOVE` control (the axis in `index`, the direction in `direction`)
    /// without a mode; the text is the control's name ("mouse_move_left"), empty when it has none.
    bool describe(BindingDescription& out) const override;

private:
    MouseMoveAxis m_axis;
    MouseMoveDirection m_direction;
    vesk::math::Vector3 m_lastPosition;
    bool m_continuous;
};

/// Holds when the mouse moved along its axis in its direction during the last update, and yields
/// the movement in the mouse's counts (`MouseMotionCounts`, vesk/input/device_features.h): what
/// mouse look turns a camera by, the same whatever the window's size, in relative mode or not.
/// A sensitivity is a factor on the value (`ScaleModifier`, `scale(mouse_look,0.1)` in a file).
///
/// Axes `MMA_X`, `MMA_Y` and `MMA_XY`: with `MMD_ANY` it holds when the axis moved (either
/// component for `MMA_XY`) and the value keeps its sign, (dx, 0, 0), (0, dy, 0) or (dx, dy, 0);
/// with `MMD_POSITIVE` or `MMD_NEGATIVE` it holds when a component moved that way, and the value
/// is that movement's magnitude, the other way counting 0. `MMA_Z`, `MMA_XYZ` and values outside
/// the enumerations never hold: the counts have no wheel (`MouseMoveActionCondition` has it).
///
/// It reads the counts of the update and keeps nothing: every evaluation between two updates of
/// the device's system sees the same movement, and a condition made, started or copied at any
/// time counts from the next update on. A null mouse, or one whose back end offers no counts,
/// never holds and is never asked.
/// @since 0.2
class VESK_INPUT_API MouseLookActionCondition : public MouseActionCondition {
public:
    /// Finds the mouse's counts (once, here); does not call the device. @since 0.2
    MouseLookActionCondition(MouseDevice* mouse, MouseMoveAxis axis, MouseMoveDirection direction);
    /// @cond
    MouseLookActionCondition(const MouseLookActionCondition&) = default;
    MouseLookActionCondition& operator=(const MouseLookActionCondition&) = default;
    /// @endcond
    ~MouseLookActionCondition() override;  ///< @since 0.2

    MouseMoveAxis getAxis() const { return m_axis; }                 ///< The axis in use. @since 0.2
    MouseMoveDirection getDirection() const { return m_direction; }  ///< The direction in use. @since 0.2
    /// True when the mouse offers counts, so that the condition can hold. @since 0.2
    bool hasCounts() const { return m_counts != nullptr; }

    /// Asks the counts once (when the mouse has them). @since 0.2
    Result operator()() override;
    /// Does nothing. @since 0.2
    void onStopConditionProcessing() override;
    /// Does nothing: there is no reference to take. @since 0.2
    void onStartConditionProcessing() override;
    /// Describes a `CTL_MOUSE_LOOK` control (the axis in `index`, the direction in `direction`)
    /// without a mode; the text is the control's name ("mouse_look"), empty when it has none.
    /// @since 0.2
    bool describe(BindingDescription& out) const override;

private:
    const MouseMotionCounts* m_counts;
    MouseMoveAxis m_axis;
    MouseMoveDirection m_direction;
};

/// The abstract base of the joystick conditions: holds the joystick, which it does not own, and
/// follows its connection and the hardware behind it.
///
/// A null joystick, or one that reports `isConnected()` false, never holds. A condition that has
/// seen its joystick disconnected starts over when it comes back: it samples the control again,
/// so that what was held while the joystick was away is no press. The connection is asked when
/// the condition looks at a joystick for the first time, at each start, at every evaluation
/// while the joystick is away, whenever an evaluation would hold or change the remembered state,
/// and whenever the hardware changed.
///
/// The hardware changed when the joystick's change count (the device feature `HardwareChanges`,
/// vesk/input/device_changes.h) moved: every evaluation, a quiet one included, compares it, one
/// read and one comparison, and a moved count makes the condition start over as after a return.
/// A back end that hands one device object to other hardware, or changes its counts, raises that
/// count; a joystick without one has hardware that never changes.
///
/// The joystick's counts (buttons, axes, hats) are read at the first looks, starts, returns and
/// hardware changes, and after a setter has changed an index; an index at or beyond the count
/// never holds and is never asked.
/// A copy keeps the remembered state.
class VESK_INPUT_API JoystickActionCondition : public ActionCondition {
public:
    /// Does not call the device.
    explicit JoystickActionCondition(JoystickDevice* joystick)
        : m_joystick(joystick), m_count(0), m_link(LINK_UNCHECKED), m_changes(&kSteadyHardware), m_changesSeen(0) {}
    /// @cond
    JoystickActionCondition(const JoystickActionCondition&) = default;
    JoystickActionCondition& operator=(const JoystickActionCondition&) = default;
    /// @endcond
    ~JoystickActionCondition() override;

    /// Replaces the joystick (null allowed); the next evaluation reads its counts and its change
    /// count. The remembered state is kept, as the other setters keep it.
    void setJoystick(JoystickDevice* joystick);
    /// The joystick; null when none is set.
    JoystickDevice* getJoystick() const { return m_joystick; }

    /// Does nothing.
    void onStopConditionProcessing() override;
    /// Asks the connection and the counts, and samples the control in the edge-triggered modes,
    /// so that what is held before the start does not count as a press. Does nothing without a
    /// joystick.
    void onStartConditionProcessing() override;

protected:
    /// How far the condition trusts what it knows of its joystick.
    enum Link : unsigned char {
        LINK_UNCHECKED,  ///< counts not read yet (or an index changed); the remembered state stands
        LINK_READY,      ///< counts read, connected when last asked
        LINK_AWAY,       ///< seen disconnected: the remembered state is sampled again on return
    };

    /// True when `index` can be asked: below the count read from a joystick that is set and, as
    /// far as the condition knows, connected, with the hardware it was read from. The count is 0
    /// whenever the link is not ready, so that a quiet frame costs the change count's comparison
    /// and one more; from an unchecked or away link, or a moved change count, this asks the
    /// connection and, when connected, reads the count (and samples the control after an absence
    /// or a change).
    bool reachable(unsigned int index) {
        if (*m_changes == m_changesSeen && index < m_count) return true;
        return reachAgain(index);
    }
    /// Asks the connection before a result that holds or changes state; marks the link away and
    /// returns false when the joystick has gone.
    bool stillConnected();
    /// Makes the next evaluation read the count again, keeping an away link as it is.
    void recheck() {
        if (m_link == LINK_READY) m_link = LINK_UNCHECKED;
        m_count = 0;
    }

    /// The change count of a joystick that offers none: it never moves. @since 0.2
    static const std::uint32_t kSteadyHardware;

    JoystickDevice* m_joystick;  ///< the joystick asked; not owned, may be null
    /// The number of controls of the condition's kind (buttons, axes or hats); 0 unless ready.
    unsigned int m_count;
    Link m_link;  ///< how far the condition trusts what it knows of the joystick
    /// The joystick's change count (`kSteadyHardware` until the first look), read at every
    /// evaluation. @since 0.2
    const std::uint32_t* m_changes;
    /// The change count as the condition last read the counts. @since 0.2
    std::uint32_t m_changesSeen;

private:
    bool relinked() { return m_joystick != nullptr && m_link != LINK_READY && relink(); }
    bool relink();
    // What `reachable` does past the quiet test, out of line so that the test stays small.
    bool reachAgain(unsigned int index);
    void hardwareChanged();
    /// Reads and returns the count of the condition's kind of control from the (connected)
    /// joystick; samples the control into the remembered state when `sampleState` is true, the
    /// mode is edge-triggered and the control is within the count.
    virtual unsigned int resync(bool sampleState) = 0;
};

/// Watches one joystick button exactly as `KeyboardActionCondition` watches a key, in the same
/// four modes and with the same results, (true, (1, 0, 0)) and (false, (0, 0, 0)).
/// A copy keeps the remembered state.
class VESK_INPUT_API JoystickButtonActionCondition : public JoystickActionCondition {
public:
    /// Does not call the device; the remembered button state starts up.
    JoystickButtonActionCondition(JoystickDevice* joystick, unsigned int button, KeyboardActionMode mode);
    /// @cond
    JoystickButtonActionCondition(const JoystickButtonActionCondition&) = default;
    JoystickButtonActionCondition& operator=(const JoystickButtonActionCondition&) = default;
    /// @endcond
    ~JoystickButtonActionCondition() override;

    /// Replaces the button (a `PadButton` on a standard pad); the remembered state is kept.
    void setButton(unsigned int button) {
        m_button = button;
        recheck();
    }
    /// Replaces the mode; the remembered state is kept.
    void setMode(KeyboardActionMode mode) { m_mode = mode; }

    unsigned int getButton() const { return m_button; }    ///< The button index.
    KeyboardActionMode getMode() const { return m_mode; }  ///< The mode.

    /// Asks the button once in a quiet frame. A mode outside 0 to 3 never holds.
    Result operator()() override;
    /// Describes a `CTL_PAD_BUTTON` control with the mode.
    bool describe(BindingDescription& out) const override;

private:
    friend struct detail::ConditionAccess;  // the action map evaluates it without building a Result

    unsigned int resync(bool sampleState) override;

    unsigned int m_button;
    bool m_lastState;
    KeyboardActionMode m_mode;
};

/// The shared part of the axis and stick conditions: a dead zone, a mode and whether the control
/// is engaged (past the dead zone, as the edge-triggered modes see it).
///
/// Device values are clamped to -1 to 1 first (NaN counts as 0). The deflection (see each
/// condition) is past the dead zone when greater than it; `KAM_CONTINUOUS` holds at every such
/// evaluation. The edge-triggered modes engage when the deflection passes the dead zone and
/// disengage only when it falls to the dead zone less a hysteresis of 0.05 (or of half the dead
/// zone, when that is smaller): `KAM_PRESSED` holds on engaging, `KAM_RELEASED` on disengaging.
/// A stick resting at the edge of the dead zone therefore does not chatter, and a control at rest
/// always disengages. A release carries the value (0, 0, 0).
///
/// The dead zone is taken as given, except that a negative or NaN one counts as 0; one of 1 or
/// more makes a condition that never holds, and that no binding line holds (its description has
/// no text).
/// A copy keeps the remembered state.
class VESK_INPUT_API JoystickAnalogActionCondition : public JoystickActionCondition {
public:
    /// @cond
    JoystickAnalogActionCondition(const JoystickAnalogActionCondition&) = default;
    JoystickAnalogActionCondition& operator=(const JoystickAnalogActionCondition&) = default;
    /// @endcond
    ~JoystickAnalogActionCondition() override;

    void setDeadZone(float deadZone);                         ///< Keeps the remembered state.
    void setMode(KeyboardActionMode mode) { m_mode = mode; }  ///< Keeps the remembered state.
    /// The dead zone in use: the one given, or 0 for a negative or NaN one.
    float getDeadZone() const { return m_deadZone; }
    KeyboardActionMode getMode() const { return m_mode; }  ///< The mode.

protected:
    /// Does not call the device; the condition starts disengaged.
    JoystickAnalogActionCondition(JoystickDevice* joystick, float deadZone, KeyboardActionMode mode);

    /// Decides from this evaluation's deflection whether the condition holds, updating the engaged
    /// state; the value of a result that holds is left to the caller.
    Result decide(float deflection);
    /// Sets the engaged state from a deflection, without hysteresis, in the edge-triggered modes.
    void sampleEngaged(float deflection);

    friend struct detail::ConditionAccess;

    float m_deadZone;           ///< the dead zone in use, never negative or NaN
    bool m_engaged;             ///< past the dead zone, as the edge-triggered modes last saw it
    KeyboardActionMode m_mode;  ///< when the condition holds
};

/// Holds while one joystick axis is pushed past a dead zone in a direction, or when it crosses
/// out of or back into the dead zone, as its mode says, by the rules of
/// `JoystickAnalogActionCondition`. The deflection is the value for `AXD_POSITIVE`, its negation
/// for `AXD_NEGATIVE` and its magnitude for `AXD_ANY`.
///
/// The value is (v, 0, 0), v the deflection rescaled from the dead zone to 1 (0 just past the
/// dead zone, 1 at full deflection) with the sign of the axis.
/// A copy keeps the remembered state.
class VESK_INPUT_API JoystickAxisActionCondition : public JoystickAnalogActionCondition {
public:
    /// Does not call the device; the condition starts disengaged.
    JoystickAxisActionCondition(JoystickDevice* joystick, unsigned int axis, AxisDirection direction, float deadZone,
                                KeyboardActionMode mode = KAM_CONTINUOUS);
    /// @cond
    JoystickAxisActionCondition(const JoystickAxisActionCondition&) = default;
    JoystickAxisActionCondition& operator=(const JoystickAxisActionCondition&) = default;
    /// @endcond
    ~JoystickAxisActionCondition() override;

    /// Replaces the axis (a `PadAxis` on a standard pad); the remembered state is kept.
    void setAxis(unsigned int axis) {
        m_axis = axis;
        recheck();
    }
    void setDirection(AxisDirection direction) { m_direction = direction; }  ///< Keeps the remembered state.

    unsigned int getAxis() const { return m_axis; }             ///< The axis index.
    AxisDirection getDirection() const { return m_direction; }  ///< The direction.

    /// Asks the axis once in a quiet frame. A direction outside 0 to 2 or a mode outside 0 to 3
    /// never holds.
    Result operator()() override;
    /// Describes a `CTL_PAD_AXIS` control (the direction in `direction`) with the mode and
    /// the dead zone.
    bool describe(BindingDescription& out) const override;

private:
    friend struct detail::ConditionAccess;  // the action map evaluates it without building a Result

    unsigned int resync(bool sampleState) override;

    unsigned int m_axis;
    AxisDirection m_direction;
};

/// Holds while a stick of two joystick axes is pushed out of a round dead zone, or when it leaves
/// or re-enters it, as its mode says, by the rules of `JoystickAnalogActionCondition`; the
/// deflection is the stick's length, capped at 1, so that a square-gated stick is no faster in
/// its corners.
///
/// The value is (x, y, 0): the stick's direction, with the length rescaled from the dead zone to 1.
/// A copy keeps the remembered state.
class VESK_INPUT_API JoystickStickActionCondition : public JoystickAnalogActionCondition {
public:
    /// Does not call the device; the condition starts disengaged. For a standard pad's left stick,
    /// the axes are `GPA_LEFT_X` and `GPA_LEFT_Y`.
    JoystickStickActionCondition(JoystickDevice* joystick, unsigned int xAxis, unsigned int yAxis, float deadZone,
                                 KeyboardActionMode mode = KAM_CONTINUOUS);
    /// @cond
    JoystickStickActionCondition(const JoystickStickActionCondition&) = default;
    JoystickStickActionCondition& operator=(const JoystickStickActionCondition&) = default;
    /// @endcond
    ~JoystickStickActionCondition() override;

    /// Replaces the two axes; the remembered state is kept.
    void setAxes(unsigned int xAxis, unsigned int yAxis) {
        m_xAxis = xAxis;
        m_yAxis = yAxis;
        recheck();
    }

    unsigned int getXAxis() const { return m_xAxis; }  ///< The x axis index.
    unsigned int getYAxis() const { return m_yAxis; }  ///< The y axis index.

    /// Asks the two axes once each in a quiet frame. A mode outside 0 to 3 never holds.
    Result operator()() override;
    /// Describes a `CTL_PAD_STICK` control (x axis in `index`, y axis in `direction`) with the
    /// mode and the dead zone.
    bool describe(BindingDescription& out) const override;

private:
    unsigned int resync(bool sampleState) override;

    unsigned int m_xAxis;
    unsigned int m_yAxis;
};

/// Watches one direction of a joystick hat as a button, in the four `KeyboardActionMode`s and
/// with the key condition's results.
///
/// The direction is a `JoystickDevice::HAT_*` value. A single direction is held while the hat
/// points that way, diagonals included: `HAT_LEFT` is held at `HAT_LEFT`, `HAT_LEFTUP` and
/// `HAT_LEFTDOWN`. A diagonal is held only at that diagonal, and `HAT_CENTERED` while the hat
/// points nowhere. Any other direction value never holds.
/// A copy keeps the remembered state.
class VESK_INPUT_API JoystickHatActionCondition : public JoystickActionCondition {
public:
    /// Does not call the device; the remembered state starts not held.
    JoystickHatActionCondition(JoystickDevice* joystick, unsigned int hat, unsigned short direction,
                               KeyboardActionMode mode);
    /// @cond
    JoystickHatActionCondition(const JoystickHatActionCondition&) = default;
    JoystickHatActionCondition& operator=(const JoystickHatActionCondition&) = default;
    /// @endcond
    ~JoystickHatActionCondition() override;

    /// Replaces the hat; the remembered state is kept.
    void setHat(unsigned int hat) {
        m_hat = hat;
        recheck();
    }
    void setDirection(unsigned short direction) { m_direction = direction; }  ///< Keeps the remembered state.
    void setMode(KeyboardActionMode mode) { m_mode = mode; }                  ///< Keeps the remembered state.

    unsigned int getHat() const { return m_hat; }                ///< The hat index.
    unsigned short getDirection() const { return m_direction; }  ///< The `HAT_*` direction.
    KeyboardActionMode getMode() const { return m_mode; }        ///< The mode.

    /// Asks the hat once in a quiet frame. A mode outside 0 to 3 never holds.
    Result operator()() override;
    /// Describes a `CTL_PAD_HAT` control (the direction in `direction`) with the mode.
    bool describe(BindingDescription& out) const override;

private:
    unsigned int resync(bool sampleState) override;

    unsigned int m_hat;
    unsigned short m_direction;
    bool m_lastState;
    KeyboardActionMode m_mode;
};

/// The base of conditions that wrap another condition (interactions, modifiers): holds it through
/// a shared pointer, which the game may keep too, and forwards the start and stop notifications
/// to it.
///
/// Wrappers describe themselves in the binding-file syntax, with an empty text where no line could
/// hold them: a wrapped condition without a line, a NaN or infinite number, a dead zone of 1 or
/// more, an inversion of nothing.
///
/// A null wrapped condition makes a wrapper that never holds. Copies share the wrapped condition
/// (a condition cannot be copied through its interface), so a copy's evaluations move that
/// condition's remembered state for both; a wrapper's own state is copied.
class VESK_INPUT_API ConditionWrapper : public ActionCondition {
public:
    /// Does not evaluate or start the wrapped condition.
    explicit ConditionWrapper(SharedPtr<ActionCondition> inner);
    /// @cond
    ConditionWrapper(const ConditionWrapper&) = default;
    ConditionWrapper& operator=(const ConditionWrapper&) = default;
    /// @endcond
    ~ConditionWrapper() override;

    /// The wrapped condition; null when none was given.
    const SharedPtr<ActionCondition>& getInner() const { return m_inner; }

    /// Forwards to the wrapped condition.
    void onStopConditionProcessing() override;
    /// Forwards to the wrapped condition, then forgets what the wrapper itself measured.
    void onStartConditionProcessing() override;

protected:
    /// Evaluates the wrapped condition once; the false result without one.
    Result evaluateInner() {
        if (!m_inner) return Result(false, vesk::math::Vector3::kZero);
        return (*m_inner)();
    }
    /// Called by `onStartConditionProcessing` after forwarding; does nothing by default.
    virtual void resetState();

    SharedPtr<ActionCondition> m_inner;  ///< the wrapped condition; may be null
};

}  // namespace input
}  // namespace vesk
