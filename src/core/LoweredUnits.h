#pragma once

#include "core/SubstringSearch.h"

#include <QChar>
#include <QStringView>

#include <array>

namespace quillet {

// The UTF-16 units of a text's lower-case form (QString::toLower) one at a time, without building
// it: each code point's own mapping, and U+0130, the one character that becomes two ("i" and a
// combining dot). A copy goes on from the same place.
class LoweredUnits final {
public:
    explicit LoweredUnits(QStringView text, qsizetype from = 0)
        : m_text(text)
        , m_next(from) {}

    // The next unit, or -1 after the last.
    int next() {
        if (m_at < m_count)
            return m_units[m_at++];
        if (m_next >= m_text.size())
            return -1;
        char32_t point = m_text[m_next].unicode();
        ++m_next;
        m_at = 1;
        m_count = 1;
        if (point < 0x80) // most of any text: no call into the character tables
            return latin1LowerTable()[point];
        if (QChar::isHighSurrogate(point) && m_next < m_text.size() &&
            m_text[m_next].isLowSurrogate())
            point = QChar::surrogateToUcs4(char16_t(point), m_text[m_next++].unicode());
        if (point == 0x130) {
            m_units = {u'i', u'\u0307'};
            m_count = 2;
        } else if (const char32_t lower = QChar::toLower(point); QChar::requiresSurrogates(lower)) {
            m_units = {QChar::highSurrogate(lower), QChar::lowSurrogate(lower)};
            m_count = 2;
        } else {
            m_units[0] = char16_t(lower);
        }
        return m_units[0];
    }

    // After next(): how many units the code point read last gives, and where the one after it
    // starts in the text.
    int unitCount() const { return m_count; }
    qsizetype nextIndex() const { return m_next; }

private:
    QStringView m_text;
    qsizetype m_next = 0;
    std::array<char16_t, 2> m_units{};
    int m_count = 0;
    int m_at = 0;
};

} // namespace quillet
