// Binding and unbinding: entries, connections, clear, copies and assignment.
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

// Handing back a SharedPtr keeps a reference in the test, so the counters stay readable after the
// map lets go of the condition.
SharedPtr<FakeCondition> condition(bool holds = false) { return SharedPtr<FakeCondition>(new FakeCondition(holds)); }

// Entries are matched by number alone: both registrations land in one entry, which fires under the
// name it was first registered with, "forward" and not "ahead_test". The first condition does not
// hold, so evaluation goes on to the second.
TEST(ActionMapBindings, SameNumberUnderAnotherNameJoinsTheFirstEntry) {
    ActionMap map;
    const ActionId otherName(ACTIONID_FORWARD.id(), "ahead_test");
    auto first = condition(), second = condition(true);
    map.reg(ACTIONID_FORWARD, first);
    map.reg(otherName, second);
    ActionRecorder recorder;
    recorder.watch(map, ACTIONID_FORWARD);
    map.update();
    EXPECT_EQ(first->evaluations, 1);  // evaluated first, behind it the second
    EXPECT_EQ(second->evaluations, 1);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"V:forward", "R:forward(1,0,0)"}));
}

// Registration runs strafe_right, forward, strafe_left, while the log reads forward, strafe_left,
// strafe_right, so the firing order does not depend on who registered first.
TEST(ActionMapBindings, EntriesStaySortedByActionNumber) {
    ActionMap map;
    ActionRecorder recorder;
    for (const ActionId& id : {ACTIONID_STRAFE_RIGHT, ACTIONID_FORWARD, ACTIONID_STRAFE_LEFT}) {
        map.reg(id, condition(true));
        recorder.watch(map, id);
    }
    map.update();
    EXPECT_EQ(recorder.take(),
              (std::vector<std::string>{"V:forward", "R:forward(1,0,0)", "V:strafe_left", "R:strafe_left(1,0,0)",
                                        "V:strafe_right", "R:strafe_right(1,0,0)"}));
}

TEST(ActionMapBindings, DisconnectRemovesOneFrontOccurrence) {
    ActionMap map;
    // It must not hold: by default an action stops at its first binding that holds, and the second
    // occurrence would then never be evaluated.
    auto twice = condition();
    ConditionConnection a = map.reg(ACTIONID_USE, twice);
    ConditionConnection b = map.reg(ACTIONID_USE, twice);
    map.update();
    EXPECT_EQ(twice->evaluations, 2);
    // One of two equal bindings goes, so the next update adds one evaluation (2 to 3) instead of
    // two, and the remaining handle still has a binding to remove.
    b.disconnect();
    EXPECT_FALSE(b.connected());
    map.update();
    EXPECT_EQ(twice->evaluations, 3);
    a.disconnect();
    map.update();
    EXPECT_EQ(twice->evaluations, 3);
}

TEST(ActionMapBindings, StartedMapNotifiesConditionsAsTheyComeAndGo) {
    ActionMap map;
    auto quiet = condition();
    // The map is not started yet, so neither binding nor unbinding may call start or stop on the
    // condition.
    map.reg(ACTIONID_USE, quiet).disconnect();
    EXPECT_EQ(quiet->starts + quiet->stops, 0);

    map.start();
    auto c = condition();
    // Stop has to run before the map releases its reference. The count of 2 is the test's own
    // pointer plus the binding; the lambda captures by reference and adds none.
    c->onStop = [&] { EXPECT_EQ(c.use_count(), 2) << "stopped while still bound"; };
    ConditionConnection connection = map.reg(ACTIONID_USE, c);
    EXPECT_EQ(c->starts, 1);
    // Copied while still connected, so two handles name one binding and the second disconnect
    // meets a binding that is already removed.
    ConditionConnection copy = connection;
    connection.disconnect();
    EXPECT_EQ(c->stops, 1);
    connection.disconnect();
    copy.disconnect();  // the binding is gone: nothing more is called
    EXPECT_EQ(c->stops, 1);
    EXPECT_EQ(c.use_count(), 1);
}

// A connection is a plain handle, not a scoped guard: destroying it unbinds nothing, so callers
// may ignore what reg() returns.
TEST(ActionMapBindings, DroppingAConnectionLeavesTheBinding) {
    ActionMap map;
    auto c = condition(true);
    { map.reg(ACTIONID_USE, c); }
    map.update();
    EXPECT_EQ(c->evaluations, 1);
}

