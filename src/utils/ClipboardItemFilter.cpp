#include "utils/ClipboardItemFilter.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <array>

namespace quillet {
namespace {

// Appends to `out` the positions of the matching entries among candidates [begin, end), where
// `positionAt(k)` is candidate k's position. What a search reads lives apart for every entry, so
// the search runs in batches, each in two passes that keep many loads in flight: the grams of
// every candidate, each asked for well ahead; then the texts of those that may match, each
// asked for while the one before is read.
template <typename PositionAt>
void matchRange(const QList<ClipboardItem>& items, PositionAt positionAt, size_t begin, size_t end,
                const ClipboardSearchQuery& query, std::vector<quint32>& out) {
    using Text = ClipboardItemText;
    constexpr size_t kBatch = 128;
    constexpr size_t kStartAhead = 16;
    constexpr size_t kGramsAhead = 8;
    constexpr size_t kTextAhead = 2;
    const ClipboardItem* entries = items.constData();
    const auto storageAt = [entries, positionAt](size_t k) {
        return entries[positionAt(k)].searchStorage();
    };
    out.reserve(out.size() + (end - begin));
    std::array<quint32, kBatch> mayMatch;
    for (size_t batch = begin; batch < end; batch += kBatch) {
        const size_t batchEnd = std::min(end, batch + kBatch);
        size_t candidates = 0;
        for (size_t k = batch; k < batchEnd; ++k) {
            if (k + kStartAhead < end)
                Text::prefetchStart(storageAt(k + kStartAhead));
            if (k + kGramsAhead < end)
                Text::prefetchGrams(storageAt(k + kGramsAhead), query);
            if (!Text::mayMatch(storageAt(k), query))
                continue;
            if (query.lettersDecide())
                out.push_back(positionAt(k));
            else
                mayMatch[candidates++] = positionAt(k);
        }
        for (size_t c = 0; c < std::min(candidates, kTextAhead); ++c)
            Text::prefetchText(entries[mayMatch[c]].searchStorage());
        for (size_t c = 0; c < candidates; ++c) {
            if (c + kTextAhead < candidates)
                Text::prefetchText(entries[mayMatch[c + kTextAhead]].searchStorage());
            if (Text::contains(entries[mayMatch[c]].searchStorage(), query))
                out.push_back(mayMatch[c]);
        }
    }
}

template <typename PositionAt>
std::vector<quint32> matchAll(const QList<ClipboardItem>& items, PositionAt positionAt,
                              size_t count, const ClipboardSearchQuery& query) {
    std::vector<quint32> result;
    // A long list is searched in two halves at once, the second on a worker thread.
    constexpr size_t kSplitAbove = 20'000;
    if (count <= kSplitAbove) {
        matchRange(items, positionAt, 0, count, query, result);
        return result;
    }
    // A pool of its own: the shared one may be busy with background work for seconds.
    static QThreadPool pool;
    pool.setMaxThreadCount(1);
    const size_t half = count / 2;
    QFuture<std::vector<quint32>> second =
        QtConcurrent::run(&pool, [&items, positionAt, half, count, &query] {
            std::vector<quint32> part;
            matchRange(items, positionAt, half, count, query, part);
            return part;
        });
    matchRange(items, positionAt, 0, half, query, result);
    const std::vector<quint32> rest = second.result();
    result.insert(result.end(), rest.begin(), rest.end());
    return result;
}

} // namespace

QList<ClipboardItem> filterClipboardItems(const QList<ClipboardItem>& items, bool searchActive,
                                          QStringView query) {
    if (!searchActive)
        return items;
    const ClipboardSearchQuery prepared(query);
    if (prepared.isEmpty())
        return items;
    QList<ClipboardItem> result;
    for (const quint32 position : matchingPositions(items, prepared))
        result.append(items.at(position));
    return result;
}

std::vector<quint32> matchingPositions(const QList<ClipboardItem>& items,
                                       const ClipboardSearchQuery& query,
                                       const std::vector<quint32>* among) {
    if (among) {
        const quint32* candidates = among->data();
        return matchAll(
            items, [candidates](size_t k) { return candidates[k]; }, among->size(), query);
    }
    return matchAll(
        items, [](size_t k) { return quint32(k); }, size_t(items.size()), query);
}

} // namespace quillet
