// SDL's virtual joystick driven as a standard gamepad: it opens with the standard indices, its
// sticks and triggers are scaled as gamepad.h says, bound actions fire from it, and plugging it
// in and out takes effect at the next update.
#include <SDL.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/input.h>
#include <vesk/input/sdl.h>

#include "x11_support.h"

namespace {

using namespace vesk::input;
using namespace vesk::input::testing;

// The tests change the virtual pad through SDL and read it back through the input system's device.
// A change made with set or press shows only after window.system->update().
class SdlGamepad : public ::testing::Test {
protected:
    void SetUp() override {
        VESK_REQUIRE_DISPLAY();
        ASSERT_TRUE(window.open("vesk-input gamepad", 0, 0, 160, 120));
    }
    void TearDown() override {
        // Skipped when no pad was plugged in or the test has unplugged it. It comes before the
        // shutdown, while SDL's joystick layer is still running.
        if (m_index >= 0) SDL_JoystickDetachVirtual(m_index);
        window.system->shutdown();
    }

    // Plugs in a virtual pad of SDL's standard layout, at rest, and waits until the system has
    // opened it; its triggers rest at SDL's lowest raw value, which SDL reads as released.
    JoystickDevice* plugInPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        // A count is the highest index plus one, so this takes in every button up to and including
        // MISC1.
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MISC1 + 1;
        desc.name = "vesk virtual pad";
        // The new device is expected at the end of the list, so the old count is also its index.
        const std::size_t before = window.system->getNumDevices(IDT_JOYSTICK);
        m_index = SDL_JoystickAttachVirtualEx(&desc);
        if (m_index < 0) return nullptr;
        // Attaching alone must not change the device list; only an update may.
        if (window.system->getNumDevices(IDT_JOYSTICK) != before) return nullptr;  // never inside an update
        if (!window.settle([&] { return window.system->getNumDevices(IDT_JOYSTICK) == before + 1; })) return nullptr;
        // SDL finds a joystick by instance id only once it is open, so this has to follow the
        // wait. The call opens nothing itself, so the fixture has nothing to close.
        m_virtual = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(m_index));
        set(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
        set(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
        // Takes in the resting triggers before a test reads them. A raw 0 would read as 0.5, half
        // pulled.
        window.system->update();
        return static_cast<JoystickDevice*>(window.system->getDevice(IDT_JOYSTICK, before));
    }
    void set(SDL_GameControllerAxis axis, Sint16 value) { SDL_JoystickSetVirtualAxis(m_virtual, axis, value); }
    void press(SDL_GameControllerButton button, bool down = true) {
        SDL_JoystickSetVirtualButton(m_virtual, button, down ? SDL_PRESSED : SDL_RELEASED);
    }
    // The index goes back to -1 so that TearDown does not detach a second time. Call set and press
    // only before this.
    void unplug() {
        SDL_JoystickDetachVirtual(m_index);
        m_index = -1;
    }

    SdlWindowSystem window;

private:
    int m_index = -1;
    SDL_Joystick* m_virtual = nullptr;
};

TEST_F(SdlGamepad, OpensWithTheStandardIndicesAndScales) {
    JoystickDevice* pad = plugInPad();
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    EXPECT_TRUE(sdl::isStandardGamepad(pad));
    EXPECT_EQ(pad->getNumButtons(), unsigned{GPB_COUNT});
    EXPECT_EQ(pad->getNumAxes(), unsigned{GPA_COUNT});
    EXPECT_EQ(pad->getNumHats(), 0u);
    for (unsigned int axis = 0; axis < GPA_COUNT; ++axis) EXPECT_EQ(pad->getAxis(axis), 0.0f) << "at rest: " << axis;

    const struct {
        SDL_GameControllerAxis sdlAxis;
        Sint16 raw;
        PadAxis axis;
        float value;
    } axes[] = {
        {SDL_CONTROLLER_AXIS_LEFTY, 32767, GPA_LEFT_Y, 1.0f},      // down is positive
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, GPA_LEFT_Y, -1.0f},    // up
        {SDL_CONTROLLER_AXIS_RIGHTX, -32768, GPA_RIGHT_X, -1.0f},  // left
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, GPA_RIGHT_TRIGGER, 1.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0, GPA_LEFT_TRIGGER, 0.5f},  // half pulled
    };
    for (const auto& row : axes) {
        SCOPED_TRACE(row.axis);
        set(row.sdlAxis, row.raw);
        EXPECT_NE(pad->getAxis(row.axis), row.value) << "nothing changes before the next update";
        window.system->update();
        EXPECT_NEAR(pad->getAxis(row.axis), row.value, 1e-4f);
    }
    press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    press(SDL_CONTROLLER_BUTTON_MISC1);
    window.system->update();
    EXPECT_TRUE(pad->isButtonDown(GPB_DPAD_UP));
    EXPECT_TRUE(pad->isButtonDown(GPB_MISC));
    EXPECT_FALSE(pad->isButtonDown(GPB_DPAD_DOWN));
    EXPECT_FALSE(pad->isButtonDown(GPB_COUNT));
    EXPECT_EQ(pad->getAxis(GPA_COUNT), 0.0f);
}

