// tests/sdl/sdl_pad_features_test.cpp
// SDL's virtual pads made as a PlayStation, a Switch Pro or a raw joystick: what the system tells
// of each through the device features, and that the game's requests reach the pad.
#include <SDL.h>

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/device_features.h>
#include <vesk/input/input.h>
#include <vesk/input/sdl.h>

#include "x11_support.h"

namespace {

using namespace vesk::input;
using namespace vesk::input::testing;

// What the virtual pad's driver was asked, through SDL, by the system's devices.
struct PadRequests {
    std::vector<int> playerIndices;
    std::vector<std::vector<int>> lights;  // red, green, blue
};

struct VirtualPadModel {
    const char* what;
    Uint16 vendor, product;
    SDL_JoystickType type;
};

constexpr VirtualPadModel kDualShock4{"a DualShock 4", 0x054c, 0x09cc, SDL_JOYSTICK_TYPE_GAMECONTROLLER};
constexpr VirtualPadModel kSwitchPro{"a Switch Pro controller", 0x057e, 0x2009, SDL_JOYSTICK_TYPE_GAMECONTROLLER};
constexpr VirtualPadModel kUnknownPad{"a pad of no known make", 0x1234, 0x5678, SDL_JOYSTICK_TYPE_GAMECONTROLLER};
constexpr VirtualPadModel kFlightStick{"a flight stick", 0x1234, 0x5679, SDL_JOYSTICK_TYPE_FLIGHT_STICK};

class SdlPadFeatures : public ::testing::Test {
protected:
    void SetUp() override {
        VESK_REQUIRE_DISPLAY();
        ASSERT_TRUE(window.open("vesk-input pad features", 0, 0, 160, 120));
    }
    void TearDown() override {
        if (m_index >= 0) SDL_JoystickDetachVirtual(m_index);
        window.system->shutdown();
    }

    // Plugs in a virtual pad of that model, with the standard layout, and waits until the system
    // has opened it.
    JoystickDevice* plugIn(const VirtualPadModel& model) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = static_cast<Uint16>(model.type);
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MISC1 + 1;
        desc.vendor_id = model.vendor;
        desc.product_id = model.product;
        desc.name = model.what;
        desc.userdata = &requests;
        desc.SetPlayerIndex = [](void* data, int index) {
            static_cast<PadRequests*>(data)->playerIndices.push_back(index);
        };
        desc.SetLED = [](void* data, Uint8 red, Uint8 green, Uint8 blue) {
            static_cast<PadRequests*>(data)->lights.push_back({red, green, blue});
            return 0;
        };
        const std::size_t before = window.system->getNumDevices(IDT_JOYSTICK);
        m_index = SDL_JoystickAttachVirtualEx(&desc);
        if (m_index < 0) return nullptr;
        if (!window.settle([&] { return window.system->getNumDevices(IDT_JOYSTICK) == before + 1; })) return nullptr;
        return static_cast<JoystickDevice*>(window.system->getDevice(IDT_JOYSTICK, before));
    }
    void unplug() {
        SDL_JoystickDetachVirtual(m_index);
        m_index = -1;
        window.system->update();
    }

    SdlWindowSystem window;
    PadRequests requests;

private:
    int m_index = -1;
};

TEST_F(SdlPadFeatures, TellsEachPadsTypeNumbersAndGuid) {
    const struct {
        VirtualPadModel model;
        PadType type;
        bool standard;
    } rows[] = {
        {kDualShock4, PT_PS4, true},
        {kSwitchPro, PT_SWITCH_PRO, true},
        {kUnknownPad, PT_STANDARD, true},
        {kFlightStick, PT_NOT_STANDARD, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.model.what);
        JoystickDevice* pad = plugIn(row.model);
        ASSERT_NE(pad, nullptr) << SDL_GetError();
        const PadInfo* info = findDeviceFeature<PadInfo>(pad);
        ASSERT_NE(info, nullptr);
        const PadDetails& details = info->getPadDetails();
        EXPECT_EQ(details.type, row.type) << padTypeName(details.type);
        EXPECT_EQ(details.vendor, row.model.vendor);
        EXPECT_EQ(details.product, row.model.product);
        EXPECT_EQ(details.name, pad->getName());
        EXPECT_EQ(details.guid.size(), 32u) << details.guid;
        EXPECT_EQ(details.guid.find_first_not_of("0123456789abcdef"), std::string::npos) << details.guid;
        EXPECT_EQ(isStandardGamepad(pad), row.standard);
        EXPECT_EQ(sdl::isStandardGamepad(pad), row.standard) << "the SDL call answers as the core does";
        unplug();
        EXPECT_EQ(info->getPadDetails().type, row.type) << "the details stay after the pad has left";
    }
}

