// One touch device of SDL's, fed by the finger events of its touch id.
#include "sdl_touch.h"

namespace vesk {
namespace input {
namespace sdl {

std::string SdlTouch::getName() const {
    const char* name = nullptr;
    for (int i = 0; i < SDL_GetNumTouchDevices(); ++i)
        if (SDL_GetTouchDevice(i) == m_id) name = SDL_GetTouchName(i);
    return name != nullptr && *name != '\0' ? std::string(name) : "SDL touch " + std::to_string(m_id);
}

TouchScreenSize SdlTouch::getScreenSize() const {
    TouchScreenSize size;
    if (m_window != nullptr) SDL_GetWindowSize(m_window, &size.width, &size.height);
    return size;
}

void SdlTouch::onFinger(const SDL_TouchFingerEvent& event) {
    switch (event.type) {
        case SDL_FINGERDOWN:
            m_fingers.touch(event.fingerId, event.x, event.y, event.pressure);
            break;
        case SDL_FINGERMOTION:
            m_fingers.move(event.fingerId, event.x, event.y, event.pressure);
            break;
        case SDL_FINGERUP:
            m_fingers.lift(event.fingerId, event.x, event.y);
            break;
        default:
            break;
    }
}

void SdlTouch::leave() {
    m_fingers.liftAll();
    m_fingers.beginUpdate();
    m_connected = false;
}

}  // namespace sdl
}  // namespace input
}  // namespace vesk
