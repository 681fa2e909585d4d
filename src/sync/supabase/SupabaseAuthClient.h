#pragma once

#include "sync/SyncUser.h"
#include "sync/supabase/SupabaseLoginSession.h"

#include <QObject>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>

namespace quillet {

class Clock;
class SecureStore;
class SupabaseHttp;

// The auth part of the hosted-service client: password sign-in, refresh with token rotation,
// sign-out. The login session is kept in the secure store under one key per project and read
// back by `restore`, so a restarted program is signed in at once. While a session is held, it is
// refreshed 90 s before the access token expires (the official client's margin), one refresh at a
// time. Refresh tokens are opaque text of any length.
class SupabaseAuthClient final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kRefreshMarginSeconds = 90;

    SupabaseAuthClient(SupabaseHttp& http, SecureStore* store, QString storeKey, const Clock& clock,
                       bool autoRefresh, QObject* parent = nullptr);

    // Reads the kept session (a storage failure leaves the client signed out).
    QCoro::Task<> restore();

    const std::optional<SupabaseLoginSession>& session() const { return m_session; }
    std::optional<SyncUser> currentUser() const;
    // The bearer for data requests: the access token, or empty (the anon key) when signed out.
    QByteArray accessToken() const;
    qint64 nowSeconds() const;

    QCoro::Task<> signInWithPassword(QString email, QString password);
    // True when the service handed out a new session. A refusal of the token (400, 401, 403 from
    // auth) ends the session (signed out) and answers false; a refresh whose login was signed out
    // or replaced meanwhile answers false and changes nothing; network failures, rate limits,
    // server errors, a paused project and the gateway's refusal of the key are raised and keep
    // the login.
    QCoro::Task<bool> refreshSession();
    // Ends the session on this device; the service is told when it can be reached.
    QCoro::Task<> signOut();

Q_SIGNALS:
    // Every change of the sign-in state: the user, or nothing once signed out.
    void authStateChanged(const std::optional<quillet::SyncUser>& user);
    // A new access token (or empty after sign-out) for the realtime channels.
    void accessTokenChanged(const QByteArray& token);
    void refreshFinished();

private:
    QCoro::Task<bool> runRefresh();
    void adopt(SupabaseLoginSession session);
    void drop();
    void scheduleRefresh();
    void onRefreshTimer();
    void persist();
    QCoro::Task<> writeStored();

    SupabaseHttp& m_http;
    SecureStore* m_store;
    QString m_storeKey;
    const Clock& m_clock;
    bool m_autoRefresh;
    std::optional<SupabaseLoginSession> m_session;
    QTimer m_refreshTimer;
    struct RefreshOutcome {
        bool done = false;
        bool renewed = false;
        std::exception_ptr error;
    };
    std::shared_ptr<RefreshOutcome> m_refresh; // the running refresh
    bool m_persistWanted = false;
    bool m_persisting = false;
};

} // namespace quillet
