// plugins/sdl/src/sdl_joystick.cpp
// A joystick of the SDL input system, its state copied from SDL at each update.
#include "sdl_joystick.h"

#include <algorithm>

#include <vesk/input/sdl.h>

namespace vesk {
namespace input {
namespace sdl {
namespace {

// SDL's axes run from -32768 to 32767; scaled so that both ends reach exactly -1 and 1.
float stickFromSdl(Sint16 raw) {
    const float value = static_cast<float>(raw) / (raw < 0 ? 32768.0f : 32767.0f);
    return std::clamp(value, -1.0f, 1.0f);
}

std::size_t countOf(int n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

}  // namespace

std::unique_ptr<SdlJoystick> SdlJoystick::open(int deviceIndex) {
    SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
    if (joystick == nullptr) return nullptr;
    return std::unique_ptr<SdlJoystick>(new SdlJoystick(joystick));
}

SdlJoystick::SdlJoystick(SDL_Joystick* joystick)
    : m_joystick(joystick),
      m_id(SDL_JoystickInstanceID(joystick)),
      m_name(SDL_JoystickName(joystick) ? SDL_JoystickName(joystick) : "SDL joystick") {
    refresh();
}

SdlJoystick::~SdlJoystick() { close(); }

bool SdlJoystick::isButtonDown(unsigned int button) const { return button < m_buttons.size() && m_buttons[button]; }

float SdlJoystick::getAxis(unsigned int axis) const { return axis < m_axes.size() ? m_axes[axis] : 0.0f; }

unsigned short SdlJoystick::getHat(unsigned int hat) const { return hat < m_hats.size() ? m_hats[hat] : HAT_CENTERED; }

void SdlJoystick::refresh() {
    if (m_joystick == nullptr) return;
    m_buttons.resize(countOf(SDL_JoystickNumButtons(m_joystick)));
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i] = SDL_JoystickGetButton(m_joystick, static_cast<int>(i)) != 0;
    m_axes.resize(countOf(SDL_JoystickNumAxes(m_joystick)));
    for (std::size_t i = 0; i < m_axes.size(); ++i)
        m_axes[i] = stickFromSdl(SDL_JoystickGetAxis(m_joystick, static_cast<int>(i)));
    m_hats.resize(countOf(SDL_JoystickNumHats(m_joystick)));
    for (std::size_t i = 0; i < m_hats.size(); ++i)
        m_hats[i] = hatFromSdl(SDL_JoystickGetHat(m_joystick, static_cast<int>(i)));
}

void SdlJoystick::close() {
    if (m_joystick != nullptr) SDL_JoystickClose(m_joystick);
    m_joystick = nullptr;
    m_buttons.clear();
    m_axes.clear();
    m_hats.clear();
}

}  // namespace sdl
}  // namespace input
}  // namespace vesk
