// The keyboard and character generators: change detection, order, device changes, exceptions.
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/event_generators.h>

#include "fake_devices.h"

namespace {

using namespace vesk::input;
using namespace vesk::input::testing;

// Logs "down 30 @A" and "up 30 @B" style entries, naming the device by a letter.
struct KeyLog {
    // The callbacks capture this, so the log must not be moved or copied once it has subscribed.
    explicit KeyLog(KeyboardEventGenerator& generator) {
        generator.subscribeToKeyDown([this](const KeyboardEvent& e) { entries.push_back(entry("down", e)); });
        generator.subscribeToKeyUp([this](const KeyboardEvent& e) { entries.push_back(entry("up", e)); });
    }
    std::string entry(const char* what, const KeyboardEvent& e) {
        // Devices are compared by address; a and b must be set before the first event, or the
        // entry ends in "?".
        const char* device = e.device == a ? "A" : e.device == b ? "B" : "?";
        return std::string(what) + " " + std::to_string(e.keyCode) + " @" + device;
    }
    std::vector<std::string> take() {
        std::vector<std::string> taken;
        taken.swap(entries);
        return taken;
    }
    std::vector<std::string> entries;
    const InputDevice* a = nullptr;
    const InputDevice* b = nullptr;
};

struct KeyboardGenerator : ::testing::Test {
    // The letters are set before anything is polled, so the first events already carry a name.
    void SetUp() override {
        log.a = &keyboardA;
        log.b = &keyboardB;
        generator.attachDevice(&keyboardA);
    }
    FakeKeyboard keyboardA, keyboardB;
    KeyboardEventGenerator generator;
    // The log subscribes while it is being built, so the generator has to be declared, and
    // therefore constructed, before it.
    KeyLog log{generator};
};

TEST_F(KeyboardGenerator, ReportsHeldKeysOnceInAscendingOrder) {
    // Space is pressed first, but A has the lower code, 30 against 57, and is reported first.
    keyboardA.press(KC_SPACE);
    keyboardA.press(KC_A);
    generator.update();
    EXPECT_EQ(log.take(), (std::vector<std::string>{"down 30 @A", "down 57 @A"}));
    generator.update();
    EXPECT_TRUE(log.take().empty());
    keyboardA.release(KC_A);
    generator.update();
    EXPECT_EQ(log.take(), std::vector<std::string>{"up 30 @A"});
}

TEST_F(KeyboardGenerator, AsksEveryCodeFrom0To255InOrder) {
    std::vector<int> asked;
    // The hook sees each query as it is made. No key is held, so this also shows that all 256
    // codes are asked when there is nothing to report.
    keyboardA.onQuery = [&](KeyCode key) { asked.push_back(key); };
    generator.update();
    ASSERT_EQ(asked.size(), 256u);
    for (int code = 0; code < 256; ++code) EXPECT_EQ(asked[code], code);
}

TEST_F(KeyboardGenerator, KeyPressedAndReleasedBetweenUpdatesIsNeverSeen) {
    generator.update();
    // The generator compares the state at one update with the state at the last. W is up at both,
    // so the press in between leaves no trace.
    keyboardA.press(KC_W);
    keyboardA.release(KC_W);
    generator.update();
    EXPECT_TRUE(log.take().empty());
}

TEST_F(KeyboardGenerator, WithoutADeviceDoesNothing) {
    // The first call returns the device and clears it; the second finds none and returns null.
    EXPECT_EQ(generator.detachDevice(), &keyboardA);
    EXPECT_EQ(generator.detachDevice(), nullptr);
    keyboardA.press(KC_W);
    generator.update();
    EXPECT_EQ(keyboardA.queries, 0);
    EXPECT_TRUE(log.take().empty());
}

TEST_F(KeyboardGenerator, KeyStatesSurviveAChangeOfDevice) {
    keyboardA.press(KC_A);
    keyboardB.press(KC_B);
    generator.update();
    log.take();
    generator.attachDevice(&keyboardB);
    generator.update();
    // Key 30 was recorded as down from keyboard A, and B does not hold it, so the release is
    // reported with B as its device. Key 48, held on B, is new and follows in code order.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"up 30 @B", "down 48 @B"}));
}

TEST_F(KeyboardGenerator, ThrowingSubscriberGetsTheSameChangeAgain) {
    bool fail = true;
    // This runs after the log's own subscriber, which was added first, so the press is logged even
    // in the update that throws.
    generator.subscribeToKeyDown([&](const KeyboardEvent& e) {
        if (fail && e.keyCode == KC_A) throw std::runtime_error("subscriber");
    });
    keyboardA.press(KC_A);
    keyboardA.press(KC_SPACE);
    EXPECT_THROW(generator.update(), std::runtime_error);
    EXPECT_EQ(log.take(), std::vector<std::string>{"down 30 @A"});
    // Codes 0 to 30 make 31 queries, the last of them for the key whose subscriber threw.
    EXPECT_EQ(keyboardA.queries, 31) << "higher codes are not polled";
    fail = false;
    generator.update();
    // The failed press was not recorded, so it comes again. Space, which the first update did not
    // reach, is reported now for the first time.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"down 30 @A", "down 57 @A"}));
}

TEST_F(KeyboardGenerator, SubscriberThatDetachesTheDeviceEndsTheUpdate) {
    generator.subscribeToKeyDown([&](const KeyboardEvent&) { generator.detachDevice(); });
    keyboardA.press(KC_A);
    keyboardA.press(KC_SPACE);
    generator.update();
    // The device is detached while code 30 is being handled, so the count stops at 31 and Space,
    // at 57, is not asked about.
    EXPECT_EQ(keyboardA.queries, 31);
    EXPECT_EQ(log.take(), std::vector<std::string>{"down 30 @A"});
}

TEST_F(KeyboardGenerator, DisconnectedSubscribersAreNotCalled) {
    int calls = 0;
    Connection connection = generator.subscribeToKeyDown([&](const KeyboardEvent&) { ++calls; });
    // Disconnecting before the press means that the update finds a real change but has no one here
    // to tell.
    connection.disconnect();
    keyboardA.press(KC_A);
    generator.update();
    EXPECT_EQ(calls, 0);
}

TEST(CharacterEventGenerator, DeliversEachStringWholeInOrder) {
    FakeCharacterDevice text;
    CharacterEventGenerator generator;
    std::vector<std::string> got;
    generator.subscribeToChar([&](const std::string& s) { got.push_back(s); });
    text.type("a");
    text.type("bc");
    // Without a device nothing is read, and the text stays pending in the fake until one is
    // attached.
    generator.update();
    EXPECT_TRUE(got.empty()) << "no device yet";
    generator.attachDevice(&text);
    generator.update();
    EXPECT_EQ(got, (std::vector<std::string>{"a", "bc"}));
    // Two calls return the strings and a third finds nothing more, which ends the loop. The next
    // update, with no text waiting, costs one call, making 4.
    EXPECT_EQ(text.calls, 3);
    generator.update();
    EXPECT_EQ(text.calls, 4);
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(generator.detachDevice(), &text);
    EXPECT_EQ(generator.detachDevice(), nullptr);
}

TEST(CharacterEventGenerator, StringWhoseSubscriberThrowsIsLostTheRestWaits) {
    FakeCharacterDevice text;
    CharacterEventGenerator generator;
    generator.attachDevice(&text);
    std::vector<std::string> got;
    generator.subscribeToChar([&](const std::string& s) {
        if (s == "boom") throw std::runtime_error("subscriber");
        got.push_back(s);
    });
    text.type("boom");
    text.type("next");
    // The string is taken from the device before the subscriber sees it, so "boom" cannot come
    // back. "next" was not yet taken and arrives with the following update, unlike key changes,
    // which are repeated after a throw.
    EXPECT_THROW(generator.update(), std::runtime_error);
    generator.update();
    EXPECT_EQ(got, std::vector<std::string>{"next"});
}

TEST(CharacterEventGenerator, SubscriberThatDetachesTheDeviceEndsTheUpdate) {
    FakeCharacterDevice text;
    CharacterEventGenerator generator;
    generator.attachDevice(&text);
    generator.subscribeToChar([&](const std::string&) { generator.detachDevice(); });
    text.type("a");
    text.type("b");
    generator.update();
    // One call took "a"; after the detach no further read is made, so "b" is still pending in the
    // device.
    EXPECT_EQ(text.calls, 1);
    EXPECT_EQ(text.pending.size(), 1u);
}

}  // namespace
