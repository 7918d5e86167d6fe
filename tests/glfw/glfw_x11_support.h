// Real X input for the GLFW tests: GLFW input systems with windows of their own, or windows the
// test makes as a game would, found by xdotool on the test's own display.
#pragma once

#include <GLFW/glfw3.h>

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <vesk/input/glfw.h>
#include <vesk/input/input.h>

#include "x_display.h"

namespace vesk {
namespace input {
namespace testing {

/// A GLFW input system on a window, its devices, and the xdotool commands aimed at that window.
struct GlfwWindowSystem {
    std::unique_ptr<glfw::GlfwInputSystem> system = std::make_unique<glfw::GlfwInputSystem>();
    std::string title;
    int width = 320, height = 240;
    GLFWwindow* gameWindow = nullptr;  // set: the game's, which the test polls
    KeyboardDevice* keyboard = nullptr;
    MouseDevice* mouse = nullptr;
    CharacterDevice* text = nullptr;

    /// Initialises the system on its own window (or on `gameWindow` when set), titled `windowTitle`.
    ::testing::AssertionResult open(const std::string& windowTitle,
                                    const std::function<void(glfw::GlfwInputSystem&)>& configure = {}) {
        title = windowTitle;
        if (gameWindow != nullptr)
            system->setWindow(gameWindow);
        else
            system->setOwnWindow(title, width, height);
        if (configure) configure(*system);
        if (!system->initialise()) return ::testing::AssertionFailure() << system->getLastResult().message;
        keyboard = static_cast<KeyboardDevice*>(system->getDevice(IDT_KEYBOARD, 0));
        mouse = static_cast<MouseDevice*>(system->getDevice(IDT_MOUSE, 0));
        text = static_cast<CharacterDevice*>(system->getDevice(IDT_CHARACTER, 0));
        if (!xdotool("search --sync --name '^" + title + "$'"))
            return ::testing::AssertionFailure() << "the window did not appear";
        return ::testing::AssertionSuccess();
    }

    /// The window's centre, where `focus` puts the pointer.
    int centreX() const { return width / 2; }
    int centreY() const { return height / 2; }

    /// xdotool with the window as its first match (`%1`).
    bool atWindow(const std::string& command) const { return xdotool("search --name '^" + title + "$' " + command); }

    /// Puts the pointer at (x, y) in the window.
    bool pointTo(int x, int y) const {
        return atWindow("mousemove --window %1 " + std::to_string(x) + " " + std::to_string(y));
    }

    /// Gives the window the keyboard and puts the pointer at its centre, once the system has seen it.
    ::testing::AssertionResult focus() {
        if (!atWindow("windowfocus --sync %1")) return ::testing::AssertionFailure() << "cannot focus " << title;
        if (!pointTo(centreX() - 1, centreY()) || !pointTo(centreX(), centreY()))
            return ::testing::AssertionFailure() << "cannot move the pointer";
        const float x = static_cast<float>(centreX()), y = static_cast<float>(centreY());
        if (!settle([&] {
                return glfwGetWindowAttrib(system->getWindow(), GLFW_FOCUSED) == GLFW_TRUE &&
                       mouse->getPosition().x == x && mouse->getPosition().y == y;
            }))
            return ::testing::AssertionFailure() << "GLFW did not see the focus and the pointer";
        return ::testing::AssertionSuccess();
    }

    /// One frame: the game's poll when the window is the game's, then the system's update.
    void frame() {
        if (gameWindow != nullptr) glfwPollEvents();
        system->update();
    }

    /// Frames until `done` holds.
    bool settle(const std::function<bool()>& done) {
        return waitFor([&] { frame(); }, done);
    }
};

/// A window made as a GLFW game makes its own: GLFW started by the test, a window without a
/// graphics context; both go at the end of the scope.
struct GameWindow {
    GLFWwindow* window = nullptr;

    explicit GameWindow(const std::string& title, int width = 320, int height = 240) {
        if (glfwInit() != GLFW_TRUE) return;
        glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
        window = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
        glfwDefaultWindowHints();
    }
    ~GameWindow() {
        if (window != nullptr) glfwDestroyWindow(window);
        glfwTerminate();
    }
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;
};

}  // namespace testing
}  // namespace input
}  // namespace vesk
