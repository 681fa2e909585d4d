#pragma once

#include "models/ClipboardSearchQuery.h"
#include "utils/ClipboardItemSelection.h"

#include <QString>

#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

namespace quillet {

// Filters some entries as filterClipboardItems does, remembering the last answer: when the same
// entries are searched again with a query that contains the previous one (the user typed on),
// only the previous matches can match, so only they are searched; and when it begins with the
// previous one, each of them only from where the previous query was found.
//
// An answer may be given in parts: its first matches at once, the rest as asked for (a long
// history is searched on between keystrokes, while the first cards are already shown). A query
// typed on before the answer is whole refines what is known: the matches found so far and the
// entries not searched yet.
// How much of a search's answer one call finds: it stops once it has found `matches` or looked
// at `candidates` entries, whichever comes first (at the end of the entries in any case).
struct SearchPortion {
    size_t matches = std::numeric_limits<size_t>::max();
    size_t candidates = std::numeric_limits<size_t>::max();
};

class ClipboardSearchSession final {
public:
    using Portion = SearchPortion;
    // More than a strip of cards shows at once, or about a millisecond of searching.
    static constexpr Portion kFirstCards{48, 8'192};
    // What one step of searching on looks at: a few milliseconds on one thread, so that a key
    // pressed meanwhile waits no longer than that.
    static constexpr size_t kStepCandidates = 16'384;

    // The answer for `query` among `entries` (the whole answer unless a portion is given).
    ClipboardItemSelection filter(const ClipboardItemSelection& entries, bool searchActive,
                                  QStringView query, Portion portion = {});
    // Whether the last answer is whole.
    bool isComplete() const { return !m_query || m_scanned == candidateCount(); }
    // The last answer with up to `candidates` more entries searched.
    ClipboardItemSelection searchOn(size_t candidates);
    // The last answer, whole.
    ClipboardItemSelection finish() { return searchOn(std::numeric_limits<size_t>::max()); }
    void reset();

private:
    size_t candidateCount() const;
    // Searches candidates from m_scanned on until `portion` is reached.
    void scan(Portion portion);

    // The entries searched last, and the answer so far. Both share the list: while they are
    // held, it cannot change in place, so the same data pointer means the same entries.
    ClipboardItemSelection m_entries;
    ClipboardItemSelection m_last;
    std::optional<ClipboardSearchQuery> m_query;
    // The entries this query is searched among: their positions in the list (none: all of it)
    // and, when the query begins with the one before, where each may be searched from.
    std::vector<quint32> m_candidates;
    bool m_allCandidates = true;
    std::vector<quint32> m_candidateStarts;
    size_t m_scanned = 0;
    // The matches among the first m_scanned candidates, and for each a place in its search text
    // no later than the first match.
    std::vector<quint32> m_found;
    std::vector<quint32> m_starts;
};

} // namespace quillet
