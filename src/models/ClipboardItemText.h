#pragma once

#include "models/ClipboardSearchQuery.h"

#include <QString>
#include <QUtf8StringView>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace quillet {

// The text an entry carries — its text, URL, metadata and preview — held once and compactly:
// one block holding the parts present, the source app and the type name joined by spaces (the
// very text a search reads), in Latin-1 when every character fits and UTF-8 otherwise, led by
// the search's bitmap of the text's grams. Immutable; safe to read from several threads.
class ClipboardItemText final {
public:
    enum class Part { Text, Url, Metadata, Preview };
    // The block a search reads; copies of a text share it.
    class Storage;

    // A part's characters, in any form (UTF-8 must be well-formed); the parts, in the order of
    // Part, or absent.
    using PartView = std::variant<QLatin1StringView, QStringView, QUtf8StringView>;
    using Parts = std::array<std::optional<PartView>, 4>;

    ClipboardItemText(const Parts& parts, QStringView sourceApp, QStringView typeName);
    ClipboardItemText(const std::optional<QString>& text, const std::optional<QString>& url,
                      const std::optional<QString>& metadata, const std::optional<QString>& preview,
                      QStringView sourceApp, QStringView typeName);
    ClipboardItemText(const ClipboardItemText& other);
    ClipboardItemText& operator=(const ClipboardItemText&) = delete;
    ~ClipboardItemText();

    std::optional<QString> part(Part part) const;
    // The first `count` characters of a part (all of it when shorter); empty when absent.
    QString partPrefix(Part part, qsizetype count) const;
    // Appends a part as a quoted JSON string in UTF-8, straight from the block.
    void appendPartJson(std::string& out, Part part) const;
    bool hasPart(Part part) const;
    bool samePartsAs(const ClipboardItemText& other) const;
    // Whether a part holds the same characters here and in `other` (both absent counts).
    bool partEquals(Part part, const ClipboardItemText& other) const;

    // A text's block as it lies in memory: the search's bitmap (`words` 64-bit words) and then
    // the characters, starting at `data` (8-byte aligned).
    struct Block {
        const char* data = nullptr;
        qsizetype length = 0; // of the characters, in bytes
        bool latin1 = true;
        quint32 words = 1;
        quint32 letters = 0;
        std::array<qsizetype, 4> partLengths{-1, -1, -1, -1};
        size_t bytes() const { return size_t(words) * 8 + size_t(length); }
    };
    // The block of this text, its bitmap built first when it was not yet.
    Block block() const;
    // A text over a block that lies elsewhere (a mapped file), read there for as long as a copy of
    // the text lives; `keep` is held as long, so that what holds the block stays.
    static ClipboardItemText overBlock(const Block& block, std::shared_ptr<const void> keep);
    // Whether a block read from outside is consistent (its parts fit its characters, its bitmap is
    // of a size a text has), so that reading it cannot stray.
    static bool isSoundBlock(const Block& block);

    const Storage* storage() const { return m_storage; }
    // Whether the text matches `query`: whether it may (it has every letter bit and gram of the
    // query), and whether it does (it holds the query).
    static bool matches(const Storage* storage, const ClipboardSearchQuery& query) {
        return query.isEmpty() || (mayMatch(storage, query) && contains(storage, query));
    }
    static bool mayMatch(const Storage* storage, const ClipboardSearchQuery& query);
    // The same, by the letter bits alone (what the block's start holds).
    static bool lettersMayMatch(const Storage* storage, const ClipboardSearchQuery& query);
    static bool contains(const Storage* storage, const ClipboardSearchQuery& query) {
        return find(storage, query, 0) >= 0;
    }
    // Where in the search text the first match at or after `from` begins, or -1 (a place
    // find has answered before, for the same query or one it begins with, or 0). A place is
    // counted in the text's characters as Latin-1, or in UTF-16 units.
    static qsizetype find(const Storage* storage, const ClipboardSearchQuery& query,
                          qsizetype from);
    // Builds what a search reads beyond the text (any thread), so the first search is not slowed.
    static void prepareSearch(const Storage* storage);
    // Hints for searching many entries, so that a search does not wait on memory one entry at a
    // time: start loading the block's start; once that has arrived, what mayMatch reads; or the
    // text contains reads.
    static void prefetchStart(const Storage* storage) { __builtin_prefetch(storage); }
    static void prefetchGrams(const Storage* storage, const ClipboardSearchQuery& query);
    static void prefetchText(const Storage* storage, qsizetype from = 0);

private:
    explicit ClipboardItemText(Storage* storage)
        : m_storage(storage) {}
    struct Slice {
        qsizetype offset = 0;
        qsizetype length = -1; // absent
    };
    Slice slice(Part part) const;
    QString string(Slice slice) const;

    Storage* m_storage = nullptr;
};

} // namespace quillet
