/*
 * Builds the client of one hosted project. HTTP, auth and realtime are Qt children of this object,
 * and REST and storage are owned through unique_ptr. REST, storage and realtime share one bearer
 * function that asks the auth client for its token at each use, and realtime also receives each
 * new token through accessTokenChanged. restoreSession runs the auth restore only once, and
 * dispose closes the HTTP side before deletion.
 */
#include "sync/supabase/SupabaseClient.h"

#include "sync/supabase/SupabaseAuthClient.h"
#include "sync/supabase/SupabaseHttp.h"
#include "sync/supabase/SupabaseRestClient.h"
#include "sync/supabase/SupabaseStorageClient.h"

#include <QCoroSignal>
#include <QPointer>

namespace quillet {

SupabaseClient::SupabaseClient(const QUrl& url, const QByteArray& anonKey, SecureStore* secureStore,
                               const Clock& clock, SupabaseClientOptions options, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_http(new SupabaseHttp(url, anonKey, options.requestTimeout, this))
    , m_auth(new SupabaseAuthClient(*m_http, secureStore, sessionStoreKey(url), clock,
                                    options.autoRefresh, this)) {
    SupabaseAuthClient* auth = m_auth;
    // The token is read at each request, not captured now, so every request uses the login current
    // at that moment.
    const auto bearer = [auth] {
        return auth->accessToken();
    };
    m_rest = std::make_unique<SupabaseRestClient>(*m_http, bearer);
    m_storage = std::make_unique<SupabaseStorageClient>(*m_http, bearer);
    m_realtime = new SupabaseRealtimeClient(url, anonKey, bearer, options.realtime, this);
    connect(m_auth, &SupabaseAuthClient::accessTokenChanged, m_realtime,
            &SupabaseRealtimeClient::setAccessToken);
}

SupabaseClient::~SupabaseClient() = default;

QString SupabaseClient::sessionStoreKey(const QUrl& url) {
    // A URL with and without a trailing slash gives the same key, so both spellings find one
    // stored session.
    return QStringLiteral("supabase_session:") + url.toString(QUrl::StripTrailingSlash);
}

QCoro::Task<> SupabaseClient::restoreSession() {
    if (m_restored)
        co_return;
    QPointer<SupabaseClient> self(this);
    // A second caller during a running restore waits for the restored signal instead of starting
    // another read.
    if (m_restoring) {
        co_await qCoro(this, &SupabaseClient::restored);
        co_return;
    }
    m_restoring = true;
    auto restore = m_auth->restore();
    co_await restore;
    // If the client was deleted during the read, its flags are not touched.
    if (!self)
        co_return;
    m_restoring = false;
    m_restored = true;
    Q_EMIT restored();
}

void SupabaseClient::dispose() {
    // Running calls are aborted first and fail with the "closed" error; new sends are refused
    // before deletion happens.
    m_http->shutDown();
    deleteLater();
}

} // namespace quillet
