/*
 * Runs the local gateway for the realtime socket path and the auth, REST and storage services.
 * `refusal` applies the gateway checks: the API key, then the paused flag and the realtime
 * protocol version. `answer` routes by path, either to the control endpoint or by prefix to the
 * storage, auth or REST service. It turns JSON type errors from those services into each service's
 * own 400 reply. Websocket upgrades are drained from the pending queue and handed to RealtimeHub,
 * with publishable and secret keys swapped for the legacy JWT of the same role. Pausing through
 * the control drops every realtime socket.
 */
#include "LocalbaseServer.h"

#include "RequestContext.h"

#include <QUrlQuery>
#include <QWebSocket>

namespace localbase {

namespace {

// Auth and table requests are small; objects may be as large as the project's upload limit.
constexpr qsizetype kMaxRequestBytes = 8LL * 1024 * 1024;
// Compared exactly against the URL path. `refusal` lets it past the paused and version checks, and
// `answer` routes it before any service prefix.
const QString kControlPath = QStringLiteral("/localbase/v1/control");
// Given to the base class as the websocket path, and checked in `refusal` for a supported `vsn`.
const QString kRealtimePath = QStringLiteral("/realtime/v1/websocket");

} // namespace

// The initializers read `m_settings`, not the moved-from parameter, and they depend on the
// declaration order in the header. The JWT signer and keys must be built before the services that
// borrow them.
LocalbaseServer::LocalbaseServer(Settings settings, QObject* parent)
    : HttpServerBase(kRealtimePath, parent)
    , m_settings(std::move(settings))
    , m_jwt(m_settings.jwtSecret)
    , m_keys(m_jwt, m_settings.jwtSecret)
    , m_db(m_settings.conninfo)
    , m_auth(m_db, m_jwt, m_settings.issuer, m_settings.accessTokenLifetime)
    , m_rest(m_db, m_jwt, m_keys)
    , m_storage(m_db, m_jwt, m_keys, m_settings.storageFolder)
    , m_realtime(m_db, m_jwt) {
    // Loops until the pending queue is empty, so no accepted socket is left waiting for the next
    // signal.
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, [this] {
        while (hasPendingWebSocketConnections()) {
            std::unique_ptr<QWebSocket> socket = nextPendingWebSocketConnection();
            const QUrlQuery query(socket->requestUrl());
            // A socket without an `apikey` query item gets an empty key. The JWT check in
            // RealtimeHub then refuses its joins.
            QByteArray key = query.queryItemValue(QStringLiteral("apikey")).toUtf8();
            // Realtime verifies its key as a JWT: the gateway stands in for a publishable or
            // secret key with the legacy token of the same role.
            if (key == m_keys.publishable())
                key = m_keys.anon();
            else if (key == m_keys.secret())
                key = m_keys.service();
            // Only an exact `vsn=2.0.0` selects array frames. A missing `vsn` or `1.0.0` gets
            // object frames.
            const bool arrays =
                query.queryItemValue(QStringLiteral("vsn")) == QLatin1String("2.0.0");
            m_realtime.accept(std::move(socket), key, arrays);
        }
    });
}

// The checks run in a fixed order: no key gives 401, an unknown key gives 401, the control path
// passes, a paused project gives 540, and an unsupported realtime version gives 403.
std::optional<HttpReply> LocalbaseServer::refusal(const QHttpServerRequest& request) const {
    const QByteArray key = apiKeyOf(request);
    if (key.isEmpty()) {
        return HttpReply::json(401,
                               {{"message", "No API key found in request"},
                                {"hint", "No `apikey` request header or url param was found."}});
    }
    // A key that maps to no role is refused here, before any path is looked at.
    if (!m_keys.roleOf(key)) {
        return HttpReply::json(
            401, {{"message", "Invalid API key"},
                  {"hint", "Double check your Supabase `anon` or `service_role` API key."}});
    }
    const QString path = request.url().path();
    // Returns before the paused check, so a paused project can still be resumed through the
    // control.
    if (path == kControlPath)
        return std::nullopt;
    if (m_paused) {
        // What the platform answers for a paused project, whatever was asked.
        return HttpReply::json(540,
                               {{"message", "Project paused"},
                                {"hint", "The project owner can restore it in the dashboard."}});
    }
    if (path == kRealtimePath) {
        // Phoenix answers a protocol version it has no serializer for with 403 and no body.
        const QString vsn = QUrlQuery(request.url()).queryItemValue(QStringLiteral("vsn"));
        // A missing `vsn` counts as "1.0.0". For example, after the control sets versions to
        // ["2.0.0"], a socket URL without `vsn` gets 403.
        if (!m_realtimeVersions.contains(vsn.isEmpty() ? QStringLiteral("1.0.0") : vsn))
            return HttpReply::empty(403);
    }
    return std::nullopt;
}

