// Remote players: a map played from a sender's frames tells the sender's states and phases frame
// for frame (plain presses, sticks, holds, multi-taps and combos, through both encodings), fires
// result subscribers with the sender's values, works as a layer, and names no device.
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/action_frame.h>
#include <vesk/input/action_map.h>
#include <vesk/input/action_map_layers.h>
#include <vesk/input/binding_file.h>
#include <vesk/input/interactions.h>
#include <vesk/input/remote_player.h>

#include "expect_state.h"
#include "fake_devices.h"

namespace {

using namespace vesk::input;
using vesk::input::testing::expectSameState;
using vesk::input::testing::FakeKeyboard;
using vesk::input::testing::FakePad;
using vesk::math::Vector3;

const ActionId kJump(25001, "remote_jump");
const ActionId kMove(25002, "remote_move");
const ActionId kCharge(25003, "remote_charge");
const ActionId kDash(25004, "remote_dash");
const ActionId kSpecial(25005, "remote_special");
const ActionId kLetGo(25006, "remote_let_go");

const char* const kBindings =
    "remote_jump=key_space,pressed\n"
    "remote_move=pad_left_stick,continuous,0.1\n"
    "remote_charge=hold(key_e,continuous,0.25)\n"
    "remote_dash=multi_tap(key_d,continuous,2,0.2)\n"
    "remote_special=combo(key_down,continuous,key_right,continuous,key_p,continuous,0.2)\n"
    "remote_let_go=key_l,released\n";

ActionFrameSchema schemaOf(ActionFrameValues values) {
    return ActionFrameSchema({{kJump, AFK_BUTTON},
                              {kMove, AFK_2D},
                              {kCharge, AFK_BUTTON, true},
                              {kDash, AFK_BUTTON, true},
                              {kSpecial, AFK_BUTTON, true},
                              {kLetGo, AFK_BUTTON}},
                             values);
}

// Every phase of every action of `schema` told by `map`, as "frame action phase" lines.
class PhaseLog {
public:
    PhaseLog(ActionMap& map, const ActionFrameSchema& schema, const int& frame) {
        for (const ActionFrameAction& action : schema.getActions()) {
            const std::string name = action.id.getName();
            connections.push_back(
                map.subscribeToActionPhase(action.id, [this, name, &frame](ActionPhase phase, const ActionState&) {
                    lines.push_back(std::to_string(frame) + ' ' + name + ' ' + std::string(actionPhaseName(phase)));
                }));
        }
    }
    std::vector<std::string> lines;
    std::vector<Connection> connections;
};

// The sender: a keyboard and a pad under the bindings above, frames of 1/60 s.
struct Sender {
    FakeKeyboard keys;
    FakePad pad;
    FrameClock clock;
    ActionMap map;

