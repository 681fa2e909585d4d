#pragma once

#include "core/DateTime.h"
#include "models/ClipboardItemText.h"
#include "models/ClipboardItemType.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillet {

struct ClipboardItemColumns;

// String pairs in a fixed order (the unencrypted metadata that travels with a synced entry).
using OrderedStringMap = std::vector<std::pair<QString, QString>>;

// Everything an entry holds; used to build one.
struct ClipboardItemFields {
    QString id;
    ClipboardItemType type = ClipboardItemType::Text;
    DateTime createdAt;
    QString sourceApp = QStringLiteral("Unknown");
    std::optional<QString> preview;
    std::optional<QString> url;
    std::optional<QString> text;
    std::optional<QString> imageUrl;
    std::optional<QString> metadata;
    // The formatted form of a text (text/html) when the copy offered one beside the plain text.
    std::optional<QString> html;
    // The files of a file manager's copy, in ClipboardFileList's stored form ("copy" or "cut",
    // then one URI a line); the text holds their paths.
    std::optional<QString> files;
    qint64 index = 0;
    std::optional<QString> originDeviceId;
    std::optional<QString> boardId;
    std::optional<DateTime> updatedAt;
    // Kept from the primary selection (text selected, not copied) rather than the clipboard.
    bool fromSelection = false;
};

// The arguments of copyWith; anything left empty keeps its value.
struct ClipboardItemChanges {
    std::optional<QString> boardId;
    bool clearBoardId = false;
    std::optional<QString> imageUrl;
    std::optional<qint64> index;
    std::optional<QString> originDeviceId;
    std::optional<DateTime> updatedAt;
    // Drops the formatted form (the text is put back alone).
    bool clearHtml = false;
    // Drops the files (their paths are put back as a text alone).
    bool clearFiles = false;
};

// One entry of the clipboard history: immutable, cheap to copy. Re-numbering an entry shares
// everything but its index.
class ClipboardItem final {
public:
    explicit ClipboardItem(ClipboardItemFields fields);

    const QString& id() const { return m_data->meta.id; }
    ClipboardItemType type() const { return m_data->meta.type; }
    const DateTime& createdAt() const { return m_data->meta.createdAt; }
    const QString& sourceApp() const { return m_data->meta.sourceApp; }
    // The text-bearing parts are held compactly and handed out as copies.
    std::optional<QString> preview() const { return part(ClipboardItemText::Part::Preview); }
    std::optional<QString> url() const { return part(ClipboardItemText::Part::Url); }
    std::optional<QString> text() const { return part(ClipboardItemText::Part::Text); }
    // Whether the text (or the URL) is the same as `other`'s, without copying either.
    bool sameText(const ClipboardItem& other) const {
        return m_data->text.partEquals(ClipboardItemText::Part::Text, other.m_data->text);
    }
    bool sameUrl(const ClipboardItem& other) const {
        return m_data->text.partEquals(ClipboardItemText::Part::Url, other.m_data->text);
    }
    // The first `count` characters of the text (empty without one), without copying the rest.
    QString textPrefix(qsizetype count) const {
        return m_data->text.partPrefix(ClipboardItemText::Part::Text, count);
    }
    const std::optional<QString>& imageUrl() const { return m_data->meta.imageUrl(); }
    std::optional<QString> metadata() const { return part(ClipboardItemText::Part::Metadata); }
    qint64 index() const { return m_index; }
    const std::optional<QString>& originDeviceId() const { return m_data->meta.originDeviceId; }
    const std::optional<QString>& boardId() const { return m_data->meta.boardId(); }
    const std::optional<QString>& html() const { return m_data->meta.html(); }
    const std::optional<QString>& files() const { return m_data->meta.files(); }
    // A files entry's file names (from its stored list, else its text of one path a line).
    QStringList fileNames() const;
    const std::optional<DateTime>& updatedAt() const { return m_data->meta.updatedAt; }
    bool fromSelection() const { return m_data->meta.fromSelection; }

