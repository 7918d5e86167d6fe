/// @file vesk/input/composites.h
/// Composites (an axis from two conditions, a vector from four) and modifiers of a condition's value.
///
/// Threads: composites and modifiers are evaluated from the game's thread only.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include <vesk/base/shared_ptr.h>
#include <vesk/base/vector3.h>
#include <vesk/input/action_conditions.h>
#include <vesk/input/export.h>

namespace vesk {
namespace input {

class FrameClock;

/// The base of the composites: up to four parts, each any condition (null allowed: a null part
/// never holds). Every evaluation evaluates every part once, in the order given, so that the edge
/// state of each follows its device; start and stop reach every part in that order.
///
/// A part that holds counts with its strength: the length of its value, capped at 1, so a key or
/// button counts 1 and an axis condition its rescaled deflection; a NaN length counts 0. Copies
/// share the parts, as wrappers share what they wrap.
class VESK_INPUT_API CompositeCondition : public ActionCondition {
public:
    /// @cond
    CompositeCondition(const CompositeCondition&) = default;
    CompositeCondition& operator=(const CompositeCondition&) = default;
    /// @endcond
    ~CompositeCondition() override;

    /// The number of parts: 2 for an axis, 4 for a vector.
    std::size_t getPartCount() const { return m_count; }
    /// The part at `index`, in the constructor's order; null for an index at or beyond the count.
    SharedPtr<ActionCondition> getPart(std::size_t index) const;

    /// Forwards to every part.
    void onStopConditionProcessing() override;
    /// Forwards to every part.
    void onStartConditionProcessing() override;

protected:
    /// A composite of `count` parts (2 or 4), all null until the derived constructor sets them.
    explicit CompositeCondition(std::size_t count) : m_count(count) {}

    /// Does nothing: the library tells how to evaluate each part at every evaluation. Kept so
    /// that a composite of the game's own that calls it still builds.
    /// @since 0.2
    [[deprecated("the parts need no classifying")]] void classifyParts() {}

    /// The parts' controls in order, the first part's mode and dead zone, and the text
    /// `name(first text,second text,...)`; false when a part is null or cannot describe itself.
    bool describeParts(const char* name, BindingDescription& out) const;

    std::array<SharedPtr<ActionCondition>, 4> m_parts;  ///< the parts; those from `m_count` on stay null
    std::size_t m_count;                                ///< how many parts the composite has
};

/// A 1D axis from two conditions: holds while either holds, with the value (p - n, 0, 0), p and n
/// the strengths of the positive and the negative part, so from -1 to 1. Both held fully gives 0
/// (and still holds).
///
/// Describes itself as `axis(key_a,continuous,key_d,continuous)`: the negative part's text, then
/// the positive's.
/// A copy shares the parts.
class VESK_INPUT_API AxisComposite : public CompositeCondition {
public:
    /// Does not evaluate or start the parts.
    AxisComposite(SharedPtr<ActionCondition> negative, SharedPtr<ActionCondition> positive);
    /// @cond
    AxisComposite(const AxisComposite&) = default;
    AxisComposite& operator=(const AxisComposite&) = default;
    /// @endcond
    ~AxisComposite() override;

    /// Evaluates the negative part, then the positive.
    Result operator()() override;
    /// Both parts' controls, negative first; false when a part cannot describe itself.
    bool describe(BindingDescription& out) const override;
};

/// A 2D vector from four conditions: holds while any of them holds, with the value (x, y, 0),
/// x = right - left and y = down - up (the parts' strengths), shortened to length 1 when longer,
/// so that diagonals are no faster than straight moves. The y axis points down, as a standard
/// gamepad's stick and the mouse report it, so that a move action bound to W, A, S and D and to a
/// stick gets the same values. Opposite parts held together cancel; all four give (0, 0, 0).
///
/// Describes itself as `vector(key_w,continuous,key_s,continuous,key_a,continuous,key_d,continuous)`:
/// up, down, left and right.
/// A copy shares the parts.
class VESK_INPUT_API VectorComposite : public CompositeCondition {
public:
    /// Does not evaluate or start the parts.
    VectorComposite(SharedPtr<ActionCondition> up, SharedPtr<ActionCondition> down, SharedPtr<ActionCondition> left,
                    SharedPtr<ActionCondition> right);
    /// @cond
    VectorComposite(const VectorComposite&) = default;
    VectorComposite& operator=(const VectorComposite&) = default;
    /// @endcond
    ~VectorComposite() override;

    /// Evaluates up, down, left and right, in that order.
    Result operator()() override;
    /// The four parts' controls in that order; false when a part cannot describe itself.
    bool describe(BindingDescription& out) const override;
};

/// Multiplies the wrapped condition's value by a factor per component. Holds when the wrapped
/// condition holds. A component that comes out NaN (such as 0 times an infinite factor) is 0.
///
/// Describes itself as `scale(mouse_move,2,2,1)`.
/// A copy shares the wrapped condition.
class VESK_INPUT_API ScaleModifier : public ConditionWrapper {
public:
    /// Does not evaluate the wrapped condition.
    ScaleModifier(SharedPtr<ActionCondition> inner, const vesk::math::Vector3& factors);
    /// @cond
    ScaleModifier(const ScaleModifier&) = default;
    ScaleModifier& operator=(const ScaleModifier&) = default;
    /// @endcond
    ~ScaleModifier() override;

