#pragma once

#include "models/ClipboardSearchQuery.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QString>

#include <array>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace quillet {

// The text an entry carries — its text, URL, metadata and preview — held once and compactly:
// one buffer holding the parts present, the source app and the type name joined by spaces (the
// very text a search reads), in Latin-1 when every character fits and UTF-16 otherwise.
// Immutable; safe to read from several threads.
class ClipboardItemText final {
public:
    enum class Part { Text, Url, Metadata, Preview };

    ClipboardItemText(const std::optional<QString>& text, const std::optional<QString>& url,
                      const std::optional<QString>& metadata, const std::optional<QString>& preview,
                      QStringView sourceApp, QStringView typeName);
    // Copies share the buffer (and the search aids, once built).
    ClipboardItemText(const ClipboardItemText& other);
    ClipboardItemText& operator=(const ClipboardItemText&) = delete;

    std::optional<QString> part(Part part) const;
    // The first `count` characters of a part (all of it when shorter); empty when absent.
    QString partPrefix(Part part, qsizetype count) const;
    // Appends a part as a quoted JSON string in UTF-8, straight from the buffer.
    void appendPartJson(std::string& out, Part part) const;
    bool hasPart(Part part) const { return m_slices[size_t(part)].length >= 0; }
    bool samePartsAs(const ClipboardItemText& other) const;
    // Whether a part holds the same characters here and in `other` (both absent counts).
    bool partEquals(Part part, const ClipboardItemText& other) const;

    bool matches(const ClipboardSearchQuery& query) const;
    // Builds what a search reads beyond the text (any thread), so the first search is not slowed.
    void prepareSearch() const;
    // Starts loading what a search reads first.
    void prefetch() const;

private:
    struct Slice {
        qsizetype offset = 0;
        qsizetype length = -1; // absent
    };
    struct SearchAids {
        // Bits set for the hashes of the lower-cased text's bigrams and trigrams (a power of two
        // of them): a query one of whose bits is clear cannot match, without reading the text.
        std::vector<quint64> gramBits;
        QString wideLowered; // only for text beyond Latin-1
    };
    const SearchAids& aids() const;
    // A slice of the buffer, in the form it is held in.
    QLatin1StringView narrow(Slice slice) const;
    QStringView wide(Slice slice) const;
    QAnyStringView view(Slice slice) const;
    bool isLatin1() const { return !m_latin1.isNull(); }

    // What a search reads comes first, so that it shares a cache line with the entry's start.
    mutable std::atomic<bool> m_aidsReady{false};
    QByteArray m_latin1; // set when every character fits Latin-1
    mutable SearchAids m_aids;
    QString m_wide; // otherwise
    std::array<Slice, 4> m_slices;
};

} // namespace quillet
