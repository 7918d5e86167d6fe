// The GLFW input system's keyboard, mouse and text input.
#include "glfw_devices.h"

#include <GLFW/glfw3.h>

#include <cmath>

#include <vesk/input/controls.h>
#include <vesk/input/glfw.h>

namespace vesk {
namespace input {
namespace glfw {
namespace {

constexpr std::size_t kKeyCount = 256;
constexpr std::size_t kButtonCount = GLFW_MOUSE_BUTTON_LAST + 1;

// A movement or a place as a float: NaN and infinities, which only a forwarding game could
// give, stay out of the devices.
float finite(double value) { return std::isfinite(value) ? static_cast<float>(value) : 0.0f; }

}  // namespace

GlfwKeyboard::GlfwKeyboard() : m_keys(kKeyCount) {}

bool GlfwKeyboard::isKeyDown(KeyCode key) const { return key >= 0 && m_keys.isDown(static_cast<std::size_t>(key)); }

std::string GlfwKeyboard::getKeyLabel(KeyCode key) const {
    const int glfwKey = glfwKeyFromKeyCode(key);
    if (glfwKey == GLFW_KEY_UNKNOWN) return {};
    // GLFW names the printable keys by what they type under the layout in force, lower case.
    if (const char* name = glfwGetKeyName(glfwKey, 0); name != nullptr && name[0] != '\0') {
        std::string label = name;
        if (label.size() == 1 && label[0] >= 'a' && label[0] <= 'z') label[0] = static_cast<char>(label[0] - 'a' + 'A');
        return label;
    }
    return controlLabel(Control{CTL_KEY, key, 0});
}

void GlfwKeyboard::onKey(int glfwKey, int action) {
    const KeyCode key = keyCodeFromGlfwKey(glfwKey);
    if (key == KC_UNASSIGNED || action == GLFW_REPEAT) return;
    m_keys.set(static_cast<std::size_t>(key), action == GLFW_PRESS);
}

GlfwMouse::GlfwMouse(std::function<void()> catchUp, std::function<void(double, double)> moved)
    : m_catchUp(std::move(catchUp)), m_moved(std::move(moved)), m_buttons(kButtonCount) {}

unsigned char GlfwMouse::getNumButtons() const { return static_cast<unsigned char>(kButtonCount); }

bool GlfwMouse::isButtonDown(MouseButton button) const {
    return button >= 0 && m_buttons.isDown(static_cast<std::size_t>(button));
}

void GlfwMouse::setPosition(const vesk::math::Vector3& position) {
    // Movement and wheel steps queued before the call are superseded by the new position.
    if (m_catchUp) m_catchUp();
    if (m_window != nullptr) glfwSetCursorPos(m_window, position.x, position.y);
    if (m_moved) m_moved(position.x, position.y);
    m_pointer.place(position);
}

void GlfwMouse::setPositionRange(const vesk::math::Vector3& lower, const vesk::math::Vector3& upper) {
    m_pointer.setRange(lower, upper);
}

const MousePositionRange& GlfwMouse::getPositionRange() const {
    int width = 1, height = 1;
    if (m_window != nullptr) glfwGetWindowSize(m_window, &width, &height);
    return m_pointer.getRange(width, height);
}

void GlfwMouse::setWindow(GLFWwindow* window, double x, double y) {
    m_window = window;
    m_pointer.place({finite(x), finite(y), m_pointer.getPosition().z});
}

void GlfwMouse::countOnly(double dx, double dy) { m_pointer.addCounts(finite(dx), finite(dy)); }

void GlfwMouse::onCursor(double x, double y, double dx, double dy) {
    countOnly(dx, dy);
    m_pointer.moveTo(finite(x), finite(y));
}

void GlfwMouse::onButton(int button, bool down) {
    if (button >= 0) m_buttons.set(static_cast<std::size_t>(button), down);
}

void GlfwMouse::onScroll(double steps) { m_pointer.addWheel(finite(steps * MouseDevice::WHEEL_NOTCH)); }

void GlfwMouse::advance(bool keepTaps) {
    m_pointer.advance();
    m_buttons.advance(keepTaps);
}

void GlfwText::onChar(unsigned int c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return;
    const auto byte = [](unsigned int bits) { return static_cast<char>(bits); };
    if (c < 0x80) {
        m_incoming += byte(c);
    } else if (c < 0x800) {
        m_incoming += byte(0xC0 | (c >> 6));
        m_incoming += byte(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        m_incoming += byte(0xE0 | (c >> 12));
        m_incoming += byte(0x80 | ((c >> 6) & 0x3F));
        m_incoming += byte(0x80 | (c & 0x3F));
    } else {
        m_incoming += byte(0xF0 | (c >> 18));
        m_incoming += byte(0x80 | ((c >> 12) & 0x3F));
        m_incoming += byte(0x80 | ((c >> 6) & 0x3F));
        m_incoming += byte(0x80 | (c & 0x3F));
    }
}

std::string GlfwText::getCharacters() {
    std::string taken;
    taken.swap(m_ready);
    return taken;
}

void GlfwText::advance() {
    m_ready += m_incoming;
    m_incoming.clear();
}

}  // namespace glfw
}  // namespace input
}  // namespace vesk
