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
    const std::vector<quint32>& grams() const { return m_grams; }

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

private:
    QString m_lowered;
    std::optional<QByteArray> m_latin1;
    std::vector<quint32> m_grams;
};

} // namespace quillet
