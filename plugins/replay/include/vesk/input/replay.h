/// @file vesk/input/replay.h
/// Device traces and the "replay" input system, which plays one back frame by frame.
///
/// Threads: a replay input system belongs to the thread that updates it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <vesk/base/vector3.h>
#include <vesk/input/device_changes.h>
#include <vesk/input/device_features.h>
#include <vesk/input/export.h>
#include <vesk/input/input_devices.h>
#include <vesk/input/input_system.h>
#include <vesk/input/result.h>

namespace vesk {
namespace input {
namespace replay {

/// The name under which this module registers its creator in `IInputSystem::getRegistry()`.
inline constexpr const char* kInputSystemName = "replay";

/// Makes sure that the "replay" creator is in `IInputSystem::getRegistry()`, and says whether it
/// is (false only when something else took the name first). A shared module registers it when it
/// is loaded, and calling this changes nothing; a game linking the static archive (a build with
/// `BUILD_SHARED_LIBS=OFF`) calls it once, in `main` before it asks the registry, since the linker
/// takes an archive's registration only with a function that the game calls.
/// @since 0.3
VESK_INPUT_API bool registerInputSystem();

/// The time step of a frame, in seconds, where a trace gives none: 60 frames a second.
inline constexpr double kDefaultFrameStep = 1.0 / 60.0;

/// How many pads a trace can name: pads 0 to 31.
/// @since 0.2
inline constexpr std::size_t kMaxTracePads = 32;

/// The state of one gamepad other than pad 0 during a frame (pad 0's is in `TraceFrame`'s own
/// `pad*` fields): the same fields, with the same meaning, for the pad numbered `pad`.
/// @since 0.2
struct VESK_INPUT_API TracePad {
    /// The pad's number, 1 to `kMaxTracePads` - 1: its index among the system's joysticks.
    /// @since 0.2
    std::size_t pad = 1;
    /// Buttons held, ascending, each once (0 to 255). @since 0.2
    std::vector<unsigned int> buttons;
    /// Axes away from rest, as (axis, value from -1 to 1), ascending by axis, each once. @since 0.2
    std::vector<std::pair<unsigned int, float>> axes;
    /// Hats away from the centre, as (hat, `JoystickDevice::HAT_*` direction), ascending by hat,
    /// each once. @since 0.2
    std::vector<std::pair<unsigned int, unsigned short>> hats;
    /// Whether the frame sets the pad's type, from this frame on. @since 0.2
    bool typeGiven = false;
    /// The pad's type from this frame on, when given. @since 0.2
    PadType type = PT_STANDARD;
    /// Whether the gyroscope reads `gyro` in this frame. @since 0.2
    bool gyroGiven = false;
    /// The gyroscope's angular rate, radians per second. @since 0.2
    vesk::math::Vector3 gyro;
    /// Whether the accelerometer reads `acceleration` in this frame. @since 0.2
    bool accelerationGiven = false;
    /// The accelerometer's reading, metres per second squared. @since 0.2
    vesk::math::Vector3 acceleration;

