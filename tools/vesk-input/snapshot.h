// tools/vesk-input/snapshot.h
// What record writes for one frame: the devices' state taken as a trace frame.
#pragma once

#include <string>

#include <vesk/input/input_devices.h>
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

}  // namespace vesk_tool
