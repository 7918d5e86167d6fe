// What the SDL input system sees of its window: mouse look in relative mode past the window's
// edge, the wheel after setPosition, text input left as found, and two systems on two windows.
#include <SDL.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/input.h>
#include <vesk/input/sdl.h>

#include "x11_support.h"

namespace {

using namespace vesk::input;
using namespace vesk::input::testing;

// Sums the x movement that a mouse move condition and the mouse generator see.
struct MovementSum {
    explicit MovementSum(MouseDevice* mouse) : right(mouse, MMA_X, MMD_ANY, true) {
        generator.attachDevice(mouse);
        // The callback keeps a pointer to this object, so a MovementSum must stay where it was
        // built: a copy would still add to the first one's sum.
        generator.subscribeToMouseMoved([this](const vesk::math::Vector3& d) { byGenerator += d.x; });
    }
    void update(MouseDevice* mouse) {
        // The condition reports movement as a fraction of the position range, the generator in
        // pixels. Multiplying by the range's width makes the two comparable: 50 pixels in a
        // 320-pixel window is 0.15625, and times 320 that is 50 again.
        const float width = mouse->getPositionRange().upper.x - mouse->getPositionRange().lower.x;
        const auto moved = right();
        if (moved.first) byCondition += moved.second.x * width;
        generator.update();
    }

    MouseMoveActionCondition right;
    MouseEventGenerator generator;
    float byCondition = 0, byGenerator = 0;
};

// Set through the input system's option (true) or by the game calling SDL itself (false), at
// 10 and at 60 updates a second.
class SdlRelativeMouse : public ::testing::TestWithParam<std::tuple<bool, int>> {
protected:
    void SetUp() override {
        VESK_REQUIRE_DISPLAY();
        ASSERT_TRUE(window.open("vesk-input relative", 0, 0, 320, 240));
        ASSERT_TRUE(window.focus());
    }
    void TearDown() override { window.system->shutdown(); }

    SdlWindowSystem window;
};

TEST_P(SdlRelativeMouse, MovesByRelativeMotionPastTheWindowEdge) {
    const bool byOption = std::get<0>(GetParam());
    const int rate = std::get<1>(GetParam());
    if (byOption)
        window.system->setRelativeMouseMode(true);
    else
        ASSERT_EQ(SDL_SetRelativeMouseMode(SDL_TRUE), 0) << SDL_GetError();
    // One update runs with relative mode already on before the sum is attached, so whatever that
    // update delivers is taken in before counting starts.
    window.system->update();
    MovementSum sum(window.mouse);
    auto frame = [&] {
        window.system->update();
        sum.update(window.mouse);
        SDL_Delay(static_cast<Uint32>(1000 / rate));
    };
    // 1000 pixels to the right from the middle of a 320-pixel window, while the game updates.
    ASSERT_EQ(std::system("(for i in $(seq 20); do xdotool mousemove_relative 50 0; done) >/dev/null 2>&1 &"), 0);
    // The shell runs in the background and returns at once, so its 0 says only that it started.
    // The deadline ends the loop if some of the 20 moves of 50 pixels never arrive.
    const Uint32 deadline = SDL_GetTicks() + 10000;
    while (SDL_GetTicks() < deadline && sum.byGenerator < 1000.0f) frame();
    // The loop above stops as soon as the sum reaches 1000, so movement counted twice could still
    // be on its way. These frames let it show in the exact checks below.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_FLOAT_EQ(sum.byGenerator, 1000.0f);
    EXPECT_FLOAT_EQ(sum.byCondition, 1000.0f);
    // Relative mode belongs to SDL as a whole and not to one window, so it is turned off whichever
    // way it was set.
    SDL_SetRelativeMouseMode(SDL_FALSE);
}

// Two ways of setting the mode times two rates makes four runs.
INSTANTIATE_TEST_SUITE_P(SetByOptionOrByTheGame, SdlRelativeMouse,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(10, 60)));

