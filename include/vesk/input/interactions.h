/// @file vesk/input/interactions.h
/// The game's frame clock, and interactions: conditions timed over frames or held together.
///
/// Threads: clocks and interactions are used from the game's thread only.
#pragma once

#include <cstddef>
#include <vector>

#include <vesk/base/shared_ptr.h>
#include <vesk/input/action_conditions.h>
#include <vesk/input/export.h>

namespace vesk {
namespace input {

/// The time of the current frame, in seconds, as the game says it is. The library has no clock
/// of its own: the game advances this one once per frame, before the action map's update that
/// evaluates the interactions reading it, so that replaying the same frames at any speed gives
/// the same results. Any origin will do; only differences are read.
///
/// The time is always finite: a step or a time that is NaN or infinite is ignored.
///
/// The clock rule. Steps may be negative and `set` may go back (a rewound replay, a game that
/// keeps its own time); every timed thing of the library then does the same:
/// - a measurement under way (a hold, a tap, a multi-tap's hold or pause, a combo's window, an
///   action state's `seconds`) begins again at the new time when the clock goes back behind the
///   moment it began, so that nothing waits for lost time; behind a later moment, it goes on
///   from its beginning;
/// - a step backwards integrates nothing (a zero step): what adds up the clock's steps
///   (smoothing over time, a gyro's turn) adds nothing for it, and its next step is measured
///   from the new time.
///
/// A jump forward counts in full. The headers of timed things refer to this rule in the words
/// "the clock going back follows `FrameClock`'s clock rule".
class VESK_INPUT_API FrameClock {
public:
    /// Starts at `seconds` (0 by default; a NaN or infinite start counts as 0).
    explicit FrameClock(double seconds = 0.0);

    /// Moves the time on by `seconds`, typically the frame's time step.
    void advance(double seconds);
    /// Sets the time, for a game that keeps its own.
    void set(double seconds);
    /// The current time, in seconds.
    double now() const { return m_now; }

private:
    double m_now;
};

/// The base of the timed interactions: a wrapped condition, the clock that times it and a
/// duration in seconds.
///
/// Each evaluation evaluates the wrapped condition exactly once, so that its own edge state
/// follows the device, and reads the clock once. Time is sampled only at evaluations: a condition
/// is held from the first evaluation that sees it hold to the first that sees it not hold, and a
/// duration is complete at the first evaluation at which the clock has moved on by the duration
/// or more. Wrap conditions in `KAM_CONTINUOUS`: a pressed-mode condition holds for one
/// evaluation only.
///
/// Durations: a NaN or negative one counts as 0; an infinite one is never complete. The clock is
/// not owned and may be null, in which case the time stays 0. The clock going back follows
/// `FrameClock`'s clock rule: a measurement under way begins again at the new time; a jump
/// forward counts in full, as time held.
/// A copy shares what it wraps and keeps its state.
class VESK_INPUT_API TimedInteraction : public ConditionWrapper {
public:
    /// @cond
    TimedInteraction(const TimedInteraction&) = default;
    TimedInteraction& operator=(const TimedInteraction&) = default;
    /// @endcond
    ~TimedInteraction() override;

    /// Replaces the clock (null allowed); what was measured so far stays.
    void setClock(const FrameClock* clock) { m_clock = clock; }
    /// The clock in use; null when there is none (time then stays 0).
    const FrameClock* getClock() const { return m_clock; }
    /// The duration in use: the one given, or 0 for a NaN or negative one.
    double getDuration() const { return m_duration; }

protected:
    /// Does not evaluate the wrapped condition or read the clock.
    TimedInteraction(SharedPtr<ActionCondition> inner, const FrameClock* clock, double duration);

    /// The clock's time, read once per call; 0 without a clock.
    double now() const { return m_clock != nullptr ? m_clock->now() : 0.0; }
    /// Whether `elapsed` seconds are within the duration; a negative `elapsed` is.
    bool within(double elapsed) const { return !(elapsed > m_duration + kSlack); }
    /// Whether `elapsed` seconds have reached the duration.
    bool reached(double elapsed) const { return elapsed >= m_duration - kSlack; }

    /// A clock advanced by steps such as 1/60 s gathers rounding errors, so that 15 steps make a
    /// hair less than 0.25 s; durations are met a microsecond early so that they take the frames
    /// a designer counts.
    static constexpr double kSlack = 1e-6;

