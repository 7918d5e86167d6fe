// Binds a key through the library as a game gets it and checks that the action fires and that the
// library loaded is the one the headers describe.
#include <cstdio>
#include <cstring>

#include <vesk/input/input.h>
#ifdef WITH_SDL
#include <vesk/input/sdl.h>
#endif
#ifdef WITH_GLFW
#include <vesk/input/glfw.h>
#endif
#ifdef WITH_REPLAY
#include <vesk/input/replay.h>
#endif

namespace {

class Keyboard : public vesk::input::KeyboardDevice {
public:
    std::string getName() const override { return "consumer keyboard"; }
    bool isConnected() const override { return true; }
    bool isKeyDown(vesk::input::KeyCode key) const override { return key == vesk::input::KC_W && down; }
    bool down = false;
};

}  // namespace

int main() {
    using namespace vesk::input;
    if (!versionCompatible() || std::strcmp(versionString(), VESK_INPUT_VERSION_STRING) != 0) {
        std::printf("consumer: FAILED (headers %s, library %s)\n", VESK_INPUT_VERSION_STRING, versionString());
        return 1;
    }
    Keyboard keyboard;
    ActionMap map;
    map.reg(ACTIONID_FORWARD, new KeyboardActionCondition(&keyboard, KC_W, KAM_PRESSED));
    int fired = 0;
    map.subscribeToActionIdR(ACTIONID_FORWARD,
                             [&](const ActionMap::ActionResult& r) { fired += r.id == ACTIONID_FORWARD; });
    map.start();
    map.update();
    keyboard.down = true;
    map.update();
    map.update();
#ifdef VESK_CONSUMER_STATIC
    // From archives the linker takes a plug-in's registration only when the game calls it.
    const bool registered = replay::registerInputSystem() && sdl::registerInputSystem()
#ifdef WITH_GLFW
                            && glfw::registerInputSystem() && IInputSystem::getRegistry().get(glfw::kInputSystemName)
#endif
                            && IInputSystem::getRegistry().get(replay::kInputSystemName);
    if (!registered) {
        std::printf("consumer: FAILED (a static plug-in is not in the registry)\n");
        return 1;
    }
#endif
#ifdef WITH_SDL
    // Linking the sdl component offers its input system by name; no display is needed to find it.
    if (!IInputSystem::getRegistry().get(sdl::kInputSystemName)) {
        std::printf("consumer: FAILED (no \"sdl\" input system)\n");
        return 1;
    }
    std::printf("consumer: the \"sdl\" input system is registered\n");
#elif defined(WITH_GLFW)
    // A game on GLFW gets the "glfw" input system by name and drives it without GLFW's headers;
    // nothing here needs a display, which the consumer may run without.
    const auto creator = IInputSystem::getRegistry().get(glfw::kInputSystemName);
    const vesk::SharedPtr<IInputSystem> system = creator ? creator->create() : vesk::SharedPtr<IInputSystem>();
    auto* glfwSystem = dynamic_cast<glfw::GlfwInputSystem*>(system.get());
    if (glfwSystem == nullptr || glfwSystem->getNumDevices(IDT_KEYBOARD) != 0 || !glfwSystem->getLastResult()) {
        std::printf("consumer: FAILED (no \"glfw\" input system, or one not as new)\n");
        return 1;
    }
    glfwSystem->setOwnWindow("consumer", 64, 64, false);
    std::printf("consumer: the \"glfw\" input system is registered\n");
#else
    if (IInputSystem::getRegistry().size() != 0) {
        std::printf("consumer: FAILED (the registry is not empty)\n");
        return 1;
    }
#endif
    if (fired != 1) {
        std::printf("consumer: FAILED (fired %d times)\n", fired);
        return 1;
    }
    std::printf("consumer: forward fired once, as expected\n");
    return 0;
}
