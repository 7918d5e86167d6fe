// Action frames as bytes: the schema's layout, the fixed and delta payloads and packets.
#include <vesk/input/action_frame.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <vesk/input/action_map.h>

#include "online/bit_stream.h"

namespace vesk {
namespace input {

namespace {

using detail::BitReader;
using detail::BitWriter;

constexpr unsigned kCountBits = 4;
constexpr std::uint8_t kMaxCount = 15;
constexpr std::int32_t kQuantum = 32767;
constexpr unsigned kProgressSteps = 255;
constexpr std::uint32_t kNegativeZero = 0x80000000U;

std::uint32_t bitsOf(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float floatOf(std::uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Round to nearest, half away from zero, on a clamped finite value: plain float arithmetic,
// the same on every IEEE machine.
std::int32_t quantise(float value) {
    if (!(value > -1.0f)) return value < 0.0f ? -kQuantum : 0;  // NaN counts as 0
    if (value >= 1.0f) return kQuantum;
    const float scaled = value * static_cast<float>(kQuantum);
    return static_cast<std::int32_t>(scaled + (scaled >= 0.0f ? 0.5f : -0.5f));
}

float dequantise(std::int32_t q) { return static_cast<float>(q) / static_cast<float>(kQuantum); }

// Below 1 stays below 1, so that a hold let go just short of complete still reads short of it.
std::uint32_t quantiseProgress(float progress) {
    if (!(progress > 0.0f)) return 0;
    if (progress >= 1.0f) return kProgressSteps;
    const auto q = static_cast<std::uint32_t>(progress * static_cast<float>(kProgressSteps) + 1e-4f);
    return std::min(q, kProgressSteps - 1);
}

float dequantiseProgress(std::uint32_t q) { return static_cast<float>(q) / static_cast<float>(kProgressSteps); }

float finiteOrZero(float value) { return std::isfinite(value) && value != 0.0f ? value : 0.0f; }

void fnv(std::uint32_t& hash, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 16777619U;
    }
}

void fnvWord(std::uint32_t& hash, std::uint32_t word) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8),
                                    static_cast<unsigned char>(word >> 16), static_cast<unsigned char>(word >> 24)};
    fnv(hash, bytes, sizeof bytes);
}

void putWord(std::vector<std::uint8_t>& out, std::uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(word >> shift));
}

std::uint32_t getWord(const std::uint8_t* data) {
    return static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
           static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
}

Result bad(const std::string& what) { return Result::failure(RK_BAD_INPUT, what); }

}  // namespace

namespace detail {

// How one schema writes and reads samples; the schema's private helpers, kept out of its header.
struct FrameCodec {
    const ActionFrameSchema& schema;
    bool exact;
    unsigned componentBits;
    unsigned progressBits;

    explicit FrameCodec(const ActionFrameSchema& s)
        : schema(s), exact(s.getValues() == AFV_EXACT), componentBits(exact ? 32 : 16), progressBits(exact ? 32 : 8) {}

    std::uint32_t componentWord(float value) const {
        if (exact) return bitsOf(value);
        return static_cast<std::uint32_t>(quantise(value)) & 0xFFFFU;
    }
    // False for a word that no normalised value writes.
    bool readComponent(std::uint32_t word, float& value) const {
        if (exact) {
            value = floatOf(word);
            return std::isfinite(value) && word != kNegativeZero;
        }
        const auto q = static_cast<std::int32_t>(word >= 0x8000U ? static_cast<std::int64_t>(word) - 0x10000 : word);
        value = dequantise(q);
        return q >= -kQuantum;
    }
    std::uint32_t progressWord(float progress) const { return exact ? bitsOf(progress) : quantiseProgress(progress); }
    bool readProgress(std::uint32_t word, float& progress) const {
        if (!exact) {
            progress = dequantiseProgress(word);
            return word <= kProgressSteps;
        }
        progress = floatOf(word);
        return progress >= 0.0f && progress <= 1.0f && word != kNegativeZero;
    }

