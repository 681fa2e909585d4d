#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace quillet {

// A search query prepared once per keystroke: trimmed and lower-cased.
class ClipboardSearchQuery final {
public:
    explicit ClipboardSearchQuery(QStringView query);
    bool isEmpty() const { return m_lowered.isEmpty(); }
    const QString& lowered() const { return m_lowered; }
    // The query in Latin-1 when every character fits, for the byte search.
    const std::optional<QByteArray>& latin1() const { return m_latin1; }
    // Hashes of every three consecutive characters (of the two, for a query of two); an entry
    // lacking one cannot match.
    // and of every three characters on either side of a space inside the query, so that words
    // typed next to each other are told apart from the same words elsewhere in an entry.
    const std::vector<quint32>& grams() const { return m_grams; }
    // The letter bits of the query's characters: an entry lacking one cannot match.
    quint32 letters() const { return m_letters; }
    // Whether an entry holding the query's letters matches without reading its text: the query
    // is one letter from a to z, whose bit is held for that letter alone.
    bool lettersDecide() const { return m_lettersDecide; }

    // The hash of three consecutive UTF-16 units (Latin-1 bytes are the same values): a 64-bit
    // finalizer over the units side by side, so that the low bits an entry's bitmap keeps depend
    // on every unit alike.
    static constexpr quint32 trigramHash(quint32 a, quint32 b, quint32 c) {
        quint64 k = (quint64(a) << 34) | (quint64(b) << 17) | c;
        k ^= k >> 33;
        k *= 0xFF51AFD7ED558CCDull;
        k ^= k >> 33;
        k *= 0xC4CEB9FE1A85EC53ull;
        k ^= k >> 33;
        return quint32(k);
    }
    // The hash of two consecutive units: a trigram hash led by a value no unit has.
    static constexpr quint32 bigramHash(quint32 a, quint32 b) { return trigramHash(0x10000, a, b); }
    // The hash of the three units before a space and the three after it: a trigram hash of the
    // two sides' hashes, closed by a value no unit has.
    static constexpr quint32 pairHash(quint32 a, quint32 b, quint32 c, quint32 d, quint32 e,
                                      quint32 f) {
        return trigramHash(trigramHash(a, b, c) & 0xFFFF, trigramHash(d, e, f) & 0xFFFF, 0x10001);
    }
    // The bit of a lower-case unit among an entry's letter bits: one of its own for each of the
    // letters a to z, one of six shared ones for any other unit.
    static constexpr quint32 letterBit(quint32 unit) {
        return unit >= 'a' && unit <= 'z' ? quint32(1) << (unit - 'a')
                                          : quint32(1) << (26 + unit % 6);
    }

private:
    QString m_lowered;
    std::optional<QByteArray> m_latin1;
    std::vector<quint32> m_grams;
    quint32 m_letters = 0;
    bool m_lettersDecide = false;
};

} // namespace quillet
