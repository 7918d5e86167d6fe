// What the reader and the player of traces agree on about pads.
#pragma once

#include <vector>

#include <vesk/input/replay.h>

namespace vesk {
namespace input {
namespace replay {

/// Whether pad 0 is plugged in before the first frame: true unless the first line that tells
/// (pad 0 used or leaving, another pad arriving) has it arrive.
bool startsWithPadZero(const std::vector<TraceFrame>& frames);

}  // namespace replay
}  // namespace input
}  // namespace vesk
