/// @file vesk/input/motion_conditions.h
/// Conditions on a pad's motion sensors: gyro aiming and tilt, on the pads that offer `PadMotion`;
/// and the camera turns of gyro aim in a chosen space and of a flick stick.
///
/// Threads: a condition is evaluated from the game's thread only.
#pragma once

#include <vesk/base/shared_ptr.h>
#include <vesk/input/action_conditions.h>
#include <vesk/input/device_features.h>
#include <vesk/input/export.h>
#include <vesk/input/input_devices.h>
#include <vesk/input/motion_tracking.h>

namespace vesk {
namespace input {

class FrameClock;

/// What a `GyroActionCondition` turns into a value: one axis of the gyroscope, or yaw and pitch
/// together as aim.
/// @since 0.2
enum GyroAxis : int {
    GA_X = 0,    ///< the turn about the pad's x axis (pitch), positive as `PadMotion` reads it
    GA_Y = 1,    ///< the turn about the pad's y axis (yaw), positive to the left
    GA_Z = 2,    ///< the turn about the pad's z axis (roll), positive counter-clockwise
    GA_AIM = 3,  ///< yaw and pitch as aim: x grows as the pad turns right, y as it tips down
    /// the 0.2 name of `GA_X` @deprecated since 0.3: `GA_X`
    GYA_X [[deprecated("use GA_X")]] = GA_X,
    /// the 0.2 name of `GA_Y` @deprecated since 0.3: `GA_Y`
    GYA_Y [[deprecated("use GA_Y")]] = GA_Y,
    /// the 0.2 name of `GA_Z` @deprecated since 0.3: `GA_Z`
    GYA_Z [[deprecated("use GA_Z")]] = GA_Z,
    /// the 0.2 name of `GA_AIM` @deprecated since 0.3: `GA_AIM`
    GYA_AIM [[deprecated("use GA_AIM")]] = GA_AIM,
};

/// What a `TiltActionCondition` reads from where gravity points: the pad's sideways tilt, its
/// tilt forwards or backwards, or both as a stick.
/// @since 0.2
enum TiltAxis : int {
    TA_X = 0,   ///< sideways: grows as the right side dips
    TA_Y = 1,   ///< lengthways: grows as the far edge rises (like a stick pulled back)
    TA_XY = 2,  ///< both, as a stick's (x, y)
    /// the 0.2 name of `TA_X` @deprecated since 0.3: `TA_X`
    TLA_X [[deprecated("use TA_X")]] = TA_X,
    /// the 0.2 name of `TA_Y` @deprecated since 0.3: `TA_Y`
    TLA_Y [[deprecated("use TA_Y")]] = TA_Y,
    /// the 0.2 name of `TA_XY` @deprecated since 0.3: `TA_XY`
    TLA_XY [[deprecated("use TA_XY")]] = TA_XY,
};

/// Turns a pad's angular rate into how far it turned in this frame, for gyro aiming: the rate
/// (radians per second) times the time the game's clock moved on since the last evaluation.
///
/// The rate past a dead zone is used: its length (one component, or yaw and pitch together for
/// `GA_AIM`) less the dead zone, in its own direction, so that aim does not jump as the pad
/// leaves the dead zone. The value is in radians for the frame: (v, 0, 0) for one axis,
/// (x, y, 0) for aim, x being the negated yaw and y the negated pitch, so that the pad moves
/// aim as a mouse or a right stick does (right and down positive). For a sensitivity, multiply
/// the value: `ScaleModifier`, or `scale(pad_gyro,2)` in a binding file.
///
/// The condition holds when the value is not 0: the rate is past the dead zone and the clock
/// moved on. The clock going back follows `FrameClock`'s clock rule (vesk/input/interactions.h):
/// a step backwards integrates nothing. A step longer than `kMaxStep` counts as `kMaxStep`, so that a stalled frame
/// does not fling the aim. The first evaluation, and the first after the clock was replaced, takes the clock's time
/// without a step; starting processing takes it too, so that the first frame after a start counts. Without a clock the
/// condition never holds.
///
/// The sensors: the pad is the condition's joystick, and its `PadMotion` is found from it; a
/// pad without one, without a gyroscope, that has left or that is null makes the condition hold
/// nothing and ask nothing but what finding out needs. The condition turns the pad's sensors on
/// (`PadMotion::setMotionEnabled(true)`) whenever it reads the pad's counts, as every joystick
/// condition does at its first look, at each start and when the pad comes back; nothing here
/// turns them off, which is the game's to do once no condition needs them. The sensors read
/// from the next update on, so the frame that turns them on holds nothing. Rates that the
/// device reports as NaN or infinite count as 0 and huge ones are clamped
/// (`PadMotion::kMaxAngularRate`), whatever the back end did already.
///
/// The dead zone is in radians per second (a negative or NaN one counts as 0); a binding file
/// takes one below 1 (`pad_gyro,continuous,0.05`), the default being `kDefaultDeadZone`. The
/// mode is always continuous.
/// A copy keeps the remembered time.
/// @since 0.2
class VESK_INPUT_API GyroActionCondition : public JoystickActionCondition {
public:
    /// The dead zone of a binding line that gives none, in radians per second (about 3 degrees
    /// a second, above the noise of a pad lying still).
    /// @since 0.2
    static constexpr float kDefaultDeadZone = 0.05f;
    /// The longest step of the clock counted in one evaluation, in seconds.
    /// @since 0.2
    static constexpr double kMaxStep = 0.25;

