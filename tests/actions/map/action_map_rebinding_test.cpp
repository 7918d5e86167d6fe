// What a controls menu asks of a map: the bindings listed and described, one binding replaced,
// an action's bindings on one kind of device replaced, the actions a control is bound to.
#include <gtest/gtest.h>

#include <sstream>

#include <vesk/input/action_map.h>
#include <vesk/input/binding_file.h>
#include <vesk/input/labels.h>

#include "action_recorder.h"
#include "fake_devices.h"

namespace {

using namespace vesk::input;
using vesk::SharedPtr;
using vesk::input::testing::ActionRecorder;
using vesk::input::testing::FakeCondition;
using vesk::input::testing::FakeKeyboard;
using vesk::input::testing::FakeMouse;
using vesk::input::testing::FakePad;
using Log = std::vector<std::string>;

const Control kKeyW{CTL_KEY, KC_W, 0};
const Control kKeyE{CTL_KEY, KC_E, 0};
const Control kLeftButton{CTL_MOUSE_BUTTON, MB_BUTTON0, 0};

// A started map whose conditions log their notifications by name.
struct LoggingMap : ::testing::Test {
    SharedPtr<FakeCondition> make(const std::string& name, std::vector<Control> controls = {}, bool holds = false) {
        SharedPtr<FakeCondition> c(new FakeCondition(holds));
        c->onStart = [this, name] { log.push_back("start " + name); };
        c->onStop = [this, name] { log.push_back("stop " + name); };
        c->onEvaluate = [this, name] { log.push_back("evaluate " + name); };
        if (!controls.empty()) c->describeAs(std::move(controls), name);
        return c;
    }
    // The names of an action's bindings, in binding order, as the listing gives them.
    Log boundTo(const ActionId& id) {
        Log names;
        for (const ActionMap::ActionBindings& action : map.listBindings()) {
            if (action.id != id) continue;
            for (const ActionMap::BindingInfo& binding : action.bindings)
                names.push_back(binding.described ? binding.description.text : "?");
        }
        return names;
    }

    Log log;
    ActionMap map;
    ActionRecorder recorder;
};

TEST(ActionMapListing, ListsEveryActionAndBindingInOrderWithoutEvaluating) {
    FakeKeyboard keyboard;
    FakeMouse mouse;
    ActionMap map;
    map.reg(ACTIONID_USE, new KeyboardActionCondition(&keyboard, KC_E, KAM_RELEASED));
    map.reg(ACTIONID_FORWARD, new KeyboardActionCondition(&keyboard, KC_W, KAM_CONTINUOUS));
    map.reg(ACTIONID_FORWARD, new MouseButtonActionCondition(&mouse, MB_BUTTON0, KAM_PRESSED));
    auto own = SharedPtr<FakeCondition>(new FakeCondition(true));
    map.reg(ACTIONID_FORWARD, own);
    map.reg(ACTIONID_FIRE1, new FakeCondition).disconnect();
    keyboard.press(KC_W);

    const std::vector<ActionMap::ActionBindings> listed = map.listBindings();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].id, ACTIONID_FORWARD);
    EXPECT_EQ(listed[1].id, ACTIONID_USE);
    EXPECT_EQ(listed[2].id, ACTIONID_FIRE1);
    EXPECT_TRUE(listed[2].bindings.empty()) << "the entry outlives its last binding";
    const auto& forward = listed[0].bindings;
    ASSERT_EQ(forward.size(), 3u);
    EXPECT_TRUE(forward[0].described);
    EXPECT_EQ(forward[0].description.text, "key_w,continuous");
    EXPECT_EQ(forward[0].description.controls, std::vector<Control>{kKeyW});
    EXPECT_EQ(forward[1].description.controls, std::vector<Control>{kLeftButton});
    EXPECT_FALSE(forward[2].described);
    EXPECT_TRUE(forward[2].description.controls.empty());
    EXPECT_EQ(forward[2].connection.condition(), own.get());
    EXPECT_EQ(listed[1].bindings[0].description.text, "key_e,released");
    EXPECT_EQ(keyboard.queries, 0) << "describing asks no device";
    EXPECT_TRUE(mouse.log.empty());
    EXPECT_EQ(own->evaluations, 0);

    // The listed handles act like the ones reg returned.
    for (std::size_t i : {0u, 2u}) {
        ConditionConnection listedConnection = forward[i].connection;
        listedConnection.disconnect();
    }
    EXPECT_EQ(own.use_count(), 1);
    EXPECT_EQ(map.listBindings()[0].bindings.size(), 1u);
}

