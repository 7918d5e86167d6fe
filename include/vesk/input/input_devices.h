/// @file vesk/input/input_devices.h
/// The abstract device interfaces that input systems implement and the library polls.
///
/// Threads: devices are polled from the game's thread only.
#pragma once

#include <string>

#include <vesk/base/vector3.h>
#include <vesk/input/export.h>

namespace vesk {
namespace input {

/// The kind of a device, as `InputDevice::getType()` reports it.
enum InputDeviceType : int {
    IDT_KEYBOARD = 0,   ///< a `KeyboardDevice`
    IDT_JOYSTICK = 1,   ///< a `JoystickDevice`
    IDT_MOUSE = 2,      ///< a `MouseDevice`
    IDT_CHARACTER = 3,  ///< a `CharacterDevice`
    IDT_TOUCH = 4,      ///< a `TouchDevice` (vesk/input/touch_devices.h) @since 0.3
};

/// The code of one keyboard key: DirectInput's scan code. Every value from 0 to 255 is a valid
/// code; the named ones are those a binding file can use ("key_" plus the lower-cased suffix).
enum KeyCode : int {
    KC_UNASSIGNED = 0x00,              ///< no key
    KC_ESCAPE = 0x01,                  ///< key_escape
    KC_1 = 0x02,                       ///< key_1
    KC_2 = 0x03,                       ///< key_2
    KC_3 = 0x04,                       ///< key_3
    KC_4 = 0x05,                       ///< key_4
    KC_5 = 0x06,                       ///< key_5
    KC_6 = 0x07,                       ///< key_6
    KC_7 = 0x08,                       ///< key_7
    KC_8 = 0x09,                       ///< key_8
    KC_9 = 0x0A,                       ///< key_9
    KC_0 = 0x0B,                       ///< key_0
    KC_MINUS = 0x0C,                   ///< key_minus
    KC_EQUALS = 0x0D,                  ///< key_equals
    KC_BACK = 0x0E,                    ///< key_back (backspace)
    KC_TAB = 0x0F,                     ///< key_tab
    KC_Q = 0x10,                       ///< key_q
    KC_W = 0x11,                       ///< key_w
    KC_E = 0x12,                       ///< key_e
    KC_R = 0x13,                       ///< key_r
    KC_T = 0x14,                       ///< key_t
    KC_Y = 0x15,                       ///< key_y
    KC_U = 0x16,                       ///< key_u
    KC_I = 0x17,                       ///< key_i
    KC_O = 0x18,                       ///< key_o
    KC_P = 0x19,                       ///< key_p
    KC_LBRACKET = 0x1A,                ///< key_lbracket
    KC_RBRACKET = 0x1B,                ///< key_rbracket
    KC_RETURN = 0x1C,                  ///< key_return (main keyboard enter)
    KC_LCONTROL = 0x1D,                ///< key_lcontrol
    KC_A = 0x1E,                       ///< key_a
    KC_S = 0x1F,                       ///< key_s
    KC_D = 0x20,                       ///< key_d
    KC_F = 0x21,                       ///< key_f
    KC_G = 0x22,                       ///< key_g
    KC_H = 0x23,                       ///< key_h
    KC_J = 0x24,                       ///< key_j
    KC_K = 0x25,                       ///< key_k
    KC_L = 0x26,                       ///< key_l
    KC_SEMICOLON = 0x27,               ///< key_semicolon
    KC_APOSTROPHE = 0x28,              ///< key_apostrophe
    KC_GRAVE = 0x29,                   ///< key_grave (accent)
    KC_LSHIFT = 0x2A,                  ///< key_lshift
    KC_BACKSLASH = 0x2B,               ///< key_backslash
    KC_Z = 0x2C,                       ///< key_z
    KC_X = 0x2D,                       ///< key_x
    KC_C = 0x2E,                       ///< key_c
    KC_V = 0x2F,                       ///< key_v
    KC_B = 0x30,                       ///< key_b
    KC_N = 0x31,                       ///< key_n
    KC_M = 0x32,                       ///< key_m
    KC_COMMA = 0x33,                   ///< key_comma
    KC_PERIOD = 0x34,                  ///< key_period
    KC_SLASH = 0x35,                   ///< key_slash
    KC_RSHIFT = 0x36,                  ///< key_rshift
    KC_MULTIPLY = 0x37,                ///< key_multiply (numeric keypad *)
    KC_LMENU = 0x38,                   ///< key_lmenu (left alt)
    KC_SPACE = 0x39,                   ///< key_space
    KC_CAPITAL = 0x3A,                 ///< key_capital (caps lock)
    KC_F1 = 0x3B,                      ///< key_f1
    KC_F2 = 0x3C,                      ///< key_f2
    KC_F3 = 0x3D,                      ///< key_f3
    KC_F4 = 0x3E,                      ///< key_f4
    KC_F5 = 0x3F,                      ///< key_f5
    KC_F6 = 0x40,                      ///< key_f6
    KC_F7 = 0x41,                      ///< key_f7
    KC_F8 = 0x42,                      ///< key_f8
    KC_F9 = 0x43,                      ///< key_f9
    KC_F10 = 0x44,                     ///< key_f10
    KC_NUMLOCK = 0x45,                 ///< key_numlock
    KC_SCROLLLOCK = 0x46,              ///< key_scrolllock
    KC_NUMPAD_7 = 0x47,                ///< key_numpad_7
    KC_NUMPAD_8 = 0x48,                ///< key_numpad_8
    KC_NUMPAD_9 = 0x49,                ///< key_numpad_9
    KC_NUMPAD_SUBTRACT = 0x4A,         ///< key_numpad_subtract
    KC_NUMPAD_4 = 0x4B,                ///< key_numpad_4
    KC_NUMPAD_5 = 0x4C,                ///< key_numpad_5
    KC_NUMPAD_6 = 0x4D,                ///< key_numpad_6
    KC_NUMPAD_ADD = 0x4E,              ///< key_numpad_add
    KC_NUMPAD_1 = 0x4F,                ///< key_numpad_1
    KC_NUMPAD_2 = 0x50,                ///< key_numpad_2
    KC_NUMPAD_3 = 0x51,                ///< key_numpad_3
    KC_NUMPAD_0 = 0x52,                ///< key_numpad_0
    KC_NUMPAD_DECIMAL = 0x53,          ///< key_numpad_decimal
    KC_VERTICAL = 0x56,                ///< key_vertical (the extra key of 102-key keyboards)
    KC_F11 = 0x57,                     ///< key_f11
    KC_F12 = 0x58,                     ///< key_f12
    KC_F13 = 0x64,                     ///< key_f13
    KC_F14 = 0x65,                     ///< key_f14
    KC_F15 = 0x66,                     ///< key_f15
    KC_JAPAN_KANA = 0x70,              ///< key_japan_kana
    KC_SLASH_PORTUGESE = 0x73,         ///< key_slash_portugese (Brazilian keyboards)
    KC_JAPAN_CONVERT = 0x79,           ///< key_japan_convert
    KC_JAPAN_NOCONVERT = 0x7B,         ///< key_japan_noconvert
    KC_JAPAN_YEN = 0x7D,               ///< key_japan_yen
    KC_NUMPAD_COLON_PORTUGESE = 0x7E,  ///< key_numpad_colon_portugese (Brazilian keyboards)
    KC_NUMPAD_EQUALS = 0x8D,           ///< key_numpad_equals
    KC_PREV_TRACK = 0x90,              ///< key_prev_track
    KC_AT = 0x91,                      ///< key_at
    KC_COLON = 0x92,                   ///< key_colon
    KC_UNDERLINE = 0x93,               ///< key_underline
    KC_JAPAN_KANJI = 0x94,             ///< key_japan_kanji
    KC_STOP = 0x95,                    ///< key_stop
    KC_JAPAN_AX = 0x96,                ///< key_japan_ax
    KC_UNLABELED = 0x97,               ///< key_unlabeled
    KC_NEXT_TRACK = 0x99,              ///< key_next_track
    KC_NUMPAD_ENTER = 0x9C,            ///< key_numpad_enter
    KC_RCONTROL = 0x9D,                ///< key_rcontrol
    KC_MUTE = 0xA0,                    ///< key_mute
    KC_PLAYPAUSE = 0xA2,               ///< key_playpause
    KC_VOLUME_DOWN = 0xAE,             ///< key_volume_down
    KC_VOLUME_UP = 0xB0,               ///< key_volume_up
    KC_NUMPAD_COMMA = 0xB3,            ///< key_numpad_comma
    KC_DIVIDE = 0xB5,                  ///< key_divide (numeric keypad /)
    KC_SYSRQ = 0xB7,                   ///< key_sysrq
    KC_RMENU = 0xB8,                   ///< key_rmenu (right alt)
    KC_PAUSE = 0xC5,                   ///< key_pause
    KC_HOME = 0xC7,                    ///< key_home
    KC_UP = 0xC8,                      ///< key_up
    KC_PGUP = 0xC9,                    ///< key_pgup
    KC_LEFT = 0xCB,                    ///< key_left
    KC_RIGHT = 0xCD,                   ///< key_right
    KC_END = 0xCF,                     ///< key_end
    KC_DOWN = 0xD0,                    ///< key_down
    KC_PGDOWN = 0xD1,                  ///< key_pgdown
    KC_INSERT = 0xD2,                  ///< key_insert
    KC_DELETE = 0xD3,                  ///< key_delete
    KC_LWIN = 0xDB,                    ///< key_lwin
    KC_RWIN = 0xDC,                    ///< key_rwin
    KC_APPS = 0xDD,                    ///< key_apps
    KC_POWER = 0xDE,                   ///< key_power
    KC_SLEEP = 0xDF,                   ///< key_sleep
    KC_WAKE = 0xE3,                    ///< key_wake
    KC_MAX = 0xFF,                     ///< the highest code a keyboard is asked about
};

/// The index of a mouse button: 0 is the first, 1 the second, 2 the third, and so on.
enum MouseButton : int {
    MB_BUTTON0 = 0,  ///< the first button
    MB_BUTTON1 = 1,  ///< the second button
    MB_BUTTON2 = 2,  ///< the third button
    MB_BUTTON3 = 3,  ///< the fourth button
    MB_BUTTON4 = 4,  ///< the fifth button
};

/// The two corners of the range in which a mouse position moves, lower first.
struct MousePositionRange {
    vesk::math::Vector3 lower;  ///< the lowest position in each component
    vesk::math::Vector3 upper;  ///< the highest position in each component
};

/// The base of every device. Devices only answer state queries; they never call the library.
/// A device belongs to whoever made it and must outlive the conditions and generators that poll it.
/// The library never asks a device its kind: generators check it with a cast (event_generators.h).
///
/// The interfaces hold no data, so copying one copies nothing; a concrete device copies what it
/// holds as it sees fit.
class VESK_INPUT_API InputDevice {
public:
    /// @cond
    InputDevice(const InputDevice&) = default;
    InputDevice& operator=(const InputDevice&) = default;
    /// @endcond
    virtual ~InputDevice();

