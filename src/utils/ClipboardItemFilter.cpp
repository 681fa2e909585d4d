#include "utils/ClipboardItemFilter.h"

namespace quillet {

QList<ClipboardItem> filterClipboardItems(const QList<ClipboardItem>& items, bool searchActive,
                                          QStringView query) {
    if (!searchActive)
        return items;
    const ClipboardSearchQuery prepared(query);
    if (prepared.isEmpty())
        return items;
    QList<ClipboardItem> result;
    for (const ClipboardItem& item : items) {
        if (item.matchesSearch(prepared))
            result.append(item);
    }
    return result;
}

} // namespace quillet
