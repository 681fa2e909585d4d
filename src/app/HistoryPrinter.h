#pragma once

#include <QTextStream>

namespace quillet {

// Prints the stored history, newest first: one line per entry, or a JSON array of the stored
// entry forms. Reads the history database and, until its import into the database, the list an
// earlier version kept in the preferences (the settings file, or before the first start of this
// version the folder of one file per preference), without changing anything, also while Quillet
// runs. Returns the number of entries printed; throws a QuilletError when the history cannot be
// read.
qsizetype printHistory(const QString& database, const QString& settingsFile,
                       const QString& legacyPreferencesDir, QTextStream& out, bool json);

} // namespace quillet
