// The GLFW input system on a real X server (Xvfb, driven by xdotool): keys under two layouts,
// text, the pointer, buttons, the wheel, the focus, taps during a stall, the game's own window
// and callbacks, and the hostile cases: callbacks replaced, a null window, a flood in one frame,
// mappings files that are no files.
#include <GLFW/glfw3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <vesk/input/glfw.h>
#include <vesk/input/input.h>

#include "glfw_x11_support.h"
#include "temp_dir.h"

namespace {

using namespace vesk::input;
using namespace vesk::input::testing;

void pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

class GlfwX11 : public ::testing::Test {
protected:
    void SetUp() override {
        VESK_REQUIRE_DISPLAY();
        ASSERT_TRUE(setKeyboardLayout("us")) << "setxkbmap (x11-xkb-utils) is needed";
        ASSERT_TRUE(window.open("vesk glfw"));
        ASSERT_TRUE(window.focus());
    }
    void TearDown() override {
        setKeyboardLayout("us");
        window.system->shutdown();
    }

    // The readings of one key or button over `frames` updates, 'D' down and '.' up.
    std::string readings(const std::function<bool()>& down, int frames) {
        std::string seen;
        for (int i = 0; i < frames; ++i) {
            window.frame();
            seen += down() ? 'D' : '.';
        }
        return seen;
    }

    GlfwWindowSystem window;
};

TEST_F(GlfwX11, KeysReadByPosition) {
    const struct {
        const char* xkey;
        KeyCode key;
    } rows[] = {
        {"w", KC_W},
        {"space", KC_SPACE},
        {"Shift_L", KC_LSHIFT},
        {"Return", KC_RETURN},
        {"F12", KC_F12},
        {"KP_Add", KC_NUMPAD_ADD},
        {"Left", KC_LEFT},
        {"Control_R", KC_RCONTROL},
        {"bracketleft", KC_LBRACKET},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.xkey);
        ASSERT_TRUE(xdotool(std::string("keydown ") + row.xkey));
        EXPECT_TRUE(window.settle([&] { return window.keyboard->isKeyDown(row.key); }));
        ASSERT_TRUE(xdotool(std::string("keyup ") + row.xkey));
        EXPECT_TRUE(window.settle([&] { return !window.keyboard->isKeyDown(row.key); }));
    }
}

// On a French layout the key at the W position types Z: it is still KC_W, and labelled "Z".
TEST_F(GlfwX11, UnderAFrenchLayoutKeysKeepTheirPlaceAndTakeTheLayoutsLabels) {
    const KeyLabels* labels = findKeyLabels(window.keyboard);
    ASSERT_NE(labels, nullptr);
    const struct {
        const char* layout;
        KeyCode key;
        const char* label;
    } rows[] = {
        {"us", KC_W, "W"},         {"us", KC_Q, "Q"}, {"us", KC_SPACE, "Space"}, {"us", KC_LSHIFT, "Left Shift"},
        {"fr", KC_W, "Z"},         {"fr", KC_Q, "A"}, {"fr", KC_A, "Q"},         {"fr", KC_SEMICOLON, "M"},
        {"fr", KC_SPACE, "Space"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.layout) + " " + std::to_string(row.key));
        ASSERT_TRUE(setKeyboardLayout(row.layout));
        EXPECT_TRUE(window.settle([&] { return labels->getKeyLabel(row.key) == row.label; }))
            << "labelled " << labels->getKeyLabel(row.key);
    }
    // xdotool types z as the French layout has it, at the W position.
    ASSERT_TRUE(setKeyboardLayout("fr"));
    ASSERT_TRUE(xdotool("keydown z"));
    EXPECT_TRUE(window.settle([&] { return window.keyboard->isKeyDown(KC_W); }));
    EXPECT_FALSE(window.keyboard->isKeyDown(KC_Z));
    ASSERT_TRUE(xdotool("keyup z"));
    EXPECT_TRUE(window.settle([&] { return !window.keyboard->isKeyDown(KC_W); }));
    EXPECT_EQ(labels->getKeyLabel(KC_UNASSIGNED), "");
    EXPECT_EQ(labels->getKeyLabel(static_cast<KeyCode>(0xFF)), "");
}

