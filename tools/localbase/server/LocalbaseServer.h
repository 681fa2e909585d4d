#pragma once

#include "ApiKeys.h"
#include "AuthApi.h"
#include "HttpReply.h"
#include "HttpServerBase.h"
#include "Jwt.h"
#include "PgConnection.h"
#include "RealtimeHub.h"
#include "RestApi.h"
#include "StorageApi.h"

#include <QStringList>

namespace localbase {

// The loopback stand-in for a hosted project: checks the API key as the gateway does and hands
// each request to its service.
class LocalbaseServer final : public HttpServerBase {
    Q_OBJECT
public:
    struct Settings {
        QByteArray conninfo;
        QByteArray jwtSecret;
        qint64 accessTokenLifetime = 3600;
        QString issuer;
        QString storageFolder;
        // The project's upload limit for one object (the free plan's 50 MB by default).
        qsizetype uploadLimit = 50LL * 1024 * 1024;
    };

    explicit LocalbaseServer(Settings settings, QObject* parent = nullptr);

    bool isReady() const { return m_db.isOpen(); }
    QByteArray databaseError() const { return m_db.errorMessage(); }
    const ApiKeys& keys() const { return m_keys; }
    // The address the server answers at, once it listens.
    void setBaseUrl(const QString& url) { m_auth.setIssuer(url + QStringLiteral("/auth/v1")); }

    // The test controls under /localbase/v1/control (service key only), POST {"paused": bool}
    // and/or {"realtime_versions": ["1.0.0", ...]}: a paused project answers every other call
    // with HTTP 540 until it is resumed, as the hosted platform does, and drops its sockets.
    bool isPaused() const { return m_paused; }

protected:
    // The gateway's checks: the API key, then (but for the controls) a paused project and the
    // realtime protocol versions spoken.
    std::optional<HttpReply> refusal(const QHttpServerRequest& request) const override;
    std::optional<HttpReply> answer(const QHttpServerRequest& request) override;
    HttpReply missing() const override;

private:
    HttpReply control(const QHttpServerRequest& request);

    Settings m_settings;
    Jwt m_jwt;
    ApiKeys m_keys;
    PgConnection m_db;
    AuthApi m_auth;
    RestApi m_rest;
    StorageApi m_storage;
    RealtimeHub m_realtime;
    bool m_paused = false;
    QStringList m_realtimeVersions{QStringLiteral("1.0.0"), QStringLiteral("2.0.0")};
};

} // namespace localbase
