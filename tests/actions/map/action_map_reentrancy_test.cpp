// Subscribers and conditions that change, replace or destroy the map while it updates. Run under
// AddressSanitizer, these also prove that nothing freed is touched.
#include <memory>

#include <gtest/gtest.h>

#include <vesk/input/action_map.h>

#include "action_recorder.h"
#include "fake_devices.h"

namespace {

using namespace vesk::input;
using vesk::SharedPtr;
using vesk::input::testing::ActionRecorder;
using vesk::input::testing::FakeCondition;
using Log = std::vector<std::string>;

// Returns a shared pointer so that a test can read the counters after the map has let the
// condition go. Conditions bound below as raw pointers belong to the map, and a test must not
// touch them once they are unbound.
SharedPtr<FakeCondition> condition(bool holds = false) { return SharedPtr<FakeCondition>(new FakeCondition(holds)); }

// Three holding actions (1, 2, 13) with a recorder; `act` runs from the first action's subscriber.
struct FiringMap : ::testing::Test {
    // The recorder subscribes to each action before a test adds its own subscriber, so "V:forward"
    // is logged before `act` runs. Binding comes before watching because subscribing to an unbound
    // action connects nothing.
    void SetUp() override {
        map = std::make_unique<ActionMap>();
        for (const ActionId& id : {ACTIONID_FORWARD, ACTIONID_REVERSE, ACTIONID_USE}) {
            map->reg(id, new FakeCondition(true));
            recorder.watch(*map, id);
        }
    }
    void whileFiring(std::function<void()> act) {
        map->subscribeToActionIdV(ACTIONID_FORWARD, [this, act] {
            if (!done) {
                // Set before `act` runs, because `act` may update the map and so enter this slot
                // again; set afterwards, the nested updates would never end.
                done = true;
                act();
            }
        });
    }
    // The log of one complete update. The tests expect it whatever `act` does, because the three
    // actions are evaluated, and so due, before the first subscriber is called.
    const Log all{"V:forward", "R:forward(1,0,0)", "V:reverse", "R:reverse(1,0,0)", "V:use", "R:use(1,0,0)"};

    std::unique_ptr<ActionMap> map;
    ActionRecorder recorder;
    bool done = false;
};

TEST_F(FiringMap, SubscriberClearsTheMap) {
    // Clearing takes the bindings away but not the results already gathered; the second update
    // finds nothing left.
    whileFiring([this] { map->clear(); });
    map->update();
    EXPECT_EQ(recorder.take(), all);
    map->update();
    EXPECT_TRUE(recorder.take().empty());
}

TEST_F(FiringMap, SubscriberAssignsToTheMap) {
    ActionMap other;
    auto replacement = condition(true);
    other.reg(ACTIONID_FIRE2, replacement);
    whileFiring([&] { *map = other; });
    map->update();
    EXPECT_EQ(recorder.take(), all);
    map->update();
    // A count of 1 after two updates shows that the assigned bindings were not evaluated in the
    // update that was already firing.
    EXPECT_EQ(replacement->evaluations, 1);
}

TEST_F(FiringMap, SubscriberDestroysTheMap) {
    whileFiring([this] { map.reset(); });
    // `map` becomes null during the call, so the update is made through a plain pointer. It
    // dangles afterwards and must not be used again.
    ActionMap* raw = map.get();
    raw->update();
    // The update has to keep what it still needs alive by itself: four of these entries are
    // delivered after the map is gone.
    EXPECT_EQ(recorder.take(), all);
    EXPECT_EQ(map, nullptr);
}

TEST_F(FiringMap, SubscriberUpdatesTheMapAgain) {
    whileFiring([this] { map->update(); });
    map->update();
    // The nested update fires everything first; then the outer one goes on with its own results.
    const Log log = recorder.take();
    // The outer "V:forward" comes first, then the six entries of the nested update, then the outer
    // update's remaining five: 1 + 6 + 5 = 12.
    EXPECT_EQ(log.size(), 2 * all.size());
}

TEST_F(FiringMap, SubscriberUnbindsEverythingAndBindsAnew) {
    auto fresh = condition(true);
    whileFiring([&] {
        // The copy shares the map's entries, so clear() does not release the last share held by a
        // map; that happens when the copy ends, still inside the running subscriber.
        ActionMap copy(*map);
        map->clear();
        map->reg(ACTIONID_FIRE1, fresh);
    });
    map->update();
    EXPECT_EQ(recorder.take(), all);
    EXPECT_EQ(fresh->evaluations, 0);
    map->update();
    EXPECT_EQ(fresh->evaluations, 1);
}

// Conditions that act on the map evaluating them.
struct EvaluatingMap : ::testing::Test {
    std::unique_ptr<ActionMap> map = std::make_unique<ActionMap>();
    ActionRecorder recorder;

