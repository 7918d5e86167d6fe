// Start, stop, update and subscriptions: what fires, in which order, and what exceptions leave.
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include <vesk/input/action_map.h>
#include <vesk/input/interactions.h>
#include <vesk/input/motion_conditions.h>

#include "action_recorder.h"
#include "fake_devices.h"

namespace {

// Whether two values are the same bit for bit, component by component (NaN payloads and the
// sign of zero included).
bool sameBits(const vesk::math::Vector3& a, const vesk::math::Vector3& b) {
    // Comparing the copied bytes is what makes the match exact: with == on the floats, a NaN would
    // differ from itself and 0.0f would equal -0.0f. memcpy is the defined way to read a float's
    // representation; a pointer cast would break the aliasing rules.
    const auto bits = [](float f) {
        std::uint32_t u = 0;
        std::memcpy(&u, &f, sizeof u);
        return u;
    };
    return bits(a.x) == bits(b.x) && bits(a.y) == bits(b.y) && bits(a.z) == bits(b.z);
}

using namespace vesk::input;
using vesk::SharedPtr;
using vesk::input::testing::ActionRecorder;
using vesk::input::testing::FakeCondition;
using vesk::input::testing::FakeJoystick;
using vesk::input::testing::FakeKeyboard;
using vesk::input::testing::FakeMotionPad;
using vesk::input::testing::FakeMouse;
using vesk::input::testing::FakeTrackedPad;
using vesk::math::Vector3;
using Log = std::vector<std::string>;

// Returns a shared pointer so that a test can hand the condition to a map and still read its
// counters or change its hooks afterwards. The default value is what the recorder writes as
// "(1,0,0)".
SharedPtr<FakeCondition> condition(bool holds = false, Vector3 value = {1.0f, 0.0f, 0.0f}) {
    return SharedPtr<FakeCondition>(new FakeCondition(holds, value));
}

TEST(ActionMapProcessing, FiresOncePerUpdateWithTheFrontHoldingValue) {
    ActionMap map;
    // The two values differ, so the recorded one tells which condition supplied the result.
    auto front = condition(true, {2.0f, 0.0f, 0.0f}), back = condition(true, {3.0f, 0.0f, 0.0f});
    // A condition that does not hold is bound ahead of `front`, so the value has to come from the
    // first condition that holds, not from the first one bound.
    map.reg(ACTIONID_FIRE1, condition(false));
    map.reg(ACTIONID_FIRE1, front);
    map.reg(ACTIONID_FIRE1, back);
    ActionRecorder recorder;
    recorder.watch(map, ACTIONID_FIRE1);
    map.update();
    EXPECT_EQ(recorder.take(), (Log{"V:fire1", "R:fire1(2,0,0)"}));
    // An action's evaluation ends at its first holding condition. This is more than a saving: a
    // condition that remembers device state does not advance when it is skipped, which the next
    // test relies on.
    EXPECT_EQ(back->evaluations, 0);
}

// Follows from ending at the first holding condition. Update 1: the space condition reports its
// press and the W condition is not asked. Update 2: space has nothing new, so W is evaluated for
// the first time and reports its press. Update 3: neither has anything new.
TEST(ActionMapProcessing, SecondPressedKeyOfOneActionFiresAtTheNextUpdate) {
    FakeKeyboard keyboard;
    ActionMap map;
    map.reg(ACTIONID_UP, new KeyboardActionCondition(&keyboard, KC_SPACE, KAM_PRESSED));
    map.reg(ACTIONID_UP, new KeyboardActionCondition(&keyboard, KC_W, KAM_PRESSED));
    ActionRecorder recorder;
    recorder.watch(map, ACTIONID_UP);
    map.start();
    keyboard.press(KC_SPACE);
    keyboard.press(KC_W);
    map.update();
    // Two log entries are one firing: the void signal, then the result signal.
    EXPECT_EQ(recorder.take().size(), 2u);
    map.update();
    EXPECT_EQ(recorder.take().size(), 2u) << "the second condition reports its press now";
    map.update();
    EXPECT_TRUE(recorder.take().empty());
}

// Both binding and watching are done in the opposite order to the expected log, so the order can
// come from nothing but the action numbers.
TEST(ActionMapProcessing, ActionsFireInAscendingNumberVoidBeforeResult) {
    ActionMap map;
    map.reg(ACTIONID_STRAFE_LEFT, condition(true));
    map.reg(ACTIONID_FORWARD, condition(true, {0.5f, 0.0f, 0.0f}));
    ActionRecorder recorder;
    recorder.watch(map, ACTIONID_STRAFE_LEFT);
    recorder.watch(map, ACTIONID_FORWARD);
    map.update();
    EXPECT_EQ(recorder.take(), (Log{"V:forward", "R:forward(0.5,0,0)", "V:strafe_left", "R:strafe_left(1,0,0)"}));
}

TEST(ActionMapProcessing, ResultCarriesTheNameOfTheFirstBinding) {
    ActionMap map;
    map.reg(ACTIONID_FORWARD, condition(false));
    // Same number, other name: the binding joins the action that already exists. Its condition is
    // the one that holds, so the result comes from the second binding and still has to carry the
    // first one's name.
    map.reg(ActionId(ACTIONID_FORWARD.id(), "onwards_test"), condition(true));
    std::string name;
    map.subscribeToActionIdR(ACTIONID_FORWARD, [&](const ActionMap::ActionResult& r) { name = r.id.getName(); });
    map.update();
    EXPECT_EQ(name, "forward");
}

TEST(ActionMapProcessing, SubscribersAreCalledInSubscriptionOrder) {
    ActionMap map;
    map.reg(ACTIONID_USE, condition(true));
    Log log;
    // The slots outlive this loop, so they copy `name`, a pointer to a string literal; capturing
    // the loop variable by reference would leave them dangling. The returned connections are
    // dropped, and the second update shows that this does not disconnect a, b and c.
    for (const char* name : {"a", "b", "c"})
        map.subscribeToActionIdV(ACTIONID_USE, [&log, name] { log.push_back(name); });
    Connection d = map.subscribeToActionIdV(ACTIONID_USE, [&log] { log.push_back("d"); });
    map.update();
    d.disconnect();
    map.update();
    EXPECT_EQ(log, (Log{"a", "b", "c", "d", "a", "b", "c"}));
}

// A subscription attaches to an action that has been bound. Made earlier it attaches to nothing,
// and a later reg does not revive it, which is why the other tests bind first and subscribe or
// watch afterwards.
TEST(ActionMapProcessing, SubscribingBeforeAnyBindingGivesAnEmptyConnection) {
    ActionMap map;
    int calls = 0;
    Connection early = map.subscribeToActionIdV(ACTIONID_USE, [&] { ++calls; });
    Connection earlyR = map.subscribeToActionIdR(ACTIONID_USE, [&](const ActionMap::ActionResult&) { ++calls; });
    EXPECT_FALSE(early.connected());
    EXPECT_FALSE(earlyR.connected());
    map.reg(ACTIONID_USE, condition(true));
    map.update();
    EXPECT_EQ(calls, 0);
}

TEST(ActionMapProcessing, SlotTrackingAGoneObjectIsRefused) {
    ActionMap map;
    map.reg(ACTIONID_USE, condition(true));
    auto tracked = boost::make_shared<int>(0);
    Slot<void()> slot([] { FAIL() << "called"; });
    slot.track(tracked);
    // Drops the last share of the tracked object, so the slot has expired before it is offered to
    // the map.
    tracked.reset();
    EXPECT_FALSE(map.subscribeToActionIdV(ACTIONID_USE, slot).connected());
    // The condition holds, so this update would run the slot's FAIL() had it been connected in
    // spite of the empty connection returned.
    map.update();
}

TEST(ActionMapProcessing, BindingMadeWhileFiringCountsFromTheNextUpdate) {
    ActionMap map;
    map.reg(ACTIONID_FORWARD, condition(true));
    auto late = condition(true);
    map.subscribeToActionIdV(ACTIONID_FORWARD, [&] {
        // Binds `late` once. By the time subscribers run in the second update, `late` has been
        // evaluated and the map holds a share of it, so either half of the test keeps it from
        // being bound again.
        if (late->evaluations == 0 && late.use_count() == 1) map.reg(ACTIONID_USE, late);
    });
    map.update();
    // Conditions are evaluated before the first subscriber is called, so a binding made by a
    // subscriber is too late for this update.
    EXPECT_EQ(late->evaluations, 0);
    map.update();
    EXPECT_EQ(late->evaluations, 1);
}

// Both actions are evaluated before anything fires, so ACTIONID_USE is already due when the
// subscriber of the lower-numbered ACTIONID_FORWARD removes its binding. The removal shows in the
// second update.
TEST(ActionMapProcessing, UnbindingWhileFiringDoesNotCancelADueResult) {
    ActionMap map;
    map.reg(ACTIONID_FORWARD, condition(true));
    ConditionConnection use = map.reg(ACTIONID_USE, condition(true));
    ActionRecorder recorder;
    recorder.watch(map, ACTIONID_USE);
    map.subscribeToActionIdV(ACTIONID_FORWARD, [&] { use.disconnect(); });
    map.update();
    EXPECT_EQ(recorder.take(), (Log{"V:use", "R:use(1,0,0)"}));
    map.update();
    EXPECT_TRUE(recorder.take().empty());
}

TEST(ActionMapProcessing, UpdateRunsWhetherOrNotStarted) {
    ActionMap map;
    map.reg(ACTIONID_USE, condition(true));
    int calls = 0;
    map.subscribeToActionIdV(ACTIONID_USE, [&] { ++calls; });
    map.update();
    EXPECT_EQ(calls, 1);
    // Nothing to expect here except that updating a map without bindings returns normally.
    ActionMap empty;
    empty.update();
}

TEST(ActionMapProcessing, StartAndStopNotifyEachBindingOnceInOrder) {
    ActionMap map;
    Log log;
    // Builds a condition whose notifications write its name to the shared log, so that one log
    // shows the order across conditions. `name` is copied into the hooks because they run after
    // this call has returned.
    auto make = [&](const char* name) {
        auto c = condition();
        c->onStart = [&log, name] { log.push_back(std::string("start ") + name); };
        c->onStop = [&log, name] { log.push_back(std::string("stop ") + name); };
        return c;
    };
    // `shared` is bound to two actions and is therefore notified twice per start: notifications
    // count bindings, not conditions.
    auto a = make("a"), b = make("b"), shared = make("shared");
    // ACTIONID_USE is bound first but notified last: the order is by action number, and by binding
    // order within an action.
    map.reg(ACTIONID_USE, b);
    map.reg(ACTIONID_FORWARD, a);
    map.reg(ACTIONID_FORWARD, shared);
    map.reg(ACTIONID_USE, shared);
    map.stop();
    EXPECT_TRUE(log.empty()) << "never started";
    map.start();
    // A repeated start, like the repeated stop below, adds nothing to the log.
    map.start();
    map.stop();
    map.stop();
    // Stopping walks the bindings in the same order as starting, not in reverse.
    EXPECT_EQ(log, (Log{"start a", "start shared", "start b", "start shared", "stop a", "stop shared", "stop b",
                        "stop shared"}));
}

TEST(ActionMapProcessing, DestroyingAStartedMapOrCopyStopsEveryCondition) {
    auto c = condition();
    {
        ActionMap map;
        map.reg(ACTIONID_USE, c);
        // Has to come before the copy is made: the copy takes over the started state, and that is
        // what makes its destructor send a stop.
        map.start();
        // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy's end is the test
        { ActionMap copy(map); }
        EXPECT_EQ(c->stops, 1) << "the copy was started too";
    }
    // The second stop comes from the original map, which stayed started when its copy ended. The
    // condition is shared by both maps and so gets a stop from each.
    EXPECT_EQ(c->stops, 2);
    {
        // Never started, so its destructor must leave the count at 2.
        ActionMap stopped;
        stopped.reg(ACTIONID_USE, c);
    }
    EXPECT_EQ(c->stops, 2);
}

TEST(ActionMapProcessing, ThrowingConditionFiresNothingAndLeavesTheMapWorking) {
    ActionMap map;
    map.reg(ACTIONID_FORWARD, condition(true));
    auto thrower = condition(true);
    // The throwing condition is bound to the higher-numbered action, so ACTIONID_FORWARD has
    // already been found to hold when the exception leaves update().
    thrower->onEvaluate = [] { throw std::runtime_error("evaluate"); };
    map.reg(ACTIONID_USE, thrower);
    ActionRecorder recorder;
    recorder.watch(map, ACTIONID_FORWARD);
    EXPECT_THROW(map.update(), std::runtime_error);
    // Firing begins after the whole evaluation has succeeded, so the result already gathered for
    // ACTIONID_FORWARD is dropped with the exception and is not delivered later.
    EXPECT_TRUE(recorder.take().empty());
    thrower->onEvaluate = nullptr;
    map.update();
    // ACTIONID_USE fires here too, but the recorder does not watch it.
    EXPECT_EQ(recorder.take(), (Log{"V:forward", "R:forward(1,0,0)"}));
}

TEST(ActionMapProcessing, ThrowingSubscriberStopsTheRestOfThisUpdateOnly) {
    ActionMap map;
    map.reg(ACTIONID_FORWARD, condition(true));
    map.reg(ACTIONID_USE, condition(true));
    bool fail = true;
    Log log;
    map.subscribeToActionIdV(ACTIONID_FORWARD, [&] {
        log.push_back("first");
        // Thrown after logging, so the log shows that this subscriber was reached. Skipped by it
        // are the next subscriber of the same action and the whole of the next action.
        if (fail) throw std::runtime_error("subscriber");
    });
    map.subscribeToActionIdV(ACTIONID_FORWARD, [&] { log.push_back("second"); });
    map.subscribeToActionIdV(ACTIONID_USE, [&] { log.push_back("use"); });
    EXPECT_THROW(map.update(), std::runtime_error);
    EXPECT_EQ(log, Log{"first"});
    fail = false;
    map.update();
    // The log was not cleared, so its first entry is from the failed update. "second" and "use"
    // appear once each: what the exception cut off is not made up for later.
    EXPECT_EQ(log, (Log{"first", "first", "second", "use"}));
}

TEST(ActionMapProcessing, ThrowingNotificationKeepsTheOldStartedState) {
    ActionMap map;
    auto first = condition(), thrower = condition(), last = condition();
    map.reg(ACTIONID_FORWARD, first);
    map.reg(ACTIONID_REVERSE, thrower);
    map.reg(ACTIONID_USE, last);
    thrower->onStart = [] { throw std::runtime_error("start"); };
    EXPECT_THROW(map.start(), std::runtime_error);
    EXPECT_FALSE(map.isStarted());
    // The conditions notified before the exception are not rolled back: `first` has had its start
    // although the map counts as stopped, and `last` was never reached.
    EXPECT_EQ(first->starts, 1);
    EXPECT_EQ(last->starts, 0);
    thrower->onStart = nullptr;
    // Because the map still counts as stopped, this call walks the bindings again instead of
    // returning at once.
    map.start();
    thrower->onStop = [] { throw std::runtime_error("stop"); };
    EXPECT_THROW(map.stop(), std::runtime_error);
    EXPECT_TRUE(map.isStarted());
    // The map is still started, so its destructor will stop the conditions. With the hook left in
    // place an exception would arise during destruction and could end the program.
    thrower->onStop = nullptr;
}

// The map evaluates the library's own key and button conditions without their virtual call; what
// fires, and how often the device is asked, must be exactly what their operator() gives.
TEST(ActionMapProcessing, KeyAndButtonConditionsFireAsTheirOwnEvaluationSays) {
    // A press, a hold, a release, then a press lasting one frame: the key goes down at frames 2
    // and 5 and up at frames 4 and 6, so conditions that report a change and those that report a
    // state give different sequences.
    const bool frames[] = {false, true, true, false, true, false};
    // Mode 7 is made by a cast, beside the four named modes: the map's own evaluation and
    // operator() have to agree on such a value too.
    for (KeyboardActionMode mode :
         {KAM_CONTINUOUS, KAM_PRESSED, KAM_RELEASED, KAM_PRESSED_RELEASED, KeyboardActionMode(7)}) {
        SCOPED_TRACE(mode);
        FakeKeyboard keyboard;
        FakeMouse mouse;
        ActionMap map;
        auto key = SharedPtr<KeyboardActionCondition>(new KeyboardActionCondition(&keyboard, KC_W, mode));
        auto button = SharedPtr<MouseButtonActionCondition>(new MouseButtonActionCondition(&mouse, MB_BUTTON1, mode));
        // The references are copied before anything is evaluated. From then on map and reference
        // each keep their own memory of the key, and one evaluation per frame on both sides keeps
        // the two in step.
        KeyboardActionCondition keyReference(*key);
        MouseButtonActionCondition buttonReference(*button);
        map.reg(ACTIONID_FORWARD, key);
        map.reg(ACTIONID_FIRE1, button);
        // A condition without a keyboard must neither crash nor fire. Its action is watched, so a
        // firing would show up as an entry that `expected` never contains.
        map.reg(ACTIONID_USE, new KeyboardActionCondition(nullptr, KC_W, mode));
        ActionRecorder recorder;
        for (const ActionId& id : {ACTIONID_FORWARD, ACTIONID_FIRE1, ACTIONID_USE}) recorder.watch(map, id);
        for (bool down : frames) {
            down ? keyboard.press(KC_W) : keyboard.release(KC_W);
            down ? mouse.press(MB_BUTTON1) : mouse.release(MB_BUTTON1);
            // Map and reference ask the same devices, so the counter is saved here and the mouse
            // log cleared below, and both are checked before the references are called and add
            // queries of their own.
            const int queries = keyboard.queries;
            mouse.log.clear();
            map.update();
            EXPECT_EQ(keyboard.queries, queries + 1) << "one query per evaluation";
            EXPECT_EQ(mouse.log, Log{"button1"});
            Log expected;
            // This call advances the reference's state, so it may be made just once per frame. The
            // entries are added in action order, forward before fire1, as the map fires them.
            if (keyReference().first) expected.insert(expected.end(), {"V:forward", "R:forward(1,0,0)"});
            if (buttonReference().first) expected.insert(expected.end(), {"V:fire1", "R:fire1(1,0,0)"});
            EXPECT_EQ(recorder.take(), expected);
        }
    }
}

// The same for the joystick's button condition, over frames in which the joystick comes and goes
// and over a button it does not have: the device is asked exactly as often as by operator().
TEST(ActionMapProcessing, JoystickButtonConditionsFireAsTheirOwnEvaluationSays) {
    struct Frame {
        bool down;
        bool connected;
    };
    // The joystick goes away at frame 4 with the button held, and the button is let go while it is
    // away. At frame 8 the button goes down while the joystick is away, and at frame 9 it is back
    // with the button still down. Both show what the condition remembers across a gap.
    const Frame frames[] = {{false, true}, {true, true},  {true, true},  {true, false}, {false, false},
                            {true, true},  {false, true}, {true, false}, {true, true},  {false, true}};
    for (KeyboardActionMode mode :
         {KAM_CONTINUOUS, KAM_PRESSED, KAM_RELEASED, KAM_PRESSED_RELEASED, KeyboardActionMode(7)}) {
        // The frames change buttons[1] alone, so for button 9 they vary nothing but the
        // connection.
        for (unsigned int button : {1u, 9u}) {
            SCOPED_TRACE(::testing::Message() << "mode " << mode << ", button " << button);
            FakeJoystick joystick;
            ActionMap map;
            auto bound =
                SharedPtr<JoystickButtonActionCondition>(new JoystickButtonActionCondition(&joystick, button, mode));
            JoystickButtonActionCondition reference(*bound);
            map.reg(ACTIONID_FIRE1, bound);
            map.reg(ACTIONID_USE, new JoystickButtonActionCondition(nullptr, button, mode));
            map.start();
            // map.start() notifies the bound condition but not this copy. The reference needs the
            // same notification by hand, or the two might begin from different states.
            reference.onStartConditionProcessing();
            ActionRecorder recorder;
            for (const ActionId& id : {ACTIONID_FIRE1, ACTIONID_USE}) recorder.watch(map, id);
            for (const Frame& frame : frames) {
                joystick.buttons[1] = frame.down;
                joystick.connected = frame.connected;
                const int buttonQueries = joystick.buttonQueries, connectedQueries = joystick.connectedQueries;
                map.update();
                // The map's queries are taken before the reference adds its own to the same
                // counters. Example: 10 before the update, 11 after it, 12 after the reference
                // gives 1 for the map and 12 - 10 - 1 = 1 for the reference.
                const int mapButtonQueries = joystick.buttonQueries - buttonQueries;
                const int mapConnectedQueries = joystick.connectedQueries - connectedQueries;
                const Log expected = reference().first ? Log{"V:fire1", "R:fire1(1,0,0)"} : Log{};
                EXPECT_EQ(recorder.take(), expected);
                EXPECT_EQ(mapButtonQueries, joystick.buttonQueries - buttonQueries - mapButtonQueries);
                EXPECT_EQ(mapConnectedQueries, joystick.connectedQueries - connectedQueries - mapConnectedQueries);
            }
        }
    }
}

// The same for the joystick's axis condition, whose value the walk computes itself: every mode,
// direction and dead zone (one whose hysteresis is half of it), over values that cross the dead
// zone and the release level, NaN and out-of-range values, and a joystick that comes and goes.
// The map fires exactly when operator() holds, with the same value to the bit, and asks the
// device exactly as often.
TEST(ActionMapProcessing, JoystickAxisConditionsFireAsTheirOwnEvaluationSays) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Frame {
        float value;
        bool connected;
    };
    // With dead zone 0.2, 0.3 passes it and 0.17 and 0.14 fall back inside; with 0.02, 0.021
    // passes it and 0.014 falls back. The second 2.0 keeps the value while the joystick goes away,
    // so that step changes the connection alone.
    const Frame frames[] = {{0.0f, true},  {0.3f, true},  {0.17f, true},  {0.14f, true},  {0.5f, true},
                            {nan, true},   {-0.6f, true}, {-0.18f, true}, {-0.1f, true},  {2.0f, true},
                            {2.0f, false}, {0.0f, false}, {0.9f, true},   {0.021f, true}, {0.014f, true},
                            {-3.0f, true}, {nan, true},   {0.2f, true},   {0.0f, true}};
    for (KeyboardActionMode mode :
         {KAM_CONTINUOUS, KAM_PRESSED, KAM_RELEASED, KAM_PRESSED_RELEASED, KeyboardActionMode(7)}) {
        for (AxisDirection direction : {AXD_POSITIVE, AXD_NEGATIVE, AXD_ANY, AxisDirection(5)}) {
            for (float deadZone : {0.0f, 0.2f, 0.02f}) {
                SCOPED_TRACE(::testing::Message()
                             << "mode " << mode << ", direction " << direction << ", dead zone " << deadZone);
                // `small` is a joystick of its own so that the queries of the second condition
                // stay out of the counts compared below.
                FakeJoystick joystick, small;
                ActionMap map;
                auto bound = SharedPtr<JoystickAxisActionCondition>(
                    new JoystickAxisActionCondition(&joystick, 1, direction, deadZone, mode));
                // Copied before the first evaluation, so both start from the same state. Neither
                // is sent a start notification in this test.
                JoystickAxisActionCondition reference(*bound);
                map.reg(ACTIONID_FIRE1, bound);
                // Reads axis 7 while the frames write axes[1]. It must not fire: the checks below
                // allow one result at most, and that one has to be for ACTIONID_FIRE1.
                map.reg(ACTIONID_USE, new JoystickAxisActionCondition(&small, 7, direction, deadZone, mode));
                // Collects the results themselves instead of the recorder's text, because the
                // comparison needs the exact floats.
                std::vector<ActionMap::ActionResult> fired;
                for (const ActionId& id : {ACTIONID_FIRE1, ACTIONID_USE})
                    map.subscribeToActionIdR(id, [&fired](const ActionMap::ActionResult& r) { fired.push_back(r); });
                for (const Frame& frame : frames) {
                    joystick.axes[1] = small.axes[1] = frame.value;
                    joystick.connected = small.connected = frame.connected;
                    const int axisQueries = joystick.axisQueries, connectedQueries = joystick.connectedQueries;
                    map.update();
                    const int mapAxisQueries = joystick.axisQueries - axisQueries;
                    const int mapConnectedQueries = joystick.connectedQueries - connectedQueries;
                    const ActionCondition::Result expected = reference();
                    // An ASSERT, since fired[0] is read next and would be out of bounds if nothing
                    // had fired.
                    ASSERT_EQ(fired.size(), expected.first ? 1u : 0u) << "at " << frame.value;
                    if (expected.first) {
                        EXPECT_EQ(fired[0].id, ACTIONID_FIRE1);
                        // The map computes this value separately from operator(), so a different
                        // order of operations could round differently. An approximate comparison
                        // would hide that, and == would reject equal NaNs.
                        EXPECT_TRUE(sameBits(fired[0].value, expected.second))
                            << fired[0].value.x << " against " << expected.second.x;
                    }
                    fired.clear();
                    EXPECT_EQ(mapAxisQueries, joystick.axisQueries - axisQueries - mapAxisQueries);
                    EXPECT_EQ(mapConnectedQueries, joystick.connectedQueries - connectedQueries - mapConnectedQueries);
                }
            }
        }
    }
}

