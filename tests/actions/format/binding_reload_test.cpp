// Reloading a binding file over a running map: only what differs changes, subscribers and the
// game's own bindings stay, nothing doubles, and a file that cannot be read changes nothing.
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/binding_file.h>
#include <vesk/input/interactions.h>
#include <vesk/input/load_report.h>
#include <vesk/input/player_bindings.h>

#include "action_recorder.h"
#include "fake_devices.h"

namespace {

using namespace vesk::input;
using vesk::SharedPtr;
using vesk::input::testing::ActionRecorder;
using vesk::input::testing::BrokenBuffer;
using vesk::input::testing::FakeCondition;
using vesk::input::testing::FakeKeyboard;
using vesk::input::testing::FakeMouse;
using vesk::input::testing::FakePad;
using Log = std::vector<std::string>;

class BindingReload : public ::testing::Test {
protected:
    BindingReload() {
        devices.keyboard = &keyboard;
        devices.clock = &clock;
    }

    bool reload(const std::string& text) {
        std::istringstream in(text);
        return reloadBindings(map, in, devices, report);
    }

    // Every action's binding texts, "action: text text".
    Log bindings() const {
        Log out;
        for (const ActionMap::ActionBindings& action : map.listBindings()) {
            std::string line = action.id.getName() + ":";
            for (const ActionMap::BindingInfo& info : action.bindings)
                line += " " + (info.described ? info.description.text : std::string("?"));
            out.push_back(line);
        }
        return out;
    }

    FakeKeyboard keyboard;
    FrameClock clock;
    BindingDevices devices;
    LoadReport report;
    ActionMap map;
};

TEST_F(BindingReload, ChangesOnlyWhatDiffersAndKeepsSubscribers) {
    ASSERT_TRUE(reload("forward=key_w,continuous\nfire1=key_space\nuse=hold(key_e,1)\n"));
    map.reg(ACTIONID_FIRE1, new FakeCondition(false));  // the game's own, undescribed
    ActionRecorder recorder;
    recorder.watch(map, ACTIONID_FORWARD);
    const std::vector<ActionMap::ActionBindings> first = map.listBindings();
    const void* const forwardCondition = first[0].bindings[0].connection.condition();

    // The same file again doubles nothing and keeps every condition.
    ASSERT_TRUE(reload("forward=key_w,continuous\nfire1=key_space\nuse=hold(key_e,1)\n"));
    EXPECT_EQ(bindings(),
              (Log{"forward: key_w,continuous", "use: hold(key_e,continuous,1)", "fire1: key_space,pressed ?"}));
    EXPECT_EQ(map.listBindings()[0].bindings[0].connection.condition(), forwardCondition);

    // A changed line changes its action only; a line gone empties its action; a new one binds.
    ASSERT_TRUE(reload("forward=key_w,continuous\nforward=key_up,continuous\nuse=hold(key_f,1)\nup=key_q\n"));
    EXPECT_EQ(bindings(), (Log{"forward: key_w,continuous key_up,continuous", "up: key_q,pressed",
                               "use: hold(key_f,continuous,1)", "fire1: ?"}));
    EXPECT_EQ(map.listBindings()[0].bindings[0].connection.condition(), forwardCondition);
    keyboard.press(KC_UP);
    map.update();
    EXPECT_EQ(recorder.take(), (Log{"V:forward", "R:forward(1,0,0)"}));
    EXPECT_EQ(report.linesBound, 4u);
}

// A composite or interaction line reloaded stays the same condition when it reads the same, all
// the way into its parts, and is replaced when any part or setting differs.
TEST_F(BindingReload, FormsStayWhenTheyReadTheSame) {
    struct Case {
        const char* before;
        const char* after;
        bool kept;
    };
    const Case cases[] = {
        {"use=hold(key_e,1)", "use=hold(key_e,1)", true},
        {"use=hold(key_e,1)", "use=hold(key_e,2)", false},
        {"use=hold(key_e,1)", "use=hold(key_f,1)", false},
        {"use=chord(key_a,key_b)", "use=chord(key_a,key_b)", true},
        {"use=chord(key_a,key_b)", "use=chord(key_a,key_c)", false},
        {"left=axis(key_a,continuous,key_d,continuous)", "left=axis(key_a,continuous,key_d,continuous)", true},
        {"left=axis(key_a,continuous,key_d,continuous)", "left=axis(key_a,continuous,key_d,pressed)", false},
        {"user=vector(key_w,continuous,key_s,continuous,key_a,continuous,key_d,continuous)",
         "user=vector(key_w,continuous,key_s,continuous,key_a,continuous,key_d,continuous)", true},
        {"user=vector(key_w,continuous,key_s,continuous,key_a,continuous,key_d,continuous)",
         "user=vector(key_w,continuous,key_s,continuous,key_a,continuous,key_e,continuous)", false},
        {"forward=pad_left_stick,continuous,0.2", "forward=pad_left_stick,continuous,0.2", true},
        {"forward=pad_left_stick,continuous,0.2", "forward=pad_left_stick,continuous,0.3", false},
        {"up=pad_hat_0_up", "up=pad_hat_0_up", true},
        {"up=pad_hat_0_up", "up=pad_hat_0_down", false},
        {"rotate_left=mouse_move_left", "rotate_left=mouse_move_left", true},
        {"rotate_left=mouse_move_left", "rotate_left=mouse_move_right", false},
    };
    FakePad pad;
    FakeMouse mouse;
    devices.gamepads = {&pad};
    devices.mouse = &mouse;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " then " + c.after);
        map = ActionMap();
        ASSERT_TRUE(reload(std::string(c.before) + "\n"));
        ASSERT_EQ(map.listBindings().size(), 1u);
        const void* const condition = map.listBindings()[0].bindings[0].connection.condition();
        ASSERT_TRUE(reload(std::string(c.after) + "\n"));
        ASSERT_EQ(map.listBindings().size(), 1u);
        ASSERT_EQ(map.listBindings()[0].bindings.size(), 1u);
        EXPECT_EQ(map.listBindings()[0].bindings[0].connection.condition() == condition, c.kept);
    }
}

