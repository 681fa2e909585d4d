#pragma once

#include "core/DateTime.h"
#include "models/ClipboardItem.h"

#include <QList>
#include <QString>

namespace quillet::bench {

// A history like a real one: about 80 % texts of 20 to 2,000 characters, 15 % links and 5 %
// images, newest first, spread over the last 20 days.
QList<ClipboardItem> makeHistory(int count, const DateTime& now, const QString& imageFolder);

// Writes the entries (newest first) into the history database at `path`, in one transaction.
void storeHistory(const QString& path, const QList<ClipboardItem>& items);

} // namespace quillet::bench
