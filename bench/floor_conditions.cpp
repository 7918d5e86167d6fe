// The conditions of floor a2 and of its explaining case; their loops are in another unit.
#include "floors.h"

namespace bench {
namespace {

// Fires on the call that first sees the key down: down, down, up, down gives true, false, false,
// true.
class MinimalKeyCondition : public MinimalCondition {
public:
    MinimalKeyCondition(const vesk::input::KeyboardDevice* keyboard, vesk::input::KeyCode key)
        : m_keyboard(keyboard), m_key(key) {}
    bool operator()() override {
        const bool down = m_keyboard->isKeyDown(m_key);
        if (down == m_last) return false;
        m_last = down;
        // Only a change gets here, so true is a press; a release has been stored but returns
        // false.
        return down;
    }

private:
    const vesk::input::KeyboardDevice* m_keyboard;
    vesk::input::KeyCode m_key;
    bool m_last = false;
};

class MinimalAxisCondition : public MinimalCondition {
public:
    MinimalAxisCondition(const vesk::input::JoystickDevice* joystick, unsigned int axis, float deadZone)
        : m_joystick(joystick), m_axis(axis), m_deadZone(deadZone) {}
    bool operator()() override {
        // The compare is strict and one-sided. With a dead zone of 0.2, readings of 0.1, 0.5, 0.7,
        // 0.2 give false, true, false, false, and the last one rearms the condition. NaN compares
        // false, so it rearms too.
        const bool out = m_joystick->getAxis(m_axis) > m_deadZone;
        if (out == m_last) return false;
        m_last = out;
        return out;
    }

private:
    const vesk::input::JoystickDevice* m_joystick;
    unsigned int m_axis;
    float m_deadZone;
    bool m_last = false;
};

class ResultKeyCondition : public vesk::input::ActionCondition {
public:
    ResultKeyCondition(const vesk::input::KeyboardDevice* keyboard, vesk::input::KeyCode key)
        : m_keyboard(keyboard), m_key(key) {}
    Result operator()() override {
        const bool down = m_keyboard->isKeyDown(m_key);
        // Releases take this branch as well, so it must store the state; otherwise m_last would
        // stay true after the first press and no later press would fire.
        if (down == m_last || !down) {
            m_last = down;
            return {false, {0.0f, 0.0f, 0.0f}};
        }
        m_last = down;
        return {true, {1.0f, 0.0f, 0.0f}};
    }
    // Neither hook touches m_last, so a key down at the last call before a stop and still down at
    // the first call after it does not fire again.
    void onStopConditionProcessing() override {}
    void onStartConditionProcessing() override {}

private:
    const vesk::input::KeyboardDevice* m_keyboard;
    vesk::input::KeyCode m_key;
    bool m_last = false;
};

}  // namespace

// The concrete class is local to this unit, so the loops elsewhere can reach it only through the
// interface's virtual call.
std::unique_ptr<MinimalCondition> makeMinimalKeyCondition(const vesk::input::KeyboardDevice* keyboard,
                                                          vesk::input::KeyCode key) {
    return std::make_unique<MinimalKeyCondition>(keyboard, key);
}

std::unique_ptr<MinimalCondition> makeMinimalAxisCondition(const vesk::input::JoystickDevice* joystick,
                                                           unsigned int axis, float deadZone) {
    return std::make_unique<MinimalAxisCondition>(joystick, axis, deadZone);
}

std::unique_ptr<vesk::input::ActionCondition> makeResultKeyCondition(const vesk::input::KeyboardDevice* keyboard,
                                                                     vesk::input::KeyCode key) {
    return std::make_unique<ResultKeyCondition>(keyboard, key);
}

}  // namespace bench