    /// True when every field is equal (a reading not given is not compared). @since 0.2
    bool operator==(const TracePad& other) const;
    /// True when some field is other than its default: the frame names the pad. @since 0.2
    bool given() const;
};

/// One finger on the touch screen in a frame, as `touch=` and `touch_taps=` write it.
/// @since 0.3
struct VESK_INPUT_API TraceFinger {
    std::int64_t id = 0;    ///< the finger's id, the same in every frame while it stays down
    float x = 0.0f;         ///< across, 0 to 1 from the left
    float y = 0.0f;         ///< down, 0 to 1 from the top
    float pressure = 1.0f;  ///< 0 to 1
    /// True when every field is equal.
    bool operator==(const TraceFinger& other) const {
        return id == other.id && x == other.x && y == other.y && pressure == other.pressure;
    }
};

/// The state of the devices during one frame, or during a run of frames in which it stays the same.
struct VESK_INPUT_API TraceFrame {
    std::vector<KeyCode> keys;             ///< keys held, ascending, each once
    bool mouseGiven = false;               ///< whether the frame sets the mouse position
    vesk::math::Vector3 mouse;             ///< pointer x and y, wheel z (120 per notch), when given
    std::vector<unsigned int> buttons;     ///< mouse buttons held, ascending, each once
    std::string text;                      ///< text typed during the frame, in the first of a run (UTF-8)
    std::vector<unsigned int> padButtons;  ///< gamepad buttons held, ascending, each once (0 to 255)
    /// Gamepad axes away from rest, as (axis, value from -1 to 1), ascending by axis, each once;
    /// every other axis is at 0.
    std::vector<std::pair<unsigned int, float>> padAxes;
    /// Gamepad hats away from the centre, as (hat, one of the eight `JoystickDevice::HAT_*`
    /// directions), ascending by hat, each once; every other hat is centred.
    std::vector<std::pair<unsigned int, unsigned short>> padHats;
    bool stepGiven = false;  ///< whether the frame sets the time step
    double step = 0.0;       ///< the time step in seconds, from this frame on, when given
    /// The mouse's movement in counts during the frame (`mouse_counts=`), as `MouseMotionCounts`
    /// gives it: (dx, dy, 0); (0, 0, 0) where the frame gives none.
    /// @since 0.2
    vesk::math::Vector3 mouseCounts;
    /// Whether the frame sets the gamepad's type (`pad_type=`), from this frame on.
    /// @since 0.2
    bool padTypeGiven = false;
    /// The gamepad's type from this frame on, when given.
    /// @since 0.2
    PadType padType = PT_STANDARD;
    /// Whether the gamepad's gyroscope reads `padGyro` in this frame (else it reads 0).
    /// @since 0.2
    bool padGyroGiven = false;
    /// The gyroscope's angular rate, radians per second, as `PadMotion` gives it.
    /// @since 0.2
    vesk::math::Vector3 padGyro;
    /// Whether the gamepad's accelerometer reads `padAcceleration` in this frame (else it reads 0).
    /// @since 0.2
    bool padAccelerationGiven = false;
    /// The accelerometer's reading, metres per second squared, as `PadMotion` gives it.
    /// @since 0.2
    vesk::math::Vector3 padAcceleration;
    /// The state of the pads other than pad 0 that the frame names, ascending by `TracePad::pad`,
    /// each once; a pad not listed holds nothing in this frame.
    /// @since 0.2
    std::vector<TracePad> pads;
    /// The pads unplugged in this frame, ascending, each once; in the first frame of a run only.
    /// @since 0.2
    std::vector<std::size_t> padsLeaving;
    /// The pads plugged in in this frame (after those leaving have left), ascending, each once;
    /// in the first frame of a run only.
    /// @since 0.2
    std::vector<std::size_t> padsArriving;
    /// The fingers down on the touch screen at the end of the frame (`touch=`), oldest touch
    /// first, each id once: a finger listed in one frame and not in the next lifted between them.
    /// @since 0.3
    std::vector<TraceFinger> touches;
    /// The fingers that touched and lifted within the frame (`touch_taps=`); in the first frame
    /// of a run only, as text.
    /// @since 0.3
    std::vector<TraceFinger> touchTaps;
    std::size_t line = 0;  ///< the trace line that wrote the frame, 0 when made in code
    /// How many frames in a row this state lasts (a line's `frames=`); a frame of 0 plays nothing.
    std::size_t repeat = 1;

