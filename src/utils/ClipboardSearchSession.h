#pragma once

#include "utils/ClipboardItemSelection.h"

#include <QString>

#include <vector>

namespace quillet {

// Filters some entries as filterClipboardItems does, remembering the last answer: when the same
// entries are searched again with a query that contains the previous one (the user typed on),
// only the previous matches can match, so only they are searched; and when it begins with the
// previous one, each of them only from where the previous query was found.
class ClipboardSearchSession final {
public:
    ClipboardItemSelection filter(const ClipboardItemSelection& entries, bool searchActive,
                                  QStringView query);
    void reset();

private:
    // The entries searched last and the answer. Both share the list: while they are held, it
    // cannot change in place, so the same data pointer means the same entries.
    ClipboardItemSelection m_entries;
    ClipboardItemSelection m_last;
    // For each entry of the answer, a place in its search text no later than the first match.
    std::vector<quint32> m_starts;
    QString m_query;
};

} // namespace quillet