    Sender() {
        BindingDevices devices;
        devices.keyboard = &keys;
        devices.gamepads = {&pad};
        devices.clock = &clock;
        std::istringstream in(kBindings);
        loadBindings(map, in, devices, {});
        map.setClock(&clock);
        map.start();
    }
};

// What each frame of the script does to the sender's devices.
using Script = std::vector<std::function<void(Sender&)>>;

Script script() {
    Script s(200, [](Sender&) {});
    auto key = [&s](int frame, KeyCode code, bool down) {
        s[frame] = [prev = s[frame], code, down](Sender& d) {
            prev(d);
            if (down)
                d.keys.press(code);
            else
                d.keys.release(code);
        };
    };
    auto stick = [&s](int frame, float x, float y) {
        s[frame] = [prev = s[frame], x, y](Sender& d) {
            prev(d);
            d.pad.setAxis(0, x);
            d.pad.setAxis(1, y);
        };
    };
    key(2, KC_SPACE, true);
    key(5, KC_SPACE, false);
    stick(3, 0.7f, -0.2f);
    stick(8, 0.05f, 0.0f);
    stick(9, -1.0f, 1.0f);
    stick(12, 0.0f, 0.0f);
    // A hold let go short of its time, then one held through it.
    key(20, KC_E, true);
    key(28, KC_E, false);
    key(40, KC_E, true);
    key(70, KC_E, false);
    // A double tap, then a single tap that runs out.
    key(80, KC_D, true);
    key(82, KC_D, false);
    key(85, KC_D, true);
    key(87, KC_D, false);
    key(100, KC_D, true);
    key(102, KC_D, false);
    // A combo done, then one broken by a wrong step.
    key(120, KC_DOWN, true);
    key(122, KC_DOWN, false);
    key(124, KC_RIGHT, true);
    key(126, KC_RIGHT, false);
    key(127, KC_P, true);
    key(129, KC_P, false);
    key(140, KC_DOWN, true);
    key(141, KC_DOWN, false);
    key(143, KC_P, true);
    key(145, KC_P, false);
    key(150, KC_L, true);
    key(153, KC_L, false);
    return s;
}

struct Trip {
    ActionFrameValues values;
    ActionFrameForm form;
};

TEST(RemotePlayer, TellsTheSendersStatesAndPhasesFrameForFrame) {
    for (const Trip trip :
         {Trip{AFV_QUANTISED, AFF_FIXED}, Trip{AFV_QUANTISED, AFF_DELTA}, Trip{AFV_EXACT, AFF_DELTA}}) {
        SCOPED_TRACE(std::to_string(trip.values) + "/" + std::to_string(trip.form));
        const ActionFrameSchema schema = schemaOf(trip.values);
        Sender sender;
        RemotePlayer remote(schema, 2);
        FrameClock remoteClock;
        remote.getMap().setClock(&remoteClock);
        int frame = 0;
        PhaseLog sent(sender.map, schema, frame);
        PhaseLog got(remote.getMap(), schema, frame);
        const Script steps = script();
        ActionFrame previous;
        for (frame = 0; frame < static_cast<int>(steps.size()); ++frame) {
            steps[frame](sender);
            sender.map.update();
            const ActionFrame captured = schema.capture(sender.map);
            std::vector<std::uint8_t> bytes;
            ActionFrame received;
            if (trip.form == AFF_FIXED) {
                schema.encodeFixed(captured, bytes);
                ASSERT_TRUE(schema.decodeFixed(bytes.data(), bytes.size(), received));
            } else {
                schema.encodeDelta(captured, frame == 0 ? nullptr : &previous, bytes);
                ASSERT_TRUE(schema.decodeDelta(bytes.data(), bytes.size(), frame == 0 ? nullptr : &previous, received));
            }
            previous = received;
            remote.update(received);
            const bool exact = trip.values == AFV_EXACT;
            for (const ActionFrameAction& action : schema.getActions()) {
                expectSameState(sender.map.getState(action.id), remote.getMap().getState(action.id),
                                std::to_string(frame) + " " + action.id.getName(), exact ? 0.0f : 1.0f / 255,
                                exact ? 0.0f : 1.0f / 32767);
            }
            sender.clock.advance(1.0 / 60);
            remoteClock.advance(1.0 / 60);
        }
        EXPECT_EQ(got.lines, sent.lines);
        // The script reached every phase the rule has, so that the comparison above covers them.
        for (const char* phase : {"started", "performed", "progressed", "ended", "cancelled"}) {
            bool told = false;
            for (const std::string& line : sent.lines) told = told || line.find(phase) != std::string::npos;
            EXPECT_TRUE(told) << phase;
        }
        EXPECT_EQ(remote.getPlayer(), 2);
    }
}

TEST(RemotePlayer, FiresResultSubscribersWithTheSendersValues) {
    const ActionFrameSchema schema = schemaOf(AFV_QUANTISED);
    RemotePlayer remote(schema, 1);
    std::vector<Vector3> moves;
    int jumps = 0;
    remote.getMap().subscribeToActionIdR(kMove, [&](const ActionMap::ActionResult& r) { moves.push_back(r.value); });
    remote.getMap().subscribeToActionIdV(kJump, [&] { ++jumps; });
    ActionFrame frame = schema.makeFrame();
    frame.samples[0].held = true;
    frame.samples[1].held = true;
    frame.samples[1].value = Vector3(1.0f, -0.5f, 0.0f);
    remote.update(frame);
    remote.update(schema.makeFrame());
    EXPECT_EQ(jumps, 1);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].x, 1.0f);
    EXPECT_NEAR(moves[0].y, -0.5f, 1.0f / 32767);
    // Set without an update, a frame fires nothing.
    remote.setFrame(frame);
    EXPECT_EQ(jumps, 1);
    EXPECT_TRUE(remote.getFrame().samples[0].held);
}

TEST(RemotePlayer, IsALayerLikeAnyMap) {
    // A local menu above a remote player's gameplay: the layers update both, and the menu's keys
    // take nothing from the remote player, whose bindings watch no device of this machine.
    const ActionFrameSchema schema = schemaOf(AFV_QUANTISED);
    RemotePlayer remote(schema, 1);
    FakeKeyboard keys;
    ActionMap menu;
    menu.reg(kJump, new KeyboardActionCondition(&keys, KC_SPACE, KAM_CONTINUOUS));
    ActionMapLayers layers;
    layers.add(remote.getMap(), 0);
    layers.add(menu, 10);
    keys.press(KC_SPACE);
    ActionFrame frame = schema.makeFrame();
    frame.samples[0].held = true;
    remote.setFrame(frame);
    layers.update();
    EXPECT_TRUE(remote.getMap().getState(kJump).held);
    EXPECT_TRUE(menu.getState(kJump).held);
    // Disabled, it ends what is active, as every layer does.
    layers.setEnabled(remote.getMap(), false);
    EXPECT_EQ(remote.getMap().getState(kJump).cancelReason, ACR_DISABLED);
}

TEST(RemotePlayer, ACopyOfItsMapOutlivesIt) {
    const ActionFrameSchema schema = schemaOf(AFV_QUANTISED);
    ActionMap copy;
    {
        RemotePlayer remote(schema, 0);
        ActionFrame frame = schema.makeFrame();
        frame.samples[0].held = true;
        remote.setFrame(frame);
        copy = remote.getMap();
    }
    copy.update();
    EXPECT_TRUE(copy.getState(kJump).held);
    EXPECT_EQ(copy.listBindings().size(), schema.getActions().size());
}

}  // namespace