    /// True when both play the same: the same state, text, pads plugged and unplugged, and repeat
    /// (`line` is not compared).
    bool operator==(const TraceFrame& other) const;
    /// True when both hold the same device state, whatever their text, pads plugged and
    /// unplugged, repeat and line.
    bool sameState(const TraceFrame& other) const;
    /// The state of pad `pad` in this frame, null when the frame names it not (pads 1 and up;
    /// pad 0's is in the frame's own fields).
    /// @since 0.2
    const TracePad* findPad(std::size_t pad) const;
};

/// `text` with the trace's escapes: `\"`, `\\`, `\n`, `\t`, and `\xNN` for every other control
/// character, for DEL and for every byte that is not part of well-formed UTF-8 (C1 controls
/// included), so that the result holds only printable text. The tool escapes everything it echoes
/// of a file with it; `Trace::parse` reads every escape back to the same bytes.
VESK_INPUT_API std::string escapeText(std::string_view text);

/// The name by which a trace names gamepad axis `axis`: the whole axis's binding-file name
/// ("pad_left_stick_x", "pad_axis_7"), or a trigger's ("pad_right_trigger"); empty past 255.
VESK_INPUT_API std::string padAxisName(unsigned int axis);

/// A device trace: one line per frame, each line the frame's fields in any order, all optional:
///
///     keys=key_w,key_lshift   keys held (binding-file key names, or codes 0 to 255)
///     mouse=400,300,0         the pointer's position and the wheel's; kept until set again
///     buttons=0,2             mouse buttons held (0 left, 1 right, 2 middle, 3 and 4 the sides)
///     mouse_counts=12,-3      the mouse's movement in counts in this frame (mouse look), dx,dy
///     text="hi\n"             text typed during the frame (escapes \" \\ \n \t \xNN)
///     frames=30               the line stands for that many frames (text only in the first)
///     pad_buttons=pad_a,pad_start            gamepad buttons held (binding-file names)
///     pad_axes=pad_left_stick_y:-1,pad_left_trigger:0.5   gamepad axes away from 0 (name:value)
///     pad_hats=pad_hat_0_left_up             gamepad hats away from the centre
///     step=0.02               each frame's time step in seconds, from this line on (0 or more;
///                             1/60 until a line sets it)
///     pad_type=ps5            the gamepad's type from this line on (`padTypeName`'s names)
///     pad_gyro=0,1.5,0        the gamepad's gyroscope in this frame, radians per second (x,y,z)
///     pad_accel=0,9.8,0       the gamepad's accelerometer in this frame, m/s² (x,y,z)
///     touch=1:0.25:0.5,2:0.75:0.5:0.8   fingers down on the touch screen, id:x:y[:pressure],
///                             oldest first (positions and pressure 0 to 1; since 0.3)
///     touch_taps=3:0.5:0.5    fingers that touched and lifted within the frame (since 0.3)
///
/// Touches: a finger keeps its id while it is listed frame after frame, and lifts where it last
/// was in the first frame that does not list it. Readers before 0.3 reject a line with a touch
/// field as one with an unknown field, naming it.
///
/// Several pads: the fields above are pad 0's; pad N (1 to 31) has the same ones named `padN_`:
///
///     pad1_buttons=pad_a  pad1_axes=pad_left_stick_x:1  pad1_hats=  pad1_type=  pad1_gyro=
///     pad1_accel=         pad 1's state, as pad_buttons= and the others give pad 0's
///     pad_leaves=1        pads unplugged in this frame: they hold nothing until they arrive again
///     pad_arrives=1,2     pads plugged in in this frame, after those leaving have left (a pad
///                         that leaves and arrives in one line was pulled out and put back)
///
/// A pad's number is its index among the system's joysticks, and a pad that leaves and arrives
/// again is the same device: the trace says which device the hardware comes back to, as the
/// "sdl" input system decides it and `vesk-input record` writes it. Pads are numbered in the
/// order they first arrive. Pad 0 is plugged in from the start, as in a trace of one pad, unless
/// the trace has it arrive before it is used, leaves or another pad arrives; every other pad
/// arrives by `pad_arrives=` before the trace uses it. A pad used while it is not plugged in, one
/// that arrives while plugged in or leaves while not, and one that arrives before a lower number
/// has, make the line malformed. Like text, arrivals and departures happen in the first frame of
/// a line's `frames=` only.
///
/// Motion reads only while the game has turned the pad's sensors on (`PadMotion`), and holds only
/// in the frames that list it. A reading may be any number, huge or infinite (`1e40`, `-inf`):
/// it reads as the pad plays it, as `PadMotion` says (an infinite component 0, a huge one clamped
/// to the sensor's range); `nan` is no number. A `pad_type=` that names
/// no type is no error: the line plays without it, the pad keeps its type, and the line is told
/// in `warnings`.
///
/// Gamepad controls take their binding-file names: the standard layout's (`pad_a`,
/// `pad_left_stick_x`, `pad_right_trigger`) or the numbered ones (`pad_button_20`, `pad_axis_7`,
/// `pad_hat_1_up`). Like keys, they hold only in the frame that lists them.
///
/// A frame in which nothing is held is written `idle`. A "#" outside quotes starts a comment that
/// runs to the end of the line; blank lines and comment lines are skipped. Lines end as in binding
/// files (LF, CRLF or a lone CR), and a UTF-8 byte-order mark at the start is skipped.
///
/// A line stays one `TraceFrame` with its `repeat`, so a trace takes memory by its lines, not by
/// the frames they stand for.
class VESK_INPUT_API Trace {
public:
    /// Reads a trace; false on the first malformed line, with `error` such as
    /// `line 3: unknown key "key_spce"`. `frames` then holds the frames before that line.
    bool parse(std::istream& in, std::string& error);
    /// `parse` on a file; false with `error` when the file cannot be read either.
    bool load(const std::string& fileName, std::string& error);
    /// Reads a trace from `in` as `parse` does, answering in the library's one shape: `RK_OK`,
    /// `RK_BAD_INPUT` for a malformed line (the message as `parse` gives it, `frames` holding the
    /// frames before that line) or `RK_READ_ERROR`.
    /// @since 0.3
    Result read(std::istream& in);
    /// Reads the trace at `fileName` as `read` reads a stream. A directory or a device (such as
    /// /dev/zero, which never ends) is refused unread, as binding files are, and a pipe is read:
    /// `RK_MISSING`, `RK_DIRECTORY`, `RK_DEVICE` or `RK_CANNOT_OPEN`, the message naming the file
    /// ("moves.trace: a directory, not read"), `frames` then empty.
    /// @since 0.3
    Result read(const std::string& fileName);
    /// Writes the trace as `parse` reads it, with runs of equal frames folded into `frames=N`
    /// (lines of at most 1000000 frames). Numbers are written so that they read back exactly;
    /// motion readings as they play (cleaned and clamped as `PadMotion` says, so that a frame
    /// made in code with NaN or infinite motion writes a trace that reads back and plays alike).
    void write(std::ostream& out) const;
    /// One frame as a trace line (without `frames=`).
    static std::string formatFrame(const TraceFrame& frame);