    static float& component(vesk::math::Vector3& v, unsigned c) { return c == 0 ? v.x : c == 1 ? v.y : v.z; }
    static float component(const vesk::math::Vector3& v, unsigned c) { return c == 0 ? v.x : c == 1 ? v.y : v.z; }

    void normalise(std::size_t index, ActionSample& s) const {
        const unsigned components = schema.m_components[index];
        const bool timed = schema.m_actions[index].timed;
        vesk::math::Vector3 value;
        if (s.held) {
            if (components == 0) value = vesk::math::Vector3(1.0f, 0.0f, 0.0f);
            for (unsigned c = 0; c < components; ++c) {
                float v = finiteOrZero(component(s.value, c));
                if (!exact) v = dequantise(quantise(v));
                component(value, c) = finiteOrZero(v);
            }
        }
        s.value = value;
        if (!timed || !(s.active || s.held)) {
            s.active = s.held;
            s.progress = 0.0f;
            s.count = 0;
            s.steps = false;
            s.begunAgain = false;
            return;
        }
        s.active = true;
        if (s.held) s.begunAgain = false;
        if (s.held) {
            s.progress = 1.0f;
        } else {
            float p = std::isfinite(s.progress) ? std::clamp(s.progress, 0.0f, 1.0f) : 0.0f;
            if (!exact) p = dequantiseProgress(quantiseProgress(p));
            s.progress = p == 0.0f ? 0.0f : p;
        }
        s.count = std::min(s.count, kMaxCount);
        if (s.count == 0) s.steps = false;
    }

    // The fixed layout: every field, zero where the sample has nothing.
    // The fields as `normalise` leaves them, worked out from the sample in place: a copy to
    // normalise costs a store-forwarding stall per action.
    float canonicalProgress(const ActionSample& s) const {
        if (s.held) return 1.0f;
        const float p = std::isfinite(s.progress) ? std::clamp(s.progress, 0.0f, 1.0f) : 0.0f;
        return p == 0.0f ? 0.0f : p;
    }

    // The fixed layout: every field, zero where the sample has nothing.
    void writeFixed(std::size_t index, const ActionSample& s, BitWriter& w) const {
        w.put(s.held ? 1 : 0, 1);
        const unsigned components = schema.m_components[index];
        for (unsigned c = 0; c < components; ++c)
            w.put(s.held ? componentWord(finiteOrZero(component(s.value, c))) : 0, componentBits);
        if (!schema.m_actions[index].timed) return;
        const bool active = s.active || s.held;
        const std::uint8_t count = active ? std::min(s.count, kMaxCount) : 0;
        w.put(active ? 1 : 0, 1);
        w.put(active && !s.held ? progressWord(canonicalProgress(s)) : 0, progressBits);
        w.put(count > 0 && s.steps ? 1 : 0, 1);
        w.put(count, kCountBits);
        w.put(active && !s.held && s.begunAgain ? 1 : 0, 1);
    }

    // Null, or what is wrong with the action's bits.
    const char* readFixed(std::size_t index, BitReader& r, ActionSample& s) const {
        s = ActionSample();
        s.held = r.get(1) != 0;
        const unsigned components = schema.m_components[index];
        if (s.held && components == 0) s.value = vesk::math::Vector3(1.0f, 0.0f, 0.0f);
        for (unsigned c = 0; c < components; ++c) {
            const std::uint32_t word = r.get(componentBits);
            if (!s.held) {
                if (word != 0) return "is released but carries a value";
                continue;
            }
            if (!readComponent(word, component(s.value, c)))
                return "carries a value that no frame encodes to";
        }
        if (!schema.m_actions[index].timed) {
            s.active = s.held;
            return nullptr;
        }
        s.active = r.get(1) != 0;
        const std::uint32_t progress = r.get(progressBits);
        s.steps = r.get(1) != 0;
        s.count = static_cast<std::uint8_t>(r.get(kCountBits));
        s.begunAgain = r.get(1) != 0;
        if (s.held) s.progress = 1.0f;
        if (s.held && !s.active) return "is held but not active";
        if (s.begunAgain && (s.held || !s.active))
            return "began a series again while held or inactive";
        if (!s.active && (progress != 0 || s.steps || s.count != 0))
            return "is inactive but carries progress";
        if (s.held && progress != 0) return "is held but carries progress";
        if (s.active && !s.held && !readProgress(progress, s.progress))
            return "carries a progress outside 0 to 1";
        if (s.count == 0 && s.steps) return "counts no steps";
        return nullptr;
    }

