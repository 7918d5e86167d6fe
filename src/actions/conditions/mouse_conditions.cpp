// Mouse button, mouse movement and mouse look conditions.
#include <vesk/input/action_conditions.h>

#include <algorithm>

#include "actions/conditions/fast_path.h"

namespace vesk {
namespace input {
namespace {

using vesk::math::Vector3;

float positivePart(float v, float scale) { return v > 0.0f ? v / scale : 0.0f; }
// The sign is kept: a v of -30 on a scale of 120 gives -0.25, so callers negate the result when
// they report a magnitude.
float negativePart(float v, float scale) { return v < 0.0f ? v / scale : 0.0f; }

ActionCondition::Result holds(const Vector3& value) { return {true, value}; }

// Decides a movement d (already known to be non-zero) by axis and direction; the x and y scale
// is the horizontal span of the position range, the z scale one wheel notch.
ActionCondition::Result decideMove(MouseMoveAxis axis, MouseMoveDirection direction, const Vector3& d, float span) {
    const float z = MouseDevice::WHEEL_NOTCH;
    switch (axis) {
        case MMA_X:
            // A directed row yields a magnitude, while MMD_ANY keeps the sign: with a span of
            // 1920, a d.x of -192 gives 0.1 for MMD_NEGATIVE and -0.1 for MMD_ANY.
            if (direction == MMD_POSITIVE && d.x > 0.0f) return holds({d.x / span, 0.0f, 0.0f});
            if (direction == MMD_NEGATIVE && d.x < 0.0f) return holds({-d.x / span, 0.0f, 0.0f});
            if (direction == MMD_ANY && d.x != 0.0f) return holds({d.x / span, 0.0f, 0.0f});
            break;
        case MMA_Y:
            // The value stays in the component of its own axis, here y, and in z for the wheel
            // below.
            if (direction == MMD_POSITIVE && d.y > 0.0f) return holds({0.0f, d.y / span, 0.0f});
            if (direction == MMD_NEGATIVE && d.y < 0.0f) return holds({0.0f, -d.y / span, 0.0f});
            if (direction == MMD_ANY && d.y != 0.0f) return holds({0.0f, d.y / span, 0.0f});
            break;
        case MMA_Z:
            if (direction == MMD_POSITIVE && d.z > 0.0f) return holds({0.0f, 0.0f, d.z / z});
            if (direction == MMD_NEGATIVE && d.z < 0.0f) return holds({0.0f, 0.0f, -d.z / z});
            if (direction == MMD_ANY && d.z != 0.0f) return holds({0.0f, 0.0f, d.z / z});
            break;
        case MMA_XY: {
            const float px = positivePart(d.x, span), py = positivePart(d.y, span);
            const float nx = negativePart(d.x, span), ny = negativePart(d.y, span);
            if (direction == MMD_POSITIVE && (px > 0.0f || py > 0.5f)) return holds({px, py, 0.0f});
            // Either component is enough to hold, and one going the other way counts as 0: with a
            // span of 960, d of (-96, 48) gives 0.1 in x and nothing in y.
            if (direction == MMD_NEGATIVE && (nx < 0.0f || ny < 0.0f)) return holds(-Vector3(nx, ny, 0.0f));
            if (direction == MMD_ANY) return holds({d.x / span, d.y / span, 0.0f});
            break;
        }
        case MMA_XYZ:
            if (direction == MMD_POSITIVE)
                return holds({positivePart(d.x, span), positivePart(d.y, span), positivePart(d.z, z)});
            if (direction == MMD_NEGATIVE)
                return holds(-Vector3(negativePart(d.x, span), negativePart(d.y, span), negativePart(d.z, z)));
            if (direction == MMD_ANY) return holds({d.x / span, d.y / span, d.z / z});
            break;
    }
    // Reached when the movement is off the chosen axis or against the chosen direction, as when
    // d.x is 0 on an MMA_X row.
    return detail::kFalseResult;
}

// Decides counts along an axis of look, which has no wheel: a directed row yields the magnitude
// of the movement its way and counts the other way as 0.
ActionCondition::Result decideLook(MouseMoveAxis axis, MouseMoveDirection direction, const Vector3& counts) {
    // MMA_Z and MMA_XYZ are refused outright, even when there are counts in x or y.
    if (axis != MMA_X && axis != MMA_Y && axis != MMA_XY) return detail::kFalseResult;
    // The component off the chosen axis is zeroed first, so movement along it alone cannot pass
    // the zero test at the end.
    const float x = axis == MMA_Y ? 0.0f : counts.x;
    const float y = axis == MMA_X ? 0.0f : counts.y;
    Vector3 value;
    switch (direction) {
        case MMD_ANY:
            // Counts are passed on as they are, signed and not divided by a span as in decideMove.
            value = {x, y, 0.0f};
            break;
        case MMD_POSITIVE:
            value = {std::max(x, 0.0f), std::max(y, 0.0f), 0.0f};
            break;
        case MMD_NEGATIVE:
            // Negated before the clamp, so counts of (-7, 3) give (7, 0).
            value = {std::max(-x, 0.0f), std::max(-y, 0.0f), 0.0f};
            break;
        default:
            return detail::kFalseResult;
    }
    // Tested after the direction is applied: counts of -5 on a positive MMA_X row have become 0
    // here and do not hold.
    if (value.x == 0.0f && value.y == 0.0f) return detail::kFalseResult;
    return holds(value);
}

}  // namespace

MouseActionCondition::~MouseActionCondition() = default;

MouseButtonActionCondition::MouseButtonActionCondition(MouseDevice* mouse, MouseButton button, KeyboardActionMode mode)
    : MouseActionCondition(mouse), m_button(button), m_continuous(false), m_lastState(false), m_mode(mode) {}

MouseButtonActionCondition::~MouseButtonActionCondition() = default;

// evaluatePart makes this same ConditionAccess::holds call for a part of exactly this class, so a
// change to the decision belongs there, not here, or the two routes would differ.
ActionCondition::Result MouseButtonActionCondition::operator()() {
    return detail::ConditionAccess::holds(*this) ? detail::kTrueResult : detail::kFalseResult;
}

void MouseButtonActionCondition::onStopConditionProcessing() {}

void MouseButtonActionCondition::onStartConditionProcessing() {
    if (m_mode == KAM_CONTINUOUS || m_mouse == nullptr) return;
    // Replaces any state left from before processing started with the button's present one;
    // continuous mode returns above and leaves m_lastState alone.
    m_lastState = m_mouse->isButtonDown(m_button);
}

// Starting from the mouse's present position keeps the first evaluation from reporting the whole
// distance from the origin as movement.
MouseMoveActionCondition::MouseMoveActionCondition(MouseDevice* mouse, MouseMoveAxis axis, MouseMoveDirection direction,
                                                   bool continuous)
    : MouseActionCondition(mouse),
      m_axis(axis),
      m_direction(direction),
      m_lastPosition(mouse != nullptr ? mouse->getPosition() : Vector3::kZero),
      m_continuous(continuous) {}

MouseMoveActionCondition::~MouseMoveActionCondition() = default;

// Each evaluation uses up the movement since the last one, so a second evaluation with the mouse
// at rest in between does not hold.
ActionCondition::Result MouseMoveActionCondition::operator()() {
    if (m_mouse == nullptr) return detail::kFalseResult;
    const MousePositionRange& range = m_mouse->getPositionRange();
    const float span = range.upper.x - range.lower.x;
    const Vector3 d = m_mouse->getPosition() - m_lastPosition;
    // Taken before deciding, so that movement which does not make the condition hold is used up too.
    m_lastPosition = m_mouse->getPosition();
    // decideMove relies on this test: some of its MMD_ANY rows hold without checking the
    // components again.
    if (d.length() == 0.0f) return detail::kFalseResult;
    return decideMove(m_axis, m_direction, d, span);
}

void MouseMoveActionCondition::onStopConditionProcessing() {}

void MouseMoveActionCondition::onStartConditionProcessing() {
    if (m_mouse == nullptr) return;
    // Movement made before processing starts is dropped: if x was last seen at 100, is 400 here
    // and 410 at the next evaluation, that evaluation sees 10, not 310.
    m_lastPosition = m_mouse->getPosition();
}

// The counts feature is looked up once, here, so evaluation tests m_counts and does not need
// m_mouse.
MouseLookActionCondition::MouseLookActionCondition(MouseDevice* mouse, MouseMoveAxis axis, MouseMoveDirection direction)
    : MouseActionCondition(mouse),
      m_counts(findDeviceFeature<MouseMotionCounts>(mouse)),
      m_axis(axis),
      m_direction(direction) {}

MouseLookActionCondition::~MouseLookActionCondition() = default;

// Unlike MouseMoveActionCondition, this keeps no position and changes no member, so the result
// depends only on the counts the device reports at the time of the call.
ActionCondition::Result MouseLookActionCondition::operator()() {
    if (m_counts == nullptr) return detail::kFalseResult;
    return decideLook(m_axis, m_direction, m_counts->getMotionCounts());
}

void MouseLookActionCondition::onStopConditionProcessing() {}

// There is no earlier position or state to take afresh, so starting needs no work.
void MouseLookActionCondition::onStartConditionProcessing() {}

}  // namespace input
}  // namespace vesk
