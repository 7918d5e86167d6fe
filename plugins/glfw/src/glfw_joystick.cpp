// A joystick of the GLFW input system, its state copied from GLFW at each update.
#include "glfw_joystick.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>

#include <vesk/input/gamepad.h>
#include <vesk/input/glfw.h>

namespace vesk {
namespace input {
namespace glfw {
namespace {

// GLFW's gamepad buttons in its order, as the standard indices.
constexpr PadButton kButtons[GLFW_GAMEPAD_BUTTON_LAST + 1] = {
    GPB_A,          GPB_B,         GPB_X,         GPB_Y,          GPB_LEFT_SHOULDER, GPB_RIGHT_SHOULDER,
    GPB_BACK,       GPB_START,     GPB_GUIDE,     GPB_LEFT_STICK, GPB_RIGHT_STICK,   GPB_DPAD_UP,
    GPB_DPAD_RIGHT, GPB_DPAD_DOWN, GPB_DPAD_LEFT,
};

static_assert(GLFW_GAMEPAD_AXIS_LEFT_TRIGGER == int{GPA_LEFT_TRIGGER}, "GLFW's axes are the standard ones");
static_assert(GLFW_GAMEPAD_AXIS_LAST + 1 == int{GPA_COUNT}, "GLFW has the six standard axes");

// NaN, which GLFW never gives but a made state may, reads at rest.
float stick(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f); }

// GLFW's triggers run from -1 at rest to 1 fully pulled.
float trigger(float value) { return std::isnan(value) ? 0.0f : std::clamp((value + 1.0f) / 2.0f, 0.0f, 1.0f); }

std::size_t countOf(int n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

void vendorAndProduct(const std::string& guid, unsigned short& vendor, unsigned short& product) {
    vendor = product = 0;
    if (guid.size() != 32) return;
    unsigned char bytes[16] = {};
    for (std::size_t i = 0; i < 16; ++i) {
        const int high = hexDigit(guid[2 * i]), low = hexDigit(guid[2 * i + 1]);
        if (high < 0 || low < 0) return;
        bytes[i] = static_cast<unsigned char>(high * 16 + low);
    }
    // Other forms (a name's first bytes, on joysticks without numbers) carry no numbers.
    if (bytes[6] != 0 || bytes[7] != 0 || bytes[10] != 0 || bytes[11] != 0) return;
    vendor = static_cast<unsigned short>(bytes[4] | (bytes[5] << 8));
    product = static_cast<unsigned short>(bytes[8] | (bytes[9] << 8));
}

std::size_t placeFor(const std::vector<std::unique_ptr<GlfwJoystick>>& joysticks, const GlfwJoystick& fresh) {
    for (std::size_t i = 0; i < joysticks.size(); ++i)
        if (!joysticks[i]->isConnected() && joysticks[i]->sameKind(fresh)) return i;
    return joysticks.size();
}

std::unique_ptr<GlfwJoystick> GlfwJoystick::open(int jid) {
    if (glfwJoystickPresent(jid) != GLFW_TRUE) return nullptr;
    const char* name = glfwJoystickIsGamepad(jid) == GLFW_TRUE ? glfwGetGamepadName(jid) : glfwGetJoystickName(jid);
    const char* guid = glfwGetJoystickGUID(jid);
    auto joystick =
        std::make_unique<GlfwJoystick>(jid, name != nullptr ? name : "GLFW joystick", guid != nullptr ? guid : "",
                                       glfwJoystickIsGamepad(jid) == GLFW_TRUE);
    joystick->refresh();
    return joystick;
}

GlfwJoystick::GlfwJoystick(int jid, const std::string& name, const std::string& guid, bool gamepad) : m_jid(jid) {
    m_details.type = gamepad ? PT_STANDARD : PT_NOT_STANDARD;
    m_details.name = name;
    m_details.guid = guid;
    vendorAndProduct(guid, m_details.vendor, m_details.product);
}

void GlfwJoystick::takeOver(GlfwJoystick& other) {
    m_jid = other.m_jid;
    m_details = other.m_details;
    other.m_jid = -1;
    ++m_changes;
    m_buttons = std::move(other.m_buttons);
    m_axes = std::move(other.m_axes);
    m_hats = std::move(other.m_hats);
    other.close();
}

bool GlfwJoystick::isButtonDown(unsigned int button) const { return button < m_buttons.size() && m_buttons[button]; }

float GlfwJoystick::getAxis(unsigned int axis) const { return axis < m_axes.size() ? m_axes[axis] : 0.0f; }

unsigned short GlfwJoystick::getHat(unsigned int hat) const { return hat < m_hats.size() ? m_hats[hat] : HAT_CENTERED; }

void GlfwJoystick::refresh() {
    if (m_jid < 0) return;
    if (isGamepad()) {
        GLFWgamepadstate state{};
        if (glfwGetGamepadState(m_jid, &state) == GLFW_TRUE) applyGamepad(state);
        return;
    }
    int axisCount = 0, buttonCount = 0, hatCount = 0;
    const float* axes = glfwGetJoystickAxes(m_jid, &axisCount);
    const unsigned char* buttons = glfwGetJoystickButtons(m_jid, &buttonCount);
    const unsigned char* hats = glfwGetJoystickHats(m_jid, &hatCount);
    applyRaw(axes, axes != nullptr ? axisCount : 0, buttons, buttons != nullptr ? buttonCount : 0, hats,
             hats != nullptr ? hatCount : 0);
}

void GlfwJoystick::applyGamepad(const GLFWgamepadstate& state) {
    if (m_jid < 0) return;
    // GPB_MISC stays up: GLFW's layout has no such button.
    m_buttons.assign(GLFW_GAMEPAD_BUTTON_LAST + 1, false);
    for (std::size_t i = 0; i <= GLFW_GAMEPAD_BUTTON_LAST; ++i)
        m_buttons[static_cast<std::size_t>(kButtons[i])] = state.buttons[i] == GLFW_PRESS;
    m_axes.resize(GPA_COUNT);
    for (std::size_t i = 0; i < m_axes.size(); ++i)
        m_axes[i] = i >= GPA_LEFT_TRIGGER ? trigger(state.axes[i]) : stick(state.axes[i]);
    m_hats.clear();  // the d-pad is four buttons
}

void GlfwJoystick::applyRaw(const float* axes, int axisCount, const unsigned char* buttons, int buttonCount,
                            const unsigned char* hats, int hatCount) {
    if (m_jid < 0) return;
    m_axes.resize(countOf(axisCount));
    for (std::size_t i = 0; i < m_axes.size(); ++i) m_axes[i] = stick(axes[i]);
    m_buttons.resize(countOf(buttonCount));
    for (std::size_t i = 0; i < m_buttons.size(); ++i) m_buttons[i] = buttons[i] == GLFW_PRESS;
    m_hats.resize(countOf(hatCount));
    for (std::size_t i = 0; i < m_hats.size(); ++i) m_hats[i] = hatFromGlfw(hats[i]);
}

void GlfwJoystick::close() {
    if (m_jid >= 0) ++m_changes;
    m_jid = -1;
    m_buttons.clear();
    m_axes.clear();
    m_hats.clear();
}

}  // namespace glfw
}  // namespace input
}  // namespace vesk
