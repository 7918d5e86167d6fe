/// @file vesk/input/motion_conditions.h
/// Conditions on a pad's motion sensors: gyro aiming and tilt, on the pads that offer `PadMotion`.
///
/// Threads: a condition is evaluated from the game's thread only.
#pragma once

#include <vesk/input/action_conditions.h>
#include <vesk/input/device_features.h>
#include <vesk/input/export.h>
#include <vesk/input/input_devices.h>

namespace vesk {
namespace input {

class FrameClock;

/// What a `GyroActionCondition` turns into a value: one axis of the gyroscope, or yaw and pitch
/// together as aim.
/// @since 0.2
enum GyroAxis : int {
    GYA_X = 0,    ///< the turn about the pad's x axis (pitch), positive as `PadMotion` reads it
    GYA_Y = 1,    ///< the turn about the pad's y axis (yaw), positive to the left
    GYA_Z = 2,    ///< the turn about the pad's z axis (roll), positive counter-clockwise
    GYA_AIM = 3,  ///< yaw and pitch as aim: x grows as the pad turns right, y as it tips down
};

/// What a `TiltActionCondition` reads from where gravity points: the pad's sideways tilt, its
/// tilt forwards or backwards, or both as a stick.
/// @since 0.2
enum TiltAxis : int {
    TLA_X = 0,   ///< sideways: grows as the right side dips
    TLA_Y = 1,   ///< lengthways: grows as the far edge rises (like a stick pulled back)
    TLA_XY = 2,  ///< both, as a stick's (x, y)
};

/// Turns a pad's angular rate into how far it turned in this frame, for gyro aiming: the rate
/// (radians per second) times the time the game's clock moved on since the last evaluation.
///
/// The rate past a dead zone is used: its length (one component, or yaw and pitch together for
/// `GYA_AIM`) less the dead zone, in its own direction, so that aim does not jump as the pad
/// leaves the dead zone. The value is in radians for the frame: (v, 0, 0) for one axis,
/// (x, y, 0) for aim, x being the negated yaw and y the negated pitch, so that the pad moves
/// aim as a mouse or a right stick does (right and down positive). For a sensitivity, multiply
/// the value: `ScaleModifier`, or `scale(pad_gyro,2)` in a binding file.
///
/// The condition holds when the value is not 0: the rate is past the dead zone and the clock
/// moved on. The clock going back follows `FrameClock`'s clock rule (vesk/input/interactions.h):
/// a step backwards integrates nothing. A step longer than `kMaxStep` counts as `kMaxStep`, so that a stalled frame does not fling the aim. The first evaluation,
/// and the first after the clock was replaced, takes the clock's time without a step; starting
/// processing takes it too, so that the first frame after a start counts. Without a clock the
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
    /// `GYA_X` to `GYA_AIM` never holds.
    /// @since 0.2
    Result operator()() override;
    /// Reads the pad's counts and turns its sensors on, as every joystick condition's start
    /// does, and takes the clock's time.
    /// @since 0.2
    void onStartConditionProcessing() override;
    /// Describes a `CTL_GAMEPAD_GYRO` control (the axis in `index`) with the dead zone and no
    /// mode; the text is "pad_gyro,continuous,0.05", empty for a dead zone of 1 or more.
    /// @since 0.2
    bool describe(BindingDescription& out) const override;

private:
    unsigned int resync(bool sampleState) override;
    double step();

    PadMotion* m_motion;  // found from the pad when its counts are read; null for none
    GyroAxis m_axis;
    const FrameClock* m_clock;
    float m_deadZone;
    double m_lastTime;
    bool m_timeTaken;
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

    /// Reads the acceleration once when the pad has an accelerometer. An axis outside `TLA_X`
    /// to `TLA_XY` never holds.
    /// @since 0.2
    Result operator()() override;
    /// Describes a `CTL_GAMEPAD_TILT` control (the axis in `index`) with the dead zone and no
    /// mode; the text is "pad_tilt_x,continuous,0.2", empty for a dead zone of 1 or more.
    /// @since 0.2
    bool describe(BindingDescription& out) const override;

private:
    unsigned int resync(bool sampleState) override;

    PadMotion* m_motion;  // found from the pad when its counts are read; null for none
    TiltAxis m_axis;
    float m_deadZone;
};

}  // namespace input
}  // namespace vesk
