// vesk/input/action_conditions.h
// Conditions on device state that an action map evaluates: keys, mouse buttons, mouse movement.
#pragma once

#include <utility>

#include <vesk/base/vector3.h>
#include <vesk/input/controls.h>
#include <vesk/input/export.h>
#include <vesk/input/input_devices.h>

// The library is single-threaded: a condition is evaluated from the game's thread only.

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
class VESK_INPUT_API ActionCondition {
public:
    /// Whether the condition holds, and the value that the action then carries.
    using Result = std::pair<bool, vesk::math::Vector3>;

    ActionCondition() = default;
    ActionCondition(const ActionCondition&) = default;
    ActionCondition& operator=(const ActionCondition&) = default;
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
    ActionConditionFactory(const ActionConditionFactory&) = default;
    ActionConditionFactory& operator=(const ActionConditionFactory&);
};

/// Holds while one key of a keyboard is down, pressed or released, as its mode says.
/// Yields (true, (1, 0, 0)) when it holds and (false, (0, 0, 0)) otherwise.
///
/// The keyboard is not owned and may be null, in which case the condition never holds.
/// Starting processing samples the key in the three edge-triggered modes, so a key held since
/// before the start does not count as a press; without a start, the first evaluation that sees
/// the key down does.
class VESK_INPUT_API KeyboardActionCondition : public ActionCondition {
public:
    /// Does not call the device; the remembered key state starts up.
    KeyboardActionCondition(KeyboardDevice* keyboard, KeyCode key, KeyboardActionMode mode);
    KeyboardActionCondition(const KeyboardActionCondition&) = default;  ///< Copies the remembered state too.
    KeyboardActionCondition& operator=(const KeyboardActionCondition&) = default;
    ~KeyboardActionCondition() override;

    /// The setters change only their own field; none asks the device or resets the remembered state.
    void setKeyboard(KeyboardDevice* keyboard) { m_keyboard = keyboard; }
    void setKey(KeyCode key) { m_key = key; }
    void setMode(KeyboardActionMode mode) { m_mode = mode; }

    KeyboardDevice* getKeyboard() const { return m_keyboard; }
    KeyCode getKey() const { return m_key; }
    KeyboardActionMode getMode() const { return m_mode; }

    /// Asks the keyboard once (unless it is null). A mode outside 0 to 3 never holds.
    Result operator()() override;
    void onStopConditionProcessing() override;
    void onStartConditionProcessing() override;

private:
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
class VESK_INPUT_API MouseActionCondition : public ActionCondition {
public:
    explicit MouseActionCondition(MouseDevice* mouse) : m_mouse(mouse) {}
    MouseActionCondition(const MouseActionCondition&) = default;
    MouseActionCondition& operator=(const MouseActionCondition&) = default;
    ~MouseActionCondition() override;

    MouseDevice* getMouse() const { return m_mouse; }

protected:
    MouseDevice* m_mouse;
};

/// Watches one mouse button exactly as `KeyboardActionCondition` watches a key.
/// A null mouse is allowed: the condition then never holds.
class VESK_INPUT_API MouseButtonActionCondition : public MouseActionCondition {
public:
    /// Does not call the device; the remembered button state starts up, the continuous flag false.
    MouseButtonActionCondition(MouseDevice* mouse, MouseButton button, KeyboardActionMode mode);
    MouseButtonActionCondition(const MouseButtonActionCondition&) = default;
    MouseButtonActionCondition& operator=(const MouseButtonActionCondition&) = default;
    ~MouseButtonActionCondition() override;

    /// Replaces the button; the remembered state is kept.
    void setButton(MouseButton button) { m_button = button; }
    /// A flag for the game's own use; evaluation does not read it.
    void setContinuous(bool continuous) { m_continuous = continuous; }

    MouseButton getButton() const { return m_button; }
    bool isContinuous() const { return m_continuous; }
    KeyboardActionMode getMode() const { return m_mode; }

    Result operator()() override;
    void onStopConditionProcessing() override;
    void onStartConditionProcessing() override;

private:
    MouseButton m_button;
    bool m_continuous;
    bool m_lastState;
    KeyboardActionMode m_mode;
};

/// Holds when the mouse moved along its axis in its direction since the last evaluation, and
/// yields the movement scaled: x and y divided by the horizontal span of the position range
/// (y too, so both share one scale), z by 120, one wheel notch.
///
/// Every evaluation takes the current position as the new reference, so movement that does not
/// make the condition hold is used up all the same. The combined axes answer as follows:
/// `MMA_XY` with `MMD_POSITIVE` holds on positive x movement, or on positive y movement of more
/// than half the span; `MMA_XY` with `MMD_ANY` and every `MMA_XYZ` row hold whenever the mouse
/// moved at all, possibly with a zero value.
///
/// A null mouse makes a condition that never holds and never calls anything.
class VESK_INPUT_API MouseMoveActionCondition : public MouseActionCondition {
public:
    /// Takes the reference position from the mouse.
    MouseMoveActionCondition(MouseDevice* mouse, MouseMoveAxis axis, MouseMoveDirection direction, bool continuous);
    MouseMoveActionCondition(const MouseMoveActionCondition&) = default;
    MouseMoveActionCondition& operator=(const MouseMoveActionCondition&) = default;
    ~MouseMoveActionCondition() override;

    void setAxis(MouseMoveAxis axis) { m_axis = axis; }
    void setDirection(MouseMoveDirection direction) { m_direction = direction; }
    /// A flag for the game's own use; evaluation does not read it.
    void setContinuous(bool continuous) { m_continuous = continuous; }

    MouseMoveAxis getAxis() const { return m_axis; }
    MouseMoveDirection getDirection() const { return m_direction; }
    bool isContinuous() const { return m_continuous; }

    /// Asks the range once and the position twice: once for the movement, once as the new reference.
    Result operator()() override;
    void onStopConditionProcessing() override;
    /// Takes the reference position anew, so movement before the start is not counted.
    void onStartConditionProcessing() override;

private:
    MouseMoveAxis m_axis;
    MouseMoveDirection m_direction;
    vesk::math::Vector3 m_lastPosition;
    bool m_continuous;
};

}  // namespace input
}  // namespace vesk
