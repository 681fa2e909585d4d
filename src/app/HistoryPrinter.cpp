/*
 * Gathers the history for printing without writing anything. Entries come from the database first.
 * Entries from the earlier version's preference list are appended after them, unless the database
 * already holds the same id. Every entry is then renumbered from 1 and written out either as one
 * indented JSON array of their stored forms or as one aligned line each.
 */
#include "app/HistoryPrinter.h"

#include "core/QuilletError.h"
#include "models/ClipboardItem.h"
#include "services/IniPreferencesStore.h"
#include "services/SqliteHistoryStore.h"

#include <QSet>

#include <nlohmann/json.hpp>

namespace quillet {

namespace {

// The summary is capped at this many characters, ellipsis included: a 100-character text becomes
// its first 71 characters plus "…".
constexpr qsizetype kSummaryLength = 72;

// An image is summarised as its metadata, two spaces, then its image URL. Any other entry shows
// its URL, else its text, else nothing.
QString summaryOf(const ClipboardItem& item) {
    QString text;
    if (item.type() == ClipboardItemType::Image)
        text = item.metadata().value_or(QString()) + QStringLiteral("  ") +
               item.imageUrl().value_or(QString());
    else
        text = item.url().value_or(item.text().value_or(QString()));
    // simplified() folds newlines and runs of spaces into single spaces, so a multi-line copy
    // still prints on one line.
    text = text.simplified();
    if (text.size() > kSummaryLength)
        text = text.left(kSummaryLength - 1) + QChar(0x2026);
    return text;
}

} // namespace

qsizetype printHistory(const QString& database, const QString& settingsFile,
                       const QString& legacyPreferencesDir, QTextStream& out, bool json) {
    std::vector<ClipboardItem> items;
    // An unreadable entry is left out, as the running program does.
    SqliteHistoryStore::readOnly(
        database, [&items](ClipboardItem item) { items.push_back(std::move(item)); });
    // The earlier version's list stays in the preferences until its import is written: what it
    // holds beyond the database is listed below, as the running program shows it.
    const auto legacy = IniPreferencesStore::readOnly(settingsFile, legacyPreferencesDir,
                                                      QStringLiteral("clipboard_items_v1"));
    // Nothing is added when the preference is absent or holds something other than a string list.
    if (const auto* list = legacy ? std::get_if<StoredStringList>(&*legacy) : nullptr) {
        // The database ids decide duplicates: an entry found in both places is printed once, in
        // its database form.
        QSet<QString> stored;
        for (const ClipboardItem& item : items)
            stored.insert(item.id());
        list->forEach([&](std::string_view text) {
            try {
                ClipboardItem item = ClipboardItem::fromJsonText(text);
                if (!stored.contains(item.id()))
                    items.push_back(std::move(item));
            } catch (const QuilletError&) {
                // Left out, as above.
            }
        });
    }
    // Indexes are rewritten from the printed position, so three entries get 1, 2 and 3 whatever
    // they stored.
    for (size_t i = 0; i < items.size(); ++i)
        items[i] = items[i].copyWith({.index = qint64(i) + 1});
    if (json) {
        auto array = nlohmann::ordered_json::array();
        for (const auto& item : items)
            array.push_back(item.toJson());
        out << QString::fromStdString(array.dump(2)) << '\n';
        return static_cast<qsizetype>(items.size());
    }
    for (const auto& item : items) {
        // Keeps the first 16 characters of the ISO form, which drops the seconds, and puts a space
        // where the T was.
        const QString when =
            item.createdAt().toIsoString().left(16).replace(QLatin1Char('T'), QLatin1Char(' '));
        // The type name is padded to five columns so the columns line up; leftJustified does not
        // cut longer names.
        out << when << "  " << clipboardItemTypeName(item.type()).leftJustified(5) << "  "
            << item.sourceApp() << "  " << summaryOf(item) << '\n';
    }
    return static_cast<qsizetype>(items.size());
}

} // namespace quillet
