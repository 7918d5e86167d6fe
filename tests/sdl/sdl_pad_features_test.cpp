// SDL's virtual pads made as a PlayStation, a Switch Pro or a raw joystick: what the system tells
// of each through the device features, and that the game's requests reach the pad.
#include <SDL.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/device_features.h>
#include <vesk/input/input.h>
#include <vesk/input/motion_tracking.h>
#include <vesk/input/sdl.h>

#include "x11_support.h"

namespace {

using namespace vesk::input;
using namespace vesk::input::testing;

// What the virtual pad's driver was asked, through SDL, by the system's devices.
struct PadRequests {
    // The driver's callbacks append here once per call, so both the order and the number of
    // requests can be checked. Assigning an empty PadRequests forgets what came before, such as
    // anything asked while the pad was being opened.
    std::vector<int> playerIndices;
    std::vector<std::vector<int>> lights;          // red, green, blue
    std::vector<std::vector<int>> rumbles;         // low, high
    std::vector<std::vector<int>> triggerRumbles;  // left, right
};

// The identity a virtual pad presents to SDL. The text in what serves twice: as the joystick's
// name and as the trace shown when a row of a table fails.
struct VirtualPadModel {
    const char* what;
    Uint16 vendor, product;
    SDL_JoystickType type;
};

constexpr VirtualPadModel kDualShock4{"a DualShock 4", 0x054c, 0x09cc, SDL_JOYSTICK_TYPE_GAMECONTROLLER};
constexpr VirtualPadModel kSwitchPro{"a Switch Pro controller", 0x057e, 0x2009, SDL_JOYSTICK_TYPE_GAMECONTROLLER};
constexpr VirtualPadModel kUnknownPad{"a pad of no known make", 0x1234, 0x5678, SDL_JOYSTICK_TYPE_GAMECONTROLLER};
// Shares its vendor with the pad above, but has another product number and a type that is not a
// game controller, which is what makes it a raw joystick here.
constexpr VirtualPadModel kFlightStick{"a flight stick", 0x1234, 0x5679, SDL_JOYSTICK_TYPE_FLIGHT_STICK};

// Each test plugs in one pad at a time through plugIn(). SDL passes the pad's requests to
// callbacks that write into requests, so a test can call a device feature and then compare what
// arrived at the far end.
class SdlPadFeatures : public ::testing::Test {
protected:
    void SetUp() override {
        VESK_REQUIRE_DISPLAY();
        ASSERT_TRUE(window.open("vesk-input pad features", 0, 0, 160, 120));
    }
    void TearDown() override {
        // Google Test runs TearDown after a failed assertion too, so a pad may still be attached.
        // The index is negative when nothing was attached or unplug() has already taken the pad
        // away.
        if (m_index >= 0) SDL_JoystickDetachVirtual(m_index);
        // Some tests shut the system down themselves, which makes this a second call.
        window.system->shutdown();
    }

    // Plugs in a virtual pad of that model, with the standard layout, and waits until the system
    // has opened it. Without outputs, it has no light and no motors.
    JoystickDevice* plugIn(const VirtualPadModel& model, bool outputs = true) {
        // Zeroed first: a callback left null is how SDL learns that the pad lacks that output.
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = static_cast<Uint16>(model.type);
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        // Buttons count from 0, so the last one wanted plus one is the count: A to MISC1 makes 16.
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MISC1 + 1;
        desc.vendor_id = model.vendor;
        desc.product_id = model.product;
        desc.name = model.what;
        // SDL hands this pointer back to every callback. It points into the fixture, so the pad
        // must be detached before the fixture is destroyed, which TearDown sees to.
        desc.userdata = &requests;
        // The callbacks are plain C function pointers, so these lambdas can capture nothing and
        // reach the fixture through data. This one is set even without outputs.
        desc.SetPlayerIndex = [](void* data, int index) {
            static_cast<PadRequests*>(data)->playerIndices.push_back(index);
        };
        // Leaving all three unset gives a pad that is otherwise the same but has nothing to light
        // or shake.
        if (outputs) {
            desc.SetLED = [](void* data, Uint8 red, Uint8 green, Uint8 blue) {
                static_cast<PadRequests*>(data)->lights.push_back({red, green, blue});
                return 0;
            };
            desc.Rumble = [](void* data, Uint16 low, Uint16 high) {
                static_cast<PadRequests*>(data)->rumbles.push_back({low, high});
                return 0;
            };
            desc.RumbleTriggers = [](void* data, Uint16 left, Uint16 right) {
                static_cast<PadRequests*>(data)->triggerRumbles.push_back({left, right});
                return 0;
            };
        }
        // The count before plugging in is also the index of a device added at the end: with no
        // pads yet, before is 0 and the new pad is device 0. A model plugged in twice in one test
        // could return to its old place instead, the count would not grow, and the wait below
        // would fail.
        const std::size_t before = window.system->getNumDevices(IDT_JOYSTICK);
        m_index = SDL_JoystickAttachVirtualEx(&desc);
        if (m_index < 0) return nullptr;
        // On failure m_index stays set, so TearDown still detaches the pad.
        if (!window.settle([&] { return window.system->getNumDevices(IDT_JOYSTICK) == before + 1; })) return nullptr;
        return static_cast<JoystickDevice*>(window.system->getDevice(IDT_JOYSTICK, before));
    }
    // The update makes the system notice the departure before the caller's next line. Device
    // pointers and features fetched earlier are still used by the tests after this.
    void unplug() {
        SDL_JoystickDetachVirtual(m_index);
        m_index = -1;
        window.system->update();
    }

    SdlWindowSystem window;
    PadRequests requests;

private:
    // SDL's device index, not an instance id, or -1 when no pad is plugged in. There is room for
    // one, so unplug() must come before the next plugIn().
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
        EXPECT_EQ(isStandardPad(pad), row.standard);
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
    // Cleared only after the pad is open, so the comparisons below see the test's own calls and
    // nothing else.
    requests = {};

    EXPECT_TRUE(player->setPlayerIndex(2));
    EXPECT_EQ(player->getPlayerIndex(), 2);
    EXPECT_EQ(requests.playerIndices, std::vector<int>{2});
    // A refused index must leave the earlier one in force, hence the second reading of 2.
    EXPECT_FALSE(player->setPlayerIndex(-2)) << "no such index";
    EXPECT_EQ(player->getPlayerIndex(), 2);

    EXPECT_TRUE(light->hasLight());
    // Colour parts reach the driver as the same 0 to 255 values, unscaled.
    EXPECT_TRUE(light->setLight(255, 0, 64));
    EXPECT_EQ(requests.lights, (std::vector<std::vector<int>>{{255, 0, 64}}));

    // Both feature pointers are used again after this: they must answer for an absent pad with -1
    // or false.
    unplug();
    EXPECT_EQ(player->getPlayerIndex(), -1) << "a pad that has left has no index";
    EXPECT_FALSE(player->setPlayerIndex(1));
    EXPECT_FALSE(light->hasLight());
    EXPECT_FALSE(light->setLight(1, 2, 3));
}

// SDL sends a report per sensor reading; the tracker counts each at its own time, so that the
// update's rate is their mean over time and not the last reading.
TEST_F(SdlPadFeatures, TheTrackerIntegratesEverySensorReportOfAnUpdate) {
    JoystickDevice* pad = plugIn(kDualShock4);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    MotionTracker* tracker = findMotionTracker(pad);
    ASSERT_NE(tracker, nullptr);
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(SDL_NumJoysticks() - 1);
    const auto report = [id](Sint32 sensor, Uint64 micros, float x, float y, float z) {
        SDL_Event event{};
        event.csensor.type = SDL_CONTROLLERSENSORUPDATE;
        event.csensor.which = id;
        event.csensor.sensor = sensor;
        event.csensor.data[0] = x;
        event.csensor.data[1] = y;
        event.csensor.data[2] = z;
        event.csensor.timestamp_us = micros;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    };
    report(SDL_SENSOR_ACCEL, 1000000, 0, MotionTracker::kGravity, 0);
    report(SDL_SENSOR_GYRO, 1000000, 0, 4, 0);
    window.system->update();
    EXPECT_TRUE(tracker->hasGravity());
    EXPECT_FLOAT_EQ(tracker->getGravity().y, -1.0f);
    // 4 ms at 1, 12 ms at 2, 4 ms at 7: 2.8 over the 20 ms, though the last reading says 7.
    report(SDL_SENSOR_GYRO, 1004000, 0, 1, 0);
    report(SDL_SENSOR_GYRO, 1016000, 0, 2, 0);
    report(SDL_SENSOR_GYRO, 1020000, 0, 7, 0);
    window.system->update();
    EXPECT_NEAR(tracker->getRate().y, 2.8f, 1e-4f);
    EXPECT_EQ(tracker->getRate().x, 0.0f);
    window.system->update();
    EXPECT_NEAR(tracker->getRate().y, 2.8f, 1e-4f) << "no report: the rate stays the sensor's last word";
    tracker->setBias({0, 0.5f, 0});
    unplug();
    EXPECT_EQ(tracker->getRate().y, 0.0f) << "a pad that left turns no more";
    EXPECT_EQ(tracker->getBias().y, 0.5f) << "the bias stays with the device";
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
        EXPECT_EQ(controlLabel({CTL_PAD_BUTTON, GPB_START, 0}, padTypeOf(pad)), row.pause);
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
    // EXPECT_STREQ on a null hint would say little, so its presence is checked first. SetUp has
    // initialised the system by now, and "0" asks SDL for positions instead of printed labels.
    ASSERT_NE(SDL_GetHint(hint), nullptr);
    EXPECT_STREQ(SDL_GetHint(hint), "0");
    window.system->shutdown();
    EXPECT_EQ(SDL_GetHint(hint), nullptr) << "shutdown leaves the hint as initialise found it";

    // The first system is down by now, so a second one can meet a hint that was set before it
    // initialises.
    SDL_SetHint(hint, "1");
    sdl::SdlInputSystem system;
    system.setOwnWindow("vesk-input pad labels hint", 200, 0, 64, 64);
    ASSERT_TRUE(system.initialise()) << system.getError();
    EXPECT_STREQ(SDL_GetHint(hint), "1") << "the game's own choice stands";
    system.shutdown();
    EXPECT_STREQ(SDL_GetHint(hint), "1");
    // Hints belong to the whole process; left at "1", this one would reach the tests that run
    // later.
    SDL_ResetHint(hint);
}

using Requests = std::vector<std::vector<int>>;

TEST_F(SdlPadFeatures, RumbleReachesThePadAndStopsAtShutdown) {
    JoystickDevice* pad = plugIn(kDualShock4);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    PadRumble* motors = findDeviceFeature<PadRumble>(pad);
    ASSERT_NE(motors, nullptr);
    requests = {};
    EXPECT_TRUE(motors->canRumble());
    EXPECT_TRUE(motors->canRumbleTriggers());
    // Strengths from 0 to 1 become 0 to 65535, rounded to the nearest: 0.5 gives 32767.5 and so
    // 32768, and 0.25 gives 16383.75 and so 16384.
    EXPECT_TRUE(motors->rumble(0.5f, 1.0f, 10000));
    EXPECT_TRUE(motors->rumble(-3.0f, std::numeric_limits<float>::quiet_NaN(), 10000)) << "clamped, NaN as 0";
    EXPECT_TRUE(motors->rumble(2.0f, 0.25f, 10000));
    EXPECT_TRUE(motors->rumbleTriggers(1.0f, 0.0f, 10000));
    EXPECT_EQ(requests.rumbles, (Requests{{32768, 65535}, {0, 0}, {65535, 16384}}));
    EXPECT_TRUE(motors->rumble(1.0f, 1.0f, 0));
    EXPECT_EQ(requests.rumbles.back(), (std::vector<int>{0, 0})) << "no time is a stop, not a rumble without end";
    // Starts the motors again after the stop, so that a rumble is still running when shutdown
    // comes.
    EXPECT_TRUE(motors->rumble(0.5f, 1.0f, 10000));
    EXPECT_EQ(requests.triggerRumbles, (Requests{{65535, 0}}));
    window.system->update();
    // Five requests: the three strengths, the stop and the restart. The update must add none, as
    // the 10000 milliseconds are far from over.
    EXPECT_EQ(requests.rumbles.size(), 5u) << "a rumble runs on while its time lasts";

    // Both the main motors and the triggers are still within their time here, so each needs a stop
    // of its own.
    window.system->shutdown();
    ASSERT_FALSE(requests.rumbles.empty());
    EXPECT_EQ(requests.rumbles.back(), (std::vector<int>{0, 0})) << "no rumble is left running";
    ASSERT_FALSE(requests.triggerRumbles.empty());
    EXPECT_EQ(requests.triggerRumbles.back(), (std::vector<int>{0, 0}));
}

TEST_F(SdlPadFeatures, PadsWithoutMotorsOrLightAndPadsThatLeftSayNo) {
    JoystickDevice* plain = plugIn(kUnknownPad, false);
    ASSERT_NE(plain, nullptr) << SDL_GetError();
    PadRumble* motors = findDeviceFeature<PadRumble>(plain);
    PadLight* light = findDeviceFeature<PadLight>(plain);
    // The features are found even on a pad without outputs; it is their answers that say no, so a
    // caller must ask canRumble() or hasLight() and not rely on a null pointer.
    ASSERT_NE(motors, nullptr);
    ASSERT_NE(light, nullptr);
    EXPECT_FALSE(motors->canRumble());
    EXPECT_FALSE(motors->canRumbleTriggers());
    EXPECT_FALSE(motors->rumble(1.0f, 1.0f, 100));
    EXPECT_FALSE(motors->rumbleTriggers(1.0f, 1.0f, 100));
    EXPECT_FALSE(light->hasLight());
    EXPECT_FALSE(light->setLight(1, 2, 3));
    unplug();

    // A different model from the first, so it becomes a second device, as plugIn() expects.
    JoystickDevice* gone = plugIn(kDualShock4);
    ASSERT_NE(gone, nullptr) << SDL_GetError();
    motors = findDeviceFeature<PadRumble>(gone);
    // Leaves a rumble running when the pad is pulled out, the case in which a later stop could
    // still be sent.
    ASSERT_TRUE(motors->rumble(1.0f, 1.0f, 10000));
    unplug();
    // Cleared after the pad has left, so anything recorded from here on would be a request to an
    // absent pad.
    requests = {};
    EXPECT_FALSE(motors->canRumble());
    EXPECT_FALSE(motors->rumble(1.0f, 1.0f, 100));
    EXPECT_FALSE(motors->rumbleTriggers(1.0f, 1.0f, 100));
    window.system->shutdown();
    EXPECT_TRUE(requests.rumbles.empty()) << "nothing is asked of a pad that has gone";
}

}  // namespace
