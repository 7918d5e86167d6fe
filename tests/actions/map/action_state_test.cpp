// Action states and phases frame by frame: started, progressed, performed, ended and cancelled for
// plain bindings, timed interactions, a lost device, a layer above and unbinding; values, times,
// progress and the device that drove an action; the first query, queries from subscribers, copies.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/action_map.h>
#include <vesk/input/action_map_layers.h>
#include <vesk/input/binding_file.h>
#include <vesk/input/interactions.h>

#include "fake_devices.h"

namespace {

using namespace vesk::input;
using vesk::input::testing::FakeCondition;
using vesk::input::testing::FakeKeyboard;
using vesk::input::testing::FakePad;

// A keyboard and a pad under gameplay bindings read from text, with a menu layer above (off until
// asked) that takes key_e, key_w and pad_a; frames of a quarter of a second.
class Rig {
public:
    // The clock is handed over twice: through `devices` for the timed bindings, and through
    // setClock() for the seconds that the action states report. `menu` gets it only the first way.
    explicit Rig(const std::string& bindings) {
        BindingDevices devices;
        devices.keyboard = &keys;
        devices.gamepads = {&pad};
        devices.clock = &clock;
        std::istringstream in(bindings);
        loadBindings(gameplay, in, devices, [this](const ConditionConnection& c) { connections.push_back(c); });
        // Has to follow the load, which is what fills `connections`: watch() finds the actions to
        // subscribe to by going through them.
        watch(gameplay, connections);
        std::istringstream menuLines("up=key_e,pressed\nup=key_w,pressed\nfire2=pad_a,pressed\n");
        // Kept apart from `connections` and dropped after the constructor, so the "unbind" command
        // reaches the gameplay bindings alone.
        std::vector<ConditionConnection> menuBindings;
        loadBindings(menu, menuLines, devices, [&](const ConditionConnection& c) { menuBindings.push_back(c); });
        watch(menu, menuBindings);
        gameplay.setClock(&clock);
        layers.add(gameplay, 0);
        layers.add(menu, 10);
        // The scripts begin with gameplay alone and bring the menu in with "menu on". Were it
        // enabled here, it would take key_e and key_w from the first frame.
        layers.setEnabled(menu, false);
        gameplay.start();
        menu.start();
    }

    // Logs the phases of every action that `bindings` bind in `map`.
    void watch(ActionMap& map, const std::vector<ConditionConnection>& bindings) {
        std::set<unsigned int> subscribed;
        for (const ConditionConnection& c : bindings) {
            const std::string name = c.actionId().getName();
            if (!subscribed.insert(c.actionId().id()).second) continue;
            map.subscribeToActionPhase(c.actionId(), [this, name](ActionPhase phase, const ActionState& state) {
                std::ostringstream out;
                out << name << ' ' << actionPhaseName(phase);
                if (phase == AP_PROGRESSED) out << ' ' << state.progress;
                if (phase == AP_CANCELLED) out << ": " << cancelReasonName(state.cancelReason);
                log.push_back(out.str());
            });
        }
    }

    // Applies the commands ("press key_e; unplug"), moves the clock on and updates the layers;
    // returns the phases told, joined.
    std::string frame(const std::string& commands) {
        std::istringstream all(commands);
        std::string command;
        while (std::getline(all, command, ';')) {
            std::istringstream in(command);
            std::string verb, what;
            in >> verb >> what;
            if (verb.empty()) continue;
            if (verb == "unplug") {
                pad.connected = false;
            } else if (verb == "take") {
                const auto found =
                    std::find_if(connections.begin(), connections.end(),
                                 [&](const ConditionConnection& c) { return c.actionId().getName() == what; });
                const bool taken = found != connections.end() && gameplay.takeBufferedPress(found->actionId());
                log.push_back(what + (taken ? " taken" : " not taken"));
            } else if (verb == "unbind") {
                for (ConditionConnection& c : connections) c.disconnect();
            } else if (verb == "menu" && what == "removed") {
                layers.remove(menu);
            } else if (verb == "menu") {
                layers.setEnabled(menu, what == "on");
            } else {
                const Control control = controlFromName(what);
                const bool down = verb == "press";
                if (control.kind == CTL_KEY)
                    down ? keys.press(static_cast<KeyCode>(control.index))
                         : keys.release(static_cast<KeyCode>(control.index));
                if (control.kind == CTL_PAD_BUTTON) down ? pad.press(control.index) : pad.release(control.index);
            }
        }
        clock.advance(0.25);
        layers.update();
        std::string joined;
        for (const std::string& line : log) joined += (joined.empty() ? "" : ", ") + line;
        log.clear();
        return joined;
    }

