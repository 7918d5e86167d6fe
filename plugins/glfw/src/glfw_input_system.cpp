// The module's registration of the GLFW input system as "glfw".
#include <vesk/input/glfw.h>

namespace vesk {
namespace input {
namespace glfw {
namespace {

class Creator : public IInputSystem::RegistryConfig::ICreator {
public:
    vesk::SharedPtr<IInputSystem> create() override { return vesk::SharedPtr<IInputSystem>(new GlfwInputSystem); }
};

const InputSystemRegistration registration(kInputSystemName, vesk::SharedPtr<Creator>(new Creator));

}  // namespace

// Calling it links this file, and with it the registration above, out of an archive.
bool registerInputSystem() { return registration.registered(); }
}  // namespace glfw
}  // namespace input
}  // namespace vesk
