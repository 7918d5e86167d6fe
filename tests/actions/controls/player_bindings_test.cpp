// The player's file: loaded over the defaults by kind, saved as what differs, read back exactly.
#include <vesk/input/player_bindings.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/interactions.h>

#include "fake_devices.h"
#include "temp_dir.h"

namespace vesk {
namespace input {
namespace {

using testing::BrokenBuffer;
using testing::FakeJoystick;
using testing::FakeKeyboard;
using testing::FakeMouse;
using testing::TempDir;

const char* const kDefaults =
    "forward=key_w,continuous\n"
    "use=key_e\n"
    "use=pad_x\n"
    "fire1=key_lcontrol\n"
    "fire1=mouse_left\n"
    "fire1=pad_right_trigger\n";

// Every described binding as "action=text", by action, then keyboard, mouse and gamepad, each
// kind in binding order: what a player's file can say about a map, compared whole.
std::vector<std::string> bindingsOf(const ActionMap& map) {
    std::vector<std::string> lines;
    for (const ActionMap::ActionBindings& action : map.listBindings()) {
        for (InputDeviceType kind : {IDT_KEYBOARD, IDT_MOUSE, IDT_JOYSTICK}) {
            for (const ActionMap::BindingInfo& binding : action.bindings) {
                if (binding.described && binding.description.controls.at(0).deviceType() == kind)
                    lines.push_back(action.id.getName() + "=" + binding.description.text);
            }
        }
    }
    return lines;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

const std::string kHeader = "# The player's bindings: only what differs from the game's defaults.\n";

class PlayerBindingsTest : public ::testing::Test {
protected:
    // A fresh map holding the defaults; `text` stands for the game's default binding file.
    void loadDefaults(ActionMap& into, const std::string& text = kDefaults) {
        std::istringstream in(text);
        ASSERT_TRUE(loadBindings(into, in, devices));
    }
    bool loadPlayer(ActionMap& into, PlayerBindings& bindings, const std::string& text) {
        std::istringstream in(text);
        return bindings.load(into, in, devices);
    }
    std::string saved(const ActionMap& from, const PlayerBindings& bindings) {
        std::ostringstream out;
        EXPECT_TRUE(bindings.save(from, out));
        return out.str();
    }

    FakeKeyboard keyboard;
    FakeMouse mouse;
    FakeJoystick pad0{16, 6, 1};
    FakeJoystick pad1{16, 6, 1};
    BindingDevices devices{&keyboard, &mouse, {&pad0, &pad1}, nullptr};
    ActionMap map;
    PlayerBindings player;
};

TEST_F(PlayerBindingsTest, EachKindTheFileNamesIsReplacedAndEverythingElseKept) {
    loadDefaults(map);
    int fired = 0;
    map.subscribeToActionIdV(ACTIONID_FIRE1, [&] { ++fired; });
    ASSERT_TRUE(loadPlayer(map, player,
                           "fire1=key_f\n"
                           "fire1=key_g,released\n"
                           "use=pad_none\n"
                           "bogus line\n"
                           "forward=key_nonsense\n"));
    EXPECT_EQ(bindingsOf(map), (std::vector<std::string>{
                                   "forward=key_w,continuous",
                                   "use=key_e,pressed",
                                   "fire1=key_f,pressed",
                                   "fire1=key_g,released",
                                   "fire1=mouse_left,pressed",
                                   "fire1=pad_right_trigger,continuous,0.2",
                                   "fire1=pad_right_trigger,continuous,0.2",
                               }));
    keyboard.press(KC_F);  // the subscriber from before the load sees the player's key
    map.update();
    EXPECT_EQ(fired, 1);
}

TEST_F(PlayerBindingsTest, SavesOnlyTheKindsThatDifferFromTheDefaults) {
    loadDefaults(map);
    EXPECT_EQ(player.load(map, "/nonexistent/player.txt", devices), PFR_MISSING);
    EXPECT_EQ(saved(map, player), kHeader);

    map.rebind(ACTIONID_USE, IDT_KEYBOARD,
               {SharedPtr<ActionCondition>(new KeyboardActionCondition(&keyboard, KC_R, KAM_RELEASED))});
    map.rebind(ACTIONID_FIRE1, IDT_MOUSE, {});
    EXPECT_TRUE(player.isChanged(map, ACTIONID_USE));
    EXPECT_FALSE(player.isChanged(map, ACTIONID_FORWARD));
    EXPECT_EQ(saved(map, player), kHeader + "use=key_r,released\nfire1=mouse_none\n");

    // Put back as it was, a choice is no choice any more: a later default will reach it.
    map.rebind(ACTIONID_USE, IDT_KEYBOARD,
               {SharedPtr<ActionCondition>(new KeyboardActionCondition(&keyboard, KC_E, KAM_PRESSED))});
    EXPECT_FALSE(player.isChanged(map, ACTIONID_USE));
    EXPECT_EQ(saved(map, player), kHeader + "fire1=mouse_none\n");
}

TEST_F(PlayerBindingsTest, NewDefaultsOfALaterVersionReachWhatThePlayerDidNotChange) {
    loadDefaults(map);
    player.load(map, "/nonexistent/player.txt", devices);
    map.rebind(ACTIONID_FORWARD, IDT_KEYBOARD,
               {SharedPtr<ActionCondition>(new KeyboardActionCondition(&keyboard, KC_UP, KAM_CONTINUOUS))});
    const std::string file = saved(map, player);

    ActionMap later;
    loadDefaults(later, "forward=key_w,continuous\nuse=key_q\nfire1=key_rcontrol\n");
    PlayerBindings laterPlayer;
    ASSERT_TRUE(loadPlayer(later, laterPlayer, file));
    EXPECT_EQ(bindingsOf(later), (std::vector<std::string>{"forward=key_up,continuous", "use=key_q,pressed",
                                                           "fire1=key_rcontrol,pressed"}));
}

TEST_F(PlayerBindingsTest, ChoicesForAKindWithoutADeviceAreWrittenAgainAsRead) {
    devices.gamepads.clear();  // the pad is not plugged in at this start
    loadDefaults(map);
    ASSERT_TRUE(loadPlayer(map, player, "use=pad_b\nfire1=pad_none\n"));
    EXPECT_EQ(saved(map, player), kHeader + "use=pad_b,pressed\nfire1=pad_none\n");
}

// A valid line that the devices at this start cannot bind (no pad plugged in, no clock for a
// timed interaction) replaces nothing, and the next save writes it again as it was read.
TEST_F(PlayerBindingsTest, ALineTheDevicesCannotBindKeepsTheDefaultsAndIsWrittenBackAsRead) {
    const struct {
        const char* what;
        std::string file;
        std::vector<std::string> bound;  // the keyboard's bindings of the action after the load
        std::string saved;
    } rows[] = {
        {"a composite with a pad part",
         "forward=axis(key_a,pad_dpad_right)\n",
         {"forward=key_w,continuous"},
         "forward=axis(key_a,continuous,pad_dpad_right,continuous)\n"},
        {"a hold without a clock", "use=hold(key_f,1)\n", {"use=key_e,pressed"}, "use=hold(key_f,continuous,1)\n"},
        {"a chord with a pad modifier",
         "use=chord(key_f,pad_b)\n",
         {"use=key_e,pressed"},
         "use=chord(key_f,pressed,pad_b,continuous)\n"},
        {"beside a line that binds",
         "use=key_r\nuse=hold(key_f,1)\n",
         {"use=key_r,pressed"},
         "use=key_r,pressed\nuse=hold(key_f,continuous,1)\n"},
    };
    FrameClock clock;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const ActionId action = explainBindingLine(row.file).action;
        const auto keysOf = [&](const ActionMap& of) {
            std::vector<std::string> keys;
            for (const std::string& line : bindingsOf(of))
                if (line.rfind(action.getName() + "=key_", 0) == 0) keys.push_back(line);
            return keys;
        };
        BindingDevices atHand = devices;
        atHand.gamepads.clear();
        ActionMap defaults;
        loadDefaults(defaults);
        PlayerBindings bindings;
        std::istringstream in(row.file);
        ASSERT_TRUE(bindings.load(defaults, in, atHand));
        EXPECT_EQ(keysOf(defaults), row.bound);
        EXPECT_EQ(saved(defaults, bindings), kHeader + row.saved);
        EXPECT_TRUE(bindings.isChanged(defaults, action));

        // With the pad and the clock there, the saved file binds the line.
        BindingDevices all = devices;
        all.clock = &clock;
        ActionMap next;
        loadDefaults(next);
        PlayerBindings nextBindings;
        std::istringstream again(saved(defaults, bindings));
        ASSERT_TRUE(nextBindings.load(next, again, all));
        EXPECT_EQ(saved(next, nextBindings), kHeader + row.saved);

        // Chosen again in the menu, the kind is saved as the map holds it.
        defaults.rebind(action, IDT_KEYBOARD, conditionsFromLine(action.getName() + "=key_j", devices).conditions);
        EXPECT_EQ(saved(defaults, bindings), kHeader + action.getName() + "=key_j,pressed\n");
    }
}

// The gamepad bindings of `action` on one pad, as texts in binding order.
std::vector<std::string> onPad(const ActionMap& map, const ActionId& action, const JoystickDevice& pad) {
    std::vector<std::string> texts;
    for (const ActionMap::ActionBindings& listed : map.listBindings()) {
        if (listed.id != action) continue;
        for (const ActionMap::BindingInfo& binding : listed.bindings)
            if (binding.device == &pad) texts.push_back(binding.description.text);
    }
    return texts;
}

// Two pads whose players chose differently: each pad's own lines, under `[pad N]`, and only
// then; what is saved reads back onto the same pads.
TEST_F(PlayerBindingsTest, PadsThatDifferAreWrittenPerPadAndReadBackOntoTheirOwnPad) {
    using Texts = std::vector<std::string>;
    const Texts x{"pad_x,pressed"}, y{"pad_y,pressed"}, b{"pad_b,pressed"};
    const struct {
        const char* what;
        std::string file;
        Texts first, second;  // `use` on each pad after the load
        std::string saved;
    } rows[] = {
        {"the second pad's choice", "[pad 2]\nuse=pad_y\n", x, y, "[pad 2]\nuse=pad_y,pressed\n"},
        {"a pad emptied under a choice for every pad",
         "use=pad_b\n[pad 1]\nuse=pad_none\n",
         {},
         b,
         "[pad 1]\nuse=pad_none\n[pad 2]\nuse=pad_b,pressed\n"},
        {"a key line under a pad's", "[ PAD 2 ]\nuse=key_r\nuse=pad_y\n", x, y,
         "use=key_r,pressed\n[pad 2]\nuse=pad_y,pressed\n"},
        {"a pad not at hand", "[pad 3]\nuse=pad_y\n", x, x, "[pad 3]\nuse=pad_y,pressed\n"},
        {"a pad's choice put back to the default", "[pad 2]\nuse=pad_x\n", x, x, ""},
        {"every pad the same", "[pad 1]\nuse=pad_y\n[pad 2]\nuse=pad_y\n", y, y, "use=pad_y,pressed\n"},
        {"no pad 0", "[pad 0]\nuse=pad_y\n", y, y, "use=pad_y,pressed\n"},
        {"a section for another action", "[pad 2]\nfire1=pad_a\n", x, x, "[pad 2]\nfire1=pad_a,pressed\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ActionMap defaults;
        loadDefaults(defaults);
        PlayerBindings bindings;
        ASSERT_TRUE(loadPlayer(defaults, bindings, row.file));
        EXPECT_EQ(onPad(defaults, ACTIONID_USE, pad0), row.first);
        EXPECT_EQ(onPad(defaults, ACTIONID_USE, pad1), row.second);
        const std::string file = saved(defaults, bindings);
        EXPECT_EQ(file, kHeader + row.saved);

        ActionMap next;
        loadDefaults(next);
        PlayerBindings nextBindings;
        ASSERT_TRUE(loadPlayer(next, nextBindings, file));
        EXPECT_EQ(bindingsOf(next), bindingsOf(defaults));
        EXPECT_EQ(onPad(next, ACTIONID_USE, pad1), row.second);
        EXPECT_EQ(saved(next, nextBindings), file);
    }
}

// The report counts the conditions a line bound: one per pad for a line for every pad, one for a
// line under `[pad N]`, which binds that pad's only, none when that pad is not at hand.
TEST_F(PlayerBindingsTest, TheReportCountsWhatALineUnderAPadBinds) {
    FakeJoystick pad2{16, 6, 1};
    const BindingDevices three{&keyboard, &mouse, {&pad0, &pad1, &pad2}, nullptr};
    const struct {
        const char* file;
        std::size_t line;
        std::size_t bindings;
    } rows[] = {
        {"use=pad_y\n", 1, 3},
        {"[pad 3]\nuse=pad_y\n", 2, 1},
        {"[pad 1]\nuse=pad_y\nuse=pad_b\n", 3, 1},
        {"[pad 2]\nuse=key_r\n", 2, 1},
        {"[pad 5]\nuse=pad_y\n", 2, 0},
        {"[pad 2]\nuse=vector(pad_dpad_up,pad_dpad_down,pad_dpad_left,pad_dpad_right)\n", 2, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        ActionMap defaults;
        loadDefaults(defaults);
        PlayerBindings bindings;
        std::istringstream in(row.file);
        LoadReport report;
        ASSERT_TRUE(bindings.load(defaults, in, three, report));
        const auto line = std::find_if(report.lines.begin(), report.lines.end(),
                                       [&](const LoadReportLine& l) { return l.number == row.line; });
        ASSERT_NE(line, report.lines.end());
        EXPECT_EQ(line->bindings, row.bindings);
        std::size_t total = 0;
        for (const LoadReportLine& l : report.lines) total += l.bindings;
        EXPECT_EQ(report.bindings, total);
    }
}

// The second pad's player picks another button in the menu: only that pad's binding changes,
// and the file says so for that pad.
TEST_F(PlayerBindingsTest, AChoiceMadeOnOnePadIsSavedForThatPadAlone) {
    loadDefaults(map);
    ASSERT_EQ(player.load(map, "/nonexistent/player.txt", devices), PFR_MISSING);
    for (const ActionMap::ActionBindings& listed : map.listBindings(BindingDevices{nullptr, nullptr, {&pad1}})) {
        if (listed.id != ACTIONID_FIRE1) continue;
        for (const ActionMap::BindingInfo& binding : listed.bindings)
            map.replace(binding.connection, conditionsFromLine("fire1=pad_left_trigger", devices).conditions.at(1));
    }
    EXPECT_TRUE(player.isChanged(map, ACTIONID_FIRE1));
    EXPECT_FALSE(player.isChanged(map, ACTIONID_USE));
    EXPECT_EQ(saved(map, player), kHeader + "[pad 2]\nfire1=pad_left_trigger,continuous,0.2\n");

    // A plain loader reads past the pad's line and binds what follows on every pad.
    std::istringstream file(saved(map, player));
    ActionMap plain;
    ASSERT_TRUE(loadBindings(plain, file, devices));
    EXPECT_EQ(onPad(plain, ACTIONID_FIRE1, pad0), (std::vector<std::string>{"pad_left_trigger,continuous,0.2"}));

    // With one pad nothing is per pad: the pad's choice is the choice.
    devices.gamepads = {&pad1};
    ActionMap single;
    loadDefaults(single);
    PlayerBindings one;
    ASSERT_EQ(one.load(single, "/nonexistent/player.txt", devices), PFR_MISSING);
    single.rebind(ACTIONID_FIRE1, IDT_JOYSTICK, conditionsFromLine("fire1=pad_left_trigger", devices).conditions);
    EXPECT_EQ(saved(single, one), kHeader + "fire1=pad_left_trigger,continuous,0.2\n");
}

// Every control name with every mode, dead zones and the numbered names: what is saved reads
// back to exactly the same bindings.
TEST_F(PlayerBindingsTest, WhatIsSavedReadsBackToExactlyTheSameBindings) {
    std::vector<std::string> names = controlNames();
    for (const char* numbered :
         {"pad_button_0", "pad_button_255", "pad_axis_7_positive", "pad_axis_0_negative", "pad_axis_3", "pad_stick_0_1",
          "pad_hat_0_up", "pad_hat_2_left_down", "pad_hat_255_right_up"})
        names.emplace_back(numbered);
    const std::vector<std::string> suffixes{"",
                                            ",continuous",
                                            ",pressed",
                                            ",released",
                                            ",pressed_released",
                                            ",continuous,0",
                                            ",pressed,0.35",
                                            ",continuous,0.999"};
    const ActionId actions[] = {ACTIONID_FORWARD, ACTIONID_USE, ACTIONID_FIRE1, ACTIONID_PITCH_UP};
    std::size_t made = 0;
    std::set<std::string> texts;  // a binding twice in one action is saved once, so none is made twice
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (const std::string& suffix : suffixes) {
            LineConditions conditions = conditionsFromLine(actions[i % 4].getName() + "=" + names[i] + suffix, devices);
            if (!texts.insert(actions[i % 4].getName() + conditions.explanation.binding.text).second) continue;
            for (const auto& condition : conditions.conditions) map.reg(conditions.explanation.action, condition);
            made += conditions.conditions.size();
        }
    }
    ASSERT_GT(made, names.size() * 4);
    const std::string file = saved(map, player);

    ActionMap readBack;
    PlayerBindings again;
    ASSERT_TRUE(loadPlayer(readBack, again, file));
    EXPECT_EQ(bindingsOf(readBack), bindingsOf(map));
    EXPECT_EQ(saved(readBack, PlayerBindings()), file);  // and writes the same file again
}

// A stream buffer that takes `room` bytes and then refuses, as a full disk does.
class FullBuffer : public std::streambuf {
public:
    explicit FullBuffer(std::size_t room) : m_room(room) {}

protected:
    int_type overflow(int_type c) override {
        if (m_room == 0) return traits_type::eof();
        --m_room;
        return traits_type::not_eof(c);
    }

private:
    std::size_t m_room;
};

TEST_F(PlayerBindingsTest, AStreamThatFailsMakesTheWriteFalse) {
    loadDefaults(map);
    map.rebind(ACTIONID_USE, IDT_KEYBOARD, {});
    for (std::size_t room : {0u, 10u, 70u}) {
        SCOPED_TRACE(room);
        FullBuffer buffer(room);
        std::ostream out(&buffer);
        EXPECT_FALSE(player.save(map, out));
    }
}

TEST_F(PlayerBindingsTest, AReadErrorAppliesNothing) {
    loadDefaults(map);
    const std::vector<std::string> defaults = bindingsOf(map);
    BrokenBuffer buffer("use=key_r\nfire1=key_f\n");
    std::istream in(&buffer);
    EXPECT_FALSE(player.load(map, in, devices));
    EXPECT_EQ(bindingsOf(map), defaults);
}

TEST_F(PlayerBindingsTest, AFileThatCouldNotBeReadIsNeverReplaced) {
    TempDir dir;
    const std::string path = dir.path() + "/player.txt";
    // Opens, then every read fails with EIO: a file the player has but that cannot be read now.
    ASSERT_EQ(::symlink("/proc/self/mem", path.c_str()), 0);
    loadDefaults(map);
    EXPECT_EQ(player.load(map, path, devices), PFR_UNREADABLE);
    map.rebind(ACTIONID_USE, IDT_KEYBOARD, {});
    EXPECT_FALSE(player.save(map, path));
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    // Elsewhere the same choices can be saved.
    EXPECT_TRUE(player.save(map, dir.path() + "/elsewhere.txt"));
    EXPECT_EQ(readFile(dir.path() + "/elsewhere.txt"), kHeader + "use=key_none\n");
}

TEST_F(PlayerBindingsTest, SavesToAPathAtomicallyAndLoadsItAtTheNextStart) {
    TempDir dir;
    const std::string path = dir.path() + "/player.txt";
    loadDefaults(map);
    EXPECT_EQ(player.load(map, path, devices), PFR_MISSING);
    map.rebind(ACTIONID_USE, IDT_JOYSTICK, conditionsFromLine("use=pad_y", devices).conditions);
    ASSERT_TRUE(player.save(map, path));
    EXPECT_EQ(readFile(path), kHeader + "use=pad_y,pressed\n");
    EXPECT_FALSE(player.save(map, dir.path() + "/missing/player.txt"));
    EXPECT_EQ(readFile(path), kHeader + "use=pad_y,pressed\n");

    ActionMap next;
    PlayerBindings nextPlayer;
    loadDefaults(next);
    EXPECT_EQ(nextPlayer.load(next, path, devices), PFR_LOADED);
    EXPECT_EQ(bindingsOf(next), bindingsOf(map));
}

}  // namespace
}  // namespace input
}  // namespace vesk
