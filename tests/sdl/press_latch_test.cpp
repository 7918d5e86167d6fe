// tests/sdl/press_latch_test.cpp
// The SDL back end's press latch, scripted frame by frame: events, then an update, then what one
// key reads. No display needed.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "press_latch.h"

namespace {

using vesk::input::sdl::PressLatch;

// One frame: the events between two updates ("d" down, "u" up, "R" the window closed, "F" the
// focus lost), then an update; the expected reading after it, 'D' down or '.' up.
struct Script {
    const char* what;
    std::vector<std::string> frames;
    std::string readings;
    bool keepTaps = true;
};

std::string play(const Script& script) {
    PressLatch latch(4);
    std::string readings;
    for (const std::string& events : script.frames) {
        for (char event : events) {
            if (event == 'd' || event == 'u') latch.set(2, event == 'd');
            if (event == 'R') latch.releaseAll();
            if (event == 'F') latch.releaseHeld();
        }
        latch.advance(script.keepTaps);
        readings += latch.isDown(2) ? 'D' : '.';
    }
    return readings;
}

TEST(PressLatch, ReportsOneChangePerUpdate) {
    const Script scripts[] = {
        {"a tap between updates", {"du", "", ""}, "D.."},
        {"a hold across updates", {"d", "", "", "u", ""}, "DDD.."},
        {"two taps between updates", {"dudu", "", "", "", ""}, "D.D.."},
        {"a tap, then a hold", {"dud", "", "", "u", ""}, "D.D.."},
        {"a release and a press between updates of a hold", {"d", "ud", "", "u"}, "D.D."},
        {"repeats of the held state", {"dd", "d", "uu", ""}, "DD.."},
        {"closed mid-tap: up at the next update", {"du", "R", ""}, "D.."},
        {"closed before the tap was seen", {"duR", ""}, ".."},
        {"closed while held", {"d", "R", ""}, "D.."},
        {"pressed again after the close", {"d", "Rd", ""}, "D.D"},
        {"focus lost while held", {"d", "F", ""}, "D.."},
        {"focus lost after a tap keeps the tap", {"duF", "", ""}, "D.."},
        {"taps lost when turned off", {"du", "dud", "", "u"}, ".DD.", false},
    };
    for (const auto& script : scripts) {
        SCOPED_TRACE(script.what);
        EXPECT_EQ(play(script), script.readings);
    }
}

TEST(PressLatch, AStalledGameDropsTheOldestTapsButKeepsTheHeldState) {
    PressLatch latch(1);
    for (int i = 0; i < 1000; ++i) {
        latch.set(0, true);
        latch.set(0, false);
    }
    latch.set(0, true);  // held at the end
    int changes = 0;
    bool last = false;
    for (int i = 0; i < 100; ++i) {
        latch.advance(true);
        changes += latch.isDown(0) != last;
        last = latch.isDown(0);
    }
    EXPECT_TRUE(latch.isDown(0));
    EXPECT_LE(changes, 32);
}

TEST(PressLatch, KeysOutOfRangeReadUp) {
    PressLatch latch(2);
    latch.set(5, true);
    latch.advance(true);
    EXPECT_FALSE(latch.isDown(5));
    EXPECT_FALSE(latch.isDown(2));
}

}  // namespace