    /// Does not call the device or read the clock (null allowed for both; neither is owned).
    /// @since 0.2
    GyroActionCondition(JoystickDevice* pad, GyroAxis axis, const FrameClock* clock, float deadZone = kDefaultDeadZone);
    /// @cond
    GyroActionCondition(const GyroActionCondition&) = default;
    GyroActionCondition& operator=(const GyroActionCondition&) = default;
    /// @endcond
    ~GyroActionCondition() override;

    /// Replaces the clock (null allowed); the next evaluation takes its time without a step.
    /// @since 0.2
    void setClock(const FrameClock* clock);
    /// The clock in use; null when there is none.
    /// @since 0.2
    const FrameClock* getClock() const { return m_clock; }
    /// Replaces the axis; the remembered time is kept.
    /// @since 0.2
    void setAxis(GyroAxis axis) { m_axis = axis; }
    /// The axis in use.
    /// @since 0.2
    GyroAxis getAxis() const { return m_axis; }
    /// Replaces the dead zone (a negative or NaN one counts as 0).
    /// @since 0.2
    void setDeadZone(float deadZone);
    /// The dead zone in use, in radians per second.
    /// @since 0.2
    float getDeadZone() const { return m_deadZone; }

    /// Reads the clock once, and the rate once when the pad has a gyroscope. An axis outside
    /// `GA_X` to `GA_AIM` never holds.
    /// @since 0.2
    Result operator()() override;
    /// Reads the pad's counts and turns its sensors on, as every joystick condition's start
    /// does, and takes the clock's time.
    /// @since 0.2
    void onStartConditionProcessing() override;
    /// Describes a `CTL_PAD_GYRO` control (the axis in `index`) with the dead zone and no
    /// mode; the text is "pad_gyro,continuous,0.05", empty for a dead zone of 1 or more.
    /// @since 0.2
    bool describe(BindingDescription& out) const override;

private:
    friend struct detail::ConditionAccess;  // the action map evaluates it without building a Result

    unsigned int resync(bool sampleState) override;

    PadMotion* m_motion;  // found from the pad when its counts are read; null for none
    GyroAxis m_axis;
    const FrameClock* m_clock;
    float m_deadZone;
    double m_lastTime;  // NaN until a time is taken
};

/// Reads where gravity points in the pad, from its accelerometer, as a stick's deflection: the
/// acceleration's direction (its components divided by its length), x being the negated x
/// component and y the negated z component, so that a pad held level reads (0, 0) and tipped
/// on its side reads 1.
///
/// As a stick, by the dead-zone rules of the joystick axis and stick conditions: one axis holds
/// past the dead zone with (v, 0, 0), v rescaled from the dead zone to 1 with its sign; both
/// together hold when the length, capped at 1, is past the dead zone, with (x, y, 0) rescaled
/// radially. A reading shorter than `kMinAcceleration` (a pad in free fall, or sensors off,
/// which read 0) holds nothing. While the pad is shaken the reading follows the shaking too.
///
/// The pad, its `PadMotion` and its sensors are treated as `GyroActionCondition` treats them
/// (a pad without an accelerometer holds nothing; the sensors are turned on when the counts are
/// read); NaN, infinite and huge readings are cleaned as `PadMotion` says. The dead zone is
/// taken as the stick conditions take it (negative or NaN is 0; 1 or more never holds); the
/// mode is always continuous.
/// A copy keeps nothing but its settings.
/// @since 0.2
class VESK_INPUT_API TiltActionCondition : public JoystickActionCondition {
public:
    /// The shortest acceleration read as a direction, in metres per second squared (a tenth of
    /// gravity).
    /// @since 0.2
    static constexpr float kMinAcceleration = 0.98f;

