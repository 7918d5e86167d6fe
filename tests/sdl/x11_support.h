// tests/sdl/x11_support.h
// Real X input for the SDL tests: xdotool on the test's own Xvfb display, and waiting for SDL to
// see what was sent.
#pragma once

#include <cstdlib>
#include <functional>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

namespace vesk {
namespace input {
namespace testing {

/// Runs `xdotool ARGS`; false when it fails.
inline bool xdotool(const std::string& args) {
    return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
}

/// Calls `step` (which pumps SDL) until `done` holds, for at most three seconds.
inline bool waitFor(const std::function<void()>& step, const std::function<bool()>& done) {
    for (int i = 0; i < 300; ++i) {
        step();
        if (done()) return true;
        SDL_Delay(10);
    }
    return false;
}

/// Skips without a display, except under CI, where a missing X server fails the test.
#define VESK_REQUIRE_DISPLAY()                                                                 \
    do {                                                                                       \
        if (std::getenv("DISPLAY") == nullptr) {                                               \
            const char* ci = std::getenv("CI");                                                \
            if (ci != nullptr && std::string(ci) == "true") FAIL() << "no X display under CI"; \
            GTEST_SKIP() << "no X display: run through tests/sdl/with_xvfb.sh";                \
        }                                                                                      \
    } while (false)

}  // namespace testing
}  // namespace input
}  // namespace vesk