TEST_F(GlfwX11, TextArrivesAsUtf8) {
    std::string typed;
    const auto typedNow = [&](const std::string& expected) {
        return window.settle([&] {
            typed += window.text->getCharacters();
            return typed == expected;
        });
    };
    ASSERT_TRUE(xdotool("type --delay 20 'Hi! ok'"));
    EXPECT_TRUE(typedNow("Hi! ok")) << typed;
    // A letter the French layout has on a key of its own (xdotool's remapped keys reach GLFW late).
    ASSERT_TRUE(setKeyboardLayout("fr"));
    window.frame();
    ASSERT_TRUE(xdotool("key eacute"));
    EXPECT_TRUE(typedNow("Hi! oké")) << typed;
}

TEST_F(GlfwX11, ThePointerMovesAndItsMovementCounts) {
    vesk::math::Vector3 counts;
    ASSERT_TRUE(window.pointTo(100, 50));
    EXPECT_TRUE(window.settle([&] {
        const auto* look = findDeviceFeature<MouseMotionCounts>(window.mouse);
        counts = counts + look->getMotionCounts();
        return window.mouse->getPosition().x == 100.0f && window.mouse->getPosition().y == 50.0f;
    }));
    EXPECT_EQ(counts.x, 100.0f - static_cast<float>(window.centreX()));
    EXPECT_EQ(counts.y, 50.0f - static_cast<float>(window.centreY()));
    EXPECT_EQ(window.mouse->getPositionRange().upper.x, static_cast<float>(window.width));

    // A position set by the game moves the pointer there and counts nothing.
    window.mouse->setPosition({30.0f, 40.0f, 0.0f});
    window.frame();
    pause(100);
    window.frame();
    EXPECT_EQ(window.mouse->getPosition().x, 30.0f);
    EXPECT_EQ(findDeviceFeature<MouseMotionCounts>(window.mouse)->getMotionCounts(), vesk::math::Vector3::kZero);
}

// A click between two updates is one update down and the next up, for every button.
TEST_F(GlfwX11, ButtonsAndTheirTaps) {
    const struct {
        int xbutton;
        MouseButton button;
    } rows[] = {{1, MB_BUTTON0}, {3, MB_BUTTON1}, {2, MB_BUTTON2}, {8, MB_BUTTON3}, {9, MB_BUTTON4}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.xbutton);
        ASSERT_TRUE(xdotool("mousedown " + std::to_string(row.xbutton)));
        EXPECT_TRUE(window.settle([&] { return window.mouse->isButtonDown(row.button); }));
        ASSERT_TRUE(xdotool("mouseup " + std::to_string(row.xbutton)));
        EXPECT_TRUE(window.settle([&] { return !window.mouse->isButtonDown(row.button); }));
        ASSERT_TRUE(xdotool("click " + std::to_string(row.xbutton)));
        pause(100);  // both events wait for the same update
        EXPECT_EQ(readings([&] { return window.mouse->isButtonDown(row.button); }, 3), "D..");
    }
}

TEST_F(GlfwX11, TheWheelStepsByNotches) {
    const float z = window.mouse->getPosition().z;
    ASSERT_TRUE(xdotool("click 4"));
    EXPECT_TRUE(window.settle([&] { return window.mouse->getPosition().z == z + MouseDevice::WHEEL_NOTCH; }));
    ASSERT_TRUE(xdotool("click --repeat 3 5"));
    EXPECT_TRUE(window.settle([&] { return window.mouse->getPosition().z == z - 2 * MouseDevice::WHEEL_NOTCH; }));
}

// GLFW sends no release for a key held while the focus goes: the system lets go of it.
TEST_F(GlfwX11, LosingTheFocusLetsGoOfWhatIsHeld) {
    ASSERT_TRUE(xdotool("keydown w"));
    ASSERT_TRUE(xdotool("mousedown 1"));
    EXPECT_TRUE(
        window.settle([&] { return window.keyboard->isKeyDown(KC_W) && window.mouse->isButtonDown(MB_BUTTON0); }));
    GlfwWindowSystem other;
    ASSERT_TRUE(other.open("vesk glfw other"));
    ASSERT_TRUE(other.atWindow("windowfocus --sync %1"));
    EXPECT_TRUE(
        window.settle([&] { return !window.keyboard->isKeyDown(KC_W) && !window.mouse->isButtonDown(MB_BUTTON0); }));
    xdotool("keyup w");
    xdotool("mouseup 1");
    other.system->shutdown();
}