TEST_F(LoggingMap, ReplacePutsTheNewConditionInTheOldPlace) {
    map.reg(ACTIONID_FORWARD, make("a"));
    ConditionConnection b = map.reg(ACTIONID_FORWARD, make("b"));
    map.reg(ACTIONID_FORWARD, make("c"));
    recorder.watch(map, ACTIONID_FORWARD);
    map.start();
    log.clear();

    auto d = make("d", {}, true);
    ConditionConnection replaced = map.replace(b, d);
    EXPECT_EQ(log, (Log{"stop b", "start d"}));
    EXPECT_TRUE(replaced.connected());
    EXPECT_EQ(replaced.condition(), d.get());
    log.clear();
    map.update();
    EXPECT_EQ(log, (Log{"evaluate a", "evaluate d"})) << "d holds, so c is not evaluated";
    EXPECT_EQ(recorder.take(), (Log{"V:forward", "R:forward(1,0,0)"})) << "the subscribers stay";

    log.clear();
    replaced.disconnect();
    EXPECT_EQ(log, Log{"stop d"});
}

TEST_F(LoggingMap, ReplaceOfWhatIsNotABindingOfTheMapChangesNothing) {
    ActionMap other;
    ConditionConnection elsewhere = other.reg(ACTIONID_FORWARD, make("elsewhere"));
    ConditionConnection gone = map.reg(ACTIONID_FORWARD, make("gone"));
    gone.disconnect();
    ConditionConnection kept = map.reg(ACTIONID_FORWARD, make("kept"));
    ConditionConnection copyOfGone = map.reg(ACTIONID_USE, make("cleared"));
    ActionMap holder(map);  // keeps the cleared entry alive
    map.clear();
    map.reg(ACTIONID_FORWARD, make("fresh"));
    map.start();
    log.clear();

    struct Row {
        const char* name;
        ConditionConnection binding;
        bool withCondition;
    };
    const std::vector<Row> rows = {
        {"another map's", elsewhere, true},     {"disconnected", gone, true},
        {"inert", ConditionConnection(), true}, {"cleared", copyOfGone, true},
        {"kept before the clear", kept, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ConditionConnection result = map.replace(row.binding, row.withCondition ? make("new") : nullptr);
        EXPECT_FALSE(result.connected());
        EXPECT_EQ(result.condition(), nullptr);
    }
    ConditionConnection fresh = map.listBindings()[0].bindings[0].connection;
    EXPECT_FALSE(map.replace(fresh, nullptr).connected()) << "an empty condition replaces nothing";
    EXPECT_TRUE(log.empty());
    map.update();
    EXPECT_EQ(log, Log{"evaluate fresh"});
}

TEST_F(LoggingMap, RebindReplacesOnlyTheBindingsOnTheDevice) {
    map.reg(ACTIONID_FORWARD, make("key_w", {kKeyW}));
    map.reg(ACTIONID_FORWARD, make("mouse_left", {kLeftButton}));
    map.reg(ACTIONID_FORWARD, make("own"));
    map.reg(ACTIONID_FORWARD, make("key_up", {{CTL_KEY, KC_UP, 0}}));
    map.reg(ACTIONID_USE, make("key_e", {kKeyE}));
    recorder.watch(map, ACTIONID_FORWARD);
    map.start();
    log.clear();

    const std::vector<ConditionConnection> made =
        map.rebind(ACTIONID_FORWARD, IDT_KEYBOARD, {make("key_i", {{CTL_KEY, KC_I, 0}}), nullptr, make("key_k")});
    EXPECT_EQ(log, (Log{"stop key_w", "stop key_up", "start key_i", "start key_k"}));
    ASSERT_EQ(made.size(), 2u);
    EXPECT_TRUE(made[0].connected() && made[1].connected());
    EXPECT_EQ(boundTo(ACTIONID_FORWARD), (Log{"mouse_left", "?", "key_i", "?"}));
    EXPECT_EQ(boundTo(ACTIONID_USE), Log{"key_e"});

    map.rebind(ACTIONID_FORWARD, IDT_MOUSE, {});
    EXPECT_EQ(boundTo(ACTIONID_FORWARD), (Log{"?", "key_i", "?"}));
    map.listBindings()[0].bindings[0].connection.disconnect();
    log.clear();
    map.update();
    EXPECT_EQ(log, (Log{"evaluate key_i", "evaluate key_k", "evaluate key_e"}));
}

TEST_F(LoggingMap, RebindKeepsSubscribersAndMakesTheEntry) {
    map.reg(ACTIONID_FORWARD, make("key_w", {kKeyW}));
    recorder.watch(map, ACTIONID_FORWARD);
    map.rebind(ACTIONID_FORWARD, IDT_KEYBOARD, {});
    map.rebind(ACTIONID_FORWARD, IDT_KEYBOARD, {make("key_e", {kKeyE}, true)});
    map.update();
    EXPECT_EQ(recorder.take(), (Log{"V:forward", "R:forward(1,0,0)"}));

    map.rebind(ACTIONID_FIRE2, IDT_KEYBOARD, {});
    ASSERT_EQ(map.listBindings().size(), 2u);
    recorder.watch(map, ACTIONID_FIRE2);
    map.rebind(ACTIONID_FIRE2, IDT_MOUSE, {make("mouse_left", {kLeftButton}, true)});
    log.clear();
    map.update();
    EXPECT_EQ(recorder.take(), (Log{"V:forward", "R:forward(1,0,0)", "V:fire2", "R:fire2(1,0,0)"}));
}

TEST_F(LoggingMap, ActionsBoundToAControl) {
    map.reg(ACTIONID_USE, make("key_w", {kKeyW}));
    map.reg(ACTIONID_USE, make("mouse_left", {kLeftButton}));
    map.reg(ACTIONID_FORWARD, make("key_w", {kKeyW}));
    map.reg(ACTIONID_FORWARD, make("key_w again", {kKeyW}));
    map.reg(ACTIONID_STRAFE_LEFT, make("a_or_e", {{CTL_KEY, KC_A, 0}, kKeyE}));
    map.reg(ACTIONID_FIRE1, make("own"));
    const struct {
        Control control;
        std::vector<ActionId> expected;
    } rows[] = {
        {kKeyW, {ACTIONID_FORWARD, ACTIONID_USE}}, {kLeftButton, {ACTIONID_USE}},
        {kKeyE, {ACTIONID_STRAFE_LEFT}},           {{CTL_KEY, KC_Q, 0}, {}},
        {{CTL_MOUSE_BUTTON, KC_W, 0}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(controlName(row.control));
        EXPECT_EQ(map.actionsBoundTo(row.control), row.expected);
    }
    EXPECT_TRUE(log.empty()) << "nothing evaluated or notified";
}

// One map bound on a keyboard and two pads, as a shared couch game binds it: every gamepad line
// binds once per pad.
struct TwoPadMap : ::testing::Test {
    void SetUp() override {
        std::istringstream file(
            "up=pad_a\nup=key_space\nfire1=pad_b\nuse=vector(pad_dpad_up,pad_dpad_down,"
            "pad_dpad_left,pad_dpad_right)\n");
        ASSERT_TRUE(loadBindings(map, file, both));
        map.reg(ACTIONID_FIRE2, own);
        own->describeAs({{CTL_PAD_BUTTON, GPB_A, 0}}, "pad_a,pressed");
    }
    // The listed bindings of `id`.
    static std::vector<ActionMap::BindingInfo> bindingsOf(const std::vector<ActionMap::ActionBindings>& listing,
                                                          const ActionId& id) {
        for (const ActionMap::ActionBindings& action : listing) {
            if (action.id == id) return action.bindings;
        }
        return {};
    }
    // Each listed binding of `id` as its label on the devices of `labelled`.
    static Log labels(const std::vector<ActionMap::ActionBindings>& listing, const ActionId& id,
                      const BindingDevices& labelled) {
        Log out;
        for (const ActionMap::BindingInfo& b : bindingsOf(listing, id))
            out.push_back(bindingLabel(b.description, b.device, labelled));
        return out;
    }
    static std::vector<const InputDevice*> devicesOf(const std::vector<ActionMap::BindingInfo>& bindings) {
        std::vector<const InputDevice*> out;
        for (const ActionMap::BindingInfo& b : bindings) out.push_back(b.device);
        return out;
    }

    FakeKeyboard keyboard;
    FakePad pad1, pad2;
    BindingDevices both{&keyboard, nullptr, {&pad1, &pad2}};
    BindingDevices first{&keyboard, nullptr, {&pad1}};
    BindingDevices second{nullptr, nullptr, {&pad2}};
    SharedPtr<FakeCondition> own{new FakeCondition};
    ActionMap map;
};

TEST_F(TwoPadMap, ListsTheDeviceOfEachBinding) {
    const auto listing = map.listBindings();
    const auto up = devicesOf(bindingsOf(listing, ACTIONID_UP));
    const auto use = devicesOf(bindingsOf(listing, ACTIONID_USE));
    const auto fire2 = devicesOf(bindingsOf(listing, ACTIONID_FIRE2));
    EXPECT_EQ(up, (std::vector<const InputDevice*>{&pad1, &pad2, &keyboard}));
    EXPECT_EQ(use, (std::vector<const InputDevice*>{&pad1, &pad2})) << "a composite is on its parts' pad";
    EXPECT_EQ(fire2, (std::vector<const InputDevice*>{nullptr})) << "a game's own condition names no device";
}

TEST_F(TwoPadMap, ListsOnePlayersBindingsOnTheirDevicesOnly) {
    const struct {
        const char* player;
        const BindingDevices* devices;
        Log up, fire1, fire2;
    } rows[] = {
        {"keyboard and first pad", &first, {"A button", "Space"}, {"B button"}, {"A button"}},
        {"second pad", &second, {"A button"}, {"B button"}, {"A button"}},
        {"nothing", nullptr, {}, {}, {"A button"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.player);
        const BindingDevices none;
        const auto listing = map.listBindings(row.devices != nullptr ? *row.devices : none);
        ASSERT_EQ(listing.size(), map.listBindings().size()) << "every action is listed, bound or not";
        EXPECT_EQ(labels(listing, ACTIONID_UP, none), row.up);
        EXPECT_EQ(labels(listing, ACTIONID_FIRE1, none), row.fire1);
        EXPECT_EQ(labels(listing, ACTIONID_FIRE2, none), row.fire2);
    }
}

TEST_F(TwoPadMap, LabelsTellThePadsApartOnlyWhenThereAreTwo) {
    const auto listing = map.listBindings();
    EXPECT_EQ(labels(listing, ACTIONID_UP, both), (Log{"A button (pad 1)", "A button (pad 2)", "Space"}));
    EXPECT_EQ(labels(listing, ACTIONID_UP, first), (Log{"A button", "A button", "Space"}))
        << "one pad: the labels as they always were";
    const BindingDevices withGap{nullptr, nullptr, {nullptr, &pad1, nullptr, &pad2}};
    EXPECT_EQ(labels(listing, ACTIONID_FIRE1, withGap), (Log{"B button (pad 1)", "B button (pad 2)"}));
    EXPECT_EQ(labels(listing, ACTIONID_FIRE2, both), (Log{"A button"})) << "no device: no pad to name";
    for (const ActionId& id : {ACTIONID_UP, ACTIONID_USE, ACTIONID_FIRE1, ACTIONID_FIRE2}) {
        for (const ActionMap::BindingInfo& b : bindingsOf(listing, id)) {
            SCOPED_TRACE(b.description.text);
            EXPECT_EQ(bindingLabel(b.description, b.device, first, nullptr, PT_PS4),
                      bindingLabel(b.description, nullptr, PT_PS4));
        }
    }
}

// A DualSense's binding reads "Cross" without the game passing the pad's type itself; a type the
// game gives wins, and a binding of no pad keeps the standard pad's labels.
TEST_F(TwoPadMap, ALabelTakesThePadTypeOfItsDevice) {
    pad1.details.type = PT_PS5;
    pad2.details.type = PT_SWITCH_PRO;
    const auto listing = map.listBindings();
    const struct {
        const ActionId& id;
        const BindingDevices& devices;
        Log labels;
    } rows[] = {
        {ACTIONID_UP, both, {"Cross (pad 1)", "B button (pad 2)", "Space"}},
        {ACTIONID_FIRE1, both, {"Circle (pad 1)", "A button (pad 2)"}},
        {ACTIONID_FIRE1, first, {"Circle", "A button"}},
        {ACTIONID_USE,
         first,
         {"D-pad up / D-pad down / D-pad left / D-pad right", "D-pad up / D-pad down / D-pad left / D-pad right"}},
        {ACTIONID_FIRE2, both, {"A button"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id.getName());
        EXPECT_EQ(labels(listing, row.id, row.devices), row.labels);
    }
    for (const ActionMap::BindingInfo& b : bindingsOf(listing, ACTIONID_UP)) {
        if (b.device != &pad1) continue;
        EXPECT_EQ(bindingLabel(b.description, b.device, both, nullptr, PT_STANDARD), "A button (pad 1)");
    }
}

TEST_F(TwoPadMap, AConflictOnOnePadIsNotOneOnTheOther) {
    // The second pad's player moves fire1 from B to X; the first pad's keeps B.
    for (const ActionMap::BindingInfo& b : bindingsOf(map.listBindings(), ACTIONID_FIRE1)) {
        if (b.device == &pad2) map.replace(b.connection, conditionsFromLine("fire1=pad_x", second).conditions.at(0));
    }
    const Control a{CTL_PAD_BUTTON, GPB_A, 0}, b{CTL_PAD_BUTTON, GPB_B, 0}, x{CTL_PAD_BUTTON, GPB_X, 0};
    const Control up{CTL_PAD_BUTTON, GPB_DPAD_UP, 0};
    const struct {
        const char* row;
        Control control;
        const BindingDevices* devices;
        std::vector<ActionId> expected;
    } rows[] = {
        {"B on the first pad", b, &first, {ACTIONID_FIRE1}},
        {"B on the second pad", b, &second, {}},
        {"X on the first pad", x, &first, {}},
        {"X on the second pad", x, &second, {ACTIONID_FIRE1}},
        {"A with a game's own condition", a, &second, {ACTIONID_UP, ACTIONID_FIRE2}},
        {"a composite's part", up, &second, {ACTIONID_USE}},
        {"both pads", x, &both, {ACTIONID_FIRE1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        EXPECT_EQ(map.actionsBoundTo(row.control, *row.devices), row.expected);
    }
    EXPECT_EQ(map.actionsBoundTo(b), (std::vector<ActionId>{ACTIONID_FIRE1})) << "without devices: as before";
}

}  // namespace
