// The GLFW back end's pieces that need no display: the key table, the inbox's rules under a
// flood, the mappings file's refusals, the seam from a gamepad state to the device, where a
// returning pad goes, and the system before and without a display.
#include <GLFW/glfw3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/controls.h>
#include <vesk/input/gamepad.h>
#include <vesk/input/glfw.h>

#include "glfw_events.h"
#include "glfw_joystick.h"
#include "mappings_file.h"
#include "temp_dir.h"

namespace {

using namespace vesk::input;
using namespace vesk::input::glfw;

TEST(GlfwKeys, TokensAndCodesMapOneToOne) {
    const struct {
        int glfwKey;
        KeyCode key;
    } rows[] = {
        {GLFW_KEY_W, KC_W},
        {GLFW_KEY_SPACE, KC_SPACE},
        {GLFW_KEY_ENTER, KC_RETURN},
        {GLFW_KEY_KP_ENTER, KC_NUMPAD_ENTER},
        {GLFW_KEY_LEFT_SHIFT, KC_LSHIFT},
        {GLFW_KEY_RIGHT_ALT, KC_RMENU},
        {GLFW_KEY_WORLD_1, KC_VERTICAL},
        {GLFW_KEY_PRINT_SCREEN, KC_SYSRQ},
        {GLFW_KEY_KP_DIVIDE, KC_DIVIDE},
        {GLFW_KEY_MENU, KC_APPS},
        {GLFW_KEY_F15, KC_F15},
        {GLFW_KEY_F16, KC_UNASSIGNED},
        {GLFW_KEY_WORLD_2, KC_UNASSIGNED},
        {GLFW_KEY_UNKNOWN, KC_UNASSIGNED},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.glfwKey);
        EXPECT_EQ(keyCodeFromGlfwKey(row.glfwKey), row.key);
    }
    // Every code with a key goes to one token and back; no two codes share a token.
    std::set<int> tokens;
    for (int code = 0; code <= KC_MAX; ++code) {
        const int token = glfwKeyFromKeyCode(static_cast<KeyCode>(code));
        if (token == GLFW_KEY_UNKNOWN) continue;
        SCOPED_TRACE(code);
        EXPECT_EQ(keyCodeFromGlfwKey(token), code);
        EXPECT_TRUE(tokens.insert(token).second);
        EXPECT_FALSE(keyName(static_cast<KeyCode>(code)).empty()) << "a key the binding files cannot name";
    }
    EXPECT_EQ(glfwKeyFromKeyCode(KC_UNASSIGNED), GLFW_KEY_UNKNOWN);
    EXPECT_EQ(glfwKeyFromKeyCode(static_cast<KeyCode>(-1)), GLFW_KEY_UNKNOWN);
}

TEST(GlfwKeys, HatsTakeTheLibrarysBits) {
    const struct {
        unsigned char glfwHat;
        unsigned short hat;
    } rows[] = {
        {GLFW_HAT_CENTERED, JoystickDevice::HAT_CENTERED},  {GLFW_HAT_UP, JoystickDevice::HAT_UP},
        {GLFW_HAT_RIGHT, JoystickDevice::HAT_RIGHT},        {GLFW_HAT_DOWN, JoystickDevice::HAT_DOWN},
        {GLFW_HAT_LEFT, JoystickDevice::HAT_LEFT},          {GLFW_HAT_RIGHT_UP, JoystickDevice::HAT_RIGHTUP},
        {GLFW_HAT_LEFT_DOWN, JoystickDevice::HAT_LEFTDOWN},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(int{row.glfwHat});
        EXPECT_EQ(hatFromGlfw(row.glfwHat), row.hat);
    }
}

GlfwEvent event(GlfwEventKind kind, int code = 0, int action = 0) {
    GlfwEvent e;
    e.kind = kind;
    e.code = code;
    e.action = action;
    return e;
}

GlfwEvent cursor(double x, double dx) {
    GlfwEvent e = event(GEK_CURSOR);
    e.x = x;
    e.y = -x;
    e.dx = dx;
    e.dy = -dx;
    return e;
}

GlfwEvent scroll(double y) {
    GlfwEvent e = event(GEK_SCROLL);
    e.y = y;
    return e;
}

bool same(const GlfwEvent& a, const GlfwEvent& b) {
    return a.kind == b.kind && a.code == b.code && a.action == b.action && a.x == b.x && a.y == b.y;
}

constexpr int kFlood = 100000;  // one frame's worth of a hostile flood: past the inbox's bound

