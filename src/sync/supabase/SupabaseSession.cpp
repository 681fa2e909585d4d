/*
 * Keeps the hosted backend's login usable and turns its errors into text. refreshSupabaseSession
 * returns early when no config is active, no session exists or the token is still fresh; otherwise
 * it hands over to the auth client's refresh. The other functions read an exception either through
 * errorTextOf or through its QuilletError code.
 */
#include "sync/supabase/SupabaseSession.h"

#include "core/QuilletError.h"
#include "sync/supabase/SupabaseAuthClient.h"
#include "sync/supabase/SupabaseInitializer.h"
#include "sync/supabase/SupabaseServiceError.h"
#include <QCoreApplication>

namespace quillet {

QCoro::Task<bool> refreshSupabaseSession(bool force) {
    if (!SupabaseInitializer::activeConfig())
        co_return false;
    SupabaseAuthClient& auth = SupabaseInitializer::client().auth();
    const auto& session = auth.session();
    if (!session)
        co_return false;
    // An expiresAt of zero or less counts as unknown and is always refreshed. If the margin were
    // 90 and expiresAt 1000, a clock of 909 keeps the token, and 910 refreshes because 910 < 910
    // is false.
    if (!force && session->expiresAt > 0 &&
        auth.nowSeconds() < session->expiresAt - SupabaseAuthClient::kRefreshMarginSeconds) {
        co_return true;
    }
    auto refresh = auth.refreshSession();
    co_return co_await refresh;
}

QString errorTextOf(const std::exception& error) {
    if (const auto* quilletError = dynamic_cast<const QuilletError*>(&error))
        return quilletError->message();
    return QString::fromUtf8(error.what());
}

bool isSupabaseAuthExpiredError(const QString& errorText) {
    const QString lower = errorText.toLower();
    // Matching the lowered text makes case irrelevant. A bare "unauthorized" from another service
    // does not count unless "postgrest" is also present.
    return lower.contains(QLatin1String("jwt expired")) ||
           lower.contains(QLatin1String("pgrst303")) ||
           (lower.contains(QLatin1String("unauthorized")) &&
            lower.contains(QLatin1String("postgrest")));
}

bool isSupabaseAuthExpiredError(const std::exception& error) {
    return isSupabaseAuthExpiredError(errorTextOf(error));
}

std::optional<QString> supabaseProjectStateMessage(const std::exception& error) {
    const auto* quilletError = dynamic_cast<const QuilletError*>(&error);
    if (!quilletError)
        return std::nullopt;
    // Only the code is compared, so any QuilletError carrying one of these codes maps here,
    // whatever its status.
    if (quilletError->code() == QLatin1String(kProjectPausedCode))
        return QCoreApplication::translate(
            "quillet::SupabaseSession",
            "Your Supabase project is paused. Restore it in the Supabase dashboard.");
    if (quilletError->code() == QLatin1String(kProjectRestrictedCode))
        return QCoreApplication::translate("quillet::SupabaseSession",
                                           "Your Supabase project is restricted for its usage or "
                                           "billing. See the Supabase dashboard.");
    return std::nullopt;
}

QString formatSupabaseSyncError(const std::exception& error) {
    // The expiry text wins over the error's own text, and project-state messages are not consulted
    // here.
    if (isSupabaseAuthExpiredError(error))
        return QCoreApplication::translate("quillet::SupabaseSession",
                                           "Session expired. Sign out and sign in again.");
    return errorTextOf(error);
}

} // namespace quillet
