#pragma once

#include "sync/SyncUser.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace quillet {

// A login session of the hosted service's auth: the tokens, when the access token expires, and
// the account. Secret: kept only in memory and in the secure store.
struct SupabaseLoginSession {
    QByteArray accessToken;
    QByteArray refreshToken;
    // Whole seconds since the epoch.
    qint64 expiresAt = 0;
    SyncUser user;

    // From the service's session answer. The expiry is `now` (this machine's clock) plus
    // "expires_in"; the service's "expires_at" only when `now` is not given. A count of seconds
    // beyond 10^12 either way counts as missing. Nothing when a required field is missing or of
    // the wrong type.
    static std::optional<SupabaseLoginSession> fromServiceJson(const QByteArray& json,
                                                               qint64 nowSeconds);
    // The form kept in the secure store, and back.
    QString toStoredText() const;
    static std::optional<SupabaseLoginSession> fromStoredText(const QString& text);
};

} // namespace quillet
