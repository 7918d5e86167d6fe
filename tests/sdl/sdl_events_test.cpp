// Events no X server sends, pushed as any code of the game may push them: a flood of motions
// during a stall, text that fills its whole field, wheel steps at the ends of their range.
#include <SDL.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <vesk/input/input.h>
#include <vesk/input/sdl.h>

#include "x11_support.h"

namespace {

using namespace vesk::input;
using namespace vesk::input::testing;

// The tests push SDL events by hand and then check what the system's keyboard, mouse and text
// devices read after an update. Each test gets a freshly opened window.
class SdlEvents : public ::testing::Test {
protected:
    void SetUp() override {
        VESK_REQUIRE_DISPLAY();
        ASSERT_TRUE(window.open("vesk-input events", 0, 0, 320, 240));
        // Every event pushed below carries this id, so it counts as an event of the input system's
        // own window.
        id = SDL_GetWindowID(window.system->getWindow());
    }

    // SDL calls the input system's watch for every pushed event, even once its own queue is full.
    void push(SDL_Event event) { SDL_PushEvent(&event); }

    // A press or release of W, or of the left button.
    void pushChange(Uint32 type) {
        SDL_Event change{};
        change.type = type;
        // The two press types give SDL_PRESSED; any other type gives SDL_RELEASED, so callers pass
        // only the four key and button types.
        const Uint8 state = type == SDL_KEYDOWN || type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        if (type == SDL_KEYDOWN || type == SDL_KEYUP) {
            change.key.windowID = id;
            change.key.state = state;
            change.key.keysym.scancode = SDL_SCANCODE_W;
        } else {
            change.button.windowID = id;
            change.button.state = state;
            change.button.button = SDL_BUTTON_LEFT;
        }
        push(change);
    }

    void pushWindowEvent(Uint8 what) {
        SDL_Event focus{};
        focus.type = SDL_WINDOWEVENT;
        focus.window.windowID = id;
        focus.window.event = what;
        push(focus);
    }

    // The x runs 0 to 299 and starts over, so the last motion shows which batch it came from:
    // 70000 motions end at 69999 % 300 = 99, ten motions end at 9.
    void pushMotions(int count) {
        for (int i = 0; i < count; ++i) {
            SDL_Event motion{};
            motion.type = SDL_MOUSEMOTION;
            motion.motion.windowID = id;
            motion.motion.x = i % 300;
            motion.motion.y = 17;
            push(motion);
        }
    }

    SdlWindowSystem window;
    Uint32 id = 0;
};

// SDL's own queue holds at most 65535 events, so after 70000 motions the release or the focus loss
// comes when that queue is already full. It must still reach the devices.
TEST_F(SdlEvents, NothingHeldStaysDownAfterAStallOfSeventyThousandMotions) {
    const struct {
        const char* what;
        std::function<void()> letGo;
        // The focus loss lets go of the key but not of the mouse button, hence false and true in
        // the last row.
        bool keyHeld, buttonHeld;  // after it
    } rows[] = {
        {"the key released", [&] { pushChange(SDL_KEYUP); }, false, true},
        {"the button released", [&] { pushChange(SDL_MOUSEBUTTONUP); }, true, false},
        {"the focus lost", [&] { pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); }, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        pushChange(SDL_KEYDOWN);
        pushChange(SDL_MOUSEBUTTONDOWN);
        // The presses must be read as down before the flood, or a lost release would go unnoticed.
        window.system->update();
        ASSERT_TRUE(window.keyboard->isKeyDown(KC_W));
        ASSERT_TRUE(window.mouse->isButtonDown(MB_BUTTON0));
        pushMotions(70000);
        row.letGo();
        pushMotions(10);
        for (int i = 0; i < 2; ++i) window.system->update();
        EXPECT_EQ(window.keyboard->isKeyDown(KC_W), row.keyHeld);
        EXPECT_EQ(window.mouse->isButtonDown(MB_BUTTON0), row.buttonHeld);
        // Nine comes from the ten motions pushed after the release; the flood alone would have
        // left 99.
        EXPECT_EQ(window.mouse->getPosition().x, 9.0f) << "where the last motion left the pointer";
        // Every row ends with nothing held.
        pushChange(SDL_KEYUP);
        pushChange(SDL_MOUSEBUTTONUP);
        for (int i = 0; i < 2; ++i) window.system->update();
        // The next row pushes fresh presses, which are changes only if both start up.
        ASSERT_FALSE(window.keyboard->isKeyDown(KC_W));
        ASSERT_FALSE(window.mouse->isButtonDown(MB_BUTTON0));
    }
}

TEST_F(SdlEvents, TextThatFillsItsWholeFieldIsReadToTheFieldsEndOnly) {
    SDL_Event text;
    std::memset(&text, 'x', sizeof text);  // no NUL anywhere: not in the field, not after it
    // The memset also overwrote the type and the window id, so both are set after it.
    text.type = SDL_TEXTINPUT;
    text.text.windowID = id;
    push(text);
    // This writes "ok" and a NUL over the first three bytes; the x's behind them remain, so
    // reading past the NUL would show.
    std::strcpy(text.text.text, "ok");
    push(text);
    window.system->update();
    // Both events fall in one update, and their texts are joined in the order pushed.
    EXPECT_EQ(window.text->getCharacters(), std::string(sizeof text.text.text, 'x') + "ok");
}

// Flipping reverses the sign, and -INT_MIN does not fit in a Sint32, so the first row passes only
// if the sign is changed in a wider type or in float. As a float, 2147483647 rounds to 2147483648.
TEST_F(SdlEvents, WheelStepsAtTheEndsOfTheirRangeCountInFull) {
    const struct {
        const char* what;
        Sint32 y;
        Uint32 direction;
        float notches;
    } rows[] = {
        {"the lowest, flipped", INT_MIN, SDL_MOUSEWHEEL_FLIPPED, 2147483648.0f},
        {"the lowest", INT_MIN, SDL_MOUSEWHEEL_NORMAL, -2147483648.0f},
        {"the highest, flipped", INT_MAX, SDL_MOUSEWHEEL_FLIPPED, -2147483647.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Zeroes z, where the wheel adds up, so that each row reads its own steps alone.
        window.mouse->setPosition({0.0f, 0.0f, 0.0f});
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.windowID = id;
        wheel.wheel.y = row.y;
        wheel.wheel.direction = row.direction;
        push(wheel);
        window.system->update();
        EXPECT_EQ(window.mouse->getPosition().z, row.notches * MouseDevice::WHEEL_NOTCH);
    }
}

}  // namespace
