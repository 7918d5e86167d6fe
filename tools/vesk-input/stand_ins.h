// Stand-ins for a game's devices and clock, for commands that make conditions without playing them.
#pragma once

#include <string>
#include <vector>

#include <vesk/input/binding_devices.h>
#include <vesk/input/input_devices.h>
#include <vesk/input/interactions.h>

namespace vesk_tool {

// Conditions need one device of each kind to be made, and describe themselves without asking it
// anything.
class IdleKeyboard : public vesk::input::KeyboardDevice {
public:
    std::string getName() const override { return "no keyboard"; }
    bool isConnected() const override { return true; }
    bool isKeyDown(vesk::input::KeyCode) const override { return false; }
};

class IdleMouse : public vesk::input::MouseDevice {
public:
    std::string getName() const override { return "no mouse"; }
    bool isConnected() const override { return true; }
    unsigned char getNumButtons() const override { return 5; }
    bool isButtonDown(vesk::input::MouseButton) const override { return false; }
    vesk::math::Vector3 getPosition() const override { return {}; }
    void setPosition(const vesk::math::Vector3&) override {}
    void setPositionRange(const vesk::math::Vector3&, const vesk::math::Vector3&) override {}
    const vesk::input::MousePositionRange& getPositionRange() const override { return m_range; }

private:
    vesk::input::MousePositionRange m_range{{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}};
};

// One pad is enough: a gamepad line binds once per pad, and once reads best.
class IdlePad : public vesk::input::JoystickDevice {
public:
    std::string getName() const override { return "no gamepad"; }
    bool isConnected() const override { return true; }
    unsigned int getNumButtons() const override { return 256; }
    bool isButtonDown(unsigned int) const override { return false; }
    unsigned int getNumAxes() const override { return 256; }
    float getAxis(unsigned int) const override { return 0.0f; }
    unsigned int getNumHats() const override { return 256; }
    unsigned short getHat(unsigned int) const override { return HAT_CENTERED; }
};

// One device of each kind (pads as many as asked) and a clock that never moves, as nothing is
// played; not copyable, as `devices()` points into it.
class StandIns {
public:
    explicit StandIns(std::size_t pads = 1) : m_pads(pads > 0 ? pads : 1) {}
    StandIns(const StandIns&) = delete;
    StandIns& operator=(const StandIns&) = delete;

    // Every kind of device, and the clock that timed interactions need to bind.
    vesk::input::BindingDevices devices() {
        vesk::input::BindingDevices all;
        all.keyboard = &m_keyboard;
        all.mouse = &m_mouse;
        for (IdlePad& pad : m_pads) all.gamepads.push_back(&pad);
        all.clock = &m_clock;
        return all;
    }

private:
    IdleKeyboard m_keyboard;
    IdleMouse m_mouse;
    std::vector<IdlePad> m_pads;
    const vesk::input::FrameClock m_clock;
};

}  // namespace vesk_tool