    /// Does not call the device (null allowed; not owned).
    /// @since 0.2
    TiltActionCondition(JoystickDevice* pad, TiltAxis axis, float deadZone);
    /// @cond
    TiltActionCondition(const TiltActionCondition&) = default;
    TiltActionCondition& operator=(const TiltActionCondition&) = default;
    /// @endcond
    ~TiltActionCondition() override;

    /// Replaces the axis.
    /// @since 0.2
    void setAxis(TiltAxis axis) { m_axis = axis; }
    /// The axis in use.
    /// @since 0.2
    TiltAxis getAxis() const { return m_axis; }
    /// Replaces the dead zone (a negative or NaN one counts as 0).
    /// @since 0.2
    void setDeadZone(float deadZone);
    /// The dead zone in use.
    /// @since 0.2
    float getDeadZone() const { return m_deadZone; }

    /// Reads the acceleration once when the pad has an accelerometer. An axis outside `TA_X`
    /// to `TA_XY` never holds.
    /// @since 0.2
    Result operator()() override;
    /// Describes a `CTL_PAD_TILT` control (the axis in `index`) with the dead zone and no
    /// mode; the text is "pad_tilt_x,continuous,0.2", empty for a dead zone of 1 or more.
    /// @since 0.2
    bool describe(BindingDescription& out) const override;

private:
    unsigned int resync(bool sampleState) override;

    PadMotion* m_motion;  // found from the pad when its counts are read; null for none
    TiltAxis m_axis;
    float m_deadZone;
};

/// Which turn of the pad gyro aim reads as the camera's yaw.
/// @since 0.3
enum GyroSpace : int {
    GS_LOCAL = 0,   ///< the pad's own yaw axis: a pad held tipped turns the camera askew
    GS_WORLD = 1,   ///< the turn about gravity: right however the pad is held, but rolling it turns nothing
    GS_PLAYER = 2,  ///< the turn about gravity carried by the pad's yaw and roll axes, so that rolling counts
};

/// The binding-file word of a space ("local", "world", "player"); empty for a value outside the
/// enumeration.
/// @since 0.3
VESK_INPUT_API const char* gyroSpaceName(GyroSpace space);

/// What a ratchet control does while held.
/// @since 0.3
enum GyroRatchetMode : int {
    GRM_OFF_WHILE_HELD = 0,  ///< gyro aim stops while it is held (the player lifts the mouse to re-centre)
    GRM_ON_WHILE_HELD = 1,   ///< gyro aim works only while it is held
};

/// How gyro aim turns the pad's rate into the camera's turn: a plain value, the same for a
/// binding (`gyro_aim(...)` in a file) and for a player's own options. Rates are in radians per
/// second, as the pad turns; the defaults are what a line that gives nothing gets.
/// @since 0.3
struct VESK_INPUT_API GyroAimSettings {
    /// The default player-space relax factor: about the square root of 2.
    static constexpr float kDefaultRelax = 1.41f;
    /// The default dead zone when no smoothing is asked for: `GyroActionCondition`'s.
    static constexpr float kDefaultDeadZone = 0.05f;
    /// The default time over which the smoothed part is averaged, in seconds.
    static constexpr float kDefaultSmoothingSeconds = 0.125f;

