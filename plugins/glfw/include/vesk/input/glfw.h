/// @file vesk/input/glfw.h
/// The "glfw" input system: keyboard, mouse, text input and joysticks through GLFW 3.3, on the
/// game's GLFW window or a window of its own.
///
/// Threads: every call of the GLFW input system and of its devices comes from the game's main
/// thread, the one that initialised GLFW and calls `glfwPollEvents`, as GLFW requires; GLFW calls
/// the system's callbacks on that thread too.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <vesk/input/device_changes.h>
#include <vesk/input/export.h>
#include <vesk/input/input_devices.h>
#include <vesk/input/input_system.h>
#include <vesk/input/result.h>

struct GLFWwindow;

namespace vesk {
namespace input {
namespace glfw {

/// The name under which this module registers its creator in `IInputSystem::getRegistry()`.
/// @since 0.3
inline constexpr const char* kInputSystemName = "glfw";

/// Makes sure that the "glfw" creator is in `IInputSystem::getRegistry()`, and says whether it
/// is (false only when something else took the name first). A shared module registers it when it
/// is loaded, and calling this changes nothing; a game linking the static archive (a build with
/// `BUILD_SHARED_LIBS=OFF`) calls it once, in `main` before it asks the registry, since the linker
/// takes an archive's registration only with a function that the game calls.
/// @since 0.3
VESK_INPUT_API bool registerInputSystem();

/// The events of its window that a system keeps between two updates before cursor movements and
/// wheel steps fold and text is dropped (see `GlfwInputSystem`).
/// @since 0.3
inline constexpr std::size_t kMaxEventsBetweenUpdates = std::size_t{1} << 16;

/// An input system on GLFW 3.3. It works either with the game's GLFW window (`setWindow` before
/// `initialise`; the usual case) or with a window of its own (for tools, tests, and games that
/// only want pads).
///
/// **The game's window.** The window must outlive the system's `shutdown` (a precondition: GLFW
/// cannot tell a destroyed window from a live one), and GLFW must stay initialised until then.
/// `initialise` installs the system's key, character, cursor, button, scroll, focus and close
/// callbacks on it, chaining those the game set before: each of the game's callbacks keeps being
/// called, with the same arguments, right after the system has taken its copy of the event.
/// `shutdown` puts the game's callbacks back (or, where the game has set another since, leaves
/// that one). A callback the game sets after `initialise` replaces the system's, as GLFW has one
/// callback of each kind per window: the game then passes its events on with the forwarding calls
/// (`forwardKey`, `forwardChar`, ...), from its own callback. `update` notices a callback of the
/// window that is no longer the system's while nothing was forwarded to it, and says so in
/// `getLastResult()` (`RK_MISMATCH`), since the events of that kind no longer reach the devices.
/// The game calls `glfwPollEvents` (or waits for events) as GLFW games do, before `update`; the
/// system never pumps the game's window. One system per window: a second one on a window that
/// has one fails to initialise.
///
/// **Its own window.** Without a window of the game's, `initialise` initialises GLFW if nobody
/// has, opens a window without a graphics context (`setOwnWindow`: visible by default, since a
/// hidden GLFW window gets no keys; hidden for a game or tool that only wants pads), and `update`
/// calls `glfwPollEvents`. `shutdown` closes the window, and terminates GLFW when the systems of
/// this module initialised it and the last of them shuts down.
///
/// **Joysticks.** GLFW tells of joysticks coming and going through one callback for the whole
/// process. One system at a time owns it: the first initialised while no other system owns it;
/// the game's own joystick callback, set before, is chained as the window callbacks are (and a
/// game that sets one later forwards with `forwardJoystick`). A system that does not own it has no
/// joysticks; `getLastResult()` says so after its `initialise`. The owner finds the joysticks
/// present at `initialise`, opens those that arrive, and offers each as a `JoystickDevice`: a
/// standard gamepad when GLFW has a mapping for it (GLFW's own database, plus the files of
/// `addPadMappings`, in SDL's text format): the `PadButton` and `PadAxis` indices of
/// vesk/input/gamepad.h, sticks from -1 to 1 with y positive downwards, triggers from 0 to 1, no
/// hats, and no `GPB_MISC` (GLFW has 15 buttons); otherwise a raw joystick with GLFW's numbering
/// (axes from -1 to 1, hats as `HAT_*` values). Pads are polled: their state is GLFW's at each
/// `update`, and a press and release between two updates is not seen. Each offers `PadInfo`
/// (type `PT_STANDARD` for a gamepad, `PT_NOT_STANDARD` for a raw joystick, GLFW's name and GUID,
/// and the vendor and product numbers that GUID carries) and `HardwareChanges`. GLFW has no
/// rumble, light, motion sensors, pad make or player index: those features are absent, not faked.
///
/// **A pad that comes back is the same device.** GLFW tells a GUID and a name only, so a pad
/// plugged in goes back to the first unplugged device of the same GUID opened the same way
/// (gamepad or raw), and only failing that is it added as a new device: two pads of the same make
/// cannot be told apart, and when both leave and one comes back it takes the first place. A pad
/// that returns holds nothing that was held when it left, and its change count moves at the
/// departure and the return. `getDeviceChanges` lists what arrived, left and came back.
///
/// **Keyboard, mouse, text.** One keyboard whose key codes are physical positions (`KC_W` is where
/// W is on a US keyboard, whatever the layout: GLFW's key tokens, which it derives from the
/// scancode); it offers the keys' labels under the layout in force (`KeyLabels`: GLFW's key name,
/// upper-cased for a-z, for the printable keys; the library's label, `controlLabel`, for the
/// others). One mouse: the pointer in window coordinates (x, y), the wheel in z at 120 per notch,
/// eight buttons (0 left, 1 right, 2 middle, 3 and 4 the side buttons, GLFW's numbering), the
/// window's size as its position range unless one is set, and `MouseMotionCounts`: the movement of
/// the pointer over the update, GLFW's raw motion while the cursor is disabled
/// (`setRelativeMouseMode`) and raw motion is supported, measured from where GLFW last put the
/// pointer so that disabling or enabling the cursor and `setPosition` move no counts. One
/// character device with the text of the char callback (UTF-8).
///
/// **Between two updates** devices never change; the events since the last update move them at
/// `update`. Taps are kept as the SDL input system keeps them: a key or button pressed and
/// released between two updates reads down for exactly the next update and up at the one after,
/// every tap however long the game stalled (`setKeepTaps(false)` turns this off). Up to 65,536
/// of the window's events (`kMaxEventsBetweenUpdates`) are kept between two updates; past that,
/// cursor movements and wheel steps fold into the latest one kept (the place reached, the
/// movements and steps summed), text and key repeats are dropped, and presses, releases, a focus loss, the window
/// closing and joysticks coming and going are all still kept. When the window loses the focus, every key and button
/// held is let go (after the taps still to report); when it closes, all read up at the next update.
class VESK_INPUT_API GlfwInputSystem : public IInputSystem, public DeviceChangeLog {
public:
    /// A system that is not initialised yet: no GLFW call is made until `initialise`.
    /// @since 0.3
    GlfwInputSystem();
    /// Shuts the system down if it is initialised.
    /// @since 0.3
    ~GlfwInputSystem() override;
    GlfwInputSystem(const GlfwInputSystem&) = delete;
    GlfwInputSystem& operator=(const GlfwInputSystem&) = delete;