    const FrameClock* m_clock;  ///< not owned; null for none
    double m_duration;          ///< in seconds, 0 for a NaN or negative one
};

/// Holds when its condition has held for a duration without a break: once per hold, at the first
/// evaluation at which the duration is complete, or, continuous, at that evaluation and every
/// following one while the condition still holds. Yields the wrapped condition's value.
///
/// With a fixed step of 1/60 s and a duration of 1 s, a condition held from frame 0 holds from
/// frame 60 (60 steps later). A zero duration holds at the first evaluation that sees the
/// condition hold. The clock going back follows `FrameClock`'s clock rule: the hold begins again
/// at the new time; a hold that has already held once does not hold again before a release.
///
/// Describes itself as `hold(key_e,continuous,1)` or `hold_continuous(key_e,continuous,1)`: the
/// wrapped condition's text, then the seconds.
/// A copy shares what it wraps and keeps its state.
class VESK_INPUT_API HoldInteraction : public TimedInteraction {
public:
    /// Does not evaluate the wrapped condition or read the clock.
    HoldInteraction(SharedPtr<ActionCondition> inner, const FrameClock* clock, double seconds, bool continuous = false);
    /// @cond
    HoldInteraction(const HoldInteraction&) = default;
    HoldInteraction& operator=(const HoldInteraction&) = default;
    /// @endcond
    ~HoldInteraction() override;

    /// Whether the hold goes on holding after the duration, as long as the condition holds.
    bool isContinuous() const { return m_continuous; }
    /// Whether the wrapped condition held at the last evaluation: a hold being measured, or one
    /// that is complete and not yet let go. @since 0.2
    bool isHolding() const { return m_holding; }
    /// How far the hold has come at the clock's current time, 0 to 1: 0 when the wrapped condition
    /// did not hold at the last evaluation (and for an infinite duration), 1 once the duration is
    /// complete. What a "hold to interact" ring draws. @since 0.2
    double getProgress() const;

    Result operator()() override;
    /// The wrapped condition's controls, mode and dead zone; false when it cannot describe itself.
    bool describe(BindingDescription& out) const override;

private:
    void resetState() override;

    bool m_continuous;
    bool m_holding;
    bool m_held;
    double m_since;
};

/// Holds when its condition was held and let go within a duration: at the first evaluation that
/// sees it not hold, when the time from the first evaluation that saw it hold is at most the
/// duration. Yields the value the wrapped condition had at its last evaluation that held.
///
/// A press and release that both fall between two evaluations are never seen. A zero duration
/// makes a tap only of a hold during which the clock did not move. The clock going back follows
/// `FrameClock`'s clock rule: the hold begins again at the new time.
///
/// Describes itself as `tap(key_r,continuous,0.2)`.
/// A copy shares what it wraps and keeps its state.
class VESK_INPUT_API TapInteraction : public TimedInteraction {
public:
    /// Does not evaluate the wrapped condition or read the clock.
    TapInteraction(SharedPtr<ActionCondition> inner, const FrameClock* clock, double seconds);
    /// @cond
    TapInteraction(const TapInteraction&) = default;
    TapInteraction& operator=(const TapInteraction&) = default;
    /// @endcond
    ~TapInteraction() override;

    /// Whether a release now would make a tap: the wrapped condition held at the last evaluation,
    /// for no longer than the duration at the clock's current time. @since 0.2
    bool isUnderWay() const;

    Result operator()() override;
    /// The wrapped condition's controls, mode and dead zone; false when it cannot describe itself.
    bool describe(BindingDescription& out) const override;

private:
    void resetState() override;