TEST_F(SdlPadFeatures, PlayerIndexAndLightReachThePad) {
    JoystickDevice* pad = plugIn(kDualShock4);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    PadPlayerIndex* player = findDeviceFeature<PadPlayerIndex>(pad);
    PadLight* light = findDeviceFeature<PadLight>(pad);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(light, nullptr);
    requests = {};

    EXPECT_TRUE(player->setPlayerIndex(2));
    EXPECT_EQ(player->getPlayerIndex(), 2);
    EXPECT_EQ(requests.playerIndices, std::vector<int>{2});
    EXPECT_FALSE(player->setPlayerIndex(-2)) << "no such index";
    EXPECT_EQ(player->getPlayerIndex(), 2);

    EXPECT_TRUE(light->hasLight());
    EXPECT_TRUE(light->setLight(255, 0, 64));
    EXPECT_EQ(requests.lights, (std::vector<std::vector<int>>{{255, 0, 64}}));

    unplug();
    EXPECT_EQ(player->getPlayerIndex(), -1) << "a pad that has left has no index";
    EXPECT_FALSE(player->setPlayerIndex(1));
    EXPECT_FALSE(light->hasLight());
    EXPECT_FALSE(light->setLight(1, 2, 3));
}

// The labels of one line's bindings follow the pad that a press came from, by position: the
// button SDL calls A on every pad is the south one.
TEST_F(SdlPadFeatures, LabelsFollowThePadsType) {
    const struct {
        VirtualPadModel model;
        const char* south;
        const char* pause;
    } rows[] = {
        {kDualShock4, "Cross", "Options"},
        {kSwitchPro, "B button", "Plus"},
        {kUnknownPad, "A button", "Start"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.model.what);
        JoystickDevice* pad = plugIn(row.model);
        ASSERT_NE(pad, nullptr) << SDL_GetError();
        ActionMap map;
        std::istringstream file("up=pad_a,pressed\n");
        ASSERT_TRUE(loadBindings(map, file, BindingDevices{nullptr, nullptr, {pad}, nullptr}));
        ASSERT_EQ(map.listBindings().size(), 1u);
        const BindingDescription bound = map.listBindings().at(0).bindings.at(0).description;
        EXPECT_EQ(bindingLabel(bound, nullptr, padTypeOf(pad)), row.south);
        EXPECT_EQ(controlLabel({CTL_GAMEPAD_BUTTON, GPB_START, 0}, padTypeOf(pad)), row.pause);
        SDL_JoystickSetVirtualButton(
            SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(SDL_NumJoysticks() - 1)),
            SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
        window.system->update();
        EXPECT_TRUE(pad->isButtonDown(GPB_A));
        unplug();
    }
}

TEST_F(SdlPadFeatures, AsksSdlForButtonPositionsOnlyWhileInitialisedAndUnlessTheGameChose) {
    const char* hint = SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS;
    ASSERT_NE(SDL_GetHint(hint), nullptr);
    EXPECT_STREQ(SDL_GetHint(hint), "0");
    window.system->shutdown();
    EXPECT_EQ(SDL_GetHint(hint), nullptr) << "shutdown leaves the hint as initialise found it";

    SDL_SetHint(hint, "1");
    sdl::SdlInputSystem system;
    system.setOwnWindow("vesk-input pad labels hint", 200, 0, 64, 64);
    ASSERT_TRUE(system.initialise()) << system.getError();
    EXPECT_STREQ(SDL_GetHint(hint), "1") << "the game's own choice stands";
    system.shutdown();
    EXPECT_STREQ(SDL_GetHint(hint), "1");
    SDL_ResetHint(hint);
}

}  // namespace
