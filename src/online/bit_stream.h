// Bits written and read from the lowest of each byte up, bytes in order: the one layout of every
// frame, whatever the machine's byte order. Both sides move whole words between memory and a
// 64-bit accumulator, so that a field costs a shift and an or rather than a call per byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vesk {
namespace input {
namespace detail {

// Little-endian loads and stores by bytes: compilers make one move of each on the machines that
// are little-endian, and the bytes are the same on the others.
inline void storeWord(std::uint8_t* at, std::uint32_t word) {
    at[0] = static_cast<std::uint8_t>(word);
    at[1] = static_cast<std::uint8_t>(word >> 8);
    at[2] = static_cast<std::uint8_t>(word >> 16);
    at[3] = static_cast<std::uint8_t>(word >> 24);
}

inline std::uint64_t loadLong(const std::uint8_t* at) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::uint64_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
#else
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | at[i];
    return value;
#endif
}

// Writes into room the caller has made: at most as many bytes as the bits put, rounded up.
class BitWriter {
public:
    explicit BitWriter(std::uint8_t* out) : m_at(out) {}

    // `bits` is at most 32; bits of `value` above them must be clear.
    [[gnu::always_inline]] void put(std::uint32_t value, unsigned bits) {
        m_acc |= static_cast<std::uint64_t>(value) << m_count;
        m_count += bits;
        if (m_count >= 32) {
            storeWord(m_at, static_cast<std::uint32_t>(m_acc));
            m_at += 4;
            m_acc >>= 32;
            m_count -= 32;
        }
    }
    // Pads the last byte with clear bits; the end of what was written.
    std::uint8_t* finish() {
        for (; m_count > 0; m_count = m_count > 8 ? m_count - 8 : 0) {
            *m_at++ = static_cast<std::uint8_t>(m_acc);
            m_acc >>= 8;
        }
        return m_at;
    }

private:
    std::uint8_t* m_at;
    std::uint64_t m_acc = 0;
    unsigned m_count = 0;
};

// Never reads past its bytes: a read beyond them yields 0 and marks the reader short.
class BitReader {
public:
    BitReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    // `bits` is at most 32.
    [[gnu::always_inline]] std::uint32_t get(unsigned bits) {
        if (m_count < bits) {
            refill();
            if (m_count < bits) {
                m_short = true;
                return 0;
            }
        }
        const auto value = static_cast<std::uint32_t>(m_acc & ((std::uint64_t{1} << bits) - 1));
        m_acc >>= bits;
        m_count -= bits;
        return value;
    }
    bool isShort() const { return m_short; }
    // Whether the bits left in the last byte read are clear, as a writer pads them.
    bool paddingClear() const {
        const std::size_t read = handedOut();
        const unsigned used = static_cast<unsigned>(read % 8);
        return used == 0 || (m_data[read / 8] >> used) == 0;
    }
    // The bytes read so far, the last one whole.
    std::size_t used() const { return (handedOut() + 7) / 8; }

private:
    std::size_t handedOut() const { return m_next * 8 - m_count; }

    // Tops the accumulator up to at least 57 bits, or to the end of the bytes. The bits above the
    // count are those of the next bytes already (or clear), so or-ing them in again changes nothing.
    [[gnu::always_inline]] void refill() {
        if (m_next + 8 <= m_size) {
            m_acc |= loadLong(m_data + m_next) << m_count;
            const unsigned whole = (63 - m_count) / 8;
            m_next += whole;
            m_count += whole * 8;
            return;
        }
        for (; m_count <= 56 && m_next < m_size; m_count += 8)
            m_acc |= static_cast<std::uint64_t>(m_data[m_next++]) << m_count;
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_next = 0;  // the next byte to take into the accumulator
    std::uint64_t m_acc = 0;
    unsigned m_count = 0;  // bits in the accumulator
    bool m_short = false;
};

}  // namespace detail
}  // namespace input
}  // namespace vesk
