// The input-system interface's out-of-line parts and the one registry of the process.
#include <vesk/input/input_system.h>

namespace vesk {
namespace input {
namespace {

// Plain zero-initialised data, valid before any static constructor of any module has run. The
// registry it points to is never deleted: plug-ins may still use it while modules unload.
IInputSystem::Registry* g_registry;

}  // namespace

IInputSystem::~IInputSystem() = default;

IInputSystem::Registry& IInputSystem::getRegistry() {
    if (g_registry == nullptr) g_registry = new Registry();
    return *g_registry;
}

InputSystemRegistration::InputSystemRegistration(const std::string& name,
                                                 const vesk::SharedPtr<IInputSystem::RegistryConfig::ICreator>& creator)
    : m_name(name) {
    if (IInputSystem::getRegistry().reg(name, creator)) m_creator = creator;
}

InputSystemRegistration::~InputSystemRegistration() {
    if (!m_creator) return;
    auto& registry = IInputSystem::getRegistry();
    if (registry.get(m_name) == m_creator) registry.unreg(m_name);
}

}  // namespace input
}  // namespace vesk