    /// Adds `frame` at the end; a frame without text that holds the state of the last one only
    /// lengthens it, so that a long recording takes memory by its changes.
    void append(const TraceFrame& frame);
    /// How many frames the trace plays: the sum of the repeats.
    std::size_t frameCount() const;

    /// The lines of the trace in order, each with the number of frames it stands for.
    std::vector<TraceFrame> frames;
    /// What `parse` read but could not use, one message per line, such as
    /// `line 3: unknown pad type "ps9": the pad keeps its type`; emptied by each `parse`.
    /// @since 0.2
    std::vector<std::string> warnings;
};

/// What a game asked of a replay pad's outputs, kept so that a test or a tool can show it.
/// @since 0.2
enum PadRequestKind : int {
    PRK_RUMBLE = 0,          ///< `PadRumble::rumble`
    PRK_TRIGGER_RUMBLE = 1,  ///< `PadRumble::rumbleTriggers`
    PRK_LIGHT = 2,           ///< `PadLight::setLight`
    PRK_PLAYER_INDEX = 3,    ///< `PadPlayerIndex::setPlayerIndex`
    /// the 0.2 name of `PRK_RUMBLE` @deprecated since 0.3: `PRK_RUMBLE`
    PRQ_RUMBLE [[deprecated("use PRK_RUMBLE")]] = PRK_RUMBLE,
    /// the 0.2 name of `PRK_TRIGGER_RUMBLE` @deprecated since 0.3: `PRK_TRIGGER_RUMBLE`
    PRQ_TRIGGER_RUMBLE [[deprecated("use PRK_TRIGGER_RUMBLE")]] = PRK_TRIGGER_RUMBLE,
    /// the 0.2 name of `PRK_LIGHT` @deprecated since 0.3: `PRK_LIGHT`
    PRQ_LIGHT [[deprecated("use PRK_LIGHT")]] = PRK_LIGHT,
    /// the 0.2 name of `PRK_PLAYER_INDEX` @deprecated since 0.3: `PRK_PLAYER_INDEX`
    PRQ_PLAYER_INDEX [[deprecated("use PRK_PLAYER_INDEX")]] = PRK_PLAYER_INDEX,
};

/// One request that a game made of a replay pad.
/// @since 0.2
struct VESK_INPUT_API PadRequest {
    std::size_t frame = 0;             ///< how many frames had been played when it was asked
    std::size_t pad = 0;               ///< the pad's index among the system's joysticks (its trace number)
    PadRequestKind kind = PRK_RUMBLE;  ///< what was asked
    float low = 0.0f;                  ///< rumble: the low-frequency strength; trigger rumble: the left's (0 to 1)
    float high = 0.0f;                 ///< rumble: the high-frequency strength; trigger rumble: the right's (0 to 1)
    unsigned int milliseconds = 0;     ///< how long a rumble lasts (0 stops it)
    unsigned char red = 0;             ///< the light's red, 0 to 255
    unsigned char green = 0;           ///< the light's green
    unsigned char blue = 0;            ///< the light's blue
    int playerIndex = -1;              ///< the player index given