    /// Works with the game's window instead of opening one; call before `initialise`. The window
    /// must stay alive until `shutdown` (see the class comment). Null, the default, means none of
    /// the game's: the system opens its own.
    /// @since 0.3
    void setWindow(GLFWwindow* window);
    /// The title, size and visibility of the window it opens when it has none of the game's. A
    /// hidden window gets no keyboard, mouse or text: for pads only.
    /// @since 0.3
    void setOwnWindow(const std::string& title, int width, int height, bool visible = true);
    /// The window in use: the game's or its own; null before `initialise`.
    /// @since 0.3
    GLFWwindow* getWindow() const;
    /// True once its own window was asked to close (by the user, as `update` saw it); with the
    /// game's window, always false: the game reads `glfwWindowShouldClose` itself.
    /// @since 0.3
    bool quitRequested() const;
    /// Whether a tap between two updates is kept for the next update (the default, true) or lost
    /// as plain polling would lose it (false). Takes effect at the next update.
    /// @since 0.3
    void setKeepTaps(bool keep);
    /// Adds gamepad mappings from a file in SDL's text format (the lines of SDL's community
    /// gamecontrollerdb.txt) beside GLFW's own database. The file is read at once, whole, and
    /// refused when it is missing, a directory, a device or pipe that may never end, or longer
    /// than 16 MiB; GLFW takes it at `initialise` (which fails, with GLFW's reason, if GLFW refuses
    /// it) or, once initialised, at once, and a raw joystick that it makes a gamepad is replaced at
    /// the next update (the raw device leaves, a gamepad device arrives). The answer says why a file
    /// was refused; it is also `getLastResult()`.
    /// @since 0.3
    Result addPadMappings(const std::string& fileName);
    /// Disables the cursor for mouse look (true: GLFW's `GLFW_CURSOR_DISABLED`, with raw motion
    /// where GLFW supports it) or puts it back (false: `GLFW_CURSOR_NORMAL`), at once when
    /// initialised, otherwise at `initialise`. Shutdown puts back the mode found at `initialise`.
    /// @since 0.3
    void setRelativeMouseMode(bool relative);
    /// Whether the disabled cursor moves by GLFW's raw motion where GLFW supports it (true, the
    /// default: the hand's movement, unaccelerated) or by the pointer's motion as the desktop
    /// accelerates it (false; also what synthetic input such as XTest's moves, as it makes no raw
    /// motion). Takes effect at once in relative mode.
    /// @since 0.3
    void setRawMouseMotion(bool raw);

