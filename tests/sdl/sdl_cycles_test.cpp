// Each initialise and shutdown of the SDL input system quits what it started in SDL, and only
// that: SDL is left as it was found, the game's own subsystems and window included.
#include <SDL.h>

#include <malloc.h>

#include <gtest/gtest.h>

#include <vesk/input/sdl.h>

#include "x11_support.h"

namespace {

using namespace vesk::input;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESK_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VESK_OWN_ALLOCATOR 1
#endif

bool cycle() {
    sdl::SdlInputSystem system;
    system.setOwnWindow("vesk-input cycles", 0, 0, 64, 64);
    if (!system.initialise()) return false;
    system.update();
    system.shutdown();
    return true;
}

TEST(SdlCycles, ShutdownQuitsEverySubsystemThatInitialiseStarted) {
    VESK_REQUIRE_DISPLAY();
    ASSERT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(cycle());
        ASSERT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u) << "after cycle " << i;
    }
#ifndef VESK_OWN_ALLOCATOR
    // Past SDL's one-time set-up, a thousand more cycles hold no more memory than the first.
    const std::size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(cycle());
    EXPECT_LT(mallinfo2().uordblks, before + 64 * 1024) << "bytes in use grew from " << before;
#endif
}

TEST(SdlCycles, ShutdownLeavesTheGamesSubsystemsAndWindowRunning) {
    VESK_REQUIRE_DISPLAY();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    SDL_Window* game = SDL_CreateWindow("vesk-input game", 0, 0, 64, 64, SDL_WINDOW_SHOWN);
    ASSERT_NE(game, nullptr) << SDL_GetError();
    const Uint32 gameId = SDL_GetWindowID(game);
    for (int i = 0; i < 10; ++i) {
        sdl::SdlInputSystem system;
        system.setWindow(game);
        ASSERT_TRUE(system.initialise()) << system.getError();
        system.shutdown();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_EVENTS),
                  Uint32{SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_EVENTS});
        EXPECT_EQ(SDL_GetWindowFromID(gameId), game) << "the game's window went with the input system";
    }
    SDL_DestroyWindow(game);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u) << "the game's own quit ends SDL";
}

}  // namespace