    // Binds a holding condition to `id` whose evaluation runs `act` once.
    FakeCondition* actingOn(const ActionId& id, std::function<void()> act, bool holds = true) {
        auto* c = new FakeCondition(holds);
        c->onEvaluate = [c, act] {
            // The counter already includes the evaluation in progress, so 1 means the first. This
            // also keeps a nested update from running `act` again.
            if (c->evaluations == 1) act();
        };
        map->reg(id, c);
        recorder.watch(*map, id);
        // The map owns the condition, so the returned pointer is good only while the binding
        // lasts.
        return c;
    }
    void bindHolding(const ActionId& id) {
        map->reg(id, new FakeCondition(true));
        recorder.watch(*map, id);
    }
};

TEST_F(EvaluatingMap, ConditionUnbindsItself) {
    ConditionConnection self;
    auto* c = new FakeCondition(true);
    // `self` is captured by reference because it is assigned after the hook is set, by the reg
    // below; the hook first runs in update.
    c->onEvaluate = [&] { self.disconnect(); };  // deletes the condition, but not before update returns
    self = map->reg(ACTIONID_FORWARD, c);
    recorder.watch(*map, ACTIONID_FORWARD);
    bindHolding(ACTIONID_USE);
    map->update();
    EXPECT_EQ(recorder.take(), (Log{"V:forward", "R:forward(1,0,0)", "V:use", "R:use(1,0,0)"}));
    map->update();
    EXPECT_EQ(recorder.take(), (Log{"V:use", "R:use(1,0,0)"}));
}

TEST_F(EvaluatingMap, ConditionClearsTheMap) {
    actingOn(ACTIONID_FORWARD, [this] { map->clear(); });
    bindHolding(ACTIONID_USE);
    map->update();
    // The condition that cleared the map still counts with its own result. ACTIONID_USE had not
    // been evaluated yet and is gone, unlike in a clear during firing, when it would already be
    // due.
    EXPECT_EQ(recorder.take(), (Log{"V:forward", "R:forward(1,0,0)"}));
    map->update();
    EXPECT_TRUE(recorder.take().empty());
}

TEST_F(EvaluatingMap, ConditionDestroysTheMap) {
    bindHolding(ACTIONID_FORWARD);
    actingOn(ACTIONID_REVERSE, [this] { map.reset(); });
    bindHolding(ACTIONID_USE);
    ActionMap* raw = map.get();
    raw->update();
    // Results gathered up to the destruction are still fired, after the map has gone; ACTIONID_USE
    // was not reached.
    EXPECT_EQ(recorder.take(), (Log{"V:forward", "R:forward(1,0,0)", "V:reverse", "R:reverse(1,0,0)"}));
}

TEST_F(EvaluatingMap, ConditionAssignsToTheMap) {
    ActionMap other;
    auto replacement = condition(true);
    other.reg(ACTIONID_FIRE2, replacement);
    actingOn(ACTIONID_FORWARD, [&] { *map = other; });
    bindHolding(ACTIONID_USE);
    map->update();
    // The walk goes on with the map as it now is: its higher actions are evaluated.
    EXPECT_EQ(recorder.take(), (Log{"V:forward", "R:forward(1,0,0)"}));
    // The replacement is evaluated in the same update because its action number lies above the one
    // being evaluated. It also holds, but nobody watches ACTIONID_FIRE2, so it leaves no trace in
    // the log.
    EXPECT_EQ(replacement->evaluations, 1);
}

TEST_F(EvaluatingMap, ConditionBindsAboveAndBelowItself) {
    auto above = condition(true), below = condition(true);
    bindHolding(ACTIONID_FORWARD);
    actingOn(
        ACTIONID_STRAFE_LEFT,
        [&] {
            map->reg(ACTIONID_FIRE1, above);
            map->reg(ACTIONID_REVERSE, below);
        },
        false);
    map->update();
    EXPECT_EQ(above->evaluations, 1) << "higher actions are evaluated as the map now stands";
    // The walk moves upwards through the action numbers and has already passed ACTIONID_REVERSE,
    // so this binding has to wait for the next update.
    EXPECT_EQ(below->evaluations, 0);
    EXPECT_EQ(recorder.take(), (Log{"V:forward", "R:forward(1,0,0)"}));
}

TEST_F(EvaluatingMap, ConditionUnbindsALaterCondition) {
    ConditionConnection later;
    // Does not hold itself, so an empty log means precisely that the later condition was not
    // fired.
    actingOn(
        ACTIONID_FORWARD, [&] { later.disconnect(); }, false);
    auto* victim = new FakeCondition(true);
    later = map->reg(ACTIONID_USE, victim);
    recorder.watch(*map, ACTIONID_USE);
    map->update();
    EXPECT_TRUE(recorder.take().empty());
}

TEST_F(EvaluatingMap, ConditionUnbindsThroughACopyThatSharesTheEntry) {
    // The copy shares the entries, so its connections remove bindings from the map being walked:
    // the conditions they delete must live until the walk is done with them.
    bindHolding(ACTIONID_FORWARD);
    ActionMap copy(*map);
    ConditionConnection self, later;
    auto* c = new FakeCondition(false);
    c->onEvaluate = [&] {
        later.disconnect();
        self.disconnect();
    };
    self = copy.reg(ACTIONID_REVERSE, c);
    later = copy.reg(ACTIONID_USE, new FakeCondition(true));
    recorder.watch(*map, ACTIONID_USE);
    map->update();
    EXPECT_EQ(recorder.take(), (Log{"V:forward", "R:forward(1,0,0)"}));
    map->update();
    copy.update();
    // One firing from each update. The copy's firing reaches a recorder that subscribed through
    // the map, because both maps use the same entry for ACTIONID_FORWARD.
    EXPECT_EQ(recorder.take(), (Log{"V:forward", "R:forward(1,0,0)", "V:forward", "R:forward(1,0,0)"}));
}

TEST_F(EvaluatingMap, ConditionUpdatesTheMapAgain) {
    bindHolding(ACTIONID_FORWARD);
    actingOn(ACTIONID_USE, [this] { map->update(); });
    map->update();
    // Four entries from the nested update, which evaluates and fires both actions, then four from
    // the outer one.
    EXPECT_EQ(recorder.take().size(), 8u);
}

// Start and stop notifications that change or destroy the map: the walk reads nothing freed, and
// after a change it goes on with the higher action numbers as the map now stands.
enum class Mutation { Clear, Assign, UnbindSelf, UnbindOther, Reg, Destroy };

struct NotificationRow {
    const char* name;
    bool stopping;  // acts in the stop notification of a started map, else in the start one
    Mutation mutation;
    Log expected;
};

TEST(ActionMapNotifications, ConditionsThatChangeTheMapWhileNotified) {
    // Some rows need the started state to be read. During a stop the map still counts as started,
    // so unbinding sends a stop of its own, hence the second "stop reverse", and reg sends "start
    // late" at once. During a start it still counts as stopped: unbinding is silent, and "start
    // late" comes from the walk reaching it. Clearing or assigning sends the dropped conditions
    // nothing.
    const std::vector<NotificationRow> rows = {
        {"start, clear", false, Mutation::Clear, {"start forward", "start reverse"}},
        {"start, assign", false, Mutation::Assign, {"start forward", "start reverse", "start other"}},
        {"start, unbind self", false, Mutation::UnbindSelf, {"start forward", "start reverse", "start use"}},
        {"start, unbind other", false, Mutation::UnbindOther, {"start forward", "start reverse"}},
        {"start, reg", false, Mutation::Reg, {"start forward", "start reverse", "start use", "start late"}},
        {"start, destroy", false, Mutation::Destroy, {"start forward", "start reverse"}},
        {"stop, clear", true, Mutation::Clear, {"stop forward", "stop reverse"}},
        {"stop, assign", true, Mutation::Assign, {"stop forward", "stop reverse", "stop other"}},
        {"stop, unbind self", true, Mutation::UnbindSelf, {"stop forward", "stop reverse", "stop reverse", "stop use"}},
        {"stop, unbind other", true, Mutation::UnbindOther, {"stop forward", "stop reverse", "stop use"}},
        {"stop, reg", true, Mutation::Reg, {"stop forward", "stop reverse", "start late", "stop use", "stop late"}},
        // The destructor stops the map itself, from inside the outer stop.
        {"stop, destroy",
         true,
         Mutation::Destroy,
         {"stop forward", "stop reverse", "stop forward", "stop reverse", "stop use"}},
    };
    for (const NotificationRow& row : rows) {
        SCOPED_TRACE(row.name);
        Log log;
        auto logging = [&log](const std::string& name) {
            auto* c = new FakeCondition;
            c->onStart = [&log, name] { log.push_back("start " + name); };
            c->onStop = [&log, name] { log.push_back("stop " + name); };
            return c;
        };
        ActionMap other;
        other.reg(ACTIONID_FIRE2, logging("other"));
        auto map = std::make_unique<ActionMap>();
        map->reg(ACTIONID_FORWARD, logging("forward"));
        FakeCondition* actor = logging("reverse");
        ConditionConnection self = map->reg(ACTIONID_REVERSE, actor);
        ConditionConnection use = map->reg(ACTIONID_USE, logging("use"));
        // Done before the acting hook is installed, and the log is cleared afterwards, so
        // `expected` holds nothing but the one call under test.
        if (row.stopping) map->start();
        log.clear();

        bool done = false;
        auto act = [&] {
            // The acting condition can be notified again by its own change: unbinding itself or
            // destroying the map during a stop sends it another stop.
            if (done) return;
            done = true;
            switch (row.mutation) {
                case Mutation::Clear:
                    map->clear();
                    break;
                case Mutation::Assign:
                    *map = other;
                    break;
                case Mutation::UnbindSelf:
                    self.disconnect();
                    break;
                case Mutation::UnbindOther:
                    use.disconnect();
                    break;
                case Mutation::Reg:
                    map->reg(ACTIONID_FIRE1, logging("late"));
                    break;
                case Mutation::Destroy:
                    map.reset();
                    break;
            }
        };
        std::function<void()>& hook = row.stopping ? actor->onStop : actor->onStart;
        // The capture copies the logging hook before the assignment replaces it. It runs first, so
        // the condition's own entry precedes whatever the change causes.
        hook = [act, notice = hook] {
            notice();
            act();
        };
        row.stopping ? map->stop() : map->start();
        EXPECT_EQ(log, row.expected);
        // Null after the destroying rows. In the others the call ends in the state it was asked
        // for, even when the map was assigned from one that had never been started.
        if (map) {
            EXPECT_EQ(map->isStarted(), !row.stopping);
        }
        log.clear();
        // Ends the map while `done`, `self` and `use` still exist: they are declared after it and
        // would otherwise be destroyed first, although its hooks refer to them.
        map.reset();
    }
}

TEST(ActionMapLongWalks, AConditionClearingALongMapEndsItsWalk) {
    // Long lists are walked with the conditions asked for ahead: the same rules hold.
    auto map = std::make_unique<ActionMap>();
    std::vector<ActionId> ids;
    // The numbers rise with the index, from 60000 to 69999, so the walk visits the conditions in
    // the order of the vector.
    for (unsigned int i = 0; i < 10000; ++i) ids.emplace_back(60000 + i, "long_walk_" + std::to_string(i));
    std::vector<SharedPtr<FakeCondition>> conditions;
    for (const ActionId& id : ids) {
        conditions.push_back(condition());
        map->reg(id, conditions.back());
    }
    // A first undisturbed update takes each count to 1, so below a 2 means reached by the second
    // update and a 1 means not reached.
    map->update();
    conditions[5000]->onEvaluate = [&] { map->clear(); };
    map->update();
    EXPECT_EQ(conditions[5000]->evaluations, 2);
    EXPECT_EQ(conditions[5001]->evaluations, 1) << "the map was cleared under its walk";
    map->update();
    // Still 2 after the third update: the map is empty. The counter can be read because the vector
    // kept a share.
    EXPECT_EQ(conditions[0]->evaluations, 2);
}

// The map takes the only share of a condition bound by pointer; a start that unbinds it must not
// destroy the condition while it runs.
TEST(ActionMapReentrancy, ConditionWhoseStartUnbindsItOutlivesItsStart) {
    ActionMap map;
    // Started first, so that reg sends the start notification itself, before it returns.
    map.start();
    bool destroyed = false;
    auto* unbound = new FakeCondition;
    unbound->destroyed = &destroyed;
    unbound->onStart = [&map, &destroyed, unbound] {
        // The connection that reg returns does not exist yet while the hook runs, so the condition
        // finds its own binding through the map's list.
        for (ActionMap::ActionBindings& action : map.listBindings())
            for (ActionMap::BindingInfo& binding : action.bindings) binding.connection.disconnect();
        // The binding and its share are gone here, so something further up the call has to keep
        // the condition alive. Reading `unbound` next would touch freed memory if nothing did.
        EXPECT_FALSE(destroyed);
        EXPECT_EQ(unbound->starts, 1);
    };
    map.reg(ACTIONID_USE, unbound);
    // Nothing may hold on to the condition for longer than the call: once reg has returned it is
    // destroyed, and `unbound` dangles.
    EXPECT_TRUE(destroyed);
}

}  // namespace