// Each frame changes the pad, updates the input system, then the action map, and compares
// everything that fired, in order.
TEST_F(SdlGamepad, DrivesBoundActionsFrameByFrame) {
    JoystickDevice* pad = plugInPad();
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    ActionMap map;
    map.reg(ACTIONID_UP, new JoystickButtonActionCondition(pad, GPB_A, KAM_PRESSED));
    // With a dead zone of 0.25, a raw -4000 is about -0.12 and does not fire, while -32768 gives
    // -1.
    map.reg(ACTIONID_FORWARD, new JoystickAxisActionCondition(pad, GPA_LEFT_Y, AXD_NEGATIVE, 0.25f));
    map.reg(ACTIONID_FIRE1, new JoystickAxisActionCondition(pad, GPA_RIGHT_TRIGGER, AXD_POSITIVE, 0.5f, KAM_PRESSED));
    std::vector<std::string> fired;
    for (const ActionId& id : {ACTIONID_FORWARD, ACTIONID_UP, ACTIONID_FIRE1}) {
        map.subscribeToActionIdR(id, [&fired](const ActionMap::ActionResult& r) {
            std::ostringstream line;
            // Two decimals hide small rounding in the scaling, so the results can be compared as
            // text.
            line << r.id.getName() << ' ' << std::fixed << std::setprecision(2) << r.value.x;
            fired.push_back(line.str());
        });
    }
    map.start();

    // The rows build on each other, since the pad keeps its state from frame to frame: A stays
    // down until the fifth row, and the stick stays near rest from the fourth.
    const struct {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> fired;
    } frames[] = {
        {"A pressed", [&] { press(SDL_CONTROLLER_BUTTON_A); }, {"up 1.00"}},
        {"A held", [] {}, {}},
        {"stick pushed up", [&] { set(SDL_CONTROLLER_AXIS_LEFTY, -32768); }, {"forward -1.00"}},
        {"stick resting in the dead zone", [&] { set(SDL_CONTROLLER_AXIS_LEFTY, -4000); }, {}},
        {"trigger pulled, A released",
         [&] {
             set(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
             // The release adds nothing to the expected list, because A is bound with KAM_PRESSED.
             press(SDL_CONTROLLER_BUTTON_A, false);
         },
         {"fire1 1.00"}},
        {"trigger held", [] {}, {}},
    };
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.what);
        fired.clear();
        frame.act();
        // The devices must be updated first, or the map would evaluate the previous frame's state.
        window.system->update();
        map.update();
        EXPECT_EQ(fired, frame.fired);
    }
}

TEST_F(SdlGamepad, UnpluggedMidPressHoldsNothingAtTheNextUpdate) {
    JoystickDevice* pad = plugInPad();
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    // KAM_CONTINUOUS yields true on every call while the button is down, so it would go on firing
    // if the unplugged pad kept its last state.
    JoystickButtonActionCondition held(pad, GPB_B, KAM_CONTINUOUS);
    press(SDL_CONTROLLER_BUTTON_B);
    set(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    window.system->update();
    // Shows that the button was really held, without which the checks after the unplug would prove
    // nothing.
    ASSERT_TRUE(held().first);
    unplug();
    EXPECT_TRUE(pad->isConnected()) << "nothing changes before the next update";
    window.system->update();
    EXPECT_FALSE(pad->isConnected());
    EXPECT_FALSE(pad->isButtonDown(GPB_B));
    EXPECT_EQ(pad->getAxis(GPA_LEFT_X), 0.0f);
    EXPECT_FALSE(held().first);
    // The pointer therefore stays valid for conditions bound to the pad, such as the one above.
    EXPECT_EQ(window.system->getDevice(IDT_JOYSTICK, 0), pad) << "the device stays, disconnected";
}

TEST_F(SdlGamepad, MappingsComeFromAFileBeforeOrAfterInitialise) {
    const std::string file = ::testing::TempDir() + "vesk_gamepad_mappings.txt";
    std::ofstream(file)
        << "# a pad of our own\n"
           "03000000aaaa0000bbbb000000000000,vesk test pad,a:b0,b:b1,leftx:a0,lefty:a1,platform:Linux,\n";
    const std::string missing = ::testing::TempDir() + "vesk_no_such_mappings.txt";
    std::remove(missing.c_str());

    EXPECT_TRUE(window.system->addPadMappings(file)) << window.system->getError();
    EXPECT_FALSE(window.system->addPadMappings(missing));
    EXPECT_NE(window.system->getError().find(missing), std::string::npos) << window.system->getError();

    window.system->shutdown();  // SDL forgets every mapping added when its game-controller layer quits
    ASSERT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    sdl::SdlInputSystem later;
    later.setOwnWindow("vesk-input gamepad, later", 200, 0, 64, 64);
    EXPECT_TRUE(later.addPadMappings(file));
    EXPECT_FALSE(later.addPadMappings(missing)) << "refused at once, not at initialise";
    ASSERT_TRUE(later.initialise()) << later.getError();
    EXPECT_NE(SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString("03000000aaaa0000bbbb000000000000")),
              nullptr);
    later.shutdown();
}

// A mappings file is opened through the library's guard, before and after initialise: SDL would
// read /dev/zero for ever and wait on a pipe without a writer.
TEST_F(SdlGamepad, AMappingsFileThatMayNeverEndIsRefusedUnread) {
    const std::string dir = ::testing::TempDir() + "vesk_mappings_dir";
    const std::string pipe = ::testing::TempDir() + "vesk_mappings_pipe";
    std::remove(pipe.c_str());
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_directories(dir);
    const struct {
        std::string path;
        ResultKind kind;
    } rows[] = {{dir, RK_DIRECTORY}, {"/dev/zero", RK_DEVICE}, {pipe, RK_DEVICE}};
    sdl::SdlInputSystem later;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_FALSE(window.system->addPadMappings(row.path)) << "initialised";
        EXPECT_EQ(window.system->getLastResult().kind, row.kind);
        EXPECT_EQ(window.system->getError().rfind(row.path + ": ", 0), 0u) << window.system->getError();
        EXPECT_FALSE(later.addPadMappings(row.path)) << "before initialise";
        EXPECT_EQ(later.getLastResult().kind, row.kind);
    }
    std::remove(pipe.c_str());
    std::filesystem::remove(dir);
}

}  // namespace