// However long the game goes without an update, every tap is reported, one change per update.
TEST_F(GlfwX11, TapsDuringAStallAreAllKept) {
    ASSERT_TRUE(xdotool("key --delay 30 w w w"));
    ASSERT_TRUE(xdotool("click --repeat 2 --delay 30 1"));
    pause(300);
    int keyPresses = 0, buttonPresses = 0;
    bool keyWas = false, buttonWas = false;
    for (int i = 0; i < 12; ++i) {
        window.frame();
        keyPresses += window.keyboard->isKeyDown(KC_W) && !keyWas;
        buttonPresses += window.mouse->isButtonDown(MB_BUTTON0) && !buttonWas;
        keyWas = window.keyboard->isKeyDown(KC_W);
        buttonWas = window.mouse->isButtonDown(MB_BUTTON0);
    }
    EXPECT_EQ(keyPresses, 3);
    EXPECT_EQ(buttonPresses, 2);
    EXPECT_FALSE(keyWas);
}

// A flood in one frame, forwarded as a game's late callbacks would: every press and release
// within the bound is kept, the pointer ends where the flood took it, its movement all counts.
TEST_F(GlfwX11, AFloodInOneFrameLosesNoPressOrRelease) {
    // What X still has to say of the pointer goes first.
    for (int i = 0; i < 20; ++i) {
        window.frame();
        pause(10);
    }
    const float start = window.mouse->getPosition().x;
    constexpr int kTaps = 20000;  // 10^5 events: two keys, two movements and a character each
    GLFWwindow* w = window.system->getWindow();
    for (int i = 0; i < kTaps; ++i) {
        window.system->forwardKey(w, GLFW_KEY_E, 0, GLFW_PRESS, 0);
        window.system->forwardCursorPos(w, start + 2.0 * i + 1.0, 100.0);
        window.system->forwardChar(w, 'x');
        window.system->forwardKey(w, GLFW_KEY_E, 0, GLFW_RELEASE, 0);
        window.system->forwardCursorPos(w, start + 2.0 * i + 2.0, 100.0);
    }
    int presses = 0;
    bool was = false;
    std::string text;
    float moved = 0.0f;
    const auto* look = findDeviceFeature<MouseMotionCounts>(window.mouse);
    for (int i = 0; i < 2 * kTaps + 2; ++i) {
        window.system->update();
        presses += window.keyboard->isKeyDown(KC_E) && !was;
        was = window.keyboard->isKeyDown(KC_E);
        text += window.text->getCharacters();
        moved += look->getMotionCounts().x;
    }
    EXPECT_EQ(presses, kTaps);
    EXPECT_FALSE(was);
    EXPECT_EQ(window.mouse->getPosition().x, start + 2.0f * kTaps);
    EXPECT_EQ(moved, 2.0f * kTaps);
    // Characters are kept while the frame's events are within the bound, then dropped.
    EXPECT_EQ(text, std::string(glfw::kMaxEventsBetweenUpdates / 5, 'x'));
}

TEST_F(GlfwX11, RelativeModeDisablesTheCursorAndCountsTheHandsMovement) {
    GLFWwindow* w = window.system->getWindow();
    window.system->setRawMouseMotion(false);  // xdotool's motion is no hand's: it has no raw motion
    window.system->setRelativeMouseMode(true);
    EXPECT_EQ(glfwGetInputMode(w, GLFW_CURSOR), GLFW_CURSOR_DISABLED);
    window.frame();
    window.frame();
    const auto* look = findDeviceFeature<MouseMotionCounts>(window.mouse);
    vesk::math::Vector3 counts;
    ASSERT_TRUE(xdotool("mousemove_relative -- 25 -10"));
    EXPECT_TRUE(window.settle([&] {
        counts = counts + look->getMotionCounts();
        return counts.x >= 25.0f;
    })) << counts.x;
    EXPECT_EQ(counts.x, 25.0f);
    EXPECT_EQ(counts.y, -10.0f);
    window.system->setRelativeMouseMode(false);
    EXPECT_EQ(glfwGetInputMode(w, GLFW_CURSOR), GLFW_CURSOR_NORMAL);
    window.frame();
    EXPECT_EQ(look->getMotionCounts(), vesk::math::Vector3::kZero);  // leaving the mode moved nothing
}

// The game's window, with the game's own callbacks.