TEST(GlfwInbox, NoChangeOfStateIsLostToAFlood) {
    const struct {
        const char* what;
        GlfwEvent change;
    } rows[] = {
        {"a key pressed", event(GEK_KEY, GLFW_KEY_W, GLFW_PRESS)},
        {"a key released", event(GEK_KEY, GLFW_KEY_W, GLFW_RELEASE)},
        {"a button pressed", event(GEK_BUTTON, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS)},
        {"a button released", event(GEK_BUTTON, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE)},
        {"the focus lost", event(GEK_FOCUS, 0, 0)},
        {"the window closing", event(GEK_CLOSE)},
        {"a joystick arriving", event(GEK_JOYSTICK, 3, GLFW_CONNECTED)},
        {"a joystick leaving", event(GEK_JOYSTICK, 3, GLFW_DISCONNECTED)},
    };
    const GlfwEvent floods[] = {cursor(1, 1), scroll(1), event(GEK_CHAR, 'a'), event(GEK_KEY, GLFW_KEY_A, GLFW_REPEAT),
                                event(GEK_FOCUS, 0, 1)};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        for (const GlfwEvent& flood : floods) {
            SCOPED_TRACE(flood.kind);
            GlfwInbox inbox;
            for (int i = 0; i < kFlood; ++i) inbox.push(flood);
            inbox.push(row.change);
            for (int i = 0; i < kFlood; ++i) inbox.push(flood);
            std::vector<GlfwEvent> events;
            inbox.take(events);
            EXPECT_EQ(
                std::count_if(events.begin(), events.end(), [&](const GlfwEvent& e) { return same(e, row.change); }),
                1);
            EXPECT_LE(events.size(), GlfwInbox::kMaxEvents + 1);
        }
    }
}

TEST(GlfwInbox, AFloodOfMovementsFoldsIntoWhereItEndsAndWhatItSums) {
    GlfwInbox inbox;
    for (int i = 0; i < kFlood; ++i) {
        inbox.push(cursor(i, 2));
        inbox.push(scroll(1));
        inbox.push(scroll(-0.5));
    }
    inbox.push(cursor(5, 1000));
    std::vector<GlfwEvent> events;
    inbox.take(events);
    EXPECT_LE(events.size(), GlfwInbox::kMaxEvents + 2);
    double dx = 0, dy = 0, steps = 0;
    const GlfwEvent* last = nullptr;
    for (const GlfwEvent& e : events) {
        if (e.kind == GEK_CURSOR) {
            dx += e.dx;
            dy += e.dy;
            last = &e;
        }
        if (e.kind == GEK_SCROLL) steps += e.y;
    }
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->x, 5);
    EXPECT_EQ(last->y, -5);
    EXPECT_EQ(dx, 2.0 * kFlood + 1000);
    EXPECT_EQ(dy, -2.0 * kFlood - 1000);
    EXPECT_EQ(steps, 0.5 * kFlood);
}

TEST(GlfwMappingsFile, RefusesWhatIsNoFileOfMappings) {
    vesk::input::testing::TempDir dir;
    const std::string good = dir.path() + "/good.txt";
    const std::string text = "03000000de280000ff11000001000000,Made Pad,a:b0,b:b1,platform:Linux,\n";
    std::ofstream(good) << text;
    const std::string huge = dir.path() + "/huge.txt";
    std::ofstream(huge).close();
    std::filesystem::resize_file(huge, kMaxMappingsBytes + 1);  // sparse: costs no disk
    const std::string pipe = dir.path() + "/pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        std::string file;
        ResultKind kind;
    } rows[] = {
        {good, RK_OK},
        {dir.path() + "/missing.txt", RK_MISSING},
        {dir.path(), RK_DIRECTORY},
        {"/dev/zero", RK_DEVICE},  // endless
        {pipe, RK_DEVICE},         // opening it would wait for a writer for ever
        {huge, RK_TOO_LONG},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        std::string read = "stale";
        const Result result = readMappingsFile(row.file, read);
        EXPECT_EQ(result.kind, row.kind) << result.message;
        EXPECT_EQ(read, row.kind == RK_OK ? text : "");
        if (row.kind != RK_OK) {
            EXPECT_EQ(result.message.rfind(row.file, 0), 0u) << result.message;
        }
    }
}