    // The compact layout of delta payloads: only the fields the sample has.
    void writeCompact(std::size_t index, const ActionSample& s, BitWriter& w) const {
        w.put(s.held ? 1 : 0, 1);
        const unsigned components = schema.m_components[index];
        if (s.held)
            for (unsigned c = 0; c < components; ++c) w.put(componentWord(component(s.value, c)), componentBits);
        if (!schema.m_actions[index].timed) return;
        if (!s.held) {
            w.put(s.active ? 1 : 0, 1);
            if (!s.active) return;
            w.put(progressWord(s.progress), progressBits);
        }
        w.put(s.steps ? 1 : 0, 1);
        w.put(s.count, kCountBits);
        if (!s.held) w.put(s.begunAgain ? 1 : 0, 1);
    }

    const char* readCompact(std::size_t index, BitReader& r, ActionSample& s) const {
        s = ActionSample();
        s.held = r.get(1) != 0;
        const unsigned components = schema.m_components[index];
        if (s.held) {
            if (components == 0) s.value = vesk::math::Vector3(1.0f, 0.0f, 0.0f);
            for (unsigned c = 0; c < components; ++c)
                if (!readComponent(r.get(componentBits), component(s.value, c)))
                    return "carries a value that no frame encodes to";
        }
        s.active = s.held;
        if (!schema.m_actions[index].timed) return nullptr;
        if (s.held) {
            s.progress = 1.0f;
        } else {
            s.active = r.get(1) != 0;
            if (!s.active) return nullptr;
            if (!readProgress(r.get(progressBits), s.progress))
                return "carries a progress outside 0 to 1";
        }
        s.steps = r.get(1) != 0;
        s.count = static_cast<std::uint8_t>(r.get(kCountBits));
        if (!s.held) s.begunAgain = r.get(1) != 0;
        if (s.count == 0 && s.steps) return "counts no steps";
        return nullptr;
    }

    bool isPlainButton(std::size_t index) const {
        return schema.m_components[index] == 0 && !schema.m_actions[index].timed;
    }
};

}  // namespace detail

using detail::FrameCodec;

namespace {

// Where a decoder builds its frame before it hands it over: on the stack for the schemas games
// have, so that a decode allocates nothing once the caller's frame has its size.
class Scratch {
public:
    explicit Scratch(std::size_t size) : m_data(size <= kOnStack ? m_stack : (m_heap.resize(size), m_heap.data())), m_size(size) {}
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ActionSample& operator[](std::size_t i) { return m_data[i]; }
    void handOver(ActionFrame& out) const { out.samples.assign(m_data, m_data + m_size); }

private:
    static constexpr std::size_t kOnStack = 64;
    ActionSample m_stack[kOnStack];
    std::vector<ActionSample> m_heap;
    ActionSample* m_data;
    std::size_t m_size;
};

}  // namespace

ActionFrameSchema::ActionFrameSchema() : ActionFrameSchema(std::vector<ActionFrameAction>()) {}

