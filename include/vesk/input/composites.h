// vesk/input/composites.h
// Composites (an axis from two conditions, a vector from four) and modifiers of a condition's value.
#pragma once

#include <array>
#include <cstddef>

#include <vesk/base/shared_ptr.h>
#include <vesk/base/vector3.h>
#include <vesk/input/action_conditions.h>
#include <vesk/input/export.h>

// The library is single-threaded: composites and modifiers are evaluated from the game's thread only.

namespace vesk {
namespace input {

/// The base of the composites: up to four parts, each any condition (null allowed: a null part
/// never holds). Every evaluation evaluates every part once, in the order given, so that the edge
/// state of each follows its device; start and stop reach every part in that order.
///
/// A part that holds counts with its strength: the length of its value, capped at 1, so a key or
/// button counts 1 and an axis condition its rescaled deflection; a NaN length counts 0. Copies
/// share the parts, as wrappers share what they wrap.
class VESK_INPUT_API CompositeCondition : public ActionCondition {
public:
    CompositeCondition(const CompositeCondition&) = default;             ///< Shares the parts.
    CompositeCondition& operator=(const CompositeCondition&) = default;  ///< Shares the parts.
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
class VESK_INPUT_API AxisComposite : public CompositeCondition {
public:
    /// Does not evaluate or start the parts.
    AxisComposite(SharedPtr<ActionCondition> negative, SharedPtr<ActionCondition> positive);
    AxisComposite(const AxisComposite&) = default;             ///< Shares the parts.
    AxisComposite& operator=(const AxisComposite&) = default;  ///< Shares the parts.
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
class VESK_INPUT_API VectorComposite : public CompositeCondition {
public:
    /// Does not evaluate or start the parts.
    VectorComposite(SharedPtr<ActionCondition> up, SharedPtr<ActionCondition> down, SharedPtr<ActionCondition> left,
                    SharedPtr<ActionCondition> right);
    VectorComposite(const VectorComposite&) = default;             ///< Shares the parts.
    VectorComposite& operator=(const VectorComposite&) = default;  ///< Shares the parts.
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
class VESK_INPUT_API ScaleModifier : public ConditionWrapper {
public:
    /// Does not evaluate the wrapped condition.
    ScaleModifier(SharedPtr<ActionCondition> inner, const vesk::math::Vector3& factors);
    ScaleModifier(const ScaleModifier&) = default;             ///< Shares the wrapped condition.
    ScaleModifier& operator=(const ScaleModifier&) = default;  ///< Shares the wrapped condition.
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
class VESK_INPUT_API InvertModifier : public ConditionWrapper {
public:
    /// Does not evaluate the wrapped condition.
    InvertModifier(SharedPtr<ActionCondition> inner, bool x, bool y = false, bool z = false);
    InvertModifier(const InvertModifier&) = default;             ///< Shares the wrapped condition.
    InvertModifier& operator=(const InvertModifier&) = default;  ///< Shares the wrapped condition.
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
class VESK_INPUT_API ClampModifier : public ConditionWrapper {
public:
    /// Does not evaluate the wrapped condition.
    ClampModifier(SharedPtr<ActionCondition> inner, float lower, float upper);
    ClampModifier(const ClampModifier&) = default;             ///< Shares the wrapped condition.
    ClampModifier& operator=(const ClampModifier&) = default;  ///< Shares the wrapped condition.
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
class VESK_INPUT_API DeadZoneModifier : public ConditionWrapper {
public:
    /// Does not evaluate the wrapped condition.
    DeadZoneModifier(SharedPtr<ActionCondition> inner, float deadZone, DeadZoneShape shape = DZS_AXIAL);
    DeadZoneModifier(const DeadZoneModifier&) = default;             ///< Shares the wrapped condition.
    DeadZoneModifier& operator=(const DeadZoneModifier&) = default;  ///< Shares the wrapped condition.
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

}  // namespace input
}  // namespace vesk