    /// Which turn is the yaw (the pitch is the pad's own pitch rate, in world space the turn
    /// about the horizontal axis nearest the pad's x axis).
    GyroSpace space = GS_PLAYER;
    /// Player space: the yaw is capped at the turn about gravity times this; 1 or more.
    float relax = kDefaultRelax;
    /// The rate taken off the turn's length, in its own direction; 0 when smoothing is asked for.
    float deadZone = kDefaultDeadZone;
    /// Soft tiered smoothing: rates under `smoothingLow` are averaged over `smoothingSeconds`,
    /// rates over `smoothingHigh` pass untouched, and between the two a share growing from none
    /// to all passes untouched. Both 0: no smoothing.
    float smoothingLow = 0.0f;
    /// The rate from which nothing is smoothed; at least `smoothingLow`.
    float smoothingHigh = 0.0f;
    /// The time over which the smoothed part is averaged, in seconds.
    float smoothingSeconds = kDefaultSmoothingSeconds;
    /// The sensitivity at and under `lowSpeed`: the camera's turn per turn of the pad.
    float lowSensitivity = 1.0f;
    /// The sensitivity at and over `highSpeed`; between the two speeds it moves linearly.
    float highSensitivity = 1.0f;
    /// The speed up to which `lowSensitivity` holds.
    float lowSpeed = 0.0f;
    /// The speed from which `highSensitivity` holds; at least `lowSpeed`.
    float highSpeed = 0.0f;
    /// What the ratchet control, when the binding has one, does while held.
    GyroRatchetMode ratchetMode = GRM_OFF_WHILE_HELD;
};

/// Gyro aim as the best gyro games do it: the pad's calibrated rate read in a space
/// (`GyroSpace`), softly smoothed, accelerated, stopped or started by a ratchet control, turned
/// into the camera's turn of the frame in radians: (x, y, 0), x to the right and y downwards, as
/// `GyroActionCondition`'s `GA_AIM` gives it.
///
/// The rate is the pad's tracker's (`PadMotionTracking`) less its bias, over the last update,
/// and the tracker's gravity places the spaces; a pad that offers no tracker gets one of the
/// condition's own, fed at each evaluation with the pad's readings at the clock's time. Player
/// space, with u the unit vector opposite gravity: the world yaw w = rate.y u.y + rate.z u.z,
/// the yaw has w's sign and the length of (rate.y, rate.z), capped at |w| times the relax
/// factor; so a pad held flat, tipped up or upright turns the camera by its turn about gravity
/// exactly. Then the dead zone, the acceleration (by the rate's length), the smoothing, the
/// ratchet, and the clock's step.
///
/// The clock is treated as `GyroActionCondition` treats it (a step within 0 to `kMaxStep`, the
/// first evaluation and a start without a step); the clock going back follows `FrameClock`'s
/// clock rule, a zero step. The pad and its sensors as `GyroActionCondition` has them: the
/// sensors are turned on when the counts are read, a pad without a gyroscope or that has left
/// holds nothing (its smoothing starts afresh when it comes back). The ratchet, when given, is
/// evaluated exactly once at every evaluation. The value is never NaN: settings that are NaN
/// count as their defaults, and readings are cleaned by the tracker.
/// A copy keeps its state and its own tracker, and shares the ratchet.
/// @since 0.3
class VESK_INPUT_API GyroAimActionCondition : public JoystickActionCondition {
public:
    /// The longest step of the clock counted in one evaluation, in seconds.
    static constexpr double kMaxStep = 0.25;

    /// Does not call the device or read the clock (null allowed for the pad, the clock and the
    /// ratchet; none is owned but the ratchet, shared).
    GyroAimActionCondition(JoystickDevice* pad, const FrameClock* clock, const GyroAimSettings& settings = {},
                           SharedPtr<ActionCondition> ratchet = SharedPtr<ActionCondition>());
    /// @cond
    GyroAimActionCondition(const GyroAimActionCondition&) = default;
    GyroAimActionCondition& operator=(const GyroAimActionCondition&) = default;
    /// @endcond
    ~GyroAimActionCondition() override;

    /// The settings in use, cleaned: NaN as the default, negative rates and times as 0, the
    /// relax factor at least 1, `smoothingHigh` at least `smoothingLow`, `highSpeed` at least
    /// `lowSpeed`.
    const GyroAimSettings& getSettings() const { return m_settings; }
    /// Replaces the settings (cleaned as `getSettings` says); the smoothing starts afresh.
    void setSettings(const GyroAimSettings& settings);
    /// Replaces the clock (null allowed); the next evaluation takes its time without a step.
    void setClock(const FrameClock* clock);
    /// The clock in use; null when there is none.
    const FrameClock* getClock() const { return m_clock; }
    /// The ratchet control; null when there is none.
    const SharedPtr<ActionCondition>& getRatchet() const { return m_ratchet; }

    /// Reads the clock once, the tracker once, and evaluates the ratchet once.
    Result operator()() override;
    /// Reads the pad's counts and turns its sensors on, starts the ratchet, takes the clock's
    /// time and starts the smoothing afresh.
    void onStartConditionProcessing() override;
    /// Stops the ratchet.
    void onStopConditionProcessing() override;
    /// Describes `pad_gyro` (and the ratchet's controls after it) with the text
    /// "gyro_aim(pad_gyro,player,...)" giving every setting in use; false when the ratchet
    /// cannot describe itself.
    bool describe(BindingDescription& out) const override;

private:
    friend struct detail::ConditionAccess;  // the action map evaluates it without building a Result

