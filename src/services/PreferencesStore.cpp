#include "services/PreferencesStore.h"

#include "core/QuilletError.h"

namespace quillet {

void PreferencesStore::throwWrongType(const QString& key) {
    throw QuilletError(QuilletError::Kind::Format,
                       QStringLiteral("The stored value of \"%1\" has another type").arg(key));
}

} // namespace quillet
