#include "utils/ClipboardItemFilter.h"

namespace quillet {

QList<ClipboardItem> filterClipboardItems(const QList<ClipboardItem>& items, bool searchActive,
                                          QStringView query) {
    if (!searchActive)
        return items;
    const ClipboardSearchQuery prepared(query);
    if (prepared.isEmpty())
        return items;
    return matchingItems(items, prepared);
}

QList<ClipboardItem> matchingItems(const QList<ClipboardItem>& items,
                                   const ClipboardSearchQuery& query) {
    // Entries live apart in memory; asking for the next ones ahead keeps several loads in flight.
    constexpr qsizetype kAhead = 8;
    QList<ClipboardItem> result;
    const qsizetype count = items.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (i + kAhead < count)
            items.at(i + kAhead).prefetchSearch();
        if (items.at(i).matchesSearch(query))
            result.append(items.at(i));
    }
    return result;
}

} // namespace quillet
