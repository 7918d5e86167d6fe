// tests/reliability/hostile_files_test.cpp
// Files no player should write, and some they will: each loads, throws nothing, and binds exactly
// what its valid lines say. CTest's timeout stands guard against a hang.
#include <dirent.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/action_map.h>

#include "fake_devices.h"
#include "temp_dir.h"

namespace {

using namespace vesk::input;
using vesk::input::testing::FakeKeyboard;
using vesk::input::testing::TempDir;

struct Loaded {
    bool result = false;
    std::vector<std::string> bound;  // "action key mode"
};

Loaded load(const std::string& fileName) {
    FakeKeyboard keyboard;
    ActionMap map;
    Loaded loaded;
    loaded.result = ActionMap::loadFromFile(map, fileName, &keyboard, [&](const ConditionConnection& c) {
        const auto* condition = static_cast<const KeyboardActionCondition*>(c.condition());
        loaded.bound.push_back(c.actionId().getName() + " " + std::to_string(condition->getKey()) + " " +
                               std::to_string(condition->getMode()));
    });
    return loaded;
}

struct HostileFiles : ::testing::Test {
    TempDir dir;
};

TEST_F(HostileFiles, SixtyFourMebibyteLine) {
    std::string content(64u << 20, 'k');
    content += "\nforward=key_w\n";
    const Loaded loaded = load(dir.write(content));
    EXPECT_TRUE(loaded.result);
    EXPECT_EQ(loaded.bound, std::vector<std::string>{"forward 17 1"});
}

TEST_F(HostileFiles, AMillionLinesOfWhichOneBinds) {
    std::string content;
    content.reserve(1000000 * 12);
    for (int i = 0; i < 1000000; ++i) content += i == 654321 ? "use=key_e,released\n" : "forward=kw\n";
    const Loaded loaded = load(dir.write(content));
    EXPECT_TRUE(loaded.result);
    EXPECT_EQ(loaded.bound, std::vector<std::string>{"use 18 2"});
}

TEST_F(HostileFiles, BareCarriageReturnsEndLines) {
    const Loaded loaded = load(dir.write("forward=key_w\rreverse=key_s,continuous\r\rbogus\r"));
    EXPECT_EQ(loaded.bound, (std::vector<std::string>{"forward 17 1", "reverse 31 0"}));
}

TEST_F(HostileFiles, HighBytesAndNulBytes) {
    std::string content(4096, '\xFF');
    content += "\nforward=key_w\n";
    content += std::string("\0\0\0=\0,\0\n", 9);
    content += std::string("use=key_e\0\n", 11);  // the NUL is part of the key name
    content += "fire1=key_\xFF\n";
    content += "reverse=key_s";
    const Loaded loaded = load(dir.write(content));
    EXPECT_TRUE(loaded.result);
    EXPECT_EQ(loaded.bound, (std::vector<std::string>{"forward 17 1", "reverse 31 1"}));
}

TEST_F(HostileFiles, DevNullAndADirectory) {
    const Loaded devNull = load("/dev/null");
    EXPECT_TRUE(devNull.result);
    EXPECT_TRUE(devNull.bound.empty());
    const Loaded directory = load(dir.path());
    EXPECT_FALSE(directory.result);
    EXPECT_TRUE(directory.bound.empty());
}

TEST_F(HostileFiles, ByteOrderMarkBeforeTheFirstLine) {
    const Loaded loaded =
        load(dir.write("\xEF\xBB\xBF"
                       "forward=key_w\r\n"));
    EXPECT_EQ(loaded.bound, std::vector<std::string>{"forward 17 1"});
}

int openDescriptors() {
    int count = 0;
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (readdir(fds) != nullptr) ++count;
        closedir(fds);
    }
    return count;
}

TEST_F(HostileFiles, ThrowingCallbackClosesTheFileAndKeepsWhatWasBound) {
    const std::string name = dir.write("forward=key_w\nreverse=key_s\nuse=key_e\nfire1=key_space\n");
    FakeKeyboard keyboard;
    ActionMap map;
    const int before = openDescriptors();
    int calls = 0;
    EXPECT_THROW(ActionMap::loadFromFile(map, name, &keyboard,
                                         [&](const ConditionConnection&) {
                                             if (++calls == 3) throw std::runtime_error("third");
                                         }),
                 std::runtime_error);
    EXPECT_EQ(openDescriptors(), before);
    // The first two stay, and so does the third: it was bound before its callback ran.
    keyboard.press(KC_W);
    keyboard.press(KC_S);
    keyboard.press(KC_E);
    keyboard.press(KC_SPACE);
    std::vector<std::string> fired;
    for (const ActionId& id : {ACTIONID_FORWARD, ACTIONID_REVERSE, ACTIONID_USE, ACTIONID_FIRE1})
        map.subscribeToActionIdV(id, [&fired, id] { fired.push_back(id.getName()); });
    map.update();
    EXPECT_EQ(fired, (std::vector<std::string>{"forward", "reverse", "use"}));
    // And the map goes on working: a further load adds the rest.
    EXPECT_TRUE(ActionMap::loadFromFile(map, name, &keyboard, {}));
}

}  // namespace
