// Action frames: the payload sizes a game plans its bandwidth by, round trips through both forms
// and both value rules, the exact bytes and hash, capture from a map, and every way a hostile
// payload or packet is refused.
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vesk/input/action_frame.h>
#include <vesk/input/action_map.h>
#include <vesk/input/binding_file.h>
#include <vesk/input/interactions.h>

#include "fake_devices.h"

namespace {

using namespace vesk::input;
using vesk::math::Vector3;
using Bytes = std::vector<std::uint8_t>;

const ActionId kJump(24001, "frame_jump");
const ActionId kMove(24002, "frame_move");
const ActionId kThrottle(24003, "frame_throttle");
const ActionId kAim(24004, "frame_aim");
const ActionId kCharge(24005, "frame_charge");
const ActionId kSpecial(24006, "frame_special");

// Actions numbered from `first`, `count` of them, of one kind.
std::vector<ActionFrameAction> numbered(unsigned first, std::size_t count, ActionFrameKind kind, bool timed = false) {
    std::vector<ActionFrameAction> actions;
    for (std::size_t i = 0; i < count; ++i)
        actions.push_back(
            {ActionId(first + static_cast<unsigned>(i), "frame_n" + std::to_string(first + i)), kind, timed});
    return actions;
}

ActionFrameSchema mixedSchema(ActionFrameValues values) {
    return ActionFrameSchema({{kJump, AFK_BUTTON},
                              {kMove, AFK_2D},
                              {kThrottle, AFK_AXIS},
                              {kAim, AFK_3D},
                              {kCharge, AFK_BUTTON, true},
                              {kSpecial, AFK_AXIS, true}},
                             values);
}

ActionSample held(Vector3 value = {1.0f, 0.0f, 0.0f}) {
    ActionSample s;
    s.held = s.active = true;
    s.value = value;
    s.progress = 1.0f;
    return s;
}

ActionSample underway(float progress, std::uint8_t count = 0, bool steps = false) {
    ActionSample s;
    s.active = true;
    s.progress = progress;
    s.count = count;
    s.steps = steps;
    return s;
}

Bytes fixedOf(const ActionFrameSchema& schema, const ActionFrame& frame) {
    Bytes out;
    schema.encodeFixed(frame, out);
    return out;
}

Bytes deltaOf(const ActionFrameSchema& schema, const ActionFrame& frame, const ActionFrame* previous) {
    Bytes out;
    schema.encodeDelta(frame, previous, out);
    return out;
}

TEST(ActionFrameSizes, MeetTheBudgetsAGamePlansBy) {
    const ActionFrameSchema buttons32(numbered(24100, 32, AFK_BUTTON));
    const ActionFrame quiet = buttons32.makeFrame();
    EXPECT_LE(deltaOf(buttons32, quiet, &quiet).size(), 4u);
    EXPECT_EQ(deltaOf(buttons32, quiet, &quiet).size(), 1u);

    std::vector<ActionFrameAction> pad = numbered(24200, 16, AFK_BUTTON);
    pad.push_back({ActionId(24216, "frame_left_stick"), AFK_2D});
    pad.push_back({ActionId(24217, "frame_right_stick"), AFK_2D});
    const ActionFrameSchema padSchema(pad);
    EXPECT_LE(padSchema.getFixedSize(), 12u);
    ActionFrame busy = padSchema.makeFrame();
    for (ActionSample& s : busy.samples) s = held(Vector3(0.5f, -0.5f, 0.0f));
    EXPECT_EQ(fixedOf(padSchema, busy).size(), padSchema.getFixedSize());

    // A timed action costs a few bits more than a plain one, not another value.
    std::vector<ActionFrameAction> withHold = pad;
    withHold[0].timed = true;
    const std::size_t plainBits = 16 + 2 * 33;
    const ActionFrameSchema holdSchema(withHold);
    EXPECT_EQ(holdSchema.getFixedSize(), (plainBits + 15 + 7) / 8);
    EXPECT_EQ(ActionFrameSchema(pad, AFV_EXACT).getFixedSize(), (16 + 2 * 65 + 7) / 8);
}

TEST(ActionFrameSizes, ADeltaCarriesOnlyWhatChanged) {
    const ActionFrameSchema schema(numbered(24300, 32, AFK_BUTTON));
    ActionFrame before = schema.makeFrame();
    ActionFrame after = before;
    after.samples[3] = held();
    // A button's press or release is its index alone: start bit, index, end mark.
    EXPECT_EQ(deltaOf(schema, after, &before).size(), (1 + 6 + 6 + 7) / 8);
    EXPECT_EQ(deltaOf(schema, before, &after).size(), (1 + 6 + 6 + 7) / 8);
    // A key frame of 32 buttons is its bit and theirs.
    EXPECT_EQ(deltaOf(schema, after, nullptr).size(), (1 + 32 + 7) / 8);
}

// Frames whose every sample is already as the encoding carries it.
std::vector<ActionFrame> sampleFrames(const ActionFrameSchema& schema) {
    std::vector<ActionFrame> frames(5, schema.makeFrame());
    frames[1].samples = {held(),
                         held(Vector3(1.0f, -1.0f, 0.0f)),
                         held(Vector3(0.5f, 0.0f, 0.0f)),
                         held(Vector3(-0.25f, 0.75f, 1.0f)),
                         underway(0.4f),
                         underway(0.0f, 2)};
    frames[2].samples = {ActionSample(), held(Vector3(0.0f, 0.3f, 0.0f)), ActionSample(), held(Vector3(-1.0f, 0, 0)),
                         held(),         underway(0.6f, 3, true)};
    frames[3] = frames[2];
    frames[3].samples[5] = held(Vector3(0.125f, 0.0f, 0.0f));
    frames[3].samples[5].count = 15;
    frames[3].samples[5].steps = true;
    frames[4].samples[4] = underway(0.9999f, 1);
    frames[4].samples[5] = underway(0.2f, 1, true);
    frames[4].samples[5].begunAgain = true;
    for (ActionFrame& f : frames) schema.normalise(f);
    return frames;
}

TEST(ActionFrameCoding, EveryFrameRoundTripsInBothFormsAndBothValueRules) {
    for (const ActionFrameValues values : {AFV_QUANTISED, AFV_EXACT}) {
        SCOPED_TRACE(values);
        const ActionFrameSchema schema = mixedSchema(values);
        const std::vector<ActionFrame> frames = sampleFrames(schema);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(i);
            const Bytes fixed = fixedOf(schema, frames[i]);
            ASSERT_EQ(fixed.size(), schema.getFixedSize());
            ActionFrame decoded;
            ASSERT_TRUE(schema.decodeFixed(fixed.data(), fixed.size(), decoded)) << "fixed";
            EXPECT_EQ(decoded, frames[i]);
            EXPECT_EQ(fixedOf(schema, decoded), fixed);
            for (const ActionFrame* previous :
                 {static_cast<const ActionFrame*>(nullptr), &frames[i == 0 ? 4 : i - 1]}) {
                const Bytes delta = deltaOf(schema, frames[i], previous);
                EXPECT_LE(delta.size(), schema.getMaxDeltaSize());
                std::size_t used = 0;
                ActionFrame fromDelta;
                ASSERT_TRUE(schema.decodeDelta(delta.data(), delta.size(), previous, fromDelta, &used)) << "delta";
                EXPECT_EQ(used, delta.size());
                EXPECT_EQ(fromDelta, frames[i]);
                EXPECT_EQ(deltaOf(schema, fromDelta, previous), delta);
            }
        }
    }
}