class SdlWindowState : public ::testing::Test {
protected:
    void SetUp() override { VESK_REQUIRE_DISPLAY(); }
};

TEST_F(SdlWindowState, OutsideRelativeModeThePositionIsThePointersPlaceInTheWindow) {
    SdlWindowSystem window;
    ASSERT_TRUE(window.open("vesk-input absolute", 0, 0, 320, 240));
    ASSERT_TRUE(window.focus());
    // Five moves of 20 pixels take the pointer from the centre, x = 160, to 260, which is still
    // inside the 320-pixel window.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(xdotool("mousemove_relative 20 0"));
    EXPECT_TRUE(window.settle([&] { return window.mouse->getPosition().x == window.localX + 100; }))
        << window.mouse->getPosition().x;
}

TEST_F(SdlWindowState, SetPositionAfterWheelStepsLeavesNoWheelMovement) {
    SdlWindowSystem window;
    ASSERT_TRUE(window.open("vesk-input wheel", 0, 0, 320, 240));
    ASSERT_TRUE(window.focus());
    MouseEventGenerator generator;
    generator.attachDevice(window.mouse);
    std::vector<vesk::math::Vector3> moves;
    generator.subscribeToMouseMoved([&](const vesk::math::Vector3& d) { moves.push_back(d); });
    ASSERT_TRUE(xdotool("click 4 click 4 click 4"));
    // Three notches of 120 each make 360.
    ASSERT_TRUE(window.settle([&] { return window.mouse->getPosition().z == 360.0f; }));
    generator.update();
    // The update above reports the three notches as movement. They are dropped here, so that the
    // check at the end sees only what comes after setPosition.
    moves.clear();
    // Steps that SDL has queued but no update has taken yet are superseded as well.
    ASSERT_TRUE(xdotool("click 4"));
    // Pumps and peeks without updating the input system or removing the event, so the fourth notch
    // is still waiting when setPosition is called.
    ASSERT_TRUE(waitFor([] { SDL_PumpEvents(); },
                        [] {
                            SDL_Event e;
                            return SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_MOUSEWHEEL, SDL_MOUSEWHEEL) > 0;
                        }));
    window.mouse->setPosition({100.0f, 100.0f, 0.0f});
    // Comes after setPosition, so that the generator starts again from the new position and the
    // change of z from 360 to 0 is not taken for a wheel movement.
    generator.resetPosition();
    for (int i = 0; i < 5; ++i) {
        window.system->update();
        generator.update();
    }
    EXPECT_EQ(window.mouse->getPosition().z, 0.0f);
    // Only z has to stay still; x and y are printed to help explain a failure.
    for (const auto& d : moves) EXPECT_EQ(d.z, 0.0f) << "moved " << d.x << " " << d.y << " " << d.z;
}

