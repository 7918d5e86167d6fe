// Action frames as bytes: the schema's layout, the fixed and delta payloads and packets.
#include <vesk/input/action_frame.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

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

// A sample as the encoding carries it, in the words it is written with. Two samples are equal once
// made canonical exactly when their words are, so the encoders compare and write these and never
// make a canonical copy of a sample.
struct SampleWords {
    std::uint32_t component[3] = {0, 0, 0};  // clear past the action's components, and while released
    std::uint32_t progress = 0;              // clear unless active and not held
    bool held = false;
    bool active = false;  // timed actions only
    bool steps = false;
    bool begunAgain = false;
    std::uint8_t count = 0;

    bool operator==(const SampleWords& other) const {
        return component[0] == other.component[0] && component[1] == other.component[1] &&
               component[2] == other.component[2] && progress == other.progress && held == other.held &&
               active == other.active && steps == other.steps && begunAgain == other.begunAgain && count == other.count;
    }
};

// How a value rule turns components and progress into words and back.
template <bool kExact>
struct ValueRule {
    static constexpr unsigned kComponentBits = kExact ? 32 : 16;
    static constexpr unsigned kProgressBits = kExact ? 32 : 8;

    static std::uint32_t componentWord(float value) {
        if (kExact) return bitsOf(finiteOrZero(value));
        return static_cast<std::uint32_t>(quantise(finiteOrZero(value))) & 0xFFFFU;
    }
    // False for a word that no normalised value writes.
    static bool readComponent(std::uint32_t word, float& value) {
        if (kExact) {
            value = floatOf(word);
            return std::isfinite(value) && word != kNegativeZero;
        }
        const auto q = static_cast<std::int32_t>(word >= 0x8000U ? static_cast<std::int64_t>(word) - 0x10000 : word);
        value = dequantise(q);
        return q >= -kQuantum;
    }
    // Of a progress in 0 to 1, not -0.
    static std::uint32_t progressWord(float progress) { return kExact ? bitsOf(progress) : quantiseProgress(progress); }
    static bool readProgress(std::uint32_t word, float& progress) {
        if (!kExact) {
            progress = dequantiseProgress(word);
            return word <= kProgressSteps;
        }
        progress = floatOf(word);
        return progress >= 0.0f && progress <= 1.0f && word != kNegativeZero;
    }
};

// A sample as a decoder reads it, in scalars, until it is stored where it goes: a sample built
// aside and copied would be read back before its narrow stores are done, and stall.
struct DecodedSample {
    bool held = false;
    bool active = false;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float progress = 0.0f;
    std::uint32_t tail = 0;  // steps, count and begun again, as the layouts carry them

    [[gnu::always_inline]] bool steps() const { return (tail & 1U) != 0; }
    [[gnu::always_inline]] std::uint8_t count() const { return static_cast<std::uint8_t>(tail >> 1 & kMaxCount); }
    [[gnu::always_inline]] bool begunAgain() const { return (tail >> (1 + kCountBits)) != 0; }

    [[gnu::always_inline]] void storeIn(ActionSample& out) const {
        out.held = held;
        out.active = active;
        out.value = vesk::math::Vector3(x, y, z);
        out.progress = progress;
        out.steps = steps();
        out.count = count();
        out.begunAgain = begunAgain();
    }
    // Whether it is `s`, field for field. The flags are compared as one word made in registers, so
    // that no narrow field is stored and read back wider.
    [[gnu::always_inline]] bool isSample(const ActionSample& s) const {
        const std::uint32_t flags = (held ? 1U : 0U) | (active ? 2U : 0U) | tail << 2;
        const std::uint32_t theirs = (s.held ? 1U : 0U) | (s.active ? 2U : 0U) | (s.steps ? 4U : 0U) |
                                     static_cast<std::uint32_t>(s.count) << 3 |
                                     (s.begunAgain ? 1U : 0U) << (3 + kCountBits);
        return flags == theirs && x == s.value.x && y == s.value.y && z == s.value.z && progress == s.progress;
    }
};

