/*
 * Checks the syntax of preference keys and raises the Format error that typed reads throw when the
 * stored value has another type.
 */
#include "services/PreferencesStore.h"

#include "core/QuilletError.h"

namespace quillet {

bool PreferencesStore::isPlainKey(QStringView key) {
    constexpr qsizetype kLongest = 128;
    if (key.isEmpty() || key.size() > kLongest)
        return false;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char16_t c = key[i].unicode();
        // "." and "-" count only after the first character, so "a.b-c" passes while ".a" and "-a"
        // fail.
        const bool plain = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                           (c >= u'0' && c <= u'9') || c == u'_' ||
                           (i > 0 && (c == u'.' || c == u'-'));
        if (!plain)
            return false;
    }
    return true;
}

void PreferencesStore::throwWrongType(const QString& key) {
    throw QuilletError(QuilletError::Kind::Format,
                       QStringLiteral("The stored value of \"%1\" has another type").arg(key));
}

} // namespace quillet