// The same for the gyro conditions, which the walk decides itself too: pad_gyro as aim and on
// one axis, gyro aim smoothed, with a ratchet and on a pad that offers no tracker, over a pad
// lying still and turning, a NaN reading, the clock stalling, going back and leaping, the
// ratchet held and the pad leaving and coming back. The map fires exactly when operator() holds,
// with the same value to the bit, and asks the pad exactly as often.
TEST(ActionMapProcessing, GyroConditionsFireAsTheirOwnEvaluationSays) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Frame {
        Vector3 rate;
        double step;
        bool connected;
        bool ratchetHeld;
    };
    const Vector3 turning{0.5f, 1.0f, 0.2f};
    const Frame frames[] = {
        {{0.01f, 0.02f, 0.0f}, 0.01, true, false},
        {turning, 0.01, true, false},
        {turning, 0.0, true, false},
        {turning, -1.0, true, false},
        {turning, 3.0, true, false},
        {{nan, 1.0f, 0.0f}, 0.01, true, false},
        {{0.3f, -0.8f, 0.0f}, 0.01, true, true},
        {{0.3f, -0.8f, 0.0f}, 0.01, false, false},
        {turning, 0.01, false, false},
        {turning, 0.01, true, false},
        {{0.04f, 0.03f, 0.0f}, 0.01, true, false},
        {{0.04f, 0.03f, 0.0f}, 0.01, true, false},
        {{}, 0.01, true, false},
        {{}, 0.01, true, false},
    };
    GyroAimSettings smoothed;
    smoothed.smoothingLow = 0.05f;
    smoothed.smoothingHigh = 0.2f;
    smoothed.deadZone = 0.0f;
    using Make = std::function<ActionCondition*(JoystickDevice*, const FrameClock*)>;
    const struct {
        const char* what;
        bool tracked;  // else the pad offers motion but no tracker
        Make make;
    } kinds[] = {
        {"pad_gyro as aim", true,
         [](JoystickDevice* pad, const FrameClock* clock) { return new GyroActionCondition(pad, GA_AIM, clock); }},
        {"pad_gyro_y", true,
         [](JoystickDevice* pad, const FrameClock* clock) { return new GyroActionCondition(pad, GA_Y, clock); }},
        {"gyro_aim, smoothed", true,
         [&](JoystickDevice* pad, const FrameClock* clock) {
             return new GyroAimActionCondition(pad, clock, smoothed);
         }},
        {"gyro_aim with a ratchet", true,
         [](JoystickDevice* pad, const FrameClock* clock) {
             return new GyroAimActionCondition(
                 pad, clock, {},
                 SharedPtr<ActionCondition>(new JoystickButtonActionCondition(pad, GPB_A, KAM_CONTINUOUS)));
         }},
        {"gyro_aim on a pad without a tracker", false,
         [](JoystickDevice* pad, const FrameClock* clock) { return new GyroAimActionCondition(pad, clock); }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        FakeTrackedPad tracked;
        FakeMotionPad plain;
        FakeMotionPad& pad = kind.tracked ? tracked : plain;
        pad.acceleration = {0.0f, 8.49f, 4.9f};
        FrameClock clock;
        ActionMap map;
        map.reg(ACTIONID_FIRE1, kind.make(&pad, &clock));
        const std::unique_ptr<ActionCondition> reference(kind.make(&pad, &clock));
        std::vector<ActionMap::ActionResult> fired;
        map.subscribeToActionIdR(ACTIONID_FIRE1, [&fired](const ActionMap::ActionResult& r) { fired.push_back(r); });
        map.start();
        reference->onStartConditionProcessing();
        double time = 0.0;
        for (const Frame& frame : frames) {
            SCOPED_TRACE(::testing::Message() << "rate " << frame.rate.x << "," << frame.rate.y << ", step "
                                              << frame.step << (frame.connected ? "" : ", away"));
            pad.angularRate = frame.rate;
            if (pad.connected != frame.connected) ++pad.hardwareChanges;
            pad.connected = frame.connected;
            pad.buttons[GPB_A] = frame.ratchetHeld;
            clock.advance(frame.step);
            if (kind.tracked) tracked.report(time += 0.01);
            const int readings = pad.readings, connectedQueries = pad.connectedQueries;
            const int buttonQueries = pad.buttonQueries;
            map.update();
            const int mapReadings = pad.readings - readings,
                      mapConnectedQueries = pad.connectedQueries - connectedQueries;
            const int mapButtonQueries = pad.buttonQueries - buttonQueries;
            const ActionCondition::Result expected = (*reference)();
            ASSERT_EQ(fired.size(), expected.first ? 1u : 0u);
            if (expected.first) {
                EXPECT_TRUE(sameBits(fired[0].value, expected.second))
                    << fired[0].value.x << "," << fired[0].value.y << " against " << expected.second.x << ","
                    << expected.second.y;
            }
            fired.clear();
            EXPECT_EQ(mapReadings, pad.readings - readings - mapReadings);
            EXPECT_EQ(mapConnectedQueries, pad.connectedQueries - connectedQueries - mapConnectedQueries);
            EXPECT_EQ(mapButtonQueries, pad.buttonQueries - buttonQueries - mapButtonQueries);
        }
    }
}