    /// The factor of each component, as given.
    const vesk::math::Vector3& getFactors() const { return m_factors; }

    Result operator()() override;
    /// The wrapped condition's description; false when it cannot describe itself.
    bool describe(BindingDescription& out) const override;

private:
    vesk::math::Vector3 m_factors;
};

/// Negates chosen components of the wrapped condition's value, such as y for an inverted look.
/// Holds when the wrapped condition holds; a NaN component is 0.
///
/// Describes itself as `invert(mouse_move,y)`: the inverted components' letters ("x", "xy",
/// "xyz", ...), none for none.
/// A copy shares the wrapped condition.
class VESK_INPUT_API InvertModifier : public ConditionWrapper {
public:
    /// Does not evaluate the wrapped condition.
    InvertModifier(SharedPtr<ActionCondition> inner, bool x, bool y = false, bool z = false);
    /// @cond
    InvertModifier(const InvertModifier&) = default;
    InvertModifier& operator=(const InvertModifier&) = default;
    /// @endcond
    ~InvertModifier() override;

    bool invertsX() const { return m_signs.x < 0.0f; }  ///< Whether x changes sign.
    bool invertsY() const { return m_signs.y < 0.0f; }  ///< Whether y changes sign.
    bool invertsZ() const { return m_signs.z < 0.0f; }  ///< Whether z changes sign.

    Result operator()() override;
    /// The wrapped condition's description; false when it cannot describe itself.
    bool describe(BindingDescription& out) const override;

private:
    vesk::math::Vector3 m_signs;
};

/// Clamps every component of the wrapped condition's value to a range. Holds when the wrapped
/// condition holds. Bounds given the wrong way round are swapped; a NaN bound is no bound on its
/// side; a NaN component comes out as 0, clamped.
///
/// Describes itself as `clamp(pad_left_stick,continuous,0.2,-0.5,0.5)`.
/// A copy shares the wrapped condition.
class VESK_INPUT_API ClampModifier : public ConditionWrapper {
public:
    /// Does not evaluate the wrapped condition.
    ClampModifier(SharedPtr<ActionCondition> inner, float lower, float upper);
    /// @cond
    ClampModifier(const ClampModifier&) = default;
    ClampModifier& operator=(const ClampModifier&) = default;
    /// @endcond
    ~ClampModifier() override;

    /// The bounds in use, after swapping; infinite for a NaN bound.
    float getLower() const { return m_lower; }
    float getUpper() const { return m_upper; }  ///< The upper bound in use, as `getLower` the lower.

    Result operator()() override;
    /// The wrapped condition's description; false when it cannot describe itself.
    bool describe(BindingDescription& out) const override;

private:
    float m_lower;
    float m_upper;
};

/// The shape of a `DeadZoneModifier`'s dead zone.
enum DeadZoneShape : int {
    DZS_AXIAL = 0,   ///< each component on its own
    DZS_RADIAL = 1,  ///< x and y together, by their length; z on its own
};

/// Applies a dead zone to the wrapped condition's value, for analog values from -1 to 1: the
/// components are clamped to that range first (NaN as 0), then each magnitude (axial) or the
/// length of (x, y) capped at 1 (radial) is rescaled from the dead zone to 1, keeping its sign
/// or direction, and is 0 inside the dead zone. Holds when the wrapped condition holds and some
/// component is past the dead zone, so that a stick at rest fires nothing.
///
/// The dead zone is taken as given, except that a negative or NaN one counts as 0; one of 1 or
/// more makes a modifier that never holds. Describes itself as `dead_zone(INNER,0.2)` or
/// `radial_dead_zone(INNER,0.2)`, with the dead zone in the description's `deadZone`.
/// A copy shares the wrapped condition.
class VESK_INPUT_API DeadZoneModifier : public ConditionWrapper {
public:
    /// Does not evaluate the wrapped condition.
    DeadZoneModifier(SharedPtr<ActionCondition> inner, float deadZone, DeadZoneShape shape = DZS_AXIAL);
    /// @cond
    DeadZoneModifier(const DeadZoneModifier&) = default;
    DeadZoneModifier& operator=(const DeadZoneModifier&) = default;
    /// @endcond
    ~DeadZoneModifier() override;

    /// The dead zone in use: the one given, or 0 for a negative or NaN one.
    float getDeadZone() const { return m_deadZone; }
    DeadZoneShape getShape() const { return m_shape; }  ///< The shape given at construction.

