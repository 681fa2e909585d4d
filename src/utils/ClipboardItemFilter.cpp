#include "utils/ClipboardItemFilter.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>

namespace quillet {
namespace {

// What a search among some entries is given beyond the query: where candidate k lies in the
// list, and, when the query begins with one each candidate matched, where that match began.
template <typename PositionAt> struct Candidates {
    PositionAt positionAt;
    const quint32* resumeAt = nullptr;
};

// The matches of a search: their positions, and a place in each no later than the first match
// (only when asked for).
struct Found {
    std::vector<quint32> positions;
    std::vector<quint32> starts;
    bool wantStarts = false;

    void add(quint32 position, qsizetype start) {
        positions.push_back(position);
        if (wantStarts)
            starts.push_back(quint32(start));
    }
    void append(const Found& other) {
        positions.insert(positions.end(), other.positions.begin(), other.positions.end());
        starts.insert(starts.end(), other.starts.begin(), other.starts.end());
    }
};

// Appends to `out` the matching entries among candidates [begin, end). What a search reads lives
// apart for every entry, so the search runs in batches, each in two passes that keep many loads
// in flight: the letter bits and grams of every candidate, each asked for well ahead; then the
// texts of those that may match, each asked for while the one before is read. An entry searched
// from where an earlier match began has its grams already known to be there: only its text is
// read, from that place.
template <typename PositionAt>
void matchRange(const QList<ClipboardItem>& items, const Candidates<PositionAt>& candidates,
                size_t begin, size_t end, const ClipboardSearchQuery& query, Found& out) {
    using Text = ClipboardItemText;
    constexpr size_t kBatch = 128;
    constexpr size_t kStartAhead = 16;
    constexpr size_t kGramsAhead = 8;
    constexpr size_t kTextAhead = 2;
    const ClipboardItem* entries = items.constData();
    const PositionAt& positionAt = candidates.positionAt;
    const quint32* resumeAt = candidates.resumeAt;
    const auto storageAt = [entries, positionAt](size_t k) {
        return entries[positionAt(k)].searchStorage();
    };
    // Room for every candidate, growing as a vector does when appended to part by part.
    if (const size_t needed = out.positions.size() + (end - begin);
        needed > out.positions.capacity())
        out.positions.reserve(std::max(needed, 2 * out.positions.capacity()));
    std::array<quint32, kBatch> mayMatch;
    std::array<quint32, kBatch> from{};
    for (size_t batch = begin; batch < end; batch += kBatch) {
        const size_t batchEnd = std::min(end, batch + kBatch);
        size_t count = 0;
        for (size_t k = batch; k < batchEnd; ++k) {
            if (k + kStartAhead < end)
                Text::prefetchStart(storageAt(k + kStartAhead));
            if (resumeAt) {
                if (Text::lettersMayMatch(storageAt(k), query)) {
                    from[count] = resumeAt[k];
                    mayMatch[count++] = positionAt(k);
                }
                continue;
            }
            if (k + kGramsAhead < end)
                Text::prefetchGrams(storageAt(k + kGramsAhead), query);
            if (!Text::mayMatch(storageAt(k), query))
                continue;
            if (query.lettersDecide())
                out.add(positionAt(k), 0);
            else
                mayMatch[count++] = positionAt(k);
        }
        for (size_t c = 0; c < std::min(count, kTextAhead); ++c)
            Text::prefetchText(entries[mayMatch[c]].searchStorage(), from[c]);
        for (size_t c = 0; c < count; ++c) {
            if (c + kTextAhead < count)
                Text::prefetchText(entries[mayMatch[c + kTextAhead]].searchStorage(),
                                   from[c + kTextAhead]);
            if (const qsizetype start =
                    Text::find(entries[mayMatch[c]].searchStorage(), query, from[c]);
                start >= 0)
                out.add(mayMatch[c], start);
        }
    }
}

template <typename PositionAt>
void matchAll(const QList<ClipboardItem>& items, const Candidates<PositionAt>& candidates,
              size_t count, const ClipboardSearchQuery& query, Found& found) {
    // A long list is searched in two halves at once, the second on a worker thread.
    constexpr size_t kSplitAbove = 20'000;
    if (count <= kSplitAbove) {
        matchRange(items, candidates, 0, count, query, found);
        return;
    }
    // A pool of its own: the shared one may be busy with background work for seconds.
    static QThreadPool pool;
    pool.setMaxThreadCount(1);
    const size_t half = count / 2;
    const bool wantStarts = found.wantStarts;
    QFuture<Found> second =
        QtConcurrent::run(&pool, [&items, &candidates, half, count, &query, wantStarts] {
            Found part;
            part.wantStarts = wantStarts;
            matchRange(items, candidates, half, count, query, part);
            return part;
        });
    matchRange(items, candidates, 0, half, query, found);
    found.append(second.result());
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
    return matchingPositions(items, query, among, nullptr, nullptr);
}

std::vector<quint32> matchingPositions(const QList<ClipboardItem>& items,
                                       const ClipboardSearchQuery& query,
                                       const std::vector<quint32>* among,
                                       const std::vector<quint32>* resumeAt,
                                       std::vector<quint32>* starts) {
    std::vector<quint32> positions;
    const size_t count = among ? among->size() : size_t(items.size());
    appendMatchingPositions(items, query,
                            CandidateRange{among ? among->data() : nullptr,
                                           resumeAt ? resumeAt->data() : nullptr, 0, count},
                            positions, starts);
    return positions;
}

void appendMatchingPositions(const QList<ClipboardItem>& items, const ClipboardSearchQuery& query,
                             const CandidateRange& range, std::vector<quint32>& positions,
                             std::vector<quint32>* starts) {
    Found found;
    found.wantStarts = starts != nullptr;
    found.positions = std::move(positions);
    if (starts)
        found.starts = std::move(*starts);
    const size_t begin = range.begin;
    const size_t count = range.end - range.begin;
    const quint32* resumeAt = range.resumeAt ? range.resumeAt + begin : nullptr;
    if (range.positions) {
        const quint32* positionsFrom = range.positions + begin;
        const auto positionAt = [positionsFrom](size_t k) {
            return positionsFrom[k];
        };
        matchAll(items, Candidates<decltype(positionAt)>{positionAt, resumeAt}, count, query,
                 found);
    } else {
        const auto positionAt = [begin](size_t k) {
            return quint32(begin + k);
        };
        matchAll(items, Candidates<decltype(positionAt)>{positionAt, resumeAt}, count, query,
                 found);
    }
    positions = std::move(found.positions);
    if (starts)
        *starts = std::move(found.starts);
}

} // namespace quillet
