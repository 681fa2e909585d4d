/*
 * Prepares a query once for searching: its trimmed lower-cased text, its Latin-1 bytes when every
 * character fits, the gram hashes an entry must hold, and its letter bits.
 */
#include "models/ClipboardSearchQuery.h"

namespace quillet {

ClipboardSearchQuery::ClipboardSearchQuery(QStringView query)
    : m_lowered(query.trimmed().toString().toLower()) {
    if (QtPrivate::isLatin1(m_lowered))
        m_latin1 = m_lowered.toLatin1();
    const ushort* units = m_lowered.utf16();
    // Two characters have no trigram, so they get their bigram instead; a one-character query gets
    // no gram.
    if (m_lowered.size() == 2)
        m_grams.push_back(bigramHash(units[0], units[1]));
    for (qsizetype i = 2; i < m_lowered.size(); ++i)
        m_grams.push_back(trigramHash(units[i - 2], units[i - 1], units[i]));
    // A space needs three units on each side: in "abc def" the space at 3 adds a pair hash, but in
    // "ab cd" no pair hash is added.
    for (qsizetype i = 3; i + 3 < m_lowered.size(); ++i) {
        if (units[i] == u' ')
            m_grams.push_back(pairHash(units[i - 3], units[i - 2], units[i - 1], units[i + 1],
                                       units[i + 2], units[i + 3]));
    }
    for (qsizetype i = 0; i < m_lowered.size(); ++i)
        m_letters |= letterBit(units[i]);
    // Only a single a to z letter decides alone, since other units share bits.
    m_lettersDecide = m_lowered.size() == 1 && units[0] >= u'a' && units[0] <= u'z';
}

} // namespace quillet