TEST(ActionMapBindings, EntryAndSubscribersOutliveTheLastCondition) {
    ActionMap map;
    map.reg(ACTIONID_FIRE1, condition(true)).disconnect();
    ActionRecorder recorder;
    // Subscribing works here with no condition bound, because the entry outlives its last binding.
    // The same subscribers then fire for the condition registered later.
    recorder.watch(map, ACTIONID_FIRE1);
    map.update();
    EXPECT_TRUE(recorder.take().empty());
    map.reg(ACTIONID_FIRE1, condition(true));
    map.update();
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"V:fire1", "R:fire1(1,0,0)"}));
}

TEST(ActionMapBindings, ClearDropsEntriesAndSubscribersButKeepsTheMapStarted) {
    ActionMap map;
    auto c = condition(true);
    map.reg(ACTIONID_FIRE1, c);
    map.start();
    Connection subscriber = map.subscribeToActionIdV(ACTIONID_FIRE1, [] {});
    ASSERT_TRUE(subscriber.connected());
    map.clear();
    // clear() drops the bindings without calling stop, even on a started map. Code that relies on
    // stop for cleanup has to disconnect instead.
    EXPECT_EQ(c->stops, 0);
    EXPECT_FALSE(subscriber.connected());
    EXPECT_EQ(c.use_count(), 1);
    EXPECT_TRUE(map.isStarted());
    auto next = condition();
    // The map stayed started through clear(), so a new condition is started as soon as it is
    // registered.
    map.reg(ACTIONID_FIRE1, next);
    EXPECT_EQ(next->starts, 1);
}

TEST(ActionMapBindings, PlainPointerConditionIsDeletedWithItsLastBinding) {
    ActionMap map;
    bool deleted = false;
    auto* owned = new FakeCondition;
    // The flag lives in the test because the condition itself cannot be read once it is deleted.
    owned->destroyed = &deleted;
    ConditionConnection connection = map.reg(ACTIONID_USE, owned);
    EXPECT_EQ(connection.condition(), owned);
    connection.disconnect();
    EXPECT_TRUE(deleted);

    deleted = false;
    owned = new FakeCondition;
    owned->destroyed = &deleted;
    // Second round for the other way out: here clear() drops the last binding, with no handle
    // kept.
    map.reg(ACTIONID_USE, owned);
    map.clear();
    EXPECT_TRUE(deleted);
}

TEST(ActionMapBindings, NullConditionBindsNothing) {
    ActionMap map;
    ConditionConnection shared = map.reg(ACTIONID_USE, SharedPtr<ActionCondition>());
    // The cast picks the plain-pointer overload, so null is checked for both ways of passing a
    // condition.
    ConditionConnection plain = map.reg(ACTIONID_USE, static_cast<ActionCondition*>(nullptr));
    EXPECT_FALSE(shared.connected());
    EXPECT_FALSE(plain.connected());
    EXPECT_FALSE(map.subscribeToActionIdV(ACTIONID_USE, [] {}).connected()) << "no entry was made";
    shared.disconnect();
    plain.disconnect();
    ConditionConnection inert;
    inert.disconnect();
    EXPECT_FALSE(inert.connected());
}

TEST(ActionMapBindings, CopiesShareEntriesButNotNewOnes) {
    ActionMap original;
    auto first = condition();
    original.reg(ACTIONID_FORWARD, first);
    // The copy shares the entry for forward, which exists already. The entry for reverse is made
    // later through the copy, so the original never sees it.
    ActionMap copy(original);
    auto second = condition(), onlyInCopy = condition();
    copy.reg(ACTIONID_FORWARD, second);
    copy.reg(ACTIONID_REVERSE, onlyInCopy);
    original.update();
    EXPECT_EQ(first->evaluations, 1);
    EXPECT_EQ(second->evaluations, 1) << "bound through the copy to a shared entry";
    EXPECT_EQ(onlyInCopy->evaluations, 0);
    copy.update();
    EXPECT_EQ(onlyInCopy->evaluations, 1);
}

TEST(ActionMapBindings, DisconnectThroughOneCopyRemovesTheBindingFromAll) {
    ActionMap original;
    auto c = condition();
    ConditionConnection connection = original.reg(ACTIONID_FORWARD, c);
    ActionMap copy(original);
    copy.update();  // builds the copy's own view of the bindings
    // The handle came from the original, yet the copy must notice the removal although it has
    // already updated once: the count stays at 1.
    connection.disconnect();
    copy.update();
    EXPECT_EQ(c->evaluations, 1);
}

