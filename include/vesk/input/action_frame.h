/// @file vesk/input/action_frame.h
/// Action frames: what one player's actions did in one update, as bytes that travel to the
/// other machines of an online game, and the schema both ends build them from.
///
/// Threads: a schema is read-only once made and may be shared between threads; frames, and the
/// calls that encode and decode them, belong to the caller's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <vesk/base/vector3.h>
#include <vesk/input/action_id.h>
#include <vesk/input/export.h>
#include <vesk/input/result.h>

namespace vesk {
namespace input {

class ActionMap;

namespace detail {
struct FrameCodec;
}  // namespace detail

/// What an action of a schema carries besides whether it holds.
/// @since 0.3
enum ActionFrameKind : int {
    AFK_BUTTON = 0,  ///< nothing more: it reads (1, 0, 0) while held
    AFK_AXIS = 1,    ///< one component, x
    AFK_2D = 2,      ///< two components, x and y (a stick, a vector of keys)
    AFK_3D = 3,      ///< three components
};

/// How a schema's frames carry values: components, and the progress of timed interactions.
/// @since 0.3
enum ActionFrameValues : int {
    /// 16 bits a component, from -1 to 1 in steps of 1/32767 (0, 1 and -1 read back exactly;
    /// values beyond are clamped, so not for mouse movement); a progress in 8 bits, in steps of 1/255.
    AFV_QUANTISED = 0,
    AFV_EXACT = 1,  ///< every component and progress as its 32-bit float, any finite value
};

/// The two encodings of a frame's payload.
/// @since 0.3
enum ActionFrameForm : int {
    /// One size for every frame of a schema (`ActionFrameSchema::getFixedSize`): what a rollback
    /// library that stores inputs as blocks of bytes takes.
    AFF_FIXED = 0,
    /// The actions that changed against a previous frame (pressed, released, value or progress
    /// changed), or every action in a key frame: a quiet player's frame is one byte.
    AFF_DELTA = 1,
};

/// One action of a schema.
/// @since 0.3
struct ActionFrameAction {
    ActionId id;                        ///< the action, compared by number
    ActionFrameKind kind = AFK_BUTTON;  ///< what its value carries
    /// Whether it carries the state of timed interactions (holds, taps, multi-taps, combos): whether
    /// one is under way, its progress, its taps or steps and whether a series began again (15 bits
    /// more in quantised frames, 39 in exact ones), so that the receiving end tells the
    /// same started, progressed and cancelled phases. An action bound to one needs it.
    bool timed = false;
};

/// One action in one frame: what the receiving end's conditions yield for it.
/// @since 0.3
struct ActionSample {
    bool held = false;  ///< whether it held (fired) in the update
    /// Whether it was active: held, or a timed interaction under way; carried by timed actions only
    /// (the others are active while held).
    bool active = false;
    vesk::math::Vector3 value;  ///< the value while held; (0, 0, 0) otherwise
    float progress = 0.0f;      ///< as `ActionState::progress`; carried by timed actions only
    /// The taps of a multi-tap, or with `steps` set the steps of a combo, under way; 0 to 15 (more
    /// are carried as 15). Carried by timed actions only.
    std::uint8_t count = 0;
    bool steps = false;  ///< whether `count` counts a combo's steps rather than taps
    /// Whether a series (taps, steps) was broken and begun again in the update, so that its stretch
    /// ended and a new one started; active and not held only. Carried by timed actions only.
    bool begunAgain = false;

    /// Every field equal.
    bool operator==(const ActionSample& other) const {
        return held == other.held && active == other.active && value == other.value && progress == other.progress &&
               count == other.count && steps == other.steps && begunAgain == other.begunAgain;
    }
    /// Some field differs.
    bool operator!=(const ActionSample& other) const { return !(*this == other); }
};

/// What a player's actions did in one update: one sample per action of its schema, in the
/// schema's order. A plain value.
/// @since 0.3
struct ActionFrame {
    std::vector<ActionSample> samples;  ///< one per action of the schema, in its order

    /// Same samples.
    bool operator==(const ActionFrame& other) const { return samples == other.samples; }
    /// Some sample differs.
    bool operator!=(const ActionFrame& other) const { return samples != other.samples; }
};

/// The version of the frame and packet encodings that this library writes and reads. It changes
/// whenever the bytes of either do, and is part of every schema's hash.
/// @since 0.3
constexpr std::uint8_t kActionFrameVersion = 1;

/// The actions a frame carries, in order, and how: what both ends of a game build from the same
/// action list and compare by `getHash`.
///
/// Every encoding is bit-exact on every compiler and machine: bytes in a fixed order (little-endian
/// fields, bits from the lowest up), values quantised by integer arithmetic on finite floats or
/// copied as their IEEE bits. The frame number, schema hash and version travel outside the payload,
/// in a packet's header (`writePacket`).
/// @since 0.3
class VESK_INPUT_API ActionFrameSchema {
public:
    /// The most actions a schema takes.
    static constexpr std::size_t kMaxActions = 1024;
    /// The most frames one packet carries.
    static constexpr std::size_t kMaxPacketFrames = 64;
    /// The bytes of a packet's header: version, form, player, frame count, schema hash, first frame.
    static constexpr std::size_t kPacketHeaderSize = 12;

    /// An empty schema (no actions).
    ActionFrameSchema();
    /// A schema of `actions`, in that order, with values carried as `values` says. An action
    /// number given twice, or actions past `kMaxActions`, are left out (the first kept); a kind
    /// outside the enumeration counts as `AFK_BUTTON`.
    explicit ActionFrameSchema(const std::vector<ActionFrameAction>& actions, ActionFrameValues values = AFV_QUANTISED);

