// Axis and vector composites and the value modifiers: tables of held parts and values, bad
// values, evaluation and start order, descriptions, and values reaching an action map.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/action_map.h>
#include <vesk/input/composites.h>
#include <vesk/input/interactions.h>

#include "action_recorder.h"
#include "expect_vector.h"
#include "fake_devices.h"

namespace {

using namespace vesk::input;
using vesk::SharedPtr;
using vesk::input::testing::ActionRecorder;
using vesk::input::testing::expectNear;
using vesk::input::testing::FakeCondition;
using vesk::input::testing::FakeKeyboard;
using vesk::math::Vector3;

// Bad values enter the rows through these two constants. The expected results are finite in all
// rows, because a NaN equals nothing, itself included, and could not be compared.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// One over the square root of two. A vector with this in two components has length 1, since 0.5 +
// 0.5 = 1.
constexpr float kDiagonal = 0.70710678f;

// A new condition at each call, so no two parts share their state or their counts. The test keeps
// a pointer to the object it hands to a composite, and can change what the part gives after the
// composite is built.
SharedPtr<FakeCondition> fake() { return SharedPtr<FakeCondition>(new FakeCondition); }

// A part's state in a row: not held, or held with a value (a key's is (1, 0, 0)).
struct Part {
    bool held;
    Vector3 value;
};
// A part that is not held. In the vector rows the name has nothing to do with the up direction,
// which is the first column.
const Part kUp{false, {}};
const Part kKey{true, {1.0f, 0.0f, 0.0f}};

// The composite holds while either part is held, even when the two strengths cancel to 0. A
// strength is the length of the part's value, capped at 1, so the sign of the value is lost:
// (-0.5, 0, 0) as the positive part gives 0.5, and (0, 3, 4), of length 5, counts 1 and as the
// negative part gives -1.
TEST(AxisComposite, ValueIsPositiveLessNegativeStrength) {
    const struct {
        const char* what;
        Part negative;
        Part positive;
        bool holds;
        // The expected y and z are 0 in all rows, so just x is listed.
        float x;
    } rows[] = {
        {"neither", kUp, kUp, false, 0.0f},
        {"negative", kKey, kUp, true, -1.0f},
        {"positive", kUp, kKey, true, 1.0f},
        {"both cancel", kKey, kKey, true, 0.0f},
        {"an analog part counts its deflection", kUp, {true, {-0.5f, 0.0f, 0.0f}}, true, 0.5f},
        {"a long value counts 1", {true, {0.0f, 3.0f, 4.0f}}, kUp, true, -1.0f},
        {"a NaN value counts 0", {true, {kNaN, 0.0f, 0.0f}}, kUp, true, 0.0f},
        {"an infinite value counts 1", kUp, {true, {kInf, 0.0f, 0.0f}}, true, 1.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto negative = fake(), positive = fake();
        negative->set(row.negative.held, row.negative.value);
        positive->set(row.positive.held, row.positive.value);
        // The negative part comes first. Swapping the two would turn the sign of each row whose
        // result is not 0.
        AxisComposite axis(negative, positive);
        const auto result = axis();
        EXPECT_EQ(result.first, row.holds);
        expectNear(result.second, {row.x, 0.0f, 0.0f});
    }
}

// x is right less left and y is down less up, from strengths as in the axis composite. A result
// longer than 1 is scaled back to length 1: up and right give (1, -1), of length 1.414, and so
// (0.7071, -0.7071). Two half-deflected parts give (0.5, -0.5), of length 0.707, and stay as they
// are. Opposites cancel before the scaling, which is why up, down and right together give a full 1
// to the right.
TEST(VectorComposite, DiagonalsAreNoFasterAndOppositesCancel) {
    const struct {
        const char* what;
        Part up, down, left, right;
        bool holds;
        Vector3 value;
    } rows[] = {
        {"nothing", kUp, kUp, kUp, kUp, false, {}},
        {"up is towards negative y", kKey, kUp, kUp, kUp, true, {0.0f, -1.0f, 0.0f}},
        {"down", kUp, kKey, kUp, kUp, true, {0.0f, 1.0f, 0.0f}},
        {"left", kUp, kUp, kKey, kUp, true, {-1.0f, 0.0f, 0.0f}},
        {"up and right", kKey, kUp, kUp, kKey, true, {kDiagonal, -kDiagonal, 0.0f}},
        {"down and left", kUp, kKey, kKey, kUp, true, {-kDiagonal, kDiagonal, 0.0f}},
        {"up and down cancel", kKey, kKey, kUp, kKey, true, {1.0f, 0.0f, 0.0f}},
        {"all four give zero", kKey, kKey, kKey, kKey, true, {}},
        {"analog parts short of 1 stay",
         {true, {0.5f, 0.0f, 0.0f}},
         kUp,
         kUp,
         {true, {0.5f, 0.0f, 0.0f}},
         true,
         {0.5f, -0.5f, 0.0f}},
        {"NaN parts count nothing", {true, {kNaN, kNaN, kNaN}}, kUp, {true, {kNaN, 0.0f, 0.0f}}, kUp, true, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<SharedPtr<FakeCondition>> parts{fake(), fake(), fake(), fake()};
        // The same order as the constructor's arguments below: up, down, left, right. The index
        // ties a row's column to its fake, so all three lists have to change together.
        const Part* states[] = {&row.up, &row.down, &row.left, &row.right};
        for (std::size_t i = 0; i < 4; ++i) parts[i]->set(states[i]->held, states[i]->value);
        VectorComposite vector(parts[0], parts[1], parts[2], parts[3]);
        const auto result = vector();
        EXPECT_EQ(result.first, row.holds);
        expectNear(result.second, row.value);
    }
}

// The first part is held and would settle the answer, yet the others must still be evaluated. A
// condition that compares a key with its last state would otherwise miss changes while another
// direction is held.
TEST(VectorComposite, EvaluatesAndStartsEveryPartInOrderAndSkipsNullParts) {
    std::vector<std::string> calls;
    std::vector<SharedPtr<FakeCondition>> parts{fake(), fake(), fake()};
    const char* names[] = {"up", "down", "right"};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The callbacks run after this pass of the loop has ended, so they hold their own copy of
        // the name. The log is held by reference and has to outlive the calls made through the
        // composite.
        const std::string name = names[i];
        parts[i]->onEvaluate = [&calls, name] { calls.push_back("eval " + name); };
        parts[i]->onStart = [&calls, name] { calls.push_back("start " + name); };
    }
    parts[0]->set(true);
    // The null takes the left slot, so the third fake is passed as the fourth part, right.
    VectorComposite vector(parts[0], parts[1], nullptr, parts[2]);
    vector.onStartConditionProcessing();
    EXPECT_TRUE(vector().first) << "one part held is enough";
    vector.onStopConditionProcessing();
    // Stopping leaves no entry here, because callbacks are set for start and evaluation alone; the
    // counter below covers it.
    EXPECT_EQ(calls, (std::vector<std::string>{"start up", "start down", "start right", "eval up", "eval down",
                                               "eval right"}));
    EXPECT_EQ(parts[2]->stops, 1);
    // A null part keeps its slot and is counted. getPart gives null both for such a slot and for
    // an index past the end, so the count is what tells the two apart.
    EXPECT_EQ(vector.getPartCount(), 4u);
    EXPECT_EQ(vector.getPart(2), nullptr);
    EXPECT_EQ(vector.getPart(9), nullptr) << "beyond the parts";
}

// Components that come out as NaN are turned into 0, whether the NaN came in with the value or
// arose on the way: 0 scaled by infinity is NaN in floating point and is expected as 0.
TEST(Modifiers, ChangeTheValueOfAConditionThatHolds) {
    using Make = std::function<SharedPtr<ActionCondition>(SharedPtr<ActionCondition>)>;
    // A row fixes the settings now and gets its condition later, inside the loop. The inner
    // function captures the settings by value because it outlives the call that made it.
    const auto scale = [](Vector3 f) {
        return Make([f](auto c) { return SharedPtr<ActionCondition>(new ScaleModifier(c, f)); });
    };
    const auto invert = [](bool x, bool y, bool z) {
        return Make([=](auto c) { return SharedPtr<ActionCondition>(new InvertModifier(c, x, y, z)); });
    };
    // Bounds given in the wrong order are exchanged, so (0.5, -0.5) limits just as (-0.5, 0.5)
    // does. A NaN bound leaves that side open: with no lower bound -7 stays -7, while 2 is still
    // cut to 0.5.
    const auto clamp = [](float lo, float hi) {
        return Make([=](auto c) { return SharedPtr<ActionCondition>(new ClampModifier(c, lo, hi)); });
    };
    // The axial shape treats components one by one: 0.6 with a zone of 0.2 gives (0.6 - 0.2) / (1
    // - 0.2) = 0.5. The radial shape works on the length and keeps the direction: (0.2, 0.2, 0) is
    // 0.2828 long, (0.2828 - 0.25) / 0.75 = 0.0438, and that times 0.7071 is 0.03096 for x and for
    // y.
    const auto deadZone = [](float zone, DeadZoneShape shape) {
        return Make([=](auto c) { return SharedPtr<ActionCondition>(new DeadZoneModifier(c, zone, shape)); });
    };
    // A dead zone can stop a held condition from holding, which the other modifiers do in none of
    // these rows. A component at the very edge, -0.2 with a zone of 0.2, is inside. A zone of 1
    // leaves nothing outside even at full deflection, where rescaling would divide by 1 - 1. Input
    // is first brought into -1 to 1, so 40 with a zone of 0.5 gives 1 and not 79.
    const struct {
        const char* what;
        Make make;
        Vector3 in;
        bool holds;
        Vector3 out;
    } rows[] = {
        {"scale", scale({2.0f, 2.0f, 1.0f}), {0.5f, -0.25f, 1.0f}, true, {1.0f, -0.5f, 1.0f}},
        {"scale of 0 by infinity is 0", scale({kInf, 1.0f, 1.0f}), {0.0f, 1.0f, 0.0f}, true, {0.0f, 1.0f, 0.0f}},
        {"invert y", invert(false, true, false), {0.5f, -0.25f, 1.0f}, true, {0.5f, 0.25f, 1.0f}},
        {"invert all", invert(true, true, true), {0.5f, -0.25f, 1.0f}, true, {-0.5f, 0.25f, -1.0f}},
        {"invert NaN is 0", invert(true, false, false), {kNaN, 1.0f, 0.0f}, true, {0.0f, 1.0f, 0.0f}},
        {"clamp", clamp(-0.5f, 0.5f), {0.75f, -2.0f, 0.25f}, true, {0.5f, -0.5f, 0.25f}},
        {"clamp swaps its bounds", clamp(0.5f, -0.5f), {0.75f, -2.0f, 0.25f}, true, {0.5f, -0.5f, 0.25f}},
        {"clamp NaN bound is none", clamp(kNaN, 0.5f), {-7.0f, 2.0f, kNaN}, true, {-7.0f, 0.5f, 0.0f}},
        {"axial dead zone rescales", deadZone(0.2f, DZS_AXIAL), {0.6f, -0.1f, -1.0f}, true, {0.5f, 0.0f, -1.0f}},
        {"axial dead zone all inside", deadZone(0.2f, DZS_AXIAL), {0.1f, -0.2f, 0.0f}, false, {}},
        {"axial dead zone clamps first", deadZone(0.5f, DZS_AXIAL), {40.0f, kNaN, 0.0f}, true, {1.0f, 0.0f, 0.0f}},
        {"radial dead zone on the length",
         deadZone(0.25f, DZS_RADIAL),
         {0.2f, 0.2f, 0.0f},
         true,
         {0.03096f, 0.03096f, 0.0f}},
        {"radial dead zone inside", deadZone(0.25f, DZS_RADIAL), {0.15f, 0.15f, 0.0f}, false, {}},
        {"radial dead zone caps the length",
         deadZone(0.0f, DZS_RADIAL),
         {1.0f, 1.0f, 0.0f},
         true,
         {kDiagonal, kDiagonal, 0.0f}},
        {"negative dead zone is none", deadZone(-1.0f, DZS_AXIAL), {0.1f, 0.0f, 0.0f}, true, {0.1f, 0.0f, 0.0f}},
        {"dead zone of 1 never holds", deadZone(1.0f, DZS_RADIAL), {1.0f, 0.0f, 0.0f}, false, {}},
        {"unknown shape never holds", deadZone(0.1f, static_cast<DeadZoneShape>(7)), {1.0f, 0.0f, 0.0f}, false, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto inner = fake();
        inner->set(true, row.in);
        const auto modifier = row.make(inner);
        const auto result = (*modifier)();
        EXPECT_EQ(result.first, row.holds);
        expectNear(result.second, row.out);
        // The same modifier is evaluated again after its condition lets go, so a modifier that
        // went on giving its last result would fail here.
        inner->set(false, Vector3::kZero);
        EXPECT_FALSE((*modifier)().first) << "nothing while the wrapped condition does not hold";
    }
}

// Describing works from what the conditions were built with, which is why the stick can do without
// a device and the keyboard ends with no queries. A composite lists the controls of its parts one
// after another, and a wrapper puts its own settings behind the wrapped text.
TEST(Composites, DescribeThePartsInTheBindingSyntax) {
    FakeKeyboard keyboard;
    const auto key = [&](KeyCode code) {
        return SharedPtr<ActionCondition>(new KeyboardActionCondition(&keyboard, code, KAM_CONTINUOUS));
    };
    const auto wasd = SharedPtr<ActionCondition>(new VectorComposite(key(KC_W), key(KC_S), key(KC_A), key(KC_D)));
    const auto stick = SharedPtr<ActionCondition>(new JoystickStickActionCondition(nullptr, 0, 1, 0.1f));
    const struct {
        SharedPtr<ActionCondition> condition;
        std::size_t controls;
        // Scale, invert and clamp hand on the wrapped condition's dead zone, 0.1 for the stick. A
        // DeadZoneModifier reports its own instead, 0.25, while the stick's 0.1 remains visible in
        // the text.
        float deadZone;
        const char* text;
    } rows[] = {
        {wasd, 4, 0.0f, "vector(key_w,continuous,key_s,continuous,key_a,continuous,key_d,continuous)"},
        {SharedPtr<ActionCondition>(new AxisComposite(key(KC_A), key(KC_D))), 2, 0.0f,
         "axis(key_a,continuous,key_d,continuous)"},
        {SharedPtr<ActionCondition>(new ScaleModifier(wasd, {2.0f, 2.0f, 1.0f})), 4, 0.0f,
         "scale(vector(key_w,continuous,key_s,continuous,key_a,continuous,key_d,continuous),2,2,1)"},
        {SharedPtr<ActionCondition>(new InvertModifier(stick, false, true)), 1, 0.1f,
         "invert(pad_left_stick,continuous,0.1,y)"},
        {SharedPtr<ActionCondition>(new ClampModifier(stick, -0.5f, 0.5f)), 1, 0.1f,
         "clamp(pad_left_stick,continuous,0.1,-0.5,0.5)"},
        {SharedPtr<ActionCondition>(new DeadZoneModifier(stick, 0.25f, DZS_RADIAL)), 1, 0.25f,
         "radial_dead_zone(pad_left_stick,continuous,0.1,0.25)"},
        {SharedPtr<ActionCondition>(new AxisComposite(key(KC_A), key(static_cast<KeyCode>(0xFE)))), 2, 0.0f, ""},
        // Forms that no line holds keep their controls but have no text.
        {SharedPtr<ActionCondition>(new ScaleModifier(wasd, {kNaN, 1.0f, 1.0f})), 4, 0.0f, ""},
        {SharedPtr<ActionCondition>(new ClampModifier(stick, kNaN, 0.5f)), 1, 0.1f, ""},
        {SharedPtr<ActionCondition>(new InvertModifier(stick, false)), 1, 0.1f, ""},
        {SharedPtr<ActionCondition>(new DeadZoneModifier(stick, 1.0f)), 1, 1.0f, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        BindingDescription description;
        // The fields mean nothing after a failed describe, so the test ends here instead of
        // comparing them.
        ASSERT_TRUE(row.condition->describe(description));
        EXPECT_EQ(description.controls.size(), row.controls);
        EXPECT_EQ(description.deadZone, row.deadZone);
        EXPECT_EQ(description.text, row.text);
    }
    EXPECT_EQ(keyboard.queries, 0);

    // A describe that returns false must leave the caller's description as it was. A null part is
    // enough for that, though evaluation merely skips it, since the text has no way to write an
    // empty slot.
    BindingDescription untouched;
    EXPECT_FALSE(AxisComposite(key(KC_A), fake()).describe(untouched)) << "a game's own part cannot say";
    EXPECT_FALSE(VectorComposite(key(KC_W), nullptr, key(KC_A), key(KC_D)).describe(untouched));
    EXPECT_FALSE(ScaleModifier(fake(), {1.0f, 1.0f, 1.0f}).describe(untouched));
    EXPECT_TRUE(untouched.controls.empty());
}

// A game's own key condition: a subclass whose operator() must run, not the library's decision.
class AlwaysHalfKey : public KeyboardActionCondition {
public:
    using KeyboardActionCondition::KeyboardActionCondition;
    // Holds at half strength whatever the keyboard says, so a result other than this shows that
    // the override was passed over.
    Result operator()() override { return {true, Vector3(0.5f, 0.0f, 0.0f)}; }
};

// No key is down, so a composite that worked out the key state itself would find nothing held.
// Through the override the scale gives 0.5 * 2 = 1, and the axis gives 0.5 for the positive part
// less 0 for the plain key. These products are exact in binary, so plain equality will do.
TEST(Composites, EvaluateAGameSubclassOfALibraryConditionThroughItsOwnOperator) {
    FakeKeyboard keyboard;
    SharedPtr<ActionCondition> own(new AlwaysHalfKey(&keyboard, KC_Q, KAM_PRESSED));
    SharedPtr<ActionCondition> plain(new KeyboardActionCondition(&keyboard, KC_E, KAM_CONTINUOUS));
    const auto scaled = ScaleModifier(own, {2.0f, 1.0f, 1.0f})();
    EXPECT_TRUE(scaled.first);
    EXPECT_EQ(scaled.second, Vector3(1.0f, 0.0f, 0.0f));
    const auto axis = AxisComposite(plain, own)();
    EXPECT_TRUE(axis.first);
    EXPECT_EQ(axis.second, Vector3(0.5f, 0.0f, 0.0f));
}

// W, A, S and D held over frames; result subscribers see the composite's value, scaled.
TEST(Composites, ValuesReachResultSubscribers) {
    FakeKeyboard keyboard;
    const auto key = [&](KeyCode code) {
        return SharedPtr<ActionCondition>(new KeyboardActionCondition(&keyboard, code, KAM_CONTINUOUS));
    };
    const ActionId move(20031, "move_composite");
    ActionMap map;
    SharedPtr<ActionCondition> wasd(new VectorComposite(key(KC_W), key(KC_S), key(KC_A), key(KC_D)));
    map.reg(move, new ScaleModifier(wasd, {2.0f, 2.0f, 1.0f}));
    ActionRecorder recorder;
    // The recorder is attached before the map starts and before the first update, so nothing fired
    // is missed.
    recorder.watch(map, move);
    map.start();
    // W alone gives (0, -1, 0), doubled to -2; W and D give 0.70711 * 2 = 1.41421. With all four
    // keys the value is zero but the composite holds, so the action still fires, unlike in the
    // first frame, where nothing is held.
    const struct {
        std::vector<KeyCode> held;
        std::vector<std::string> fired;
    } frames[] = {
        {{}, {}},
        {{KC_W}, {"V:move_composite", "R:move_composite(0,-2,0)"}},
        {{KC_W, KC_D}, {"V:move_composite", "R:move_composite(1.41421,-1.41421,0)"}},
        {{KC_W, KC_A, KC_S, KC_D}, {"V:move_composite", "R:move_composite(0,0,0)"}},
    };
    for (const auto& frame : frames) {
        // A frame lists all the keys it holds, so those of the frame before are released first.
        keyboard.keys.fill(false);
        for (KeyCode code : frame.held) keyboard.press(code);
        map.update();
        // Each frame expects just its own entries, which relies on take emptying the recorder.
        EXPECT_EQ(recorder.take(), frame.fired);
    }
}

}  // namespace

namespace {

// The power is taken of the size and the sign is put back: -0.5 with exponent 2 gives -0.25, where
// plain squaring would give 0.25. Sizes 0 and 1 stay put under these exponents, and a NaN
// component gives 0. Exponents are kept within 0.1 and 10, as the last two rows show: 0 and -3 act
// as 0.1, 100 and infinity as 10.
TEST(ResponseCurveModifier, BendsEachComponentKeepingItsSign) {
    struct Row {
        Vector3 exponents;
        Vector3 in;
        Vector3 out;
    };
    const Row rows[] = {
        {{2, 2, 2}, {0.5f, -0.5f, 1.0f}, {0.25f, -0.25f, 1.0f}},
        {{1, 1, 1}, {0.3f, -0.7f, 0.0f}, {0.3f, -0.7f, 0.0f}},
        {{3, 1, 0.5f}, {0.5f, 0.5f, 0.25f}, {0.125f, 0.5f, 0.5f}},
        {{2, 2, 2}, {kNaN, -1.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
        // Exponents outside the range are clamped; NaN counts as 1.
        {{0, 100, kNaN}, {0.5f, 0.9f, 0.5f}, {std::pow(0.5f, 0.1f), std::pow(0.9f, 10.0f), 0.5f}},
        {{-3, kInf, 1}, {0.5f, 0.5f, 0.5f}, {std::pow(0.5f, 0.1f), std::pow(0.5f, 10.0f), 0.5f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.exponents.x << " " << row.exponents.y << " " << row.exponents.z);
        SharedPtr<FakeCondition> inner = fake();
        ResponseCurveModifier curve(inner, row.exponents);
        inner->set(true, row.in);
        const ActionCondition::Result result = curve();
        EXPECT_TRUE(result.first);
        expectNear(result.second, row.out);
        // The value stays in place and just the holding ends, so the modifier has to go by the
        // flag and not by a value of zero.
        inner->set(false, row.in);
        EXPECT_FALSE(curve().first);
    }
}

// Frames, held or not, and the value the smoothing gives; x only.
struct SmoothFrame {
    double time;
    bool held;
    float in;
    bool holds;
    // Compared just for frames that are expected to hold.
    float out;
};

// The modifier carries its history from frame to frame, and from one call of this function to the
// next. The clock and the condition are set before the evaluation because the result depends on
// both.
void playSmoothing(SmoothingModifier& smoothing, FakeCondition& inner, FrameClock& clock,
                   const std::vector<SmoothFrame>& frames) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "frame " << i);
        clock.set(frames[i].time);
        inner.set(frames[i].held, {frames[i].in, 0.0f, 0.0f});
        const ActionCondition::Result result = smoothing();
        EXPECT_EQ(result.first, frames[i].holds);
        if (frames[i].holds) {
            EXPECT_NEAR(result.second.x, frames[i].out, 1e-5f);
        }
    }
}

// The sum of the last four frames is always divided by 4, so frames not yet seen count as 0: 4/4,
// 8/4, 16/4, 20/4. After the release the old values leave one by one, 16/4, 12/4, 4/4, and the
// modifier goes on holding until none is left. No clock is given to it, so the repeated time of 0
// does not matter.
TEST(SmoothingModifier, AveragesTheLastFramesAndDiesAway) {
    FrameClock clock;
    SharedPtr<FakeCondition> inner = fake();
    SmoothingModifier smoothing(inner, 4);
    playSmoothing(smoothing, *inner, clock,
                  {{0, true, 4, true, 1},
                   {0, true, 4, true, 2},
                   {0, true, 8, true, 4},
                   {0, true, 4, true, 5},
                   {0, false, 0, true, 4},
                   {0, false, 0, true, 3},
                   {0, false, 0, true, 1},
                   {0, false, 0, false, 0}});
    // A start forgets the history.
    smoothing.onStartConditionProcessing();
    playSmoothing(smoothing, *inner, clock, {{0, true, 4, true, 1}});
    // Frame counts are limited to between 1 and kMaxFrames, so the average never divides by 0.
    EXPECT_EQ(SmoothingModifier(inner, 0).getFrames(), 1);
    EXPECT_EQ(SmoothingModifier(inner, 1000).getFrames(), SmoothingModifier::kMaxFrames);
}

// The value covers 1 - exp(-dt / seconds) of the way to its input. A step of 0.1 s with 0.1 s
// smoothing gives k, about 0.632, and a second step gives k + (1 - k) * k, about 0.865. A repeated
// time moves nothing, and neither does a clock that goes back, as at 0.15.
TEST(SmoothingModifier, FollowsTheValueOverTheGamesClock) {
    FrameClock clock;
    SharedPtr<FakeCondition> inner = fake();
    SmoothingModifier smoothing(inner, &clock, 0.1);
    const float k = 1.0f - std::exp(-1.0f);  // the share of the way covered in 0.1 s
    playSmoothing(smoothing, *inner, clock,
                  {{0.0, true, 0, true, 0},
                   {0.1, true, 1, true, k},
                   {0.1, true, 1, true, k},
                   {0.2, true, 1, true, k + (1 - k) * k},
                   {0.15, true, 1, true, k + (1 - k) * k},
                   {5.0, false, 0, false, 0}});
    // The same frames give the same values: a replay is exact.
    SmoothingModifier again(inner, &clock, 0.1);
    playSmoothing(again, *inner, clock, {{0.0, true, 0, true, 0}, {0.1, true, 1, true, k}});
    // NaN and negative times count as 0, and a huge one is cut to kMaxSeconds.
    EXPECT_EQ(SmoothingModifier(inner, &clock, kNaN).getSeconds(), 0.0);
    EXPECT_EQ(SmoothingModifier(inner, &clock, -1.0).getSeconds(), 0.0);
    EXPECT_EQ(SmoothingModifier(inner, &clock, 1e9).getSeconds(), SmoothingModifier::kMaxSeconds);
}

// A value no reading should give (scale(mouse_look,1e38) of 10 counts is infinite) counts as 0,
// and extreme finite ones stay finite: the smoothed value is a number at every frame and dies
// away once the condition is let go.
TEST(SmoothingModifier, StaysANumberWhateverTheValues) {
    constexpr float kMax = std::numeric_limits<float>::max();
    const struct {
        const char* what;
        std::vector<float> values;  // held with these, one a frame, then let go
    } rows[] = {
        {"infinite", {1.0f, kInf, 1.0f}},
        {"minus infinity", {-kInf, -kInf, 2.0f}},
        {"both infinities", {kInf, -kInf, kInf}},
        {"NaN", {kNaN, 1.0f}},
        {"the largest floats of both signs", {kMax, -kMax, kMax, -kMax}},
    };
    for (const auto& row : rows) {
        for (const bool overTime : {false, true}) {
            SCOPED_TRACE(::testing::Message() << row.what << (overTime ? ", over time" : ", over frames"));
            FrameClock clock;
            SharedPtr<FakeCondition> inner = fake();
            SmoothingModifier smoothing =
                overTime ? SmoothingModifier(inner, &clock, 0.1) : SmoothingModifier(inner, 4);
            for (const float value : row.values) {
                clock.advance(1.0 / 60);
                inner->set(true, {value, value, 0.0f});
                const ActionCondition::Result result = smoothing();
                EXPECT_TRUE(result.first);
                EXPECT_TRUE(std::isfinite(result.second.x) && std::isfinite(result.second.y)) << result.second.x;
            }
            inner->set(false);
            bool rested = false;
            for (int frame = 0; frame < 600 && !rested; ++frame) {
                clock.advance(1.0 / 60);
                rested = !smoothing().first;
            }
            EXPECT_TRUE(rested) << "the action is let go";
        }
    }
}

// The constructor used decides the word: a number of frames writes smooth, a clock with seconds
// writes smooth_time. A curve with three equal exponents is shortened to one number, and otherwise
// all three are written. The same description is filled four times, so each call has to replace
// the text.
TEST(SmoothingModifier, DescribesItselfAsAFileWritesIt) {
    FakeKeyboard keyboard;
    FrameClock clock;
    SharedPtr<ActionCondition> key(new KeyboardActionCondition(&keyboard, KC_W, KAM_CONTINUOUS));
    BindingDescription out;
    ASSERT_TRUE(SmoothingModifier(key, 4).describe(out));
    EXPECT_EQ(out.text, "smooth(key_w,continuous,4)");
    ASSERT_TRUE(SmoothingModifier(key, &clock, 0.25).describe(out));
    EXPECT_EQ(out.text, "smooth_time(key_w,continuous,0.25)");
    ASSERT_TRUE(ResponseCurveModifier(key, {2, 2, 2}).describe(out));
    EXPECT_EQ(out.text, "curve(key_w,continuous,2)");
    ASSERT_TRUE(ResponseCurveModifier(key, {2, 1, 1}).describe(out));
    EXPECT_EQ(out.text, "curve(key_w,continuous,2,1,1)");
}

}  // namespace