ActionFrameSchema::ActionFrameSchema(const std::vector<ActionFrameAction>& actions, ActionFrameValues values)
    : m_values(values == AFV_EXACT ? AFV_EXACT : AFV_QUANTISED), m_hash(2166136261U), m_fixedSize(0),
      m_maxDeltaSize(0), m_indexBits(0) {
    for (const ActionFrameAction& action : actions) {
        if (m_actions.size() == kMaxActions) break;
        if (indexOf(action.id) >= 0) continue;
        ActionFrameAction kept = action;
        if (kept.kind < AFK_BUTTON || kept.kind > AFK_3D) kept.kind = AFK_BUTTON;
        m_actions.push_back(kept);
        m_components.push_back(static_cast<unsigned char>(kept.kind));
    }
    const unsigned componentBits = m_values == AFV_EXACT ? 32 : 16;
    const unsigned progressBits = m_values == AFV_EXACT ? 32 : 8;
    std::size_t fixedBits = 0;
    std::size_t keyBits = 1;
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        const std::size_t valueBits = 1 + m_components[i] * componentBits;
        const std::size_t timedBits = m_actions[i].timed ? 1 + progressBits + 1 + kCountBits + 1 : 0;
        fixedBits += valueBits + timedBits;
        keyBits += valueBits + timedBits;
    }
    while ((std::size_t{1} << m_indexBits) <= m_actions.size()) ++m_indexBits;
    // A delta that lists every action may pass a key frame by its indexes.
    std::size_t listBits = 1 + m_indexBits;
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        const bool plain = m_components[i] == 0 && !m_actions[i].timed;
        listBits += m_indexBits + (plain ? 0 : 1 + m_components[i] * componentBits +
                                                   (m_actions[i].timed ? 1 + progressBits + 1 + kCountBits + 1 : 0));
    }
    m_fixedSize = (fixedBits + 7) / 8;
    m_maxDeltaSize = (std::max(keyBits, listBits) + 7) / 8;

    fnvWord(m_hash, kActionFrameVersion);
    fnvWord(m_hash, static_cast<std::uint32_t>(m_values));
    fnvWord(m_hash, static_cast<std::uint32_t>(m_actions.size()));
    for (const ActionFrameAction& action : m_actions) {
        fnvWord(m_hash, action.id.id());
        const std::string name = action.id.getName();
        fnvWord(m_hash, static_cast<std::uint32_t>(name.size()));
        fnv(m_hash, name.data(), name.size());
        fnvWord(m_hash, static_cast<std::uint32_t>(action.kind));
        fnvWord(m_hash, action.timed ? 1 : 0);
    }
}

int ActionFrameSchema::indexOf(const ActionId& id) const {
    for (std::size_t i = 0; i < m_actions.size(); ++i)
        if (m_actions[i].id == id) return static_cast<int>(i);
    return -1;
}

ActionFrame ActionFrameSchema::makeFrame() const {
    ActionFrame frame;
    frame.samples.resize(m_actions.size());
    return frame;
}

ActionFrame ActionFrameSchema::capture(const ActionMap& map) const {
    ActionFrame frame = makeFrame();
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        const ActionState state = map.getState(m_actions[i].id);
        ActionSample& s = frame.samples[i];
        s.held = state.held;
        s.active = state.active;
        s.value = state.value;
        s.progress = state.progress;
        s.steps = state.steps > 0;
        const std::size_t count = s.steps ? state.steps : static_cast<std::size_t>(std::max(state.taps, 0));
        s.count = static_cast<std::uint8_t>(std::min<std::size_t>(count, kMaxCount));
        // The only way one update both ends and starts a stretch.
        s.begunAgain = state.started && state.ended;
    }
    normalise(frame);
    return frame;
}

void ActionFrameSchema::normalise(ActionFrame& frame) const {
    frame.samples.resize(m_actions.size());
    const FrameCodec codec(*this);
    for (std::size_t i = 0; i < m_actions.size(); ++i) codec.normalise(i, frame.samples[i]);
}

void ActionFrameSchema::encodeFixed(const ActionFrame& frame, std::vector<std::uint8_t>& out) const {
    const FrameCodec codec(*this);
    BitWriter w(out);
    const ActionSample released;
    for (std::size_t i = 0; i < m_actions.size(); ++i)
        codec.writeFixed(i, i < frame.samples.size() ? frame.samples[i] : released, w);
    w.finish();
}