    /// The device's kind; each kind's interface answers for it, for games that sort devices.
    virtual InputDeviceType getType() const = 0;
    /// A human-readable name, such as the product name the system reports.
    virtual std::string getName() const = 0;
    /// False once the hardware has gone; the device then answers as if nothing were held.
    virtual bool isConnected() const = 0;

protected:
    InputDevice() = default;
};

/// A keyboard, polled key by key.
/// Copying it copies nothing: the interface has no data.
class VESK_INPUT_API KeyboardDevice : public InputDevice {
public:
    KeyboardDevice() = default;
    /// @cond
    KeyboardDevice(const KeyboardDevice&) = default;
    KeyboardDevice& operator=(const KeyboardDevice&) = default;
    /// @endcond
    ~KeyboardDevice() override;

    /// `IDT_KEYBOARD`.
    InputDeviceType getType() const override;
    /// True exactly while the key is held; false for codes that stand for no key (0 to 255 are asked).
    virtual bool isKeyDown(KeyCode key) const = 0;
};

/// A source of typed text.
/// Copying it copies nothing: the interface has no data.
class VESK_INPUT_API CharacterDevice : public InputDevice {
public:
    CharacterDevice() = default;
    /// @cond
    CharacterDevice(const CharacterDevice&) = default;
    CharacterDevice& operator=(const CharacterDevice&) = default;
    /// @endcond
    ~CharacterDevice() override;

