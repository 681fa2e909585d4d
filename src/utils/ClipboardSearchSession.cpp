/*
 * Answers a search and keeps its state for the next query. filter picks the candidates: when the
 * same entries get a query containing the last one, these are the last matches followed by the
 * unscanned rest, with carried start places if the new query extends the old one at its end;
 * otherwise they are all entries or those given. scan searches them in doubling steps, and
 * searchOn resumes it, doing nothing until filter has set a query.
 */
#include "utils/ClipboardSearchSession.h"

#include "utils/ClipboardItemFilter.h"

#include <algorithm>

namespace quillet {

ClipboardItemSelection ClipboardSearchSession::filter(const ClipboardItemSelection& entries,
                                                      bool searchActive, QStringView query,
                                                      Portion portion) {
    ClipboardSearchQuery prepared(query);
    if (!searchActive || prepared.isEmpty()) {
        reset();
        m_last = entries; // whole: every entry
        return m_last;
    }
    const QString& lowered = prepared.lowered();
    // Containment is enough: an entry containing "xab" also contains "ab", so it is either a match
    // found so far or a candidate not yet scanned, and nothing else needs searching.
    const bool refines =
        m_query && entries.sameAs(m_entries) && lowered.contains(m_query->lowered());
    // Typed on at the end: a match can begin no earlier than the last query's did.
    const bool resumes = refines && lowered.startsWith(m_query->lowered());
    std::vector<quint32> candidates;
    std::vector<quint32> starts;
    bool all = false;
    if (refines) {
        // The matches found so far, then the entries the last query has not been searched in.
        const size_t count = candidateCount();
        // The matches come from the first m_scanned candidates, which ascend, so appending the
        // unscanned ones keeps the candidates in ascending order.
        candidates = std::move(m_found);
        candidates.reserve(candidates.size() + (count - m_scanned));
        if (m_allCandidates) {
            for (size_t k = m_scanned; k < count; ++k)
                candidates.push_back(quint32(k));
        } else {
            candidates.insert(candidates.end(), m_candidates.begin() + qsizetype(m_scanned),
                              m_candidates.end());
        }
        if (resumes) {
            starts = std::move(m_starts);
            // The matches already carry their starts in m_starts. Without carried starts, the last
            // search began every candidate at 0, so the unscanned ones get 0 too.
            if (m_candidateStarts.empty())
                starts.resize(candidates.size(), 0);
            else
                starts.insert(starts.end(), m_candidateStarts.begin() + qsizetype(m_scanned),
                              m_candidateStarts.end());
        }
    } else if (const std::vector<quint32>* among = entries.positions()) {
        candidates = *among;
    } else {
        all = true;
    }
    m_entries = entries;
    m_query = std::move(prepared);
    m_candidates = std::move(candidates);
    m_allCandidates = all;
    m_candidateStarts = std::move(starts);
    m_scanned = 0;
    m_found.clear();
    m_starts.clear();
    scan(portion);
    return m_last;
}

ClipboardItemSelection ClipboardSearchSession::searchOn(size_t candidates) {
    if (m_query && !isComplete())
        scan(Portion{std::numeric_limits<size_t>::max(), candidates});
    return m_last;
}

void ClipboardSearchSession::reset() {
    *this = ClipboardSearchSession();
}

size_t ClipboardSearchSession::candidateCount() const {
    return m_allCandidates ? size_t(m_entries.source().size()) : m_candidates.size();
}

void ClipboardSearchSession::scan(Portion portion) {
    const size_t count = candidateCount();
    // Capping the portion at count first keeps the sum from overflowing when it is the largest
    // size_t: with 100 of 1,000 scanned, end is 1,000.
    const size_t end = std::min(count, m_scanned + std::min(portion.candidates, count));
    const size_t foundBefore = m_found.size();
    const bool everyMatch = portion.matches == std::numeric_limits<size_t>::max();
    // In growing steps when only the first matches are wanted, so that a query whose matches
    // come early stops soon after them; in one go otherwise.
    size_t step = everyMatch ? end - m_scanned : 1'024;
    while (m_scanned < end && m_found.size() - foundBefore < portion.matches) {
        const size_t stepEnd = std::min(end, m_scanned + step);
        appendMatchingPositions(
            m_entries.source(), *m_query,
            CandidateRange{m_allCandidates ? nullptr : m_candidates.data(),
                           m_candidateStarts.empty() ? nullptr : m_candidateStarts.data(),
                           m_scanned, stepEnd},
            m_found, &m_starts);
        m_scanned = stepEnd;
        step *= 2;
    }
    // Rebuilt from every match so far, even when this call found none.
    m_last = ClipboardItemSelection(m_entries.source(), m_found);
}

} // namespace quillet