// A game's subclass of a library condition that overrides operator() is called through it.
class HeldWhileUp : public KeyboardActionCondition {
public:
    using KeyboardActionCondition::KeyboardActionCondition;
    // Inverts the base's answer, so it holds while the key is up. The value (2,0,0) differs from
    // the (1,0,0) of a plain key condition, so a firing that bypassed the override could not be
    // mistaken for this one.
    Result operator()() override {
        const Result own = KeyboardActionCondition::operator()();
        return {!own.first, {2.0f, 0.0f, 0.0f}};
    }
};

// Keeps the base's answer and replaces just the value: evaluated as a plain button condition it
// would fire with (1,0,0) instead of (0,3,0).
class ButtonWithValue : public MouseButtonActionCondition {
public:
    using MouseButtonActionCondition::MouseButtonActionCondition;
    Result operator()() override {
        const Result own = MouseButtonActionCondition::operator()();
        return {own.first, {0.0f, 3.0f, 0.0f}};
    }
};

// As above for the joystick button: a value in z, which the plain condition does not produce,
// shows that the override ran.
class GamepadButtonWithValue : public JoystickButtonActionCondition {
public:
    using JoystickButtonActionCondition::JoystickButtonActionCondition;
    Result operator()() override {
        const Result own = JoystickButtonActionCondition::operator()();
        return {own.first, {0.0f, 0.0f, 4.0f}};
    }
};

