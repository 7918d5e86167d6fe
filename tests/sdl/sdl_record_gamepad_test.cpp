// "vesk-input record" on the SDL back end writes what a standard gamepad holds: SDL's virtual
// joystick, plugged in before the recording starts, driven as a gamepad; and virtual pads that
// come and go during a recording replay to the same devices.
#include <SDL.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/replay.h>
#include <vesk/input/sdl.h>

#include "command_runner.h"
#include "commands.h"
#include "session.h"
#include "snapshot.h"
#include "x11_support.h"

namespace {

using namespace vesk::input;
using namespace vesk::input::testing;

// One update's changes as "left 0, returned 0".
std::string changeText(const std::vector<DeviceChange>& changes) {
    static const char* const kKinds[] = {"arrived", "left", "returned"};
    std::string text;
    for (const DeviceChange& change : changes)
        text += (text.empty() ? "" : ", ") + std::string(kKinds[change.kind]) + " " + std::to_string(change.index);
    return text;
}

TEST(SdlRecord, RecordsWhatTheGamepadHolds) {
    VESK_REQUIRE_DISPLAY();
    // The virtual pad lives as long as SDL's joystick layer runs, which the test keeps up.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MISC1 + 1;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 32767);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);

    const std::string trace = ::testing::TempDir() + "vesk_sdl_gamepad.trace";
    const Outcome outcome = runCommand(vesk_tool::record, {"--frames", "3", trace});
    EXPECT_EQ(outcome.code, 0) << outcome.err;
    std::ostringstream written;
    written << std::ifstream(trace).rdbuf();
    EXPECT_NE(written.str().find("pad_buttons=pad_a pad_axes=pad_left_stick_y:1"), std::string::npos) << written.str();

    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

// Pads plugged in, pulled out and plugged back during a recording replay to the same devices: the
// replay system lists the same arrivals, departures and returns in the same frames as SDL did,
// and the session tells each as it happens, with the pad's name and type.
TEST(SdlRecord, PadsThatComeAndGoReplayToTheSameDevices) {
    VESK_REQUIRE_DISPLAY();
    SdlWindowSystem window;
    ASSERT_TRUE(window.open("vesk-input record pads", 0, 0, 160, 120));
    sdl::SdlInputSystem& system = *window.system;
    vesk_tool::Recorder recorder(system);
    std::ostringstream told;
    vesk_tool::Session session(system, true, told);
    replay::Trace trace;
    std::vector<std::string> seen;  // SDL's changes, frame by frame
    std::size_t frame = 0;
    const auto record = [&] {
        trace.append(recorder.frame(""));
        seen.push_back(changeText(system.getDeviceChanges()));
        session.frame(++frame, replay::kDefaultFrameStep);
    };
    const auto connected = [&](std::size_t index) {
        const auto* pad = static_cast<const JoystickDevice*>(system.getDevice(IDT_JOYSTICK, index));
        return pad != nullptr && pad->isConnected();
    };
    VirtualPad first, second;
    second.product = 0x9abc;  // another kind: a place of its own
    ASSERT_TRUE(first.plugIn()) << SDL_GetError();
    ASSERT_TRUE(window.settle([&] { return connected(0); }, record));
    first.press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(window.settle(
        [&] { return static_cast<JoystickDevice*>(system.getDevice(IDT_JOYSTICK, 0))->isButtonDown(GPB_A); }, record));
    ASSERT_TRUE(second.plugIn()) << SDL_GetError();
    ASSERT_TRUE(window.settle([&] { return connected(1); }, record));
    first.unplug();
    ASSERT_TRUE(window.settle([&] { return !connected(0); }, record));
    ASSERT_TRUE(first.plugIn()) << SDL_GetError();
    ASSERT_TRUE(window.settle([&] { return connected(0); }, record));
    EXPECT_EQ(system.getNumDevices(IDT_JOYSTICK), 2u) << "the pad that came back is counted once";
    session.finish();
    first.unplug();
    second.unplug();

    std::ostringstream written;
    trace.write(written);
    std::istringstream in(written.str());
    replay::Trace read;
    std::string error;
    ASSERT_TRUE(read.parse(in, error)) << error << "\n" << written.str();
    replay::ReplayInputSystem player;
    player.setTrace(read);
    ASSERT_TRUE(player.initialise());
    std::vector<std::string> replayed;
    while (!player.finished()) {
        player.update();
        replayed.push_back(changeText(player.getDeviceChanges()));
    }
    EXPECT_EQ(replayed, seen) << written.str();
    EXPECT_EQ(player.getNumDevices(IDT_JOYSTICK), 2u);
    EXPECT_TRUE(static_cast<JoystickDevice*>(player.getDevice(IDT_JOYSTICK, 0))->isConnected());

    const std::string out = told.str();
    for (const char* line : {"  pad 0 arrived: \"vesk replug pad\" (", "  pad 1 arrived: \"vesk replug pad\" (",
                             "  pad 0 left\n", "  pad 0 returned: \"vesk replug pad\" (", "  pad down pad_a (0)\n"}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << " in\n" << out;
    }
}

// live tells the pads that are there when it starts before the first frame, with name and type.
TEST(SdlRecord, LiveTellsThePadsFoundAtTheStart) {
    VESK_REQUIRE_DISPLAY();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    VirtualPad pad;
    ASSERT_TRUE(pad.plugIn()) << SDL_GetError();
    const std::string bindings = ::testing::TempDir() + "vesk_live_pads.txt";
    std::ofstream(bindings) << "fire1=pad_a,pressed\n";
    const Outcome outcome = runCommand(vesk_tool::live, {"--frames", "2", "--motion", bindings});
    EXPECT_EQ(outcome.code, 0) << outcome.err;
    EXPECT_EQ(outcome.out.rfind("pads at the start\n  pad 0 arrived: \"vesk replug pad\" (standard)\n", 0), 0u)
        << outcome.out;
    pad.unplug();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace
