// SDL's virtual joysticks pulled out and plugged back: the same pad, or one of its kind, comes
// back to the same device, counted once, holding nothing, its gyro calibration kept; the changes
// of each update are listed.
#include <SDL.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/input.h>
#include <vesk/input/motion_tracking.h>
#include <vesk/input/players.h>
#include <vesk/input/sdl.h>

#include "x11_support.h"

namespace {

using namespace vesk::input;
using namespace vesk::input::testing;

class SdlReplug : public ::testing::Test {
protected:
    void SetUp() override {
        VESK_REQUIRE_DISPLAY();
        ASSERT_TRUE(window.open("vesk-input replug", 0, 0, 160, 120));
    }
    void TearDown() override {
        // Both are unplugged whatever the test did, including pads that never were plugged in.
        for (VirtualPad* pad : {&first, &second}) pad->unplug();
        window.system->shutdown();
    }

    std::size_t pads() const { return window.system->getNumDevices(IDT_JOYSTICK); }
    JoystickDevice* pad(std::size_t index) const {
        return static_cast<JoystickDevice*>(window.system->getDevice(IDT_JOYSTICK, index));
    }
    // Holds the changes of the latest update alone, so a caller that waits over several updates
    // must copy them as it goes.
    const std::vector<DeviceChange>& changes() const { return window.system->getDeviceChanges(); }
    // Updates until the device at `index` reads `connected`, keeping every change seen on the way.
    bool settleOn(std::size_t index, bool connected, std::vector<DeviceChange>* seen = nullptr) {
        // The bounds check comes first because a pad not yet listed has no device to ask.
        return window.settle([&] { return index < pads() && pad(index)->isConnected() == connected; },
                             [&] {
                                 // Appends, so a test that reuses its vector clears it before the
                                 // next wait.
                                 if (seen) seen->insert(seen->end(), changes().begin(), changes().end());
                             });
    }

    // One report of `pad`'s sensor at `seconds` of the sensor's clock, as SDL sends it.
    static void report(const VirtualPad& pad, SDL_SensorType sensor, double seconds, const vesk::math::Vector3& data) {
        SDL_Event event{};
        event.csensor.type = SDL_CONTROLLERSENSORUPDATE;
        event.csensor.which = SDL_JoystickGetDeviceInstanceID(pad.index);
        event.csensor.sensor = sensor;
        event.csensor.data[0] = data.x;
        event.csensor.data[1] = data.y;
        event.csensor.data[2] = data.z;
        event.csensor.timestamp_us = static_cast<Uint64>(seconds * 1e6);
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    SdlWindowSystem window;
    VirtualPad first;
    VirtualPad second;
};

// Follows one pad through arrival, departure and return. A is bound to a press and B to a release,
// so that either kind of false event around the replug would show up in fired.
TEST_F(SdlReplug, ThePadThatComesBackIsTheSameDeviceAndItsBindingsFireAgain) {
    ASSERT_TRUE(first.plugIn()) << SDL_GetError();
    std::vector<DeviceChange> seen;
    ASSERT_TRUE(settleOn(0, true, &seen));
    JoystickDevice* device = pad(0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, DCK_ARRIVED);
    EXPECT_EQ(seen[0].device, device);
    // The change log found for the system is the system object itself.
    EXPECT_EQ(findDeviceChangeLog(window.system.get()), window.system.get());

    ActionMap map;
    map.reg(ACTIONID_FIRE1, new JoystickButtonActionCondition(device, GPB_A, KAM_PRESSED));
    map.reg(ACTIONID_FIRE2, new JoystickButtonActionCondition(device, GPB_B, KAM_RELEASED));
    std::vector<std::string> fired;
    // The id is captured by value, since the loop's list is gone by the time the callbacks run.
    for (const ActionId& id : {ACTIONID_FIRE1, ACTIONID_FIRE2})
        map.subscribeToActionIdV(id, [&fired, id] { fired.push_back(id.getName()); });
    map.start();
    PadPlayerIndex* player = findDeviceFeature<PadPlayerIndex>(device);
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->setPlayerIndex(2));
    first.press(SDL_CONTROLLER_BUTTON_B);
    window.system->update();
    // The map has now seen B held. Without this, the loss of B at the unplug would not test the
    // release condition.
    map.update();
    ASSERT_TRUE(device->isButtonDown(GPB_B));

    first.unplug();
    seen.clear();
    ASSERT_TRUE(settleOn(0, false, &seen));
    // Here the map meets B up after having seen it down, yet because the pad left, this must not
    // count as a release.
    map.update();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, DCK_LEFT);
    EXPECT_FALSE(device->isButtonDown(GPB_B)) << "what was held is let go";

    ASSERT_TRUE(first.plugIn());
    seen.clear();
    ASSERT_TRUE(settleOn(0, true, &seen));
    first.press(SDL_CONTROLLER_BUTTON_A);  // held when the map first sees it back: no press
    // The button is pressed and read before the map runs again, so the map's first look at the
    // returned pad finds A already down.
    window.system->update();
    EXPECT_EQ(pads(), 1u) << "one pad, counted once";
    EXPECT_EQ(pad(0), device);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, DCK_RETURNED);
    EXPECT_EQ(seen[0].index, 0u);
    EXPECT_EQ(player->getPlayerIndex(), 2) << "the player index it was given comes back with it";
    map.update();
    EXPECT_TRUE(fired.empty()) << "no press for what is held at the return, no release for what was let go";
    // A counts as a press only once the map has seen it up on the returned pad, hence an update of
    // system and map after the release and again after the press.
    first.press(SDL_CONTROLLER_BUTTON_A, false);
    window.system->update();
    map.update();
    first.press(SDL_CONTROLLER_BUTTON_A);
    window.system->update();
    map.update();
    EXPECT_EQ(fired, std::vector<std::string>{"fire1"});
}

// A real pad's player changed while it is out: it comes back showing the player it has then, and
// the Start it holds as it comes back joins no one until it is pressed again.
TEST_F(SdlReplug, APadThatComesBackShowsItsPlayerNowAndItsHeldStartJoinsNoOne) {
    Players players(2);
    ASSERT_TRUE(first.plugIn()) << SDL_GetError();
    ASSERT_TRUE(settleOn(0, true));
    JoystickDevice* device = pad(0);
    PadPlayerIndex* shown = findDeviceFeature<PadPlayerIndex>(device);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(players.addPlayer(), 0u);
    ASSERT_TRUE(players.giveDevice(0, device));
    EXPECT_EQ(shown->getPlayerIndex(), 0);

    first.unplug();
    ASSERT_TRUE(settleOn(0, false));
    players.removePlayer(0);  // the pad refuses its index while it is out
    ASSERT_TRUE(first.plugIn());
    ASSERT_TRUE(window.settle([&] { return device->isConnected(); }));
    first.press(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(window.settle([&] { return device->isButtonDown(GPB_START); }));
    players.update(*window.system);
    EXPECT_EQ(shown->getPlayerIndex(), -1) << "the removed player's number does not come back";
    EXPECT_TRUE(players.getJoined().empty());

    // Out again, and back holding Start: no join until Start goes down again.
    first.unplug();
    ASSERT_TRUE(window.settle([&] { return !device->isConnected(); }, [&] { players.update(*window.system); }));
    ASSERT_TRUE(first.plugIn());
    ASSERT_TRUE(window.settle([&] { return device->isConnected(); }));
    first.press(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(window.settle([&] { return device->isButtonDown(GPB_START); }));
    players.update(*window.system);
    EXPECT_TRUE(players.getJoined().empty()) << "held as it came back";
    first.press(SDL_CONTROLLER_BUTTON_START, false);
    ASSERT_TRUE(
        window.settle([&] { return !device->isButtonDown(GPB_START); }, [&] { players.update(*window.system); }));
    first.press(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(window.settle([&] { return !players.getJoined().empty(); }, [&] { players.update(*window.system); }));
    EXPECT_EQ(players.ownerOf(device), 0u);
    EXPECT_EQ(shown->getPlayerIndex(), 0);
}

// The gyroscope's bias belongs to the pad: measured from its reports while it lies still, it
// stays with it when it is pulled out and plugged back (SDL tells nothing that would set a
// virtual pad apart from itself: no serial number, no device path), and a pad of another kind,
// on a device of its own, starts uncalibrated.
TEST_F(SdlReplug, APadThatComesBackKeepsItsGyroCalibrationAndAnotherStartsWithout) {
    ASSERT_TRUE(first.plugIn()) << SDL_GetError();
    ASSERT_TRUE(settleOn(0, true));
    JoystickDevice* device = pad(0);
    MotionTracker* tracker = findMotionTracker(device);
    ASSERT_NE(tracker, nullptr);
    // Two seconds flat on the table, a gyroscope report every 10 ms reading a bias of 0.02 rad/s
    // about the pad's yaw axis, ten reports an update (the accelerometer's rides with each).
    const vesk::math::Vector3 bias{0.0f, 0.02f, 0.0f};
    double seconds = 1.0;
    report(first, SDL_SENSOR_ACCEL, seconds, {0.0f, MotionTracker::kGravity, 0.0f});
    for (int update = 0; update < 20; ++update) {
        for (int reading = 0; reading < 10; ++reading) report(first, SDL_SENSOR_GYRO, seconds += 0.01, bias);
        window.system->update();
    }
    ASSERT_EQ(tracker->getCalibrationState(), GCS_CALIBRATED) << "still for " << tracker->getStillSeconds() << " s";
    EXPECT_NEAR(tracker->getBias().y, bias.y, 1e-5f);

    first.unplug();
    ASSERT_TRUE(settleOn(0, false));
    ASSERT_TRUE(first.plugIn());
    ASSERT_TRUE(settleOn(0, true));
    ASSERT_EQ(pad(0), device);
    ASSERT_EQ(findMotionTracker(device), tracker);
    EXPECT_EQ(tracker->getCalibrationState(), GCS_CALIBRATED) << "the pad came back: so did its calibration";
    EXPECT_NEAR(tracker->getBias().y, bias.y, 1e-5f);
    report(first, SDL_SENSOR_ACCEL, seconds, {0.0f, MotionTracker::kGravity, 0.0f});
    for (int reading = 0; reading < 2; ++reading) report(first, SDL_SENSOR_GYRO, seconds += 0.01, bias);
    window.system->update();
    EXPECT_NEAR(tracker->getRate().y, bias.y, 1e-5f);
    EXPECT_NEAR(tracker->getCalibratedRate().y, 0.0f, 1e-5f) << "lying still, it turns nothing";

    first.unplug();
    ASSERT_TRUE(settleOn(0, false));
    second.product = 0x9999;
    ASSERT_TRUE(second.plugIn());
    ASSERT_TRUE(settleOn(1, true));
    const MotionTracker* other = findMotionTracker(pad(1));
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, tracker);
    EXPECT_EQ(other->getCalibrationState(), GCS_UNCALIBRATED);
    EXPECT_EQ(other->getBias().y, 0.0f);
    EXPECT_NEAR(tracker->getBias().y, bias.y, 1e-5f) << "the first pad's waits on its device";
}

// Places go by the kind of pad, not by which VirtualPad object is plugged in. Place 0 is left
// empty for product 0x9999, which gets place 1, and is then filled by second once it carries
// first's product.
TEST_F(SdlReplug, APadOfAnotherKindTakesANewPlaceAndOneOfTheSameKindAFreeOne) {
    ASSERT_TRUE(first.plugIn()) << SDL_GetError();
    ASSERT_TRUE(settleOn(0, true));
    first.unplug();
    ASSERT_TRUE(settleOn(0, false));
    second.product = 0x9999;
    ASSERT_TRUE(second.plugIn());
    ASSERT_TRUE(settleOn(1, true));
    EXPECT_FALSE(pad(0)->isConnected()) << "another kind leaves the unplugged pad's place alone";
    second.unplug();
    // Changed while unplugged, so the new product takes effect at the next plugIn().
    second.product = first.product;
    ASSERT_TRUE(second.plugIn());  // the first pad's kind
    ASSERT_TRUE(settleOn(0, true));
    // Place 1 still counts although its pad has gone.
    EXPECT_EQ(pads(), 2u);
}

// A raw joystick replaced by one of its kind with more buttons, between two updates: a map
// started before fires the new buttons, and the device is counted once.
TEST_F(SdlReplug, ConditionsReadTheCountsOfThePadThatTakesTheirDevice) {
    // As a raw joystick, the device reports the very number of buttons set here, and buttons go by
    // plain number.
    first.gamepad = false;
    first.buttons = 16;
    ASSERT_TRUE(first.plugIn()) << SDL_GetError();
    ASSERT_TRUE(settleOn(0, true));
    JoystickDevice* device = pad(0);
    ASSERT_EQ(device->getNumButtons(), 16u);
    ActionMap map;
    int fired = 0;
    // Button 20 does not exist yet: 16 buttons are numbered 0 to 15. With 24 they run to 23, and
    // the same condition must then work without being registered again.
    map.reg(ACTIONID_FIRE1, new JoystickButtonActionCondition(device, 20, KAM_PRESSED));
    map.subscribeToActionIdV(ACTIONID_FIRE1, [&fired] { ++fired; });
    map.start();
    map.update();

    // No update comes between unplugging and plugging in, so the system may never show the device
    // as disconnected. The wait below therefore looks for the new button count.
    first.unplug();
    first.buttons = 24;
    ASSERT_TRUE(first.plugIn());
    ASSERT_TRUE(window.settle([&] { return device->getNumButtons() == 24u; }));
    EXPECT_EQ(pads(), 1u);
    // Lets the map see button 20 up on the new pad, so that the press after it is a change.
    map.update();
    first.press(20);
    window.system->update();
    map.update();
    EXPECT_EQ(fired, 1);
}

// The map only ever runs while A is held, though the button is lost and pressed again between its
// updates. A replug must not look like a change of the button, however often it happens.
TEST_F(SdlReplug, APadFlappingAThousandTimesStaysOneDeviceHoldingNothing) {
    ASSERT_TRUE(first.plugIn()) << SDL_GetError();
    ASSERT_TRUE(settleOn(0, true));
    JoystickDevice* device = pad(0);
    ActionMap map;
    int fired = 0;
    map.reg(ACTIONID_FIRE1, new JoystickButtonActionCondition(device, GPB_A, KAM_PRESSED_RELEASED));
    map.subscribeToActionIdV(ACTIONID_FIRE1, [&fired] { ++fired; });
    // Held before the map starts, so the starting state gives nothing to fire either.
    first.press(SDL_CONTROLLER_BUTTON_A);
    window.system->update();
    map.start();
    for (int flap = 0; flap < 1000; ++flap) {
        first.unplug();
        ASSERT_TRUE(first.plugIn()) << flap;
        // This update brings in the replugged pad with A up; the one after the press reads A down.
        // Only then does the map look.
        window.system->update();
        first.press(SDL_CONTROLLER_BUTTON_A);
        window.system->update();
        map.update();
    }
    ASSERT_TRUE(settleOn(0, true));
    map.update();
    EXPECT_EQ(pads(), 1u);
    EXPECT_EQ(pad(0), device);
    EXPECT_TRUE(device->isButtonDown(GPB_A));
    EXPECT_EQ(fired, 0) << "no phantom press or release";
    // A real release must still get through, which shows that the zero above did not come from a
    // condition gone dead.
    first.press(SDL_CONTROLLER_BUTTON_A, false);
    window.system->update();
    map.update();
    EXPECT_EQ(fired, 1) << "the release of the button still held";
}

}  // namespace

namespace {

// Two virtual pads join by pressing Start, each becoming its player's pad with its number; the
// first pulled out and plugged back is still its player's.
TEST_F(SdlReplug, TwoPadsJoinByPressingStartAndAReturningPadStaysItsPlayers) {
    second.product = 0x4321;
    ASSERT_TRUE(first.plugIn()) << SDL_GetError();
    ASSERT_TRUE(second.plugIn()) << SDL_GetError();
    ASSERT_TRUE(window.settle([&] { return pads() == 2 && pad(0)->isConnected() && pad(1)->isConnected(); }));
    Players players(2);
    // Lets the players see both pads with Start up before either is pressed.
    players.update(*window.system);
    std::vector<std::size_t> joined;
    // Pressed in the reverse of the list order, so player numbers can be told from places: pad(1)
    // becomes player 0 and pad(0) player 1.
    for (VirtualPad* p : {&second, &first}) {
        p->press(SDL_CONTROLLER_BUTTON_START);
        window.system->update();
        players.update(*window.system);
        // Gathered after each update, as getJoined() does not keep earlier joins.
        joined.insert(joined.end(), players.getJoined().begin(), players.getJoined().end());
    }
    EXPECT_EQ(joined, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(players.ownerOf(pad(1)), 0u) << "the second pad pressed first";
    EXPECT_EQ(players.ownerOf(pad(0)), 1u);
    EXPECT_EQ(findDeviceFeature<PadPlayerIndex>(pad(1))->getPlayerIndex(), 0);

    JoystickDevice* firstPad = pad(0);
    first.unplug();
    ASSERT_TRUE(settleOn(0, false));
    ASSERT_TRUE(first.plugIn());
    ASSERT_TRUE(settleOn(0, true));
    // The players are updated only once the pad is back; its owner and its number, 1, must both
    // have stayed, with no new join.
    players.update(*window.system);
    EXPECT_EQ(pad(0), firstPad);
    EXPECT_EQ(players.ownerOf(firstPad), 1u);
    EXPECT_EQ(findDeviceFeature<PadPlayerIndex>(firstPad)->getPlayerIndex(), 1);
    EXPECT_TRUE(players.getJoined().empty());
}

}  // namespace
