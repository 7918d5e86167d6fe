/// @file vesk/input/sdl.h
/// The "sdl" input system: keyboard, mouse, text input and joysticks through SDL2.
///
/// Threads: every call of the SDL input system and of its devices comes
/// from the game's thread, the one that runs SDL's event loop, as SDL requires. Only the event
/// watch that the system adds to SDL may be called from another thread (SDL calls watches from
/// whichever thread pushes an event); it only queues a copy of the event under a lock, and
/// `update()` takes the queue on the game's thread, so nothing the devices report is shared.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <vesk/input/device_changes.h>
#include <vesk/input/device_features.h>
#include <vesk/input/export.h>
#include <vesk/input/input_devices.h>
#include <vesk/input/input_system.h>
#include <vesk/input/result.h>

struct SDL_Window;

namespace vesk {
namespace input {
namespace sdl {

/// The name under which this module registers its creator in `IInputSystem::getRegistry()`.
inline constexpr const char* kInputSystemName = "sdl";

/// Makes sure that the "sdl" creator is in `IInputSystem::getRegistry()`, and says whether it
/// is (false only when something else took the name first). A shared module registers it when it
/// is loaded, and calling this changes nothing; a game linking the static archive (a build with
/// `BUILD_SHARED_LIBS=OFF`) calls it once, in `main` before it asks the registry, since the linker
/// takes an archive's registration only with a function that the game calls.
/// @since 0.3
VESK_INPUT_API bool registerInputSystem();

/// An input system on SDL2. It works either with the game's own SDL window (`setWindow` before
/// `initialise`; the usual case) or with a window of its own (for tools and tests).
///
/// Devices: one keyboard, whose key codes are physical positions (`KC_W` is where W is on a US
/// keyboard, whatever the layout); one mouse with the pointer in window pixels (x, y), the wheel
/// in z at 120 per notch, buttons 0 left, 1 right, 2 middle, 3 and 4 the side buttons, and the
/// window's size as its position range unless one is set; one character device with the text that
/// SDL's text input delivers (UTF-8); and one joystick device per joystick plugged in. Every
/// device that SDL's game-controller layer recognises (its built-in database, plus the mappings
/// of `addPadMappings`) opens as a standard gamepad: the `PadButton` and `PadAxis`
/// indices of vesk/input/gamepad.h, sticks from -1 to 1 with y positive downwards, triggers from
/// 0 to 1, no hats (the d-pad is four buttons); `isStandardPad` tells it from the other
/// devices, which stay raw joysticks (SDL's numbering, axes from -1 to 1, hats as `HAT_*`
/// values). Face buttons are reported by position on every pad: unless the game sets SDL's
/// `SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS` itself, the system sets it to "0" from `initialise`
/// to `shutdown`, so that a Nintendo pad's A button, on the east, is `GPB_B` (its label is "A
/// button" for that pad type: `controlLabel(control, pad)`). The keyboard also offers the keys'
/// labels under the current layout (`findKeyLabels`, vesk/input/labels.h). Every joystick
/// offers, as device features (vesk/input/device_features.h), what SDL tells of it (`PadInfo`:
/// SDL's controller type, the vendor and product numbers and the GUID), SDL's player index
/// (`PadPlayerIndex`) and the pad's light (`PadLight`).
///
/// Touch screens (and touch pads that SDL reports as touch devices): one `TouchDevice`
/// (vesk/input/touch_devices.h) per SDL touch id, made at `initialise` for the ids SDL lists and
/// at the first finger event of any other, at the next index (`getDeviceChanges` lists its
/// arrival). Fingers keep SDL's ids and its positions, normalised to the window (y = 0 at the
/// top), and its pressure; the screen's size is the window's. Finger events of another window
/// are that window's; those that SDL gives no window are taken. A touch device that SDL no longer
/// lists has left: its fingers lift and it reports `isConnected()` false, nothing down, until SDL
/// lists it again. When the window closes every finger lifts. SDL also turns touches into mouse
/// events by default: unless the game sets `SDL_HINT_TOUCH_MOUSE_EVENTS` itself, the system sets
/// it to "0" from `initialise` to `shutdown`, so that fingers do not drive mouse bindings too.
/// @since 0.3
///
/// A pad that comes back is the same device. A joystick that is unplugged stays, reporting
/// `isConnected()` false and nothing held, so that pointers to it stay valid. A joystick plugged
/// in goes back to the device of the same pad, if one is unplugged (the same GUID, and the same
/// serial number where SDL knows one, else the same device path), failing that to the first
/// unplugged device of its kind (the same GUID, opened the same way: gamepad or raw), and only
/// failing both is it added as a new device at the next index. So a pad pulled out and plugged
/// back is counted once, however often, and conditions and bindings made on it work again; a pad
/// of another kind takes a new place. A pad that returns holds nothing that was held when it
/// left: its state is read afresh, and conditions read its counts and sample their controls again
/// (its change count, `HardwareChanges`, moves at the departure and at the return); the player
/// index the game gave it is given again. What arrived, left and came back at each update is
/// listed by `getDeviceChanges` (vesk/input/device_changes.h).
///
/// Devices change only inside `update()` (and the mouse by `setPosition`), never between two
/// updates, and report only what happens in the system's own window: with two systems on two
/// windows, each sees its own window's keys, text, buttons and pointer.
///
/// Taps are kept: the keyboard and mouse follow their window's press and release events, and a
/// key or button pressed and released between two updates reads down for exactly the next
/// update and up at the one after, so that one tap is one press and one release. Taps quicker
/// than the updates queue up, one change per update, every one that SDL delivered however long
/// the game stalled; a key held across updates changes once, as polled state would.
/// `setKeepTaps(false)` turns this off. When the window closes, every key and button reads up at
/// the next update.
///
/// Between two updates the system keeps up to 65,536 of its window's events. Past that, during a
/// long stall, mouse motions and wheel steps fold into the latest one kept (the place the pointer
/// reached, the movements and steps summed, saturating at the ends of SDL's range), text and key
/// repeats are dropped, and presses, releases, a focus loss, the window closing, joysticks coming
/// and going and a request to quit are all still kept. Text is read up to the end of its event's
/// field even when no NUL ends it.
///
/// The mouse in SDL's relative mode (`SDL_SetRelativeMouseMode`, set by the game or through
/// `setRelativeMouseMode`) moves by SDL's relative motion and is never held at the window's edge;
/// outside it, the position is the pointer's place in the window. The mouse also offers its
/// movement in counts (`MouseMotionCounts`, for mouse look): the sum of SDL's relative motion
/// (xrel, yrel) over the update, in relative mode or not. SDL measures it from where it last put
/// the pointer, so it is the same whatever the window's size, and neither entering or leaving
/// relative mode nor `setPosition` moves it; movement queued before a `setPosition` still counts.
///
/// `update()` pumps SDL's events. With its own window it also empties SDL's event queue and
/// notes a request to quit; with the game's window it leaves the queue to the game's loop and
/// sees the events it needs through an event watch.
class VESK_INPUT_API SdlInputSystem : public IInputSystem, public DeviceChangeLog {
public:
    /// A system that is not initialised yet: no SDL call is made until `initialise`.
    SdlInputSystem();
    /// Shuts the system down if it is initialised.
    ~SdlInputSystem() override;
    SdlInputSystem(const SdlInputSystem&) = delete;
    SdlInputSystem& operator=(const SdlInputSystem&) = delete;

