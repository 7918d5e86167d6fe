// The GLFW input system's keyboard, mouse and text input, fed by the events of its window.
#pragma once

#include <functional>
#include <string>

#include <vesk/input/device_features.h>
#include <vesk/input/input_devices.h>
#include <vesk/input/labels.h>

#include "pointer_motion.h"
#include "press_latch.h"

struct GLFWwindow;

namespace vesk {
namespace input {
namespace glfw {

/// The keyboard by physical key position, as the key events of one window tell; its labels are
/// GLFW's names of the printable keys at those positions under the current layout.
class GlfwKeyboard : public KeyboardDevice, public KeyLabels {
public:
    GlfwKeyboard();

    std::string getName() const override { return "GLFW keyboard"; }
    bool isConnected() const override { return true; }
    bool isKeyDown(KeyCode key) const override;
    std::string getKeyLabel(KeyCode key) const override;

    /// A key event: GLFW's key token and action.
    void onKey(int glfwKey, int action);
    /// The window lost the focus: keys still held are released, after the taps still to report.
    void releaseHeld() { m_keys.releaseHeld(); }
    /// The window is closing: every key reads up after the next update.
    void releaseAll() { m_keys.releaseAll(); }
    /// At an update: the keys' next state (see `plugins::PressLatch::advance`).
    void advance(bool keepTaps) { m_keys.advance(keepTaps); }

private:
    plugins::PressLatch m_keys;
};

/// The mouse over one window: the pointer in window coordinates (GLFW's virtual, unbounded
/// position while the cursor is disabled), the wheel in z and eight buttons; its counts are the
/// pointer's movement as the events measured it.
class GlfwMouse : public MouseDevice, public MouseMotionCounts {
public:
    /// `catchUp` is called by `setPosition` first, to take the events queued so far; `moved`
    /// after it has put the pointer, with the place, so that the next movement counts from there.
    GlfwMouse(std::function<void()> catchUp, std::function<void(double, double)> moved);

    std::string getName() const override { return "GLFW mouse"; }
    bool isConnected() const override { return true; }
    unsigned char getNumButtons() const override;
    bool isButtonDown(MouseButton button) const override;
    vesk::math::Vector3 getPosition() const override { return m_pointer.getPosition(); }
    void setPosition(const vesk::math::Vector3& position) override;
    void setPositionRange(const vesk::math::Vector3& lower, const vesk::math::Vector3& upper) override;
    const MousePositionRange& getPositionRange() const override;
    vesk::math::Vector3 getMotionCounts() const override { return m_pointer.getCounts(); }

    /// The window, and the pointer's place in it now.
    void setWindow(GLFWwindow* window, double x, double y);
    void onCursor(double x, double y, double dx, double dy);
    /// A movement that a new position supersedes: the hand still moved, so its counts stay.
    void countOnly(double dx, double dy);
    void onButton(int button, bool down);
    void onScroll(double steps);
    void releaseHeld() { m_buttons.releaseHeld(); }
    void releaseAll() { m_buttons.releaseAll(); }
    /// At an update: the position the events reached and the buttons' next state.
    void advance(bool keepTaps);

private:
    std::function<void()> m_catchUp;
    std::function<void(double, double)> m_moved;
    GLFWwindow* m_window = nullptr;
    plugins::PressLatch m_buttons;
    plugins::PointerMotion m_pointer;
};

/// The text that GLFW's char callback delivers to one window, UTF-8.
class GlfwText : public CharacterDevice {
public:
    std::string getName() const override { return "GLFW text input"; }
    bool isConnected() const override { return true; }
    std::string getCharacters() override;

    /// A code point; one that is no Unicode scalar value (a surrogate, past U+10FFFF) is dropped.
    void onChar(unsigned int codepoint);
    /// At an update: what arrived since becomes available.
    void advance();

private:
    std::string m_incoming;
    std::string m_ready;
};

}  // namespace glfw
}  // namespace input
}  // namespace vesk
