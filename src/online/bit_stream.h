// Bits written and read from the lowest of each byte up, bytes in order: the one layout of every
// frame, whatever the machine's byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vesk {
namespace input {
namespace detail {

class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : m_out(out) {}

    // `bits` is at most 32; bits of `value` above them must be clear.
    void put(std::uint32_t value, unsigned bits) {
        m_acc |= static_cast<std::uint64_t>(value) << m_count;
        m_count += bits;
        while (m_count >= 8) {
            m_out.push_back(static_cast<std::uint8_t>(m_acc));
            m_acc >>= 8;
            m_count -= 8;
        }
    }
    // Pads the last byte with clear bits.
    void finish() {
        if (m_count > 0) m_out.push_back(static_cast<std::uint8_t>(m_acc));
        m_acc = 0;
        m_count = 0;
    }

private:
    std::vector<std::uint8_t>& m_out;
    std::uint64_t m_acc = 0;
    unsigned m_count = 0;
};

// Never reads past its bytes: a read beyond them yields 0 and marks the reader short.
class BitReader {
public:
    BitReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint32_t get(unsigned bits) {
        while (m_count < bits) {
            if (m_next == m_size) {
                m_short = true;
                return 0;
            }
            m_acc |= static_cast<std::uint64_t>(m_data[m_next++]) << m_count;
            m_count += 8;
        }
        const auto value = static_cast<std::uint32_t>(bits == 32 ? m_acc : m_acc & ((std::uint64_t{1} << bits) - 1));
        m_acc >>= bits;
        m_count -= bits;
        return value;
    }
    bool isShort() const { return m_short; }
    // Whether the bits left in the last byte read are clear, as a writer pads them.
    bool paddingClear() const { return m_acc == 0; }
    // The bytes read so far, the last one whole.
    std::size_t used() const { return m_next; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_next = 0;
    std::uint64_t m_acc = 0;
    unsigned m_count = 0;
    bool m_short = false;
};

}  // namespace detail
}  // namespace input
}  // namespace vesk