// The seam from GLFW's gamepad state to the device: states the test makes, read as a game reads
// a standard pad.
TEST(GlfwGamepad, AGamepadStateReadsInTheStandardLayout) {
    GlfwJoystick pad(0, "Made Pad", "03000000de280000ff11000001000000", true);
    EXPECT_TRUE(isStandardPad(&pad));
    const struct {
        const char* what;
        int glfwButton;
        PadButton button;
    } buttons[] = {
        {"a", GLFW_GAMEPAD_BUTTON_A, GPB_A},
        {"y", GLFW_GAMEPAD_BUTTON_Y, GPB_Y},
        {"left bumper", GLFW_GAMEPAD_BUTTON_LEFT_BUMPER, GPB_LEFT_SHOULDER},
        {"back", GLFW_GAMEPAD_BUTTON_BACK, GPB_BACK},
        {"start", GLFW_GAMEPAD_BUTTON_START, GPB_START},
        {"guide", GLFW_GAMEPAD_BUTTON_GUIDE, GPB_GUIDE},
        {"right thumb", GLFW_GAMEPAD_BUTTON_RIGHT_THUMB, GPB_RIGHT_STICK},
        {"d-pad right", GLFW_GAMEPAD_BUTTON_DPAD_RIGHT, GPB_DPAD_RIGHT},
        {"d-pad down", GLFW_GAMEPAD_BUTTON_DPAD_DOWN, GPB_DPAD_DOWN},
        {"d-pad left", GLFW_GAMEPAD_BUTTON_DPAD_LEFT, GPB_DPAD_LEFT},
    };
    for (const auto& row : buttons) {
        SCOPED_TRACE(row.what);
        GLFWgamepadstate state{};
        state.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = state.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = -1.0f;
        state.buttons[row.glfwButton] = GLFW_PRESS;
        pad.applyGamepad(state);
        for (unsigned int b = 0; b < GPB_COUNT; ++b)
            EXPECT_EQ(pad.isButtonDown(b), b == static_cast<unsigned int>(row.button)) << b;
    }
    EXPECT_EQ(pad.getNumButtons(), 15u);  // no GPB_MISC in GLFW's layout
    EXPECT_EQ(pad.getNumHats(), 0u);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        int glfwAxis;
        float given;
        float read;
    } axes[] = {
        {"left stick up", GLFW_GAMEPAD_AXIS_LEFT_Y, -1.0f, -1.0f},
        {"right stick half right", GLFW_GAMEPAD_AXIS_RIGHT_X, 0.5f, 0.5f},
        {"a stick past its end", GLFW_GAMEPAD_AXIS_LEFT_X, 3.0f, 1.0f},
        {"a trigger at rest", GLFW_GAMEPAD_AXIS_LEFT_TRIGGER, -1.0f, 0.0f},
        {"a trigger halfway", GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER, 0.0f, 0.5f},
        {"a trigger pulled", GLFW_GAMEPAD_AXIS_LEFT_TRIGGER, 1.0f, 1.0f},
        {"a stick reading NaN", GLFW_GAMEPAD_AXIS_RIGHT_Y, nan, 0.0f},
        {"a trigger reading NaN", GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER, nan, 0.0f},
    };
    for (const auto& row : axes) {
        SCOPED_TRACE(row.what);
        GLFWgamepadstate state{};
        state.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = state.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = -1.0f;
        state.axes[row.glfwAxis] = row.given;
        pad.applyGamepad(state);
        EXPECT_EQ(pad.getAxis(static_cast<unsigned int>(row.glfwAxis)), row.read);
    }

    // Unplugged, it holds nothing, whatever state comes late.
    const std::uint32_t changes = pad.getHardwareChanges();
    pad.close();
    GLFWgamepadstate pressed{};
    pressed.buttons[GLFW_GAMEPAD_BUTTON_A] = GLFW_PRESS;
    pad.applyGamepad(pressed);
    EXPECT_FALSE(pad.isConnected());
    EXPECT_FALSE(pad.isButtonDown(GPB_A));
    EXPECT_EQ(pad.getNumAxes(), 0u);
    EXPECT_EQ(pad.getHardwareChanges(), changes + 1);
}

TEST(GlfwGamepad, ARawJoystickKeepsGlfwsNumbering) {
    GlfwJoystick stick(1, "Made Stick", "", false);
    EXPECT_FALSE(isStandardPad(&stick));
    const float axes[] = {-0.25f, 2.0f};
    const unsigned char buttons[] = {GLFW_RELEASE, GLFW_PRESS, GLFW_PRESS};
    const unsigned char hats[] = {GLFW_HAT_LEFT_UP};
    stick.applyRaw(axes, 2, buttons, 3, hats, 1);
    EXPECT_EQ(stick.getNumAxes(), 2u);
    EXPECT_EQ(stick.getAxis(0), -0.25f);
    EXPECT_EQ(stick.getAxis(1), 1.0f);
    EXPECT_FALSE(stick.isButtonDown(0));
    EXPECT_TRUE(stick.isButtonDown(2));
    EXPECT_EQ(stick.getHat(0), JoystickDevice::HAT_LEFTUP);
    EXPECT_EQ(stick.getHat(1), JoystickDevice::HAT_CENTERED);
}

