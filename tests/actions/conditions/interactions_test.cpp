// The frame clock and the hold, tap, multi-tap and chord interactions against tables of frame
// timings: steps that do and do not line up with durations, bad durations, time going backwards
// and jumping; start and stop forwarding; descriptions; and values reaching an action map.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/action_map.h>
#include <vesk/input/action_map_layers.h>
#include <vesk/input/binding_file.h>
#include <vesk/input/controls.h>
#include <vesk/input/interactions.h>

#include "action_recorder.h"
#include "fake_devices.h"

namespace {

using namespace vesk::input;
using vesk::SharedPtr;
using vesk::input::testing::ActionRecorder;
using vesk::input::testing::FakeCondition;
using vesk::input::testing::FakeKeyboard;
using vesk::input::testing::FakePad;
using vesk::math::Vector3;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One evaluation: the clock's time, whether the wrapped condition holds, whether the
// interaction is expected to hold.
struct Frame {
    // An absolute time given to the clock, not a step, so a row can stand still, jump or go back.
    double time;
    bool held;
    bool fires;
};

// Frames at a fixed step from 0, the wrapped condition held where `held` has a 1 and the
// interaction expected to hold where `fires` has a 1.
std::vector<Frame> steps(double step, const std::string& held, const std::string& fires) {
    // Times are step * i and not a running sum, so rounding does not build up over a row. Steps of
    // 0.25 and 0.125 are exact in binary, which lets rows land exactly on a duration. If `fires`
    // is shorter than `held`, the frames beyond it are expected not to fire.
    std::vector<Frame> frames;
    for (std::size_t i = 0; i < held.size(); ++i)
        frames.push_back({step * static_cast<double>(i), held[i] == '1', i < fires.size() && fires[i] == '1'});
    return frames;
}

class Interactions : public ::testing::Test {
protected:
    // The clock and the condition are set before the evaluation, which happens once per frame.
    // Nothing is reset in between: a second call with the same interaction goes on with whatever
    // it has measured.
    void play(ActionCondition& interaction, const std::vector<Frame>& frames) {
        for (std::size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "frame " << i << " at " << frames[i].time << " s");
            clock.set(frames[i].time);
            inner->set(frames[i].held);
            EXPECT_EQ(interaction().first, frames[i].fires);
        }
    }

    // Interactions keep a pointer to this clock. They are locals of the tests, so the fixture's
    // clock outlives them.
    FrameClock clock;
    SharedPtr<FakeCondition> inner{new FakeCondition};
};

// Going back is allowed, so 0.5 - 0.25 leaves 0.25; values that are not finite leave the time as
// it was. Two finite values can also add up to infinity, as 1e308 + 1e308 exceeds the largest
// double, and that step is dropped too.
TEST(FrameClock, IgnoresStepsAndTimesThatAreNotFinite) {
    FrameClock clock(kNaN);
    EXPECT_EQ(clock.now(), 0.0);
    clock.advance(0.5);
    clock.advance(-0.25);
    EXPECT_EQ(clock.now(), 0.25);
    clock.advance(kNaN);
    clock.advance(kInf);
    clock.set(-kInf);
    EXPECT_EQ(clock.now(), 0.25);
    clock.set(1e308);
    clock.advance(1e308);  // would overflow
    EXPECT_EQ(clock.now(), 1e308);
}