// One kind of action under one value rule: what it writes and reads, field by field, with the
// layout known when compiled, so that no field is a loop or a test of the schema.
template <bool kExact, unsigned kComponents, bool kTimed>
struct ActionCodec {
    using Rule = ValueRule<kExact>;
    static constexpr unsigned kTailBits = 2 + kCountBits;  // steps, count, begun again

    // The words of the sample that `normalise` makes of `s`, worked out from it in place.
    [[gnu::always_inline]] static SampleWords wordsOf(const ActionSample& s) {
        SampleWords w;
        w.held = s.held;
        if (s.held) {
            if (kComponents > 0) w.component[0] = Rule::componentWord(s.value.x);
            if (kComponents > 1) w.component[1] = Rule::componentWord(s.value.y);
            if (kComponents > 2) w.component[2] = Rule::componentWord(s.value.z);
        }
        if (!kTimed || !(s.active || s.held)) return w;
        w.active = true;
        w.count = std::min(s.count, kMaxCount);
        w.steps = w.count > 0 && s.steps;
        if (s.held) return w;
        const float p = std::isfinite(s.progress) ? std::clamp(s.progress, 0.0f, 1.0f) : 0.0f;
        w.progress = Rule::progressWord(p == 0.0f ? 0.0f : p);
        w.begunAgain = s.begunAgain;
        return w;
    }

    [[gnu::always_inline]] static std::uint32_t tailOf(const SampleWords& s) {
        return (s.steps ? 1U : 0U) | static_cast<std::uint32_t>(s.count) << 1 |
               (s.begunAgain ? 1U : 0U) << (1 + kCountBits);
    }

    // The fixed layout: every field, clear where the sample has nothing.
    [[gnu::always_inline]] static void writeFixed(const SampleWords& s, BitWriter& w) {
        w.put(s.held ? 1 : 0, 1);
        for (unsigned c = 0; c < kComponents; ++c) w.put(s.component[c], Rule::kComponentBits);
        if (!kTimed) return;
        w.put(s.active ? 1 : 0, 1);
        w.put(s.progress, Rule::kProgressBits);
        w.put(tailOf(s), kTailBits);
    }

    // The compact layout of delta payloads: only the fields the sample has.
    [[gnu::always_inline]] static void writeCompact(const SampleWords& s, BitWriter& w) {
        w.put(s.held ? 1 : 0, 1);
        if (s.held)
            for (unsigned c = 0; c < kComponents; ++c) w.put(s.component[c], Rule::kComponentBits);
        if (!kTimed) return;
        if (s.held) {
            w.put(tailOf(s), kTailBits - 1);  // no series begins again while held
            return;
        }
        w.put(s.active ? 1 : 0, 1);
        if (!s.active) return;
        w.put(s.progress, Rule::kProgressBits);
        w.put(tailOf(s), kTailBits);
    }

    // Reads the components of a held action; false for a word that no value writes.
    [[gnu::always_inline]] static bool readValue(BitReader& r, DecodedSample& d) {
        if (kComponents == 0) d.x = 1.0f;
        bool right = true;
        if (kComponents > 0) right = Rule::readComponent(r.get(Rule::kComponentBits), d.x);
        if (kComponents > 1 && right) right = Rule::readComponent(r.get(Rule::kComponentBits), d.y);
        if (kComponents > 2 && right) right = Rule::readComponent(r.get(Rule::kComponentBits), d.z);
        return right;
    }

    // Null, or what is wrong with the action's bits.
    [[gnu::always_inline]] static const char* readFixed(BitReader& r, DecodedSample& d) {
        d.held = d.active = r.get(1) != 0;
        if (d.held) {
            if (!readValue(r, d)) return "carries a value that no frame encodes to";
        } else {
            std::uint32_t any = 0;
            for (unsigned c = 0; c < kComponents; ++c) any |= r.get(Rule::kComponentBits);
            if (any != 0) return "is released but carries a value";
        }
        if (!kTimed) return nullptr;
        d.active = r.get(1) != 0;
        const std::uint32_t progressCode = r.get(Rule::kProgressBits);
        d.tail = r.get(kTailBits);
        const bool steps = (d.tail & 1U) != 0;
        const std::uint32_t count = d.tail >> 1 & kMaxCount;
        const bool begunAgain = (d.tail >> (1 + kCountBits)) != 0;
        if (d.held && !d.active) return "is held but not active";
        if (begunAgain && (d.held || !d.active)) return "began a series again while held or inactive";
        if (!d.active && (progressCode != 0 || steps || count != 0)) return "is inactive but carries progress";
        if (d.held && progressCode != 0) return "is held but carries progress";
        if (d.held) d.progress = 1.0f;
        if (d.active && !d.held && !Rule::readProgress(progressCode, d.progress))
            return "carries a progress outside 0 to 1";
        if (count == 0 && steps) return "counts no steps";
        return nullptr;
    }

