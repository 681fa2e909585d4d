#include "app/HistoryPrinter.h"

#include "core/QuilletError.h"
#include "models/ClipboardItem.h"
#include "services/PreferencesStore.h"

#include <nlohmann/json.hpp>

namespace quillet {

namespace {

constexpr qsizetype kSummaryLength = 72;

QString summaryOf(const ClipboardItem& item) {
    QString text;
    if (item.type() == ClipboardItemType::Image)
        text = item.metadata().value_or(QString()) + QStringLiteral("  ") +
               item.imageUrl().value_or(QString());
    else
        text = item.url().value_or(item.text().value_or(QString()));
    text = text.simplified();
    if (text.size() > kSummaryLength)
        text = text.left(kSummaryLength - 1) + QChar(0x2026);
    return text;
}

} // namespace

qsizetype printHistory(const PreferencesStore& preferences, QTextStream& out, bool json) {
    const auto stored = preferences.stringListValue(QStringLiteral("clipboard_items_v1"));
    std::vector<ClipboardItem> items;
    if (stored) {
        stored->forEach([&](std::string_view text) {
            try {
                items.push_back(ClipboardItem::fromJsonText(text));
            } catch (const QuilletError&) {
                // An unreadable entry is left out, as the running program does.
            }
        });
    }
    if (json) {
        auto array = nlohmann::ordered_json::array();
        for (const auto& item : items)
            array.push_back(item.toJson());
        out << QString::fromStdString(array.dump(2)) << '\n';
        return static_cast<qsizetype>(items.size());
    }
    for (const auto& item : items) {
        const QString when =
            item.createdAt().toIsoString().left(16).replace(QLatin1Char('T'), QLatin1Char(' '));
        out << when << "  " << clipboardItemTypeName(item.type()).leftJustified(5) << "  "
            << item.sourceApp() << "  " << summaryOf(item) << '\n';
    }
    return static_cast<qsizetype>(items.size());
}

} // namespace quillet
