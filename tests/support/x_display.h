// Real X input for the tests of the back ends: xdotool and setxkbmap on the test's own Xvfb
// display (tests/sdl/with_xvfb.sh starts one), and the skip when there is none.
#pragma once

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace vesk {
namespace input {
namespace testing {

/// Runs `xdotool ARGS`; false when it fails.
inline bool xdotool(const std::string& args) {
    return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
}

/// Calls `step` (which has the back end read its events) until `done` holds, for at most `seconds`.
inline bool waitFor(const std::function<void()>& step, const std::function<bool()>& done, int seconds = 3) {
    for (int i = 0; i < seconds * 100; ++i) {
        step();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

/// Sets the X keyboard layout ("us", "fr"); false when setxkbmap fails.
inline bool setKeyboardLayout(const std::string& layout) {
    return std::system(("setxkbmap " + layout + " >/dev/null 2>&1").c_str()) == 0;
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