    unsigned int resync(bool sampleState) override;
    // The evaluation: whether it holds, with its value; the ratchet, a tracker of the condition's
    // own and a pad away or changed are dealt with apart, by `goOn`.
    bool turn(vesk::math::Vector3& value);
    bool goOn();

    PadMotion* m_motion;       // found from the pad when its counts are read; null for none
    MotionTracker* m_tracker;  // the pad's; null when it offers none
    bool m_ownTracker;         // m_own stands for the pad's
    const FrameClock* m_clock;
    GyroAimSettings m_settings;
    unsigned char m_steps;  // which of the dead zone, acceleration and smoothing the settings ask for
    SharedPtr<ActionCondition> m_ratchet;
    vesk::math::Vector3 m_smoothed;
    double m_lastTime;    // NaN until a time is taken
    MotionTracker m_own;  // last, out of the way of what every evaluation reads
};

/// The flick stick: the right stick of a 3D game as a camera turn. Flicking the stick out past
/// the dead zone turns the camera to the stick's direction, forwards being up and clockwise to
/// the right, over the flick time; turning the stick while it is out turns the camera by the
/// same angle at once. The value is the camera's turn of the frame in radians, (x, 0, 0), x to
/// the right, as gyro aim gives it; it holds when the camera turns.
///
/// A flick under way goes on to its end when the stick comes back in; a flick time of 0 turns
/// at once. The stick is two axes of the pad, read as the stick conditions read them (NaN as 0,
/// clamped to -1 to 1, y growing downwards). The clock is treated as `GyroAimActionCondition`
/// treats it; the clock going back follows `FrameClock`'s clock rule: a zero step, the flick
/// under way going on from the new time. A stick already out at a start, or when the pad comes
/// back, is no flick: it must come in and go out again. A pad that leaves ends the flick.
/// A copy keeps its state.
/// @since 0.3
class VESK_INPUT_API FlickStickActionCondition : public JoystickActionCondition {
public:
    /// The flick time of a line that gives none, in seconds.
    static constexpr double kDefaultFlickSeconds = 0.1;
    /// The dead zone of a line that gives none: the stick counts as out past nine tenths.
    static constexpr float kDefaultDeadZone = 0.9f;
    /// The longest step of the clock counted in one evaluation, in seconds.
    static constexpr double kMaxStep = 0.25;

    /// Does not call the device or read the clock (null allowed for both; neither is owned).
    /// A NaN or negative flick time counts as 0; the dead zone is taken as the stick
    /// conditions take it, under 1.
    FlickStickActionCondition(JoystickDevice* pad, unsigned int xAxis, unsigned int yAxis, const FrameClock* clock,
                              double flickSeconds = kDefaultFlickSeconds, float deadZone = kDefaultDeadZone);
    /// @cond
    FlickStickActionCondition(const FlickStickActionCondition&) = default;
    FlickStickActionCondition& operator=(const FlickStickActionCondition&) = default;
    /// @endcond
    ~FlickStickActionCondition() override;

    /// The flick time in use, in seconds.
    double getFlickSeconds() const { return m_flickSeconds; }
    /// The dead zone in use.
    float getDeadZone() const { return m_deadZone; }
    /// Replaces the clock (null allowed); the next evaluation takes its time without a step.
    void setClock(const FrameClock* clock);

    /// Reads the clock once and both axes once.
    Result operator()() override;
    /// Reads the pad's counts, takes the clock's time and the stick's place without a flick.
    void onStartConditionProcessing() override;
    /// Describes a `CTL_PAD_STICK` control with the text "flick_stick(pad_right_stick,0.1,0.9)".
    bool describe(BindingDescription& out) const override;

private:
    unsigned int resync(bool sampleState) override;
    void sample();

    unsigned int m_xAxis;
    unsigned int m_yAxis;
    const FrameClock* m_clock;
    double m_flickSeconds;
    float m_deadZone;
    double m_lastTime;   // NaN until a time is taken
    bool m_out;          // the stick was out at the last look
    float m_angle;       // its direction then, radians clockwise from up
    float m_flickLeft;   // the turn of the flick under way still to come
    double m_flickTime;  // the flick's time still to come, seconds
    float m_flickRate;   // its turn per second
};

}  // namespace input
}  // namespace vesk