    /// `IDT_CHARACTER`.
    InputDeviceType getType() const override;
    /// Hands over pending text (UTF-8) and removes it from the device; empty once nothing is pending.
    /// Callers loop until the empty answer, so an implementation must eventually give one.
    virtual std::string getCharacters() = 0;
};

/// A mouse: pointer position in x and y, wheel position in z, and buttons.
/// Copying it copies nothing: the interface has no data.
class VESK_INPUT_API MouseDevice : public InputDevice {
public:
    MouseDevice() = default;
    /// @cond
    MouseDevice(const MouseDevice&) = default;
    MouseDevice& operator=(const MouseDevice&) = default;
    /// @endcond
    ~MouseDevice() override;

    /// `IDT_MOUSE`.
    InputDeviceType getType() const override;

    /// How far the wheel position (z) moves for one notch of the wheel: every back end reports the
    /// wheel at this scale, and the mouse move condition counts z in notches by it.
    static constexpr float WHEEL_NOTCH = 120.0f;

    /// How many buttons the mouse has; asked at every update of a mouse generator, never cached.
    virtual unsigned char getNumButtons() const = 0;
    /// True exactly while the button is held; false for an index the mouse does not have.
    virtual bool isButtonDown(MouseButton button) const = 0;
    /// The current position; asked again without movement it returns an equal vector.
    virtual vesk::math::Vector3 getPosition() const = 0;
    /// Moves the pointer (and the wheel position) where the system allows it.
    virtual void setPosition(const vesk::math::Vector3& position) = 0;
    /// Sets the range in which the position moves.
    virtual void setPositionRange(const vesk::math::Vector3& lower, const vesk::math::Vector3& upper) = 0;
    /// The range in which the position moves. upper.x - lower.x must be positive: the mouse move
    /// condition divides by it. The reference stays valid until the range is set again.
    virtual const MousePositionRange& getPositionRange() const = 0;
};

/// A joystick or game pad: buttons, axes and hat switches. An index the device lacks is no error:
/// it reads as a control at rest (up, 0, centred), so callers may ask about a standard layout on
/// any pad.
/// Copying it copies nothing: the interface has no data.
class VESK_INPUT_API JoystickDevice : public InputDevice {
public:
    JoystickDevice() = default;
    /// @cond
    JoystickDevice(const JoystickDevice&) = default;
    JoystickDevice& operator=(const JoystickDevice&) = default;
    /// @endcond
    ~JoystickDevice() override;