    bool m_holding;
    double m_since;
    vesk::math::Vector3 m_value;
};

/// Holds when its condition has been tapped a number of times in a row: each tap a hold let go
/// within the interval of its start, each tap after the first begun within the interval of the
/// previous tap's release. Holds at the release that completes the count, then starts counting
/// anew, so that three quick taps make one double tap, not two. Yields the value of the last tap.
///
/// A hold longer than the interval, or a pause longer than it, ends the series; the hold or press
/// that ended it may begin the next. A count below 1 counts as 1. The clock going back follows
/// `FrameClock`'s clock rule: the hold or pause under way begins again at the new time.
///
/// Describes itself as `multi_tap(key_space,continuous,2,0.3)`: the wrapped condition's text,
/// the count, then the interval.
/// A copy shares what it wraps and keeps its state.
class VESK_INPUT_API MultiTapInteraction : public TimedInteraction {
public:
    /// Does not evaluate the wrapped condition or read the clock.
    MultiTapInteraction(SharedPtr<ActionCondition> inner, const FrameClock* clock, int count, double interval);
    /// @cond
    MultiTapInteraction(const MultiTapInteraction&) = default;
    MultiTapInteraction& operator=(const MultiTapInteraction&) = default;
    /// @endcond
    ~MultiTapInteraction() override;

    /// The largest count that a binding file holds; a multi-tap of a larger count describes its
    /// controls with no text, so that no file is written that would not read back.
    /// @since 0.2
    static constexpr int kMaxDescribedCount = 99;

    /// The count in use: the one given, or 1 for one below 1.
    int getCount() const { return m_count; }
    /// The taps of the series under way at the clock's current time: 0 when none is, including
    /// when the pause since the last tap, or the hold since the last press, has outlasted the
    /// interval. @since 0.2
    int getTapsDone() const;
    /// Whether a series is under way: taps done, or a press held within the interval. @since 0.2
    bool isUnderWay() const;
    /// Whether the last evaluation ended a series of taps done, its pause outlasting the interval,
    /// with the press that begins the next: a new series, though the count of taps done may read
    /// the same. @since 0.3
    bool hasBegunAgain() const { return m_begunAgain; }

    Result operator()() override;
    /// The wrapped condition's controls, mode and dead zone; false when it cannot describe itself.
    /// The text is empty when the count is above `kMaxDescribedCount`.
    bool describe(BindingDescription& out) const override;

private:
    void resetState() override;

    int m_count;
    int m_taps;
    bool m_holding;
    bool m_begunAgain;
    double m_pressedAt;
    double m_releasedAt;
    vesk::math::Vector3 m_value;
};

/// Holds at the press of its condition, then, while the condition is still held, once the delay
/// has passed and every interval after it: menu navigation that scrolls while a direction is held,
/// or auto-fire. Yields the wrapped condition's value. An optional limit caps the repeats of one
/// hold (the press not counted); 0 means none.
///
/// Repeats fall at the press's time plus the delay plus a whole number of intervals, whatever the
/// frame steps, so that a replay at any step gives the same repeats at the frames that reach
/// them. An evaluation holds once at most: a step longer than the interval skips the repeats it
/// passed rather than firing a burst. An interval of 0 (or NaN or negative) repeats at every
/// evaluation after the delay, as `hold_continuous` would; an infinite interval repeats once, at
/// the delay; a delay of 0 (or NaN or negative) puts the first repeat one interval after the
/// press; an infinite delay never repeats. The clock going back follows `FrameClock`'s clock
/// rule: the hold begins again at the new time, so that the next repeat is the delay away again;
/// the repeats already made still count towards the limit.
///
/// Describes itself as `repeat(key_down,continuous,0.4,0.1)`, or with a limit
/// `repeat_limit(key_down,continuous,0.4,0.1,5)`: the wrapped condition's text, the delay, the
/// interval, then the limit.
/// A copy shares what it wraps and keeps its state.
/// @since 0.3
class VESK_INPUT_API RepeatInteraction : public TimedInteraction {
public:
    /// The largest limit that a binding file holds. @since 0.3
    static constexpr int kMaxDescribedLimit = 9999;

    /// Does not evaluate the wrapped condition or read the clock. A limit below 0 counts as 0 (none).
    /// @since 0.3
    RepeatInteraction(SharedPtr<ActionCondition> inner, const FrameClock* clock, double delay, double interval,
                      int limit = 0);
    /// @cond
    RepeatInteraction(const RepeatInteraction&) = default;
    RepeatInteraction& operator=(const RepeatInteraction&) = default;
    /// @endcond
    ~RepeatInteraction() override;  ///< @since 0.3