    // The devices and the clock are declared ahead of the maps, and the maps ahead of the layers.
    // Members are destroyed in reverse, so whatever is pointed to outlives what was given its
    // address.
    FakeKeyboard keys;
    FakePad pad;
    FrameClock clock;
    ActionMap gameplay;
    ActionMap menu;
    ActionMapLayers layers;
    // The connections of the gameplay bindings, kept for the "unbind" command.
    std::vector<ConditionConnection> connections;
    std::vector<std::string> log;
};

// The text in `phases` is compared whole, so an empty string demands that no phase was told in
// that frame.
struct Frame {
    const char* commands;
    const char* phases;
};

struct Script {
    const char* name;
    // Binding lines for the gameplay map. It may be empty, as in the scripts that exercise only
    // the menu's own actions.
    const char* bindings;
    std::vector<Frame> frames;
};

TEST(ActionPhases, FrameByFrame) {
    const Script scripts[] = {
        {"a held key performs every frame and ends on the first without it",
         "forward=key_w,continuous",
         {{"press key_w", "forward started, forward performed"},
          {"", "forward performed"},
          {"release key_w", "forward ended"},
          {"", ""}}},
        {"a pressed key performs once and ends at the next frame, still down",
         "fire1=key_space,pressed",
         {{"press key_space", "fire1 started, fire1 performed"}, {"", "fire1 ended"}, {"release key_space", ""}}},
        {"two keys of one action make one stretch",
         "forward=key_w,continuous\nforward=key_up,continuous",
         {{"press key_w", "forward started, forward performed"},
          {"press key_up; release key_w", "forward performed"},
          {"release key_up", "forward ended"}}},
        {"a hold progresses, performs once, and ends when let go",
         "use=hold(key_e,0.5)",
         {{"press key_e", "use started"},
          {"", "use progressed 0.5"},
          {"", "use performed"},
          {"", ""},
          {"release key_e", "use ended"}}},
        {"a hold let go early is cancelled",
         "use=hold(key_e,0.5)",
         {{"press key_e", "use started"}, {"", "use progressed 0.5"}, {"release key_e", "use cancelled: incomplete"}}},
        {"a continuous hold performs every frame once complete",
         "use=hold_continuous(key_e,0.25)",
         {{"press key_e", "use started"},
          {"", "use performed"},
          {"", "use performed"},
          {"release key_e", "use ended"}}},
        {"a tap let go in time performs, then ends",
         "use=tap(key_r,0.5)",
         {{"press key_r", "use started"}, {"release key_r", "use performed"}, {"", "use ended"}}},
        {"a tap held too long is cancelled once out of time",
         "use=tap(key_r,0.25)",
         {{"press key_r", "use started"}, {"", ""}, {"", "use cancelled: incomplete"}, {"release key_r", ""}}},
        {"a double tap counts its taps",
         "fire2=multi_tap(key_space,2,0.5)",
         {{"press key_space", "fire2 started"},
          {"release key_space", "fire2 progressed 0.5"},
          {"press key_space", ""},
          {"release key_space", "fire2 performed"},
          {"", "fire2 ended"}}},
        {"a double tap whose second tap never comes is cancelled",
         "fire2=multi_tap(key_space,2,0.5)",
         {{"press key_space", "fire2 started"},
          {"release key_space", "fire2 progressed 0.5"},
          {"", ""},
          {"", ""},
          {"", "fire2 cancelled: incomplete"}}},
        {"a double tap begun right after another is a stretch of its own",
         "fire2=multi_tap(key_space,2,0.5)",
         {{"press key_space", "fire2 started"},
          {"release key_space", "fire2 progressed 0.5"},
          {"press key_space", ""},
          {"release key_space", "fire2 performed"},
          {"press key_space", "fire2 ended, fire2 started"}}},
        {"a combo goes step by step",
         "fire1=combo(key_down,key_right,key_p,0.5)",
         {{"press key_down", "fire1 started"},
          {"release key_down; press key_right", "fire1 progressed 0.666667"},
          {"press key_p", "fire1 performed"},
          {"", "fire1 ended"}}},
        {"a combo broken by another step is cancelled",
         "fire1=combo(key_down,key_right,key_p,0.5)",
         {{"press key_down", "fire1 started"}, {"press key_p", "fire1 cancelled: incomplete"}}},
        {"a combo broken by its first step begins again in the same frame",
         "fire1=combo(key_down,key_right,key_p,0.5)",
         {{"press key_down", "fire1 started"},
          {"release key_down; press key_right", "fire1 progressed 0.666667"},
          {"press key_down", "fire1 cancelled: incomplete, fire1 started"}}},
        {"a combo broken by its first step after one step begins again too",
         "fire1=combo(key_down,key_right,key_p,0.5)",
         {{"press key_down", "fire1 started"},
          {"release key_down", ""},
          {"press key_down", "fire1 cancelled: incomplete, fire1 started"}}},
        {"a late first step begins the next combo",
         "fire1=combo(key_down,key_right,key_p,0.5)",
         {{"press key_down", "fire1 started"},
          {"release key_down", ""},
          {"", ""},
          {"press key_down", "fire1 cancelled: incomplete, fire1 started"}}},
        {"a multi-tap's new first press in the frame its pause runs out begins a new series",
         "fire2=multi_tap(key_space,2,0.5)",
         {{"press key_space", "fire2 started"},
          {"release key_space", "fire2 progressed 0.5"},
          {"", ""},
          {"", ""},
          {"press key_space", "fire2 cancelled: incomplete, fire2 started"},
          {"release key_space", "fire2 progressed 0.5"}}},
        {"a repeat performs at the press and at each repeat, in one stretch",
         "fire1=repeat(key_space,0.5,0.25)",
         {{"press key_space", "fire1 started, fire1 performed"},
          {"", ""},
          {"", "fire1 performed"},
          {"", "fire1 performed"},
          {"release key_space", "fire1 ended"}}},
        {"a charge progresses while held and performs at the release",
         "use=charge(key_f,0.5)",
         {{"press key_f", "use started"},
          {"", "use progressed 0.5"},
          {"", "use progressed 1"},
          {"", ""},
          {"release key_f", "use performed"},
          {"", "use ended"}}},
        {"a charge let go early is cancelled",
         "use=charge(key_f,0.5)",
         {{"press key_f", "use started"}, {"release key_f", "use cancelled: incomplete"}}},
        {"a toggle holds from one press to the next",
         "forward=toggle(key_c)",
         {{"press key_c", "forward started, forward performed"},
          {"release key_c", "forward performed"},
          {"press key_c", "forward ended"},
          {"release key_c", ""}}},
        {"a toggle beside a held binding of the same action: either holds it, neither flips the other",
         "forward=toggle(key_c)\nforward=key_w,continuous",
         {{"press key_w", "forward started, forward performed"},
          {"release key_w", "forward ended"},
          {"press key_c", "forward started, forward performed"},
          {"release key_c; press key_w", "forward performed"},
          {"release key_w", "forward performed"},
          {"press key_c", "forward ended"}}},
        {"a buffered press waits, and performs in the update after it is taken, once",
         "fire1=buffer(key_space,0.5)",
         {{"press key_space", "fire1 started"},
          {"release key_space; take fire1; take fire1", "fire1 taken, fire1 not taken, fire1 performed"},
          {"", "fire1 ended"},
          {"take fire1", "fire1 not taken"}}},
        {"a buffered press not taken in time is cancelled",
         "fire1=buffer(key_space,0.5)",
         {{"press key_space", "fire1 started"},
          {"", ""},
          {"", ""},
          {"", "fire1 cancelled: incomplete"},
          {"take fire1", "fire1 not taken"}}},
        {"a buffered press is found through the modifiers around it",
         "fire1=scale(buffer(key_space,0.5),2)",
         {{"press key_space", "fire1 started"}, {"take fire1", "fire1 taken, fire1 performed"}, {"", "fire1 ended"}}},
        {"a pad unplugged under a held button cancels",
         "fire1=pad_a,continuous",
         {{"press pad_a", "fire1 started, fire1 performed"}, {"unplug", "fire1 cancelled: device lost"}}},
        {"a pad unplugged during a hold cancels it",
         "use=hold(pad_a,0.5)",
         {{"press pad_a", "use started"}, {"unplug", "use cancelled: device lost"}}},
        {"a layer above that takes a held key cancels",
         "forward=key_w,continuous",
         {{"press key_w", "forward started, forward performed"}, {"menu on", "forward cancelled: taken"}}},
        {"a layer above that takes the key of a hold under way cancels it",
         "use=hold(key_e,0.5)",
         {{"press key_e", "use started"}, {"menu on", "use cancelled: taken"}}},
        {"a key that the layer above does not take goes on",
         "forward=key_s,continuous",
         {{"press key_s", "forward started, forward performed"}, {"menu on", "forward performed"}}},
        {"the menu's own action, held, is cancelled when the menu is disabled",
         "",
         {{"menu on; press key_w", "up started, up performed"}, {"menu off", "up cancelled: disabled"}}},
        {"so is one of a menu removed from the layers",
         "",
         {{"menu on; press key_w", "up started, up performed"}, {"menu removed", "up cancelled: disabled"}}},
        {"unbinding a held action cancels it",
         "forward=key_w,continuous",
         {{"press key_w", "forward started, forward performed"}, {"unbind", "forward cancelled: unbound"}}},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        Rig rig(script.bindings);
        for (std::size_t i = 0; i < script.frames.size(); ++i) {
            const Frame& frame = script.frames[i];
            EXPECT_EQ(rig.frame(frame.commands), frame.phases) << "frame " << i + 1 << ": " << frame.commands;
        }
    }
}

// One frame of a state table: the commands, then what the state says after the update.
struct StateRow {
    const char* commands;
    // `active` covers the whole stretch from start to end, while `held` is true only in frames in
    // which the action performs. A hold that is still filling is active and not held, and so is
    // one that has performed once and is still pressed.
    bool held, active, started, ended;
    float valueX;
    // Counts the updates of the stretch, the first included. The frame that ends it keeps the last
    // count without adding to it, and the frame after that is back at 0.
    std::uint32_t frames;
    // Time since the stretch started, so 0 in its first frame. Unlike `frames` it still grows in
    // the ending frame: a key down for two frames ends with 2 frames and 0.5 s.
    double seconds;
    // Falls to 0 in the frame that ends the stretch, but stays 1 while a completed hold is kept
    // pressed.
    float progress;
};

TEST(ActionState, FollowsTheUpdates) {
    struct Case {
        const char* name;
        const char* bindings;
        ActionId id;
        std::vector<StateRow> rows;
    };
    const Case cases[] = {
        {"a held key",
         "forward=key_w,continuous",
         ACTIONID_FORWARD,
         {{"press key_w", true, true, true, false, 1, 1, 0.0, 1},
          {"", true, true, false, false, 1, 2, 0.25, 1},
          {"release key_w", false, false, false, true, 0, 2, 0.5, 0},
          {"", false, false, false, false, 0, 0, 0.0, 0}}},
        {"a hold: active before it holds, its progress the ring's",
         "use=hold(key_e,0.5)",
         ACTIONID_USE,
         {{"press key_e", false, true, true, false, 0, 1, 0.0, 0},
          {"", false, true, false, false, 0, 2, 0.25, 0.5f},
          {"", true, true, false, false, 1, 3, 0.5, 1},
          {"", false, true, false, false, 0, 4, 0.75, 1},
          {"release key_e", false, false, false, true, 0, 4, 1.0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.bindings);
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            const StateRow& row = c.rows[i];
            SCOPED_TRACE(std::string("frame ") + std::to_string(i + 1) + ": " + row.commands);
            rig.frame(row.commands);
            const ActionState state = rig.gameplay.getState(c.id);
            // Being bound doesn't depend on activity: this is expected in the idle rows too.
            EXPECT_TRUE(state.bound);
            EXPECT_EQ(state.held, row.held);
            EXPECT_EQ(state.active, row.active);
            EXPECT_EQ(state.started, row.started);
            EXPECT_EQ(state.ended, row.ended);
            EXPECT_EQ(state.value.x, row.valueX);
            EXPECT_EQ(state.frames, row.frames);
            // The quarter-second steps add up without rounding, so the expected times can be
            // written as plain decimals.
            EXPECT_DOUBLE_EQ(state.seconds, row.seconds);
            EXPECT_FLOAT_EQ(state.progress, row.progress);
        }
    }
}

// Taps count when the key is let go, combo steps when their key goes down. After the first frame
// there are thus 0 taps and already 1 step, though both keys were pressed together.
TEST(ActionState, CountsTapsAndStepsOfTheSeriesUnderWay) {
    Rig rig("fire2=multi_tap(key_space,3,0.5)\nfire1=combo(key_down,key_right,key_p,0.5)");
    // Each call asks for the state anew, because getState() results are stored by value in these
    // tests and an older copy would not follow the updates.
    const auto taps = [&] { return rig.gameplay.getState(ACTIONID_FIRE2).taps; };
    const auto steps = [&] { return rig.gameplay.getState(ACTIONID_FIRE1).steps; };
    rig.frame("press key_space; press key_down");
    EXPECT_EQ(taps(), 0);
    EXPECT_EQ(steps(), 1u);
    rig.frame("release key_space; release key_down; press key_right");
    EXPECT_EQ(taps(), 1);
    EXPECT_EQ(steps(), 2u);
    // One finished tap of the three asked for.
    EXPECT_FLOAT_EQ(rig.gameplay.getState(ACTIONID_FIRE2).progress, 1.0f / 3.0f);
    // The third step comes 0.25 s after the second, within the combo's 0.5 s. The second tap has
    // only begun, so the count stays at 1.
    rig.frame("press key_space; press key_p");
    EXPECT_EQ(taps(), 1);
    EXPECT_EQ(steps(), 0u);  // complete: it held, and waits for its first step again
    EXPECT_TRUE(rig.gameplay.getState(ACTIONID_FIRE1).held);
    rig.frame("release key_space");
    EXPECT_EQ(taps(), 2);
}

// A buffered press says it waits from the update of the press to the one that performs it; the
// take between them leaves the state as the last update said it.
TEST(ActionState, SaysABufferedPressIsWaiting) {
    Rig rig("fire1=buffer(key_space,0.5)\nfire1=key_enter,continuous");
    const auto state = [&] { return rig.gameplay.getState(ACTIONID_FIRE1); };
    EXPECT_FALSE(state().waiting);
    rig.frame("press key_space");
    EXPECT_TRUE(state().waiting);
    EXPECT_TRUE(state().active);
    EXPECT_FALSE(state().held);
    EXPECT_EQ(state().progress, 0.0f);
    rig.frame("press key_enter");
    EXPECT_TRUE(state().waiting) << "another binding holding the action leaves the press waiting";
    EXPECT_TRUE(rig.gameplay.takeBufferedPress(ACTIONID_FIRE1));
    EXPECT_TRUE(state().waiting);
    rig.frame("release key_enter");
    EXPECT_FALSE(state().waiting);
    EXPECT_TRUE(state().held);
    EXPECT_FALSE(rig.gameplay.takeBufferedPress(ACTIONID_FORWARD)) << "an action without an entry";
}

TEST(ActionState, WithoutAClockCountsFramesOnly) {
    Rig rig("forward=key_w,continuous");
    // Takes the clock from the map after the rig has set it. frame() goes on advancing that clock,
    // but the map no longer reads it: two updates count as 2 frames and 0 seconds.
    rig.gameplay.setClock(nullptr);
    rig.frame("press key_w");
    rig.frame("");
    const ActionState state = rig.gameplay.getState(ACTIONID_FORWARD);
    EXPECT_EQ(state.frames, 2u);
    EXPECT_EQ(state.seconds, 0.0);
}

// A clock taken away in the middle of a stretch leaves no seconds, whatever time it last gave.
TEST(ActionState, AClockTakenAwayLeavesNoSeconds) {
    for (const double origin : {-100.0, 0.0, 1000.0, -1e9}) {
        SCOPED_TRACE(origin);
        Rig rig("forward=key_w,continuous");
        rig.clock.set(origin);
        rig.frame("press key_w");
        rig.frame("");
        EXPECT_DOUBLE_EQ(rig.gameplay.getState(ACTIONID_FORWARD).seconds, 0.25);
        rig.gameplay.setClock(nullptr);
        rig.frame("");
        EXPECT_EQ(rig.gameplay.getState(ACTIONID_FORWARD).seconds, 0.0) << "while active";
        rig.frame("release key_w");
        const ActionState ended = rig.gameplay.getState(ACTIONID_FORWARD);
        EXPECT_TRUE(ended.ended);
        EXPECT_EQ(ended.seconds, 0.0) << "the stretch's length";
        EXPECT_EQ(ended.frames, 3u);
    }
}

// A series broken and begun again in one update is a stretch of its own from that update.
TEST(ActionState, ASeriesBegunAgainInOneUpdateCountsFromThatUpdate) {
    const struct {
        const char* bindings;
        const char* action;
        std::vector<const char*> frames;
    } rows[] = {
        {"fire1=combo(key_down,key_right,key_p,0.5)",
         "fire1",
         {"press key_down", "release key_down", "press key_down"}},
        {"fire2=multi_tap(key_space,2,0.5)",
         "fire2",
         {"press key_space", "release key_space", "", "", "press key_space"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bindings);
        Rig rig(row.bindings);
        const ActionId id = ActionIdRegistry::getByName(row.action);
        for (const char* commands : row.frames) rig.frame(commands);
        const ActionState state = rig.gameplay.getState(id);
        EXPECT_TRUE(state.started && state.ended && state.active);
        EXPECT_EQ(state.frames, 1u);
        EXPECT_EQ(state.seconds, 0.0);
    }
}

// Which device drove an action: the binding whose value it took, the control of it that is held,
// kept once it ends so that prompts can follow the device last used.
TEST(ActionState, TellsTheDeviceAndControlThatDroveIt) {
    FakeKeyboard keys;
    FakePad pad1, pad2;
    BindingDevices devices;
    devices.keyboard = &keys;
    devices.gamepads = {&pad1, &pad2};
    ActionMap map;
    std::istringstream in("forward=vector(key_w,key_s,key_a,key_d)\nforward=pad_left_stick\n");
    loadBindings(map, in, devices);
    const Control keyD{CTL_KEY, KC_D, 0};
    const Control stick = controlFromName("pad_left_stick");
    EXPECT_EQ(map.getState(ACTIONID_FORWARD).device, nullptr);  // never active
    keys.press(KC_D);
    map.update();
    ActionState state = map.getState(ACTIONID_FORWARD);
    EXPECT_EQ(state.device, &keys);
    EXPECT_EQ(state.control, keyD);
    keys.release(KC_D);
    pad2.setAxis(GPA_LEFT_X, 1.0f);
    map.update();
    state = map.getState(ACTIONID_FORWARD);
    EXPECT_EQ(state.device, &pad2);
    EXPECT_EQ(state.control, stick);
    // A small push on pad 1 hides pad 2 under the first binding's rule, not under the largest's.
    pad1.setAxis(GPA_LEFT_X, 0.4f);
    map.update();
    EXPECT_EQ(map.getState(ACTIONID_FORWARD).device, &pad1);
    ASSERT_TRUE(map.setCombining(ACTIONID_FORWARD, AC_LARGEST));
    map.update();
    EXPECT_EQ(map.getState(ACTIONID_FORWARD).device, &pad2);
    pad1.setAxis(GPA_LEFT_X, 0.0f);
    pad2.setAxis(GPA_LEFT_X, 0.0f);
    map.update();
    state = map.getState(ACTIONID_FORWARD);
    EXPECT_TRUE(state.ended);
    EXPECT_EQ(state.device, &pad2);
}

// Asking about an action without bindings is allowed and gives a state with nothing set.
// Subscribing to its phases gives a connection that is not connected, so a caller can tell that
// nothing will be called.
TEST(ActionState, AnActionNeverBoundHasADefaultState) {
    Rig rig("forward=key_w,continuous");
    rig.frame("press key_w");
    const ActionState state = rig.gameplay.getState(ACTIONID_FIRE2);
    EXPECT_FALSE(state.bound);
    EXPECT_FALSE(state.held || state.active || state.started || state.ended);
    EXPECT_EQ(state.device, nullptr);
    EXPECT_FALSE(
        rig.gameplay.subscribeToActionPhase(ACTIONID_FIRE2, [](ActionPhase, const ActionState&) {}).connected());
    // The key is still down here. Clearing the map turns `bound` off for forward as well, although
    // it was active a moment ago.
    rig.gameplay.clear();
    EXPECT_FALSE(rig.gameplay.getState(ACTIONID_FORWARD).bound);
}

// The first query switches the state on and answers from the update before it, unless the
// bindings changed since.
TEST(ActionState, TheFirstQueryAnswersFromTheLastUpdate) {
    FakeKeyboard keys;
    FrameClock clock;
    BindingDevices devices;
    devices.keyboard = &keys;
    devices.clock = &clock;
    ActionMap map;
    std::istringstream in("forward=key_w,continuous\nuse=hold(key_e,1)\nfire1=key_f,continuous\n");
    loadBindings(map, in, devices);
    keys.press(KC_W);
    keys.press(KC_E);
    keys.press(KC_F);
    map.update();
    clock.advance(0.25);
    // The second update with the same keys down. No state was asked for at the first one, which is
    // what the values below show.
    map.update();
    ActionState forward = map.getState(ACTIONID_FORWARD);
    // The stretch counts from the update that the first query answers from: `started` is true and
    // `frames` is 1, although the key was already down one update earlier.
    EXPECT_TRUE(forward.held && forward.started);
    EXPECT_EQ(forward.frames, 1u);
    const ActionState use = map.getState(ACTIONID_USE);
    EXPECT_TRUE(use.active && !use.held);
    // The hold keeps its own time whether or not states are asked for: 0.25 s of the 1 s it needs
    // have passed.
    EXPECT_FLOAT_EQ(use.progress, 0.25f);
    map.update();
    forward = map.getState(ACTIONID_FORWARD);
    EXPECT_TRUE(forward.held && !forward.started);
    EXPECT_EQ(forward.frames, 2u);
    // After a change to the bindings the last update's results are not trusted.
    map.reg(ACTIONID_FIRE2, new KeyboardActionCondition(&keys, KC_G, KAM_CONTINUOUS));
    // key_f has been down all along, but this is the first query after the change, so the answer
    // is "not held" until the next update settles it.
    EXPECT_FALSE(map.getState(ACTIONID_FIRE1).held);
    map.update();
    EXPECT_TRUE(map.getState(ACTIONID_FIRE1).started);
}

// An action's first state asked during an update changes no binding. From a game's own condition
// of the map: the update goes on with the rest of that condition's action's bindings, and the
// answer is the update before's.
TEST(ActionState, TheFirstQueryFromAConditionLeavesTheUpdateAlone) {
    FakeKeyboard keys;
    ActionMap map;
    auto* asking = new FakeCondition(false);
    map.reg(ACTIONID_FORWARD, asking);  // before the key: the walk has forward's key still to go
    map.reg(ACTIONID_FORWARD, new KeyboardActionCondition(&keys, KC_W, KAM_CONTINUOUS));
    map.reg(ACTIONID_FIRE1, new KeyboardActionCondition(&keys, KC_F, KAM_CONTINUOUS));
    int forwardFired = 0;
    map.subscribeToActionIdV(ACTIONID_FORWARD, [&] { ++forwardFired; });
    keys.press(KC_W);
    keys.press(KC_F);
    map.update();
    ActionState asked;
    int asks = 0;
    asking->onEvaluate = [&] {
        if (asks++ == 0) asked = map.getState(ACTIONID_FIRE1);
    };
    map.update();
    EXPECT_EQ(forwardFired, 2);
    EXPECT_TRUE(asked.held && asked.started);
    const ActionState fire = map.getState(ACTIONID_FIRE1);
    EXPECT_TRUE(fire.held && !fire.started);
    EXPECT_EQ(fire.frames, 2u);
}

// From a subscriber of a layer above, about the map below before its update: that update keeps the
// layers' mask, so that a key the menu takes does not fire in gameplay.
TEST(ActionState, TheFirstQueryFromALayerAboveKeepsTheMask) {
    Rig rig("use=key_e,continuous\n");
    rig.gameplay.reg(ACTIONID_FIRE1, new KeyboardActionCondition(&rig.keys, KC_F, KAM_CONTINUOUS));
    int useFired = 0;
    rig.gameplay.subscribeToActionIdV(ACTIONID_USE, [&] { ++useFired; });
    ActionState asked;
    rig.menu.subscribeToActionIdV(ACTIONID_UP, [&] { asked = rig.gameplay.getState(ACTIONID_FIRE1); });
    rig.frame("menu on");
    EXPECT_EQ(rig.frame("press key_e; press key_f"), "up started, up performed");
    EXPECT_EQ(useFired, 0);
    EXPECT_TRUE(rig.gameplay.getState(ACTIONID_FIRE1).started);
    EXPECT_EQ(rig.frame(""), "up ended");
    EXPECT_EQ(useFired, 0);
}

// Every subscriber of an update sees its settled states, and phases come after the other
// subscribers, in ascending action number.
TEST(ActionState, SubscribersSeeThisUpdatesStates) {
    // Both keys go down in one frame. The subscriber of forward runs before that of use and still
    // finds use held, which shows that the states are settled before any of the subscribers is
    // called.
    Rig rig("forward=key_w,continuous\nuse=key_e,continuous");
    std::vector<std::string> order;
    rig.gameplay.subscribeToActionIdR(ACTIONID_FORWARD, [&](const ActionMap::ActionResult&) {
        const ActionState use = rig.gameplay.getState(ACTIONID_USE);
        order.push_back(std::string("forward, use ") + (use.held ? "held" : "not held"));
    });
    rig.gameplay.subscribeToActionIdV(ACTIONID_USE, [&] {
        order.push_back(std::string("use, forward frames ") +
                        std::to_string(rig.gameplay.getState(ACTIONID_FORWARD).frames));
    });
    rig.frame("press key_w; press key_e");
    EXPECT_EQ(order, (std::vector<std::string>{"forward, use held", "use, forward frames 1"}));
    // The rig's own phase log was handed over and emptied by frame(), so an empty log doesn't mean
    // that no phases were told.
    EXPECT_EQ(rig.log.size(), 0u);  // taken by frame()
    rig.gameplay.subscribeToActionPhase(ACTIONID_FORWARD, [&](ActionPhase phase, const ActionState&) {
        order.push_back("phase " + std::string(actionPhaseName(phase)));
    });
    order.clear();
    // Forward no longer fires, so its own subscriber stays silent. Use is still held and reads the
    // count that the ended stretch of forward keeps, 1, before the phase is told.
    rig.frame("release key_w");
    EXPECT_EQ(order, (std::vector<std::string>{"use, forward frames 1", "phase ended"}));
}

TEST(ActionState, CopiesShareTheState) {
    Rig rig("forward=key_w,continuous");
    // The copy shares the clock and the states, not just the bindings.
    ActionMap copy(rig.gameplay);
    EXPECT_EQ(copy.getClock(), rig.gameplay.getClock());
    rig.frame("press key_w");
    // The second update of the same shared state after the one inside frame(), so the original
    // reports 2 frames though it was updated once itself.
    copy.update();
    const ActionState state = rig.gameplay.getState(ACTIONID_FORWARD);
    EXPECT_TRUE(state.held);
    EXPECT_EQ(state.frames, 2u);
}

// A phase subscriber that throws leaves the update; the states stay as settled and the next
// update goes on from them.
TEST(ActionState, AThrowingPhaseSubscriberLeavesTheStatesSettled) {
    Rig rig("forward=key_w,continuous");
    bool thrown = false;
    rig.gameplay.subscribeToActionPhase(ACTIONID_FORWARD, [&](ActionPhase phase, const ActionState&) {
        if (phase == AP_STARTED && !thrown) {
            thrown = true;
            throw std::runtime_error("game");
        }
    });
    EXPECT_THROW(rig.frame("press key_w"), std::runtime_error);
    EXPECT_TRUE(rig.gameplay.getState(ACTIONID_FORWARD).started);
    rig.log.clear();
    EXPECT_EQ(rig.frame(""), "forward performed");
    EXPECT_EQ(rig.gameplay.getState(ACTIONID_FORWARD).frames, 2u);
}

// Phase subscribers may update, clear or destroy the map: the phases still due are told, from
// entries the update keeps alive, and a nested update tells its own.
TEST(ActionState, PhaseSubscribersMayChangeOrDestroyTheMap) {
    FakeKeyboard keys;
    auto map = std::make_unique<ActionMap>();
    map->reg(ACTIONID_FORWARD, new KeyboardActionCondition(&keys, KC_W, KAM_CONTINUOUS));
    map->reg(ACTIONID_USE, new KeyboardActionCondition(&keys, KC_E, KAM_CONTINUOUS));
    std::vector<std::string> told;
    int nested = 0;
    map->subscribeToActionPhase(ACTIONID_FORWARD, [&](ActionPhase phase, const ActionState&) {
        told.push_back("forward " + std::string(actionPhaseName(phase)));
        if (phase == AP_PERFORMED && nested++ == 0) map->update();
        if (phase == AP_ENDED) map.reset();
    });
    map->subscribeToActionPhase(ACTIONID_USE, [&](ActionPhase phase, const ActionState& state) {
        told.push_back("use " + std::string(actionPhaseName(phase)) + " " + std::to_string(state.frames));
    });
    keys.press(KC_W);
    keys.press(KC_E);
    map->update();
    EXPECT_EQ(told, (std::vector<std::string>{"forward started", "forward performed", "forward performed",
                                              "use performed 2", "use started 2", "use performed 2"}));
    told.clear();
    keys.release(KC_W);
    keys.release(KC_E);
    map->update();
    EXPECT_EQ(map, nullptr);
    EXPECT_EQ(told, (std::vector<std::string>{"forward ended", "use ended 2"}));
}

}  // namespace
