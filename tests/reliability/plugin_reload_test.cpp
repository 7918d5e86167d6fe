// Loads and unloads a plug-in module many times: the registry and the identifiers stay sound.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <vesk/input/input.h>

namespace {

using namespace vesk::input;

TEST(PluginReload, HundredLoadsLeaveRegistryAndIdentifiersSound) {
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        void* handle = dlopen(VESK_TEST_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        auto creator = IInputSystem::getRegistry().get("test");
        ASSERT_TRUE(creator);
        {
            auto system = creator->create();
            ASSERT_TRUE(system && system->initialise());
            EXPECT_NE(system->getDevice(IDT_KEYBOARD, 0), nullptr);
            system->shutdown();
        }
        creator.reset();
        EXPECT_EQ(dlclose(handle), 0);
        EXPECT_FALSE(IInputSystem::getRegistry().get("test"));
        EXPECT_EQ(IInputSystem::getRegistry().size(), 0u);
        // The plug-in registered an identifier of its own; its name outlives the module.
        EXPECT_EQ(ActionIdRegistry::getByName("plugin_action").id(), 30001u);
        EXPECT_EQ(ActionIdRegistry::getById(30001).getName(), "plugin_action");
        EXPECT_EQ(ActionIdRegistry::getByName("forward").id(), 1u);
    }
}

}  // namespace