    ClipboardItemFields fields() const;
    ClipboardItem copyWith(const ClipboardItemChanges& changes) const;

    // The stored JSON form, keys in their fixed order.
    nlohmann::ordered_json toJson() const;
    // The same form as compact UTF-8 text.
    std::string toJsonText() const;
    void appendJsonText(std::string& out) const;
    // The form the history store keeps: the same without "index", which the list's order gives.
    std::string storedJsonText() const;

    // Reads the stored form; a QuilletError of kind Format when it cannot be read.
    static ClipboardItem fromJson(const nlohmann::ordered_json& json);
    static ClipboardItem fromJsonText(std::string_view text);
    // Reads the columns the history database keeps; the index is 0 (the list's order gives it).
    // Text that is not valid UTF-8 is read with replacement characters.
    static ClipboardItem fromColumns(const ClipboardItemColumns& columns);
    // The same with the text built already; the columns' texts are not read.
    static ClipboardItem fromColumns(const ClipboardItemColumns& columns,
                                     const ClipboardItemText& text);
    // The entry's text, for keeping its block elsewhere.
    const ClipboardItemText& itemText() const { return m_data->text; }

    // "sourceApp", then "metadata" and "boardId" when present.
    OrderedStringMap publicMeta() const;
    // The relative age shown on a card ("just now", "5 minutes ago", "yesterday", a date).
    QString timestamp(const DateTime& now) const;
    bool matchesSearch(QStringView query) const;
    bool matchesSearch(const ClipboardSearchQuery& query) const {
        return ClipboardItemText::matches(m_search, query);
    }
    // What a search reads of this entry, for searching many entries at once.
    const ClipboardItemText::Storage* searchStorage() const { return m_search; }
    // Builds what a search reads now (any thread), so that the first search is not slowed.
    void prepareSearch() const { ClipboardItemText::prepareSearch(m_search); }

    bool operator==(const ClipboardItem& other) const;

private:
    struct Data {
        explicit Data(ClipboardItemFields f);
        // With the text already built; the text members of `f` are not read.
        Data(const ClipboardItemText& t, ClipboardItemFields f);
        ClipboardItemText text;
        // The fields `text` does not hold.
        struct Meta {
            QString id;
            QString sourceApp;
            std::optional<QString> originDeviceId;
            DateTime createdAt;
            std::optional<DateTime> updatedAt;
            ClipboardItemType type = ClipboardItemType::Text;
            bool fromSelection = false;
            // What few entries carry (a picture's file, a board, a formatted form, files) is held
            // apart, so that a history of texts does not pay for it in every entry; null when
            // none is set.
            struct Rare {
                std::optional<QString> imageUrl;
                std::optional<QString> boardId;
                std::optional<QString> html;
                std::optional<QString> files;
            };
            std::shared_ptr<const Rare> rare;

            const std::optional<QString>& imageUrl() const;
            const std::optional<QString>& boardId() const;
            const std::optional<QString>& html() const;
            const std::optional<QString>& files() const;
            void setRare(Rare values);
        } meta;
        static Meta metaOf(ClipboardItemFields&& f);
    };

    ClipboardItem(std::shared_ptr<const Data> data, qint64 index)
        : m_data(std::move(data))
        , m_search(m_data->text.storage())
        , m_index(index) {}
    // The JSON form, with "index" only when one is given.
    void appendJson(std::string& out, std::optional<qint64> index) const;
    std::optional<QString> part(ClipboardItemText::Part which) const {
        return m_data->text.part(which);
    }

    std::shared_ptr<const Data> m_data;
    // What a search reads, held here too, so that a search over a list of entries reaches it
    // straight from the list.
    const ClipboardItemText::Storage* m_search = nullptr;
    qint64 m_index = 0;
};

} // namespace quillet

// An entry holds nothing that points at itself: a list may move entries by copying their bytes
// (a growing list of 100,000 entries then moves them with one memmove).
Q_DECLARE_TYPEINFO(quillet::ClipboardItem, Q_RELOCATABLE_TYPE);