void ActionFrameSchema::encodeDelta(const ActionFrame& frame, const ActionFrame* previous,
                                    std::vector<std::uint8_t>& out) const {
    const FrameCodec codec(*this);
    BitWriter w(out);
    const ActionSample released;
    auto sampleOf = [&](const ActionFrame& f, std::size_t i) {
        ActionSample s = i < f.samples.size() ? f.samples[i] : released;
        codec.normalise(i, s);
        return s;
    };
    w.put(previous == nullptr ? 1 : 0, 1);
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        const ActionSample& raw = i < frame.samples.size() ? frame.samples[i] : released;
        // Most actions are as they were: equal as given is equal as carried.
        if (previous != nullptr && i < previous->samples.size() && raw == previous->samples[i]) continue;
        const ActionSample s = sampleOf(frame, i);
        if (previous == nullptr) {
            codec.writeCompact(i, s, w);
            continue;
        }
        if (s == sampleOf(*previous, i)) continue;
        w.put(static_cast<std::uint32_t>(i), m_indexBits);
        if (!codec.isPlainButton(i)) codec.writeCompact(i, s, w);
    }
    if (previous != nullptr) w.put(static_cast<std::uint32_t>(m_actions.size()), m_indexBits);
    w.finish();
}

Result ActionFrameSchema::decodeFixed(const std::uint8_t* data, std::size_t size, ActionFrame& out) const {
    if (size < m_fixedSize)
        return bad("a fixed frame of " + std::to_string(size) + " bytes, short of " + std::to_string(m_fixedSize));
    if (size > m_fixedSize)
        return Result::failure(RK_TOO_LONG, "a fixed frame of " + std::to_string(size) + " bytes, past " +
                                                std::to_string(m_fixedSize));
    const FrameCodec codec(*this);
    BitReader r(data, size);
    Scratch frame(m_actions.size());
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (const char* why = codec.readFixed(i, r, frame[i])) return bad("action " + std::to_string(i) + " " + why);
    }
    if (!r.paddingClear()) return bad("padding bits set past the last action");
    frame.handOver(out);
    return Result();
}

Result ActionFrameSchema::decodeDelta(const std::uint8_t* data, std::size_t size, const ActionFrame* previous,
                                      ActionFrame& out, std::size_t* used) const {
    const FrameCodec codec(*this);
    BitReader r(data, size);
    const bool key = r.get(1) != 0;
    if (r.isShort()) return bad("truncated: an empty delta frame");
    if (!key && previous == nullptr) return Result::failure(RK_MISMATCH, "a delta frame without the frame before it");
    if (!key && previous->samples.size() != m_actions.size())
        return Result::failure(RK_MISMATCH, "the frame before has another action count");
    Scratch frame(m_actions.size());
    if (key) {
        for (std::size_t i = 0; i < m_actions.size(); ++i) {
            const char* why = codec.readCompact(i, r, frame[i]);
            if (r.isShort()) return bad("truncated in action " + std::to_string(i));
            if (why != nullptr) return bad("action " + std::to_string(i) + " " + why);
        }
    } else {
        for (std::size_t i = 0; i < m_actions.size(); ++i) frame[i] = previous->samples[i];
        std::size_t next = 0;
        for (;;) {
            const std::uint32_t index = r.get(m_indexBits);
            if (r.isShort()) return bad("truncated before its end mark");
            if (index == m_actions.size()) break;
            if (index > m_actions.size())
                return Result::failure(RK_OUT_OF_RANGE, "action index " + std::to_string(index) + " past the schema's " +
                                                            std::to_string(m_actions.size()));
            if (index < next)
                return Result::failure(RK_OUT_OF_RANGE, "action index " + std::to_string(index) + " out of order");
            next = index + 1;
            ActionSample& s = frame[index];
            if (codec.isPlainButton(index)) {
                s.held = !s.held;
                s.active = s.held;
                s.value = s.held ? vesk::math::Vector3(1.0f, 0.0f, 0.0f) : vesk::math::Vector3();
                continue;
            }
            const ActionSample before = s;
            const char* why = codec.readCompact(index, r, s);
            if (r.isShort()) return bad("truncated in action " + std::to_string(index));
            if (why != nullptr) return bad("action " + std::to_string(index) + " " + why);
            if (s == before) return bad("action " + std::to_string(index) + " is listed as changed but is not");
        }
    }
    if (!r.paddingClear()) return bad("padding bits set past the end mark");
    if (used != nullptr) *used = r.used();
    frame.handOver(out);
    return Result();
}

