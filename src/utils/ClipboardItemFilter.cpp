#include "utils/ClipboardItemFilter.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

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

namespace {

// The matching entries of [begin, end), in order. Entries live apart in memory: each is asked
// for well ahead, and what its search reads a little later, so that many loads are in flight.
QList<ClipboardItem> matchRange(const QList<ClipboardItem>& items, qsizetype begin, qsizetype end,
                                const ClipboardSearchQuery& query) {
    constexpr qsizetype kEntryAhead = 16;
    constexpr qsizetype kTextAhead = 8;
    QList<ClipboardItem> result;
    for (qsizetype i = begin; i < end; ++i) {
        if (i + kEntryAhead < end)
            items.at(i + kEntryAhead).prefetchEntry();
        if (i + kTextAhead < end)
            items.at(i + kTextAhead).prefetchSearch();
        if (items.at(i).matchesSearch(query))
            result.append(items.at(i));
    }
    return result;
}

} // namespace

QList<ClipboardItem> matchingItems(const QList<ClipboardItem>& items,
                                   const ClipboardSearchQuery& query) {
    // A long list is searched in two halves at once, the second on a worker thread.
    constexpr qsizetype kSplitAbove = 20'000;
    const qsizetype count = items.size();
    if (count <= kSplitAbove)
        return matchRange(items, 0, count, query);
    // A pool of its own: the shared one may be busy with background work for seconds.
    static QThreadPool pool;
    pool.setMaxThreadCount(1);
    const qsizetype half = count / 2;
    QFuture<QList<ClipboardItem>> second = QtConcurrent::run(
        &pool, [&items, half, count, &query] { return matchRange(items, half, count, query); });
    QList<ClipboardItem> result = matchRange(items, 0, half, query);
    result.append(second.result());
    return result;
}

} // namespace quillet
