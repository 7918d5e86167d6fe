// Taps quicker than the game's updates: real clicks and key strokes from xdotool, each seen as
// one press and one release by the bound actions and by the generators, at 10 and 60 updates a second.
#include <SDL.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include <vesk/input/input.h>
#include <vesk/input/sdl.h>

#include "x11_support.h"

namespace {

using namespace vesk::input;
using namespace vesk::input::testing;

constexpr const char* kTitle = "vesk-input taps";

// Counts what fires: the actions by name, the generators' events as "key down 18", "button up 0".
class TapCounter {
public:
    TapCounter(KeyboardDevice* keyboard, MouseDevice* mouse) {
        m_map.reg(ACTIONID_FIRE1, new MouseButtonActionCondition(mouse, MB_BUTTON0, KAM_PRESSED));
        m_map.reg(ACTIONID_FIRE2, new MouseButtonActionCondition(mouse, MB_BUTTON0, KAM_RELEASED));
        m_map.reg(ACTIONID_USE, new KeyboardActionCondition(keyboard, KC_E, KAM_PRESSED));
        m_map.reg(ACTIONID_UP, new KeyboardActionCondition(keyboard, KC_E, KAM_RELEASED));
        for (const ActionId& id : {ACTIONID_FIRE1, ACTIONID_FIRE2, ACTIONID_USE, ACTIONID_UP})
            m_map.subscribeToActionIdR(id, [this](const ActionMap::ActionResult& r) { ++counts[r.id.getName()]; });
        m_map.start();
        m_keys.attachDevice(keyboard);
        m_pointer.attachDevice(mouse);
        m_keys.subscribeToKeyDown(
            [this](const KeyboardEvent& e) { ++counts["key down " + std::to_string(e.keyCode)]; });
        m_keys.subscribeToKeyUp([this](const KeyboardEvent& e) { ++counts["key up " + std::to_string(e.keyCode)]; });
        m_pointer.subscribeToMouseButtonDown([this](unsigned char b) { ++counts["button down " + std::to_string(b)]; });
        m_pointer.subscribeToMouseButtonUp([this](unsigned char b) { ++counts["button up " + std::to_string(b)]; });
    }

    void update() {
        m_map.update();
        m_keys.update();
        m_pointer.update();
    }

    std::map<std::string, int> counts;

private:
    ActionMap m_map;
    KeyboardEventGenerator m_keys;
    MouseEventGenerator m_pointer;
};

class SdlTaps : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        VESK_REQUIRE_DISPLAY();
        ASSERT_TRUE(window.open(kTitle, 0, 0, 320, 240));
        ASSERT_TRUE(window.focus());
    }
    void TearDown() override {
        xdotool("keyup e");
        xdotool("mouseup 1");
        window.system->shutdown();
    }

    // One game frame at the test's rate.
    void frame(TapCounter& counter) {
        window.system->update();
        counter.update();
        SDL_Delay(static_cast<Uint32>(1000 / GetParam()));
    }

    SdlWindowSystem window;
};

// Pumps SDL, without an update, until an event of that type waits in SDL's queue: then every
// event X sent before it has been seen by the input system's watch too.
bool queued(Uint32 type) {
    return waitFor([] { SDL_PumpEvents(); },
                   [type] {
                       SDL_Event event;
                       return SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, type, type) > 0;
                   });
}

TEST_P(SdlTaps, EveryQuickTapIsOnePressAndOneRelease) {
    TapCounter counter(window.keyboard, window.mouse);
    const std::string done = ::testing::TempDir() + "vesk_taps_done";
    std::remove(done.c_str());
    // Back to back, in the background, while the game keeps its own pace.
    ASSERT_EQ(std::system(("(for i in 1 2 3 4 5 6 7 8 9 10; do xdotool click 1; done; "
                           "for i in 1 2 3 4 5 6 7 8 9 10; do xdotool key e; done; touch '" +
                           done + "') >/dev/null 2>&1 &")
                              .c_str()),
              0);
    const std::map<std::string, int> expected = {
        {"fire1", 10},         {"fire2", 10},       {"use", 10},         {"up", 10},
        {"button down 0", 10}, {"button up 0", 10}, {"key down 18", 10}, {"key up 18", 10},
    };
    const Uint32 deadline = SDL_GetTicks() + 30000;
    while (SDL_GetTicks() < deadline && !(std::ifstream(done).good() && counter.counts == expected)) frame(counter);
    // Whatever is still queued would show as a doubled tap within a few more frames.
    for (int i = 0; i < 10; ++i) frame(counter);
    EXPECT_EQ(counter.counts, expected);
    EXPECT_FALSE(window.keyboard->isKeyDown(KC_E));
    EXPECT_FALSE(window.mouse->isButtonDown(MB_BUTTON0));
}

