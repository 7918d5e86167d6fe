// vesk/input/replay.h
// Device traces and the "replay" input system, which plays one back frame by frame.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include <vesk/base/vector3.h>
#include <vesk/input/export.h>
#include <vesk/input/input_devices.h>
#include <vesk/input/input_system.h>

// The library is single-threaded: a replay input system belongs to the thread that updates it.

namespace vesk {
namespace input {
namespace replay {

/// The name under which this module registers its creator in `IInputSystem::getRegistry()`.
inline constexpr const char* kInputSystemName = "replay";

/// The state of the devices during one frame.
struct VESK_INPUT_API TraceFrame {
    std::vector<KeyCode> keys;          ///< keys held, ascending, each once
    bool mouseGiven = false;            ///< whether the frame sets the mouse position
    vesk::math::Vector3 mouse;          ///< pointer x and y, wheel z (120 per notch), when given
    std::vector<unsigned int> buttons;  ///< mouse buttons held, ascending, each once
    std::string text;                   ///< text typed during the frame (UTF-8)
    std::size_t line = 0;               ///< the trace line that wrote the frame, 0 when made in code

    bool operator==(const TraceFrame& other) const;
};

/// A device trace: one line per frame, each line the frame's fields in any order, all optional:
///
///     keys=key_w,key_lshift   keys held (binding-file key names, or codes 0 to 255)
///     mouse=400,300,0         the pointer's position and the wheel's; kept until set again
///     buttons=0,2             mouse buttons held (0 left, 1 right, 2 middle, 3 and 4 the sides)
///     text="hi\n"             text typed during the frame (escapes \" \\ \n \t)
///     frames=30               the line stands for that many frames (text only in the first)
///
/// A frame in which nothing is held is written `idle`. A "#" outside quotes starts a comment that
/// runs to the end of the line; blank lines and comment lines are skipped.
class VESK_INPUT_API Trace {
public:
    /// Reads a trace; false on the first malformed line, with `error` such as
    /// `line 3: unknown key "key_spce"`. `frames` then holds the frames before that line.
    bool parse(std::istream& in, std::string& error);
    /// `parse` on a file; false with `error` when the file cannot be read either.
    bool load(const std::string& fileName, std::string& error);
    /// Writes the trace as `parse` reads it, with runs of equal frames folded into `frames=N`.
    void write(std::ostream& out) const;
    /// One frame as a trace line (without `frames=`).
    static std::string formatFrame(const TraceFrame& frame);

    std::vector<TraceFrame> frames;
};

/// An input system whose keyboard, mouse and character device play a trace: each `update()` moves
/// to the next frame. Past the last frame nothing is held and nothing is typed; the mouse stays.
///
/// Make one through the registry, as a game makes any input system, or directly:
///
///     auto system = IInputSystem::getRegistry().get(replay::kInputSystemName)->create();
///     static_cast<replay::ReplayInputSystem&>(*system).setTrace(trace);
///     system->initialise();
class VESK_INPUT_API ReplayInputSystem : public IInputSystem {
public:
    ReplayInputSystem();
    ~ReplayInputSystem() override;

    /// The frames to play, from the first; allowed before or after `initialise`.
    void setTrace(const Trace& trace);
    /// How many frames `update` has played.
    std::size_t getFrame() const;
    /// True once every frame has been played.
    bool finished() const;

    /// Opens one keyboard, one mouse (five buttons, range 0 to 800 by 0 to 600) and one character device.
    bool initialise() override;
    void update() override;
    std::size_t getNumDevices(InputDeviceType type) const override;
    InputDevice* getDevice(InputDeviceType type, std::size_t index) override;
    void shutdown() override;

private:
    struct Devices;
    std::unique_ptr<Devices> m_devices;
    std::vector<TraceFrame> m_frames;
    std::size_t m_next = 0;
};

}  // namespace replay
}  // namespace input
}  // namespace vesk
