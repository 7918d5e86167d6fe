// What record writes for one frame: the devices' state taken as a trace frame.
#pragma once

#include <string>
#include <vector>

#include <vesk/input/device_features.h>
#include <vesk/input/input_devices.h>
#include <vesk/input/input_system.h>
#include <vesk/input/replay.h>

namespace vesk_tool {

/// The state of the devices in this frame: the keys held, the mouse's position (always given)
/// and buttons, its counts where it offers them (a count that is not finite is 0), the gamepad's
/// buttons held, axes away from 0 and hats away from the centre, and the text typed. Whatever a
/// device reports down for this frame is down in the frame, so a tap that the back end reports for
/// one update replays as a one-frame press. Null devices, and a gamepad that is not connected, add
/// nothing; axis values are clamped to -1 to 1 and NaN is 0.
vesk::input::replay::TraceFrame snapshot(const vesk::input::KeyboardDevice* keyboard,
                                         const vesk::input::MouseDevice* mouse,
                                         const vesk::input::JoystickDevice* gamepad, std::string text);

/// What record takes of an input system, frame after frame: every device as `snapshot` takes it,
/// every pad by its index (pad 0 in the frame's own fields), the pads that left and arrived since
/// the frame before (from the system's change log, so that a trace replays to the same devices),
/// a pad's type wherever it differs from what the trace gave it so far, and each pad's motion
/// readings while its sensors are on (a reading that is not finite is none; one past the
/// sensor's range is clamped to it).
class Recorder {
public:
    /// Takes the pads that `system`, just initialised, found: call before its first update.
    explicit Recorder(vesk::input::IInputSystem& system);
    /// The frame after an update of the system, with the text typed in it.
    vesk::input::replay::TraceFrame frame(std::string text);
    /// Turns on the motion sensors of every pad, now and as pads arrive or come back, so that
    /// the frames carry their readings.
    void recordMotion();

private:
    void arrive(std::size_t pad, vesk::input::replay::TraceFrame& frame);

    vesk::input::IInputSystem& m_system;
    std::vector<bool> m_here;                   // the pads that the trace has plugged in
    std::vector<vesk::input::PadType> m_types;  // the type the trace has given each pad
    std::vector<std::size_t> m_arriving;        // pads found before the first update, but pad 0
    bool m_motion = false;                      // the sensors of pads that arrive are turned on
};

}  // namespace vesk_tool
