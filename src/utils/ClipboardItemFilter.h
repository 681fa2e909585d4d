#pragma once

#include "models/ClipboardItem.h"

#include <QList>
#include <QStringView>

#include <vector>

namespace quillet {

// The entries of `items` that match the search text, in their order. With search off, or a
// query of only white space, the input list itself comes back (shared, not copied).
QList<ClipboardItem> filterClipboardItems(const QList<ClipboardItem>& items, bool searchActive,
                                          QStringView query);

// The positions in `items` of the entries that match an already prepared query, ascending: among
// all entries, or only among those at `among` (ascending) when given.
std::vector<quint32> matchingPositions(const QList<ClipboardItem>& items,
                                       const ClipboardSearchQuery& query,
                                       const std::vector<quint32>* among = nullptr);
// The same, also giving where in each matching entry's search text a search for a longer query
// may begin (`starts`, one for each position, when given: no later than the first match). With
// `resumeAt` (one for each of `among`, which is then given), each entry is searched from there on:
// the place an earlier search found a query that this one begins with.
std::vector<quint32> matchingPositions(const QList<ClipboardItem>& items,
                                       const ClipboardSearchQuery& query,
                                       const std::vector<quint32>* among,
                                       const std::vector<quint32>* resumeAt,
                                       std::vector<quint32>* starts);

// Some candidates of a search: those at [begin, end) of `positions` (positions in the list,
// ascending; none given: the position is the candidate's number itself), each searched from its
// place in `resumeAt` when given (numbered as `positions`).
struct CandidateRange {
    const quint32* positions = nullptr;
    const quint32* resumeAt = nullptr;
    size_t begin = 0;
    size_t end = 0;
};
// Appends the positions of the matching candidates of `range` to `positions`, and, when
// `starts` is given, to it where a search for a longer query may begin in each.
void appendMatchingPositions(const QList<ClipboardItem>& items, const ClipboardSearchQuery& query,
                             const CandidateRange& range, std::vector<quint32>& positions,
                             std::vector<quint32>* starts);

} // namespace quillet
