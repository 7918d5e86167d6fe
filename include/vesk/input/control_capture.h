/// @file vesk/input/control_capture.h
/// "Press a key for Jump": waits for the next control that goes down on the game's devices.
///
/// Threads: a capture polls its devices from the game's thread only.
#pragma once

#include <cstddef>
#include <vector>

#include <vesk/input/binding_devices.h>
#include <vesk/input/controls.h>
#include <vesk/input/export.h>
#include <vesk/input/input_devices.h>

namespace vesk {
namespace input {

/// Where a `ControlCapture` stands.
enum CaptureState : int {
    CPS_IDLE = 0,       ///< never started (@since 0.2)
    CPS_LISTENING = 1,  ///< started, waiting for a control to go down (@since 0.2)
    CPS_CAPTURED = 2,   ///< a control went down; `control()` tells which (@since 0.2)
    CPS_CANCELLED = 3,  ///< the cancel control went down, or `cancel()` was called (@since 0.2)

    CAPTURE_IDLE [[deprecated("use CPS_IDLE")]] = CPS_IDLE,                 ///< the old name of `CPS_IDLE`
    CAPTURE_LISTENING [[deprecated("use CPS_LISTENING")]] = CPS_LISTENING,  ///< the old name of `CPS_LISTENING`
    CAPTURE_CAPTURED [[deprecated("use CPS_CAPTURED")]] = CPS_CAPTURED,     ///< the old name of `CPS_CAPTURED`
    CAPTURE_CANCELLED [[deprecated("use CPS_CANCELLED")]] = CPS_CANCELLED,  ///< the old name of `CPS_CANCELLED`
};

/// Waits for the first control that goes down after `start()`, on a keyboard, a mouse and any
/// number of gamepads, for a controls menu's "press a key for Jump".
///
/// It is polled once per frame, like the action map: `update()` asks every device and ends the
/// capture at the first control that was up at the previous poll and is down now. What is held
/// when the capture starts therefore counts only once released and pressed again. It watches
/// keys, mouse buttons, joystick buttons, joystick axes pushed past a threshold, and hats;
/// pointer and wheel movement never end it. Only controls that a binding file can name are
/// reported, so whatever is captured can be saved. When several go down in the same frame, the
/// keyboard wins over the mouse, the mouse over the gamepads, and lower indices over higher ones.
///
/// The capture fires no action: it only asks the devices. While it listens the game does not
/// update the action maps whose actions must not fire (a menu usually updates none). When it has
/// ended, the captured control, or the cancel control, is still held: restarting such a map
/// (`stop()` then `start()`) before its next update makes the edge-triggered conditions take it as
/// held, so that it does not fire its old action as a press.
///
/// The devices are not owned and must outlive the capture; any of them may be null. A device
/// that reports itself disconnected is not asked; when it comes back, what it then holds is taken
/// as held at the start. Without any device the capture simply goes on listening until `cancel()`.
class VESK_INPUT_API ControlCapture {
public:
    /// The threshold past which an axis counts as down unless `setAxisThreshold` says otherwise.
    static constexpr float kDefaultAxisThreshold = 0.5f;

    /// Remembers the devices; asks none of them until `start()`. The state is `CPS_IDLE`.
    ControlCapture(KeyboardDevice* keyboard, MouseDevice* mouse, std::vector<JoystickDevice*> gamepads = {});
    /// The same with the devices that bindings are made on (the clock is not used): the keyboard,
    /// the mouse and the gamepads of `devices`, in its order.
    /// @since 0.2
    explicit ControlCapture(const BindingDevices& devices);

    /// Chooses the control that cancels the capture (such as Escape, `{CTL_KEY, KC_ESCAPE}`) on
    /// any of the devices; `CTL_NONE`, the default, means that no control cancels. Takes effect
    /// at once, also while listening.
    void setCancelControl(const Control& control) { m_cancel = control; }
    /// The control set by `setCancelControl`; `CTL_NONE` when none cancels.
    /// @since 0.3
    const Control& getCancelControl() const { return m_cancel; }
    /// The 0.2 name of `getCancelControl`. @deprecated since 0.3: `getCancelControl`.
    [[deprecated("use getCancelControl")]] const Control& cancelControl() const { return getCancelControl(); }

    /// How far from rest, from 0 to 1, an axis must be pushed to count as down: strictly past it,
    /// so that a resting axis never counts. Values outside [0, 1] are clamped into it; NaN keeps
    /// the threshold as it was.
    void setAxisThreshold(float threshold);
    /// The threshold in use, from 0 to 1.
    /// @since 0.3
    float getAxisThreshold() const { return m_threshold; }
    /// The 0.2 name of `getAxisThreshold`. @deprecated since 0.3: `getAxisThreshold`.
    [[deprecated("use getAxisThreshold")]] float axisThreshold() const { return getAxisThreshold(); }

    /// Takes what every connected device holds now as held, forgets any earlier result and
    /// starts listening. May be called again at any time to listen anew.
    void start();

    /// Polls the devices once, when listening, and returns the state it leaves. Outside
    /// `CPS_LISTENING` it asks no device and returns the state unchanged.
    CaptureState update();

    /// Ends a capture that is listening, as the cancel control would (for a menu's own button or a
    /// time limit). Does nothing otherwise.
    void cancel();

    /// Where the capture stands: idle, listening, captured or cancelled.
    CaptureState state() const { return m_state; }
    /// The captured control once the state is `CPS_CAPTURED`; `CTL_NONE` otherwise.
    const Control& control() const { return m_control; }
    /// The position in the constructor's gamepad list of the pad the captured control belongs
    /// to; -1 when nothing was captured or the control is not a gamepad's.
    /// @since 0.3
    int getPad() const { return m_gamepad; }
    /// The 0.2 name of `getPad`. @deprecated since 0.3: `getPad`.
    [[deprecated("use getPad")]] int gamepad() const { return getPad(); }

private:
    // One watched device and what it held at the last poll, group by group of its kind's
    // controls. `present` is false while it is disconnected, so that its return is sampled
    // rather than reported.
    struct Watched {
        InputDevice* device = nullptr;
        std::size_t kind = 0;  // its row among the kinds of device
        int position = 0;      // its place in the list of its kind
        bool present = false;
        std::vector<std::vector<unsigned short>> held;  // per group, per control: the ways down
    };

    bool poll(Watched& watched, Control& found);
    void finish(const Control& found, int position);

    std::vector<Watched> m_watched;
    Control m_cancel;
    float m_threshold = kDefaultAxisThreshold;

    CaptureState m_state = CPS_IDLE;
    Control m_control;
    int m_gamepad = -1;
};

}  // namespace input
}  // namespace vesk
