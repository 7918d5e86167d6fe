// The SDL input system with real X input: xdotool sends key presses, pointer moves, clicks,
// wheel steps and typed text to the test's window on its own Xvfb display (tests/sdl/with_xvfb.sh).
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/input.h>
#include <vesk/input/sdl.h>

#include "x11_support.h"

namespace {

using namespace vesk::input;
using namespace vesk::input::testing;

constexpr const char* kTitle = "vesk-input x11 test";

// An SDL input system with its own 640 by 480 window in the screen's corner, focused, and the
// pointer inside it.
class SdlWindow : public ::testing::Test {
protected:
    void SetUp() override {
        VESK_REQUIRE_DISPLAY();
        ASSERT_TRUE(window.open(kTitle, 0, 0, 640, 480));
        ASSERT_TRUE(window.focus());
        // These shortcuts stay null until open has succeeded, since it is open that fills in the
        // window's devices. The window keeps ownership of the system.
        system = window.system.get();
        keyboard = window.keyboard;
        mouse = window.mouse;
        text = window.text;
    }
    void TearDown() override {
        // The X server keeps keys down after a test ends, so a test that stopped halfway would
        // otherwise leave its key held for the next one.
        xdotool("keyup w space a");
        window.system->shutdown();
    }

    bool settle(const std::function<bool()>& done, const std::function<void()>& also = {}) {
        return window.settle(done, also);
    }

    SdlWindowSystem window;
    sdl::SdlInputSystem* system = nullptr;
    KeyboardDevice* keyboard = nullptr;
    MouseDevice* mouse = nullptr;
    CharacterDevice* text = nullptr;
};

TEST_F(SdlWindow, FindsTheSdlInputSystemByName) {
    const auto creator = IInputSystem::getRegistry().get(sdl::kInputSystemName);
    ASSERT_TRUE(creator);
    // The created system lives until the end of this statement, long enough for the cast to look
    // at its type.
    EXPECT_NE(dynamic_cast<sdl::SdlInputSystem*>(creator->create().get()), nullptr);
}

TEST_F(SdlWindow, KeyPressFiresItsBoundAction) {
    ActionMap map;
    map.reg(ACTIONID_FORWARD, new KeyboardActionCondition(keyboard, KC_W, KAM_PRESSED));
    // Bound to the release, unlike the action above, so pressing the space key alone must not add
    // an entry.
    map.reg(ACTIONID_UP, new KeyboardActionCondition(keyboard, KC_SPACE, KAM_RELEASED));
    std::vector<std::string> fired;
    for (const ActionId& id : {ACTIONID_FORWARD, ACTIONID_UP}) {
        map.subscribeToActionIdR(id, [&fired](const ActionMap::ActionResult& r) {
            // to_string writes six decimals, so a value of 1 is logged as "forward 1.000000".
            fired.push_back(r.id.getName() + " " + std::to_string(r.value.x));
        });
    }
    map.start();

    ASSERT_TRUE(xdotool("keydown w"));
    ASSERT_TRUE(settle([&] { return keyboard->isKeyDown(KC_W); }, [&] { map.update(); }));
    // W is still held here. An action that fired again on a held key would add an extra entry and
    // break the exact comparison below.
    map.update();
    ASSERT_TRUE(xdotool("keyup w"));
    ASSERT_TRUE(settle([&] { return !keyboard->isKeyDown(KC_W); }, [&] { map.update(); }));
    ASSERT_TRUE(xdotool("keydown space"));
    ASSERT_TRUE(settle([&] { return keyboard->isKeyDown(KC_SPACE); }, [&] { map.update(); }));
    ASSERT_TRUE(xdotool("keyup space"));
    ASSERT_TRUE(settle([&] { return fired.size() == 2; }, [&] { map.update(); }));
    EXPECT_EQ(fired, (std::vector<std::string>{"forward 1.000000", "up 1.000000"}));
    EXPECT_FALSE(keyboard->isKeyDown(KC_UNASSIGNED));
    // Codes that stand for no key in this test, the unassigned one and 255, have to read as up.
    EXPECT_FALSE(keyboard->isKeyDown(static_cast<KeyCode>(255)));
}

TEST_F(SdlWindow, KeyboardGeneratorReportsKeysAndCharacterGeneratorTheText) {
    KeyboardEventGenerator keys;
    CharacterEventGenerator typing;
    keys.attachDevice(keyboard);
    typing.attachDevice(text);
    std::vector<std::string> log;
    std::string typed;
    keys.subscribeToKeyDown([&](const KeyboardEvent& e) { log.push_back("down " + std::to_string(e.keyCode)); });
    keys.subscribeToKeyUp([&](const KeyboardEvent& e) { log.push_back("up " + std::to_string(e.keyCode)); });
    typing.subscribeToChar([&](const std::string& s) { typed += s; });
    // Both generators run after each update, so the key events and the text come from the same
    // rounds.
    auto both = [&] {
        keys.update();
        typing.update();
    };

    ASSERT_TRUE(xdotool("keydown a"));
    ASSERT_TRUE(settle([&] { return log.size() == 1; }, both));
    ASSERT_TRUE(xdotool("keyup a"));
    ASSERT_TRUE(settle([&] { return log.size() == 2; }, both));
    EXPECT_EQ(log, (std::vector<std::string>{"down 30", "up 30"}));
    // The press typed one character and the release added none.
    EXPECT_EQ(typed, "a");

    // Starts the text afresh, so that the comparison below covers only the typed phrase.
    typed.clear();
    ASSERT_TRUE(xdotool("type --delay 20 'Hi there'"));
    ASSERT_TRUE(settle([&] { return typed == "Hi there"; }, both)) << "typed: " << typed;
}

TEST_F(SdlWindow, MouseMovesButtonsAndWheelReachConditionsAndGenerator) {
    const MousePositionRange& range = mouse->getPositionRange();
    EXPECT_EQ(range.upper.x - range.lower.x, 640.0f) << "the window's width";

    // Built while the pointer is at the window's centre, x = 320, which is where the movement
    // measured below starts. The wheel condition is built here too but not asked until the notch
    // at the end.
    MouseMoveActionCondition right(mouse, MMA_X, MMD_POSITIVE, false);
    MouseMoveActionCondition wheel(mouse, MMA_Z, MMD_ANY, false);
    MouseButtonActionCondition rightButton(mouse, MB_BUTTON1, KAM_PRESSED);
    ASSERT_TRUE(xdotool("mousemove --sync 384 240"));
    ASSERT_TRUE(settle([&] { return mouse->getPosition().x == 384.0f; }));
    const auto moved = right();
    EXPECT_TRUE(moved.first);
    // From 320 to 384 is 64 pixels, and over a width of 640 the condition gives 0.1.
    EXPECT_FLOAT_EQ(moved.second.x, 64.0f / 640.0f);

    MouseEventGenerator generator;
    // Attached only after the move to 384, so that move is not part of what this generator is
    // there to report.
    generator.attachDevice(mouse);
    std::vector<std::string> log;
    generator.subscribeToMouseButtonDown([&](unsigned char b) { log.push_back("down " + std::to_string(b)); });
    generator.subscribeToMouseButtonUp([&](unsigned char b) { log.push_back("up " + std::to_string(b)); });
    float wheelMoved = 0;
    generator.subscribeToMouseMoved([&](const vesk::math::Vector3& d) { wheelMoved += d.z; });
    // X numbers the buttons left 1, middle 2, right 3, while the devices here count left 0, right
    // 1, middle 2, so the last two change places.
    const struct {
        const char* xButton;
        int ours;
    } buttons[] = {{"1", 0}, {"3", 1}, {"2", 2}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.xButton);
        log.clear();
        ASSERT_TRUE(xdotool(std::string("mousedown ") + b.xButton));
        ASSERT_TRUE(settle([&] { return !log.empty(); }, [&] { generator.update(); }));
        // Asked while the button is still down, because the condition is bound to the press of
        // MB_BUTTON1 and the release follows next.
        if (b.ours == 1) {
            EXPECT_TRUE(rightButton().first);
        }
        ASSERT_TRUE(xdotool(std::string("mouseup ") + b.xButton));
        // The log still holds the press, so two entries mean that the release has arrived.
        ASSERT_TRUE(settle([&] { return log.size() == 2; }, [&] { generator.update(); }));
        EXPECT_EQ(log, (std::vector<std::string>{"down " + std::to_string(b.ours), "up " + std::to_string(b.ours)}));
    }