TEST(ActionMapBindings, AssignmentReleasesPreviousEntriesWithoutNotifying) {
    ActionMap target, source;
    auto old = condition();
    target.reg(ACTIONID_USE, old);
    target.start();
    Connection subscriber = target.subscribeToActionIdV(ACTIONID_USE, [] {});
    auto kept = condition(true);
    source.reg(ACTIONID_FIRE2, kept);
    // Assignment swaps the whole content: the old entry, its condition and its subscriber go
    // without a stop call, and the started state becomes that of the source, which was never
    // started.
    target = source;
    EXPECT_FALSE(subscriber.connected());
    EXPECT_EQ(old->stops, 0);
    EXPECT_EQ(old.use_count(), 1);
    EXPECT_FALSE(target.isStarted()) << "the started state is copied too";
    target.update();
    EXPECT_EQ(kept->evaluations, 1);
    ActionMap& alias = target;
    // Self-assignment must not release the entries before copying them; the count going from 1 to
    // 2 shows the binding survived.
    target = alias;
    target.update();
    EXPECT_EQ(kept->evaluations, 2);
}

TEST(ActionMapBindings, StaleConnectionsNeverTouchALaterBinding) {
    // A connection made before clear() must not remove what is bound to the same action
    // afterwards, even when the new condition lives at the old one's address.
    ActionMap map;
    auto kept = condition();
    ConditionConnection before = map.reg(ACTIONID_USE, kept);
    map.clear();
    map.start();
    map.reg(ACTIONID_USE, kept);  // the very same object, bound anew
    // This handle belongs to the binding that clear() dropped. Matching by action and condition
    // address would wrongly remove the new one, as both are equal here.
    before.disconnect();
    EXPECT_EQ(kept->stops, 0);
    map.update();
    EXPECT_EQ(kept->evaluations, 1);

    ConditionConnection gone = map.reg(ACTIONID_FIRE1, new FakeCondition);
    ConditionConnection copy = gone;
    gone.disconnect();  // deletes the condition
    // The allocator may return the address just freed, so a handle that compared addresses could
    // take this condition for the deleted one.
    auto* reused = new FakeCondition;
    map.reg(ACTIONID_FIRE1, reused);
    copy.disconnect();
    map.update();
    EXPECT_EQ(reused->evaluations, 1);
    EXPECT_EQ(reused->stops, 0);
}

TEST(ActionMapBindings, StartThrowingInRegKeepsTheBinding) {
    ActionMap map;
    map.start();
    auto c = condition(true);
    c->onStart = [] { throw std::runtime_error("start"); };
    // The exception leaves reg() after the binding is made, so the caller gets no handle for a
    // condition that is nevertheless bound and evaluated.
    EXPECT_THROW(map.reg(ACTIONID_USE, c), std::runtime_error);
    map.update();
    EXPECT_EQ(c->evaluations, 1);
}

TEST(ActionMapBindings, StopThrowingInDisconnectKeepsTheBindingAndTheHandle) {
    ActionMap map;
    auto c = condition();
    ConditionConnection connection = map.reg(ACTIONID_USE, c);
    map.start();
    c->onStop = [] { throw std::runtime_error("stop"); };
    // A stop that throws aborts the disconnect before anything is removed, so the handle stays
    // connected and the call can be repeated once stop succeeds.
    EXPECT_THROW(connection.disconnect(), std::runtime_error);
    EXPECT_TRUE(connection.connected());
    c->onStop = nullptr;
    connection.disconnect();
    EXPECT_EQ(c.use_count(), 1);
}

TEST(ActionMapBindings, ConnectionOfAMapThatIsGoneDoesNothing) {
    // A growing vector copies its maps and destroys the originals: the copies hold the entries,
    // but the maps that made the connections are gone.
    std::vector<ActionMap> maps(1);
    auto c = condition(true);
    ConditionConnection connection = maps[0].reg(ACTIONID_USE, c);
    ConditionConnection copy = connection;
    // One more than the capacity forces a reallocation; a smaller resize could leave the first map
    // in place and its connections valid.
    maps.resize(maps.capacity() + 1);
    EXPECT_FALSE(connection.connected());
    connection.disconnect();
    copy.disconnect();
    maps[0].update();
    EXPECT_EQ(c->evaluations, 1) << "the copy keeps the binding";
    // The test's pointer and the binding held by the copied map; the dead handles must not have
    // removed the latter.
    EXPECT_EQ(c.use_count(), 2);

    ConditionConnection outlived;
    {
        ActionMap gone;
        outlived = gone.reg(ACTIONID_USE, c);
        EXPECT_TRUE(outlived.connected());
    }
    // The condition is still alive, being bound in maps[0] too, so it is the end of the map that
    // disconnects the handle.
    EXPECT_FALSE(outlived.connected());
    outlived.disconnect();
    EXPECT_FALSE(outlived.connected());
}

}  // namespace