TEST(ActionFrameCoding, QuantisedValuesReadBackAsTheirOwnCodes) {
    const ActionFrameSchema schema({{kThrottle, AFK_AXIS}});
    // Rest, full and the ends read back exactly; every one of the 65535 codes survives a trip.
    for (int q = -32767; q <= 32767; ++q) {
        ActionFrame frame = schema.makeFrame();
        frame.samples[0] = held(Vector3(static_cast<float>(q) / 32767.0f, 0.0f, 0.0f));
        ActionFrame normalised = frame;
        schema.normalise(normalised);
        ASSERT_EQ(normalised.samples[0].value, frame.samples[0].value) << q;
        const Bytes bytes = fixedOf(schema, frame);
        const std::uint32_t code = bytes[0] >> 1U | bytes[1] << 7U | (bytes[2] & 1U) << 15U;
        ASSERT_EQ(code, static_cast<std::uint32_t>(q) & 0xFFFFU) << q;
    }
    struct Case {
        float in;
        float out;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case& c : {Case{0.0f, 0.0f}, Case{-0.0f, 0.0f}, Case{1.0f, 1.0f}, Case{-1.0f, -1.0f}, Case{3.0f, 1.0f},
                          Case{-7.5f, -1.0f}, Case{nan, 0.0f}, Case{inf, 0.0f}, Case{1e-6f, 0.0f}}) {
        ActionFrame frame = schema.makeFrame();
        frame.samples[0] = held(Vector3(c.in, 0.0f, 0.0f));
        schema.normalise(frame);
        EXPECT_EQ(frame.samples[0].value.x, c.out) << c.in;
        EXPECT_FALSE(std::signbit(frame.samples[0].value.x) && c.out == 0.0f) << c.in;
    }
}

