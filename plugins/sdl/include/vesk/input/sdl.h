// vesk/input/sdl.h
// The "sdl" input system: keyboard, mouse, text input and joysticks through SDL2.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <vesk/input/export.h>
#include <vesk/input/input_devices.h>
#include <vesk/input/input_system.h>

// The library is single-threaded: the SDL input system belongs to the thread that runs SDL's
// event loop, as SDL requires.

struct SDL_Window;

namespace vesk {
namespace input {
namespace sdl {

/// The name under which this module registers its creator in `IInputSystem::getRegistry()`.
inline constexpr const char* kInputSystemName = "sdl";

/// An input system on SDL2. It works either with the game's own SDL window (`setWindow` before
/// `initialise`; the usual case) or with a window of its own (for tools and tests).
///
/// Devices: one keyboard, whose key codes are physical positions (`KC_W` is where W is on a US
/// keyboard, whatever the layout); one mouse with the pointer in window pixels (x, y), the wheel
/// in z at 120 per notch, buttons 0 left, 1 right, 2 middle, 3 and 4 the side buttons, and the
/// window's size as its position range unless one is set; one character device with the text that
/// SDL's text input delivers (UTF-8); and one joystick device per joystick plugged in. A joystick
/// that is unplugged stays, reporting `isConnected()` false and nothing held, so that pointers to
/// it stay valid; one plugged in is added. Devices change only inside `update()` and inside SDL's
/// own event pumping, never during a caller's poll.
///
/// `update()` pumps SDL's events. With its own window it also empties SDL's event queue and
/// notes a request to quit; with the game's window it leaves the queue to the game's loop and
/// sees the events it needs through an event watch.
class VESK_INPUT_API SdlInputSystem : public IInputSystem {
public:
    SdlInputSystem();
    ~SdlInputSystem() override;
    SdlInputSystem(const SdlInputSystem&) = delete;
    SdlInputSystem& operator=(const SdlInputSystem&) = delete;

    /// Works with the game's window instead of opening one; call before `initialise`.
    void setWindow(SDL_Window* window);
    /// The title, place and size of the window it opens when it has none of the game's.
    void setOwnWindow(const std::string& title, int x, int y, int width, int height);
    /// The window in use: the game's or its own; null before `initialise`.
    SDL_Window* getWindow() const;
    /// True once its own window was closed (SDL_QUIT).
    bool quitRequested() const;

    /// Initialises SDL's video, events and joystick subsystems, opens its own window if it has
    /// none of the game's, starts text input and opens the joysticks. False, with SDL's error in
    /// `getError()`, when SDL cannot start (for instance without a display).
    bool initialise() override;
    void update() override;
    std::size_t getNumDevices(InputDeviceType type) const override;
    InputDevice* getDevice(InputDeviceType type, std::size_t index) override;
    /// Closes the devices and its own window and quits the subsystems it initialised.
    void shutdown() override;

    std::string getError() const;

    struct State;

private:
    std::unique_ptr<State> m_state;
};

/// The library's key code for an SDL scancode; `KC_UNASSIGNED` for scancodes without one.
VESK_INPUT_API KeyCode keyCodeFromScancode(int scancode);
/// The SDL scancode for a key code; 0 (SDL_SCANCODE_UNKNOWN) for codes without a key.
VESK_INPUT_API int scancodeFromKeyCode(KeyCode key);
/// A `JoystickDevice::HAT_*` value for an SDL hat position.
VESK_INPUT_API unsigned short hatFromSdl(unsigned char sdlHat);

}  // namespace sdl
}  // namespace input
}  // namespace vesk
