// The back ends' press latch, scripted frame by frame: events, then an update, then what one
// key reads. No display needed.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "press_latch.h"

namespace {

using vesk::input::plugins::PressLatch;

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

// However long the game stalls, every tap the back end delivered is reported, one change per update,
// and the key ends as it is held.
TEST(PressLatch, AStalledGameKeepsEveryTapAndTheHeldState) {
    for (const bool heldAtTheEnd : {false, true}) {
        SCOPED_TRACE(heldAtTheEnd ? "held at the end" : "up at the end");
        PressLatch latch(1);
        constexpr int kTaps = 1000;
        for (int i = 0; i < kTaps; ++i) {
            latch.set(0, true);
            latch.set(0, false);
        }
        if (heldAtTheEnd) latch.set(0, true);
        int presses = 0;
        bool last = false;
        for (int i = 0; i < 3 * kTaps; ++i) {
            latch.advance(true);
            presses += latch.isDown(0) && !last;
            last = latch.isDown(0);
        }
        EXPECT_EQ(presses, kTaps + (heldAtTheEnd ? 1 : 0));
        EXPECT_EQ(latch.isDown(0), heldAtTheEnd);
    }
}

TEST(PressLatch, KeysOutOfRangeReadUp) {
    PressLatch latch(2);
    latch.set(5, true);
    latch.advance(true);
    EXPECT_FALSE(latch.isDown(5));
    EXPECT_FALSE(latch.isDown(2));
}

}  // namespace