TEST(GlfwGamepad, TheGuidGivesTheNumbersItCarries) {
    const struct {
        const char* guid;
        unsigned short vendor, product;
    } rows[] = {
        {"030000005e0400008e02000010010000", 0x045e, 0x028e},  // an Xbox 360 pad on USB
        {"05000000c82d00000161000000010000", 0x2dc8, 0x6101},
        {"0300000050533320436f6e74726f6c00", 0, 0},  // a name's first bytes: no numbers
        {"not a guid", 0, 0},
        {"", 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.guid);
        GlfwJoystick pad(0, "pad", row.guid, true);
        EXPECT_EQ(pad.getPadDetails().vendor, row.vendor);
        EXPECT_EQ(pad.getPadDetails().product, row.product);
        EXPECT_EQ(pad.getPadDetails().guid, row.guid);
    }
}

// GLFW tells only the GUID: a pad goes back to the first unplugged device of its kind.
TEST(GlfwGamepad, APadThatReturnsTakesTheFirstFreePlaceOfItsKind) {
    const std::string kind1 = "030000005e0400008e02000010010000", kind2 = "05000000c82d00000161000000010000";
    std::vector<std::unique_ptr<GlfwJoystick>> joysticks;
    joysticks.push_back(std::make_unique<GlfwJoystick>(0, "A", kind1, true));
    joysticks.push_back(std::make_unique<GlfwJoystick>(1, "B", kind1, true));
    joysticks.push_back(std::make_unique<GlfwJoystick>(2, "C", kind2, true));
    joysticks.push_back(std::make_unique<GlfwJoystick>(3, "D", kind1, false));
    const struct {
        const char* what;
        std::vector<std::size_t> unplugged;
        std::string guid;
        bool gamepad;
        std::size_t place;
    } rows[] = {
        {"none unplugged", {}, kind1, true, 4},
        {"its own place", {1}, kind1, true, 1},
        {"the first of two of its kind", {1, 0}, kind1, true, 0},
        {"another kind unplugged", {2}, kind1, true, 4},
        {"the same GUID opened raw", {3}, kind1, true, 4},
        {"a raw one back", {3, 0}, kind1, false, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::unique_ptr<GlfwJoystick>> set;
        for (const auto& j : joysticks) set.push_back(std::make_unique<GlfwJoystick>(*j));
        for (std::size_t i : row.unplugged) set[i]->close();
        const GlfwJoystick fresh(9, "fresh", row.guid, row.gamepad);
        EXPECT_EQ(placeFor(set, fresh), row.place);
    }
    // Taking over: the place holds the fresh pad's state, counts a change, and the fresh one is closed.
    joysticks[1]->close();
    GlfwJoystick fresh(7, "B again", kind1, true);
    GLFWgamepadstate state{};
    state.buttons[GLFW_GAMEPAD_BUTTON_X] = GLFW_PRESS;
    fresh.applyGamepad(state);
    joysticks[1]->takeOver(fresh);
    EXPECT_TRUE(joysticks[1]->isConnected());
    EXPECT_EQ(joysticks[1]->jid(), 7);
    EXPECT_TRUE(joysticks[1]->isButtonDown(GPB_X));
    EXPECT_EQ(joysticks[1]->getHardwareChanges(), 2u);
    EXPECT_FALSE(fresh.isConnected());
}

// Out of order, and without a display, the system behaves as every input system does, and says why.
TEST(GlfwSystem, BeforeInitialiseAndWithoutADisplayThereAreNoDevices) {
    GlfwInputSystem system;
    system.forwardKey(nullptr, GLFW_KEY_W, 0, GLFW_PRESS, 0);
    system.forwardJoystick(0, GLFW_CONNECTED);
    system.update();
    EXPECT_EQ(system.getNumDevices(IDT_KEYBOARD), 0u);
    EXPECT_EQ(system.getDevice(IDT_KEYBOARD, 0), nullptr);
    EXPECT_EQ(system.getWindow(), nullptr);
    EXPECT_TRUE(system.getLastResult().isOk());
    EXPECT_TRUE(system.getDeviceChanges().empty());

    const char* display = std::getenv("DISPLAY");
    const std::string kept = display != nullptr ? display : "";
    unsetenv("DISPLAY");
    system.setOwnWindow("no display", 64, 64, false);
    EXPECT_FALSE(system.initialise());
    if (display != nullptr) setenv("DISPLAY", kept.c_str(), 1);
    EXPECT_EQ(system.getLastResult().kind, RK_UNAVAILABLE);
    EXPECT_NE(system.getLastResult().message.find("GLFW cannot start"), std::string::npos)
        << system.getLastResult().message;
    EXPECT_EQ(system.getNumDevices(IDT_MOUSE), 0u);
    system.shutdown();
}

}  // namespace
