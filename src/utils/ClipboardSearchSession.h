#pragma once

#include "utils/ClipboardItemSelection.h"

#include <QString>

namespace quillet {

// Filters as filterClipboardItems does, remembering the last answer: when the same list is
// searched again with a query that contains the previous one (the user typed on), only the
// previous matches can match, so only they are searched.
class ClipboardSearchSession final {
public:
    ClipboardItemSelection filter(const QList<ClipboardItem>& items, bool searchActive,
                                  QStringView query);
    void reset();

private:
    // The last answer. It shares the list searched: while it is held, that list cannot change in
    // place, so the same data pointer means the same entries.
    ClipboardItemSelection m_last;
    QString m_query;
};

} // namespace quillet