    /// Works with the game's window instead of opening one; call before `initialise`.
    void setWindow(SDL_Window* window);
    /// The title, place and size of the window it opens when it has none of the game's.
    void setOwnWindow(const std::string& title, int x, int y, int width, int height);
    /// The window in use: the game's or its own; null before `initialise`.
    SDL_Window* getWindow() const;
    /// True once its own window was closed (SDL_QUIT, or the window's close event), as seen by
    /// `update()`.
    bool quitRequested() const;
    /// Whether a tap between two updates is kept for the next update (the default, true) or lost
    /// as plain polling would lose it (false). Takes effect at the next update.
    void setKeepTaps(bool keep);
    /// Adds gamepad mappings from a file in SDL's text format (the lines of SDL's community
    /// gamecontrollerdb.txt) beside SDL's built-in database. Before `initialise` the file is
    /// remembered and SDL reads it in `initialise`, before any joystick opens (`initialise` fails,
    /// with SDL's error, if SDL cannot read it then). Afterwards SDL reads it at once, and a raw
    /// joystick that it makes a gamepad is replaced at the next update: the raw device reports
    /// itself disconnected and a gamepad device is added. False, with the reason in `getError()`,
    /// when the file cannot be read; a directory, a device or a pipe (which SDL would read for
    /// ever, or wait on) is refused unread.
    /// @since 0.3
    bool addPadMappings(const std::string& fileName);
    /// The 0.2 name of `addPadMappings`. @deprecated since 0.3: `addPadMappings`.
    [[deprecated("use addPadMappings")]] bool addGamepadMappings(const std::string& fileName) {
        return addPadMappings(fileName);
    }
    /// Puts SDL's mouse in relative mode (true) or takes it out (false): at once when
    /// initialised, otherwise at `initialise`. Shutdown puts back the mode found at `initialise`.
    /// A game may as well call `SDL_SetRelativeMouseMode` itself; the mouse follows either way.
    void setRelativeMouseMode(bool relative);

