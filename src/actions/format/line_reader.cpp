// src/actions/format/line_reader.cpp
// Reading a binding file line by line, whatever its line ends, keeping every byte read before an error.
// Lines come in pieces, so that a reader that keeps only what it needs stays bounded.
#include <algorithm>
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

// The first line end in `data`: a plain loop, which compilers turn into far less work per byte
// than find_first_of with its search of the set for every byte.
std::size_t lineEnd(std::string_view data) {
    for (std::size_t at = 0; at < data.size(); ++at)
        if (data[at] == '\n' || data[at] == '\r') return at;
    return std::string_view::npos;
}

}  // namespace

bool forEachLinePiece(std::istream& in, const boost::function<void(std::string_view)>& onPiece,
                      const boost::function<void()>& onLineEnd) {
    BlockReader reader(in.rdbuf());
    bool atStart = true;
    bool afterCarriageReturn = false;  // a line feed right after a carriage return ends nothing new
    bool inLine = false;               // pieces of a line that no line end has closed yet

    for (std::string_view data = reader.next(); !data.empty(); data = reader.next()) {
        if (atStart) {
            // A mark cut by the first block's end is not worth handling: blocks are far larger.
            if (data.substr(0, kByteOrderMark.size()) == kByteOrderMark) data.remove_prefix(kByteOrderMark.size());
            atStart = false;
        }
        while (!data.empty()) {
            if (afterCarriageReturn && data.front() == '\n') {
                data.remove_prefix(1);
                afterCarriageReturn = false;
                continue;
            }
            afterCarriageReturn = false;
            const std::size_t end = lineEnd(data);
            if (end == std::string_view::npos) {
                onPiece(data);
                inLine = true;
                break;
            }
            afterCarriageReturn = data[end] == '\r';
            if (end > 0) onPiece(data.substr(0, end));
            inLine = false;
            onLineEnd();
            data.remove_prefix(end + 1);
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
