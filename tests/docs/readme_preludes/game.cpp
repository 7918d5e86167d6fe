// The frame around the README's "cpp game" blocks: each is the body of this function, and may use
// its parameters, the objects every game has; what else a block uses, the block defines.
#include <vesk/input/input.h>

using namespace vesk::input;

void readmeBlock([[maybe_unused]] IInputSystem& system, [[maybe_unused]] ActionMap& map,
                 [[maybe_unused]] KeyboardDevice* keyboard, [[maybe_unused]] MouseDevice* mouse,
                 [[maybe_unused]] JoystickDevice* pad, [[maybe_unused]] FrameClock& clock) {
    // @block
}