    /// Starts GLFW if the system opens its own window, opens that window or takes the game's,
    /// installs the callbacks, takes the joystick callback when no other system has it, adds the
    /// mappings and opens the joysticks present. False, with the reason in `getLastResult()`, when
    /// GLFW cannot start (no display: `RK_UNAVAILABLE`), cannot open the window, refuses a
    /// mappings file (`RK_BAD_INPUT`) or the game's window already has a system. True at once when
    /// already initialised.
    /// @since 0.3
    bool initialise() override;
    /// With its own window, calls `glfwPollEvents`; then moves every device to what the events
    /// since the last update tell, and reads the joysticks. Does nothing before `initialise`.
    /// @since 0.3
    void update() override;
    /// 1 for the keyboard, mouse and character device, the number of joysticks seen so far for
    /// `IDT_JOYSTICK`; 0 before `initialise`.
    /// @since 0.3
    std::size_t getNumDevices(InputDeviceType type) const override;
    /// The device of that kind at `index`, owned by the system until `shutdown`; null out of
    /// range or before `initialise`.
    /// @since 0.3
    InputDevice* getDevice(InputDeviceType type, std::size_t index) override;
    /// Puts the game's callbacks and cursor mode back, gives up the joystick callback, closes the
    /// devices and its own window. The devices' pointers become invalid. Does nothing when not
    /// initialised.
    /// @since 0.3
    void shutdown() override;

    /// The joysticks that arrived, left and came back during the last update (those found by
    /// `initialise`, until the first update after it). Keyboard, mouse and text never change.
    /// @since 0.3
    const std::vector<DeviceChange>& getDeviceChanges() const override;

    /// Why the last `initialise` or `addPadMappings` failed, or what `update` found wrong
    /// (a callback of the game's window replaced); `RK_OK` when nothing did. A successful
    /// `initialise` may carry a note (no joysticks, as another system owns them).
    /// @since 0.3
    Result getLastResult() const;

    /// @name Forwarding, for callbacks the game sets after `initialise`
    /// The game's own callback calls these with its arguments, and the event reaches the devices
    /// as it would through the system's callback. Events of another window are ignored, and so is
    /// everything before `initialise` and after `shutdown`.
    /// @{

    /// A key event (`glfwSetKeyCallback`). @since 0.3
    void forwardKey(GLFWwindow* window, int key, int scancode, int action, int mods);
    /// A character (`glfwSetCharCallback`). @since 0.3
    void forwardChar(GLFWwindow* window, unsigned int codepoint);
    /// A cursor position (`glfwSetCursorPosCallback`). @since 0.3
    void forwardCursorPos(GLFWwindow* window, double x, double y);
    /// A mouse button event (`glfwSetMouseButtonCallback`). @since 0.3
    void forwardMouseButton(GLFWwindow* window, int button, int action, int mods);
    /// A wheel or touchpad scroll (`glfwSetScrollCallback`). @since 0.3
    void forwardScroll(GLFWwindow* window, double x, double y);
    /// The window gaining or losing the focus (`glfwSetWindowFocusCallback`). @since 0.3
    void forwardFocus(GLFWwindow* window, int focused);
    /// The window being asked to close (`glfwSetWindowCloseCallback`). @since 0.3
    void forwardClose(GLFWwindow* window);
    /// A joystick connected or disconnected (`glfwSetJoystickCallback`); for the system that owns
    /// the joysticks. @since 0.3
    void forwardJoystick(int jid, int event);
    /// @}

private:
    struct State;
    std::unique_ptr<State> m_state;
};

/// The library's key code for a GLFW key token (`GLFW_KEY_W`); `KC_UNASSIGNED` for tokens
/// without one (`GLFW_KEY_UNKNOWN`, F16 to F25, `GLFW_KEY_WORLD_2`).
/// @since 0.3
VESK_INPUT_API KeyCode keyCodeFromGlfwKey(int key);
/// The GLFW key token for a key code; `GLFW_KEY_UNKNOWN` (-1) for codes without a key.
/// @since 0.3
VESK_INPUT_API int glfwKeyFromKeyCode(KeyCode key);
/// A `JoystickDevice::HAT_*` value for a GLFW hat position (`GLFW_HAT_*` bits).
/// @since 0.3
VESK_INPUT_API unsigned short hatFromGlfw(unsigned char glfwHat);

}  // namespace glfw
}  // namespace input
}  // namespace vesk