    /// `IDT_JOYSTICK`.
    InputDeviceType getType() const override;
    /// How many buttons the joystick has; 0 while it is disconnected is allowed.
    virtual unsigned int getNumButtons() const = 0;
    /// True exactly while the button is held; false for an index at or above `getNumButtons()`.
    virtual bool isButtonDown(unsigned int button) const = 0;
    /// How many axes the joystick has.
    virtual unsigned int getNumAxes() const = 0;
    /// From -1 to 1; 0 at rest, and 0 for an index at or above `getNumAxes()`.
    virtual float getAxis(unsigned int axis) const = 0;
    /// How many hat switches the joystick has.
    virtual unsigned int getNumHats() const = 0;
    /// One of the `HAT_*` values; `HAT_CENTERED` for an index at or above `getNumHats()`.
    virtual unsigned short getHat(unsigned int hat) const = 0;

    /// Hat positions, as bit flags: one bit per direction, diagonals combine two, and the
    /// centred position has a bit of its own.
    static const unsigned short HAT_CENTERED;   ///< 16
    static const unsigned short HAT_LEFT;       ///< 1
    static const unsigned short HAT_RIGHT;      ///< 2
    static const unsigned short HAT_UP;         ///< 4
    static const unsigned short HAT_DOWN;       ///< 8
    static const unsigned short HAT_LEFTUP;     ///< 5, left and up
    static const unsigned short HAT_LEFTDOWN;   ///< 9, left and down
    static const unsigned short HAT_RIGHTUP;    ///< 6, right and up
    static const unsigned short HAT_RIGHTDOWN;  ///< 10, right and down
};

}  // namespace input
}  // namespace vesk
