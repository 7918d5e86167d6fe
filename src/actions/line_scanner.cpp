// src/actions/line_scanner.cpp
// Gathering what the line rule needs of one line, piece by piece, in bounded memory.
#include <algorithm>

#include <vesk/base/string_util.h>
#include <vesk/input/action_id.h>

#include "binding_line.h"

namespace vesk {
namespace input {
namespace detail {
namespace {

// Longer fields name nothing: no control name, mode word or dead zone is anywhere near as long.
constexpr std::size_t kFieldLimit = BindingLineExplanation::kMaxFieldCopy;

void append(CutText& target, char c, std::size_t limit) {
    if (target.text.size() < limit) {
        target.text.push_back(c);
    } else {
        target.cut = true;
    }
}

void clear(CutText& target) {
    target.text.clear();  // keeps the capacity, so that a file's lines reuse it
    target.cut = false;
}

}  // namespace

LineScanner::LineScanner(std::size_t actionLimit) : m_actionLimit(actionLimit) {}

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
}

void LineScanner::feed(std::string_view piece) {
    if (m_state == SKIPPING) return;
    for (char c : piece) put(c);
}

const LineFields& LineScanner::finish() {
    m_blanks.clear();  // the line's trailing blanks: trimmed
    m_blanksDropped = 0;
    return m_fields;
}

// Blanks followed by more of the line belong to the field they stand in. Enough of them are
// kept to fill any field; a field they would overflow is cut all the same.
void LineScanner::flushBlanks() {
    if (m_blanks.empty()) return;
    for (char blank : m_blanks) {
        if (m_state == IN_ACTION) {
            append(m_fields.action, blank, m_actionLimit);
            continue;
        }
        append(m_fields.binding, blank, kMaxBindingFormLength);
        if (m_fieldIndex < LineFields::kKeptFields) append(m_fields.fields[m_fieldIndex], blank, kFieldLimit);
    }
    if (m_blanksDropped > 0) {
        m_fields.action.cut = m_fields.action.cut || m_state == IN_ACTION;
        if (m_state == IN_BINDING) {
            m_fields.binding.cut = true;
            if (m_fieldIndex < LineFields::kKeptFields) m_fields.fields[m_fieldIndex].cut = true;
        }
    }
    m_blanks.clear();
    m_blanksDropped = 0;
}

void LineScanner::put(char c) {
    if (m_state == SKIPPING) return;
    if (m_state == LEADING) {
        if (StringUtil::isBlank(c)) return;
        m_fields.blank = false;
        if (c == '#') {
            m_fields.comment = true;
            m_state = SKIPPING;
            return;
        }
        m_state = IN_ACTION;
    }
    if (c == '=') {
        ++m_fields.equalsCount;
        if (m_state == IN_ACTION) flushBlanks();
        // Everything between two "=" is ignored: the binding starts again after each one.
        m_blanks.clear();
        m_blanksDropped = 0;
        startBinding();
        m_state = IN_BINDING;
        return;
    }
    if (StringUtil::isBlank(c)) {
        if (m_blanks.size() < std::max(m_actionLimit, kMaxBindingFormLength)) {
            m_blanks.push_back(c);
        } else {
            ++m_blanksDropped;
        }
        return;
    }
    flushBlanks();
    if (m_state == IN_ACTION) {
        append(m_fields.action, c, m_actionLimit);
        return;
    }
    append(m_fields.binding, c, kMaxBindingFormLength);
    if (c == ',') {
        ++m_fields.commaCount;
        ++m_fieldIndex;
        return;
    }
    if (m_fieldIndex < LineFields::kKeptFields) append(m_fields.fields[m_fieldIndex], c, kFieldLimit);
}

LineFields scanLine(std::string_view line) {
    LineScanner scanner(line.size() + 1);
    scanner.feed(line);
    return scanner.finish();
}

std::size_t actionFieldLimit() {
    std::size_t longest = 0;
    for (const ActionId& id : ActionIdRegistry::getAll()) longest = std::max(longest, id.getName().size());
    return longest + 1;
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
