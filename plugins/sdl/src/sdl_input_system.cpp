// The module's registration of the SDL input system as "sdl".
#include <vesk/input/sdl.h>

namespace vesk {
namespace input {
namespace sdl {
namespace {

class Creator : public IInputSystem::RegistryConfig::ICreator {
public:
    vesk::SharedPtr<IInputSystem> create() override { return vesk::SharedPtr<IInputSystem>(new SdlInputSystem); }
};

const InputSystemRegistration registration(kInputSystemName, vesk::SharedPtr<Creator>(new Creator));

}  // namespace

// Calling it links this file, and with it the registration above, out of an archive.
bool registerInputSystem() { return registration.registered(); }
}  // namespace sdl
}  // namespace input
}  // namespace vesk
