/// @file vesk/input/touch_conditions.h
/// Conditions on touch screens: gestures in regions of the screen (tap, hold, double tap, drag,
/// swipes, pinch, rotate, two-finger tap) and on-screen controls (a stick and buttons) that the
/// game can draw.
///
/// Threads: a condition is evaluated, and its state asked, from the game's thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include <vesk/base/vector3.h>
#include <vesk/input/action_conditions.h>
#include <vesk/input/action_id.h>
#include <vesk/input/export.h>
#include <vesk/input/touch_devices.h>

namespace vesk {
namespace input {

class ActionMap;
class FrameClock;

/// A rectangle of the screen in fractions of it: x and y of one corner, then width and height
/// (`touch_tap(0.5,0,0.5,0.5)` is the top right quarter). A finger is in it when where it
/// touched lies in it.
///
/// The rules, which `touchRegion` applies: a negative width or height counts from the other
/// edge, so that swapped corners name the same rectangle; the part outside the screen is cut
/// off; a region of no area (zero width or height, or wholly off the screen), or with a NaN or
/// infinite number, holds no finger. The right and bottom edges belong to a region only where
/// they are the screen's own, so that regions side by side never share a finger.
/// @since 0.3
struct VESK_INPUT_API TouchRegion {
    float x = 0.0f;       ///< the left edge
    float y = 0.0f;       ///< the top edge
    float width = 1.0f;   ///< across
    float height = 1.0f;  ///< down

    /// Whether the point (in fractions of the screen) lies in the region, as the rules above say;
    /// the region should be one that `touchRegion` made.
    /// @since 0.3
    bool contains(float px, float py) const;
    /// Whether the region holds any point at all.
    /// @since 0.3
    bool isEmpty() const { return !(width > 0.0f && height > 0.0f); }
    /// Whether the region is the whole screen.
    /// @since 0.3
    bool isWholeScreen() const { return x == 0.0f && y == 0.0f && width == 1.0f && height == 1.0f; }
    /// True when all four numbers are equal.
    /// @since 0.3
    bool operator==(const TouchRegion& other) const {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
    /// True when any of the four numbers differs.
    /// @since 0.3
    bool operator!=(const TouchRegion& other) const { return !(*this == other); }
};

/// The region of those numbers under the rules of `TouchRegion`: corners put in order, cut to
/// the screen; (0, 0, 0, 0) for one with a NaN or infinite number or wholly off the screen.
/// @since 0.3
VESK_INPUT_API TouchRegion touchRegion(float x, float y, float width, float height);

/// The gestures of `TouchGestureCondition`, each with its binding-file name.
/// @since 0.3
enum TouchGesture : int {
    TG_TAP = 0,             ///< touch_tap: a finger touches and lifts soon, without moving
    TG_HOLD = 1,            ///< touch_hold: a finger stays down without moving
    TG_DOUBLE_TAP = 2,      ///< touch_double_tap: two taps soon after each other, near each other
    TG_SWIPE_LEFT = 3,      ///< touch_swipe_left: a finger moves quickly leftwards
    TG_SWIPE_RIGHT = 4,     ///< touch_swipe_right
    TG_SWIPE_UP = 5,        ///< touch_swipe_up
    TG_SWIPE_DOWN = 6,      ///< touch_swipe_down
    TG_TWO_FINGER_TAP = 7,  ///< touch_two_finger_tap: two fingers touch and lift soon, together
    TG_DRAG = 8,            ///< touch_drag: a finger's movement, as mouse look gives it
    TG_PINCH = 9,           ///< touch_pinch: two fingers' spread, as a scale
    TG_ROTATE = 10,         ///< touch_rotate: two fingers' turn, as an angle
};

/// The base of the touch conditions: the touch screen, which it does not own (null allowed:
/// the condition then never holds), and the region whose fingers are the condition's.
///
/// A finger is the condition's when it touched inside the region and not inside one of the
/// taken regions: those that a menu layer above watches (`ActionMapLayers` sets them), so that
/// a finger that touched the menu stays the menu's.
/// A copy keeps the remembered state.
/// @since 0.3
class VESK_INPUT_API TouchActionCondition : public ActionCondition {
public:
    /// @cond
    TouchActionCondition(const TouchActionCondition&) = default;
    TouchActionCondition& operator=(const TouchActionCondition&) = default;
    /// @endcond
    ~TouchActionCondition() override;