// The plain axis condition has its value computed by the map's walk. The fixed (0,5,0) shows that
// the walk leaves a subclass to its override.
class AxisWithValue : public JoystickAxisActionCondition {
public:
    using JoystickAxisActionCondition::JoystickAxisActionCondition;
    Result operator()() override {
        const Result own = JoystickAxisActionCondition::operator()();
        return {own.first, {0.0f, 5.0f, 0.0f}};
    }
};

// Guards the choice of the non-virtual path: it may be taken for the library's exact types, not
// for whatever derives from them.
TEST(ActionMapProcessing, SubclassesOfLibraryConditionsAreCalledThroughTheirOverride) {
    FakeKeyboard keyboard;
    FakeMouse mouse;
    FakeJoystick joystick;
    ActionMap map;
    map.reg(ACTIONID_FORWARD, new HeldWhileUp(&keyboard, KC_W, KAM_CONTINUOUS));
    map.reg(ACTIONID_FIRE1, new ButtonWithValue(&mouse, MB_BUTTON0, KAM_CONTINUOUS));
    map.reg(ACTIONID_USE, new GamepadButtonWithValue(&joystick, 0, KAM_CONTINUOUS));
    map.reg(ACTIONID_FIRE2, new AxisWithValue(&joystick, 0, AXD_POSITIVE, 0.2f, KAM_CONTINUOUS));
    ActionRecorder recorder;
    for (const ActionId& id : {ACTIONID_FORWARD, ACTIONID_FIRE1, ACTIONID_USE, ACTIONID_FIRE2}) recorder.watch(map, id);
    map.update();
    // With nothing pressed, the inverted key condition alone holds.
    EXPECT_EQ(recorder.take(), (Log{"V:forward", "R:forward(2,0,0)"}));
    keyboard.press(KC_W);
    mouse.press(MB_BUTTON0);
    joystick.press(0);
    // Well beyond the dead zone of 0.2, so the axis condition holds.
    joystick.setAxis(0, 0.6f);
    map.update();
    // Pressing W ends the inverted condition, so forward is missing, and the other three fire in
    // the order of their action numbers, not in the order they were bound.
    EXPECT_EQ(recorder.take(),
              (Log{"V:use", "R:use(0,0,4)", "V:fire1", "R:fire1(0,3,0)", "V:fire2", "R:fire2(0,5,0)"}));
}

}  // namespace
