// The SDL input system's keyboard, mouse and text input, fed by the events of its window.
#pragma once

#include <functional>
#include <string>

#include <SDL.h>

#include <vesk/input/device_features.h>
#include <vesk/input/input_devices.h>
#include <vesk/input/labels.h>

#include "pointer_motion.h"
#include "press_latch.h"

namespace vesk {
namespace input {
namespace sdl {

/// The keyboard by physical key position, as the key events of one window tell; its labels are
/// SDL's names of the keys at those positions under the current layout.
class SdlKeyboard : public KeyboardDevice, public KeyLabels {
public:
    SdlKeyboard();

    std::string getName() const override { return "SDL keyboard"; }
    bool isConnected() const override { return true; }
    bool isKeyDown(KeyCode key) const override;
    std::string getKeyLabel(KeyCode key) const override;

    void onKey(const SDL_KeyboardEvent& event);
    /// The window lost the keyboard: keys still held are released, after the taps still to report.
    void releaseHeld() { m_keys.releaseHeld(); }
    /// The window went away: every key reads up after the next update.
    void releaseAll() { m_keys.releaseAll(); }
    /// At an update: the keys' next state (see `plugins::PressLatch::advance`).
    void advance(bool keepTaps) { m_keys.advance(keepTaps); }

private:
    plugins::PressLatch m_keys;
};

/// The mouse over one window: position in window pixels (or moved by relative motion in SDL's
/// relative mode), the wheel in z, and five buttons; its counts are SDL's relative motion.
class SdlMouse : public MouseDevice, public MouseMotionCounts {
public:
    /// `catchUp` is called by `setPosition` first, to take the events queued so far.
    explicit SdlMouse(std::function<void()> catchUp);

    std::string getName() const override { return "SDL mouse"; }
    bool isConnected() const override { return true; }
    unsigned char getNumButtons() const override { return 5; }
    bool isButtonDown(MouseButton button) const override;
    vesk::math::Vector3 getPosition() const override { return m_pointer.getPosition(); }
    void setPosition(const vesk::math::Vector3& position) override;
    void setPositionRange(const vesk::math::Vector3& lower, const vesk::math::Vector3& upper) override;
    const MousePositionRange& getPositionRange() const override;
    vesk::math::Vector3 getMotionCounts() const override { return m_pointer.getCounts(); }

    void setWindow(SDL_Window* window);
    void onMotion(const SDL_MouseMotionEvent& event, bool relative);
    /// A motion that a new position supersedes: the hand still moved, so its counts stay.
    void countOnly(const SDL_MouseMotionEvent& event);
    void onButton(const SDL_MouseButtonEvent& event);
    void onWheel(const SDL_MouseWheelEvent& event);
    void releaseAll() { m_buttons.releaseAll(); }
    /// At an update: the position the events reached and the buttons' next state.
    void advance(bool keepTaps);

private:
    std::function<void()> m_catchUp;
    SDL_Window* m_window = nullptr;
    plugins::PressLatch m_buttons;
    plugins::PointerMotion m_pointer;
};

/// The text that SDL's text input delivers to one window, UTF-8.
class SdlText : public CharacterDevice {
public:
    std::string getName() const override { return "SDL text input"; }
    bool isConnected() const override { return true; }
    std::string getCharacters() override;

    /// Takes the event's text up to its first NUL, or its whole field when none ends it.
    void onText(const SDL_TextInputEvent& event);
    /// At an update: what arrived since becomes available.
    void advance();

private:
    std::string m_incoming;
    std::string m_ready;
};

}  // namespace sdl
}  // namespace input
}  // namespace vesk
