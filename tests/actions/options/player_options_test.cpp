// A player's options: the table a menu lists, setting and clamping, the option lines of the
// player's file (bad ones reported by line, unknown ones kept), and each option put to work live
// on a map of defaults and the player's bindings, frame by frame.
#include <vesk/input/player_options.h>

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/interactions.h>
#include <vesk/input/player_bindings.h>

#include "fake_devices.h"

namespace vesk {
namespace input {
namespace {

using testing::FakeCountingMouse;
using testing::FakeKeyboard;
using testing::FakePad;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(PlayerOptions, ListsTheTableForAMenu) {
    const PlayerOptions options;
    const std::vector<OptionInfo> list = options.listOptions();
    std::vector<std::string> names;
    for (const OptionInfo& info : list) names.push_back(info.name);
    for (const char* name :
         {"pad.swap_sticks", "pad.left_stick.dead_zone", "pad.left_stick.outer_dead_zone", "pad.left_stick.sensitivity",
          "pad.left_stick.curve", "pad.left_stick.invert_x", "pad.left_stick.invert_y", "pad.right_stick.dead_zone",
          "pad.right_stick.invert_y", "pad.left_trigger.threshold", "pad.right_trigger.threshold",
          "mouse.look.sensitivity", "mouse.look.invert_x", "mouse.look.invert_y"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    for (const OptionInfo& info : list) {
        SCOPED_TRACE(info.name);
        EXPECT_FALSE(info.label.empty());
        EXPECT_LE(info.minimum, info.defaultValue);
        EXPECT_LE(info.defaultValue, info.maximum);
        EXPECT_EQ(options.getValue(info.name), info.defaultValue);
        EXPECT_EQ(info.name.rfind("action.", 0), std::string::npos) << "per-action rows are listed per action";
    }
    const std::vector<OptionInfo> use = options.listActionOptions(ACTIONID_USE);
    ASSERT_EQ(use.size(), 3u);
    EXPECT_EQ(use[0].name, "action.use.toggle");
    EXPECT_TRUE(use[0].isSwitch);
    EXPECT_EQ(use[1].name, "action.use.hold_time");
    EXPECT_EQ(use[1].defaultValue, 1.0);
    EXPECT_EQ(use[2].name, "action.use.held_taps");
    EXPECT_TRUE(options.listActionOptions(ACTIONID_NONE).empty());
    OptionInfo found;
    EXPECT_TRUE(options.findOption("action.fire1.toggle", found));
    EXPECT_FALSE(options.findOption("action.no_such_action_options_test.toggle", found));
    EXPECT_FALSE(options.findOption("action.use", found));
    EXPECT_TRUE(std::isnan(options.getValue("pad.no_such_option")));
}

TEST(PlayerOptions, SetClampsAndSaysWhy) {
    const struct {
        const char* name;
        double value;
        ResultKind kind;
        double set;  // the value after
        const char* message;
    } rows[] = {
        {"pad.left_stick.dead_zone", 0.25, RK_OK, 0.25, ""},
        {"pad.left_stick.dead_zone", 2.0, RK_OUT_OF_RANGE, 0.9,
         "pad.left_stick.dead_zone takes 0 to 0.9: 2 is set as 0.9"},
        {"pad.left_stick.sensitivity", -1.0, RK_OUT_OF_RANGE, 0.1,
         "pad.left_stick.sensitivity takes 0.1 to 5: -1 is set as 0.1"},
        {"pad.left_stick.sensitivity", 1e300, RK_OUT_OF_RANGE, 5.0,
         "pad.left_stick.sensitivity takes 0.1 to 5: 1e+300 is set as 5"},
        {"mouse.look.invert_y", 1.0, RK_OK, 1.0, ""},
        {"mouse.look.invert_y", 0.7, RK_OUT_OF_RANGE, 1.0,
         "mouse.look.invert_y takes 0 to 1 (off or on): 0.7 is set as 1"},
        {"action.use.hold_time", 0.0, RK_OK, 0.0, ""},
        {"pad.left_stick.curve", kNaN, RK_BAD_INPUT, 1.0, "pad.left_stick.curve takes a number, not NaN"},
        {"pad.no_such_option", 1.0, RK_MISSING, kNaN, "no option \"pad.no_such_option\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PlayerOptions options;
        const Result result = options.setValue(row.name, row.value);
        EXPECT_EQ(result.kind, row.kind);
        EXPECT_EQ(result.message, row.message);
        if (std::isnan(row.set)) {
            EXPECT_TRUE(std::isnan(options.getValue(row.name)));
        } else {
            EXPECT_EQ(options.getValue(row.name), row.set);
        }
    }
}

TEST(PlayerOptions, ResetsOneOrAllAndKeepsDefaultsOutOfTheValues) {
    PlayerOptions options;
    options.setValue("pad.left_stick.dead_zone", 0.3);
    options.setValue("mouse.look.sensitivity", 2.0);
    options.setValue("pad.right_stick.sensitivity", 1.0);  // the default: nothing to keep
    EXPECT_EQ(options.getValues().size(), 2u);
    EXPECT_TRUE(options.reset("pad.left_stick.dead_zone"));
    EXPECT_FALSE(options.reset("pad.nothing"));
    EXPECT_EQ(options.getValue("pad.left_stick.dead_zone"), 0.0);
    EXPECT_FALSE(options.isDefault());
    options.resetAll();
    EXPECT_TRUE(options.isDefault());
}

TEST(PlayerOptions, TakesAGamesOwnOptionsByItsRules) {
    const struct {
        OptionInfo info;
        ResultKind kind;
    } rows[] = {
        {{"game.subtitles", "Subtitles", 0, 1, 1, true}, RK_OK},
        {{"game.fov", "Field of view", 60, 120, 90, false}, RK_OK},
        {{"", "Empty", 0, 1, 0, false}, RK_BAD_INPUT},
        {{"game. fov", "Blank", 0, 1, 0, false}, RK_BAD_INPUT},
        {{"action.use.mine", "Per action", 0, 1, 0, false}, RK_BAD_INPUT},
        {{"game.backwards", "Backwards", 1, 0, 0, false}, RK_BAD_INPUT},
        {{"game.outside", "Default outside", 0, 1, 2, false}, RK_BAD_INPUT},
        {{"game.infinite", "Infinite", 0, std::numeric_limits<double>::infinity(), 0, false}, RK_BAD_INPUT},
        {{"pad.swap_sticks", "Taken", 0, 1, 0, true}, RK_MISMATCH},
    };
    PlayerOptions options;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.info.name);
        EXPECT_EQ(options.addOption(row.info).kind, row.kind);
    }
    EXPECT_EQ(options.addOption({"game.fov", "Again", 0, 1, 0, false}).kind, RK_MISMATCH);
    EXPECT_EQ(options.listOptions().back().name, "game.fov");
    EXPECT_EQ(options.getValue("game.fov"), 90.0);
    EXPECT_EQ(options.setValue("game.fov", 200).kind, RK_OUT_OF_RANGE);
    EXPECT_EQ(options.getValue("game.fov"), 120.0);
}

// A devices' worth of fakes, a map of defaults and the player's file over them, on a clock of
// quarter-second frames.
class OptionsRig {
public:
    OptionsRig(const std::string& defaults, const std::string& playerFile) {
        devices.keyboard = &keys;
        devices.mouse = &mouse;
        devices.gamepads = {&pad};
        devices.clock = &clock;
        std::istringstream in(defaults);
        EXPECT_TRUE(loadBindings(map, in, devices));
        std::istringstream file(playerFile);
        EXPECT_TRUE(player.load(map, file, devices));
        player.applyOptions(map);
        map.setClock(&clock);
        map.start();
    }

    // Applies "press key_e; axis 1 0.5; count 4 2", updates, and tells the action: "-" when it
    // did not hold, else its value's x and y.
    std::string frame(const std::string& commands, const ActionId& action) {
        std::istringstream all(commands);
        std::string command;
        while (std::getline(all, command, ';')) {
            std::istringstream in(command);
            std::string verb;
            in >> verb;
            if (verb == "press" || verb == "release") {
                std::string name;
                in >> name;
                const Control control = controlFromName(name);
                const bool down = verb == "press";
                if (control.kind == CTL_KEY)
                    down ? keys.press(static_cast<KeyCode>(control.index))
                         : keys.release(static_cast<KeyCode>(control.index));
                if (control.kind == CTL_PAD_BUTTON) down ? pad.press(control.index) : pad.release(control.index);
            } else if (verb == "axis") {
                unsigned int axis = 0;
                float value = 0.0f;
                in >> axis >> value;
                pad.setAxis(axis, value);
            } else if (verb == "count") {
                float dx = 0.0f, dy = 0.0f;
                in >> dx >> dy;
                mouse.count(dx, dy);
            }
        }
        map.update();
        clock.advance(0.25);
        const ActionState state = map.getState(action);
        if (!state.held) return "-";
        std::ostringstream out;
        out << state.value.x << ' ' << state.value.y;
        return out.str();
    }

    FakeKeyboard keys;
    FakeCountingMouse mouse;
    FakePad pad;
    FrameClock clock;
    BindingDevices devices;
    ActionMap map;
    PlayerBindings player;
};

struct OptionFrame {
    const char* commands;
    const char* held;
};

TEST(PlayerOptions, EachOptionWorksLiveOnTheMap) {
    const struct {
        const char* what;
        const char* defaults;
        const char* options;
        ActionId action;
        std::vector<OptionFrame> frames;
    } rows[] = {
        {"toggle: a press holds it until the next",
         "use=key_e,continuous",
         "option action.use.toggle 1",
         ACTIONID_USE,
         {{"press key_e", "1 0"}, {"release key_e", "1 0"}, {"press key_e", "-"}, {"release key_e", "-"}}},
        {"toggle leaves a pressed line alone",
         "use=key_e",
         "option action.use.toggle 1",
         ACTIONID_USE,
         {{"press key_e", "1 0"}, {"", "-"}}},
        {"toggle is per action",
         "use=key_e,continuous\nfire1=key_f,continuous",
         "option action.use.toggle 1",
         ACTIONID_FIRE1,
         {{"press key_f", "1 0"}, {"release key_f", "-"}}},
        {"hold time 0 makes a hold a press",
         "use=hold(key_e,1)",
         "option action.use.hold_time 0",
         ACTIONID_USE,
         {{"press key_e", "1 0"}, {"", "-"}}},
        {"hold time 2 doubles a hold",
         "use=hold(key_e,0.5)",
         "option action.use.hold_time 2",
         ACTIONID_USE,
         {{"press key_e", "-"}, {"", "-"}, {"", "-"}, {"", "-"}, {"", "1 0"}}},
        {"held taps: holding counts a tap per window",
         "fire2=multi_tap(key_q,3,0.25)",
         "option action.fire2.held_taps 1",
         ACTIONID_FIRE2,
         {{"press key_q", "-"}, {"", "-"}, {"", "1 0"}, {"", "-"}}},
        {"held taps: tapping still taps",
         "fire2=multi_tap(key_q,2,0.25)",
         "option action.fire2.held_taps 1",
         ACTIONID_FIRE2,
         {{"press key_q", "-"}, {"release key_q", "-"}, {"press key_q", "-"}, {"release key_q", "1 0"}}},
        {"stick sensitivity",
         "forward=pad_left_stick",
         "option pad.left_stick.sensitivity 0.5",
         ACTIONID_FORWARD,
         {{"axis 0 1", "0.5 0"}}},
        {"stick sensitivity is per stick",
         "forward=pad_left_stick",
         "option pad.right_stick.sensitivity 0.5",
         ACTIONID_FORWARD,
         {{"axis 0 1", "1 0"}}},
        {"inverted Y negates the stick",
         "forward=pad_left_stick",
         "option pad.left_stick.invert_y 1",
         ACTIONID_FORWARD,
         {{"axis 1 1", "0 -1"}}},
        {"inverted Y turns a direction round",
         "reverse=pad_left_stick_down",
         "option pad.left_stick.invert_y 1",
         ACTIONID_REVERSE,
         {{"axis 1 1", "-"}, {"axis 1 -1", "1 0"}}},
        {"inverted Y: pushed down, the direction up holds with the value up gives",
         "forward=pad_left_stick_up",
         "option pad.left_stick.invert_y 1",
         ACTIONID_FORWARD,
         {{"axis 1 -1", "-"}, {"axis 1 0.6", "-0.5 0"}}},
        {"inverted X negates an axis read either way",
         "rotate_left=pad_right_stick_x",
         "option pad.right_stick.invert_x 1",
         ACTIONID_ROTATE_LEFT,
         {{"axis 2 1", "-1 0"}}},
        {"swapped sticks: the other stick drives it",
         "forward=pad_left_stick_up",
         "option pad.swap_sticks 1",
         ACTIONID_FORWARD,
         {{"axis 1 -1", "-"}, {"axis 1 0; axis 3 -1", "-1 0"}}},
        {"swapped sticks, then the options of the stick it reads",
         "forward=pad_left_stick",
         "option pad.swap_sticks 1\noption pad.right_stick.sensitivity 2",
         ACTIONID_FORWARD,
         {{"axis 2 0.6", "1 0"}}},
        {"a dead zone holds it only past it",
         "forward=pad_left_stick",
         "option pad.left_stick.dead_zone 0.5",
         ACTIONID_FORWARD,
         {{"axis 0 0.5", "-"}, {"axis 0 1", "1 0"}}},
        {"an outer dead zone makes less deflection full",
         "forward=pad_left_stick",
         "option pad.left_stick.outer_dead_zone 0.5",
         ACTIONID_FORWARD,
         {{"axis 0 0.6", "1 0"}}},
        {"a curve bends the value",
         "forward=pad_left_stick",
         "option pad.left_stick.curve 2",
         ACTIONID_FORWARD,
         {{"axis 0 0.6", "0.25 0"}}},
        {"a trigger threshold",
         "fire1=pad_right_trigger",
         "option pad.right_trigger.threshold 0.5",
         ACTIONID_FIRE1,
         {{"axis 5 0.35", "-"}, {"axis 5 1", "1 0"}}},
        {"mouse look sensitivity and inverted Y",
         "rotate_left=mouse_look",
         "option mouse.look.sensitivity 0.5\noption mouse.look.invert_y 1",
         ACTIONID_ROTATE_LEFT,
         {{"count 4 2", "2 -1"}}},
        {"pad options leave keys alone",
         "forward=key_w,continuous",
         "option pad.left_stick.sensitivity 0.5\noption pad.swap_sticks 1",
         ACTIONID_FORWARD,
         {{"press key_w", "1 0"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        OptionsRig rig(row.defaults, row.options);
        EXPECT_TRUE(rig.player.getOptionReport().empty());
        for (std::size_t i = 0; i < row.frames.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "frame " << i << ": " << row.frames[i].commands);
            EXPECT_EQ(rig.frame(row.frames[i].commands, row.action), row.frames[i].held);
        }
    }
}

// What the options make stays out of what the player bound: the file holds the options and no
// binding, the action counts as unchanged, and the menu lists the binding as bound.
TEST(PlayerOptions, AppliedOptionsAreNotBindings) {
    OptionsRig rig("forward=pad_left_stick\nuse=key_e,continuous", "option pad.left_stick.invert_y 1\n");
    rig.player.setOption(rig.map, "action.use.toggle", 1);
    std::ostringstream out;
    ASSERT_TRUE(rig.player.save(rig.map, out));
    EXPECT_EQ(out.str(),
              "# The player's bindings: only what differs from the game's defaults.\n"
              "option action.use.toggle 1\n"
              "option pad.left_stick.invert_y 1\n");
    EXPECT_FALSE(rig.player.isChanged(rig.map, ACTIONID_USE));
    for (const ActionMap::ActionBindings& action : rig.map.listBindings()) {
        ASSERT_EQ(action.bindings.size(), 1u);
        EXPECT_EQ(action.bindings[0].device, action.id == ACTIONID_USE ? static_cast<const InputDevice*>(&rig.keys)
                                                                       : static_cast<const InputDevice*>(&rig.pad));
        EXPECT_EQ(action.bindings[0].description.text,
                  action.id == ACTIONID_USE ? "key_e,continuous" : "pad_left_stick,continuous,0.2");
    }
}

// All at their defaults, the map keeps the very conditions its bindings made; reset puts back
// conditions that behave as the bindings say.
TEST(PlayerOptions, DefaultsLeaveTheMapAsItIsAndResetPutsItBack) {
    OptionsRig rig("use=key_e,continuous\nforward=pad_left_stick", "");
    const auto conditions = [&] {
        std::vector<const void*> all;
        for (const ActionMap::ActionBindings& action : rig.map.listBindings())
            for (const ActionMap::BindingInfo& binding : action.bindings) all.push_back(binding.connection.condition());
        return all;
    };
    const std::vector<const void*> before = conditions();
    rig.player.applyOptions(rig.map);
    EXPECT_EQ(conditions(), before);
    EXPECT_TRUE(rig.player.setOption(rig.map, "action.use.toggle", 1));
    EXPECT_NE(conditions(), before);
    EXPECT_EQ(rig.frame("press key_e", ACTIONID_USE), "1 0");
    EXPECT_EQ(rig.frame("release key_e", ACTIONID_USE), "1 0");
    rig.player.resetOptions(rig.map);
    EXPECT_EQ(rig.frame("", ACTIONID_USE), "-");
    EXPECT_EQ(rig.frame("press key_e", ACTIONID_USE), "1 0");
    EXPECT_EQ(rig.frame("release key_e", ACTIONID_USE), "-");
    const std::vector<const void*> after = conditions();
    rig.player.applyOptions(rig.map);
    EXPECT_EQ(conditions(), after) << "once back at the defaults, nothing more is replaced";
}

// Bad lines are told by their line number and the rest applied; unknown lines are kept and
// written back after the known ones, as read.
TEST(PlayerOptions, ReportsBadLinesByNumberAndKeepsUnknownOnes) {
    const std::string file =
        "# player\n"
        "option pad.left_stick.dead_zone 0.3\n"
        "option pad.left_stick.sensitivity abc\n"
        "option pad.left_stick.curve nan\n"
        "option pad.right_stick.sensitivity 1e400\n"
        "option future.gyro.sensitivity 2\n"
        "use=key_f,continuous\n"
        "option pad.left_stick.dead_zone 0.4\n"
        "option mouse.look.invert_y\n"
        "option   mouse.look.sensitivity   7  \n"
        "option action.no_such_action_options_test.toggle 1\n";
    OptionsRig rig("use=key_e,continuous\nforward=pad_left_stick", file);
    std::vector<std::string> messages;
    for (const Result& r : rig.player.getOptionReport())
        messages.push_back(std::string(resultKindName(r.kind)) + ": " + r.message);
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "bad input: line 3: pad.left_stick.sensitivity takes a number, not \"abc\"",
                            "bad input: line 4: pad.left_stick.curve takes a number, not \"nan\"",
                            "out of range: line 5: pad.right_stick.sensitivity takes 0.1 to 5: inf is set as 5",
                            "mismatch: line 8: pad.left_stick.dead_zone is given again: this value is kept",
                            "bad input: line 9: mouse.look.invert_y takes a number, not \"\"",
                        }));
    const PlayerOptions& options = rig.player.getOptions();
    EXPECT_EQ(options.getValue("pad.left_stick.dead_zone"), 0.4);
    EXPECT_EQ(options.getValue("pad.left_stick.sensitivity"), 1.0);
    EXPECT_EQ(options.getValue("pad.right_stick.sensitivity"), 5.0);
    EXPECT_EQ(options.getValue("mouse.look.sensitivity"), 7.0);
    EXPECT_EQ(options.getUnknownLines(),
              (std::vector<std::string>{"option future.gyro.sensitivity 2",
                                        "option action.no_such_action_options_test.toggle 1"}));
    std::ostringstream out;
    ASSERT_TRUE(rig.player.save(rig.map, out));
    EXPECT_EQ(out.str(),
              "# The player's bindings: only what differs from the game's defaults.\n"
              "option mouse.look.sensitivity 7\n"
              "option pad.left_stick.dead_zone 0.4\n"
              "option pad.right_stick.sensitivity 5\n"
              "option future.gyro.sensitivity 2\n"
              "option action.no_such_action_options_test.toggle 1\n"
              "use=key_f,continuous\n");
    // The saved file reads back to the same options, and no loader of bindings takes its option lines.
    OptionsRig again("use=key_e,continuous\nforward=pad_left_stick", out.str());
    EXPECT_EQ(again.player.getOptions().getValues(), options.getValues());
    EXPECT_TRUE(again.player.getOptionReport().empty());
    ActionMap plain;
    std::istringstream lines(out.str());
    LoadReport report;
    ASSERT_TRUE(loadBindings(plain, lines, rig.devices, report));
    EXPECT_EQ(report.linesBound, 1u);
    EXPECT_EQ(report.count(BLO_NO_EQUALS), 5u);
}

// Numbers are written and read the same whatever locale the program runs in.
TEST(PlayerOptions, NumbersIgnoreTheLocale) {
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new Comma));
    OptionsRig rig("forward=pad_left_stick", "option pad.left_stick.dead_zone 0.25\n");
    std::ostringstream out;
    ASSERT_TRUE(rig.player.save(rig.map, out));
    std::locale::global(before);
    EXPECT_NE(out.str().find("option pad.left_stick.dead_zone 0.25\n"), std::string::npos) << out.str();
    EXPECT_EQ(rig.player.getOptions().getValue("pad.left_stick.dead_zone"), 0.25);
}

}  // namespace
}  // namespace input
}  // namespace vesk