TEST(ActionFrameCoding, AProgressShortOfCompleteStaysShortOfIt) {
    // The map tells a hold let go just short of its time as a new stretch; rounding it up to 1
    // would tell the other end something else.
    const ActionFrameSchema schema({{kCharge, AFK_BUTTON, true}});
    for (const float p : {0.999999f, 0.9999999f, std::nextafter(1.0f, 0.0f)}) {
        ActionFrame frame = schema.makeFrame();
        frame.samples[0] = underway(p);
        schema.normalise(frame);
        EXPECT_LT(frame.samples[0].progress, 1.0f) << p;
        EXPECT_GT(frame.samples[0].progress, 0.99f) << p;
    }
    // Each 1/255 step of progress reads back as a different value.
    float last = -1.0f;
    for (int step = 0; step <= 255; ++step) {
        ActionFrame frame = schema.makeFrame();
        frame.samples[0] = underway(static_cast<float>(step) / 255.0f);
        schema.normalise(frame);
        EXPECT_GT(frame.samples[0].progress, last) << step;
        last = frame.samples[0].progress;
    }
}

TEST(ActionFrameCoding, BytesAndHashAreTheSameOnEveryMachine) {
    const ActionFrameSchema schema({{kJump, AFK_BUTTON}, {kThrottle, AFK_AXIS}, {kCharge, AFK_BUTTON, true}});
    ActionFrame frame = schema.makeFrame();
    frame.samples[0] = held();
    frame.samples[1] = held(Vector3(-1.0f, 0.0f, 0.0f));
    frame.samples[2] = underway(0.5f, 2);
    schema.normalise(frame);
    // Bits from the lowest up: jump held; throttle held, -32767 as 0x8001; charge not held, active,
    // progress 127, taps (not steps) 2; the key frame has a bit of its own first.
    EXPECT_EQ(fixedOf(schema, frame), (Bytes{0x07, 0x00, 0xFA, 0x47, 0x00}));
    EXPECT_EQ(deltaOf(schema, frame, nullptr), (Bytes{0x0F, 0x00, 0xF4, 0x8F, 0x00}));
    EXPECT_EQ(schema.getHash(), 1274406289u);
}

TEST(ActionFrameSchemaHash, TellsApartEverythingTheEncodingDependsOn) {
    const std::vector<ActionFrameAction> base = {{kJump, AFK_BUTTON}, {kMove, AFK_2D}};
    const std::uint32_t hash = ActionFrameSchema(base).getHash();
    EXPECT_EQ(ActionFrameSchema(base).getHash(), hash);
    std::vector<std::vector<ActionFrameAction>> others = {
        {{kMove, AFK_2D}, {kJump, AFK_BUTTON}},
        {{kJump, AFK_BUTTON}, {kMove, AFK_AXIS}},
        {{kJump, AFK_BUTTON, true}, {kMove, AFK_2D}},
        {{kJump, AFK_BUTTON}},
        {{kJump, AFK_BUTTON}, {kMove, AFK_2D}, {kThrottle, AFK_AXIS}},
    };
    for (std::size_t i = 0; i < others.size(); ++i) EXPECT_NE(ActionFrameSchema(others[i]).getHash(), hash) << i;
    EXPECT_NE(ActionFrameSchema(base, AFV_EXACT).getHash(), hash);
    // Same number, another name: the two ends' games name their actions differently.
    EXPECT_NE(ActionFrameSchema({{ActionId(kJump.id(), "frame_hop"), AFK_BUTTON}, {kMove, AFK_2D}}).getHash(), hash);
}

