// SDL calls event watches from whichever thread pushes an event: events pushed from another
// thread while the game's thread updates all arrive, once each.
#include <SDL.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <vesk/input/input.h>
#include <vesk/input/sdl.h>

#include "x11_support.h"

namespace {

using namespace vesk::input;
using namespace vesk::input::testing;

TEST(SdlThreads, EventsPushedFromAnotherThreadDuringUpdatesAllArriveOnce) {
    VESK_REQUIRE_DISPLAY();
    SdlWindowSystem window;
    ASSERT_TRUE(window.open("vesk-input threads", 0, 0, 320, 240));
    const Uint32 id = SDL_GetWindowID(window.system->getWindow());
    constexpr int kEvents = 2000;
    std::atomic<bool> done{false};
    std::thread pusher([&] {
        for (int i = 0; i < kEvents; ++i) {
            SDL_Event text{};
            text.type = SDL_TEXTINPUT;
            // Both events carry the window's id, as SDL's own events for that window would.
            text.text.windowID = id;
            std::strcpy(text.text.text, "a");
            SDL_PushEvent(&text);
            SDL_Event wheel{};
            wheel.type = SDL_MOUSEWHEEL;
            wheel.wheel.windowID = id;
            wheel.wheel.y = 1;
            SDL_PushEvent(&wheel);
        }
        done = true;
    });
    std::string typed;
    auto drain = [&] {
        // Reads until an empty string comes back, so text handed out in several pieces is joined
        // in order.
        for (std::string s = window.text->getCharacters(); !s.empty(); s = window.text->getCharacters()) typed += s;
    };
    while (!done) {
        window.system->update();
        drain();
    }
    pusher.join();
    // The loop can end with events pushed after its last update, so one more update and drain
    // follow the join, when the thread can push nothing more.
    window.system->update();
    drain();
    EXPECT_EQ(typed, std::string(kEvents, 'a'));
    // Each wheel event has y = 1 and counts 120, so 2000 of them give 240000. Whole numbers of
    // that size are exact in a float, so plain equality holds.
    EXPECT_EQ(window.mouse->getPosition().z, kEvents * 120.0f);
}

}  // namespace
