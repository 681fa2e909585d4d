#pragma once

#include "models/ClipboardItem.h"

#include <QList>
#include <QStringView>

namespace quillet {

// The entries of `items` that match the search text, in their order. With search off, or a
// query of only white space, the input list itself comes back (shared, not copied).
QList<ClipboardItem> filterClipboardItems(const QList<ClipboardItem>& items, bool searchActive,
                                          QStringView query);

// The entries of `items` that match an already prepared query, in their order.
QList<ClipboardItem> matchingItems(const QList<ClipboardItem>& items,
                                   const ClipboardSearchQuery& query);

} // namespace quillet
