// How the values of an action's bindings that hold together combine: a table of rules and values,
// what each rule evaluates, and where the rule lives (copies, rebinding, layers, unbound actions).
#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

#include <vesk/input/action_map.h>
#include <vesk/input/action_map_layers.h>

#include "action_recorder.h"
#include "fake_devices.h"

namespace {

using namespace vesk::input;
using vesk::SharedPtr;
using vesk::input::testing::ActionRecorder;
using vesk::input::testing::FakeCondition;
using vesk::math::Vector3;
using Log = std::vector<std::string>;

// A binding in a row: whether it holds, and its value.
struct Part {
    bool holds;
    Vector3 value;
};

// One table row: the bindings are registered in the order of parts, and fired lists the result
// firings expected from a single update, empty when nothing may fire.
struct CombiningRow {
    const char* name;
    ActionCombining rule;
    std::vector<Part> parts;
    Log fired;
};

TEST(ActionMapCombining, CombinesTheValuesOfBindingsThatHold) {
    const Part key{true, {1, 0, 0}};
    const Part off{false, {1, 0, 0}};
    const CombiningRow rows[] = {
        {"first: the keyboard hides the stick", AC_FIRST, {key, {true, {0.4f, 0.3f, 0}}}, {"R:forward(1,0,0)"}},
        {"first: only those that hold", AC_FIRST, {off, {true, {0.4f, 0.3f, 0}}}, {"R:forward(0.4,0.3,0)"}},
        {"largest: a full push beats a small one",
         AC_LARGEST,
         {{true, {0.2f, 0, 0}}, {true, {0, -0.9f, 0}}},
         {"R:forward(0,-0.9,0)"}},
        {"largest: the first of equal ones",
         AC_LARGEST,
         {{true, {0.6f, 0, 0}}, {true, {0, 0.6f, 0}}},
         {"R:forward(0.6,0,0)"}},
        {"largest: one that does not hold counts not",
         AC_LARGEST,
         {{true, {0.2f, 0, 0}}, {false, {1, 0, 0}}},
         {"R:forward(0.2,0,0)"}},
        {"sum: within the range",
         AC_SUM,
         {{true, {0.25f, 0, 0}}, off, {true, {0.5f, -0.5f, 0}}},
         {"R:forward(0.75,-0.5,0)"}},
        {"sum: clamped to the range of keys and sticks",
         AC_SUM,
         {key, {true, {0.75f, -1, 0}}, {true, {0, -1, 0}}},
         {"R:forward(1,-1,0)"}},
        {"sum: mouse movement widens the range",
         AC_SUM,
         {{true, {30, -4, 0}}, key, {true, {2, 0, 0}}},
         {"R:forward(30,-4,0)"}},
        {"sum: opposite pushes cancel", AC_SUM, {{true, {1, 0, 0}}, {true, {-1, 0, 0}}}, {"R:forward(0,0,0)"}},
        {"sum: none holds, nothing fires", AC_SUM, {off, off}, {}},
    };
    for (const CombiningRow& row : rows) {
        SCOPED_TRACE(row.name);
        ActionMap map;
        std::vector<SharedPtr<FakeCondition>> parts;
        for (const Part& part : row.parts) {
            parts.emplace_back(new FakeCondition(part.holds, part.value));
            map.reg(ACTIONID_FORWARD, parts.back());
        }
        ASSERT_TRUE(map.setCombining(ACTIONID_FORWARD, row.rule));
        EXPECT_EQ(map.getCombining(ACTIONID_FORWARD), row.rule);
        ActionRecorder recorder;
        map.subscribeToActionIdR(ACTIONID_FORWARD, [&](const ActionMap::ActionResult& r) {
            std::ostringstream out;
            out << "R:" << r.id.getName() << '(' << r.value.x << ',' << r.value.y << ',' << r.value.z << ')';
            recorder.log.push_back(out.str());
        });
        map.update();
        EXPECT_EQ(recorder.take(), row.fired);
        // The first rule stops at the first binding that holds; the others evaluate every one.
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const bool earlierHeld = std::any_of(row.parts.begin(), row.parts.begin() + static_cast<long>(i),
                                                 [](const Part& p) { return p.holds; });
            EXPECT_EQ(parts[i]->evaluations, row.rule == AC_FIRST && earlierHeld ? 0 : 1) << "binding " << i;
        }
    }
}

TEST(ActionMapCombining, TheRuleLivesWithTheEntry) {
    ActionMap map;
    EXPECT_FALSE(map.setCombining(ACTIONID_FIRE1, AC_SUM));  // never bound
    EXPECT_EQ(map.getCombining(ACTIONID_FIRE1), AC_FIRST);
    const ConditionConnection a = map.reg(ACTIONID_FIRE1, new FakeCondition(true, {0.5f, 0, 0}));
    EXPECT_FALSE(map.setCombining(ACTIONID_FIRE1, static_cast<ActionCombining>(7)));
    EXPECT_EQ(map.getCombining(ACTIONID_FIRE1), AC_FIRST);
    ASSERT_TRUE(map.setCombining(ACTIONID_FIRE1, AC_SUM));
    ActionMap copy(map);
    EXPECT_EQ(copy.getCombining(ACTIONID_FIRE1), AC_SUM);
    const ConditionConnection b = map.replace(a, SharedPtr<ActionCondition>(new FakeCondition(true, {0.5f, 0, 0})));
    map.reg(ACTIONID_FIRE1, new FakeCondition(true, {0.25f, 0, 0}));
    ActionRecorder recorder;
    recorder.watch(map, ACTIONID_FIRE1);
    copy.update();
    EXPECT_EQ(recorder.take(), (Log{"V:fire1", "R:fire1(0.75,0,0)"}));
    map.clear();
    map.reg(ACTIONID_FIRE1, new FakeCondition(true));
    EXPECT_EQ(map.getCombining(ACTIONID_FIRE1), AC_FIRST);
}

// A binding blocked by a higher layer counts as not holding under every rule.
TEST(ActionMapCombining, ABlockedBindingAddsNothing) {
    FakeCondition* const menuKey = new FakeCondition(true);
    menuKey->describeAs({{CTL_KEY, KC_W, 0}}, "key_w,continuous");
    ActionMap menu, gameplay;
    menu.reg(ACTIONID_UP, menuKey);
    auto* const key = new FakeCondition(true, {1, 0, 0});
    key->describeAs({{CTL_KEY, KC_W, 0}}, "key_w,continuous");
    gameplay.reg(ACTIONID_FORWARD, key);
    gameplay.reg(ACTIONID_FORWARD, new FakeCondition(true, {0.5f, 0, 0}));
    ASSERT_TRUE(gameplay.setCombining(ACTIONID_FORWARD, AC_SUM));
    ActionMapLayers layers;
    layers.add(gameplay, 0);
    layers.add(menu, 10);
    ActionRecorder recorder;
    recorder.watch(gameplay, ACTIONID_FORWARD);
    layers.update();
    EXPECT_EQ(recorder.take(), (Log{"V:forward", "R:forward(0.5,0,0)"}));
}

}  // namespace
