// Mouse look on the SDL input system with real X input: the counts that a window resize leaves
// alone, and no jump when relative mode ends.
#include <SDL.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <vesk/input/input.h>
#include <vesk/input/sdl.h>

#include "x11_support.h"

namespace {

using namespace vesk::input;
using namespace vesk::input::testing;

// Sums what mouse look and the pointer's movement turned by, update after update: the look in
// counts, the movement as the fraction of the window's width that mouse_move_x yields.
struct LookSum {
    explicit LookSum(MouseDevice* mouse) : look(mouse, MMA_XY, MMD_ANY), move(mouse, MMA_X, MMD_ANY, true) {}

    void frame() {
        const auto looked = look();
        if (looked.first) {
            lookX += looked.second.x;
            lookY += looked.second.y;
        }
        const auto moved = move();
        if (moved.first) moveX += moved.second.x;
    }
    void clear() { lookX = lookY = moveX = 0.0f; }

    MouseLookActionCondition look;
    MouseMoveActionCondition move;
    float lookX = 0, lookY = 0, moveX = 0;
};

class SdlMouseLook : public ::testing::Test {
protected:
    void SetUp() override {
        VESK_REQUIRE_DISPLAY();
        ASSERT_TRUE(window.open("vesk-input look", 0, 0, 320, 240));
        ASSERT_TRUE(window.focus());
        counts = findDeviceFeature<MouseMotionCounts>(window.mouse);
        ASSERT_NE(counts, nullptr);
    }
    void TearDown() override {
        SDL_SetRelativeMouseMode(SDL_FALSE);
        window.system->shutdown();
    }

    // Runs `xdotool ARGS` in the background while the game updates, until `sum` reached `x`
    // counts, then five quiet updates more.
    ::testing::AssertionResult moveWhileUpdating(const std::string& args, LookSum& sum, float x) {
        if (std::system(("(" + args + ") >/dev/null 2>&1 &").c_str()) != 0)
            return ::testing::AssertionFailure() << "cannot run xdotool";
        const Uint32 deadline = SDL_GetTicks() + 10000;
        while (SDL_GetTicks() < deadline && sum.lookX != x) frame(sum);
        for (int i = 0; i < 5; ++i) frame(sum);
        if (sum.lookX != x) return ::testing::AssertionFailure() << "looked " << sum.lookX << ", not " << x;
        return ::testing::AssertionSuccess();
    }
    void frame(LookSum& sum) {
        window.system->update();
        sum.frame();
        SDL_Delay(10);
    }

    SdlWindowSystem window;
    const MouseMotionCounts* counts = nullptr;
};

TEST_F(SdlMouseLook, TheCountsOfAMoveAreTheSameAfterTheWindowIsResized) {
    window.system->setRelativeMouseMode(true);
    window.system->update();
    LookSum sum(window.mouse);
    ASSERT_TRUE(moveWhileUpdating("xdotool mousemove_relative 60 20; xdotool mousemove_relative 40 0", sum, 100));
    EXPECT_EQ(sum.lookY, 20.0f);
    EXPECT_FLOAT_EQ(sum.moveX, 100.0f / 320.0f) << "mouse_move_x keeps dividing by the window's width";

    SDL_SetWindowSize(window.system->getWindow(), 640, 480);
    ASSERT_TRUE(window.settle([&] { return window.mouse->getPositionRange().upper.x == 640.0f; }));
    sum.clear();
    ASSERT_TRUE(moveWhileUpdating("xdotool mousemove_relative 60 20; xdotool mousemove_relative 40 0", sum, 100));
    EXPECT_EQ(sum.lookY, 20.0f);
    EXPECT_FLOAT_EQ(sum.moveX, 100.0f / 640.0f);
}

// Left through the input system's option (true) or by the game calling SDL itself (false).
class SdlMouseLookLeaving : public SdlMouseLook, public ::testing::WithParamInterface<bool> {};

TEST_P(SdlMouseLookLeaving, NoUpdateAfterRelativeModeEndsCarriesThePointersTravel) {
    window.system->setRelativeMouseMode(true);
    window.system->update();
    LookSum sum(window.mouse);
    // 250 counts to the right from the middle of a 320-pixel window: far past its edge.
    ASSERT_TRUE(moveWhileUpdating("for i in 1 2 3 4 5; do xdotool mousemove_relative 50 0; done", sum, 250));

    if (GetParam())
        window.system->setRelativeMouseMode(false);
    else
        ASSERT_EQ(SDL_SetRelativeMouseMode(SDL_FALSE), 0) << SDL_GetError();
    std::ostringstream frames;
    for (int i = 0; i < 20; ++i) {
        window.system->update();
        const vesk::math::Vector3 c = counts->getMotionCounts();
        if (c.x != 0.0f || c.y != 0.0f) frames << " update " << i << ": " << c.x << "," << c.y;
        sum.frame();
        SDL_Delay(10);
    }
    EXPECT_EQ(frames.str(), "") << "a jump after leaving relative mode";
    EXPECT_EQ(sum.lookX, 250.0f);

    // The hand's next movement counts as it is.
    sum.clear();
    ASSERT_TRUE(moveWhileUpdating("xdotool mousemove_relative -- -30 10", sum, -30));
    EXPECT_EQ(sum.lookY, 10.0f);
}

INSTANTIATE_TEST_SUITE_P(ByOptionOrByTheGame, SdlMouseLookLeaving, ::testing::Bool());

TEST_F(SdlMouseLook, CountsLastOneUpdateAndSetPositionKeepsTheQueuedOnes) {
    ASSERT_TRUE(xdotool("mousemove_relative 12 -5"));
    ASSERT_TRUE(window.settle([&] { return counts->getMotionCounts().x != 0.0f; }));
    EXPECT_EQ(counts->getMotionCounts().x, 12.0f);
    EXPECT_EQ(counts->getMotionCounts().y, -5.0f) << "asked again, the same update's counts";
    window.system->update();
    EXPECT_EQ(counts->getMotionCounts().x, 0.0f) << "an update without movement";

    // A movement SDL has queued but no update has taken yet, then the game moves the pointer.
    ASSERT_TRUE(xdotool("mousemove_relative 7 3"));
    ASSERT_TRUE(waitFor([] { SDL_PumpEvents(); },
                        [] {
                            SDL_Event e;
                            return SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION) > 0;
                        }));
    window.mouse->setPosition({20.0f, 20.0f, 0.0f});
    float x = 0, y = 0;
    for (int i = 0; i < 20; ++i) {
        window.system->update();
        x += counts->getMotionCounts().x;
        y += counts->getMotionCounts().y;
        SDL_Delay(10);
    }
    EXPECT_EQ(x, 7.0f) << "the hand's movement stays; the pointer's jump adds none";
    EXPECT_EQ(y, 3.0f);
    EXPECT_EQ(window.mouse->getPosition().x, 20.0f);
}

}  // namespace