    /// The delay in use before the first repeat (the duration of `TimedInteraction`). @since 0.3
    double getDelay() const { return m_duration; }
    /// The interval in use: the one given, or 0 for a NaN or negative one. @since 0.3
    double getInterval() const { return m_interval; }
    /// The limit of repeats per hold in use; 0 for none. @since 0.3
    int getLimit() const { return m_limit; }
    /// Whether the wrapped condition held at the last evaluation. @since 0.3
    bool isHolding() const { return m_holding; }
    /// The repeats made in the hold under way, the press not counted; 0 when none is. @since 0.3
    int getRepeats() const { return m_holding ? m_repeats : 0; }

    /// Evaluates the wrapped condition once and reads the clock once. @since 0.3
    Result operator()() override;
    /// The wrapped condition's controls, mode and dead zone; false when it cannot describe itself.
    /// The text is empty when the limit is above `kMaxDescribedLimit`. @since 0.3
    bool describe(BindingDescription& out) const override;

private:
    void resetState() override;

    double m_interval;
    int m_limit;
    bool m_holding;
    int m_repeats;
    double m_since;
    double m_slots;  // repeat times reached since `m_since`
};

/// Holds at the release of its condition after a hold of at least a duration: a charged shot, a
/// "hold and release" throw. Yields the value the wrapped condition had at its last evaluation
/// that held. A release before the duration makes nothing (the action's stretch is cancelled as
/// incomplete); the progress while held is what a charge meter draws.
///
/// A charge of 0 s (or NaN or negative) holds at every release, however short the hold, even one
/// during which the clock did not move: a press that acts on its release. An infinite one never
/// holds. The clock going back follows `FrameClock`'s clock rule: the hold begins again at the
/// new time.
///
/// Describes itself as `charge(key_f,continuous,1)`.
/// A copy shares what it wraps and keeps its state.
/// @since 0.3
class VESK_INPUT_API ChargeInteraction : public TimedInteraction {
public:
    /// Does not evaluate the wrapped condition or read the clock. @since 0.3
    ChargeInteraction(SharedPtr<ActionCondition> inner, const FrameClock* clock, double seconds);
    /// @cond
    ChargeInteraction(const ChargeInteraction&) = default;
    ChargeInteraction& operator=(const ChargeInteraction&) = default;
    /// @endcond
    ~ChargeInteraction() override;  ///< @since 0.3

    /// Whether the wrapped condition held at the last evaluation: a charge under way. @since 0.3
    bool isCharging() const { return m_holding; }
    /// How far the charge has come at the clock's current time, 0 to 1: 0 when none is under way
    /// (and for an infinite duration), 1 once a release would hold. @since 0.3
    double getProgress() const;

    /// Evaluates the wrapped condition once and reads the clock once. @since 0.3
    Result operator()() override;
    /// The wrapped condition's controls, mode and dead zone; false when it cannot describe itself.
    /// @since 0.3
    bool describe(BindingDescription& out) const override;

private:
    void resetState() override;

    bool m_holding;
    double m_since;
    vesk::math::Vector3 m_value;
};

/// Each press of its condition flips it between holding and not holding: a toggle in place of a
/// hold (crouch, aim, sprint) for players who cannot keep a control down. It holds at every
/// evaluation from the press that turns it on to the press that turns it off, with the value the
/// wrapped condition had at the press that turned it on. Wrap held conditions (`KAM_CONTINUOUS`
/// keys and buttons, triggers past their dead zone): a press is an evaluation that sees the
/// condition hold after one that saw it not hold.
///
/// A toggle knows only its own condition. When another binding of the same action holds it too
/// (a held pad button beside a toggled key), the action holds while either does: the other
/// binding neither flips the toggle nor turns it off, and letting it go leaves the toggle as it
/// was. Starting processing turns it off; the first evaluation after it that sees the condition
/// hold is a press. Needs no clock.
///
/// Describes itself as `toggle(key_c,continuous)`.
/// A copy shares what it wraps and keeps its state.
/// @since 0.3
class VESK_INPUT_API ToggleInteraction : public ConditionWrapper {
public:
    /// Does not evaluate the wrapped condition; starts off. @since 0.3
    explicit ToggleInteraction(SharedPtr<ActionCondition> inner);
    /// @cond
    ToggleInteraction(const ToggleInteraction&) = default;
    ToggleInteraction& operator=(const ToggleInteraction&) = default;
    /// @endcond
    ~ToggleInteraction() override;  ///< @since 0.3

