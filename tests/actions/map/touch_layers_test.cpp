// Touch bindings in action maps: the map's own decision of a quiet screen against the conditions'
// own evaluation, and layers that take fingers by where they touch.
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <vesk/input/action_map_layers.h>
#include <vesk/input/interactions.h>
#include <vesk/input/touch_conditions.h>

#include "action_recorder.h"
#include "fake_devices.h"

namespace {

using namespace vesk::input;
using vesk::input::testing::ActionRecorder;
using vesk::input::testing::FakeTouchScreen;
using Log = std::vector<std::string>;

std::string resultText(const ActionCondition::Result& r) {
    std::ostringstream out;
    out << '(' << r.second.x << ',' << r.second.y << ',' << r.second.z << ')';
    return out.str();
}

// The map decides a resting touch condition on a screen with no finger without calling it: every
// condition, bound in a map, gives at every frame what a copy of it evaluated by itself gives,
// through touches, moves, lifts, touches within one frame, quiet frames between them and a
// screen that leaves with fingers down.
TEST(TouchInMaps, TheMapDecidesEveryFrameAsTheConditionItselfDoes) {
    FakeTouchScreen screen(1000, 1000);
    FrameClock clock;
    const TouchRegion left = touchRegion(0.0f, 0.0f, 0.5f, 1.0f);
    const std::vector<std::function<ActionCondition*()>> made = {
        [&] { return new TouchGestureCondition(&screen, TG_TAP, &clock, left); },
        [&] { return new TouchGestureCondition(&screen, TG_HOLD, &clock); },
        [&] { return new TouchGestureCondition(&screen, TG_DOUBLE_TAP, &clock); },
        [&] { return new TouchGestureCondition(&screen, TG_SWIPE_RIGHT, &clock); },
        [&] { return new TouchGestureCondition(&screen, TG_TWO_FINGER_TAP, &clock); },
        [&] { return new TouchGestureCondition(&screen, TG_DRAG, nullptr, left); },
        [&] { return new TouchGestureCondition(&screen, TG_PINCH, nullptr); },
        [&] { return new TouchStickCondition(&screen, left); },
        [&] { return new TouchStickCondition(&screen, TouchRegion(), 0.2f, 0.1f, false); },
        [&] { return new TouchButtonCondition(&screen, left, KAM_PRESSED); },
        [&] { return new TouchButtonCondition(&screen, left, KAM_RELEASED); },
        [&] { return new TouchButtonCondition(&screen, TouchRegion(), KAM_CONTINUOUS); },
        [&] { return new TouchButtonCondition(&screen, TouchRegion(), KAM_PRESSED_RELEASED); },
    };
    // One frame's events each; the screen's next update begins before them.
    const std::vector<std::function<void()>> frames = {
        [] {},
        [&] { screen.touch(1, 0.2f, 0.5f); },
        [&] { screen.move(1, 0.3f, 0.5f); },
        [] {},
        [&] { screen.move(1, 0.45f, 0.52f); },
        [&] { screen.lift(1); },
        [] {},
        [] {},
        [&] {
            screen.touch(2, 0.2f, 0.2f);
            screen.lift(2);
        },
        [] {},
        [&] {
            screen.touch(3, 0.2f, 0.21f);
            screen.lift(3);
        },
        [] {},
        [&] {
            screen.touch(4, 0.1f, 0.1f);
            screen.touch(5, 0.3f, 0.3f);
        },
        [&] {
            screen.move(4, 0.05f, 0.05f);
            screen.move(5, 0.4f, 0.4f);
        },
        [&] {
            screen.lift(4);
            screen.lift(5);
        },
        [] {},
        [&] { screen.touch(6, 0.25f, 0.75f); },
        [] {},
        [&] { screen.connected = false; },
        [] {},
        [&] { screen.connected = true; },
        [] {},
    };
    for (std::size_t c = 0; c < made.size(); ++c) {
        SCOPED_TRACE(c);
        screen = FakeTouchScreen(1000, 1000);
        std::unique_ptr<ActionCondition> alone(made[c]());
        ActionMap map;
        map.reg(ACTIONID_FIRE1, made[c]());
        Log bound;
        map.subscribeToActionIdR(ACTIONID_FIRE1, [&](const ActionMap::ActionResult& r) {
            bound.push_back(resultText({true, r.value}));
        });
        map.start();
        alone->onStartConditionProcessing();
        for (std::size_t f = 0; f < 2 * frames.size(); ++f) {
            SCOPED_TRACE(f);
            screen.nextUpdate();
            // Twice over: the second time with the condition's state as the first left it.
            frames[f % frames.size()]();
            clock.advance(0.1);
            map.update();
            const ActionCondition::Result result = (*alone)();
            const Log expected = result.first ? Log{resultText(result)} : Log{};
            EXPECT_EQ(bound, expected);
            bound.clear();
        }
    }
}

// Gameplay (priority 0) has an on-screen stick at the bottom left and a fire button at the bottom
// right; the menu (priority 10) has one button across the middle, over parts of both.
class TouchMenu : public ::testing::Test {
protected:
    TouchMenu() {
        stick = new TouchStickCondition(&screen, touchRegion(0.0f, 0.5f, 0.5f, 0.5f), 0.1f, 0.1f, false);
        game.reg(ACTIONID_FORWARD, stick);
        game.reg(ACTIONID_FIRE1, new TouchButtonCondition(&screen, touchRegion(0.5f, 0.5f, 0.5f, 0.5f), KAM_PRESSED));
        game.reg(ACTIONID_FIRE2, new TouchButtonCondition(&other, TouchRegion(), KAM_PRESSED));
        menuButton = menu.reg(ACTIONID_USE, new TouchButtonCondition(&screen, kMenuRegion, KAM_PRESSED));
        recorder.watch(game, ACTIONID_FIRE1);
        recorder.watch(game, ACTIONID_FIRE2);
        recorder.watch(menu, ACTIONID_USE);
        layers.add(game, 0);
        layers.add(menu, 10);
        game.start();
        menu.start();
    }
    // One frame: both screens' next update with `events` in it, then the layers' update. What
    // the stick's action fires is left out: the stick's state says it.
    Log frame(const std::function<void()>& events = {}) {
        screen.nextUpdate();
        other.nextUpdate();
        if (events) events();
        layers.update();
        return recorder.take();
    }