// A game that stalls (a level loading, a debugger) while the player goes on tapping: once it
// updates again, every tap that X delivered meanwhile is one press and one release.
TEST_P(SdlTaps, EveryTapDuringAStallIsOnePressAndOneRelease) {
    const struct {
        const char* what;
        const char* xdotool;
        std::map<std::string, int> expected;
    } rows[] = {
        {"30 taps of E",
         "key --delay 30 --repeat 30 --repeat-delay 10 e",
         {{"use", 30}, {"up", 30}, {"key down 18", 30}, {"key up 18", 30}}},
        {"20 clicks",
         "click --delay 40 --repeat 20 1",
         {{"fire1", 20}, {"fire2", 20}, {"button down 0", 20}, {"button up 0", 20}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TapCounter counter(window.keyboard, window.mouse);
        window.system->update();
        // No update while xdotool taps: SDL reads everything at the next one.
        ASSERT_TRUE(xdotool(row.xdotool));
        SDL_Delay(500);
        const Uint32 deadline = SDL_GetTicks() + 20000;
        while (SDL_GetTicks() < deadline && counter.counts != row.expected) frame(counter);
        for (int i = 0; i < 10; ++i) frame(counter);
        EXPECT_EQ(counter.counts, row.expected);
    }
}

TEST_P(SdlTaps, ATapReadsDownForOneUpdateAndAHoldUntilItsRelease) {
    SdlWindowSystem& w = window;
    ASSERT_TRUE(xdotool("key e"));
    ASSERT_TRUE(queued(SDL_KEYUP));
    w.system->update();
    EXPECT_TRUE(w.keyboard->isKeyDown(KC_E)) << "pressed and released before the update";
    w.system->update();
    EXPECT_FALSE(w.keyboard->isKeyDown(KC_E)) << "the tap lasts one update";

    ASSERT_TRUE(xdotool("keydown e"));
    ASSERT_TRUE(w.settle([&] { return w.keyboard->isKeyDown(KC_E); }));
    for (int i = 0; i < 5; ++i) {
        SDL_Delay(static_cast<Uint32>(1000 / GetParam()));
        w.system->update();
        EXPECT_TRUE(w.keyboard->isKeyDown(KC_E)) << "a hold stays down, update " << i;
    }
    ASSERT_TRUE(xdotool("keyup e"));
    ASSERT_TRUE(w.settle([&] { return !w.keyboard->isKeyDown(KC_E); }));
}

TEST_P(SdlTaps, TapsAreLostWhenTurnedOff) {
    window.system->setKeepTaps(false);
    TapCounter counter(window.keyboard, window.mouse);
    ASSERT_TRUE(xdotool("click 1"));
    ASSERT_TRUE(xdotool("key e"));
    ASSERT_TRUE(queued(SDL_KEYUP));
    for (int i = 0; i < 3; ++i) frame(counter);
    EXPECT_TRUE(counter.counts.empty());
}

TEST_P(SdlTaps, AKeyHeldWhenTheWindowClosesReadsUpAtTheNextUpdate) {
    SdlWindowSystem& w = window;
    ASSERT_TRUE(xdotool("keydown e"));
    ASSERT_TRUE(xdotool("mousedown 1"));
    ASSERT_TRUE(w.settle([&] { return w.keyboard->isKeyDown(KC_E) && w.mouse->isButtonDown(MB_BUTTON0); }));
    // What SDL queues when the window manager asks the window to close.
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(w.system->getWindow());
    ASSERT_EQ(SDL_PushEvent(&close), 1);
    w.system->update();
    EXPECT_FALSE(w.keyboard->isKeyDown(KC_E));
    EXPECT_FALSE(w.mouse->isButtonDown(MB_BUTTON0));
    EXPECT_TRUE(w.system->quitRequested());
}

TEST_P(SdlTaps, AKeyHeldWhenAnotherWindowTakesTheFocusReadsUp) {
    SdlWindowSystem other;
    ASSERT_TRUE(other.open("vesk-input taps, other", 400, 0, 320, 240));
    ASSERT_TRUE(window.focus());  // a new window may take the focus
    ASSERT_TRUE(xdotool("keydown e"));
    ASSERT_TRUE(window.settle([&] { return window.keyboard->isKeyDown(KC_E); }));
    ASSERT_TRUE(other.focus());
    EXPECT_TRUE(window.settle([&] { return !window.keyboard->isKeyDown(KC_E); }));
    ASSERT_TRUE(xdotool("keyup e"));
}

INSTANTIATE_TEST_SUITE_P(UpdatesPerSecond, SdlTaps, ::testing::Values(10, 60));

}  // namespace