    // As `readFixed`, for the compact layout; the fields are read in their order and the first
    // wrong one ends the read, so that a payload cut short inside an action is told as such.
    [[gnu::always_inline]] static const char* readCompact(BitReader& r, DecodedSample& d) {
        d.held = d.active = r.get(1) != 0;
        if (d.held && !readValue(r, d)) return "carries a value that no frame encodes to";
        if (!kTimed) return nullptr;
        if (d.held) {
            d.progress = 1.0f;
            d.tail = r.get(kTailBits - 1);
        } else {
            if (r.get(1) == 0) return nullptr;
            d.active = true;
            if (!Rule::readProgress(r.get(Rule::kProgressBits), d.progress)) return "carries a progress outside 0 to 1";
            d.tail = r.get(kTailBits);
        }
        if ((d.tail >> 1 & kMaxCount) == 0 && (d.tail & 1U) != 0) return "counts no steps";
        return nullptr;
    }
};

// Calls `f` with the codec of an action's code (its components, 4 when timed).
template <bool kExact, typename F>
[[gnu::always_inline]] inline decltype(auto) withCodec(unsigned code, F&& f) {
    switch (code) {
        case 0:
            return f(ActionCodec<kExact, 0, false>());
        case 1:
            return f(ActionCodec<kExact, 1, false>());
        case 2:
            return f(ActionCodec<kExact, 2, false>());
        case 3:
            return f(ActionCodec<kExact, 3, false>());
        case 4:
            return f(ActionCodec<kExact, 0, true>());
        case 5:
            return f(ActionCodec<kExact, 1, true>());
        case 6:
            return f(ActionCodec<kExact, 2, true>());
        default:
            return f(ActionCodec<kExact, 3, true>());
    }
}