TEST(ActionFrameSchemaBuild, LeavesOutRepeatsAndMendsKinds) {
    const ActionFrameSchema schema({{kJump, AFK_AXIS}, {kJump, AFK_2D}, {kMove, static_cast<ActionFrameKind>(9)}});
    ASSERT_EQ(schema.getActions().size(), 2u);
    EXPECT_EQ(schema.getActions()[0].kind, AFK_AXIS);
    EXPECT_EQ(schema.getActions()[1].kind, AFK_BUTTON);
    EXPECT_EQ(schema.indexOf(kMove), 1);
    EXPECT_EQ(schema.indexOf(kAim), -1);
}

TEST(ActionFrameCapture, TakesTheMapsStatesAsTheOtherEndWillReadThem) {
    vesk::input::testing::FakeKeyboard keys;
    vesk::input::testing::FakePad pad;
    FrameClock clock;
    BindingDevices devices;
    devices.keyboard = &keys;
    devices.gamepads = {&pad};
    devices.clock = &clock;
    ActionMap map;
    std::istringstream lines(
        "frame_jump=key_space,continuous\nframe_move=pad_left_stick,continuous,0.1\n"
        "frame_charge=hold(key_e,continuous,1)\nframe_special=multi_tap(key_q,continuous,3,0.5)\n");
    ASSERT_TRUE(loadBindings(map, lines, devices, {}));
    map.setClock(&clock);
    map.start();
    const ActionFrameSchema schema = mixedSchema(AFV_QUANTISED);

    keys.press(KC_SPACE);
    keys.press(KC_E);
    pad.setAxis(0, 0.6f);
    map.update();
    clock.advance(0.25);
    map.update();
    ActionFrame frame = schema.capture(map);
    EXPECT_TRUE(frame.samples[0].held);
    EXPECT_EQ(frame.samples[0].value, Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(frame.samples[1].held);
    EXPECT_GT(frame.samples[1].value.x, 0.5f);
    EXPECT_FALSE(frame.samples[2].held);  // not bound
    EXPECT_FALSE(frame.samples[4].held);
    EXPECT_TRUE(frame.samples[4].active);
    EXPECT_NEAR(frame.samples[4].progress, 0.25f, 1.0f / 255);

    keys.release(KC_E);
    keys.press(KC_Q);
    map.update();
    keys.release(KC_Q);
    clock.advance(0.05);
    map.update();
    frame = schema.capture(map);
    EXPECT_TRUE(frame.samples[5].active);
    EXPECT_EQ(frame.samples[5].count, 1);
    EXPECT_FALSE(frame.samples[5].steps);
    // What capture gives encodes and decodes to itself.
    const Bytes bytes = fixedOf(schema, frame);
    ActionFrame decoded;
    ASSERT_TRUE(schema.decodeFixed(bytes.data(), bytes.size(), decoded));
    EXPECT_EQ(decoded, frame);
}

// Decoding into the frame a game has at hand: a new one, one of the schema's size holding something
// else, or the previous frame itself (a delta read in place), for a schema of a game's size and one
// past what a decoder keeps on the stack. A refused payload leaves each as it was.
TEST(ActionFrameCoding, DecodesIntoWhateverFrameItIsGiven) {
    for (const std::size_t buttons : {std::size_t{4}, std::size_t{90}}) {
        SCOPED_TRACE(buttons);
        std::vector<ActionFrameAction> actions = numbered(24600, buttons, AFK_BUTTON);
        actions.push_back({kMove, AFK_2D});
        actions.push_back({kCharge, AFK_BUTTON, true});
        const ActionFrameSchema schema(actions);
        const std::size_t move = buttons;
        ActionFrame before = schema.makeFrame();
        before.samples[1] = held();
        before.samples[move + 1] = underway(0.5f, 2);
        ActionFrame after = before;
        after.samples[0] = held();
        after.samples[1] = ActionSample();
        after.samples[buttons - 1] = held();
        after.samples[move] = held(Vector3(0.25f, -0.5f, 0.0f));
        schema.normalise(before);
        schema.normalise(after);
        const Bytes fixed = fixedOf(schema, after);
        const Bytes delta = deltaOf(schema, after, &before);
        const Bytes key = deltaOf(schema, after, nullptr);

        ActionFrame other = schema.makeFrame();
        other.samples[2] = held();
        for (int into = 0; into < 3; ++into) {
            SCOPED_TRACE(into);
            ActionFrame out = into == 0 ? ActionFrame() : into == 1 ? other : before;
            const ActionFrame* previous = into == 2 ? &out : &before;
            ActionFrame kept = out;
            std::size_t used = 0;
            ASSERT_TRUE(schema.decodeDelta(delta.data(), delta.size(), previous, out, &used));
            EXPECT_EQ(used, delta.size());
            EXPECT_EQ(out, after);
            out = kept;
            ASSERT_TRUE(schema.decodeDelta(key.data(), key.size(), nullptr, out));
            EXPECT_EQ(out, after);
            out = kept;
            ASSERT_TRUE(schema.decodeFixed(fixed.data(), fixed.size(), out));
            EXPECT_EQ(out, after);
            // Cut short anywhere, the delta after some of its changes, each payload is refused and
            // the frame left alone.
            out = kept;
            for (const Bytes* bytes : {&fixed, &delta, &key}) {
                for (std::size_t cut = 0; cut < bytes->size(); ++cut) {
                    const Result result = bytes == &fixed ? schema.decodeFixed(bytes->data(), cut, out)
                                                          : schema.decodeDelta(bytes->data(), cut, previous, out);
                    EXPECT_FALSE(result) << cut;
                    ASSERT_EQ(out, kept) << cut;
                }
            }
        }
    }
}

struct Hostile {
    const char* what;
    Bytes bytes;
    ResultKind kind;
};

TEST(ActionFrameHostile, FixedPayloadsThatNoFrameEncodesToAreRefused) {
    const ActionFrameSchema schema({{kJump, AFK_BUTTON}, {kThrottle, AFK_AXIS}, {kCharge, AFK_BUTTON, true}});
    // Bit 0 jump; 1 throttle held, 2-17 its code; 18 charge held, 19 active, 20-27 progress,
    // 28 steps, 29-32 count, 33 begun again; 34-39 padding.
    ASSERT_EQ(schema.getFixedSize(), 5u);
    const std::vector<Hostile> cases = {
        {"short", {0x07, 0x00, 0xFA, 0x47}, RK_BAD_INPUT},
        {"long", {0x07, 0x00, 0xFA, 0x47, 0x00, 0x00}, RK_TOO_LONG},
        {"empty", {}, RK_BAD_INPUT},
        {"a released axis with a value", {0x04, 0x00, 0x00, 0x00, 0x00}, RK_BAD_INPUT},
        {"the code -32768", {0x02, 0x00, 0x02, 0x00, 0x00}, RK_BAD_INPUT},
        {"inactive with progress", {0x00, 0x00, 0x10, 0x00, 0x00}, RK_BAD_INPUT},
        {"held but not active", {0x00, 0x00, 0x04, 0x00, 0x00}, RK_BAD_INPUT},
        {"held with a progress of its own", {0x00, 0x00, 0x1C, 0x00, 0x00}, RK_BAD_INPUT},
        {"steps without a count", {0x00, 0x00, 0x08, 0x10, 0x00}, RK_BAD_INPUT},
        {"begun again while inactive", {0x00, 0x00, 0x00, 0x00, 0x02}, RK_BAD_INPUT},
        {"padding bits", {0x07, 0x00, 0xFA, 0x47, 0x04}, RK_BAD_INPUT},
    };
    for (const Hostile& c : cases) {
        ActionFrame out = schema.makeFrame();
        out.samples[0] = held();
        const ActionFrame before = out;
        const Result result = schema.decodeFixed(c.bytes.data(), c.bytes.size(), out);
        EXPECT_EQ(result.kind, c.kind) << c.what << ": " << result.message;
        EXPECT_FALSE(result.message.empty()) << c.what;
        EXPECT_EQ(out, before) << c.what;
    }
    const ActionFrameSchema exact({{kThrottle, AFK_AXIS}}, AFV_EXACT);
    for (const std::uint32_t bits : {0x7FC00000u, 0x7F800000u, 0xFF800000u, 0x80000000u}) {
        const Bytes bytes = {static_cast<std::uint8_t>(1 | (bits & 0x7F) << 1), static_cast<std::uint8_t>(bits >> 7),
                             static_cast<std::uint8_t>(bits >> 15), static_cast<std::uint8_t>(bits >> 23),
                             static_cast<std::uint8_t>(bits >> 31)};
        ActionFrame out;
        EXPECT_EQ(exact.decodeFixed(bytes.data(), bytes.size(), out).kind, RK_BAD_INPUT) << std::hex << bits;
    }
}

TEST(ActionFrameHostile, DeltaPayloadsThatBreakTheRulesAreRefused) {
    // Five buttons and an axis: indexes of 3 bits, 6 the end mark.
    std::vector<ActionFrameAction> actions = numbered(24400, 5, AFK_BUTTON);
    actions.push_back({kThrottle, AFK_AXIS});
    const ActionFrameSchema schema(actions);
    const ActionFrame previous = schema.makeFrame();
    const std::vector<Hostile> cases = {
        {"empty", {}, RK_BAD_INPUT},
        {"no end mark", {0x10}, RK_BAD_INPUT},                  // 0, 1, then the bytes end
        {"an index past the schema", {0x0E}, RK_OUT_OF_RANGE},  // 7
        {"indexes out of order", {0x14}, RK_OUT_OF_RANGE},      // 2, then 1
        {"an axis listed unchanged", {0x0A}, RK_BAD_INPUT},     // 5: released, as it was
        {"padding bits", {0x8C}, RK_BAD_INPUT},                 // the end mark, then a stray bit
        {"a key frame cut short", {0x41}, RK_BAD_INPUT},        // the axis held, its code missing
    };
    for (const Hostile& c : cases) {
        ActionFrame out;
        const Result result = schema.decodeDelta(c.bytes.data(), c.bytes.size(), &previous, out);
        EXPECT_EQ(result.kind, c.kind) << c.what << ": " << result.message;
        EXPECT_TRUE(out.samples.empty()) << c.what;
    }
    const Bytes quiet = {0x0C};
    ActionFrame out;
    EXPECT_TRUE(schema.decodeDelta(quiet.data(), quiet.size(), &previous, out));
    EXPECT_EQ(schema.decodeDelta(quiet.data(), quiet.size(), nullptr, out).kind, RK_MISMATCH);
}

TEST(ActionFramePackets, CarryFramesWithTheirNumbersAndRefuseOthersFrames) {
    const ActionFrameSchema schema = mixedSchema(AFV_QUANTISED);
    const std::vector<ActionFrame> frames = sampleFrames(schema);
    for (const ActionFrameForm form : {AFF_FIXED, AFF_DELTA}) {
        Bytes packet;
        schema.writePacket(3, 0xFFFFFFFEu, frames.data(), frames.size(), form, packet);
        ActionFrameSchema::Packet read;
        ASSERT_TRUE(schema.readPacket(packet.data(), packet.size(), read)) << form;
        EXPECT_EQ(read.player, 3);
        EXPECT_EQ(read.firstFrame, 0xFFFFFFFEu);
        EXPECT_EQ(read.form, form);
        EXPECT_EQ(read.frames, frames);

        struct Damage {
            const char* what;
            std::size_t at;
            std::uint8_t value;
            ResultKind kind;
        };
        for (const Damage& d : {Damage{"version", 0, 9, RK_MISMATCH}, Damage{"form", 1, 2, RK_OUT_OF_RANGE},
                                Damage{"no frames", 3, 0, RK_OUT_OF_RANGE}, Damage{"too many", 3, 65, RK_OUT_OF_RANGE},
                                Damage{"hash", 5, 0x55, RK_MISMATCH}}) {
            Bytes damaged = packet;
            damaged[d.at] = d.value;
            EXPECT_EQ(schema.readPacket(damaged.data(), damaged.size(), read).kind, d.kind) << d.what;
        }
        Bytes longer = packet;
        longer.push_back(0);
        EXPECT_EQ(schema.readPacket(longer.data(), longer.size(), read).kind, RK_TOO_LONG);
        for (std::size_t cut = 0; cut < packet.size(); ++cut)
            EXPECT_FALSE(schema.readPacket(packet.data(), cut, read)) << form << " cut at " << cut;
    }
    // Another game's schema is another hash.
    Bytes packet;
    ActionFrameSchema(numbered(24500, 6, AFK_BUTTON)).writePacket(0, 0, frames.data(), 1, AFF_FIXED, packet);
    ActionFrameSchema::Packet read;
    EXPECT_EQ(schema.readPacket(packet.data(), packet.size(), read).kind, RK_MISMATCH);
}

}  // namespace
