// Loading binding files: what each file binds, the callback, and bad input of every kind.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/action_map.h>
#include <vesk/input/binding_file.h>

#include "actions/format/action_map_file.h"
#include "fake_devices.h"
#include "temp_dir.h"

namespace {

using namespace vesk::input;
using vesk::input::testing::FakeKeyboard;
using vesk::input::testing::TempDir;

// What one binding made by a load amounts to.
struct Bound {
    std::string action;
    // Key and mode are kept as plain numbers, the values behind the enums. A line such as
    // forward=key_w is expected as 17 with mode 1, and the tests below use 0 for continuous, 2 for
    // released and 3 for pressed_released.
    int key;
    int mode;
    bool operator==(const Bound& o) const { return action == o.action && key == o.key && mode == o.mode; }
};

// Lets a failed comparison print a binding in readable form, for example forward=17,1.
std::ostream& operator<<(std::ostream& out, const Bound& b) { return out << b.action << "=" << b.key << "," << b.mode; }

class ActionMapFile : public ::testing::Test {
protected:
    std::string write(const std::string& content) { return temp.write(content); }

    // Loads `fileName` into `map` and returns what the callback saw, in order.
    std::vector<Bound> load(const std::string& fileName, bool* result = nullptr, KeyboardDevice* device = nullptr) {
        // Filled only by the callback, so it holds what this call bound and nothing that was in
        // the map before. A null `device` falls back to the fixture's keyboard, so a test of a
        // null keyboard has to call loadFromFile itself.
        std::vector<Bound> bound;
        const bool ok = ActionMap::loadFromFile(map, fileName, device ? device : &keyboard,
                                                [&](const ConditionConnection& c) { bound.push_back(describe(c)); });
        if (result) *result = ok;
        return bound;
    }
    std::vector<Bound> loadText(const std::string& content, bool* result = nullptr) {
        return load(write(content), result);
    }

    // The cast is unchecked, so this may be used only on connections whose condition is a
    // KeyboardActionCondition.
    static Bound describe(const ConditionConnection& c) {
        const auto* condition = static_cast<const KeyboardActionCondition*>(c.condition());
        return {c.actionId().getName(), condition->getKey(), condition->getMode()};
    }