TEST_F(SdlWindowState, ShutdownLeavesTheGamesTextInputAsItWas) {
    // SDL counts the initialisations of a subsystem. The test's own one keeps video, and with it
    // the game's window, alive through each shutdown in the loop.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* game = SDL_CreateWindow("vesk-input game", 0, 0, 320, 240, SDL_WINDOW_SHOWN);
    ASSERT_NE(game, nullptr) << SDL_GetError();
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "text input on" : "text input off");
        if (on)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
        // A new system for each pass, so that each one meets the text input state set just above
        // when it initialises.
        sdl::SdlInputSystem system;
        system.setWindow(game);
        ASSERT_TRUE(system.initialise()) << system.getError();
        EXPECT_TRUE(SDL_IsTextInputActive()) << "the character device needs it";
        system.shutdown();
        EXPECT_EQ(SDL_IsTextInputActive() == SDL_TRUE, on);
    }
    SDL_DestroyWindow(game);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(SdlWindowState, WithTheGamesWindowAndEventLoopEveryTapArrives) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* game = SDL_CreateWindow("vesk-input game loop", 0, 0, 320, 240, SDL_WINDOW_SHOWN);
    ASSERT_NE(game, nullptr) << SDL_GetError();
    {
        // The inner block ends the lives of the generator and the system before the window they
        // work with is destroyed.
        sdl::SdlInputSystem system;
        system.setWindow(game);
        ASSERT_TRUE(system.initialise()) << system.getError();
        ASSERT_TRUE(xdotool("search --sync --name '^vesk-input game loop$' windowfocus --sync"));
        KeyboardEventGenerator keys;
        keys.attachDevice(system.getDevice(IDT_KEYBOARD, 0));
        int presses = 0;
        // The comparison adds 1 for a press of E and 0 for other keys.
        keys.subscribeToKeyDown([&](const KeyboardEvent& e) { presses += e.keyCode == KC_E; });
        // The game empties SDL's queue itself before each update, as a game's loop does.
        auto frame = [&] {
            // The polled events are thrown away, so by the time of the update the queue holds
            // nothing of them: the taps have to reach the system by another way, its event watch.
            for (SDL_Event event; SDL_PollEvent(&event);) {
            }
            system.update();
            keys.update();
        };
        // X sends keys to the focused window, so the taps wait until SDL itself reports the focus.
        ASSERT_TRUE(waitFor(frame, [&] { return SDL_GetKeyboardFocus() == game; }));
        ASSERT_TRUE(xdotool("key e key e key e"));
        EXPECT_TRUE(waitFor(frame, [&] { return presses == 3; })) << presses << " presses";
        // Waiting ends at the third press; a tap reported twice would show as a fourth within
        // these frames.
        for (int i = 0; i < 5; ++i) frame();
        EXPECT_EQ(presses, 3);
        system.shutdown();
    }
    SDL_DestroyWindow(game);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(SdlWindowState, TwoSystemsOnTwoWindowsSeeOnlyTheirOwnWindow) {
    SdlWindowSystem a, b;
    ASSERT_TRUE(a.open("vesk-input window a", 0, 0, 320, 240));
    ASSERT_TRUE(b.open("vesk-input window b", 400, 0, 320, 240));
    ASSERT_TRUE(b.focus());
    // Focusing a last leaves both the keyboard and the pointer with it, after b has had them once.
    ASSERT_TRUE(a.focus());
    // b last saw the pointer where it left b's window.
    b.system->update();
    // Taken after b's update, so it is the value that must not change while the input goes to a.
    const vesk::math::Vector3 bPointer = b.mouse->getPosition();
    // Window a is opened at the screen's corner, so x = 100 on the screen is expected as x = 100
    // in the window.
    ASSERT_TRUE(xdotool("mousemove --sync 100 50"));
    ASSERT_TRUE(xdotool("keydown e"));
    ASSERT_TRUE(xdotool("type x"));
    std::string typedA, typedB;
    auto both = [&] {
        // settle updates only a, so b is updated here in the same round and gets its chance to
        // pick up input that is not its own.
        b.system->update();
        for (std::string s = a.text->getCharacters(); !s.empty(); s = a.text->getCharacters()) typedA += s;
        for (std::string s = b.text->getCharacters(); !s.empty(); s = b.text->getCharacters()) typedB += s;
    };
    // The held E types its own character before the x, hence "ex", and still reads down because
    // its release is sent only afterwards.
    EXPECT_TRUE(a.settle(
        [&] { return a.keyboard->isKeyDown(KC_E) && typedA == "ex" && a.mouse->getPosition().x == 100; }, both));
    ASSERT_TRUE(xdotool("keyup e"));
    EXPECT_FALSE(b.keyboard->isKeyDown(KC_E));
    EXPECT_EQ(typedB, "");
    EXPECT_EQ(b.mouse->getPosition().x, bPointer.x) << "the pointer over window a moved b's";
    EXPECT_EQ(b.mouse->getPosition().y, bPointer.y);
}

}  // namespace
