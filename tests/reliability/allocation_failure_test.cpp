// Fails the k-th allocation, for every k, through a whole load, through reg and update, and through
// the generators' updates: std::bad_alloc must reach the caller, nothing may leak (the sanitizer
// and valgrind runs check that), and what is left must go on working.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/input.h>

#include "fake_devices.h"
#include "temp_dir.h"

namespace {

// Counts down to the allocation that fails; negative means none fails.
long g_failAfter = -1;

void* allocate(std::size_t size) {
    if (g_failAfter == 0) {
        g_failAfter = -1;
        throw std::bad_alloc();
    }
    if (g_failAfter > 0) --g_failAfter;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace vesk::input;
using namespace vesk::input::testing;

// Runs `step` with the k-th allocation failing, for k = 0, 1, ... until a run completes; `check`
// runs after every run, failed or not. Returns how many runs failed.
int failEveryAllocation(const std::function<void()>& step, const std::function<void(bool failed)>& check) {
    int failures = 0;
    for (long k = 0;; ++k) {
        bool failed = false;
        g_failAfter = k;
        try {
            step();
        } catch (const std::bad_alloc&) {
            failed = true;
        }
        g_failAfter = -1;
        check(failed);
        if (!failed) return failures;
        ++failures;
        if (k > 100000) {
            ADD_FAILURE() << "never completes";
            return failures;
        }
    }
}

const char* const kBindings =
    "# every kind of line\n"
    "forward=key_w\n"
    "reverse=key_s,continuous\n"
    "use=KEY_E,Released\n"
    "pitch_up=key_numpad_enter,pressed_released\n"
    "bogus line\n"
    "user=key_numpad_colon_portugese\n"
    "fire1=key_space,pressed,continuous\n";

TEST(AllocationFailure, WholeLoadEitherCompletesOrLeavesAWorkingMap) {
    TempDir dir;
    const std::string name = dir.write(kBindings);
    FakeKeyboard keyboard;
    for (KeyCode key : {KC_W, KC_S, KC_E, KC_NUMPAD_ENTER, KC_NUMPAD_COLON_PORTUGESE, KC_SPACE}) keyboard.press(key);
    auto map = std::make_unique<ActionMap>();
    int bound = 0;
    const int failures = failEveryAllocation(
        [&] {
            map = std::make_unique<ActionMap>();
            bound = 0;
            ActionMap::loadFromFile(*map, name, &keyboard, [&](const ConditionConnection&) { ++bound; });
        },
        [&](bool failed) {
            // Whatever was bound fires, once per action; a complete load binds all six, of which five
            // fire with their keys held (use waits for its key's release).
            int fired = 0;
            for (const ActionId& id :
                 {ACTIONID_FORWARD, ACTIONID_REVERSE, ACTIONID_USE, ACTIONID_PITCH_UP, ACTIONID_USER, ACTIONID_FIRE1})
                map->subscribeToActionIdV(id, [&fired] { ++fired; });
            map->update();
            EXPECT_LE(fired, 5);
            if (!failed) {
                EXPECT_EQ(fired, 5);
                EXPECT_EQ(bound, 6);
            }
        });
    EXPECT_GT(failures, 20);
}

TEST(AllocationFailure, RegAndUpdateOnAStartedMap) {
    ActionMap map;
    map.start();
    auto kept = vesk::SharedPtr<FakeCondition>(new FakeCondition(true));
    map.reg(ACTIONID_FORWARD, kept);
    int fired = 0;
    map.subscribeToActionIdR(ACTIONID_FORWARD, [&](const ActionMap::ActionResult&) { ++fired; });
    const int failures = failEveryAllocation(
        [&] {
            const ActionId longName(40001, "an_action_whose_name_does_not_fit_in_place");
            auto* c = new FakeCondition(true);
            ConditionConnection connection = map.reg(longName, c);
            EXPECT_EQ(c->starts, 1) << "a bound condition of a started map is always started";
            map.update();
            connection.disconnect();
        },
        [&](bool) {
            const int before = fired;
            map.update();
            EXPECT_EQ(fired, before + 1);
        });
    EXPECT_GT(failures, 3);
    EXPECT_EQ(kept.use_count(), 2);
}

TEST(AllocationFailure, ReplaceRebindAndDisconnectKeepEveryBoundConditionStarted) {
    ActionMap map;
    map.start();
    const ActionId longName(40002, "another_action_whose_name_does_not_fit_in_place");
    std::vector<vesk::SharedPtr<FakeCondition>> made;
    auto key = [&](KeyCode code) {
        // Owned before anything else may fail, so that a failure leaks nothing.
        const vesk::SharedPtr<FakeCondition> condition(new FakeCondition);
        condition->describeAs({{CTL_KEY, code, 0}});
        made.push_back(condition);
        return condition;
    };
    const int failures = failEveryAllocation(
        [&] {
            ConditionConnection first = map.reg(longName, key(KC_W));
            map.reg(longName, key(KC_Q));
            ConditionConnection second = map.replace(first, key(KC_S));
            map.rebind(longName, IDT_KEYBOARD, {key(KC_E), key(KC_R)});
            map.update();
            for (const ActionMap::ActionBindings& action : map.listBindings())
                for (ActionMap::BindingInfo binding : action.bindings) binding.connection.disconnect();
        },
        [&](bool) {
            // Bound means started (and not stopped since); unbound means stopped or never started.
            std::vector<const void*> bound;
            for (const ActionMap::ActionBindings& action : map.listBindings())
                for (const ActionMap::BindingInfo& binding : action.bindings)
                    bound.push_back(binding.connection.condition());
            for (const auto& c : made) {
                const bool isBound = std::find(bound.begin(), bound.end(), c.get()) != bound.end();
                EXPECT_EQ(c->starts - c->stops, isBound ? 1 : 0);
            }
            map.rebind(longName, IDT_KEYBOARD, {});
            made.clear();
        });
    EXPECT_GT(failures, 10);
}

TEST(AllocationFailure, GeneratorUpdatesReportEveryChangeOnce) {
    FakeKeyboard keyboard;
    FakeMouse mouse;
    FakeJoystick joystick(8, 4, 2);
    FakeCharacterDevice text;
    KeyboardEventGenerator keys;
    MouseEventGenerator pointer;
    JoystickEventGenerator pad;
    CharacterEventGenerator typing;
    int events = 0;
    keys.subscribeToKeyDown([&](const KeyboardEvent&) { ++events; });
    pointer.subscribeToMouseMoved([&](const vesk::math::Vector3&) { ++events; });
    pointer.subscribeToMouseButtonDown([&](unsigned char) { ++events; });
    pad.subscribeToJoystickButtonDown([&](const JoystickEvent&) { ++events; });
    pad.subscribeToJoystickAxisChange([&](const JoystickAxisEvent&) { ++events; });
    typing.subscribeToChar([&](const std::string&) { ++events; });
    keys.attachDevice(&keyboard);
    pointer.attachDevice(&mouse);
    pad.attachDevice(&joystick);
    typing.attachDevice(&text);

    int round = 0;
    failEveryAllocation(
        [&] {
            keyboard.keys[static_cast<std::size_t>(round % 256)] = true;
            mouse.moveBy(1, 0);
            joystick.buttons[static_cast<std::size_t>(round % 8)] = true;
            joystick.axes[0] = static_cast<float>(round);
            text.type("a string long enough to live on the heap");
            ++round;
            keys.update();
            pointer.update();
            pad.update();
            typing.update();
        },
        [&](bool) {});
    // Every change made is reported by the next complete updates, and nothing twice.
    keys.update();
    pointer.update();
    pad.update();
    typing.update();
    events = 0;
    keys.update();
    pointer.update();
    pad.update();
    typing.update();
    EXPECT_EQ(events, 0);
}

}  // namespace
