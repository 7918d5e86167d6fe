// A plug-in module as a real one is written: its static construction offers a creator named
// "test" in the input-system registry, and its static destruction withdraws it unless the name
// belonged to somebody else.
#include <memory>

#include <vesk/input/action_id.h>
#include <vesk/input/input_system.h>

namespace {

using namespace vesk::input;

class TestKeyboard : public KeyboardDevice {
public:
    std::string getName() const override { return "test plug-in keyboard"; }
    bool isConnected() const override { return true; }
    bool isKeyDown(KeyCode key) const override { return key == KC_W && held; }
    bool held = false;
};

// An input system with one keyboard, whose W key goes down at the second update.
class TestInputSystem : public IInputSystem {
public:
    bool initialise() override {
        if (!m_keyboard) m_keyboard = std::make_unique<TestKeyboard>();
        return true;
    }
    void update() override {
        if (m_keyboard && ++m_updates == 2) m_keyboard->held = true;
    }
    std::size_t getNumDevices(InputDeviceType type) const override {
        return type == IDT_KEYBOARD && m_keyboard ? 1 : 0;
    }
    InputDevice* getDevice(InputDeviceType type, std::size_t index) override {
        return type == IDT_KEYBOARD && index == 0 ? m_keyboard.get() : nullptr;
    }
    void shutdown() override { m_keyboard.reset(); }

private:
    std::unique_ptr<TestKeyboard> m_keyboard;
    int m_updates = 0;
};

class TestCreator : public IInputSystem::RegistryConfig::ICreator {
public:
    vesk::SharedPtr<IInputSystem> create() override { return vesk::SharedPtr<IInputSystem>(new TestInputSystem); }
};

// An action of the plug-in's own: registered at its first load, kept by the library after unloading.
const ActionId pluginAction(30001, "plugin_action");

// The creator's code goes with this module: it must not stay in the registry after unloading.
const InputSystemRegistration registration("test", vesk::SharedPtr<TestCreator>(new TestCreator));

}  // namespace
