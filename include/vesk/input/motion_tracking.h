/// @file vesk/input/motion_tracking.h
/// A pad's motion followed from its sensors: where gravity points in the pad, the gyroscope's
/// bias and its calibration, and the biases a game keeps between runs, by pad.
///
/// Threads: a tracker is fed and read on the game's thread, like every device state (back ends
/// feed theirs at the system's update).
#pragma once

#include <cstddef>
#include <iosfwd>
#include <map>
#include <string>

#include <vesk/base/vector3.h>
#include <vesk/input/device_features.h>
#include <vesk/input/export.h>
#include <vesk/input/input_devices.h>
#include <vesk/input/result.h>

namespace vesk {
namespace input {

/// Where a `MotionTracker`'s calibration stands.
/// @since 0.3
enum GyroCalibrationState : int {
    GCS_UNCALIBRATED = 0,  ///< no bias measured or given: the rate is read as the gyroscope gives it
    GCS_CALIBRATED = 1,    ///< a bias is in use, measured automatically, asked for or given
    GCS_WAITING = 2,       ///< a calibration was asked for and waits for the pad to lie still
    GCS_MEASURING = 3,     ///< a calibration was asked for and is measuring the still pad
};

/// The name of a calibration state as the tool prints it ("uncalibrated", "calibrated",
/// "waiting", "measuring"); empty for a value outside the enumeration.
/// @since 0.3
VESK_INPUT_API const char* gyroCalibrationStateName(GyroCalibrationState state);

/// How a `MotionTracker` fuses the sensors and when it calls the pad still. A plain value.
/// @since 0.3
struct VESK_INPUT_API MotionTrackingSettings {
    /// The rate under which the gyroscope counts as still for automatic calibration, in radians
    /// per second, the length of the rate as read (bias included): about 5.7 degrees a second,
    /// above the bias of any pad in use (under 0.05) and below the slowest deliberate turn.
    float stillRate = 0.1f;
    /// The rate under which the gyroscope counts as still while a calibration that was asked for
    /// measures: looser, since the player was told to put the pad down.
    float askedStillRate = 0.5f;
    /// How far the accelerometer may move from where it read when the stillness began, in metres
    /// per second squared, for the pad to count as still.
    float steadyAcceleration = 0.3f;
    /// How long the pad must be still before automatic calibration takes the mean rate as the
    /// bias, in seconds; it goes on refining it while the pad stays still.
    double stillSeconds = 1.5;
    /// Whether the tracker calibrates by itself whenever the pad is still that long.
    bool automatic = true;
    /// How fast gravity is pulled towards the accelerometer's direction: the time, in seconds, in
    /// which the gyroscope's estimate moves most of the way (1 - 1/e) there.
    double gravitySeconds = 0.5;
};

/// A pad's motion followed from its sensors' reports: where gravity points in the pad, the
/// gyroscope's rate over the last update with and without its bias, and the calibration that
/// measures the bias.
///
/// A back end feeds it every report of the sensors with its time (`addReading`) and closes each
/// update (`finishUpdate`); a game reads it and asks for calibrations. Gravity is fused from both
/// sensors, a complementary filter: the last gravity turned by the gyroscope's rate over the
/// step, pulled slowly (`MotionTrackingSettings::gravitySeconds`) towards the direction the
/// accelerometer reads. Until the first reading with a usable acceleration gravity is straight
/// down through a pad held flat, (0, -1, 0).
///
/// Calibration: the pad is still while the rate's length stays under the still rate and the
/// accelerometer within `steadyAcceleration` of where it read when the stillness began; the bias
/// is the mean rate over the still time. Automatically, after `stillSeconds` of stillness (and
/// then refined as long as it lasts); asked for (`startCalibration`), after the time asked of
/// still pad, under the looser `askedStillRate`: a pad that moves while it measures makes it wait
/// and begin again (`GCS_WAITING`), so that no bias is ever taken from a moving pad. Automatic
/// calibration rests while an asked one runs.
///
/// Bad input: a reading with a NaN or infinite component, or at a NaN or infinite time, is
/// ignored, and ends any stillness (it says nothing of the pad); components beyond the sensors'
/// range are clamped as `PadMotion` says, and such a rate is not still. An acceleration shorter
/// than half of gravity (free fall, or sensors reading 0) or longer than one and a half does not
/// pull gravity, which then follows the gyroscope alone, and ends any stillness. The sensors'
/// clock going back follows `FrameClock`'s clock rule: a reading at an earlier time than the last
/// integrates nothing (a zero step), and a stillness that began after that time begins again
/// there; a stalled time (the same time again) integrates nothing and adds no still time; a step
/// longer than `kMaxStep` counts as `kMaxStep`. A pad leaving (`onPadLeft`) ends the calibration under
/// way, keeping the bias it had.
/// A copy is a tracker of its own with the same state.
/// @since 0.3
class VESK_INPUT_API MotionTracker {
public:
    /// The longest step between two readings that is integrated, in seconds.
    static constexpr double kMaxStep = 0.25;
    /// The standard gravity, in metres per second squared, that accelerations are compared with.
    static constexpr float kGravity = 9.80665f;

