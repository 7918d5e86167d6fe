// Real X input for the SDL tests: xdotool on the test's own Xvfb display, windows of SDL input
// systems to send it to, and waiting for SDL to see what was sent.
#pragma once

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include <vesk/input/input.h>
#include <vesk/input/sdl.h>

#include "x_display.h"

namespace vesk {
namespace input {
namespace testing {

/// One of SDL's virtual joysticks: a standard gamepad, or a raw joystick with some buttons,
/// plugged in and pulled out by the test.
struct VirtualPad {
    Uint16 vendor = 0x1234;
    Uint16 product = 0x5678;
    bool gamepad = true;
    int buttons = SDL_CONTROLLER_BUTTON_MISC1 + 1;
    int index = -1;

    bool plugIn() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = gamepad ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_ARCADE_STICK;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = static_cast<Uint16>(buttons);
        desc.vendor_id = vendor;
        desc.product_id = product;
        desc.name = "vesk replug pad";
        index = SDL_JoystickAttachVirtualEx(&desc);
        return index >= 0;
    }
    void press(int button, bool down = true) {
        SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
        SDL_JoystickSetVirtualButton(joystick, button, down ? SDL_PRESSED : SDL_RELEASED);
    }
    void unplug() {
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        index = -1;
    }
};

/// An SDL input system with a window of its own on the test's display, and its devices.
struct SdlWindowSystem {
    std::unique_ptr<sdl::SdlInputSystem> system = std::make_unique<sdl::SdlInputSystem>();
    std::string title;
    int centreX = 0, centreY = 0;  // on the screen
    float localX = 0, localY = 0;  // in the window
    KeyboardDevice* keyboard = nullptr;
    MouseDevice* mouse = nullptr;
    CharacterDevice* text = nullptr;

    /// Opens the window at (x, y) with that size; `configure` may set options first.
    ::testing::AssertionResult open(const std::string& windowTitle, int x, int y, int width, int height,
                                    const std::function<void(sdl::SdlInputSystem&)>& configure = {}) {
        title = windowTitle;
        centreX = x + width / 2;
        centreY = y + height / 2;
        localX = static_cast<float>(centreX - x);
        localY = static_cast<float>(centreY - y);
        system->setOwnWindow(title, x, y, width, height);
        if (configure) configure(*system);
        if (!system->initialise()) return ::testing::AssertionFailure() << system->getError();
        keyboard = static_cast<KeyboardDevice*>(system->getDevice(IDT_KEYBOARD, 0));
        mouse = static_cast<MouseDevice*>(system->getDevice(IDT_MOUSE, 0));
        text = static_cast<CharacterDevice*>(system->getDevice(IDT_CHARACTER, 0));
        if (!xdotool("search --sync --name '^" + title + "$'"))
            return ::testing::AssertionFailure() << "the window did not appear";
        return ::testing::AssertionSuccess();
    }

    /// Gives the window the keyboard and puts the pointer at its centre, once SDL has seen both.
    ::testing::AssertionResult focus() {
        if (!xdotool("search --name '^" + title + "$' windowfocus --sync"))
            return ::testing::AssertionFailure() << "cannot focus " << title;
        // --sync waits for a move, so the pointer first steps beside the centre.
        const std::string x = std::to_string(centreX), y = std::to_string(centreY);
        if (!xdotool("mousemove " + std::to_string(centreX - 1) + " " + y) ||
            !xdotool("mousemove --sync " + x + " " + y))
            return ::testing::AssertionFailure() << "cannot move the pointer";
        SDL_Window* window = system->getWindow();
        if (!settle([&] {
                return SDL_GetKeyboardFocus() == window && SDL_GetMouseFocus() == window &&
                       mouse->getPosition().x == localX && mouse->getPosition().y == localY;
            }))
            return ::testing::AssertionFailure() << "SDL did not see the focus and the pointer";
        return ::testing::AssertionSuccess();
    }

    /// Updates the system (and `also`) until `done` holds.
    bool settle(const std::function<bool()>& done, const std::function<void()>& also = {}) {
        return waitFor(
            [&] {
                system->update();
                if (also) also();
            },
            done);
    }
};

}  // namespace testing
}  // namespace input
}  // namespace vesk