// A line changed among an action's many replaces that binding alone: those before and after it
// stay the same conditions, and the action's bindings stay in file order.
TEST_F(BindingReload, OneLineChangedAmongManyReplacesItAlone) {
    const auto file = [](const char* middle) {
        return std::string("forward=key_a\nforward=key_b\n") + middle + "\nforward=key_d\nforward=key_e\n";
    };
    ASSERT_TRUE(reload(file("forward=key_c")));
    map.start();
    const auto conditions = [this] {
        std::vector<const void*> out;
        const std::vector<ActionMap::ActionBindings> listed = map.listBindings();
        for (const ActionMap::BindingInfo& info : listed.at(0).bindings) out.push_back(info.connection.condition());
        return out;
    };
    const std::vector<const void*> before = conditions();
    ASSERT_TRUE(reload(file("forward=key_x")));
    EXPECT_EQ(bindings(), (Log{"forward: key_a,pressed key_b,pressed key_x,pressed key_d,pressed key_e,pressed"}));
    const std::vector<const void*> after = conditions();
    ASSERT_EQ(after.size(), 5u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_NE(after[2], before[2]);
    EXPECT_EQ(after[3], before[3]);
    EXPECT_EQ(after[4], before[4]);
    // Started with the map: the new binding holds at once.
    keyboard.press(KC_X);
    map.update();
    EXPECT_TRUE(map.getState(ACTIONID_FORWARD).held);
}

TEST_F(BindingReload, AFileThatCannotBeReadChangesNothing) {
    ASSERT_TRUE(reload("forward=key_w,continuous\nfire1=key_space\n"));
    const Log before = bindings();
    BrokenBuffer buffer("forward=key_s\nup=key_q\n");
    std::istream failing(&buffer);
    EXPECT_FALSE(reloadBindings(map, failing, devices, report));
    EXPECT_EQ(bindings(), before);
    EXPECT_EQ(report.status, BFS_READ_ERROR);
    EXPECT_EQ(report.linesBound, 0u);
    EXPECT_FALSE(reloadBindings(map, "/nonexistent/bindings.txt", devices, report));
    EXPECT_EQ(report.status, BFS_MISSING);
    EXPECT_EQ(bindings(), before);
}

// On a started map, removed conditions are stopped and new ones started; kept ones are neither.
TEST_F(BindingReload, StartsWhatItBindsOnAStartedMap) {
    ASSERT_TRUE(reload("use=key_e\n"));
    map.start();
    keyboard.press(KC_E);
    ASSERT_TRUE(reload("use=key_e\nfire1=key_e\n"));
    ActionRecorder recorder;
    recorder.watch(map, ACTIONID_USE);
    recorder.watch(map, ACTIONID_FIRE1);
    map.update();
    // E held across the reload is a press for neither: the kept binding saw it, the new one
    // sampled it when started.
    EXPECT_EQ(recorder.take(), (Log{"V:use", "R:use(1,0,0)"}));
}

// A binding that reads the same on another device is another binding: a reload onto other pads
// moves the file's pad lines to them, and a pad no longer given keeps no binding, so that it can go.
TEST(BindingReloadDevices, APadLineFollowsThePadsGiven) {
    struct Case {
        const char* name;
        std::vector<std::size_t> before;  // the pads given to the first load, by number
        std::vector<std::size_t> after;   // and to the reload
        bool firstKept;                   // whether the first load's first binding stays
    };
    const Case cases[] = {
        {"onto another pad", {0}, {1}, false},
        {"from two pads to one", {0, 1}, {1}, false},
        {"from two pads to the first", {0, 1}, {0}, true},
        {"from one pad to two", {0}, {0, 1}, true},
        {"onto the same pad", {0}, {0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<FakePad>> pads;
        for (int i = 0; i < 2; ++i) pads.push_back(std::make_unique<FakePad>());
        const auto load = [&pads](ActionMap& map, const std::vector<std::size_t>& numbers) {
            BindingDevices devices;
            for (const std::size_t n : numbers) devices.gamepads.push_back(pads[n].get());
            LoadReport report;
            std::istringstream in("fire1=pad_a,continuous\n");
            return reloadBindings(map, in, devices, report);
        };
        ActionMap map;
        ASSERT_TRUE(load(map, c.before));
        const void* const first = map.listBindings().at(0).bindings.at(0).connection.condition();
        ASSERT_TRUE(load(map, c.after));
        const ActionMap::ActionBindings fire = map.listBindings().at(0);
        std::vector<const InputDevice*> on;
        for (const ActionMap::BindingInfo& info : fire.bindings) on.push_back(info.device);
        std::vector<const InputDevice*> wanted;
        for (const std::size_t n : c.after) wanted.push_back(pads[n].get());
        EXPECT_EQ(on, wanted);
        EXPECT_EQ(fire.bindings.at(0).connection.condition() == first, c.firstKept);
        // The pads no longer given go; the map's update reads only those it was given.
        for (std::size_t n = 0; n < pads.size(); ++n)
            if (std::find(c.after.begin(), c.after.end(), n) == c.after.end()) pads[n].reset();
        int fired = 0;
        map.subscribeToActionIdV(ACTIONID_FIRE1, [&fired] { ++fired; });
        for (const std::size_t n : c.after) {
            pads[n]->press(GPB_A);
            map.update();
            pads[n]->release(GPB_A);
        }
        EXPECT_EQ(fired, static_cast<int>(c.after.size()));
    }
}

// Defaults reloaded while playing, then the player's file loaded again: the reloaded bindings are
// the new defaults, the player's choices stay over them, and saving writes only those choices.
TEST_F(BindingReload, PlayerBindingsTakeTheReloadedDefaults) {
    ASSERT_TRUE(reload("forward=key_w,continuous\nfire1=key_space\n"));
    PlayerBindings player;
    std::istringstream choices("fire1=key_f,pressed\n");
    ASSERT_TRUE(player.load(map, choices, devices));
    ASSERT_TRUE(reload("forward=key_up,continuous\nfire1=key_space\nuse=key_e\n"));
    std::istringstream again("fire1=key_f,pressed\n");
    ASSERT_TRUE(player.load(map, again, devices));
    EXPECT_EQ(bindings(), (Log{"forward: key_up,continuous", "use: key_e,pressed", "fire1: key_f,pressed"}));
    EXPECT_FALSE(player.isChanged(map, ACTIONID_FORWARD));
    EXPECT_TRUE(player.isChanged(map, ACTIONID_FIRE1));
    std::ostringstream saved;
    ASSERT_TRUE(player.save(map, saved));
    EXPECT_EQ(saved.str().find("forward"), std::string::npos);
    EXPECT_NE(saved.str().find("fire1=key_f,pressed"), std::string::npos);
}

}  // namespace
