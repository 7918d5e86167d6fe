// The input-system registry: one per process, usable during static construction, and found by
// plug-in modules loaded at run time.
#include <dlfcn.h>

#include <cstddef>

#include <gtest/gtest.h>

#include <vesk/input/input.h>

namespace {

using namespace vesk::input;

// The first use of the registry in this process happens here, before main.
struct EarlyLook {
    // Members are initialised in the order they are declared, so registry has to come first: size
    // and extraEmpty read through it.
    EarlyLook() : registry(&IInputSystem::getRegistry()), size(registry->size()), extraEmpty(!registry->userData) {}
    IInputSystem::Registry* registry;
    std::size_t size;
    bool extraEmpty;
} earlyLook;

// These tests only compare which creator the registry holds, so create() can return an empty
// pointer; no system is made from it.
struct Creator : IInputSystem::RegistryConfig::ICreator {
    vesk::SharedPtr<IInputSystem> create() override { return {}; }
};

TEST(InputSystemRegistry, IsValidAndEmptyDuringStaticConstruction) {
    // The size was recorded before main. Asking the registry now would also count whatever other
    // tests had registered, and the result would depend on their order.
    EXPECT_EQ(earlyLook.size, 0u);
    EXPECT_TRUE(earlyLook.extraEmpty);
    EXPECT_EQ(earlyLook.registry, &IInputSystem::getRegistry()) << "every later call returns the same registry";
}

TEST(InputSystemRegistry, RegistersCreatorsByName) {
    auto& registry = IInputSystem::getRegistry();
    auto creator = vesk::SharedPtr<Creator>(new Creator);
    EXPECT_TRUE(registry.reg("registry_test", creator));
    // A taken name is refused rather than overwritten, and the get() below confirms that the first
    // creator is still there.
    EXPECT_FALSE(registry.reg("registry_test", vesk::SharedPtr<Creator>(new Creator)));
    EXPECT_FALSE(registry.reg("empty_test", {}));
    EXPECT_EQ(registry.get("registry_test"), creator);
    EXPECT_FALSE(registry.get("missing_test"));
    // Removing a name succeeds once; the second call finds nothing and returns false. It also
    // leaves the process-wide registry free of this name for later tests.
    EXPECT_TRUE(registry.unreg("registry_test"));
    EXPECT_FALSE(registry.unreg("registry_test"));
}

TEST(InputSystemRegistration, WithdrawsOnlyItsOwnCreator) {
    auto& registry = IInputSystem::getRegistry();
    auto first = vesk::SharedPtr<Creator>(new Creator), second = vesk::SharedPtr<Creator>(new Creator);
    {
        const InputSystemRegistration owner("shared_name_test", first);
        EXPECT_TRUE(owner.registered());
        {
            // The inner scope makes the refused registration end while the owner still lives. Its
            // destructor must not remove the name just because the name matches.
            const InputSystemRegistration refused("shared_name_test", second);
            EXPECT_FALSE(refused.registered());
            EXPECT_EQ(registry.get("shared_name_test"), first);
        }
        EXPECT_EQ(registry.get("shared_name_test"), first) << "the refused one took the owner's creator away";
        // A count of 1 means that only the local variable still refers to the creator.
        EXPECT_EQ(second.use_count(), 1) << "a refused registration holds nothing";
    }
    EXPECT_FALSE(registry.get("shared_name_test"));
    // Once the owner has gone, the registry has dropped its reference too, leaving the local one.
    EXPECT_EQ(first.use_count(), 1);
}

TEST(InputSystemRegistration, LeavesACreatorThatReplacedItsOwn) {
    auto& registry = IInputSystem::getRegistry();
    auto replacement = vesk::SharedPtr<Creator>(new Creator);
    {
        const InputSystemRegistration original("replaced_test", vesk::SharedPtr<Creator>(new Creator));
        ASSERT_TRUE(original.registered());
        // The name is freed and taken again behind the registration's back. When it is destroyed,
        // the name is present but holds another creator, so it has to compare creators and not
        // only names.
        registry.unreg("replaced_test");
        ASSERT_TRUE(registry.reg("replaced_test", replacement));
    }
    EXPECT_EQ(registry.get("replaced_test"), replacement);
    // The replacement went in through reg(), so no registration object will withdraw it; without
    // this line it would stay for the rest of the process.
    registry.unreg("replaced_test");
}

TEST(InputSystemRegistration, RefusesAnEmptyCreator) {
    const InputSystemRegistration empty("empty_creator_test", {});
    EXPECT_FALSE(empty.registered());
    EXPECT_FALSE(IInputSystem::getRegistry().contains("empty_creator_test"));
}

class PluginModule : public ::testing::Test {
protected:
    // Covers a test that stopped at a failed assertion before closing the module. Tests that close
    // it themselves set handle to null, so it is not closed twice.
    void TearDown() override {
        if (handle) dlclose(handle);
    }
    void load() {
        // RTLD_NOW makes an unresolved symbol fail here and not at some later call. RTLD_LOCAL
        // keeps the module's symbols out of global lookup. Nothing is called in the module after
        // this, so loading alone must do the registration.
        handle = dlopen(VESK_TEST_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
    }
    void* handle = nullptr;
};

TEST_F(PluginModule, OffersItsInputSystemByName) {
    // The name has to be free beforehand, or finding it after load() would not show that the
    // module put it there.
    EXPECT_FALSE(IInputSystem::getRegistry().get("test"));
    load();
    auto creator = IInputSystem::getRegistry().get("test");
    ASSERT_TRUE(creator);
    {
        // The system was made by the module, so the scope ends its life before dlclose() below;
        // destroying it afterwards would run code that is no longer mapped.
        vesk::SharedPtr<IInputSystem> system = creator->create();
        ASSERT_TRUE(system);
        ASSERT_TRUE(system->initialise());
        ASSERT_EQ(system->getNumDevices(IDT_KEYBOARD), 1u);
        // With one keyboard, index 1 is just past the end and gives null.
        EXPECT_EQ(system->getDevice(IDT_KEYBOARD, 1), nullptr);
        auto* keyboard = static_cast<KeyboardDevice*>(system->getDevice(IDT_KEYBOARD, 0));
        ASSERT_NE(keyboard, nullptr);
        EXPECT_EQ(keyboard->getType(), IDT_KEYBOARD);

        ActionMap map;
        map.reg(ACTIONID_FORWARD, new KeyboardActionCondition(keyboard, KC_W, KAM_PRESSED));
        int fired = 0;
        map.subscribeToActionIdV(ACTIONID_FORWARD, [&] { ++fired; });
        // The system is updated before the map, so the map's condition reads the keyboard as it
        // stands in that frame. Over three frames the action fires once, not once per frame.
        for (int frame = 0; frame < 3; ++frame) {
            system->update();
            map.update();
        }
        EXPECT_EQ(fired, 1);
        system->shutdown();
    }
    // This is the last reference the test holds to an object from the module. It must go before
    // dlclose(), or its destructor would run from unloaded code.
    creator.reset();
    dlclose(handle);
    handle = nullptr;
    EXPECT_FALSE(IInputSystem::getRegistry().get("test")) << "withdrawn when the module unloads";
}

// Two modules offer "test": the second is refused, and its unload leaves the first one's creator.
TEST_F(PluginModule, SecondModuleOfTheSameNameLeavesTheFirstOnesCreatorAtUnload) {
    auto& registry = IInputSystem::getRegistry();
    load();
    auto first = registry.get("test");
    ASSERT_TRUE(first);
    // The twin must be a separate file: opening the same path again would return the module
    // already loaded, and its registration would not run a second time.
    void* twin = dlopen(VESK_TEST_TWIN_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(twin, nullptr) << dlerror();
    EXPECT_EQ(registry.get("test"), first);
    dlclose(twin);
    EXPECT_EQ(registry.get("test"), first) << "the refused module took the other's creator away";
    // Released before the module that made it is closed, for the same reason as in the test above.
    first.reset();
    dlclose(handle);
    handle = nullptr;
    EXPECT_FALSE(registry.get("test"));
}

// The module's registration is refused, since the game took "test" first; unloading the module
// must leave the game's creator where it was.
TEST_F(PluginModule, RefusedModuleLeavesTheOtherCreatorAtUnload) {
    auto mine = vesk::SharedPtr<Creator>(new Creator);
    // Taking the name before load() is what makes the module's own registration fail. This object
    // withdraws "test" when the test ends, so the tests that expect the name to be free still
    // pass.
    const InputSystemRegistration registration("test", mine);
    ASSERT_TRUE(registration.registered());
    load();
    EXPECT_EQ(IInputSystem::getRegistry().get("test"), mine);
    dlclose(handle);
    handle = nullptr;
    EXPECT_EQ(IInputSystem::getRegistry().get("test"), mine);
}

}  // namespace
