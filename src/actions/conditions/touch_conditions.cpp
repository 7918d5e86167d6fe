// Gestures and on-screen controls on touch screens, and how they describe themselves.
#include <vesk/input/touch_conditions.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <boost/container/small_vector.hpp>

#include <vesk/input/action_map.h>
#include <vesk/input/interactions.h>

#include "actions/conditions/analog.h"
#include "actions/conditions/condition_results.h"
#include "actions/conditions/description_text.h"
#include "actions/conditions/frame_step.h"
#include "actions/map/binding_devices.h"

namespace vesk {
namespace input {

namespace {

constexpr float kPi = 3.14159265358979f;

// The fingers of one update, read once per evaluation: on the stack up to two hands' worth.
using Fingers = boost::container::small_vector<TouchFinger, 10>;

void readFingers(const TouchDevice& device, std::size_t count, Fingers& fingers) {
    fingers.reserve(std::min(count, TouchFingerSet::kMaxFingers));
    for (std::size_t i = 0; i < count && i < TouchFingerSet::kMaxFingers; ++i) fingers.push_back(device.getFinger(i));
}

// A movement in fractions of the screen, as fractions of its shorter side.
float shorterX(float dx, const TouchAspect& aspect) { return dx * aspect.across; }
float shorterY(float dy, const TouchAspect& aspect) { return dy * aspect.down; }

float travelOf(const TouchFinger& f, const TouchAspect& aspect) {
    return std::hypot(shorterX(f.x - f.startX, aspect), shorterY(f.y - f.startY, aspect));
}

ActionCondition::Result holdsAt(float x, float y) { return {true, vesk::math::Vector3(x, y, 0.0f)}; }

std::string regionText(const TouchRegion& r) {
    return detail::numberText(r.x) + "," + detail::numberText(r.y) + "," + detail::numberText(r.width) + "," +
           detail::numberText(r.height);
}

bool containsId(const std::vector<std::int64_t>& ids, std::int64_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Drops the ids whose fingers are no longer listed: a later finger may take the id.
void dropGone(std::vector<std::int64_t>& ids, const Fingers& fingers) {
    ids.erase(std::remove_if(ids.begin(), ids.end(),
                             [&](std::int64_t id) {
                                 return std::none_of(fingers.begin(), fingers.end(),
                                                     [&](const TouchFinger& f) { return f.id == id && !f.began; });
                             }),
              ids.end());
}

// The ids of the fingers down now, which a control that starts does not take.
void takeDownIds(const TouchDevice* device, std::vector<std::int64_t>& ids) {
    ids.clear();
    if (device == nullptr) return;
    const std::size_t count = device->getNumFingers();
    for (std::size_t i = 0; i < count && i < TouchFingerSet::kMaxFingers; ++i) {
        const TouchFinger f = device->getFinger(i);
        if (f.down) ids.push_back(f.id);
    }
}

const char* const kGestureNames[] = {
    "touch_tap",         "touch_hold",     "touch_double_tap", "touch_swipe_left",
    "touch_swipe_right", "touch_swipe_up", "touch_swipe_down", "touch_two_finger_tap",
    "touch_drag",        "touch_pinch",    "touch_rotate",
};

bool knownGesture(TouchGesture gesture) { return gesture >= TG_TAP && gesture <= TG_ROTATE; }

}  // namespace

bool TouchRegion::contains(float px, float py) const {
    if (isEmpty()) return false;
    // The far edges are the region's only where they are the screen's.
    const float right = x + width;
    const float bottom = y + height;
    const bool inX = px >= x && (px < right || (right >= 1.0f && px <= 1.0f));
    const bool inY = py >= y && (py < bottom || (bottom >= 1.0f && py <= 1.0f));
    return inX && inY;
}

TouchRegion touchRegion(float x, float y, float width, float height) {
    constexpr TouchRegion kNone{0.0f, 0.0f, 0.0f, 0.0f};
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height)) return kNone;
    // One side at a time, the numbers kept as written where they need no cut, so that a region
    // reads back as the file wrote it.
    const auto side = [](float start, float length, float& from, float& size) {
        from = length < 0.0f ? start + length : start;
        size = std::fabs(length);
        if (from < 0.0f) {
            size += from;
            from = 0.0f;
        }
        if (from + size > 1.0f) size = 1.0f - from;
        return size > 0.0f && from < 1.0f;
    };
    TouchRegion region;
    if (!side(x, width, region.x, region.width) || !side(y, height, region.y, region.height)) return kNone;
    return region;
}

// ---------------------------------------------------------------------------------------------

TouchActionCondition::TouchActionCondition(TouchDevice* device, const TouchRegion& region)
    : m_device(device), m_region(touchRegion(region.x, region.y, region.width, region.height)) {}

TouchActionCondition::~TouchActionCondition() = default;

bool TouchActionCondition::takesFingerAt(float x, float y) const {
    if (!m_region.contains(x, y)) return false;
    return std::none_of(m_taken.begin(), m_taken.end(), [&](const TouchRegion& r) { return r.contains(x, y); });
}

// ---------------------------------------------------------------------------------------------

TouchGestureCondition::TouchGestureCondition(TouchDevice* device, TouchGesture gesture, const FrameClock* clock,
                                             const TouchRegion& region)
    : TouchActionCondition(device, region), m_gesture(gesture), m_clock(clock), m_lastTime(detail::kNoTimeTaken) {}

TouchGestureCondition::~TouchGestureCondition() = default;

bool TouchGestureCondition::isTimed(TouchGesture gesture) { return gesture >= TG_TAP && gesture <= TG_TWO_FINGER_TAP; }

void TouchGestureCondition::forget() {
    m_tracked.clear();
    m_hasTap = false;
    m_group = false;
    m_hasFirst = false;
    m_hasPair = false;
    m_lastTime = detail::kNoTimeTaken;
    setResting(true);
}

void TouchGestureCondition::onStopConditionProcessing() { forget(); }

void TouchGestureCondition::onStartConditionProcessing() { forget(); }

ActionCondition::Result TouchGestureCondition::operator()() {
    if (m_device == nullptr || !knownGesture(m_gesture)) return detail::kFalseResult;
    const std::size_t count = m_device->getNumFingers();
    // No finger and nothing under way: the common case of a quiet screen asks nothing more.
    if (count == 0 && m_tracked.empty() && !m_hasTap && !m_group) {
        m_hasFirst = m_hasPair = false;
        setResting(true);
        return detail::kFalseResult;
    }
    double now = 0.0;
    if (isTimed(m_gesture)) {
        if (m_clock == nullptr) return detail::kFalseResult;
        // The frame clock's rule: a measurement under way begins again when the clock goes back.
        if (detail::elapsedSince(m_clock, m_lastTime) < 0.0) {
            for (Tracked& t : m_tracked) t.start = m_lastTime;
            m_tapTime = m_lastTime;
            m_groupStart = m_lastTime;
        }
        now = m_lastTime;
    }
    const Result result = evaluate(now, count);
    setResting(m_tracked.empty() && !m_hasTap && !m_group && !m_hasFirst && !m_hasPair);
    return result;
}

ActionCondition::Result TouchGestureCondition::evaluate(double now, std::size_t count) {
    Fingers fingers;
    readFingers(*m_device, count, fingers);
    const TouchAspect aspect = touchAspectOf(m_device->getScreenSize());
    Result result = detail::kFalseResult;
    const auto hold = [&](const Result& r) {
        if (!result.first) result = r;
    };

    boost::container::small_vector<std::int64_t, 10> seen;
    std::size_t listedTogether = 0;
    for (const TouchFinger& f : fingers) {
        auto tracked = std::find_if(m_tracked.begin(), m_tracked.end(), [&](const Tracked& t) { return t.id == f.id; });
        if (f.began) {
            // A new touch, even under an id still tracked (the system lost that finger's lift).
            if (tracked != m_tracked.end()) m_tracked.erase(tracked);
            tracked = m_tracked.end();
            if (takesFingerAt(f.startX, f.startY)) {
                m_tracked.push_back(Tracked{f.id, now, 0.0f, false});
                tracked = m_tracked.end() - 1;
                if (m_gesture == TG_TWO_FINGER_TAP) {
                    if (!m_group) {
                        m_group = true;
                        m_groupSpoilt = m_groupTogether = false;
                        m_groupCount = 0;
                        m_groupStart = now;
                        m_groupX = m_groupY = 0.0f;
                    }
                    if (++m_groupCount <= 2) {
                        m_groupX += f.startX * 0.5f;
                        m_groupY += f.startY * 0.5f;
                    }
                }
            }
        }
        if (tracked == m_tracked.end()) continue;
        Tracked& t = *tracked;
        seen.push_back(f.id);
        ++listedTogether;
        t.travel = std::max(t.travel, travelOf(f, aspect));
        const double held = now - t.start;
        switch (m_gesture) {
            case TG_TAP:
                if (!f.down && held <= kTapTime && t.travel <= kTapSlop) hold(holdsAt(f.x, f.y));
                break;
            case TG_DOUBLE_TAP:
                if (!f.down && held <= kTapTime && t.travel <= kTapSlop) {
                    const float apart = std::hypot(shorterX(f.x - m_tapX, aspect), shorterY(f.y - m_tapY, aspect));
                    if (m_hasTap && now - m_tapTime <= kDoubleTapTime && apart <= kDoubleTapDistance) {
                        m_hasTap = false;
                        hold(holdsAt(f.x, f.y));
                    } else {
                        m_hasTap = true;
                        m_tapTime = now;
                        m_tapX = f.x;
                        m_tapY = f.y;
                    }
                }
                break;
            case TG_HOLD:
                if (f.down && held >= kHoldTime && t.travel <= kTapSlop) hold(holdsAt(f.x, f.y));
                break;
            case TG_SWIPE_LEFT:
            case TG_SWIPE_RIGHT:
            case TG_SWIPE_UP:
            case TG_SWIPE_DOWN: {
                if (t.swiped || held > kSwipeTime) break;
                const float dx = shorterX(f.x - f.startX, aspect);
                const float dy = shorterY(f.y - f.startY, aspect);
                const bool across = m_gesture == TG_SWIPE_LEFT || m_gesture == TG_SWIPE_RIGHT;
                const float sign = m_gesture == TG_SWIPE_LEFT || m_gesture == TG_SWIPE_UP ? -1.0f : 1.0f;
                const float along = sign * (across ? dx : dy);
                const float aside = std::fabs(across ? dy : dx);
                if (along >= kSwipeDistance && along > aside) {
                    t.swiped = true;
                    hold({true, vesk::math::Vector3(dx, dy, 0.0f)});
                }
                break;
            }
            case TG_TWO_FINGER_TAP:
                if (t.travel > kTapSlop) m_groupSpoilt = true;
                break;
            default:
                break;
        }
    }
    // Fingers that went without a lift being seen (a screen that left) end with nothing.
    m_tracked.erase(
        std::remove_if(m_tracked.begin(), m_tracked.end(),
                       [&](const Tracked& t) { return std::find(seen.begin(), seen.end(), t.id) == seen.end(); }),
        m_tracked.end());

    if (m_gesture == TG_DRAG || m_gesture == TG_PINCH || m_gesture == TG_ROTATE) {
        // The condition's fingers, oldest first, as the device lists them.
        boost::container::small_vector<const TouchFinger*, 10> mine;
        for (const TouchFinger& f : fingers)
            if (std::find(seen.begin(), seen.end(), f.id) != seen.end()) mine.push_back(&f);
        if (m_gesture == TG_DRAG) {
            if (mine.empty()) {
                m_hasFirst = false;
            } else {
                const TouchFinger& f = *mine.front();
                float dx = 0.0f;
                float dy = 0.0f;
                if (m_hasFirst && m_first == f.id && !f.began) {
                    dx = f.x - m_lastX;
                    dy = f.y - m_lastY;
                } else if (f.began) {
                    dx = f.x - f.startX;
                    dy = f.y - f.startY;
                }
                m_hasFirst = f.down;
                m_first = f.id;
                m_lastX = f.x;
                m_lastY = f.y;
                if (dx != 0.0f || dy != 0.0f)
                    hold({true, vesk::math::Vector3(shorterX(dx, aspect), shorterY(dy, aspect), 0.0f)});
            }
        } else {
            const TouchFinger* a = nullptr;
            const TouchFinger* b = nullptr;
            for (const TouchFinger* f : mine) {
                if (!f->down) continue;
                if (a == nullptr)
                    a = f;
                else if (b == nullptr)
                    b = f;
            }
            if (b == nullptr) {
                m_hasPair = false;
            } else {
                const float dx = shorterX(b->x - a->x, aspect);
                const float dy = shorterY(b->y - a->y, aspect);
                const float spread = std::hypot(dx, dy);
                const float angle = std::atan2(dy, dx);
                if (m_hasPair && m_first == a->id && m_second == b->id) {
                    if (m_gesture == TG_PINCH && m_lastSpread > 0.0f && spread != m_lastSpread)
                        hold({true, vesk::math::Vector3(spread / m_lastSpread, 0.0f, 0.0f)});
                    if (m_gesture == TG_ROTATE && spread > 0.0f && m_lastSpread > 0.0f) {
                        float turn = angle - m_lastAngle;
                        if (turn > kPi) turn -= 2.0f * kPi;
                        if (turn < -kPi) turn += 2.0f * kPi;
                        if (turn != 0.0f) hold({true, vesk::math::Vector3(turn, 0.0f, 0.0f)});
                    }
                }
                m_hasPair = true;
                m_first = a->id;
                m_second = b->id;
                m_lastSpread = spread;
                m_lastAngle = angle;
            }
        }
    }

    if (m_gesture == TG_TWO_FINGER_TAP && m_group) {
        if (listedTogether >= 2) m_groupTogether = true;
        if (now - m_groupStart > kTapTime || m_groupCount > 2) m_groupSpoilt = true;
        const bool anyDown = std::any_of(fingers.begin(), fingers.end(), [&](const TouchFinger& f) {
            return f.down && std::find(seen.begin(), seen.end(), f.id) != seen.end();
        });
        if (!anyDown) {
            if (!m_groupSpoilt && m_groupTogether && m_groupCount == 2) hold(holdsAt(m_groupX, m_groupY));
            m_group = false;
        }
    }
    if (m_hasTap && now - m_tapTime > kDoubleTapTime) m_hasTap = false;
    return result;
}

bool TouchGestureCondition::describe(BindingDescription& out) const {
    if (!knownGesture(m_gesture)) return false;
    out.controls.assign(1, Control{isTimed(m_gesture) ? CTL_TOUCH_GESTURE : CTL_TOUCH_MOTION, m_gesture, 0});
    out.mode = -1;
    out.deadZone = 0.0f;
    out.text = kGestureNames[m_gesture];
    if (!m_region.isWholeScreen()) out.text += "(" + regionText(m_region) + ")";
    return true;
}

// ---------------------------------------------------------------------------------------------

TouchStickCondition::TouchStickCondition(TouchDevice* device, const TouchRegion& region, float radius, float deadZone,
                                         bool floating)
    : TouchActionCondition(device, region),
      m_radius(radius > 0.0f && std::isfinite(radius) ? radius : kDefaultRadius),
      m_deadZone(detail::usableDeadZone(deadZone)),
      m_floating(floating) {
    letGo();
}

TouchStickCondition::~TouchStickCondition() = default;

void TouchStickCondition::letGo() {
    m_hasFinger = false;
    m_state = TouchStickState();
    m_state.centreX = m_state.knobX = m_region.x + m_region.width * 0.5f;
    m_state.centreY = m_state.knobY = m_region.y + m_region.height * 0.5f;
}

TouchStickState TouchStickCondition::getState() const { return m_state; }

void TouchStickCondition::onStopConditionProcessing() {
    letGo();
    m_ignored.clear();
    setResting(true);
}

void TouchStickCondition::onStartConditionProcessing() {
    letGo();
    takeDownIds(m_device, m_ignored);
    setResting(m_ignored.empty());
}

ActionCondition::Result TouchStickCondition::operator()() {
    const Result result = follow();
    setResting(!m_hasFinger && m_ignored.empty());
    return result;
}

ActionCondition::Result TouchStickCondition::follow() {
    if (m_device == nullptr) return detail::kFalseResult;
    const std::size_t count = m_device->getNumFingers();
    if (count == 0) {
        if (m_hasFinger) letGo();
        m_ignored.clear();
        return detail::kFalseResult;
    }
    Fingers fingers;
    readFingers(*m_device, count, fingers);
    dropGone(m_ignored, fingers);
    const TouchFinger* mine = nullptr;
    if (m_hasFinger) {
        for (const TouchFinger& f : fingers)
            if (f.id == m_finger && f.down && !f.began) mine = &f;
        if (mine == nullptr) letGo();
    }
    if (mine == nullptr) {
        for (const TouchFinger& f : fingers) {
            if (!f.began || !f.down || containsId(m_ignored, f.id) || !takesFingerAt(f.startX, f.startY)) continue;
            mine = &f;
            m_hasFinger = true;
            m_finger = f.id;
            if (m_floating) {
                m_state.centreX = f.startX;
                m_state.centreY = f.startY;
            }
            break;
        }
    }
    if (mine == nullptr) return detail::kFalseResult;
    const TouchAspect aspect = touchAspectOf(m_device->getScreenSize());
    const float ox = shorterX(mine->x - m_state.centreX, aspect) / m_radius;
    const float oy = shorterY(mine->y - m_state.centreY, aspect) / m_radius;
    const float length = std::hypot(ox, oy);
    const float keep = length > 1.0f ? 1.0f / length : 1.0f;
    m_state.active = true;
    m_state.radiusX = m_radius / aspect.across;
    m_state.radiusY = m_radius / aspect.down;
    m_state.knobX = m_state.centreX + ox * keep * m_state.radiusX;
    m_state.knobY = m_state.centreY + oy * keep * m_state.radiusY;
    m_state.value = detail::rescaleRadially(ox, oy, m_deadZone);
    if (m_state.value == vesk::math::Vector3::kZero) return detail::kFalseResult;
    return {true, m_state.value};
}

bool TouchStickCondition::describe(BindingDescription& out) const {
    out.controls.assign(1, Control{CTL_TOUCH_STICK, 0, 0});
    out.mode = -1;
    out.deadZone = m_deadZone;
    const std::string zone = detail::deadZoneText(m_deadZone);
    out.text = zone.empty() ? std::string()
                            : "touch_stick(" + regionText(m_region) + "," + detail::numberText(m_radius) + "," + zone +
                                  (m_floating ? ",floating)" : ",fixed)");
    return true;
}

// ---------------------------------------------------------------------------------------------

TouchButtonCondition::TouchButtonCondition(TouchDevice* device, const TouchRegion& region, KeyboardActionMode mode)
    : TouchActionCondition(device, region), m_mode(mode) {}

TouchButtonCondition::~TouchButtonCondition() = default;

void TouchButtonCondition::onStopConditionProcessing() {}

void TouchButtonCondition::onStartConditionProcessing() {
    m_lastState = false;
    m_pressed = false;
    m_own.clear();
    setResting(true);
}

ActionCondition::Result TouchButtonCondition::operator()() {
    if (m_device == nullptr) return detail::kFalseResult;
    const std::size_t count = m_device->getNumFingers();
    bool down = false;
    if (count == 0) {
        m_own.clear();
    } else {
        Fingers fingers;
        readFingers(*m_device, count, fingers);
        // Whether a finger is the button's is decided once, when it touches: taken regions set
        // later do not take it back.
        dropGone(m_own, fingers);
        for (const TouchFinger& f : fingers) {
            if (f.began && takesFingerAt(f.startX, f.startY)) m_own.push_back(f.id);
            if ((f.down || f.began) && containsId(m_own, f.id)) down = true;
        }
    }
    m_pressed = down;
    const Result result = detail::evaluateButton(down, m_lastState, m_mode);
    setResting(m_own.empty() && !m_pressed && !m_lastState);
    return result;
}

bool TouchButtonCondition::describe(BindingDescription& out) const {
    out.controls.assign(1, Control{CTL_TOUCH_BUTTON, 0, 0});
    out.mode = m_mode;
    out.deadZone = 0.0f;
    const std::string mode = detail::bindingText(Control{CTL_TOUCH_BUTTON, 0, 0}, m_mode);
    if (mode.empty()) {
        out.text.clear();
    } else if (m_region.isWholeScreen()) {
        out.text = mode;
    } else {
        out.text = "touch_button(" + regionText(m_region) + mode.substr(mode.find(',')) + ")";
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

std::vector<OnScreenControl> onScreenControlsOf(const ActionMap& map) {
    std::vector<OnScreenControl> controls;
    std::vector<TouchActionCondition*> parts;
    for (const ActionMap::ActionBindings& action : map.listBindings()) {
        for (const ActionMap::BindingInfo& binding : action.bindings) {
            if (!binding.connection.connected()) continue;
            parts.clear();
            detail::appendTouchParts(*static_cast<const ActionCondition*>(binding.connection.condition()), parts);
            for (const TouchActionCondition* part : parts) {
                OnScreenControl control;
                control.action = action.id;
                control.stick = dynamic_cast<const TouchStickCondition*>(part);
                control.button = dynamic_cast<const TouchButtonCondition*>(part);
                if (control.stick != nullptr || control.button != nullptr) controls.push_back(control);
            }
        }
    }
    return controls;
}

}  // namespace input
}  // namespace vesk