    /// The touch screen given at construction; null for none.
    /// @since 0.3
    TouchDevice* getTouchDevice() const { return m_device; }
    /// The region, as `touchRegion` made it.
    /// @since 0.3
    const TouchRegion& getRegion() const { return m_region; }
    /// The regions whose fingers are not the condition's, even inside its own region.
    /// @since 0.3
    const std::vector<TouchRegion>& getTakenRegions() const { return m_taken; }
    /// Replaces the taken regions; fingers already the condition's stay its own.
    /// @since 0.3
    void setTakenRegions(std::vector<TouchRegion> regions) { m_taken = std::move(regions); }
    /// Whether a finger that touched at (x, y) would be the condition's.
    /// @since 0.3
    bool takesFingerAt(float x, float y) const;

protected:
    /// Keeps the device (null allowed) and the region, made by `touchRegion`.
    TouchActionCondition(TouchDevice* device, const TouchRegion& region);
    /// Says whether an evaluation that finds no finger on the screen would hold nothing and
    /// change nothing (no finger followed, no gesture under way, nothing to release): an action
    /// map then decides such an evaluation without calling `operator()`. True at construction;
    /// each condition says it again whenever its state changes.
    void setResting(bool resting) { m_resting = resting; }

    TouchDevice* m_device;  ///< not owned; null for none
    TouchRegion m_region;   ///< whose fingers are the condition's

private:
    friend struct detail::ConditionAccess;  // the action map decides a quiet screen without a call

    std::vector<TouchRegion> m_taken;
    bool m_resting = true;
};

/// Holds on a gesture of the condition's fingers, timed by the game's clock. Distances are in
/// fractions of the screen's shorter side (`touchAspectOf`), times in the clock's seconds.
///
/// - `TG_TAP` holds at the evaluation that sees a finger lift that was down for at most
///   `kTapTime` and moved at most `kTapSlop` from where it touched; the value is where it lifted,
///   (x, y, 0) in fractions of the screen. A touch too quick for one update is a tap too.
/// - `TG_HOLD` holds at every evaluation while a finger has been down for `kHoldTime` or more
///   without moving more than `kTapSlop`; the value is where it is.
/// - `TG_DOUBLE_TAP` holds at a tap that follows a tap within `kDoubleTapTime` (from lift to
///   lift) and `kDoubleTapDistance`; the value is where the second lifted. A third tap starts over.
/// - The swipes hold once per finger, at the evaluation at which it is first `kSwipeDistance` or
///   more from where it touched, in the swipe's direction more than across it, within
///   `kSwipeTime` of touching; the value is the movement from where it touched, (dx, dy, 0).
/// - `TG_TWO_FINGER_TAP` holds when two fingers, and no more, touched, were down together and
///   have all lifted within `kTapTime` of the first touch, neither moving more than `kTapSlop`;
///   the value is the midpoint of where they touched.
/// - `TG_DRAG` holds while the oldest of the condition's fingers moves: the value is its movement
///   since the last evaluation (since it touched, for a new finger), (dx, dy, 0), x to the right
///   and y down, as mouse look gives it. It needs no clock.
/// - `TG_PINCH` and `TG_ROTATE` follow the two oldest of the condition's fingers that are down:
///   pinch holds while their distance changes, its value (f, 0, 0) the distance now over the
///   distance at the last evaluation (above 1 as they spread); rotate holds while the line
///   between them turns, its value (a, 0, 0) the turn in radians since the last evaluation,
///   positive clockwise on the screen. A new pair starts with no change. They need no clock.
///
/// The clock follows the frame clock's rule: when it goes back, a measurement under way (a
/// finger's time down, the double tap's window) begins again at the new time. Without a clock
/// the timed gestures hold nothing (a binding file's line binds nothing without one).
/// A copy keeps the remembered state.
/// @since 0.3
class VESK_INPUT_API TouchGestureCondition : public TouchActionCondition {
public:
    /// The longest a tap's finger stays down, in seconds.
    /// @since 0.3
    static constexpr double kTapTime = 0.3;
    /// The furthest a tap's or a hold's finger moves, in fractions of the shorter side.
    /// @since 0.3
    static constexpr float kTapSlop = 0.04f;
    /// How long a hold's finger stays down before it holds, in seconds.
    /// @since 0.3
    static constexpr double kHoldTime = 0.5;
    /// The longest from one tap's lift to the next for a double tap, in seconds.
    /// @since 0.3
    static constexpr double kDoubleTapTime = 0.35;
    /// The furthest apart the taps of a double tap are, in fractions of the shorter side.
    /// @since 0.3
    static constexpr float kDoubleTapDistance = 0.1f;
    /// How far a swipe's finger moves, in fractions of the shorter side.
    /// @since 0.3
    static constexpr float kSwipeDistance = 0.15f;
    /// The longest a swipe takes from touching, in seconds.
    /// @since 0.3
    static constexpr double kSwipeTime = 0.5;

    /// Does not call the device or read the clock; neither is owned, both may be null.
    /// @since 0.3
    TouchGestureCondition(TouchDevice* device, TouchGesture gesture, const FrameClock* clock,
                          const TouchRegion& region = TouchRegion());
    /// @cond
    TouchGestureCondition(const TouchGestureCondition&) = default;
    TouchGestureCondition& operator=(const TouchGestureCondition&) = default;
    /// @endcond
    ~TouchGestureCondition() override;