    /// Whether it is on: it held at the last evaluation. @since 0.3
    bool isOn() const { return m_on; }

    /// Evaluates the wrapped condition once. @since 0.3
    Result operator()() override;
    /// The wrapped condition's controls, mode and dead zone; false when it cannot describe itself.
    /// @since 0.3
    bool describe(BindingDescription& out) const override;

private:
    void resetState() override;

    bool m_on;
    bool m_last;
    vesk::math::Vector3 m_value;
};

/// Keeps a press of its condition for up to a duration until the game takes it: jump buffering,
/// where a jump pressed just before landing still jumps when the character lands. It never holds
/// by itself: a press waits (`isWaiting`, and `ActionState::waiting` for its action) until `take`
/// (or `ActionMap::takeBufferedPress`) takes it, once, whoever asks, or until the duration passes
/// and the press expires. The next evaluation after a take holds once, with the press's value,
/// so that the action is performed in the update after the game took it; a game that takes
/// presses reads them that way, not through the action's subscribers as well.
///
/// Phases of its action: started at the press, performed in the update after the take, cancelled
/// (incomplete) when it expires. A press while another waits replaces it, its time counted anew:
/// one press is kept, not a queue. A press is kept while its age is at most the duration: a
/// duration of 0 (or NaN or negative) keeps it only until the clock moves; an infinite one until
/// it is taken. A long one, such as 10^6 s, is kept as given: the press waits until taken or
/// until processing starts again (a map's `start`), which forgets it, so that a game stops and
/// starts its map to drop a press across a change of scene. The clock going back follows
/// `FrameClock`'s clock rule: the press's age begins again at the new time.
///
/// Describes itself as `buffer(key_space,continuous,0.15)`.
/// A copy shares what it wraps and keeps its state, a waiting press included.
/// @since 0.3
class VESK_INPUT_API BufferedPressInteraction : public TimedInteraction {
public:
    /// Does not evaluate the wrapped condition or read the clock. @since 0.3
    BufferedPressInteraction(SharedPtr<ActionCondition> inner, const FrameClock* clock, double seconds);
    /// @cond
    BufferedPressInteraction(const BufferedPressInteraction&) = default;
    BufferedPressInteraction& operator=(const BufferedPressInteraction&) = default;
    /// @endcond
    ~BufferedPressInteraction() override;  ///< @since 0.3

    /// Whether a press waits to be taken at the clock's current time. @since 0.3
    bool isWaiting() const;
    /// Takes the waiting press: true once per press, whoever asks first; false when none waits.
    /// The next evaluation holds with the press's value. @since 0.3
    bool take();
    /// Whether a press was taken and the next evaluation is to hold for it. @since 0.3
    bool isTaken() const { return m_taken; }

    /// Evaluates the wrapped condition once and reads the clock once. @since 0.3
    Result operator()() override;
    /// The wrapped condition's controls, mode and dead zone; false when it cannot describe itself.
    /// @since 0.3
    bool describe(BindingDescription& out) const override;

private:
    void resetState() override;

    bool m_waiting;
    bool m_taken;
    bool m_last;
    double m_pressedAt;
    vesk::math::Vector3 m_value;
};

/// Holds only while another condition, such as a modifier key, also holds: "Ctrl+S" is a chord
/// of `key_s` pressed with `key_lcontrol` continuous. Yields the wrapped condition's value.
///
/// Both conditions are evaluated at every evaluation, the modifier first, so that the edge state
/// of each follows its device; a press of S made before Ctrl goes down is therefore used up and
/// does not fire when Ctrl follows. A null modifier never holds. Start and stop reach both.
///
/// Describes itself as `chord(key_s,pressed,key_lcontrol,continuous)`: the wrapped condition's
/// text, then the modifier's.
/// A copy shares what it wraps and keeps its state.
class VESK_INPUT_API ChordInteraction : public ConditionWrapper {
public:
    /// Does not evaluate either condition.
    ChordInteraction(SharedPtr<ActionCondition> inner, SharedPtr<ActionCondition> modifier);
    /// @cond
    ChordInteraction(const ChordInteraction&) = default;
    ChordInteraction& operator=(const ChordInteraction&) = default;
    /// @endcond
    ~ChordInteraction() override;