int g_gameKeys = 0;
unsigned int g_gameChar = 0;
glfw::GlfwInputSystem* g_forwardTo = nullptr;

void gameKey(GLFWwindow*, int, int, int, int) { ++g_gameKeys; }
void gameChar(GLFWwindow*, unsigned int codepoint) { g_gameChar = codepoint; }
void lateKey(GLFWwindow*, int, int, int, int) {}
void lateForwardingKey(GLFWwindow* window, int key, int scancode, int action, int mods) {
    g_forwardTo->forwardKey(window, key, scancode, action, mods);
}

class GlfwGameWindow : public ::testing::Test {
protected:
    void SetUp() override {
        VESK_REQUIRE_DISPLAY();
        ASSERT_TRUE(setKeyboardLayout("us"));
        game = std::make_unique<GameWindow>("vesk glfw game");
        ASSERT_NE(game->window, nullptr);
        g_gameKeys = 0;
        g_gameChar = 0;
        glfwSetKeyCallback(game->window, &gameKey);
        glfwSetCharCallback(game->window, &gameChar);
        window.gameWindow = game->window;
        ASSERT_TRUE(window.open("vesk glfw game"));
        ASSERT_TRUE(window.focus());
    }
    void TearDown() override {
        if (window.system) window.system->shutdown();
        game.reset();
    }

    std::unique_ptr<GameWindow> game;
    GlfwWindowSystem window;
};

TEST_F(GlfwGameWindow, TheGamesCallbacksAreStillCalled) {
    EXPECT_EQ(window.system->getWindow(), game->window);
    ASSERT_TRUE(xdotool("key a"));
    EXPECT_TRUE(window.settle([&] { return g_gameKeys == 2 && g_gameChar == 'a'; }))
        << g_gameKeys << " key events, char " << g_gameChar;
    std::string text;
    EXPECT_TRUE(window.settle([&] {
        text += window.text->getCharacters();
        return text == "a";
    }));
    // Shutdown gives the window back its own callbacks.
    window.system->shutdown();
    EXPECT_EQ(glfwSetKeyCallback(game->window, nullptr), &gameKey);
    EXPECT_EQ(glfwSetCharCallback(game->window, nullptr), &gameChar);
}

// The game polls GLFW every frame but the system misses updates: the taps wait for it.
TEST_F(GlfwGameWindow, TapsWhileTheGamePollsWithoutUpdatingAreKept) {
    ASSERT_TRUE(xdotool("key --delay 30 w w"));
    for (int i = 0; i < 30; ++i) {
        glfwPollEvents();
        pause(10);
    }
    EXPECT_EQ(g_gameKeys, 4);
    std::string seen;
    for (int i = 0; i < 5; ++i) {
        window.system->update();
        seen += window.keyboard->isKeyDown(KC_W) ? 'D' : '.';
    }
    EXPECT_EQ(seen, "D.D..");
}

TEST_F(GlfwGameWindow, ACallbackSetAfterInitialiseIsToldOfAndForwardingMendsIt) {
    glfwSetKeyCallback(game->window, &lateKey);
    window.frame();
    EXPECT_EQ(window.system->getLastResult().kind, RK_MISMATCH);
    EXPECT_NE(window.system->getLastResult().message.find("forwardKey"), std::string::npos)
        << window.system->getLastResult().message;
    // The game forwards from its callback: the keys reach the devices again.
    g_forwardTo = window.system.get();
    glfwSetKeyCallback(game->window, &lateForwardingKey);
    ASSERT_TRUE(xdotool("keydown w"));
    EXPECT_TRUE(window.settle([&] { return window.keyboard->isKeyDown(KC_W); }));
    ASSERT_TRUE(xdotool("keyup w"));
    EXPECT_TRUE(window.settle([&] { return !window.keyboard->isKeyDown(KC_W); }));
    // Shutdown leaves the callback the game set last.
    window.system->shutdown();
    EXPECT_EQ(glfwSetKeyCallback(game->window, nullptr), &lateForwardingKey);
    g_forwardTo = nullptr;
}

TEST_F(GlfwGameWindow, ASecondSystemOnTheSameWindowIsRefused) {
    glfw::GlfwInputSystem second;
    second.setWindow(game->window);
    EXPECT_FALSE(second.initialise());
    EXPECT_EQ(second.getLastResult().kind, RK_UNAVAILABLE);
    EXPECT_EQ(second.getNumDevices(IDT_KEYBOARD), 0u);
}