    /// A shape outside 0 to 1 never holds.
    Result operator()() override;
    /// The wrapped condition's controls and mode, this dead zone; false when the wrapped
    /// condition cannot describe itself.
    bool describe(BindingDescription& out) const override;

private:
    float m_deadZone;
    DeadZoneShape m_shape;
};

/// Bends the wrapped condition's value by a response curve per component: each component v
/// becomes sign(v) * |v|^e with its own exponent e, so that an exponent of 2 gives a stick fine
/// control near the centre and its full value at the edge, and 1 leaves the value as it is.
/// Holds when the wrapped condition holds; a NaN component is 0.
///
/// Exponents are clamped to `kMinExponent` to `kMaxExponent`; a NaN one counts as 1. Meant for
/// values from -1 to 1, which stay in that range; larger ones (mouse counts) grow faster.
///
/// Describes itself as `curve(pad_left_stick,continuous,0.2,2)`, or with three exponents when
/// they differ. A copy shares the wrapped condition.
/// @since 0.2
class VESK_INPUT_API ResponseCurveModifier : public ConditionWrapper {
public:
    static constexpr float kMinExponent = 0.1f;   ///< the smallest exponent in use @since 0.2
    static constexpr float kMaxExponent = 10.0f;  ///< the largest exponent in use @since 0.2

    /// Does not evaluate the wrapped condition. @since 0.2
    ResponseCurveModifier(SharedPtr<ActionCondition> inner, const vesk::math::Vector3& exponents);
    /// @cond
    ResponseCurveModifier(const ResponseCurveModifier&) = default;
    ResponseCurveModifier& operator=(const ResponseCurveModifier&) = default;
    /// @endcond
    ~ResponseCurveModifier() override;  ///< @since 0.2

    /// The exponent of each component in use, after clamping. @since 0.2
    const vesk::math::Vector3& getExponents() const { return m_exponents; }

    Result operator()() override;  ///< Evaluates the wrapped condition once. @since 0.2
    /// The wrapped condition's description; false when it cannot describe itself. @since 0.2
    bool describe(BindingDescription& out) const override;

private:
    vesk::math::Vector3 m_exponents;
};

/// Smooths the wrapped condition's value over time, as look and aim want: over the last frames
/// (the mean of the last N evaluations, an evaluation at which it did not hold counting as 0),
/// or over a time on the game's clock (at each evaluation the value moves towards the wrapped
/// condition's by 1 - exp(-dt / seconds) of the way, dt the time since the last evaluation).
/// Both depend only on the values and the clock, so a replay gives the same results.
///
/// Holds while the wrapped condition holds and, after it is let go, while the smoothed value
/// dies away: for N - 1 more evaluations over frames, until no component is 0.001 or more away
/// from 0 over time. The wrapped condition is evaluated once per evaluation.
///
/// Frame counts are clamped to 1 to `kMaxFrames`. A NaN or negative time counts as 0 (no
/// smoothing); times are clamped to `kMaxSeconds`; without a clock time stays 0. The clock going
/// back follows `FrameClock`'s clock rule (vesk/input/interactions.h): a step backwards
/// integrates nothing. NaN and infinite components count as 0.
///
/// Describes itself as `smooth(mouse_move,4)` or `smooth_time(pad_right_stick,continuous,0.2,0.1)`.
/// @since 0.2
class VESK_INPUT_API SmoothingModifier : public ConditionWrapper {
public:
    static constexpr int kMaxFrames = 64;        ///< the most frames smoothed over @since 0.2
    static constexpr double kMaxSeconds = 10.0;  ///< the longest smoothing time @since 0.2

    /// Smooths over the last `frames` evaluations; does not evaluate the wrapped condition. @since 0.2
    SmoothingModifier(SharedPtr<ActionCondition> inner, int frames);
    /// Smooths over `seconds` of `clock` (not owned; null allowed); does not evaluate the wrapped
    /// condition or read the clock. @since 0.2
    SmoothingModifier(SharedPtr<ActionCondition> inner, const FrameClock* clock, double seconds);
    SmoothingModifier(const SmoothingModifier&) =
        default;  ///< Shares the wrapped condition; copies its state. @since 0.2
    SmoothingModifier& operator=(const SmoothingModifier&) =
        default;                    ///< Shares the wrapped condition; copies its state. @since 0.2
    ~SmoothingModifier() override;  ///< @since 0.2

    /// The frame count in use; 0 when smoothing over time. @since 0.2
    int getFrames() const { return m_frames; }
    /// The time in use, in seconds; 0 when smoothing over frames. @since 0.2
    double getSeconds() const { return m_seconds; }

    Result operator()() override;  ///< Evaluates the wrapped condition once. @since 0.2
    /// The wrapped condition's description; false when it cannot describe itself. @since 0.2
    bool describe(BindingDescription& out) const override;

private:
    void resetState() override;

    const FrameClock* m_clock;
    int m_frames;
    double m_seconds;
    std::vector<vesk::math::Vector3> m_history;  // the last values over frames, a ring
    std::size_t m_next;
    int m_quietFrames;  // evaluations in a row at which the wrapped condition did not hold
    vesk::math::Vector3 m_value;
    double m_lastAt;
    bool m_started;  // over time: whether an evaluation has been made since the reset
};

}  // namespace input
}  // namespace vesk