    /// A tracker with the default settings, uncalibrated, gravity straight down.
    MotionTracker() = default;
    /// A tracker with those settings.
    explicit MotionTracker(const MotionTrackingSettings& settings) : m_settings(settings) {}

    /// The settings in use.
    const MotionTrackingSettings& getSettings() const { return m_settings; }
    /// Replaces the settings; a stillness under way begins again.
    void setSettings(const MotionTrackingSettings& settings);

    /// One report of the sensors at `seconds` (the sensor's own clock, any origin): the angular
    /// rate (radians per second, as `PadMotion` reads it) and the acceleration (metres per second
    /// squared, gravity included). `hasAcceleration` false for a report of the gyroscope alone.
    void addReading(double seconds, const vesk::math::Vector3& rate, const vesk::math::Vector3& acceleration,
                    bool hasAcceleration = true);
    /// Closes an update: the rate of the update becomes the mean of its readings' rates, each
    /// weighted by its step (the last reading's when no time passed); an update without readings
    /// keeps the rate it had.
    void finishUpdate();
    /// The pad left, or its sensors went off or stopped reporting: the readings' times are
    /// forgotten (the next reading starts afresh), the rate and the calibrated rate read 0 until
    /// the next reading, and a calibration under way ends with the bias it had. The bias and
    /// gravity stay.
    void onPadLeft();

    /// The gyroscope's rate over the last update, as read, in radians per second.
    const vesk::math::Vector3& getRate() const { return m_rate; }
    /// The rate over the last update less the bias; (0, 0, 0) while the sensors are quiet.
    vesk::math::Vector3 getCalibratedRate() const { return m_quiet ? vesk::math::Vector3::kZero : m_rate - m_bias; }
    /// Where gravity pulls, as a unit vector in the pad's axes (`PadMotion`'s): (0, -1, 0) for a
    /// pad lying flat.
    const vesk::math::Vector3& getGravity() const { return m_gravity; }
    /// True once a reading with a usable acceleration has placed gravity.
    bool hasGravity() const { return m_gravityPlaced; }

    /// The bias subtracted from the rate, in radians per second; (0, 0, 0) while uncalibrated.
    const vesk::math::Vector3& getBias() const { return m_bias; }
    /// Gives the bias (a saved one, say): cleaned as `PadMotion` cleans a rate, it is in use at
    /// once and the state is calibrated (a calibration under way goes on and replaces it).
    void setBias(const vesk::math::Vector3& bias);
    /// Forgets the bias: uncalibrated, the rate read as it is (a calibration under way goes on).
    void clearBias();

    /// Asks for a calibration over `seconds` of still pad (what a game does when it tells the
    /// player to put the pad down); it waits while the pad moves. A NaN, infinite or negative
    /// time counts as `MotionTrackingSettings::stillSeconds`, and 0 takes the next still reading.
    void startCalibration(double seconds);
    /// Ends a calibration that was asked for, keeping the bias it had.
    void cancelCalibration();
    /// Where the calibration stands.
    GyroCalibrationState getCalibrationState() const;
    /// How long the pad has been still, in seconds, by the measure in use (the asked calibration's
    /// while one runs, the automatic one's otherwise).
    double getStillSeconds() const { return m_still.seconds; }
    /// How many calibrations have completed (automatic ones count once per stillness).
    std::size_t getCalibrationCount() const { return m_calibrations; }

private:
    struct Stillness {
        double seconds = 0.0;
        double sum[3] = {0.0, 0.0, 0.0};  // the rate times its step, summed
        vesk::math::Vector3 reference;    // the acceleration when it began
        double beganAt = 0.0;             // the time of the reading that began it
        bool begun = false;
        bool counted = false;  // this stillness has given a bias already
    };