    // Declaration order matters here. `dir` refers into `temp`, so it must come after it, and
    // `map` comes last so that it is destroyed before the keyboard its conditions point to.
    TempDir temp;
    const std::string& dir = temp.path();
    FakeKeyboard keyboard;
    ActionMap map;
};

// Seven lines give five bindings: the comment line and the none line add nothing. A key without a
// mode gets pressed (1), key and mode names match in upper case too, and the field after the first
// mode on the fire1 line changes nothing.
TEST_F(ActionMapFile, BindsTheExampleFileLineByLine) {
    bool ok = false;
    const auto bound = loadText(
        "#forward=key_up\n"
        "forward=key_w\n"
        "strafe_left=key_a,continuous\n"
        "use=KEY_E,Released\n"
        "pitch_up=key_numpad_8,pressed_released\n"
        "fire1=key_space,pressed,continuous\n"
        "none=key_x\n",
        &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(bound,
              (std::vector<Bound>{
                  {"forward", 17, 1}, {"strafe_left", 30, 0}, {"use", 18, 2}, {"pitch_up", 72, 3}, {"fire1", 57, 1}}));
}

TEST_F(ActionMapFile, SingleLinesBindAsTheRuleSays) {
    // An empty vector means the line is skipped. Spaces, a trailing comma, a capital in the action
    // name or a trailing remark each spoil a line, while in forward=up=key_w the middle part is
    // passed over and key_w still binds.
    const struct {
        const char* line;
        std::vector<Bound> bound;
    } rows[] = {
        {"forward", {}},
        {"forward=", {}},
        {"forward=key_w,", {}},
        {"forward=up=key_w", {{"forward", 17, 1}}},
        {"forward=w", {}},
        {"forward = key_w", {}},
        {"Forward=key_w", {}},
        {"forward=key_w # walk", {}},
        {"   # forward=key_w", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        // Starts as the opposite of the expected result, so a load that never reported one would
        // fail. Lines that bind nothing still give true, because false is kept for files that
        // cannot be read.
        bool ok = false;
        EXPECT_EQ(loadText(row.line, &ok), row.bound);
        EXPECT_TRUE(ok);
    }
}

TEST_F(ActionMapFile, BoundKeysDriveTheirActions) {
    loadText("forward=key_w\n");
    int fired = 0;
    map.subscribeToActionIdV(ACTIONID_FORWARD, [&] { ++fired; });
    keyboard.press(KC_W);
    // The first update sees the key go down and fires; the second sees it still held, which the
    // default pressed mode ignores, so the count stays at 1.
    map.update();
    map.update();
    EXPECT_EQ(fired, 1);
}

TEST_F(ActionMapFile, EmptyAndCommentOnlyFilesBindNothing) {
    for (const char* content : {"", "\n\n\n", "# one\n  # two\n\t\n"}) {
        bool ok = false;
        EXPECT_TRUE(loadText(content, &ok).empty());
        EXPECT_TRUE(ok);
    }
    bool ok = false;
    // Readable but empty and not a regular file, so it must count as a successful load of no
    // lines.
    EXPECT_TRUE(load("/dev/null", &ok).empty());
    EXPECT_TRUE(ok);
}

TEST_F(ActionMapFile, MissingFileOrDirectoryGivesFalse) {
    bool ok = true;
    EXPECT_TRUE(load(dir + "/missing.txt", &ok).empty());
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_TRUE(load(dir, &ok).empty()) << "a directory opens but cannot be read";
    EXPECT_FALSE(ok);
}

TEST_F(ActionMapFile, UnreadableFileGivesFalse) {
    // Permission bits do not stop root, so the load would succeed there and the test could not
    // show anything.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const std::string name = write("forward=key_w\n");
    chmod(name.c_str(), 0);
    bool ok = true;
    EXPECT_TRUE(load(name, &ok).empty());
    EXPECT_FALSE(ok);
}

TEST_F(ActionMapFile, DuplicateLinesBindTwiceInFileOrder) {
    const auto bound = loadText("forward=key_w\nreverse=key_s\nforward=key_w\n");
    EXPECT_EQ(bound, (std::vector<Bound>{{"forward", 17, 1}, {"reverse", 31, 1}, {"forward", 17, 1}}));
}

TEST_F(ActionMapFile, ActionsAsLongAsTheLongestRegisteredByThenBind) {
    // A load cuts action fields past the longest name registered when it starts, and a name
    // registered after one load counts for the next.
    const ActionId longName(4100001, std::string(1000, 'q'));
    // Shares its first 1000 characters with longName. If the cut dropped the last one unnoticed,
    // the second line would wrongly bind to longName.
    const std::string longerName(1001, 'q');
    EXPECT_EQ(loadText(longName.getName() + "=key_w\n" + longerName + "=key_s\n"),
              (std::vector<Bound>{{longName.getName(), 17, 1}}));
    // Constructing the ActionId is what registers the name; the variable itself is not used again.
    const ActionId longer(4100002, longerName);
    EXPECT_EQ(loadText(longerName + "=key_s\n"), (std::vector<Bound>{{longerName, 31, 1}}));
}

TEST_F(ActionMapFile, NullKeyboardReadsTheFileAndBindsNothing) {
    std::vector<Bound> bound;
    // Calls the loader directly because load() would replace the null with the fixture's keyboard.
    // The result is true since the file itself was read.
    EXPECT_TRUE(ActionMap::loadFromFile(map, write("forward=key_w\n"), nullptr,
                                        [&](const ConditionConnection& c) { bound.push_back(describe(c)); }));
    EXPECT_TRUE(bound.empty());
}

TEST_F(ActionMapFile, EmptyCallbackIsFine) {
    // The empty callback must not be called, yet the binding has to be made all the same, which
    // the key press below confirms.
    EXPECT_TRUE(ActionMap::loadFromFile(map, write("forward=key_w\n"), &keyboard, {}));
    keyboard.press(KC_W);
    int fired = 0;
    map.subscribeToActionIdV(ACTIONID_FORWARD, [&] { ++fired; });
    map.update();
    EXPECT_EQ(fired, 1);
}

TEST_F(ActionMapFile, LoadingAddsToTheMapAndStartsOnAStartedOne) {
    // Bound to the same action as the file's line, so a load that replaced bindings instead of
    // adding to them would drop it.
    auto kept = vesk::SharedPtr<ActionCondition>(new KeyboardActionCondition(&keyboard, KC_Q, KAM_PRESSED));
    map.reg(ACTIONID_FORWARD, kept);
    map.start();
    keyboard.press(KC_W);
    loadText("forward=key_w\n");
    map.update();
    int fired = 0;
    map.subscribeToActionIdV(ACTIONID_FORWARD, [&] { ++fired; });
    map.update();
    EXPECT_EQ(fired, 0) << "W was sampled as held when its condition was bound to the started map";
    // Two owners are this test's handle and the map, so the earlier binding survived the load.
    EXPECT_EQ(kept.use_count(), 2);
}

TEST_F(ActionMapFile, LineEndsOfEveryKind) {
    // Every content below must give these two bindings, whether its lines end in LF, CRLF or a
    // lone CR, whether the last line has an end at all, and with a byte order mark and a blank
    // line added.
    const std::vector<Bound> both{{"forward", 17, 1}, {"reverse", 31, 0}};
    for (const char* content :
         {"forward=key_w\nreverse=key_s,continuous\n", "forward=key_w\r\nreverse=key_s,continuous\r\n",
          "forward=key_w\rreverse=key_s,continuous\r", "forward=key_w\nreverse=key_s,continuous",
          // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): the split only ends the \x escape
          "\xEF\xBB\xBF"
          "forward=key_w\r\n\r\nreverse=key_s,continuous"}) {
        SCOPED_TRACE(content);
        EXPECT_EQ(loadText(content), both);
    }
}

TEST_F(ActionMapFile, ByteOrderMarkCountsOnlyAtTheStart) {
    // On the second line the mark is ordinary text, so the action name no longer matches forward.
    EXPECT_TRUE(loadText("\n\xEF\xBB\xBF"
                         "forward=key_w\n")
                    .empty());
}

TEST_F(ActionMapFile, BinaryAndHugeLinesAreJustLinesThatBindNothing) {
    // The explicit length keeps the embedded NUL: 13 characters of binding, the NUL and the line
    // feed make 15. With the NUL attached, the key name does not match key_w.
    std::string binary("forward=key_w\0\n", 15);
    binary += std::string("\0\xFF\xFE=,#\0", 7) + "\n" + std::string(3 * 1024 * 1024, 'x') + "=key_w\n" +
              std::string(200000, '=') + "\nreverse=key_s";
    // The good line comes last, so it binds only if the reader got through the NULs, the 3 MiB
    // line and the 200000 equals signs without stopping or losing its place.
    EXPECT_EQ(loadText(binary), (std::vector<Bound>{{"reverse", 31, 1}}));
}

TEST_F(ActionMapFile, ThrowingCallbackLeavesEarlierBindings) {
    const std::string name = write("forward=key_w\nreverse=key_s\nuse=key_e\n");
    int calls = 0;
    EXPECT_THROW(ActionMap::loadFromFile(map, name, &keyboard,
                                         [&](const ConditionConnection&) {
                                             // Thrown on the second binding, so the use line is
                                             // never reached. The loader lets the exception
                                             // through to its caller.
                                             if (++calls == 2) throw std::runtime_error("callback");
                                         }),
                 std::runtime_error);
    // All three keys go down, so any binding that exists will fire and the count shows exactly how
    // many were made.
    keyboard.press(KC_W);
    keyboard.press(KC_S);
    keyboard.press(KC_E);
    int fired = 0;
    for (const ActionId& id : {ACTIONID_FORWARD, ACTIONID_REVERSE, ACTIONID_USE})
        map.subscribeToActionIdV(id, [&] { ++fired; });
    map.update();
    EXPECT_EQ(fired, 2) << "the second binding was made before its callback threw";
}

// A stream whose reads fail after the first `good` bytes.
class FailingBuffer : public std::streambuf {
public:
    FailingBuffer(std::string data, std::size_t good) : m_data(std::move(data)), m_good(good) {}

protected:
    // The first call hands out the good bytes as one block and the next one throws. std::istream
    // catches that and sets badbit, so the code reading the stream meets a failed stream and no
    // exception. It returns the first character, so the data must not be empty and `good` must be
    // at least 1.
    int_type underflow() override {
        if (m_done) throw std::ios_base::failure("read error");
        m_done = true;
        setg(&m_data[0], &m_data[0], &m_data[0] + std::min(m_good, m_data.size()));
        return traits_type::to_int_type(m_data[0]);
    }

private:
    std::string m_data;
    std::size_t m_good;
    bool m_done = false;
};

TEST_F(ActionMapFile, ReadErrorEndsTheLoadWithFalseAndKeepsWhatWasBound) {
    const std::string content = "forward=key_w\nreverse=key_s\nuse=key_e\n";
    // The offset of use is 28, two lines of 14 bytes each, so the failure falls exactly after the
    // second complete line.
    FailingBuffer buffer(content, content.find("use"));
    std::istream in(&buffer);
    std::vector<Bound> bound;
    EXPECT_FALSE(
        detail::loadBindings(map, in, &keyboard, [&](const ConditionConnection& c) { bound.push_back(describe(c)); }));
    EXPECT_EQ(bound, (std::vector<Bound>{{"forward", 17, 1}, {"reverse", 31, 1}}));

    // The loader onto every device ends the same way.
    FailingBuffer again(content, content.find("use"));
    std::istream in2(&again);
    ActionMap other;
    BindingDevices devices;
    devices.keyboard = &keyboard;
    bound.clear();
    EXPECT_FALSE(
        loadBindings(other, in2, devices, [&](const ConditionConnection& c) { bound.push_back(describe(c)); }));
    EXPECT_EQ(bound, (std::vector<Bound>{{"forward", 17, 1}, {"reverse", 31, 1}}));
}

TEST_F(ActionMapFile, LineReaderNumbersLinesAsAnEditorDoes) {
    std::istringstream in("a\r\nb\n\nc\rd");
    std::vector<std::string> lines;
    std::vector<std::size_t> numbers;
    EXPECT_TRUE(forEachFileLine(in, [&](std::string_view text, std::size_t n) {
        // Copied into a string, since a string_view does not own its text.
        lines.emplace_back(text);
        numbers.push_back(n);
    }));
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "", "c", "d"}));
    EXPECT_EQ(numbers, (std::vector<std::size_t>{1, 2, 3, 4, 5}));

