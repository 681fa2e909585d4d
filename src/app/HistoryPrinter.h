#pragma once

#include <QTextStream>

namespace quillet {

// Prints the stored history, newest first: one line per entry, or a JSON array of the stored
// entry forms. Reads the history database (or, before the first start of this version, the list
// kept in the preferences folder) without changing anything, also while Quillet runs. Returns
// the number of entries printed; throws a Storage error when the history cannot be read.
qsizetype printHistory(const QString& database, const QString& preferencesDir, QTextStream& out,
                       bool json);

} // namespace quillet
