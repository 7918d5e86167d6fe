// Gathering what the line rule needs of one line, piece by piece, in bounded memory.
#include <algorithm>

#include <vesk/base/string_util.h>

#include "actions/action_names.h"
#include "actions/format/binding_line.h"

namespace vesk {
namespace input {
namespace detail {
namespace {

// Longer fields name nothing: no control name, mode word or dead zone is anywhere near as long.
constexpr std::size_t kFieldLimit = BindingLineExplanation::kMaxFieldCopy;

void appendRun(CutText& target, std::string_view run, std::size_t limit) {
    const std::size_t room = limit - std::min(limit, target.text.size());
    target.text.append(run.substr(0, room));
    if (run.size() > room) target.cut = true;
}

// `text` kept up to `limit` bytes, cut when longer, as appending its runs one by one keeps it.
void assignCut(CutText& target, std::string_view text, std::size_t limit) {
    target.text.assign(text.substr(0, limit));
    target.cut = text.size() > limit;
}

void clear(CutText& target) {
    target.text.clear();  // keeps the capacity, so that a file's lines reuse it
    target.cut = false;
}

}  // namespace

LineScanner::LineScanner(std::size_t actionLimit)
    : m_actionLimit(actionLimit), m_blankLimit(std::max(actionLimit, kMaxBindingFormLength)) {}

void LineScanner::reset() {
    m_state = LEADING;
    m_fields.blank = true;
    m_fields.comment = false;
    m_fields.equalsCount = 0;
    clear(m_fields.action);
    startBinding();
    m_blanks.clear();
    m_blanksDropped = 0;
}

void LineScanner::startBinding() {
    for (CutText& field : m_fields.fields) clear(field);
    clear(m_fields.binding);
    m_fields.commaCount = 0;
    m_fieldIndex = 0;
    m_keepBinding = true;
}

const LineFields& LineScanner::finish() {
    m_blanks.clear();  // the line's trailing blanks: trimmed
    m_blanksDropped = 0;
    return m_fields;
}

// The line goes in by runs of one kind of byte (blanks, "=", "," in the binding, or any other),
// so that a long line costs a scan and not a call per byte.
void LineScanner::feed(std::string_view piece) {
    std::size_t at = 0;
    while (at < piece.size() && m_state != SKIPPING) {
        if (m_state == LEADING) {
            while (at < piece.size() && StringUtil::isBlank(piece[at])) ++at;
            if (at < piece.size()) startLine(piece[at]);
            continue;
        }
        const Kind kind = kindOf(piece[at]);
        std::size_t end = at + 1;
        while (end < piece.size() && kindOf(piece[end]) == kind) ++end;
        putRun(kind, piece.substr(at, end - at));
        at = end;
    }
}

namespace {

// The kind of every byte, a comma counted as one wherever it stands: a load and no branch per
// byte of a line.
struct ByteKinds {
    unsigned char kinds[256] = {};
};

template <typename Kind>
constexpr ByteKinds makeByteKinds(Kind blank, Kind equals, Kind comma, Kind other) {
    ByteKinds table;
    for (unsigned char& kind : table.kinds) kind = static_cast<unsigned char>(other);
    for (const unsigned char c : {' ', '\t', '\n', '\r', '\v', '\f'})
        table.kinds[c] = static_cast<unsigned char>(blank);
    table.kinds[static_cast<unsigned char>('=')] = static_cast<unsigned char>(equals);
    table.kinds[static_cast<unsigned char>(',')] = static_cast<unsigned char>(comma);
    return table;
}

}  // namespace

LineScanner::Kind LineScanner::kindOf(char c) const {
    static constexpr ByteKinds kKinds = makeByteKinds(BLANK, EQUALS, COMMA, OTHER);
    const auto kind = static_cast<Kind>(kKinds.kinds[static_cast<unsigned char>(c)]);
    // A comma separates fields only in the binding.
    return kind == COMMA && m_state != IN_BINDING ? OTHER : kind;
}

void LineScanner::startLine(char first) {
    m_fields.blank = false;
    if (first == '#') {
        m_fields.comment = true;
        m_state = SKIPPING;
        return;
    }
    m_state = IN_ACTION;
}

void LineScanner::putRun(Kind kind, std::string_view run) {
    switch (kind) {
        case BLANK: {
            const std::size_t room = m_blankLimit - std::min(m_blankLimit, m_blanks.size());
            m_blanks.append(run.substr(0, room));
            m_blanksDropped += run.size() - std::min(run.size(), room);
            return;
        }
        case EQUALS:
            m_fields.equalsCount += run.size();
            if (m_state == IN_ACTION) flushBlanks();
            // Everything between two "=" is ignored: the binding starts again after each one.
            m_blanks.clear();
            m_blanksDropped = 0;
            startBinding();
            m_state = IN_BINDING;
            return;
        case COMMA:
            flushBlanks();
            // Past the first field, only a form needs the binding's text whole.
            if (m_fieldIndex == 0) m_keepBinding = m_fields.fields[0].text.find('(') != std::string::npos;
            if (m_keepBinding) appendRun(m_fields.binding, run, kMaxBindingFormLength);
            m_fields.commaCount += run.size();
            m_fieldIndex += run.size();
            return;
        case OTHER:
            flushBlanks();
            if (m_state == IN_ACTION) {
                appendRun(m_fields.action, run, m_actionLimit);
                return;
            }
            if (m_keepBinding) appendRun(m_fields.binding, run, kMaxBindingFormLength);
            if (m_fieldIndex < LineFields::kKeptFields) appendRun(m_fields.fields[m_fieldIndex], run, kFieldLimit);
            return;
    }
}

// A line held whole is split with searches rather than byte by byte; the fields are those of its
// runs. The blanks at its ends are no field's, and the blanks between its other bytes stay in
// their fields: a run of them longer than the blank limit exceeds every field's limit anyway, so
// the field is cut either way.
const LineFields& LineScanner::scanWhole(std::string_view line) {
    const std::string_view text = StringUtil::trimmed(line);
    if (text.empty()) return m_fields;
    m_fields.blank = false;
    if (text.front() == '#') {
        m_fields.comment = true;
        return m_fields;
    }
    const std::size_t equals = text.find('=');
    assignCut(m_fields.action, text.substr(0, equals), m_actionLimit);
    if (equals == std::string_view::npos) return m_fields;
    // Everything up to the last "=" is ignored: the binding starts again after each one. One
    // search per "=" and per ",", which a line has few of.
    std::size_t last = equals;
    m_fields.equalsCount = 1;
    for (std::size_t next = text.find('=', last + 1); next != std::string_view::npos; next = text.find('=', last + 1)) {
        last = next;
        ++m_fields.equalsCount;
    }
    const std::string_view binding = text.substr(last + 1);
    std::size_t firstComma = std::string_view::npos;
    for (std::size_t start = 0;;) {
        const std::size_t comma = binding.find(',', start);
        if (m_fields.commaCount < LineFields::kKeptFields)
            assignCut(m_fields.fields[m_fields.commaCount], binding.substr(start, comma - start), kFieldLimit);
        if (comma == std::string_view::npos) break;
        if (m_fields.commaCount == 0) firstComma = comma;
        ++m_fields.commaCount;
        start = comma + 1;
    }
    // Past the first field, only a form needs the binding's text whole.
    const bool keep = firstComma == std::string_view::npos || m_fields.fields[0].text.find('(') != std::string::npos;
    assignCut(m_fields.binding, keep ? binding : binding.substr(0, firstComma), kMaxBindingFormLength);
    return m_fields;
}

// Blanks followed by more of the line belong to the field they stand in. Enough of them are
// kept to fill any field; a field they would overflow is cut all the same.
void LineScanner::flushBlanks() {
    if (m_blanks.empty()) return;
    const bool more = m_blanksDropped > 0;
    if (m_state == IN_ACTION) {
        appendRun(m_fields.action, m_blanks, m_actionLimit);
        m_fields.action.cut = m_fields.action.cut || more;
    } else {
        if (m_keepBinding) {
            appendRun(m_fields.binding, m_blanks, kMaxBindingFormLength);
            m_fields.binding.cut = m_fields.binding.cut || more;
        }
        if (m_fieldIndex < LineFields::kKeptFields) {
            CutText& field = m_fields.fields[m_fieldIndex];
            appendRun(field, m_blanks, kFieldLimit);
            field.cut = field.cut || more;
        }
    }
    m_blanks.clear();
    m_blanksDropped = 0;
}

LineFields scanLine(std::string_view line) {
    LineScanner scanner(line.size() + 1);
    scanner.feed(line);
    return scanner.finish();
}

std::size_t actionFieldLimit() {
    // A player's file's lines without "=" (`[pad N]`, options) are read from this field whatever
    // names are registered.
    return std::max(longestRegisteredName(), BindingLineExplanation::kMaxFieldCopy) + 1;
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