// Without a display there is no X test to run; with one, a null window is no game window: the
// system opens its own, and events said to come from no window are nobody's.
TEST(GlfwNullWindow, ANullWindowMeansAWindowOfItsOwn) {
    VESK_REQUIRE_DISPLAY();
    glfw::GlfwInputSystem system;
    system.setWindow(nullptr);
    system.setOwnWindow("vesk glfw null", 64, 64, false);
    ASSERT_TRUE(system.initialise()) << system.getLastResult().message;
    EXPECT_NE(system.getWindow(), nullptr);
    system.forwardKey(nullptr, GLFW_KEY_W, 0, GLFW_PRESS, 0);
    system.forwardMouseButton(nullptr, 0, GLFW_PRESS, 0);
    system.update();
    const auto* keyboard = static_cast<KeyboardDevice*>(system.getDevice(IDT_KEYBOARD, 0));
    EXPECT_FALSE(keyboard->isKeyDown(KC_W));
    system.shutdown();
    EXPECT_EQ(system.getWindow(), nullptr);
}

// Pads, as far as they go without one: the mappings read and given to GLFW, none connected.
TEST(GlfwPads, MappingsAreReadAndFilesThatAreNoneRefused) {
    VESK_REQUIRE_DISPLAY();
    TempDir dir;
    const std::string good = dir.write(
        "# a made pad\n03000000de280000ff11000001000000,Made Pad,a:b0,b:b1,x:b2,y:b3,leftx:a0,lefty:a1,"
        "platform:Linux,\n");
    glfw::GlfwInputSystem system;
    system.setOwnWindow("vesk glfw pads", 64, 64, false);
    const struct {
        std::string file;
        ResultKind kind;
    } refused[] = {{dir.path(), RK_DIRECTORY}, {"/dev/zero", RK_DEVICE}, {dir.path() + "/none", RK_MISSING}};
    for (const auto& row : refused) {
        SCOPED_TRACE(row.file);
        EXPECT_EQ(system.addPadMappings(row.file).kind, row.kind);
        EXPECT_EQ(system.getLastResult().kind, row.kind);
    }
    EXPECT_TRUE(system.addPadMappings(good)) << system.getLastResult().message;
    ASSERT_TRUE(system.initialise()) << system.getLastResult().message;
    bool anyPresent = false;
    for (int jid = GLFW_JOYSTICK_1; jid <= GLFW_JOYSTICK_LAST; ++jid)
        anyPresent |= glfwJoystickPresent(jid) == GLFW_TRUE;
    if (!anyPresent) {
        EXPECT_EQ(system.getNumDevices(IDT_JOYSTICK), 0u);
        EXPECT_TRUE(system.getDeviceChanges().empty());
    }
    // Once initialised, a file goes to GLFW at once; a refused one changes nothing.
    EXPECT_TRUE(system.addPadMappings(good));
    EXPECT_EQ(system.addPadMappings(dir.path()).kind, RK_DIRECTORY);
    system.update();
    if (!anyPresent) {
        EXPECT_EQ(system.getNumDevices(IDT_JOYSTICK), 0u);
    }
    // A joystick said to arrive that GLFW does not have is no device.
    system.forwardJoystick(GLFW_JOYSTICK_16, GLFW_CONNECTED);
    system.update();
    if (!anyPresent) {
        EXPECT_EQ(system.getNumDevices(IDT_JOYSTICK), 0u);
    }
    system.shutdown();
}

TEST(GlfwPads, OneSystemAtATimeOwnsTheJoysticks) {
    VESK_REQUIRE_DISPLAY();
    glfw::GlfwInputSystem first, second;
    first.setOwnWindow("vesk glfw first", 64, 64, false);
    second.setOwnWindow("vesk glfw second", 64, 64, false);
    ASSERT_TRUE(first.initialise());
    EXPECT_TRUE(first.getLastResult().message.empty());
    ASSERT_TRUE(second.initialise());
    EXPECT_TRUE(second.getLastResult().isOk());
    EXPECT_NE(second.getLastResult().message.find("no joysticks"), std::string::npos);
    second.shutdown();
    first.shutdown();
    // Once the owner is gone, the next system owns them.
    ASSERT_TRUE(second.initialise());
    EXPECT_TRUE(second.getLastResult().message.empty());
    second.shutdown();
}

}  // namespace
