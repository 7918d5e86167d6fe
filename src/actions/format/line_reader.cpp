// Reading a binding file line by line, whatever its line ends, keeping every byte read before an error.
// Lines come in pieces, so that a reader that keeps only what it needs stays bounded.
#include <algorithm>
#include <cstring>
#include <istream>
#include <new>
#include <streambuf>
#include <string>
#include <vector>

#include "actions/format/binding_line.h"

namespace vesk {
namespace input {
namespace detail {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kReadBlock = 64 * 1024;

// Hands out what the stream buffer already holds, refilling it only when it is empty, so that
// every byte read before a read error is still seen. Empty at the end of the input or on an error.
class BlockReader {
public:
    explicit BlockReader(std::streambuf* buffer) : m_buffer(buffer), m_storage(kReadBlock) {}

    std::string_view next() {
        if (m_buffer == nullptr || m_failed) return {};
        try {
            using Traits = std::streambuf::traits_type;
            if (Traits::eq_int_type(m_buffer->sgetc(), Traits::eof())) return {};
            // After a successful sgetc() the buffer holds at least one byte; sgetn() of no more
            // than that copies without another read.
            const std::streamsize held = std::max<std::streamsize>(m_buffer->in_avail(), 1);
            const std::streamsize wanted = std::min(held, static_cast<std::streamsize>(m_storage.size()));
            return {m_storage.data(), static_cast<std::size_t>(m_buffer->sgetn(m_storage.data(), wanted))};
        } catch (const std::bad_alloc&) {
            throw;
        } catch (...) {
            // What istream does with a throwing buffer: the read failed, the stream is bad.
            m_failed = true;
            return {};
        }
    }

    bool failed() const { return m_failed; }

private:
    std::streambuf* m_buffer;
    // On the heap: loading may run on a game's worker thread with a small stack.
    std::vector<char> m_storage;
    bool m_failed = false;
};

// The line ends of one block, each kind found by memchr, which takes far less work per byte than
// a loop over the bytes. A search is repeated only once the line end it found is passed, so that
// a file with one kind of line end does not search the rest of the block for the other at
// every line.
class LineEnds {
public:
    explicit LineEnds(std::string_view block) : m_block(block) {}

    // The first line end at or after `from`; npos when the block has none there.
    std::size_t next(std::size_t from) {
        m_feed = search('\n', m_feed, from);
        m_return = search('\r', m_return, from);
        return std::min(m_feed, m_return);
    }

private:
    static constexpr std::size_t kNotSearched = std::string_view::npos - 1;

    std::size_t search(char end, std::size_t found, std::size_t from) const {
        if (found != kNotSearched && (found == std::string_view::npos || found >= from)) return found;
        const void* at = std::memchr(m_block.data() + from, end, m_block.size() - from);
        return at != nullptr ? static_cast<std::size_t>(static_cast<const char*>(at) - m_block.data())
                             : std::string_view::npos;
    }

    std::string_view m_block;
    std::size_t m_feed = kNotSearched;
    std::size_t m_return = kNotSearched;
};

}  // namespace

bool forEachLinePiece(std::istream& in, const boost::function<void(std::string_view)>& onPiece,
                      const boost::function<void()>& onLineEnd,
                      const boost::function<void(std::string_view)>& onWholeLine) {
    BlockReader reader(in.rdbuf());
    bool atStart = true;
    bool afterCarriageReturn = false;  // a line feed right after a carriage return ends nothing new
    bool inLine = false;               // pieces of a line that no line end has closed yet

    for (std::string_view block = reader.next(); !block.empty(); block = reader.next()) {
        std::size_t at = 0;
        if (atStart) {
            // A mark cut by the first block's end is not worth handling: blocks are far larger.
            if (block.substr(0, kByteOrderMark.size()) == kByteOrderMark) at = kByteOrderMark.size();
            atStart = false;
        }
        LineEnds ends(block);
        while (at < block.size()) {
            if (afterCarriageReturn && block[at] == '\n') {
                ++at;
                afterCarriageReturn = false;
                continue;
            }
            afterCarriageReturn = false;
            const std::size_t end = ends.next(at);
            if (end == std::string_view::npos) {
                onPiece(block.substr(at));
                inLine = true;
                break;
            }
            afterCarriageReturn = block[end] == '\r';
            if (!inLine && onWholeLine) {
                onWholeLine(block.substr(at, end - at));
            } else {
                if (end > at) onPiece(block.substr(at, end - at));
                onLineEnd();
            }
            inLine = false;
            at = end + 1;
        }
    }
    if (reader.failed()) {
        in.setstate(std::ios::badbit);
        return false;
    }
    if (inLine) onLineEnd();
    in.setstate(std::ios::eofbit);
    return true;
}

bool forEachLine(std::istream& in, const boost::function<void(std::string_view, std::size_t)>& onLine) {
    std::string line;
    std::size_t lineNumber = 0;
    return forEachLinePiece(
        in, [&](std::string_view piece) { line.append(piece); },
        [&] {
            onLine(line, ++lineNumber);
            line.clear();
        });
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