// Only a key whose role is `service_role` may use it. Each field is applied only when present and
// of the right type, so a body of `{}` changes nothing and just reports the current state.
HttpReply LocalbaseServer::control(const QHttpServerRequest& request) {
    if (m_keys.roleOf(apiKeyOf(request)) != QByteArray("service_role"))
        return HttpReply::json(403, {{"message", "The control needs the service key"}});
    // Parsing without exceptions yields a discarded value on malformed JSON. That value is not an
    // object, so it ends in the 400 below.
    const auto body = nlohmann::json::parse(request.body().toStdString(), nullptr, false);
    if (!body.is_object())
        return HttpReply::json(400, {{"message", "Expected a JSON object"}});
    if (const auto paused = body.find("paused"); paused != body.end() && paused->is_boolean()) {
        // Resuming does not reopen anything. Clients must reconnect.
        m_paused = paused->get<bool>();
        if (m_paused)
            m_realtime.closeAll();
    }
    if (const auto versions = body.find("realtime_versions");
        versions != body.end() && versions->is_array()) {
        // The list is replaced, not merged. An empty array makes every realtime upgrade fail the
        // version check with 403.
        m_realtimeVersions.clear();
        for (const auto& version : *versions) {
            if (version.is_string())
                m_realtimeVersions.append(QString::fromStdString(version.get<std::string>()));
        }
    }
    // An ordered object keeps `paused` first in the reply.
    nlohmann::ordered_json state{{"paused", m_paused}};
    state["realtime_versions"] = nlohmann::ordered_json::array();
    for (const QString& version : std::as_const(m_realtimeVersions))
        state["realtime_versions"].push_back(version.toStdString());
    return HttpReply::json(200, state);
}

// Returns nullopt for paths outside the control and the three service prefixes. Each service
// receives the path with its prefix cut off, e.g. "/storage/v1/object/b/x" becomes "/object/b/x".
std::optional<HttpReply> LocalbaseServer::answer(const QHttpServerRequest& request) {
    const QString path = request.url().path();
    if (path == kControlPath)
        return control(request);
    const QString authPrefix = QStringLiteral("/auth/v1");
    const QString storagePrefix = QStringLiteral("/storage/v1");
    const QString restPrefix = QStringLiteral("/rest/v1");
    const bool storage = path.startsWith(storagePrefix);
    if (!storage && !path.startsWith(authPrefix) && !path.startsWith(restPrefix))
        return std::nullopt;
    // Objects may be large; auth and table requests never are.
    if (request.body().size() > (storage ? m_settings.uploadLimit : kMaxRequestBytes)) {
        // Storage answers oversize bodies with HTTP 400 and "413" inside the body. Others get a
        // plain 413. With the default limits, a 60 MB upload hits the storage branch, and a 9 MB
        // auth body exceeds the 8 MB cap.
        return storage ? HttpReply::json(
                             400, {{"statusCode", "413"},
                                   {"error", "Payload too large"},
                                   {"message", "The object exceeded the maximum allowed size"},
                                   {"code", "EntityTooLarge"}})
                       : HttpReply::json(413, {{"message", "Request body too large"}});
    }
    // Only `nlohmann` JSON exceptions are mapped to replies here. Any other exception from a
    // service leaves this method.
    try {
        if (storage)
            return m_storage.handle(request, path.mid(storagePrefix.size()));
        if (path.startsWith(authPrefix))
            return m_auth.handle(request, path.mid(authPrefix.size()));
        return m_rest.handle(request, path.mid(restPrefix.size()));
    } catch (const nlohmann::json::exception&) {
        // A member of the wrong type (`{"email":1}`): refused as the service refuses bad input.
        if (storage) {
            return HttpReply::json(400, {{"statusCode", "400"},
                                         {"error", "invalid_request"},
                                         {"message", "Invalid request body"}});
        }
        if (path.startsWith(authPrefix)) {
            // Auth repeats the error code in the `x-sb-error-code` header as well as in the body.
            HttpReply reply = HttpReply::json(
                400, {{"code", "validation_failed"}, {"message", "Invalid request body"}});
            reply.headers.append(
                qMakePair(QByteArray("x-sb-error-code"), QByteArray("validation_failed")));
            return reply;
        }
        // REST errors use the `code`/`details`/`hint`/`message` shape, with null `details` and
        // `hint`.
        return HttpReply::json(400, {{"code", "PGRST102"},
                                     {"details", nullptr},
                                     {"hint", nullptr},
                                     {"message", "Invalid body"}});
    }
}

// The 404 for requests that no route accepted.
HttpReply LocalbaseServer::missing() const {
    return HttpReply::json(404, {{"message", "no Route matched with those values"}});
}

} // namespace localbase
