#pragma once

#include <QTextStream>

namespace quillet {

class PreferencesStore;

// Prints the stored history, newest first: one line per entry, or a JSON array of the stored
// entry forms. Returns the number of entries printed.
qsizetype printHistory(const PreferencesStore& preferences, QTextStream& out, bool json);

} // namespace quillet
