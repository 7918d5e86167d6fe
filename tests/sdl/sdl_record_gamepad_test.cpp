// tests/sdl/sdl_record_gamepad_test.cpp
// "vesk-input record" on the SDL back end writes what a standard gamepad holds: SDL's virtual
// joystick, plugged in before the recording starts, driven as a gamepad.
#include <SDL.h>

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "command_runner.h"
#include "commands.h"
#include "x11_support.h"

namespace {

using namespace vesk::input::testing;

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

}  // namespace