    /// The gesture in use.
    /// @since 0.3
    TouchGesture getGesture() const { return m_gesture; }
    /// The clock in use; null for none.
    /// @since 0.3
    const FrameClock* getClock() const { return m_clock; }
    /// Whether the gesture needs the clock (every one but drag, pinch and rotate).
    /// @since 0.3
    static bool isTimed(TouchGesture gesture);

    /// Asks the device for its fingers once, and the clock once. A gesture outside `TG_TAP` to
    /// `TG_ROTATE` never holds.
    /// @since 0.3
    Result operator()() override;
    /// Forgets what it saw.
    /// @since 0.3
    void onStopConditionProcessing() override;
    /// Forgets what it saw: fingers down now are not the condition's (nor a drag's until they
    /// lift), so that a finger held across a start makes no gesture.
    /// @since 0.3
    void onStartConditionProcessing() override;
    /// Describes a `CTL_TOUCH_GESTURE` control (`CTL_TOUCH_MOTION` for drag, pinch and rotate;
    /// the gesture in `index`); the text is the gesture's name ("touch_tap"), with the region
    /// after it where it is not the whole screen ("touch_tap(0.5,0,0.5,0.5)").
    /// @since 0.3
    bool describe(BindingDescription& out) const override;

private:
    struct Tracked {
        std::int64_t id;
        double start;
        float travel;  // the furthest from where it touched, in shorter sides
        bool swiped;
    };

    void forget();
    Result evaluate(double now, std::size_t count);

    TouchGesture m_gesture;
    const FrameClock* m_clock;
    std::vector<Tracked> m_tracked;
    double m_lastTime = 0.0;  // NaN before the first timed evaluation
    // The last tap of a double tap's first half.
    bool m_hasTap = false;
    double m_tapTime = 0.0;
    float m_tapX = 0.0f;
    float m_tapY = 0.0f;
    // The two-finger tap's group of fingers, from the first touch to the last lift.
    bool m_group = false;
    bool m_groupSpoilt = false;
    bool m_groupTogether = false;
    int m_groupCount = 0;
    double m_groupStart = 0.0;
    float m_groupX = 0.0f;
    float m_groupY = 0.0f;
    // What drag, pinch and rotate follow, as last seen.
    std::int64_t m_first = 0;
    std::int64_t m_second = 0;
    bool m_hasFirst = false;
    bool m_hasPair = false;
    float m_lastX = 0.0f;
    float m_lastY = 0.0f;
    float m_lastSpread = 0.0f;
    float m_lastAngle = 0.0f;
};

/// What an on-screen stick shows, in fractions of the screen, for the game to draw it.
/// @since 0.3
struct VESK_INPUT_API TouchStickState {
    /// Whether a finger holds the stick.
    bool active = false;
    float centreX = 0.0f;  ///< the stick's centre, across
    float centreY = 0.0f;  ///< the stick's centre, down
    float knobX = 0.0f;    ///< the knob, across: the finger, kept within the radius
    float knobY = 0.0f;    ///< the knob, down
    /// The radius, as a fraction of the screen's width (`radiusY` of its height), for an
    /// ellipse that is round on the screen.
    float radiusX = 0.0f;
    float radiusY = 0.0f;  ///< the radius as a fraction of the screen's height
    /// The stick's value, as its condition last gave it ((0, 0, 0) inside the dead zone).
    vesk::math::Vector3 value;
};

/// An on-screen stick: a finger that touches inside the region drives it, and the value is the
/// finger's offset from the centre over the radius, as a pad's stick gives it: x to the right,
/// y down, the length capped at 1 and rescaled from a round dead zone (`pad_left_stick`'s
/// rules). The centre is the region's centre (fixed), or where the finger touched (floating).
///
/// The stick's finger is the first of its fingers that touches while it has none; it stays the
/// stick's until it lifts, wherever it moves, and no other finger drives the stick meanwhile. A
/// finger that touched outside the region (on a button beside it) never becomes the stick's,
/// even when it moves onto it. The radius is in fractions of the screen's shorter side (NaN or
/// not positive: `kDefaultRadius`); the dead zone as the pad sticks take it. The condition holds
/// while the value is past the dead zone; the mode is always continuous.
/// A copy keeps the remembered state.
/// @since 0.3
class VESK_INPUT_API TouchStickCondition : public TouchActionCondition {
public:
    /// The radius of a stick that gives none, in fractions of the shorter side.
    /// @since 0.3
    static constexpr float kDefaultRadius = 0.1f;
    /// The dead zone of a stick that gives none.
    /// @since 0.3
    static constexpr float kDefaultDeadZone = 0.1f;

