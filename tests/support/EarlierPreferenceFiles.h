#pragma once

#include "services/PreferencesStore.h"

#include <QString>

namespace quillet::testing {

// Writes `<folder>/<key>.pref` as earlier versions kept a preference: "QPRF", version 1, the
// value's type, its length (and a list's element count), then the value. Made independently of
// the program's reader, to test it. Creates the folder; std::runtime_error when it cannot write.
void writeEarlierPreference(const QString& folder, const QString& key,
                            const PreferencesStore::Value& value);

} // namespace quillet::testing