// Where a fixed or key frame is read before it is handed over, so that a refused payload leaves
// the caller's frame as it was: on the stack, and not initialised, for the schemas games have, so
// that a decode allocates nothing once the caller's frame has its size. Each sample is written
// whole before it is read.
class Scratch {
public:
    explicit Scratch(std::size_t size) {
        if (size > kOnStack) {
            m_heap.resize(size);
            m_data = m_heap.data();
        } else {
            m_data = m_stack.at;
        }
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ActionSample* data() { return m_data; }
    // The first `count` samples, as a frame of that many.
    void handOver(ActionFrame& out, std::size_t count) const { out.samples.assign(m_data, m_data + count); }

private:
    static constexpr std::size_t kOnStack = 64;
    // A union's members are not constructed unless its constructor says so.
    union Samples {
        Samples() {}  // NOLINT(modernize-use-equals-default): `= default` would construct the samples
        ActionSample at[kOnStack];
    };
    Samples m_stack;
    std::vector<ActionSample> m_heap;
    ActionSample* m_data = nullptr;
};

// A delta's changes as read, until they are applied: the index of each, and what a changed action
// other than a plain button reads. On the stack, and not initialised, for the schemas games have.
class ChangeList {
public:
    explicit ChangeList(std::size_t actions) {
        if (actions > kOnStack) {
            m_heapIndexes.resize(actions);
            m_heapSamples.resize(actions);
            m_indexes = m_heapIndexes.data();
            m_samples = m_heapSamples.data();
        } else {
            m_indexes = m_stackIndexes;
            m_samples = m_stack.at;
        }
    }
    ChangeList(const ChangeList&) = delete;
    ChangeList& operator=(const ChangeList&) = delete;
    std::uint16_t* indexes() { return m_indexes; }
    DecodedSample* samples() { return m_samples; }
    std::size_t getCount() const { return m_count; }
    void setCount(std::size_t count) { m_count = count; }

private:
    static constexpr std::size_t kOnStack = 64;
    union Samples {
        Samples() {}  // NOLINT(modernize-use-equals-default): `= default` would construct the samples
        DecodedSample at[kOnStack];
    };
    std::uint16_t m_stackIndexes[kOnStack];
    Samples m_stack;
    std::vector<std::uint16_t> m_heapIndexes;
    std::vector<DecodedSample> m_heapSamples;
    std::uint16_t* m_indexes = nullptr;
    DecodedSample* m_samples = nullptr;
    std::size_t m_count = 0;
};

// What a decoder's loop found wrong, made into a `Result` outside it, so that the loop makes no
// string and keeps its reader in registers.
enum DecodeFault : int {
    DF_NONE = 0,         ///< nothing: `used` is the payload's length
    DF_NO_END_MARK = 1,  ///< a delta's bytes end before its end mark
    DF_INDEX_PAST = 2,   ///< a delta lists an index past the schema
    DF_INDEX_ORDER = 3,  ///< a delta lists indexes out of order
    DF_TRUNCATED = 4,    ///< the bytes end inside an action
    DF_ACTION = 5,       ///< an action's bits are wrong, as `why` says
    DF_UNCHANGED = 6,    ///< a delta lists an action as changed that is not
    DF_PADDING = 7,      ///< bits set past the payload's last
};

struct DecodeReport {
    DecodeFault fault = DF_NONE;
    std::size_t at = 0;         // the action, or the index read
    const char* why = nullptr;  // with DF_ACTION
    std::size_t used = 0;
};

// The report as the decoders' callers read it; `last` says what the padding follows.
Result toldOf(const DecodeReport& report, std::size_t actions, const char* last) {
    const std::string at = std::to_string(report.at);
    switch (report.fault) {
        case DF_NONE:
            return Result();
        case DF_NO_END_MARK:
            return bad("truncated before its end mark");
        case DF_INDEX_PAST:
            return Result::failure(RK_OUT_OF_RANGE,
                                   "action index " + at + " past the schema's " + std::to_string(actions));
        case DF_INDEX_ORDER:
            return Result::failure(RK_OUT_OF_RANGE, "action index " + at + " out of order");
        case DF_TRUNCATED:
            return bad("truncated in action " + at);
        case DF_ACTION:
            return bad("action " + at + " " + report.why);
        case DF_UNCHANGED:
            return bad("action " + at + " is listed as changed but is not");
        default:
            return bad(std::string("padding bits set past ") + last);
    }
}

}  // namespace