    /// Initialises SDL's video, events, joystick and game-controller subsystems, adds the
    /// mappings of `addPadMappings`, opens its own window if it has none of the game's,
    /// starts text input unless it is on already, and opens the joysticks.
    /// False, with SDL's error in `getError()`, when SDL cannot start. Without a usable display
    /// that is a failure: SDL's headless drivers (offscreen, dummy) are used only when the user
    /// names one (`SDL_VIDEODRIVER=offscreen`). True at once when already initialised.
    bool initialise() override;
    /// Pumps SDL's events and moves every device to what the events since the last update tell
    /// (see the class comment). Does nothing before `initialise`.
    void update() override;
    /// 1 for the keyboard, mouse and character device, the number of joysticks seen so far for
    /// `IDT_JOYSTICK` and of touch devices for `IDT_TOUCH`; 0 before `initialise`.
    std::size_t getNumDevices(InputDeviceType type) const override;
    /// The device of that kind at `index`, owned by the system until `shutdown`; null out of
    /// range or before `initialise`.
    InputDevice* getDevice(InputDeviceType type, std::size_t index) override;
    /// Closes the devices and its own window, leaves SDL's text input and mouse mode as
    /// `initialise` found them, and quits the subsystems it initialised. The devices' pointers
    /// become invalid. Does nothing when not initialised.
    void shutdown() override;

    /// The joysticks and touch devices that arrived, left and came back during the last update
    /// (the ones opened by `initialise`, until the first update after it). Keyboard, mouse and
    /// text input never change. @since 0.2
    const std::vector<DeviceChange>& getDeviceChanges() const override;

    /// Why the last failed `initialise` or `addPadMappings` failed (SDL's error, or the file
    /// that could not be read); empty before any failure.
    std::string getError() const;
    /// The same failure in the library's one shape: `RK_UNAVAILABLE` when SDL could not start
    /// (no usable display, a subsystem, the window), the guard's `RK_MISSING`, `RK_DIRECTORY`,
    /// `RK_DEVICE` (a device or a pipe, which SDL would read for ever or wait on) or
    /// `RK_CANNOT_OPEN` for a mappings file refused unread, `RK_BAD_INPUT` for one SDL refused;
    /// `RK_OK` before any failure. Its message is `getError()`.
    /// @since 0.3
    Result getLastResult() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

/// The library's key code for an SDL scancode; `KC_UNASSIGNED` for scancodes without one.
VESK_INPUT_API KeyCode keyCodeFromScancode(int scancode);
/// The SDL scancode for a key code; 0 (SDL_SCANCODE_UNKNOWN) for codes without a key.
VESK_INPUT_API int scancodeFromKeyCode(KeyCode key);
/// True for a joystick that opened as a standard pad; false for raw joysticks, for devices of
/// other kinds, and for null.
/// @deprecated since 0.3: `vesk::input::isStandardPad`, which it now is for every back end's
/// devices (it answered false for another back end's pads).
[[deprecated("use vesk::input::isStandardPad")]] inline bool isStandardGamepad(const InputDevice* device) {
    return input::isStandardPad(device);
}
/// A `JoystickDevice::HAT_*` value for an SDL hat position.
VESK_INPUT_API unsigned short hatFromSdl(unsigned char sdlHat);

}  // namespace sdl
}  // namespace input
}  // namespace vesk
