// One touch device of SDL's, fed by the finger events of its touch id.
#pragma once

#include <string>

#include <SDL.h>

#include <vesk/input/touch_devices.h>

namespace vesk {
namespace input {
namespace sdl {

/// The fingers of one SDL touch id, positions normalised to the window as SDL gives them, the
/// window's size as the screen's.
class SdlTouch : public TouchDevice {
public:
    SdlTouch(SDL_TouchID id, SDL_Window* window) : m_id(id), m_window(window) {}

    std::string getName() const override;
    bool isConnected() const override { return m_connected; }
    std::size_t getNumFingers() const override { return m_connected ? m_fingers.fingers().size() : 0; }
    TouchFinger getFinger(std::size_t index) const override {
        return m_connected ? m_fingers.at(index) : TouchFinger();
    }
    TouchScreenSize getScreenSize() const override;

    SDL_TouchID id() const { return m_id; }
    /// At an update, before its events: the fingers that lifted in the last one go.
    void beginUpdate() { m_fingers.beginUpdate(); }
    void onFinger(const SDL_TouchFingerEvent& event);
    /// Every finger down lifts (the window closes).
    void liftAll() { m_fingers.liftAll(); }
    /// The device went with fingers down (or the system shuts down): they all lift.
    void leave();
    /// The device is there again.
    void comeBack() { m_connected = true; }

private:
    SDL_TouchID m_id;
    SDL_Window* m_window;
    TouchFingerSet m_fingers;
    bool m_connected = true;
};

}  // namespace sdl
}  // namespace input
}  // namespace vesk
