#pragma once

#include "models/ClipboardItem.h"

#include <QList>
#include <QString>

#include <string>
#include <vector>

namespace quillet::testing {

// A row of the history database as version 2 kept it: its position (0: after the last one), its
// id and the entry's JSON text (or any bytes at all).
struct EarlierLayoutRow {
    qint64 position = 0;
    QString id;
    std::string json;
};

// The rows of entries given newest first, as version 2 stored them (the oldest first).
std::vector<EarlierLayoutRow> earlierLayoutRows(const QList<ClipboardItem>& newestFirst);

// Writes a new database at `path` in the layout of version 2, one JSON text per row, as that
// version's program made it; std::runtime_error when SQLite fails.
void writeEarlierLayout(const QString& path, const std::vector<EarlierLayoutRow>& rows);

} // namespace quillet::testing
