#pragma once

#include "sync/supabase/SupabaseRealtimeClient.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

namespace quillet {

class Clock;
class SecureStore;
class SupabaseAuthClient;
class SupabaseHttp;
class SupabaseRestClient;
class SupabaseStorageClient;

struct SupabaseClientOptions {
    // No request waits longer than this without a byte moving.
    std::chrono::milliseconds requestTimeout{30'000};
    // Refresh the login ahead of its expiry while the program runs.
    bool autoRefresh = true;
    SupabaseRealtimeClient::Timing realtime;
};

// The client of one hosted project (URL and anon key): auth with its kept login session, the
// PostgREST tables, storage and realtime, all as the signed-in user.
class SupabaseClient final : public QObject {
    Q_OBJECT
public:
    SupabaseClient(const QUrl& url, const QByteArray& anonKey, SecureStore* secureStore,
                   const Clock& clock, SupabaseClientOptions options, QObject* parent = nullptr);
    ~SupabaseClient() override;

    // Reads the login session kept for this project; runs once.
    QCoro::Task<> restoreSession();
    bool isRestored() const { return m_restored; }

    SupabaseAuthClient& auth() { return *m_auth; }
    SupabaseRestClient& rest() { return *m_rest; }
    SupabaseStorageClient& storage() { return *m_storage; }
    SupabaseRealtimeClient& realtime() { return *m_realtime; }
    const Clock& clock() const { return m_clock; }

    // Ends running requests and the socket; the object is deleted later.
    void dispose();

    // The secure-store key of a project's login session.
    static QString sessionStoreKey(const QUrl& url);

Q_SIGNALS:
    void restored();

private:
    const Clock& m_clock;
    SupabaseHttp* m_http;
    SupabaseAuthClient* m_auth;
    std::unique_ptr<SupabaseRestClient> m_rest;
    std::unique_ptr<SupabaseStorageClient> m_storage;
    SupabaseRealtimeClient* m_realtime;
    bool m_restoring = false;
    bool m_restored = false;
};

} // namespace quillet
