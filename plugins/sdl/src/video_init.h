// Starting SDL's video subsystem on a real display only, unless the user names another driver.
#pragma once

namespace vesk {
namespace input {
namespace sdl {

/// Adds a reference to SDL's video subsystem as `SDL_InitSubSystem` does, but when SDL would
/// choose its driver itself it may choose only one that shows a window (never the offscreen or
/// dummy drivers), so that a missing display is a failure. A driver named by the user
/// (`SDL_VIDEODRIVER` or the hint) is used as SDL would use it. Returns SDL's result: 0 on
/// success, negative with SDL's error set otherwise.
int initVideoOnDisplay();

}  // namespace sdl
}  // namespace input
}  // namespace vesk