    /// The actions, in frame order.
    const std::vector<ActionFrameAction>& getActions() const { return m_actions; }
    /// How values are carried.
    ActionFrameValues getValues() const { return m_values; }
    /// The index of the action numbered as `id` in frame order; -1 when the schema has none.
    int indexOf(const ActionId& id) const;
    /// A hash of the encoding version, the value rule and every action's number, name, kind and
    /// timed flag, in order: equal on both ends when their schemas are. FNV-1a, 32 bits.
    std::uint32_t getHash() const { return m_hash; }
    /// The bytes of every fixed-size payload of this schema.
    std::size_t getFixedSize() const { return m_fixedSize; }
    /// The most bytes a delta payload of this schema takes: a key frame, or a delta that lists every
    /// action, whichever is longer.
    std::size_t getMaxDeltaSize() const { return m_maxDeltaSize; }

    /// A frame of every action released: what a player who has sent nothing does.
    ActionFrame makeFrame() const;
    /// The states of the schema's actions in `map`'s last update (`ActionMap::getState`), as the
    /// encoding carries them: a button's value is (1, 0, 0) while held, values and progress are
    /// quantised as the schema says, taps and steps past 15 are 15. The frame encodes and decodes
    /// to itself, so that the sender simulates with exactly what the others receive.
    ActionFrame capture(const ActionMap& map) const;
    /// `frame` as the encoding carries it (see `capture`); a frame with the wrong sample count is
    /// cut or filled with released samples.
    void normalise(ActionFrame& frame) const;

    /// Appends the fixed-size payload of `frame` (normalised as it is written) to `out`.
    void encodeFixed(const ActionFrame& frame, std::vector<std::uint8_t>& out) const;
    /// Appends the delta payload of `frame` against `previous` to `out`; a key frame, carrying
    /// every action, when `previous` is null.
    void encodeDelta(const ActionFrame& frame, const ActionFrame* previous, std::vector<std::uint8_t>& out) const;

    /// Reads a fixed-size payload of exactly `size` bytes into `out`. Refuses, leaving `out` as it
    /// was, a payload of another size (`RK_BAD_INPUT` shorter, `RK_TOO_LONG` longer) and one that no
    /// frame encodes to (`RK_BAD_INPUT`: a value on a released action, a quantised component of
    /// -32768, a float that is not finite, padding bits set): every payload it takes encodes again
    /// to the same bytes.
    Result decodeFixed(const std::uint8_t* data, std::size_t size, ActionFrame& out) const;
    /// Reads a delta payload that begins at `data` and ends within `size` bytes against `previous`
    /// (null for none; a frame as the encoding carries it: decoded, captured or normalised) into `out`; `used`, when
    /// not null, receives its length. Refuses, leaving `out` as it was: a payload that ends past `size`
    /// (`RK_BAD_INPUT`, "truncated"), an action index past the schema or not in ascending order (`RK_OUT_OF_RANGE`), a
    /// delta without a previous frame
    /// (`RK_MISMATCH`), and what `decodeFixed` refuses. Bytes past the payload are the caller's.
    Result decodeDelta(const std::uint8_t* data, std::size_t size, const ActionFrame* previous, ActionFrame& out,
                       std::size_t* used = nullptr) const;

    /// Appends a packet to `out`: a header with the version, the form, `player` (0 to 255), the frame
    /// count, the schema's hash and `firstFrame`, then the payload of each of `frames` (numbered
    /// from `firstFrame` on; at most `kMaxPacketFrames`, the rest left out). In `AFF_DELTA` the first
    /// frame is a key frame and each other a delta against the one before it, so that every packet
    /// reads alone.
    void writePacket(int player, std::uint32_t firstFrame, const ActionFrame* frames, std::size_t count,
                     ActionFrameForm form, std::vector<std::uint8_t>& out) const;

    /// What `readPacket` found.
    struct Packet {
        int player = 0;                    ///< the sender's player number
        std::uint32_t firstFrame = 0;      ///< the number of `frames[0]`; the others follow it
        ActionFrameForm form = AFF_FIXED;  ///< how the payloads were encoded
        std::vector<ActionFrame> frames;   ///< at most `kMaxPacketFrames`
    };
    /// Reads a packet of exactly `size` bytes. Refuses, with `out` unspecified: another version or
    /// schema hash (`RK_MISMATCH`), an unknown form, a count of 0 or past `kMaxPacketFrames`
    /// (`RK_OUT_OF_RANGE`), a header or payload cut short or a delta packet's key frame past its first
    /// (`RK_BAD_INPUT`), bytes past the last
    /// payload (`RK_TOO_LONG`), and every payload that the decoders refuse. Allocates at most
    /// `kMaxPacketFrames` frames of the schema, whatever the bytes say.
    Result readPacket(const std::uint8_t* data, std::size_t size, Packet& out) const;

private:
    friend struct detail::FrameCodec;

    std::vector<ActionFrameAction> m_actions;
    std::vector<unsigned char> m_codes;  // per action: its components (0 to 3), 4 when timed
    ActionFrameValues m_values;
    std::uint32_t m_hash;
    std::size_t m_fixedSize;
    std::size_t m_maxDeltaSize;
    unsigned m_indexBits;  // of a delta's action index, with room for the end mark
};

}  // namespace input
}  // namespace vesk