// Time is measured from the first frame held and checked just at frames: with steps of 0.3, a
// duration of 1 completes at 1.2, the fifth frame. Without `continuous` a hold fires once and
// needs a release before it can fire again, even if the clock goes back after it fired. Before
// that, going back moves the start: held at 10 and 10.5, then at 5, it completes at 6.
TEST_F(Interactions, HoldFiresOnceTheDurationIsCompleteAtAFrame) {
    const struct {
        const char* what;
        double duration;
        bool continuous;
        std::vector<Frame> frames;
    } rows[] = {
        {"steps that line up", 1.0, false, steps(0.25, "11111110", "00001000")},
        {"continuous holds every frame after", 1.0, true, steps(0.25, "11111110", "00001110")},
        {"steps that do not line up round up to the next frame", 1.0, false, steps(0.3, "111111", "000010")},
        {"a break starts the measure again", 1.0, false, steps(0.25, "11101111100", "00000000100")},
        {"each hold fires once", 0.5, false, steps(0.25, "1110111", "0010001")},
        {"zero holds at the first frame held", 0.0, false, steps(0.25, "0111011", "0100010")},
        {"zero continuous passes the condition through", 0.0, true, steps(0.25, "0110", "0110")},
        {"negative counts as zero", -3.0, false, steps(0.25, "011", "010")},
        {"NaN counts as zero", kNaN, false, steps(0.25, "011", "010")},
        {"infinite never completes", kInf, true, {{0, true, false}, {1e300, true, false}}},
        {"huge does not complete after hours", 1e300, true, {{0, true, false}, {36000, true, false}}},
        {"a jump of hours counts as time held", 1.0, false, {{0, true, false}, {36000, true, true}}},
        {"time going back measures again from the new time",
         1.0,
         false,
         {{10, true, false}, {10.5, true, false}, {5, true, false}, {5.5, true, false}, {6, true, true}}},
        {"a hold that fired does not fire again when time goes back",
         0.5,
         false,
         {{0, true, false}, {0.5, true, true}, {-1, true, false}, {1, true, false}, {2, true, false}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A new interaction for each row, on the shared clock. It has measured nothing yet, so the
        // clock may return to 0 between rows.
        HoldInteraction hold(inner, &clock, row.duration, row.continuous);
        play(hold, row.frames);
    }
}

TEST_F(Interactions, DurationsTakeTheFramesTheyCountOnAClockAdvancedByFixedSteps) {
    // Summing 1/60 rounds: without slack most holds would complete a frame late.
    for (const double duration : {0.25, 1.0}) {
        // Each starting frame gives another running sum and so another rounding error at both ends
        // of the hold.
        for (int start = 0; start < 200; ++start) {
            SCOPED_TRACE(::testing::Message() << duration << " s held from frame " << start);
            HoldInteraction hold(inner, &clock, duration);
            TapInteraction tap(inner, &clock, duration);
            clock.set(0.0);
            int frame = 0;
            for (; frame < start; ++frame) clock.advance(1.0 / 60.0);
            inner->set(true);
            int steps = 0;
            // The hold is evaluated in the loop's condition and the tap in its body, so at the
            // frame that completes the hold the tap has not yet been asked. The limit of 1000 ends
            // the loop if the hold never fires.
            for (; !hold().first && steps < 1000; ++steps) {
                tap();
                clock.advance(1.0 / 60.0);
            }
            // 15 steps for 0.25 s and 60 for 1 s, whatever the starting frame.
            EXPECT_EQ(steps, static_cast<int>(std::lround(duration * 60.0)));
            // The clock has not moved since the hold completed, so the tap sees a release at the
            // duration itself. Both interactions therefore accept the boundary, and the slack has
            // to work for each of them.
            inner->set(false);
            EXPECT_TRUE(tap().first) << "released at exactly the duration, the hold is still a tap";
        }
    }
}

// Without a clock the measured time stays 0. That completes a duration of 0 at the first frame
// held and never one of 1 s.
TEST_F(Interactions, HoldWithoutAClockSeesNoTimePass) {
    HoldInteraction instant(inner, nullptr, 0.0);
    HoldInteraction timed(inner, nullptr, 1.0);
    inner->set(true);
    EXPECT_TRUE(instant().first);
    for (int frame = 0; frame < 5; ++frame) EXPECT_FALSE(timed().first);
}

TEST_F(Interactions, HoldYieldsTheWrappedValueAndEvaluatesItOncePerFrame) {
    HoldInteraction hold(inner, &clock, 0.5, true);
    inner->set(true, {0.25f, -1.0f, 0.0f});
    hold();
    clock.advance(0.5);
    const auto result = hold();
    EXPECT_TRUE(result.first);
    EXPECT_EQ(result.second, Vector3(0.25f, -1.0f, 0.0f));
    // Two evaluations of the hold, two of the wrapped condition. A second question within a frame
    // could lose a press, because a pressed mode reports it just once.
    EXPECT_EQ(inner->evaluations, 2);
}

TEST_F(Interactions, TapFiresAtTheReleaseOfAShortHold) {
    const struct {
        const char* what;
        double duration;
        std::vector<Frame> frames;
    } rows[] = {
        {"released within the duration", 0.25, steps(0.125, "0101", "0010")},
        {"released at exactly the duration", 0.25, steps(0.125, "01100", "00010")},
        {"held too long", 0.25, steps(0.125, "011100", "000000")},
        {"a step longer than the duration makes no tap", 0.25, steps(0.3, "010", "000")},
        {"zero taps only while the clock stands still",
         0.0,
         {{0, true, false}, {0, false, true}, {0, true, false}, {0.1, false, false}}},
        {"NaN counts as zero", kNaN, {{0, true, false}, {0.1, false, false}}},
        {"infinite makes every hold a tap", kInf, {{0, true, false}, {36000, true, false}, {36001, false, true}}},
        {"a jump of hours is too long", 0.25, {{0, true, false}, {36000, false, false}}},
        {"time going back counts the hold from the new time",
         0.25,
         {{10, true, false}, {2, true, false}, {2.125, false, true}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TapInteraction tap(inner, &clock, row.duration);
        play(tap, row.frames);
    }
}

// At the release the wrapped condition gives zero, so the tap has to remember a value from the
// frames before. It takes the latest, 0.75, and not the one it started with.
TEST_F(Interactions, TapYieldsTheLastValueHeld) {
    TapInteraction tap(inner, &clock, 1.0);
    inner->set(true, {0.5f, 0.0f, 0.0f});
    tap();
    inner->set(true, {0.75f, 0.0f, 0.0f});
    tap();
    inner->set(false, Vector3::kZero);
    const auto result = tap();
    EXPECT_TRUE(result.first);
    EXPECT_EQ(result.second, Vector3(0.75f, 0.0f, 0.0f));
}

// The interval limits both how long a tap is held and the pause from a release to the next press.
// In the long-hold row the second hold lasts 0.375 s and ends the series, so two new taps are
// needed and the last frame fires. Reaching the count also ends a series, which is why four quick
// taps make two double taps and not three.
TEST_F(Interactions, MultiTapCountsTapsEachWithinTheIntervalOfTheLast) {
    const struct {
        const char* what;
        int count;
        std::vector<Frame> frames;
    } rows[] = {
        {"a double tap", 2, steps(0.125, "1010", "0001")},
        {"a third tap starts a new series", 2, steps(0.125, "10101010", "00010001")},
        {"a triple tap", 3, steps(0.125, "101010", "000001")},
        {"a pause longer than the interval starts anew", 2, steps(0.125, "1000010100", "0000000010")},
        {"a pause of exactly the interval still counts", 2, steps(0.125, "10010", "00001")},
        {"a long hold ends the series", 2, steps(0.125, "1011101010", "0000000001")},
        {"a count of zero is a count of one", 0, steps(0.125, "0101", "0010")},
        {"time going back counts as no time",
         2,
         {{5, true, false}, {5.125, false, false}, {1, true, false}, {1.125, false, true}}},
        {"a hold measured across the clock going back is measured from the new time",
         1,
         {{60, true, false}, {10, true, false}, {60.1, false, false}}},
        {"so is a pause: taps 50 s apart are no double tap",
         2,
         {{60, true, false}, {60.1, false, false}, {10, false, false}, {60, true, false}, {60.1, false, false}}},
        {"a jump of hours ends the series",
         2,
         {{0, true, false}, {0.125, false, false}, {36000, true, false}, {36000.125, false, false}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        MultiTapInteraction multiTap(inner, &clock, row.count, 0.25);
        play(multiTap, row.frames);
    }
}

// An infinite interval accepts any hold and any pause, here 7199 s between the taps and 1800 s for
// the second one. The two interactions share the clock and the condition but are played one after
// the other, so neither sees the other's frames.
TEST_F(Interactions, MultiTapWithABadIntervalIsDefined) {
    MultiTapInteraction nan(inner, &clock, 2, kNaN);
    MultiTapInteraction infinite(inner, &clock, 2, kInf);
    // With a NaN interval (zero) only taps made while the clock stands still count.
    play(nan, {{0, true, false}, {0, false, false}, {0, true, false}, {0, false, true}});
    play(infinite, {{0, true, false}, {1, false, false}, {7200, true, false}, {9000, false, true}});
}

// Both conditions are evaluated in each frame, whether or not the other holds. If S were asked
// just while Ctrl is down, its press from the second frame would still be waiting in the third and
// the chord would fire for Ctrl after S.
TEST_F(Interactions, ChordHoldsOnlyWhileTheModifierHolds) {
    FakeKeyboard keyboard;
    SharedPtr<ActionCondition> save(new KeyboardActionCondition(&keyboard, KC_S, KAM_PRESSED));
    SharedPtr<ActionCondition> control(new KeyboardActionCondition(&keyboard, KC_LCONTROL, KAM_CONTINUOUS));
    ChordInteraction chord(save, control);
    const struct {
        bool ctrl;
        bool s;
        bool fires;
    } frames[] = {
        {false, false, false}, {false, true, false},  // S alone
        {true, true, false},                          // Ctrl after S: the press was used up
        {true, false, false},  {true, true, true},    // Ctrl+S
        {true, true, false},                          // held, pressed only once
        {false, false, false},
    };
    int frame = 0;
    for (const auto& f : frames) {
        SCOPED_TRACE(frame++);
        keyboard.keys[KC_LCONTROL] = f.ctrl;
        keyboard.keys[KC_S] = f.s;
        EXPECT_EQ(chord().first, f.fires);
    }
    // Two keys in each of seven frames.
    EXPECT_EQ(keyboard.queries, 14) << "both keys asked at every frame";
}

// A missing modifier does not turn the chord into its plain condition; it keeps it from holding at
// all.
TEST_F(Interactions, ChordWithoutAModifierNeverHolds) {
    ChordInteraction chord(inner, nullptr);
    inner->set(true);
    EXPECT_FALSE(chord().first);
}

// The hold and the chord wrap the same condition, so it hears of two starts and two stops, and the
// modifier of one each.
TEST_F(Interactions, StartAndStopReachTheWrappedConditionsAndStartForgetsWhatWasMeasured) {
    SharedPtr<FakeCondition> modifier(new FakeCondition(true));
    HoldInteraction hold(inner, &clock, 1.0);
    ChordInteraction chord(inner, modifier);
    hold.onStartConditionProcessing();
    chord.onStartConditionProcessing();
    hold.onStopConditionProcessing();
    chord.onStopConditionProcessing();
    EXPECT_EQ(inner->starts, 2);
    EXPECT_EQ(inner->stops, 2);
    EXPECT_EQ(modifier->starts, 1);
    EXPECT_EQ(modifier->stops, 1);

    // Held since 0, the hold would be complete at 1. The start in between makes it measure from 1
    // instead, so it fires at 2.
    play(hold, {{0, true, false}, {0.75, true, false}});
    hold.onStartConditionProcessing();
    play(hold, {{1, true, false}, {1.75, true, false}, {2, true, true}});
}

// A duration of 0 with `continuous` would fire at once for a held condition, so this shows that
// null counts as not held. Starting has to cope with the null as well.
TEST_F(Interactions, NullWrappedConditionNeverHolds) {
    HoldInteraction hold(nullptr, &clock, 0.0, true);
    TapInteraction tap(nullptr, &clock, 1.0);
    hold.onStartConditionProcessing();
    EXPECT_FALSE(hold().first);
    EXPECT_FALSE(tap().first);
    BindingDescription description;
    EXPECT_FALSE(hold.describe(description));
}

// Wrappers nest, and their text nests with them: the hold around the chord writes the chord's text
// first and its own duration last. The controls keep that order too, the chord's condition before
// its modifier.
TEST_F(Interactions, DescribeTheWrappedControlsInTheBindingSyntax) {
    FakeKeyboard keyboard;
    SharedPtr<ActionCondition> e(new KeyboardActionCondition(&keyboard, KC_E, KAM_CONTINUOUS));
    SharedPtr<ActionCondition> s(new KeyboardActionCondition(&keyboard, KC_S, KAM_PRESSED));
    SharedPtr<ActionCondition> ctrl(new KeyboardActionCondition(&keyboard, KC_LCONTROL, KAM_CONTINUOUS));
    SharedPtr<ActionCondition> chord(new ChordInteraction(s, ctrl));
    const struct {
        SharedPtr<ActionCondition> interaction;
        std::vector<Control> controls;
        const char* text;
    } rows[] = {
        {SharedPtr<ActionCondition>(new HoldInteraction(e, &clock, 1.0)),
         {{CTL_KEY, KC_E, 0}},
         "hold(key_e,continuous,1)"},
        {SharedPtr<ActionCondition>(new HoldInteraction(e, &clock, 0.5, true)),
         {{CTL_KEY, KC_E, 0}},
         "hold_continuous(key_e,continuous,0.5)"},
        {SharedPtr<ActionCondition>(new TapInteraction(e, &clock, 0.2)),
         {{CTL_KEY, KC_E, 0}},
         "tap(key_e,continuous,0.2)"},
        {SharedPtr<ActionCondition>(new MultiTapInteraction(e, &clock, 2, 0.3)),
         {{CTL_KEY, KC_E, 0}},
         "multi_tap(key_e,continuous,2,0.3)"},
        {chord, {{CTL_KEY, KC_S, 0}, {CTL_KEY, KC_LCONTROL, 0}}, "chord(key_s,pressed,key_lcontrol,continuous)"},
        {SharedPtr<ActionCondition>(new HoldInteraction(chord, &clock, 2.0)),
         {{CTL_KEY, KC_S, 0}, {CTL_KEY, KC_LCONTROL, 0}},
         "hold(chord(key_s,pressed,key_lcontrol,continuous),2)"},
        {SharedPtr<ActionCondition>(new HoldInteraction(e, &clock, kInf)), {{CTL_KEY, KC_E, 0}}, ""},
        // The largest count a file holds, and one above it, which no file would read back.
        {SharedPtr<ActionCondition>(new MultiTapInteraction(e, &clock, 99, 0.3)),
         {{CTL_KEY, KC_E, 0}},
         "multi_tap(key_e,continuous,99,0.3)"},
        {SharedPtr<ActionCondition>(new MultiTapInteraction(e, &clock, 1000000, 0.3)), {{CTL_KEY, KC_E, 0}}, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        BindingDescription description;
        // Ends the test if describe fails, since the fields below would say nothing.
        ASSERT_TRUE(row.interaction->describe(description));
        EXPECT_EQ(description.controls, row.controls);
        EXPECT_EQ(description.text, row.text);
    }
    // Describing reads the settings alone, so the keyboard was never asked.
    EXPECT_EQ(keyboard.queries, 0);

    BindingDescription untouched;
    EXPECT_FALSE(ChordInteraction(s, inner).describe(untouched)) << "a game's own condition cannot say";
    EXPECT_TRUE(untouched.controls.empty());
}

// The game advances the clock before each update; the map passes the wrapped value on.
TEST_F(Interactions, FireThroughAnActionMapWithTheWrappedValue) {
    const ActionId open(20017, "open_on_hold");
    ActionMap map;
    map.reg(open, new HoldInteraction(inner, &clock, 1.0));
    ActionRecorder recorder;
    recorder.watch(map, open);
    map.start();
    inner->set(true, {0.5f, 0.0f, 0.0f});
    std::vector<std::string> fired;
    for (int frame = 0; frame < 8; ++frame) {
        map.update();
        // The recorder is emptied at each frame, and the frame's number goes in front so that the
        // comparison below checks the time of firing too.
        for (const auto& entry : recorder.take()) fired.push_back(std::to_string(frame) + " " + entry);
        clock.advance(0.25);
    }
    EXPECT_EQ(fired, (std::vector<std::string>{"4 V:open_on_hold", "4 R:open_on_hold(0.5,0,0)"}));
}

}  // namespace

namespace {

// One combo frame: the clock's time, which steps' conditions hold (a letter per step, "ab" for
// the first two), and whether the combo holds, with the steps done after it.
struct ComboFrame {
    double time;
    const char* held;
    bool fires;
    // Read after the evaluation. The frame that completes the combo shows 0, because completing it
    // starts over.
    std::size_t done;
};

struct ComboCase {
    const char* name;
    // One fake is made for each step, and the letters in `held` run from 'a' up to this number.
    std::size_t stepCount;
    double interval;
    std::vector<ComboFrame> frames;
};

// A step counts when its condition goes down, not while it stays down, so "ab" after "a" is a
// press of b alone. The interval runs from one step to the next, the boundary included: 0.25 after
// the first is in time for 0.25, and 0.35 is too late for 0.2. A wrong step ends the series, but
// the first step pressed again leaves one step done instead of none.
TEST(ComboInteraction, FollowsItsStepsFrameByFrame) {
    const ComboCase cases[] = {
        {"in order, each in time",
         3,
         0.2,
         {{0.0, "", false, 0}, {0.1, "a", false, 1}, {0.2, "b", false, 2}, {0.3, "c", true, 0}, {0.4, "c", false, 0}}},
        {"a step held on counts once", 2, 0.2, {{0.0, "a", false, 1}, {0.1, "ab", true, 0}, {0.2, "ab", false, 0}}},
        {"too late ends the series",
         2,
         0.2,
         {{0.0, "a", false, 1}, {0.1, "", false, 1}, {0.35, "", false, 0}, {0.4, "b", false, 0}}},
        {"exactly the interval is in time", 2, 0.25, {{0.0, "a", false, 1}, {0.25, "b", true, 0}}},
        {"a wrong step ends it",
         3,
         1.0,
         {{0.0, "a", false, 1}, {0.1, "", false, 1}, {0.2, "c", false, 0}, {0.3, "b", false, 0}}},
        {"the first step again begins anew",
         3,
         1.0,
         {{0.0, "a", false, 1},
          {0.1, "b", false, 2},
          {0.2, "", false, 2},
          {0.3, "a", false, 1},
          {0.4, "b", false, 2},
          {0.5, "c", true, 0}}},
        {"late first step begins the next",
         2,
         0.2,
         {{0.0, "a", false, 1}, {0.1, "", false, 1}, {0.5, "a", false, 1}, {0.6, "b", true, 0}}},
        {"clock going back counts as none", 2, 0.2, {{1.0, "a", false, 1}, {0.5, "", false, 1}, {0.6, "b", true, 0}}},
        {"zero interval: one frame only", 2, 0.0, {{0.0, "a", false, 1}, {0.0, "", false, 1}, {0.1, "b", false, 0}}},
        {"NaN interval counts as zero", 2, kNaN, {{0.0, "a", false, 1}, {0.1, "b", false, 0}}},
        {"infinite interval waits forever", 2, kInf, {{0.0, "a", false, 1}, {1e9, "b", true, 0}}},
        {"one step is a press",
         1,
         0.2,
         {{0.0, "a", true, 0}, {0.1, "a", false, 0}, {0.2, "", false, 0}, {0.3, "a", true, 0}}},
    };
    for (const ComboCase& c : cases) {
        SCOPED_TRACE(c.name);
        FrameClock clock;
        std::vector<SharedPtr<FakeCondition>> fakes;
        std::vector<SharedPtr<ActionCondition>> steps;
        for (std::size_t i = 0; i < c.stepCount; ++i) {
            // Each fake has its own value, 1 for the first step, 2 for the second and so on, so
            // that the result shows which step it came from.
            fakes.emplace_back(new FakeCondition(false, Vector3(static_cast<float>(i + 1), 0.0f, 0.0f)));
            // The same object sits in both lists: the test changes it through one, and the combo
            // reads it through the other.
            steps.emplace_back(fakes.back());
        }
        ComboInteraction combo(steps, &clock, c.interval);
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            const ComboFrame& frame = c.frames[f];
            SCOPED_TRACE(::testing::Message() << "frame " << f << " at " << frame.time << " s");
            clock.set(frame.time);
            // Changes the flag alone and leaves the step's value as it was set above.
            for (std::size_t i = 0; i < c.stepCount; ++i)
                fakes[i]->result.first = std::string(frame.held).find(static_cast<char>('a' + i)) != std::string::npos;
            const ActionCondition::Result result = combo();
            EXPECT_EQ(result.first, frame.fires);
            if (frame.fires) {
                // The combo gives the value of its last step, whose x equals the number of steps.
                EXPECT_EQ(result.second.x, static_cast<float>(c.stepCount));
            }
            EXPECT_EQ(combo.getStepsDone(), frame.done);
        }
    }
}

// "up up down down": steps that share a control go down together; the expected one wins.
TEST(ComboInteraction, StepsOnOneKeyFollowEachOther) {
    FakeKeyboard keyboard;
    FrameClock clock;
    const auto held = [&](KeyCode key) {
        return SharedPtr<ActionCondition>(new KeyboardActionCondition(&keyboard, key, KAM_CONTINUOUS));
    };
    ComboInteraction combo({held(KC_UP), held(KC_UP), held(KC_DOWN), held(KC_DOWN)}, &clock, 0.3);
    const KeyCode presses[] = {KC_UP, KC_UP, KC_DOWN, KC_DOWN};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        clock.advance(0.1);
        keyboard.press(presses[i]);
        EXPECT_EQ(combo().first, i == 3);
        clock.advance(0.1);
        keyboard.release(presses[i]);
        EXPECT_FALSE(combo().first);
    }
    BindingDescription out;
    ASSERT_TRUE(combo.describe(out));
    EXPECT_EQ(out.text, "combo(key_up,continuous,key_up,continuous,key_down,continuous,key_down,continuous,0.3)");
    // One control per step, so a key used twice is listed twice.
    EXPECT_EQ(out.controls.size(), 4u);
}

// Starting again forgets a series under way; a step held across the start is held from before.
TEST(ComboInteraction, StartForgetsTheSeriesAndReachesEveryStep) {
    FrameClock clock;
    SharedPtr<FakeCondition> a(new FakeCondition), b(new FakeCondition);
    ComboInteraction combo({a, b}, &clock, 1.0);
    a->set(true);
    combo();
    EXPECT_EQ(combo.getStepsDone(), 1u);
    combo.onStartConditionProcessing();
    EXPECT_EQ(combo.getStepsDone(), 0u);
    EXPECT_EQ(a->starts, 1);
    EXPECT_EQ(b->starts, 1);
    combo();  // a, held across the start, does not go down
    EXPECT_EQ(combo.getStepsDone(), 0u);
    a->set(false);
    combo();
    a->set(true);
    combo();  // until it goes down again
    EXPECT_EQ(combo.getStepsDone(), 1u);
    combo.onStopConditionProcessing();
    EXPECT_EQ(a->stops + b->stops, 2);
}

// The first step held from before, however the combo comes to be evaluated, does not count: the
// second step alone completes nothing, and the combo made again from the start completes.
TEST(ComboInteraction, AFirstStepHeldFromBeforeDoesNotCount) {
    enum How { MapStarts, LayerEnabled, BoundWhileRunning, PadComesBack };
    const struct {
        const char* what;
        How how;
        const char* line;
    } rows[] = {
        {"held when the map starts", MapStarts, "fire1=combo(key_down,key_right,1)"},
        {"held when its layer is enabled again", LayerEnabled, "fire1=combo(key_down,key_right,1)"},
        {"held when it is bound on a running map", BoundWhileRunning, "fire1=combo(key_down,key_right,1)"},
        {"held by a pad as it comes back", PadComesBack, "fire1=combo(pad_dpad_down,pad_a,1)"},
        {"a pad's, held when the map starts", MapStarts, "fire1=combo(pad_dpad_down,pad_a,1)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        FakeKeyboard keyboard;
        FakePad pad;
        FrameClock clock;
        const BindingDevices devices{&keyboard, nullptr, {&pad}, &clock};
        const LineConditions made = conditionsFromLine(row.line, devices);
        ASSERT_EQ(made.conditions.size(), 1u);
        const std::vector<Control>& steps = made.explanation.binding.controls;
        ASSERT_EQ(steps.size(), 2u);
        const auto set = [&](const Control& control, bool down) {
            if (control.kind == CTL_KEY) {
                down ? keyboard.press(static_cast<KeyCode>(control.index))
                     : keyboard.release(static_cast<KeyCode>(control.index));
            } else {
                down ? pad.press(static_cast<unsigned int>(control.index))
                     : pad.release(static_cast<unsigned int>(control.index));
            }
        };
        ActionMap map;
        ActionMapLayers layers;
        bool layered = false;
        int fired = 0;
        const auto frame = [&] {
            clock.advance(0.1);
            layered ? layers.update() : map.update();
        };
        if (row.how != BoundWhileRunning) map.reg(ACTIONID_FIRE1, made.conditions[0]);
        map.subscribeToActionIdV(ACTIONID_FIRE1, [&fired] { ++fired; });
        switch (row.how) {
            case MapStarts:
                set(steps[0], true);
                map.start();
                break;
            case LayerEnabled:
                map.start();
                layers.add(map, 0);
                layers.setEnabled(map, false);
                layered = true;
                frame();
                set(steps[0], true);
                layers.setEnabled(map, true);
                break;
            case BoundWhileRunning:
                map.start();
                set(steps[0], true);
                map.reg(ACTIONID_FIRE1, made.conditions[0]);
                map.subscribeToActionIdV(ACTIONID_FIRE1, [&fired] { ++fired; });
                break;
            case PadComesBack:
                map.start();
                frame();
                pad.connected = false;
                frame();
                set(steps[0], true);
                pad.connected = true;
                break;
        }
        frame();
        set(steps[1], true);
        frame();
        EXPECT_EQ(fired, 0) << "the second step alone";
        set(steps[0], false);
        set(steps[1], false);
        frame();
        set(steps[0], true);
        frame();
        set(steps[1], true);
        frame();
        EXPECT_EQ(fired, 1) << "both steps in turn";
    }
}

}  // namespace

namespace {

// Repeat, charge, toggle and buffered press, on the same frames as the others.
class PressInteractions : public Interactions {};

// One evaluation of a buffered press: the time, whether its control is held, what the game asks
// after the evaluation ('t' a take that succeeds, 'x' one that fails, 'T' two takes, the second
// failing, '.' none), whether it holds and whether a press waits after it.
struct BufferFrame {
    double time;
    bool held;
    char take;
    bool fires;
    bool waiting;
};

// Frames at a step of 0.1 s from the strings: held, takes, fires, waiting.
std::vector<BufferFrame> bufferSteps(const std::string& held, const std::string& takes, const std::string& fires,
                                     const std::string& waiting) {
    std::vector<BufferFrame> frames;
    for (std::size_t i = 0; i < held.size(); ++i)
        frames.push_back({0.1 * static_cast<double>(i), held[i] == '1', i < takes.size() ? takes[i] : '.',
                          i < fires.size() && fires[i] == '1', i < waiting.size() && waiting[i] == '1'});
    return frames;
}

TEST_F(PressInteractions, RepeatFiresAtThePressThenAfterTheDelayEveryInterval) {
    const struct {
        const char* what;
        double delay;
        double interval;
        int limit;
        std::vector<Frame> frames;
        int repeatsAtTheEnd;
    } rows[] = {
        {"the press, the delay, then every interval", 0.3, 0.1, 0, steps(0.1, "111111", "100111"), 3},
        {"a limit caps the repeats of one hold", 0.3, 0.1, 2, steps(0.1, "111111", "100110"), 2},
        {"a release begins anew", 0.2, 0.1, 0, steps(0.1, "1101111", "1001011"), 2},
        {"a limit counts per hold", 0.1, 0.1, 1, steps(0.1, "1110111", "1100110"), 1},
        {"a step longer than the interval skips what it passed", 0.1, 0.1, 0, steps(0.35, "1111", "1111"), 3},
        {"an interval of 0 repeats at every frame after the delay", 0.2, 0.0, 0, steps(0.1, "11111", "10111"), 3},
        {"a NaN interval counts as 0", 0.2, kNaN, 0, steps(0.1, "11111", "10111"), 3},
        {"a negative interval counts as 0", 0.2, -1.0, 0, steps(0.1, "1111", "1011"), 2},
        {"a delay of 0 puts the first repeat an interval after the press", 0.0, 0.2, 0, steps(0.1, "111111", "101010"),
         2},
        {"a delay and an interval of 0 repeat at every frame", 0.0, 0.0, 0, steps(0.1, "1111", "1111"), 3},
        {"an infinite interval repeats once, at the delay", 0.2, kInf, 0, steps(0.1, "111111", "101000"), 1},
        {"an infinite delay never repeats", kInf, 0.1, 0, {{0, true, true}, {1e300, true, false}}, 0},
        {"a jump of hours makes one repeat",
         0.3,
         0.1,
         0,
         {{0, true, true}, {36000, true, true}, {36000, true, false}},
         1},
        {"time going back measures the delay again from the new time",
         0.3,
         0.1,
         0,
         {{10, true, true}, {10.5, true, true}, {5, true, false}, {5.2, true, false}, {5.3, true, true}},
         2},
        {"repeats made before time went back still count towards the limit",
         0.3,
         0.1,
         1,
         {{0, true, true}, {0.3, true, true}, {0, true, false}, {0.3, true, false}},
         1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        RepeatInteraction repeat(inner, &clock, row.delay, row.interval, row.limit);
        play(repeat, row.frames);
        EXPECT_EQ(repeat.getRepeats(), row.repeatsAtTheEnd);
    }
}

// Summing 1/60 s steps rounds below the delay and the interval; the slack must keep each repeat
// on the frame a designer counts, whatever the frame the press falls on.
TEST_F(PressInteractions, RepeatsFallOnTheFramesTheyCountOnAClockAdvancedByFixedSteps) {
    for (int start = 0; start < 200; ++start) {
        SCOPED_TRACE(::testing::Message() << "held from frame " << start);
        RepeatInteraction repeat(inner, &clock, 0.4, 0.1);
        clock.set(0.0);
        for (int frame = 0; frame < start; ++frame) clock.advance(1.0 / 60.0);
        inner->set(true);
        std::vector<int> firedAt;
        for (int frame = 0; frame < 50; ++frame) {
            if (repeat().first) firedAt.push_back(frame);
            clock.advance(1.0 / 60.0);
        }
        EXPECT_EQ(firedAt, (std::vector<int>{0, 24, 30, 36, 42, 48}));
    }
}

TEST_F(PressInteractions, ChargeFiresAtTheReleaseOfALongEnoughHold) {
    const struct {
        const char* what;
        double seconds;
        std::vector<Frame> frames;
    } rows[] = {
        {"released after the charge", 0.3, steps(0.1, "11110", "00001")},
        {"released at exactly the charge", 0.3, steps(0.1, "1110", "0001")},
        {"released early makes nothing", 0.3, steps(0.1, "1100", "0000")},
        {"held on long after fires once, at the release", 0.3, steps(0.1, "11111110", "00000001")},
        {"each hold charges anew", 0.2, steps(0.1, "1110100", "0001000")},
        {"a charge of 0 fires at every release", 0.0, steps(0.1, "101101", "010010")},
        {"even of a hold during which the clock stood still", 0.0, {{1, true, false}, {1, false, true}}},
        {"a NaN charge counts as 0", kNaN, steps(0.1, "10", "01")},
        {"an infinite charge never fires", kInf, {{0, true, false}, {1e300, true, false}, {1e300, false, false}}},
        {"a jump of hours counts as time held", 1.0, {{0, true, false}, {3600, false, true}}},
        {"time going back measures the hold again from the new time",
         0.3,
         {{10, true, false}, {2, true, false}, {2.2, false, false}}},
        {"and the charge completes from it", 0.3, {{10, true, false}, {2, true, false}, {2.3, false, true}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ChargeInteraction charge(inner, &clock, row.seconds);
        play(charge, row.frames);
    }
}

TEST_F(PressInteractions, ChargeProgressIsWhatAMeterDraws) {
    ChargeInteraction charge(inner, &clock, 0.5);
    inner->set(true, {0.75f, 0.0f, 0.0f});
    std::vector<double> progress;
    for (int frame = 0; frame < 4; ++frame) {
        charge();
        progress.push_back(charge.getProgress());
        clock.advance(0.25);
    }
    EXPECT_EQ(progress, (std::vector<double>{0.0, 0.5, 1.0, 1.0}));
    EXPECT_TRUE(charge.isCharging());
    inner->set(false, Vector3::kZero);
    const auto released = charge();
    EXPECT_TRUE(released.first);
    EXPECT_EQ(released.second, Vector3(0.75f, 0.0f, 0.0f)) << "the value held, not the release's";
    EXPECT_EQ(charge.getProgress(), 0.0);
}

TEST_F(PressInteractions, ToggleFlipsAtEachPress) {
    const struct {
        const char* what;
        std::vector<Frame> frames;
    } rows[] = {
        {"a press turns it on, the next off", steps(0.1, "0110011000", "0111100000")},
        {"held from the first evaluation is a press", steps(0.1, "1100", "1111")},
        {"a press every other frame", steps(0.1, "10101", "11001")},
        {"time means nothing to it", {{5, true, true}, {1, false, true}, {1e9, true, false}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ToggleInteraction toggle(inner);
        play(toggle, row.frames);
    }
}

TEST_F(PressInteractions, ToggleYieldsThePressesValueAndStartTurnsItOff) {
    ToggleInteraction toggle(inner);
    inner->set(true, {0.6f, 0.0f, 0.0f});
    toggle();
    inner->set(false, Vector3::kZero);
    const auto on = toggle();
    EXPECT_TRUE(on.first);
    EXPECT_EQ(on.second, Vector3(0.6f, 0.0f, 0.0f));
    toggle.onStartConditionProcessing();
    EXPECT_FALSE(toggle.isOn());
    EXPECT_EQ(inner->starts, 1);
    EXPECT_FALSE(toggle().first);
}

TEST_F(PressInteractions, BufferedPressWaitsUntilTakenOrExpired) {
    const struct {
        const char* what;
        double seconds;
        std::vector<BufferFrame> frames;
    } rows[] = {
        {"taken soon, it holds at the next evaluation", 0.3, bufferSteps("1000", "t...", "0100", "1000")},
        {"taken once whoever asks", 0.3, bufferSteps("1000", "T...", "0100", "1000")},
        {"taken at the last moment", 0.3, bufferSteps("10000", "...t.", "00001", "11110")},
        {"it expires once older than its time", 0.3, bufferSteps("10000", "....x", "00000", "11110")},
        {"held down is one press", 0.3, bufferSteps("111111", ".....x", "000000", "111100")},
        {"a new press replaces the waiting one and counts anew", 0.3,
         bufferSteps("1010000", ".......", "0000000", "1111110")},
        {"nothing to take before a press", 0.3, bufferSteps("01", "x.", "00", "01")},
        {"a press in the frame that delivers waits on", 0.3, bufferSteps("101", ".t.", "001", "111")},
        {"a buffer of 0 keeps a press only while the clock stands still",
         0.0,
         {{1, true, '.', false, true}, {1, false, 't', false, true}, {1.1, false, '.', true, false}}},
        {"and lets it go once the clock moves", 0.0, bufferSteps("10", ".x", "00", "10")},
        {"a buffer of a million seconds keeps the press until taken",
         1e6,
         {{0, true, '.', false, true},
          {5e5, false, '.', false, true},
          {1e6, false, 't', false, true},
          {1e6, false, '.', true, false}}},
        {"even a million seconds runs out", 1e6, {{0, true, '.', false, true}, {1e6 + 1, false, 'x', false, false}}},
        {"time going back counts the press's age from the new time",
         0.3,
         {{10, true, '.', false, true},
          {2, false, '.', false, true},
          {2.3, false, '.', false, true},
          {2.4, false, 'x', false, false}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        BufferedPressInteraction buffer(inner, &clock, row.seconds);
        for (std::size_t i = 0; i < row.frames.size(); ++i) {
            const BufferFrame& f = row.frames[i];
            SCOPED_TRACE(::testing::Message() << "frame " << i << " at " << f.time << " s");
            clock.set(f.time);
            inner->set(f.held);
            EXPECT_EQ(buffer().first, f.fires);
            EXPECT_EQ(buffer.isWaiting(), f.waiting);
            if (f.take == 't' || f.take == 'T') {
                EXPECT_TRUE(buffer.take());
            }
            if (f.take == 'x' || f.take == 'T') {
                EXPECT_FALSE(buffer.take());
            }
        }
    }
}

TEST_F(PressInteractions, BufferedPressYieldsThePressesValueAndStartForgetsIt) {
    BufferedPressInteraction buffer(inner, &clock, 1.0);
    inner->set(true, {0.5f, 0.0f, 0.0f});
    buffer();
    buffer.onStartConditionProcessing();
    EXPECT_FALSE(buffer.isWaiting());
    EXPECT_FALSE(buffer.take());
    inner->set(false, Vector3::kZero);
    buffer();
    inner->set(true, {0.25f, 0.0f, 0.0f});
    buffer();
    ASSERT_TRUE(buffer.take());
    EXPECT_TRUE(buffer.isTaken());
    inner->set(false, Vector3::kZero);
    const auto delivered = buffer();
    EXPECT_TRUE(delivered.first);
    EXPECT_EQ(delivered.second, Vector3(0.25f, 0.0f, 0.0f));
}

TEST_F(PressInteractions, DescribeThemselvesInTheBindingSyntax) {
    FakeKeyboard keyboard;
    SharedPtr<ActionCondition> c(new KeyboardActionCondition(&keyboard, KC_C, KAM_CONTINUOUS));
    const struct {
        SharedPtr<ActionCondition> interaction;
        const char* text;
    } rows[] = {
        {SharedPtr<ActionCondition>(new RepeatInteraction(c, &clock, 0.4, 0.1)), "repeat(key_c,continuous,0.4,0.1)"},
        {SharedPtr<ActionCondition>(new RepeatInteraction(c, &clock, 0.4, 0.1, 5)),
         "repeat_limit(key_c,continuous,0.4,0.1,5)"},
        {SharedPtr<ActionCondition>(new RepeatInteraction(c, &clock, 0.4, 0.1, -3)),
         "repeat(key_c,continuous,0.4,0.1)"},
        {SharedPtr<ActionCondition>(new RepeatInteraction(c, &clock, 0.4, 0.1, 10000)), ""},
        {SharedPtr<ActionCondition>(new RepeatInteraction(c, &clock, 0.4, kInf)), ""},
        {SharedPtr<ActionCondition>(new ChargeInteraction(c, &clock, 1.5)), "charge(key_c,continuous,1.5)"},
        {SharedPtr<ActionCondition>(new ToggleInteraction(c)), "toggle(key_c,continuous)"},
        {SharedPtr<ActionCondition>(new BufferedPressInteraction(c, &clock, 0.15)), "buffer(key_c,continuous,0.15)"},
        {SharedPtr<ActionCondition>(new BufferedPressInteraction(c, &clock, 1e6)), "buffer(key_c,continuous,1e+06)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        BindingDescription description;
        ASSERT_TRUE(row.interaction->describe(description));
        EXPECT_EQ(description.controls, (std::vector<Control>{{CTL_KEY, KC_C, 0}}));
        EXPECT_EQ(description.text, row.text);
    }
    BindingDescription none;
    EXPECT_FALSE(ToggleInteraction(nullptr).describe(none));
}

}  // namespace