    static constexpr TouchRegion kMenuRegion{0.4f, 0.4f, 0.3f, 0.3f};
    FakeTouchScreen screen{1000, 1000};
    FakeTouchScreen other{1000, 1000};
    ActionMap game, menu;
    TouchStickCondition* stick = nullptr;
    ConditionConnection menuButton;
    ActionMapLayers layers;
    ActionRecorder recorder;
};

TEST_F(TouchMenu, TheMenuTakesTheFingersThatTouchItsRegionsAndNoOthers) {
    const Log fire{"V:fire1", "R:fire1(1,0,0)"};
    const Log use{"V:use", "R:use(1,0,0)"};
    const struct {
        const char* name;
        bool menuOpen;
        float x, y;
        Log expected;
    } rows[] = {
        {"no menu: the game's button", false, 0.6f, 0.6f, fire},
        {"inside the menu's button and the game's", true, 0.6f, 0.6f, use},
        {"the game's button outside the menu's", true, 0.8f, 0.8f, fire},
        {"neither", true, 0.1f, 0.1f, {}},
        {"the menu closed again", false, 0.6f, 0.6f, fire},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        layers.setEnabled(menu, row.menuOpen);
        frame();
        EXPECT_EQ(frame([&] { screen.tapWithin(1, row.x, row.y); }), row.expected);
        frame();
    }
}

TEST_F(TouchMenu, AFingerThatTouchedOutsideTheMenuStaysWithTheLayerBelow) {
    frame([&] { screen.touch(1, 0.2f, 0.8f); });
    EXPECT_TRUE(stick->getState().active);
    // Onto the menu's button: still the stick's finger, and no press of the menu's.
    EXPECT_TRUE(frame([&] { screen.move(1, 0.45f, 0.55f); }).empty());
    EXPECT_TRUE(stick->getState().active);
    EXPECT_GT(stick->getState().knobX, stick->getState().centreX) << "the knob towards the finger";
    // A second finger on the menu's button is the menu's; the stick keeps its own.
    EXPECT_EQ(frame([&] { screen.touch(2, 0.45f, 0.55f); }), (Log{"V:use", "R:use(1,0,0)"}));
    EXPECT_TRUE(stick->getState().active);
    frame([&] { screen.lift(1); });
    EXPECT_FALSE(stick->getState().active);
    // With the stick free, a finger that touches where the menu's button lies over the stick's
    // region is the menu's alone.
    frame([&] { screen.lift(2); });
    EXPECT_EQ(frame([&] { screen.touch(3, 0.45f, 0.6f); }), (Log{"V:use", "R:use(1,0,0)"}));
    EXPECT_FALSE(stick->getState().active);
}

// The menu opening under a held finger takes nothing from it; a button held from outside the
// menu's region stays down.
TEST_F(TouchMenu, OpeningTheMenuTakesNoFingerAlreadyDown) {
    layers.setEnabled(menu, false);
    frame();
    EXPECT_EQ(frame([&] { screen.touch(1, 0.6f, 0.6f); }), (Log{"V:fire1", "R:fire1(1,0,0)"}));
    layers.setEnabled(menu, true);
    EXPECT_TRUE(frame().empty()) << "held across the menu's start: no press of the menu's";
    frame([&] { screen.lift(1); });
    EXPECT_EQ(frame([&] { screen.touch(2, 0.6f, 0.6f); }), (Log{"V:use", "R:use(1,0,0)"}));
}

TEST_F(TouchMenu, TheMenuTakesFingersOnlyOnItsOwnScreenAndNotWhenItLetsThemThrough) {
    EXPECT_EQ(frame([&] { other.tapWithin(1, 0.6f, 0.6f); }), (Log{"V:fire2", "R:fire2(1,0,0)"}));
    layers.setPassThrough(menuButton, true);
    frame();
    EXPECT_EQ(frame([&] { screen.tapWithin(2, 0.6f, 0.6f); }),
              (Log{"V:use", "R:use(1,0,0)", "V:fire1", "R:fire1(1,0,0)"}));
}

// The menu's button inside a hold: the layers find the touch binding inside the wrapper.
TEST_F(TouchMenu, AWrappedTouchBindingTakesItsRegionToo) {
    FrameClock clock;
    menuButton.disconnect();
    menu.reg(ACTIONID_USE,
             new HoldInteraction(boost::make_shared<TouchButtonCondition>(&screen, kMenuRegion, KAM_CONTINUOUS), &clock,
                                 0.5));
    frame();
    EXPECT_TRUE(frame([&] { screen.tapWithin(1, 0.6f, 0.6f); }).empty());
    EXPECT_EQ(frame([&] { screen.tapWithin(2, 0.8f, 0.8f); }), (Log{"V:fire1", "R:fire1(1,0,0)"}));
}

TEST_F(TouchMenu, AMapThatLeavesTheLayersTakesEveryFingerAgain) {
    frame();
    layers.remove(game);
    game.update();
    screen.tapWithin(1, 0.6f, 0.6f);
    game.update();
    EXPECT_EQ(recorder.take(), (Log{"V:fire1", "R:fire1(1,0,0)"}));

    layers.add(game, 0);
    frame();
    EXPECT_EQ(frame([&] { screen.tapWithin(2, 0.6f, 0.6f); }), (Log{"V:use", "R:use(1,0,0)"}));
    layers.remove(game);
    {
        ActionMapLayers others;
        others.add(game, 0);
        others.add(menu, 10);
        others.update();
    }
    // Those layers destroyed: the map by itself again.
    screen.tapWithin(3, 0.6f, 0.6f);
    game.update();
    EXPECT_EQ(recorder.take(), (Log{"V:fire1", "R:fire1(1,0,0)"}));
}

}  // namespace
