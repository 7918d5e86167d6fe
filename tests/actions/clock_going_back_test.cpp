// The clock going back, one table over every kind of timed thing: what measures from a moment
// begins again at the new time once the clock is behind that moment, and what adds up the clock's
// steps takes a step backwards as none, so that no kind reads the same clock another way.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/action_map.h>
#include <vesk/input/composites.h>
#include <vesk/input/interactions.h>
#include <vesk/input/motion_conditions.h>

#include "fake_devices.h"

namespace {

using namespace vesk::input;
using vesk::SharedPtr;
using vesk::input::testing::FakeCondition;
using vesk::input::testing::FakeMotionPad;
using vesk::math::Vector3;

// The frames' times: on by 0.2 s, back behind where everything began, on again by 0.2 s.
const double kTimes[] = {10.0, 10.2, 9.0, 9.2, 9.4, 9.6};

// What a timed thing shows at one frame, given the input of that frame (a character of the row's
// input: '1' held, '0' not, or the steps of a combo that are held).
using Probe = std::function<std::string(char input)>;

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string valueOf(const ActionCondition::Result& result) { return result.first ? number(result.second.x) : "-"; }

Probe hold(FrameClock& clock, double seconds) {
    SharedPtr<FakeCondition> key(new FakeCondition);
    auto interaction = std::make_shared<HoldInteraction>(key, &clock, seconds);
    return [key, interaction](char input) {
        key->set(input == '1');
        return (*interaction)().first ? "fires" : "-";
    };
}

template <class Interaction, class... Args>
Probe underWay(FrameClock& clock, Args... args) {
    SharedPtr<FakeCondition> key(new FakeCondition);
    auto interaction = std::make_shared<Interaction>(key, &clock, args...);
    return [key, interaction](char input) {
        key->set(input == '1');
        (*interaction)();
        return interaction->isUnderWay() ? "yes" : "no";
    };
}

Probe tapsDone(FrameClock& clock, int count, double interval) {
    SharedPtr<FakeCondition> key(new FakeCondition);
    auto interaction = std::make_shared<MultiTapInteraction>(key, &clock, count, interval);
    return [key, interaction](char input) {
        key->set(input == '1');
        (*interaction)();
        return std::to_string(interaction->getTapsDone());
    };
}

// Steps 'a' and 'b'.
Probe combo(FrameClock& clock, double interval) {
    SharedPtr<FakeCondition> a(new FakeCondition), b(new FakeCondition);
    auto interaction =
        std::make_shared<ComboInteraction>(std::vector<SharedPtr<ActionCondition>>{a, b}, &clock, interval);
    return [a, b, interaction](char input) {
        a->set(input == 'a');
        b->set(input == 'b');
        if ((*interaction)().first) return std::string("fires");
        return std::to_string(interaction->getStepsDone());
    };
}

Probe stateSeconds(FrameClock& clock) {
    SharedPtr<FakeCondition> key(new FakeCondition);
    auto map = std::make_shared<ActionMap>();
    const ActionId id(20133, "clock_going_back_seconds");
    map->reg(id, key);
    map->setClock(&clock);
    map->start();
    return [key, map, id](char input) {
        key->set(input == '1');
        map->update();
        return number(map->getState(id).seconds);
    };
}

// The wrapped value goes from 0 to 1 at the first frame the input is held.
Probe smoothing(FrameClock& clock, double seconds) {
    SharedPtr<FakeCondition> stick(new FakeCondition);
    auto modifier = std::make_shared<SmoothingModifier>(stick, &clock, seconds);
    return [stick, modifier](char input) {
        stick->set(input == '1', Vector3(1.0f, 0.0f, 0.0f));
        return valueOf((*modifier)());
    };
}

// A yaw of 1 rad/s: the turn of a frame is the step that the frame counts.
Probe gyroTurn(FrameClock& clock) {
    auto pad = std::make_shared<FakeMotionPad>();
    pad->angularRate = Vector3(0.0f, 1.0f, 0.0f);
    auto gyro = std::make_shared<GyroActionCondition>(pad.get(), GA_Y, &clock, 0.0f);
    return [pad, gyro](char) { return valueOf((*gyro)()); };
}

TEST(ClockGoingBack, EveryTimedThingFollowsTheOneRule) {
    const struct {
        const char* what;
        const char* input;
        std::function<Probe(FrameClock&)> make;
        const char* shows;
    } rows[] = {
        {"a hold begins again at the new time", "111111", [](FrameClock& c) { return hold(c, 0.5); },
         "- - - - - fires"},
        {"a tap's hold begins again", "111111", [](FrameClock& c) { return underWay<TapInteraction>(c, 0.3); },
         "yes yes yes yes no no"},
        {"a multi-tap's hold begins again", "111111",
         [](FrameClock& c) { return underWay<MultiTapInteraction>(c, 2, 0.3); }, "yes yes yes yes no no"},
        {"a multi-tap's pause begins again", "100000", [](FrameClock& c) { return tapsDone(c, 2, 0.3); },
         "0 1 1 1 0 0"},
        {"a combo's window begins again: in time from the new time", "a--b--",
         [](FrameClock& c) { return combo(c, 0.3); }, "1 1 1 fires 0 0"},
        {"a combo's window begins again: late from the new time", "a---b-", [](FrameClock& c) { return combo(c, 0.3); },
         "1 1 1 1 0 0"},
        {"an action's seconds begin again, and its stretch's length counts from the new time", "111100", stateSeconds,
         "0.00 0.20 0.00 0.20 0.40 0.00"},
        {"smoothing integrates nothing for a step backwards", "011111", [](FrameClock& c) { return smoothing(c, 0.2); },
         "- 0.63 0.63 0.86 0.95 0.98"},
        {"a gyro turns nothing for a step backwards", "111111", gyroTurn, "- 0.20 - 0.20 0.20 0.20"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        FrameClock clock(kTimes[0]);
        const Probe probe = row.make(clock);
        std::string shown;
        for (std::size_t i = 0; i < std::size(kTimes); ++i) {
            clock.set(kTimes[i]);
            shown += (i > 0 ? " " : "") + probe(row.input[i]);
        }
        EXPECT_EQ(shown, row.shows);
    }
}

}  // namespace
