// Touch screens on the SDL input system: finger events pushed into SDL's queue (no touch screen
// exists under Xvfb) become one touch device per touch id, in the system's own loop and in the
// game's, and touches do not drive the mouse.
#include <SDL.h>

#include <cstdint>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <vesk/input/input.h>
#include <vesk/input/sdl.h>

#include "x11_support.h"

namespace {

using namespace vesk::input;
using namespace vesk::input::testing;

void pushFinger(Uint32 type, SDL_TouchID touch, SDL_FingerID finger, float x, float y, Uint32 window = 0) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = touch;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    event.tfinger.pressure = 0.5f;
    event.tfinger.windowID = window;
    SDL_PushEvent(&event);
}

TouchDevice* touchAt(IInputSystem& system, std::size_t index) {
    return system.getNumDevices(IDT_TOUCH) > index ? static_cast<TouchDevice*>(system.getDevice(IDT_TOUCH, index))
                                                   : nullptr;
}

TEST(SdlTouch, FingerEventsMakeATouchDevicePerTouchIdInTheSystemsOwnLoop) {
    VESK_REQUIRE_DISPLAY();
    SdlWindowSystem window;
    ASSERT_TRUE(window.open("vesk-input touch", 0, 0, 400, 200));
    IInputSystem& system = *window.system;
    const Uint32 id = SDL_GetWindowID(window.system->getWindow());
    // SDL's own touch-to-mouse is off while the system runs.
    ASSERT_NE(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), nullptr);
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), "0");

    pushFinger(SDL_FINGERDOWN, 11, 1, 0.25f, 0.75f, id);
    pushFinger(SDL_FINGERDOWN, 22, 1, 0.5f, 0.5f);
    // Another window's finger is that window's.
    pushFinger(SDL_FINGERDOWN, 11, 2, 0.5f, 0.5f, id + 1000);
    system.update();
    ASSERT_EQ(system.getNumDevices(IDT_TOUCH), 2u);
    TouchDevice* first = touchAt(system, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getType(), IDT_TOUCH);
    ASSERT_EQ(first->getNumFingers(), 1u);
    EXPECT_FLOAT_EQ(first->getFinger(0).x, 0.25f);
    EXPECT_FLOAT_EQ(first->getFinger(0).y, 0.75f);
    EXPECT_FLOAT_EQ(first->getFinger(0).pressure, 0.5f);
    EXPECT_EQ(first->getScreenSize().width, 400);
    EXPECT_EQ(first->getScreenSize().height, 200);

    // A tap bound from a file fires for a touch that lifts before the next update.
    FrameClock clock;
    ActionMap map;
    std::istringstream file("user=touch_tap(0,0.5,0.5,0.5)\n");
    ASSERT_TRUE(loadBindings(map, file, bindingDevicesOf(system, &clock)));
    map.start();
    int taps = 0;
    map.subscribeToActionIdV(ACTIONID_USER, [&] { ++taps; });
    pushFinger(SDL_FINGERUP, 11, 1, 0.25f, 0.75f, id);
    pushFinger(SDL_FINGERDOWN, 11, 3, 0.1f, 0.9f, id);
    pushFinger(SDL_FINGERUP, 11, 3, 0.1f, 0.9f, id);
    system.update();
    clock.advance(0.1);
    map.update();
    // Finger 1 touched before the map started: its lift is no tap; finger 3's quick touch is.
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(first->getNumFingers(), 2u);
    system.update();
    EXPECT_EQ(first->getNumFingers(), 0u);
    // The touches moved no mouse button.
    EXPECT_FALSE(window.mouse->isButtonDown(MB_BUTTON0));
    window.system->shutdown();
}

TEST(SdlTouch, FingersReachTheDevicesWhenTheGameRunsItsOwnLoop) {
    VESK_REQUIRE_DISPLAY();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* game = SDL_CreateWindow("vesk-input game touch", 0, 0, 300, 300, SDL_WINDOW_SHOWN);
    ASSERT_NE(game, nullptr) << SDL_GetError();
    // A game that chose touch-to-mouse keeps its choice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    {
        sdl::SdlInputSystem system;
        system.setWindow(game);
        ASSERT_TRUE(system.initialise()) << system.getError();
        EXPECT_STREQ(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), "1");
        pushFinger(SDL_FINGERDOWN, 5, 9, 0.5f, 0.25f, SDL_GetWindowID(game));
        pushFinger(SDL_FINGERMOTION, 5, 9, 0.75f, 0.25f, SDL_GetWindowID(game));
        // The game's loop empties the queue; the system saw the events through its watch.
        SDL_Event event;
        int seen = 0;
        while (SDL_PollEvent(&event) != 0)
            if (event.type == SDL_FINGERDOWN || event.type == SDL_FINGERMOTION) ++seen;
        EXPECT_EQ(seen, 2);
        system.update();
        TouchDevice* touch = touchAt(system, 0);
        ASSERT_NE(touch, nullptr);
        ASSERT_EQ(touch->getNumFingers(), 1u);
        EXPECT_EQ(touch->getFinger(0).id, 9);
        EXPECT_FLOAT_EQ(touch->getFinger(0).x, 0.75f);
        EXPECT_FLOAT_EQ(touch->getFinger(0).startX, 0.5f);
        system.shutdown();
    }
    SDL_ResetHint(SDL_HINT_TOUCH_MOUSE_EVENTS);
    SDL_DestroyWindow(game);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