    void integrate(double step, const vesk::math::Vector3& rate, const vesk::math::Vector3& acceleration,
                   bool usableAcceleration);
    void observe(double step, const vesk::math::Vector3& rate, const vesk::math::Vector3& acceleration,
                 bool steadyAcceleration);
    void endStillness() { m_still = Stillness(); }

    MotionTrackingSettings m_settings;
    vesk::math::Vector3 m_gravity{0.0f, -1.0f, 0.0f};
    vesk::math::Vector3 m_rate;
    vesk::math::Vector3 m_bias;
    vesk::math::Vector3 m_lastRate;
    double m_sum[3] = {0.0, 0.0, 0.0};  // this update's rate times step, summed
    double m_updateSeconds = 0.0;
    bool m_updateRead = false;  // a reading came in this update
    bool m_quiet = false;       // no reading since the pad left or its sensors went quiet
    double m_lastTime = 0.0;
    bool m_timeTaken = false;
    bool m_gravityPlaced = false;
    bool m_calibrated = false;
    bool m_asked = false;  // a calibration was asked for and runs
    double m_askedSeconds = 0.0;
    Stillness m_still;
    std::size_t m_calibrations = 0;
};

/// The motion tracker of a pad, kept with the device: the same device object, and its bias,
/// come back when the pad is plugged in again. A back end implements it beside `PadMotion` and
/// feeds the tracker every sensor report; `findDeviceFeature<PadMotionTracking>` finds it.
/// Copying it copies nothing: the interface has no data.
/// @since 0.3
class VESK_INPUT_API PadMotionTracking : public DeviceFeature {
public:
    PadMotionTracking() = default;
    /// @cond
    PadMotionTracking(const PadMotionTracking&) = default;
    PadMotionTracking& operator=(const PadMotionTracking&) = default;
    /// @endcond
    ~PadMotionTracking() override;

    /// The pad's tracker; it lives as long as the device, fed only while the sensors are on.
    virtual MotionTracker& getMotionTracker() = 0;
    /// The pad's tracker, to read.
    virtual const MotionTracker& getMotionTracker() const = 0;
};

/// The tracker of `pad`'s motion, from its `PadMotionTracking`; null for a pad that offers none,
/// and for null.
/// @since 0.3
VESK_INPUT_API MotionTracker* findMotionTracker(JoystickDevice* pad);

/// Gyroscope biases kept by a game between runs, by the pad's GUID (`PadDetails::guid`), so that
/// a pad calibrated once starts calibrated. Text: one line per pad, `guid=x,y,z` in radians per
/// second; blank lines and lines starting with "#" are skipped.
/// A plain value: a copy holds the same biases.
/// @since 0.3
class VESK_INPUT_API GyroBiases {
public:
    /// Takes the bias of `pad` (its `PadInfo` GUID, its tracker's bias) when the pad is
    /// calibrated; false, changing nothing, for a pad without a GUID, a tracker or a bias.
    bool rememberBias(const JoystickDevice* pad);
    /// Gives `pad`'s tracker the bias kept for its GUID; false, changing nothing, when none is
    /// kept or the pad has no GUID or tracker.
    bool applyBias(JoystickDevice* pad) const;
    /// The bias kept for `guid`, in `bias`; false, `bias` untouched, when none is.
    bool findBias(const std::string& guid, vesk::math::Vector3& bias) const;
    /// Keeps `bias` (cleaned as `PadMotion` cleans a rate) for `guid`; an empty GUID keeps nothing.
    void setBias(const std::string& guid, const vesk::math::Vector3& bias);
    /// How many pads have a bias kept.
    std::size_t getCount() const { return m_biases.size(); }

    /// Reads lines as `write` writes them, adding to what is kept; on a malformed line, a failure
    /// (`RK_BAD_INPUT`, "line 2: ...") with the lines before it kept.
    Result read(std::istream& in);
    /// Writes every bias kept, one line each, by GUID, so that `read` gives the same floats back.
    void write(std::ostream& out) const;

private:
    std::map<std::string, vesk::math::Vector3> m_biases;
};

}  // namespace input
}  // namespace vesk