    /// True when every field is equal.
    bool operator==(const PadRequest& other) const;
};

/// One request as a line of text, such as `frame 3 pad 0: rumble 0.5 1 for 200 ms`,
/// `frame 4 pad 0: trigger rumble 1 0 for 100 ms`, `frame 5 pad 0: light 255 0 64` or
/// `frame 6 pad 0: player index 2`.
/// @since 0.2
VESK_INPUT_API std::string formatPadRequest(const PadRequest& request);

/// An input system whose keyboard, mouse, character device and gamepads play a trace: each
/// `update()` moves to the next frame. Past the last frame nothing is held and nothing is typed;
/// the mouse stays. The mouse offers its movement in counts (`MouseMotionCounts`): the frame's
/// `mouse_counts=`, (0, 0, 0) in a frame without it and past the last.
///
/// Its pads come and go as the trace says, following the device rule of the "sdl" input system: a
/// pad that leaves stays, reporting `isConnected()` false, holding nothing and counting no
/// buttons, axes or hats, so that pointers to it stay valid; when it arrives again it is the same
/// device, with its counts and the player index the game gave it, and holds only what the frame
/// holds. Its change count (`HardwareChanges`) moves at both, so that conditions made on it read
/// it afresh: what was held when it left is let go, and what is held when it returns is no press.
/// What arrived, left and came back at each update is listed by `getDeviceChanges`.
///
/// Make one through the registry, as a game makes any input system (a static game calls
/// `registerInputSystem()` first), or directly:
///
///     auto system = IInputSystem::getRegistry().get(replay::kInputSystemName)->create();
///     static_cast<replay::ReplayInputSystem&>(*system).setTrace(std::move(trace));
///     system->initialise();
class VESK_INPUT_API ReplayInputSystem : public IInputSystem, public DeviceChangeLog {
public:
    /// Makes a system with an empty trace and no devices until `initialise`.
    ReplayInputSystem();
    /// Closes the devices: pointers to them become invalid.
    ~ReplayInputSystem() override;

