#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace quillet::testing {

// The local stand-in for a hosted project, for C++ sync tests. Reuses a running stack named by
// QUILLET_LOCALBASE_URL, QUILLET_LOCALBASE_ANON_KEY, _SERVICE_KEY and _PUBLISHABLE_KEY, or
// starts one with tools/localbase/localbase.sh (QUILLET_LOCALBASE and QUILLET_SETUP_SQL name the
// programs) and stops it when destroyed.
class LocalbaseStack final {
public:
    // A stack of its own beyond the defaults: other setup SQL than the app's, another upload
    // limit.
    struct Options {
        int accessTokenLifetime = 3600;
        QString setupSqlFile;
        qint64 uploadLimit = 0;
    };

    explicit LocalbaseStack(int accessTokenLifetime = 3600);
    explicit LocalbaseStack(const Options& options);
    ~LocalbaseStack();
    LocalbaseStack(const LocalbaseStack&) = delete;
    LocalbaseStack& operator=(const LocalbaseStack&) = delete;

    bool isRunning() const { return !m_url.isEmpty(); }
    // Why the stack could not be had.
    const QString& error() const { return m_error; }
    const QString& url() const { return m_url; }
    const QByteArray& anonKey() const { return m_anonKey; }
    const QByteArray& serviceKey() const { return m_serviceKey; }
    // The key forms of a project created today (no JWTs).
    const QByteArray& publishableKey() const { return m_publishableKey; }
    const QByteArray& secretKey() const { return m_secretKey; }

    struct Reply {
        int status = 0;
        QJsonObject body;
    };
    // A JSON POST with `key` as the API key and bearer token.
    Reply post(const QString& path, const QJsonObject& body, const QByteArray& key) const;
    // Any body; status 0 when no answer came within the timeout.
    Reply postRaw(const QString& path, const QByteArray& body, const QByteArray& contentType,
                  const QByteArray& key, int timeoutMs = 30'000) const;
    // The stack's test controls: a paused project answers every call with HTTP 540 (and drops
    // its sockets) until resumed; realtime accepts only the protocol versions named. True when
    // the stack took the change.
    bool setPaused(bool paused) const;
    bool setRealtimeVersions(const QStringList& versions) const;
    // Creates a confirmed user through the admin API; the new user's id, or null.
    std::optional<QString> createUser(const QString& email, const QString& password) const;

    // Only for a stack this fixture started: the server goes away (its database stays) and
    // comes back on the same address; SQL run as the database's superuser meanwhile.
    bool ownsStack() const { return m_owned; }
    bool stopServer();
    bool startServer();
    bool runSql(const QString& sql);

private:
    QTemporaryDir m_dir;
    bool m_owned = false;
    QString m_url;
    QByteArray m_anonKey;
    QByteArray m_serviceKey;
    QByteArray m_publishableKey;
    QByteArray m_secretKey;
    QString m_error;
};

} // namespace quillet::testing