namespace detail {

// The schema's private helpers, kept out of its header: the hot loops, made once for each value rule.
struct FrameCodec {
    static void normalise(const ActionFrameSchema& schema, std::size_t index, ActionSample& s) {
        const unsigned components = schema.m_codes[index] & 3U;
        const bool exact = schema.m_values == AFV_EXACT;
        vesk::math::Vector3 value;
        if (s.held) {
            if (components == 0) value = vesk::math::Vector3(1.0f, 0.0f, 0.0f);
            const float given[3] = {s.value.x, s.value.y, s.value.z};
            float made[3] = {0.0f, 0.0f, 0.0f};
            for (unsigned c = 0; c < components; ++c) {
                float v = finiteOrZero(given[c]);
                if (!exact) v = dequantise(quantise(v));
                made[c] = finiteOrZero(v);
            }
            if (components > 0) value = vesk::math::Vector3(made[0], made[1], made[2]);
        }
        s.value = value;
        if ((schema.m_codes[index] & 4U) == 0 || !(s.active || s.held)) {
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

    // Writes from `at` on; the end of what it wrote.
    template <bool kExact>
    static std::uint8_t* encodeFixed(const ActionFrameSchema& schema, const ActionFrame& frame, std::uint8_t* at) {
        BitWriter w(at);
        const std::size_t actions = schema.m_codes.size();
        const std::size_t given = std::min(frame.samples.size(), actions);
        const unsigned char* codes = schema.m_codes.data();
        const ActionSample* samples = frame.samples.data();
        for (std::size_t i = 0; i < given; ++i) {
            withCodec<kExact>(
                codes[i], [&](auto codec)
                              __attribute__((always_inline)) { codec.writeFixed(codec.wordsOf(samples[i]), w); });
        }
        for (std::size_t i = given; i < actions; ++i)
            withCodec<kExact>(
                codes[i], [&](auto codec) __attribute__((always_inline)) { codec.writeFixed(SampleWords(), w); });
        return w.finish();
    }

    template <bool kExact>
    static std::uint8_t* encodeDelta(const ActionFrameSchema& schema, const ActionFrame& frame,
                                     const ActionFrame* previous, std::uint8_t* at) {
        BitWriter w(at);
        const std::size_t actions = schema.m_codes.size();
        const unsigned char* codes = schema.m_codes.data();
        const ActionSample released;
        const ActionSample* samples = frame.samples.data();
        const std::size_t given = frame.samples.size();
        w.put(previous == nullptr ? 1 : 0, 1);
        if (previous == nullptr) {
            for (std::size_t i = 0; i < actions; ++i) {
                const ActionSample& raw = i < given ? samples[i] : released;
                withCodec<kExact>(
                    codes[i], [&](auto codec)
                                  __attribute__((always_inline)) { codec.writeCompact(codec.wordsOf(raw), w); });
            }
            return w.finish();
        }
        const ActionSample* previousSamples = previous->samples.data();
        const std::size_t previousGiven = previous->samples.size();
        for (std::size_t i = 0; i < actions; ++i) {
            const ActionSample& raw = i < given ? samples[i] : released;
            // Most actions are as they were: equal as given is equal as carried.
            if (i < previousGiven && raw == previousSamples[i]) continue;
            const ActionSample& before = i < previousGiven ? previousSamples[i] : released;
            withCodec<kExact>(
                codes[i], [&](auto codec) __attribute__((always_inline)) {
                    using Codec = decltype(codec);
                    // A plain button's change is its index alone.
                    if constexpr (std::is_same<Codec, ActionCodec<kExact, 0, false>>::value) {
                        if (raw.held != before.held) w.put(static_cast<std::uint32_t>(i), schema.m_indexBits);
                    } else {
                        const SampleWords words = codec.wordsOf(raw);
                        if (words == codec.wordsOf(before)) return;
                        w.put(static_cast<std::uint32_t>(i), schema.m_indexBits);
                        codec.writeCompact(words, w);
                    }
                });
        }
        w.put(static_cast<std::uint32_t>(actions), schema.m_indexBits);
        return w.finish();
    }

    // Reads every action of a fixed payload (`compact` false) or of a key frame, whose first bit
    // is skipped, into `out`.
    template <bool kExact, bool kCompact>
    static DecodeReport decodeAll(const ActionFrameSchema& schema, const std::uint8_t* data, std::size_t size,
                                  ActionSample* out) {
        BitReader r(data, size);
        if (kCompact) r.get(1);
        DecodeReport report;
        const std::size_t actions = schema.m_codes.size();
        const unsigned char* codes = schema.m_codes.data();
        for (std::size_t i = 0; i < actions; ++i) {
            DecodedSample d;
            const char* why = withCodec<kExact>(
                codes[i], [&](auto codec) __attribute__((always_inline)) {
                    return kCompact ? codec.readCompact(r, d) : codec.readFixed(r, d);
                });
            if (r.isShort() || why != nullptr) {
                report.fault = r.isShort() ? DF_TRUNCATED : DF_ACTION;
                report.at = i;
                report.why = why;
                return report;
            }
            d.storeIn(out[i]);
        }
        if (!r.paddingClear()) report.fault = DF_PADDING;
        report.used = r.used();
        return report;
    }

    // Reads a delta payload's list of changes, checked against `before`, into `changes`: the
    // caller's frame is changed only once the whole list is known to be right, and no copy of the
    // frame is made aside.
    template <bool kExact>
    static DecodeReport readChanges(const ActionFrameSchema& schema, const std::uint8_t* data, std::size_t size,
                                    const ActionSample* before, ChangeList& changes) {
        BitReader r(data, size);
        r.get(1);
        DecodeReport report;
        const std::size_t actions = schema.m_codes.size();
        const unsigned char* codes = schema.m_codes.data();
        std::uint16_t* indexes = changes.indexes();
        DecodedSample* samples = changes.samples();
        std::size_t count = 0;
        for (std::size_t next = 0;; ++count) {
            const std::uint32_t index = r.get(schema.m_indexBits);
            report.at = index;
            if (r.isShort()) {
                report.fault = DF_NO_END_MARK;
                return report;
            }
            if (index == actions) break;
            if (index > actions || index < next) {
                report.fault = index > actions ? DF_INDEX_PAST : DF_INDEX_ORDER;
                return report;
            }
            next = index + 1;
            indexes[count] = static_cast<std::uint16_t>(index);
            // A plain button's listing is its change.
            if (codes[index] == 0) continue;
            DecodedSample d;
            const char* why = withCodec<kExact>(
                codes[index], [&](auto codec) __attribute__((always_inline)) { return codec.readCompact(r, d); });
            if (r.isShort() || why != nullptr || d.isSample(before[index])) {
                report.fault = r.isShort() ? DF_TRUNCATED : why != nullptr ? DF_ACTION : DF_UNCHANGED;
                report.why = why;
                return report;
            }
            samples[count] = d;
        }
        changes.setCount(count);
        if (!r.paddingClear()) report.fault = DF_PADDING;
        report.used = r.used();
        return report;
    }

    // Applies the changes that `readChanges` took to `out`, which holds the previous frame.
    static void applyChanges(const ActionFrameSchema& schema, ChangeList& changes, ActionSample* out) {
        const unsigned char* codes = schema.m_codes.data();
        const std::uint16_t* indexes = changes.indexes();
        const DecodedSample* samples = changes.samples();
        for (std::size_t i = 0; i < changes.getCount(); ++i) {
            ActionSample& s = out[indexes[i]];
            if (codes[indexes[i]] != 0) {
                samples[i].storeIn(s);
                continue;
            }
            const bool held = !s.held;
            s.held = held;
            s.active = held;
            s.value = vesk::math::Vector3(held ? 1.0f : 0.0f, 0.0f, 0.0f);
        }
    }
};

}  // namespace detail

using detail::FrameCodec;

ActionFrameSchema::ActionFrameSchema() : ActionFrameSchema(std::vector<ActionFrameAction>()) {}

ActionFrameSchema::ActionFrameSchema(const std::vector<ActionFrameAction>& actions, ActionFrameValues values)
    : m_values(values == AFV_EXACT ? AFV_EXACT : AFV_QUANTISED),
      m_hash(2166136261U),
      m_fixedSize(0),
      m_maxDeltaSize(0),
      m_indexBits(0) {
    for (const ActionFrameAction& action : actions) {
        if (m_actions.size() == kMaxActions) break;
        if (indexOf(action.id) >= 0) continue;
        ActionFrameAction kept = action;
        if (kept.kind < AFK_BUTTON || kept.kind > AFK_3D) kept.kind = AFK_BUTTON;
        m_actions.push_back(kept);
        m_codes.push_back(static_cast<unsigned char>(kept.kind | (kept.timed ? 4 : 0)));
    }
    const unsigned componentBits = m_values == AFV_EXACT ? 32 : 16;
    const unsigned progressBits = m_values == AFV_EXACT ? 32 : 8;
    std::size_t fixedBits = 0;
    std::size_t keyBits = 1;
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        const std::size_t valueBits = 1 + (m_codes[i] & 3U) * componentBits;
        const std::size_t timedBits = m_actions[i].timed ? 1 + progressBits + 1 + kCountBits + 1 : 0;
        fixedBits += valueBits + timedBits;
        keyBits += valueBits + timedBits;
    }
    while ((std::size_t{1} << m_indexBits) <= m_actions.size()) ++m_indexBits;
    // A delta that lists every action may pass a key frame by its indexes.
    std::size_t listBits = 1 + m_indexBits;
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        const bool plain = m_codes[i] == 0;
        listBits += m_indexBits + (plain ? 0
                                         : 1 + (m_codes[i] & 3U) * componentBits +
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
    for (std::size_t i = 0; i < m_actions.size(); ++i) FrameCodec::normalise(*this, i, frame.samples[i]);
}

void ActionFrameSchema::encodeFixed(const ActionFrame& frame, std::vector<std::uint8_t>& out) const {
    const std::size_t start = out.size();
    out.resize(start + m_fixedSize);
    if (m_values == AFV_EXACT)
        FrameCodec::encodeFixed<true>(*this, frame, out.data() + start);
    else
        FrameCodec::encodeFixed<false>(*this, frame, out.data() + start);
}

void ActionFrameSchema::encodeDelta(const ActionFrame& frame, const ActionFrame* previous,
                                    std::vector<std::uint8_t>& out) const {
    const std::size_t start = out.size();
    out.resize(start + m_maxDeltaSize);
    const std::uint8_t* end = m_values == AFV_EXACT
                                  ? FrameCodec::encodeDelta<true>(*this, frame, previous, out.data() + start)
                                  : FrameCodec::encodeDelta<false>(*this, frame, previous, out.data() + start);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

Result ActionFrameSchema::decodeFixed(const std::uint8_t* data, std::size_t size, ActionFrame& out) const {
    if (size < m_fixedSize)
        return bad("a fixed frame of " + std::to_string(size) + " bytes, short of " + std::to_string(m_fixedSize));
    if (size > m_fixedSize)
        return Result::failure(
            RK_TOO_LONG, "a fixed frame of " + std::to_string(size) + " bytes, past " + std::to_string(m_fixedSize));
    Scratch frame(m_actions.size());
    const DecodeReport report = m_values == AFV_EXACT
                                    ? FrameCodec::decodeAll<true, false>(*this, data, size, frame.data())
                                    : FrameCodec::decodeAll<false, false>(*this, data, size, frame.data());
    if (report.fault != DF_NONE) return toldOf(report, m_actions.size(), "the last action");
    frame.handOver(out, m_actions.size());
    return Result();
}

Result ActionFrameSchema::decodeDelta(const std::uint8_t* data, std::size_t size, const ActionFrame* previous,
                                      ActionFrame& out, std::size_t* used) const {
    if (size == 0) return bad("truncated: an empty delta frame");
    const bool key = (data[0] & 1U) != 0;
    if (!key && previous == nullptr) return Result::failure(RK_MISMATCH, "a delta frame without the frame before it");
    if (!key && previous->samples.size() != m_actions.size())
        return Result::failure(RK_MISMATCH, "the frame before has another action count");
    const bool exact = m_values == AFV_EXACT;
    if (key) {
        Scratch frame(m_actions.size());
        const DecodeReport report = exact ? FrameCodec::decodeAll<true, true>(*this, data, size, frame.data())
                                          : FrameCodec::decodeAll<false, true>(*this, data, size, frame.data());
        if (report.fault != DF_NONE) return toldOf(report, m_actions.size(), "the end mark");
        if (used != nullptr) *used = report.used;
        frame.handOver(out, m_actions.size());
        return Result();
    }
    ChangeList changes(m_actions.size());
    const DecodeReport report =
        exact ? FrameCodec::readChanges<true>(*this, data, size, previous->samples.data(), changes)
              : FrameCodec::readChanges<false>(*this, data, size, previous->samples.data(), changes);
    if (report.fault != DF_NONE) return toldOf(report, m_actions.size(), "the end mark");
    if (used != nullptr) *used = report.used;
    if (&out != previous) out.samples = previous->samples;
    FrameCodec::applyChanges(*this, changes, out.samples.data());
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
        return bad("a packet of " + std::to_string(size) + " bytes, short of its " + std::to_string(kPacketHeaderSize) +
                   "-byte header");
    if (data[0] != kActionFrameVersion)
        return Result::failure(RK_MISMATCH, "frames of version " + std::to_string(data[0]) + ", not " +
                                                std::to_string(kActionFrameVersion));
    const std::uint32_t hash = getWord(data + 4);
    if (hash != m_hash)
        return Result::failure(RK_MISMATCH, "frames of another schema (hash " + std::to_string(hash) + ")");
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
