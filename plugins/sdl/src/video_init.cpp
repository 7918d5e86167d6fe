// Starting SDL's video subsystem on a real display only, unless the user names another driver.
#include "video_init.h"

#include <cstring>
#include <string>

#include <SDL.h>

namespace vesk {
namespace input {
namespace sdl {
namespace {

bool isHeadless(const char* driver) {
    return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
           std::strcmp(driver, "evdev") == 0;
}

// SDL's drivers that show windows, in SDL's order of preference, as a hint value.
std::string displayDrivers() {
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (driver == nullptr || isHeadless(driver)) continue;
        if (!list.empty()) list += ',';
        list += driver;
    }
    return list;
}

}  // namespace

int initVideoOnDisplay() {
    // Already running (the game's) or a driver asked for: SDL's own choice stands.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 || SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr)
        return SDL_InitSubSystem(SDL_INIT_VIDEO);
    const std::string drivers = displayDrivers();
    if (drivers.empty()) return SDL_SetError("SDL has no video driver that shows windows");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    const int result = SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return result;
}

}  // namespace sdl
}  // namespace input
}  // namespace vesk