    /// The frames to play, from the first; allowed before or after `initialise`. The system keeps
    /// the trace it is given: move one in (`setTrace(std::move(trace))`) to hand it over uncopied.
    /// Set after `initialise`, it leaves the pads plugged in as they are: the new trace's arrival
    /// of a pad already plugged in, and departure of one that is not, do nothing. A trace made in
    /// code that breaks the trace's rules plays as far as it can: a pad that arrives before lower
    /// numbers brings them in with it, and a pad's state while it is not plugged in is not played.
    void setTrace(Trace trace);
    /// How many frames `update` has played.
    std::size_t getFrame() const;
    /// The time step of the frame `update` played last, in seconds, for the game's frame clock:
    /// the last `step=` of the trace up to that frame, else `kDefaultFrameStep` (also before the
    /// first frame). Frames past the end keep the last step.
    double getFrameStep() const;
    /// True once every frame has been played.
    bool finished() const;

    /// Opens one keyboard, one mouse (five buttons, range 0 to 800 by 0 to 600), one character
    /// device and one touch screen (800 by 600 pixels, playing `touch=` and `touch_taps=`; since
    /// 0.3), always connected, and pad 0 unless the trace has it arrive later; the other pads
    /// open as they arrive. Each pad has the standard gamepad's 16 buttons, 6 axes and one hat, or
    /// more where the trace names more for it. Always true; again after it, nothing changes.
    /// A gamepad offers `PadInfo` (a `PT_STANDARD` pad named "replay gamepad", or "replay gamepad
    /// N" for pad N from 1), `PadPlayerIndex` (-1 until the game sets one), `PadRumble` (both
    /// kinds), `PadLight` and `PadMotion`, as device features (vesk/input/device_features.h); what
    /// the game asks of them is kept, for `takePadRequests`, and answered true, while the pad is
    /// plugged in; a pad that has left answers false and keeps nothing. A rumble still running
    /// when its pad leaves stops, and its sensors go off, as on hardware.
    /// A trace set after it that names more controls grows the gamepads in place, and moves their
    /// change count (`HardwareChanges`), so that conditions made before read the new counts.
    bool initialise() override;
    /// Plays the next frame on the devices; does nothing before `initialise` or after `shutdown`.
    void update() override;
    /// 1 for `IDT_KEYBOARD`, `IDT_MOUSE`, `IDT_CHARACTER` and `IDT_TOUCH` while initialised, and for
    /// `IDT_JOYSTICK` the number of pads that have arrived so far (those that left included); 0
    /// otherwise.
    std::size_t getNumDevices(InputDeviceType type) const override;
    /// The device of that kind at index 0, or the pad at `index`, owned by the system until
    /// `shutdown`; null for any other index, for another kind, and while not initialised.
    InputDevice* getDevice(InputDeviceType type, std::size_t index) override;
    /// Closes the devices; the trace and the place in it stay, for another `initialise`. A rumble
    /// still asked for is stopped, and the stop kept as a request.
    void shutdown() override;

    /// Hands over the requests made of the pad's outputs since the last call, oldest first, and
    /// forgets them: the memory they take is what one caller's frames asked. Requests survive
    /// `shutdown`.
    /// @since 0.2
    std::vector<PadRequest> takePadRequests();
    /// The pads that arrived, left and came back in the last `update()`, in the trace's order
    /// (those leaving first); after `initialise`, until the first update, the pads it opened.
    /// Empty before `initialise` and after `shutdown`.
    /// @since 0.2
    const std::vector<DeviceChange>& getDeviceChanges() const override;

private:
    struct Devices;
    std::unique_ptr<Devices> m_devices;
    Trace m_trace;
    std::size_t m_line = 0;    // the entry of m_trace.frames that plays next
    std::size_t m_inLine = 0;  // how many of that entry's frames have been played
    std::size_t m_played = 0;
    double m_step = kDefaultFrameStep;
    std::vector<PadRequest> m_requests;
    std::vector<DeviceChange> m_changes;
};

}  // namespace replay
}  // namespace input
}  // namespace vesk
