#pragma once

#include "utils/ClipboardItemSelection.h"

#include <QString>

namespace quillet {

// Filters some entries as filterClipboardItems does, remembering the last answer: when the same
// entries are searched again with a query that contains the previous one (the user typed on),
// only the previous matches can match, so only they are searched.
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
    QString m_query;
};

} // namespace quillet