    ASSERT_TRUE(xdotool("click 4"));  // one notch up
    ASSERT_TRUE(settle([&] { return wheelMoved != 0; }, [&] { generator.update(); }));
    EXPECT_EQ(wheelMoved, 120.0f);
    // The generator gives the notch as 120, the condition as 1, so z is scaled by the size of a
    // notch and not by a range as x is.
    const auto notch = wheel();
    EXPECT_TRUE(notch.first);
    EXPECT_FLOAT_EQ(notch.second.z, 1.0f) << "one notch";
}

TEST_F(SdlWindow, VirtualJoystickAppearsAndGoesBetweenUpdates) {
    // An arcade stick: SDL's game-controller layer does not take it for a gamepad.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_ARCADE_STICK, 2, 4, 1);
    // The virtual stick has two axes, four buttons and one hat, which the counts below must match.
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_TRUE(settle([&] { return system->getNumDevices(IDT_JOYSTICK) == 1; }));
    auto* pad = static_cast<JoystickDevice*>(system->getDevice(IDT_JOYSTICK, 0));
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->isConnected());
    EXPECT_FALSE(sdl::isStandardGamepad(pad)) << "a raw joystick, with SDL's own numbering";
    EXPECT_EQ(pad->getNumButtons(), 4u);
    EXPECT_EQ(pad->getNumAxes(), 2u);
    EXPECT_EQ(pad->getNumHats(), 1u);

    // SDL finds a joystick by its instance id only when it is open, and the test has not opened
    // it, so a result here means that the input system did.
    SDL_Joystick* virtualPad = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(virtualPad, nullptr);
    SDL_JoystickSetVirtualButton(virtualPad, 2, SDL_PRESSED);
    // The lowest value of an SDL axis, which the device must report as exactly -1.
    SDL_JoystickSetVirtualAxis(virtualPad, 1, -32768);
    SDL_JoystickSetVirtualHat(virtualPad, 0, SDL_HAT_RIGHTUP);
    EXPECT_FALSE(pad->isButtonDown(2)) << "nothing changes before the next update";
    ASSERT_TRUE(settle([&] { return pad->isButtonDown(2); }));
    // Button, axis and hat were all set before the same update, so once the button reads down the
    // other two are there as well.
    EXPECT_EQ(pad->getAxis(1), -1.0f);
    EXPECT_EQ(pad->getHat(0), JoystickDevice::HAT_RIGHTUP);

    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    ASSERT_TRUE(settle([&] { return !pad->isConnected(); }));
    // The button was never released, so it must read up because of the disconnection itself.
    EXPECT_FALSE(pad->isButtonDown(2));
    EXPECT_EQ(system->getDevice(IDT_JOYSTICK, 0), pad) << "the device stays, disconnected";
}

}  // namespace