void ActionFrameSchema::writePacket(int player, std::uint32_t firstFrame, const ActionFrame* frames, std::size_t count,
                                    ActionFrameForm form, std::vector<std::uint8_t>& out) const {
    count = std::min(count, kMaxPacketFrames);
    out.push_back(kActionFrameVersion);
    out.push_back(static_cast<std::uint8_t>(form == AFF_DELTA ? AFF_DELTA : AFF_FIXED));
    out.push_back(static_cast<std::uint8_t>(player));
    out.push_back(static_cast<std::uint8_t>(count));
    putWord(out, m_hash);
    putWord(out, firstFrame);
    for (std::size_t i = 0; i < count; ++i) {
        if (form == AFF_DELTA)
            encodeDelta(frames[i], i == 0 ? nullptr : &frames[i - 1], out);
        else
            encodeFixed(frames[i], out);
    }
}

Result ActionFrameSchema::readPacket(const std::uint8_t* data, std::size_t size, Packet& out) const {
    if (size < kPacketHeaderSize)
        return bad("a packet of " + std::to_string(size) + " bytes, short of its " +
                   std::to_string(kPacketHeaderSize) + "-byte header");
    if (data[0] != kActionFrameVersion)
        return Result::failure(RK_MISMATCH, "frames of version " + std::to_string(data[0]) + ", not " +
                                                std::to_string(kActionFrameVersion));
    const std::uint32_t hash = getWord(data + 4);
    if (hash != m_hash) return Result::failure(RK_MISMATCH, "frames of another schema (hash " + std::to_string(hash) + ")");
    if (data[1] > AFF_DELTA) return Result::failure(RK_OUT_OF_RANGE, "unknown form " + std::to_string(data[1]));
    const std::size_t count = data[3];
    if (count == 0 || count > kMaxPacketFrames)
        return Result::failure(RK_OUT_OF_RANGE, "a packet of " + std::to_string(count) + " frames");
    out.player = data[2];
    out.form = static_cast<ActionFrameForm>(data[1]);
    out.firstFrame = getWord(data + 8);
    out.frames.resize(count);
    const std::uint8_t* at = data + kPacketHeaderSize;
    std::size_t left = size - kPacketHeaderSize;
    for (std::size_t i = 0; i < count; ++i) {
        Result result;
        if (out.form == AFF_FIXED) {
            result = decodeFixed(at, std::min(left, m_fixedSize), out.frames[i]);
            if (result) {
                at += m_fixedSize;
                left -= m_fixedSize;
            }
        } else {
            std::size_t used = 0;
            if (i > 0 && left > 0 && (at[0] & 1U) != 0) result = bad("a key frame past the packet's first");
            if (result) result = decodeDelta(at, left, i == 0 ? nullptr : &out.frames[i - 1], out.frames[i], &used);
            if (result) {
                at += used;
                left -= used;
            }
        }
        if (!result) {
            result.message = "frame " + std::to_string(i) + " of the packet: " + result.message;
            return result;
        }
    }
    if (left != 0) return Result::failure(RK_TOO_LONG, std::to_string(left) + " bytes past the packet's last frame");
    return Result();
}

}  // namespace input
}  // namespace vesk
