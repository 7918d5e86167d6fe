// libFuzzer target over the action frame decoders. The first byte picks a schema (quantised or
// exact values, with plain, valued and timed actions) and what the rest is: a fixed payload, a
// delta payload against a frame of its own, or a packet. The oracle: whatever a decoder takes
// encodes again to the very bytes it read, and whatever it refuses comes with a reason.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <vesk/input/action_frame.h>

namespace {

using namespace vesk::input;
using Bytes = std::vector<std::uint8_t>;

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "oracle: %s\n", what);
    std::abort();
}

const ActionId kActions[] = {
    ActionId(26001, "fuzz_a"), ActionId(26002, "fuzz_b"), ActionId(26003, "fuzz_c"),
    ActionId(26004, "fuzz_d"), ActionId(26005, "fuzz_e"), ActionId(26006, "fuzz_f"),
};

const ActionFrameSchema& schemaOf(unsigned which) {
    static const std::vector<ActionFrameAction> actions = {
        {kActions[0], AFK_BUTTON},   {kActions[1], AFK_AXIS},         {kActions[2], AFK_2D},
        {kActions[3], AFK_3D, true}, {kActions[4], AFK_BUTTON, true}, {kActions[5], AFK_BUTTON},
    };
    static const ActionFrameSchema quantised(actions, AFV_QUANTISED);
    static const ActionFrameSchema exact(actions, AFV_EXACT);
    return which == 0 ? quantised : exact;
}

// A frame with something in every field, for deltas to run against.
const ActionFrame& previousOf(const ActionFrameSchema& schema) {
    static ActionFrame frames[2];
    ActionFrame& frame = frames[&schema == &schemaOf(0) ? 0 : 1];
    if (frame.samples.empty()) {
        frame = schema.makeFrame();
        frame.samples[1].held = true;
        frame.samples[1].value = {0.5f, 0.0f, 0.0f};
        frame.samples[3].active = true;
        frame.samples[3].progress = 0.5f;
        frame.samples[3].count = 2;
        frame.samples[4].held = true;
        schema.normalise(frame);
    }
    return frame;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned selector = data[0];
    const ActionFrameSchema& schema = schemaOf(selector & 1U);
    const std::uint8_t* payload = data + 1;
    const std::size_t length = size - 1;
    Bytes again;
    switch ((selector >> 1U) % 4) {
        case 0: {
            ActionFrame frame;
            const Result result = schema.decodeFixed(payload, length, frame);
            if (!result) {
                check(!result.message.empty(), "a fixed payload refused without a reason");
                return 0;
            }
            schema.encodeFixed(frame, again);
            check(again == Bytes(payload, payload + length), "a fixed payload encodes to other bytes");
            break;
        }
        case 1:
        case 2: {
            const ActionFrame* previous = (selector >> 1U) % 4 == 1 ? &previousOf(schema) : nullptr;
            ActionFrame frame;
            std::size_t used = 0;
            const Result result = schema.decodeDelta(payload, length, previous, frame, &used);
            if (!result) {
                check(!result.message.empty(), "a delta payload refused without a reason");
                return 0;
            }
            check(used <= length, "a delta payload read past its bytes");
            schema.encodeDelta(frame, (payload[0] & 1U) != 0 ? nullptr : previous, again);
            check(again == Bytes(payload, payload + used), "a delta payload encodes to other bytes");
            break;
        }
        default: {
            ActionFrameSchema::Packet packet;
            const Result result = schema.readPacket(payload, length, packet);
            if (!result) {
                check(!result.message.empty(), "a packet refused without a reason");
                return 0;
            }
            check(packet.frames.size() <= ActionFrameSchema::kMaxPacketFrames, "a packet of too many frames");
            schema.writePacket(packet.player, packet.firstFrame, packet.frames.data(), packet.frames.size(),
                               packet.form, again);
            check(again == Bytes(payload, payload + length), "a packet encodes to other bytes");
            break;
        }
    }
    return 0;
}
