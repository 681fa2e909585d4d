#pragma once

#include "models/ClipboardItem.h"

#include <QList>
#include <QString>

namespace quillet {

// Filters as filterClipboardItems does, remembering the last answer: when the same list is
// searched again with a query that contains the previous one (the user typed on), only the
// previous matches can match, so only they are searched.
class ClipboardSearchSession final {
public:
    QList<ClipboardItem> filter(const QList<ClipboardItem>& items, bool searchActive,
                                QStringView query);
    void reset();

private:
    // A shared copy of the list searched last: while it is held, that list cannot change in
    // place, so the same data pointer means the same entries.
    QList<ClipboardItem> m_source;
    QString m_query;
    QList<ClipboardItem> m_result;
};

} // namespace quillet