    /// The modifier; null when none was given.
    const SharedPtr<ActionCondition>& getModifier() const { return m_modifier; }

    Result operator()() override;
    /// Forwards to the wrapped condition, then to the modifier.
    void onStopConditionProcessing() override;
    /// Forwards to the wrapped condition, then to the modifier.
    void onStartConditionProcessing() override;
    /// The wrapped condition's controls followed by the modifier's, with the wrapped condition's
    /// mode and dead zone; false when either cannot describe itself.
    bool describe(BindingDescription& out) const override;

private:
    SharedPtr<ActionCondition> m_modifier;
};

/// Holds when its steps go down one after the other, each within an interval of the one before:
/// a fighting-game motion (down, down-forward, forward, then punch) or "up up down down". A step
/// goes down at the first evaluation that sees its condition hold after one that saw it not
/// hold; the combo holds at the evaluation at which the last step goes down, with that step's
/// value, and then waits for its first step again.
///
/// Every step is evaluated at every evaluation, in order, so that the edge state of each follows
/// its device; wrap held (`KAM_CONTINUOUS`) conditions. When the expected step goes down the
/// series moves on; when another step goes down instead, or the interval passes without the
/// expected one, the series ends, and a first step going down at that evaluation begins the next.
/// A step that is held down from before counts only once it goes down again: one held at a start
/// (the map's, a layer's enabling, a binding made on a running map) or when its pad comes back.
///
/// The interval: a NaN or negative one counts as 0 (every step in the frame of the last); an
/// infinite one never ends a series. The clock going back follows `FrameClock`'s clock rule: the
/// window since the last step begins again at the new time. Null steps never go down; a combo of
/// no steps never holds.
///
/// Describes itself as `combo(key_down,continuous,key_right,continuous,key_p,continuous,0.2)`:
/// the steps' texts, then the interval. A copy shares the steps and keeps its state.
/// @since 0.2
class VESK_INPUT_API ComboInteraction : public ActionCondition {
public:
    /// Does not evaluate the steps or read the clock; the clock is not owned and may be null
    /// (the time then stays 0).
    /// @since 0.2
    ComboInteraction(std::vector<SharedPtr<ActionCondition>> steps, const FrameClock* clock, double interval);
    /// @cond
    ComboInteraction(const ComboInteraction&) = default;
    ComboInteraction& operator=(const ComboInteraction&) = default;
    /// @endcond
    ~ComboInteraction() override;  ///< @since 0.2

    /// The number of steps. @since 0.2
    std::size_t getStepCount() const { return m_steps.size(); }
    /// The step at `index`, in order; null at or beyond the count. @since 0.2
    SharedPtr<ActionCondition> getStep(std::size_t index) const;
    /// The interval in use: the one given, or 0 for a NaN or negative one. @since 0.2
    double getInterval() const { return m_interval; }
    /// How many steps of the current series have gone down (0 when none is under way). @since 0.2
    std::size_t getStepsDone() const { return m_done; }
    /// Whether the last evaluation ended a series under way (late, or broken by another step) with
    /// a first step that begins the next: a new series, though `getStepsDone` may read 1 before
    /// and after. @since 0.3
    bool hasBegunAgain() const { return m_begunAgain; }
    /// Replaces the clock (null allowed); the series under way stays. @since 0.2
    void setClock(const FrameClock* clock) { m_clock = clock; }

    /// Evaluates every step in order. @since 0.2
    Result operator()() override;
    /// Forwards to every step. @since 0.2
    void onStopConditionProcessing() override;
    /// Forwards to every step, then forgets the series and evaluates every step once: a step
    /// that holds then is held from before. @since 0.2
    void onStartConditionProcessing() override;
    /// The steps' controls in order, the first step's mode and dead zone; false when a step is
    /// null or cannot describe itself. @since 0.2
    bool describe(BindingDescription& out) const override;

private:
    std::vector<SharedPtr<ActionCondition>> m_steps;
    std::vector<unsigned char> m_held;                   // whether each step held at the last evaluation, or may have
    std::vector<const JoystickActionCondition*> m_pads;  // the pad condition of each step, or null
    const FrameClock* m_clock;
    double m_interval;
    std::size_t m_done;
    double m_lastAt;
    bool m_begunAgain;
};

}  // namespace input
}  // namespace vesk
