// Joystick button, axis, stick and hat conditions, and the connection rule they share.
#include <algorithm>
#include <cmath>

#include <vesk/input/action_conditions.h>
#include <vesk/input/device_changes.h>

#include "actions/conditions/analog.h"
#include "actions/conditions/condition_results.h"
#include "actions/conditions/fast_path.h"

namespace vesk {
namespace input {
namespace {

using vesk::math::Vector3;

// A single direction also holds on the diagonals that contain it, while a diagonal needs both its
// bits: a hat at 3 satisfies direction 1, but a hat at 1 does not satisfy direction 3.
bool hatHolds(unsigned short hat, unsigned short direction) {
    constexpr unsigned kDirectionBits = 15u;
    const unsigned pointing = hat & kDirectionBits;
    if (direction == JoystickDevice::HAT_CENTERED) return pointing == 0;
    const unsigned wanted = direction & kDirectionBits;
    // A direction with no direction bit, or with bits beyond the four, never holds.
    if (wanted == 0 || wanted != direction) return false;
    return (pointing & wanted) == wanted;
}

// A stick's two clamped axis values and its length, capped at 1.
struct StickReading {
    float x;
    float y;
    float length;
};

// The length needs the cap because two clamped axes can both be full: (1, 1) has length 1.41 and
// reads as 1. The two axis values are kept as they are.
StickReading readStick(const JoystickDevice& joystick, unsigned int xAxis, unsigned int yAxis) {
    const float x = detail::clampAxisValue(joystick.getAxis(xAxis));
    const float y = detail::clampAxisValue(joystick.getAxis(yAxis));
    return {x, y, std::min(std::sqrt(x * x + y * y), 1.0f)};
}

}  // namespace

// The counter watched for joysticks that report no hardware changes. It never moves, so m_changes
// can be read without a null test and never shows a change.
const std::uint32_t JoystickActionCondition::kSteadyHardware = 0;

JoystickActionCondition::~JoystickActionCondition() = default;

void JoystickActionCondition::setJoystick(JoystickDevice* joystick) {
    m_joystick = joystick;
    // Pointed away from the old joystick's counter before anything else runs, so that no pointer
    // into the old device is left, even when the new joystick is null.
    m_changes = &kSteadyHardware;
    m_changesSeen = 0;
    recheck();
}

void JoystickActionCondition::onStopConditionProcessing() {}

// Going to LINK_AWAY first makes relink sample the control afresh. A button already down when
// processing starts is then remembered as down and gives no press edge. If the joystick is
// disconnected, the count stays 0 and no index can be reached.
void JoystickActionCondition::onStartConditionProcessing() {
    if (m_joystick == nullptr) return;
    m_link = LINK_AWAY;
    m_count = 0;
    relink();
}

// Needs a joystick that is not null. A count of 0 puts every index out of range until a relink
// succeeds, and the link state makes that relink sample the control again.
bool JoystickActionCondition::stillConnected() {
    if (m_joystick->isConnected()) return true;
    m_link = LINK_AWAY;
    m_count = 0;
    return false;
}

// Other hardware behind the same object: what the condition remembers is of the old one.
void JoystickActionCondition::hardwareChanged() {
    // The new count is remembered at once, so one change of hardware is handled once.
    m_changesSeen = *m_changes;
    m_link = LINK_AWAY;
    m_count = 0;
}

// A change of hardware is looked for first, since it sets the count to 0 and so forces the relink.
// The index is tested again after relinking because the joystick may now have fewer controls.
bool JoystickActionCondition::reachAgain(unsigned int index) {
    if (*m_changes != m_changesSeen) hardwareChanged();
    return index < m_count || (relinked() && index < m_count);
}

// Finds the change counter, then the connection, then the number of controls. It must be called
// with a joystick that is not null.
bool JoystickActionCondition::relink() {
    const HardwareChanges* changes = findDeviceFeature<HardwareChanges>(m_joystick);
    m_changes = changes != nullptr ? &changes->getHardwareChanges() : &kSteadyHardware;
    m_changesSeen = *m_changes;
    if (!m_joystick->isConnected()) {
        m_link = LINK_AWAY;
        return false;
    }
    // The control is sampled only when coming back from LINK_AWAY; otherwise just the count is
    // refreshed and a pending edge is kept. The link state must be set after this call, as its old
    // value decides the argument.
    m_count = resync(m_link == LINK_AWAY);
    m_link = LINK_READY;
    return true;
}

JoystickButtonActionCondition::JoystickButtonActionCondition(JoystickDevice* joystick, unsigned int button,
                                                             KeyboardActionMode mode)
    : JoystickActionCondition(joystick), m_button(button), m_lastState(false), m_mode(mode) {}

JoystickButtonActionCondition::~JoystickButtonActionCondition() = default;

ActionCondition::Result JoystickButtonActionCondition::operator()() {
    return detail::ConditionAccess::holds(*this) ? detail::kTrueResult : detail::kFalseResult;
}

unsigned int JoystickButtonActionCondition::resync(bool sampleState) {
    const unsigned int count = m_joystick->getNumButtons();
    // In continuous mode nothing is remembered, so nothing is sampled, and an index the joystick
    // does not have is never asked for.
    if (sampleState && m_mode != KAM_CONTINUOUS && m_button < count) m_lastState = m_joystick->isButtonDown(m_button);
    return count;
}

JoystickAnalogActionCondition::JoystickAnalogActionCondition(JoystickDevice* joystick, float deadZone,
                                                             KeyboardActionMode mode)
    : JoystickActionCondition(joystick), m_deadZone(detail::usableDeadZone(deadZone)), m_engaged(false), m_mode(mode) {}

JoystickAnalogActionCondition::~JoystickAnalogActionCondition() = default;

// The engaged state is left as it is; the next look judges it against the new dead zone.
void JoystickAnalogActionCondition::setDeadZone(float deadZone) { m_deadZone = detail::usableDeadZone(deadZone); }

// A result that holds carries the fixed value (1, 0, 0), so a caller with a real deflection must
// put its own value in.
ActionCondition::Result JoystickAnalogActionCondition::decide(float deflection) {
    return detail::ConditionAccess::decides(*this, deflection) ? detail::kTrueResult : detail::kFalseResult;
}

void JoystickAnalogActionCondition::sampleEngaged(float deflection) {
    // Sampled against the full dead zone, not the release level, since there is no earlier state
    // to stay engaged from. In continuous mode m_engaged stays false, which lets the axis
    // condition's quiet test return early.
    if (m_mode != KAM_CONTINUOUS) m_engaged = deflection > m_deadZone;
}

JoystickAxisActionCondition::JoystickAxisActionCondition(JoystickDevice* joystick, unsigned int axis,
                                                         AxisDirection direction, float deadZone,
                                                         KeyboardActionMode mode)
    : JoystickAnalogActionCondition(joystick, deadZone, mode), m_axis(axis), m_direction(direction) {}

JoystickAxisActionCondition::~JoystickAxisActionCondition() = default;

ActionCondition::Result JoystickAxisActionCondition::operator()() {
    // Starts from the false result because the value is written only when the condition holds;
    // otherwise it stays zero.
    Result result = detail::kFalseResult;
    result.first = detail::ConditionAccess::holds(*this, result.second);
    return result;
}

unsigned int JoystickAxisActionCondition::resync(bool sampleState) {
    const unsigned int count = m_joystick->getNumAxes();
    if (sampleState && m_axis < count)
        sampleEngaged(detail::axisDeflection(detail::clampAxisValue(m_joystick->getAxis(m_axis)), m_direction));
    return count;
}

JoystickStickActionCondition::JoystickStickActionCondition(JoystickDevice* joystick, unsigned int xAxis,
                                                           unsigned int yAxis, float deadZone, KeyboardActionMode mode)
    : JoystickAnalogActionCondition(joystick, deadZone, mode), m_xAxis(xAxis), m_yAxis(yAxis) {}

JoystickStickActionCondition::~JoystickStickActionCondition() = default;

ActionCondition::Result JoystickStickActionCondition::operator()() {
    // The larger index stands for both: with axes 0 and 4 on a joystick of 4 axes, neither is
    // read.
    if (!reachable(std::max(m_xAxis, m_yAxis))) return detail::kFalseResult;
    const StickReading stick = readStick(*m_joystick, m_xAxis, m_yAxis);
    // The length decides, not the single axes: a stick at (0.3, 0.4) has length 0.5 and is past a
    // dead zone of 0.45, though neither axis is.
    Result result = decide(stick.length);
    if (!result.first) return result;
    result.second = detail::rescaleRadially(stick.x, stick.y, m_deadZone);
    return result;
}

unsigned int JoystickStickActionCondition::resync(bool sampleState) {
    const unsigned int count = m_joystick->getNumAxes();
    if (sampleState && std::max(m_xAxis, m_yAxis) < count)
        sampleEngaged(readStick(*m_joystick, m_xAxis, m_yAxis).length);
    return count;
}

JoystickHatActionCondition::JoystickHatActionCondition(JoystickDevice* joystick, unsigned int hat,
                                                       unsigned short direction, KeyboardActionMode mode)
    : JoystickActionCondition(joystick), m_hat(hat), m_direction(direction), m_lastState(false), m_mode(mode) {}

JoystickHatActionCondition::~JoystickHatActionCondition() = default;

ActionCondition::Result JoystickHatActionCondition::operator()() {
    if (!reachable(m_hat)) return detail::kFalseResult;
    // Only whether the wanted direction is contained counts. For direction 1, a hat moving from 1
    // to 3 gives no edge, since the direction held before and still does.
    const bool now = hatHolds(m_joystick->getHat(m_hat), m_direction);
    return detail::edgeHolds(now, m_lastState, m_mode, [this] { return stillConnected(); }) ? detail::kTrueResult
                                                                                            : detail::kFalseResult;
}

unsigned int JoystickHatActionCondition::resync(bool sampleState) {
    const unsigned int count = m_joystick->getNumHats();
    // Taken with the same test as in operator(), so that a hat already pointing this way when the
    // joystick returns gives no edge.
    if (sampleState && m_mode != KAM_CONTINUOUS && m_hat < count)
        m_lastState = hatHolds(m_joystick->getHat(m_hat), m_direction);
    return count;
}

}  // namespace input
}  // namespace vesk