    // Each kind of line end is found again once passed, however the kinds alternate.
    std::istringstream mixed("a\rb\nc\rd\ne\r\nf\r\rg");
    lines.clear();
    EXPECT_TRUE(forEachFileLine(mixed, [&](std::string_view text, std::size_t) { lines.emplace_back(text); }));
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "", "g"}));

    // Explaining numbers them the same.
    std::istringstream again("a\r\nb\n\nforward=key_w\rd");
    std::vector<std::pair<std::size_t, BindingLineOutcome>> explained;
    EXPECT_TRUE(explainBindingFile(
        again, [&](const BindingLineExplanation& line, std::size_t n) { explained.emplace_back(n, line.outcome); }));
    EXPECT_EQ(explained,
              (std::vector<std::pair<std::size_t, BindingLineOutcome>>{
                  {1, BLO_NO_EQUALS}, {2, BLO_NO_EQUALS}, {3, BLO_BLANK}, {4, BLO_BINDS}, {5, BLO_NO_EQUALS}}));
}

TEST_F(ActionMapFile, SaveIsNotSupported) {
    const std::string name = dir + "/saved.txt";
    EXPECT_FALSE(ActionMap::saveToFile(map, name));
    // A refused save must not leave an empty file behind either.
    EXPECT_NE(access(name.c_str(), F_OK), 0);
}

}  // namespace