    /// Does not call the device (null allowed; not owned).
    /// @since 0.3
    TouchStickCondition(TouchDevice* device, const TouchRegion& region, float radius = kDefaultRadius,
                        float deadZone = kDefaultDeadZone, bool floating = true);
    /// @cond
    TouchStickCondition(const TouchStickCondition&) = default;
    TouchStickCondition& operator=(const TouchStickCondition&) = default;
    /// @endcond
    ~TouchStickCondition() override;

    /// The radius in use.
    /// @since 0.3
    float getRadius() const { return m_radius; }
    /// The dead zone in use.
    /// @since 0.3
    float getDeadZone() const { return m_deadZone; }
    /// Whether the centre floats to where the finger touched.
    /// @since 0.3
    bool isFloating() const { return m_floating; }
    /// What the stick showed at its last evaluation; at rest, centred in its region, before any.
    /// @since 0.3
    TouchStickState getState() const;

    /// Asks the device for its fingers once.
    /// @since 0.3
    Result operator()() override;
    /// Lets go of the finger.
    /// @since 0.3
    void onStopConditionProcessing() override;
    /// Lets go of the finger; one down now does not become the stick's.
    /// @since 0.3
    void onStartConditionProcessing() override;
    /// Describes a `CTL_TOUCH_STICK` control with the dead zone; the text is
    /// "touch_stick(x,y,w,h,radius,dead zone,floating)" ("fixed" for a fixed centre).
    /// @since 0.3
    bool describe(BindingDescription& out) const override;

private:
    void letGo();
    Result follow();

    float m_radius;
    float m_deadZone;
    bool m_floating;
    bool m_hasFinger = false;
    std::int64_t m_finger = 0;
    // Fingers down at a start, which never become the stick's.
    std::vector<std::int64_t> m_ignored;
    TouchStickState m_state;
};

/// An on-screen button: down while a finger that touched inside its region is down (a touch too
/// quick for one update counts as down in that update), wherever the finger moves; a finger is
/// the button's from the evaluation that sees it touch until it lifts; pressed,
/// released and continuous as a pad's button (`pad_a`'s rules, pressed by default in a file).
/// A copy keeps the remembered state.
/// @since 0.3
class VESK_INPUT_API TouchButtonCondition : public TouchActionCondition {
public:
    /// Does not call the device (null allowed; not owned).
    /// @since 0.3
    TouchButtonCondition(TouchDevice* device, const TouchRegion& region, KeyboardActionMode mode);
    /// @cond
    TouchButtonCondition(const TouchButtonCondition&) = default;
    TouchButtonCondition& operator=(const TouchButtonCondition&) = default;
    /// @endcond
    ~TouchButtonCondition() override;

    /// The mode in use.
    /// @since 0.3
    KeyboardActionMode getMode() const { return m_mode; }
    /// Whether the button was down at its last evaluation, for drawing it pressed.
    /// @since 0.3
    bool isPressed() const { return m_pressed; }

    /// Asks the device for its fingers once. A mode outside 0 to 3 never holds.
    /// @since 0.3
    Result operator()() override;
    /// Nothing to do: the button is asked anew.
    /// @since 0.3
    void onStopConditionProcessing() override;
    /// Lets go of its fingers: those down now do not hold it, so that a finger held across a
    /// start is no press.
    /// @since 0.3
    void onStartConditionProcessing() override;
    /// Describes a `CTL_TOUCH_BUTTON` control with the mode; the text is
    /// "touch_button(x,y,w,h,mode)", or "touch_button,mode" for the whole screen.
    /// @since 0.3
    bool describe(BindingDescription& out) const override;

private:
    KeyboardActionMode m_mode;
    bool m_lastState = false;
    bool m_pressed = false;
    // The ids of the fingers that touched it and are down.
    std::vector<std::int64_t> m_own;
};

/// One on-screen control of a map, for drawing it: its action and its condition, of which one is
/// set. The pointers are valid while the binding stays in the map.
/// @since 0.3
struct VESK_INPUT_API OnScreenControl {
    ActionId action = ACTIONID_NONE;               ///< the action it is bound to
    const TouchStickCondition* stick = nullptr;    ///< the stick; null for a button
    const TouchButtonCondition* button = nullptr;  ///< the button; null for a stick
};

/// The on-screen sticks and buttons bound in `map`, by themselves or inside the library's
/// interactions, composites and options (`hold(touch_button(...),0.5)`), in the order
/// `ActionMap::listBindings` lists them (a line on several touch screens gives one per screen).
/// @since 0.3
VESK_INPUT_API std::vector<OnScreenControl> onScreenControlsOf(const ActionMap& map);

}  // namespace input
}  // namespace vesk
