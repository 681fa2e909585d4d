#include "sync/supabase/SupabaseHttp.h"

#include "core/QuilletError.h"
#include "models/SupabaseApiKey.h"

#include <QBuffer>
#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <atomic>
#include <memory>

namespace quillet {
namespace {

std::atomic<quint64> g_requests{0};
std::atomic<quint64> g_bytesSent{0};

} // namespace

SupabaseHttp::Traffic SupabaseHttp::traffic() {
    return {g_requests.load(), g_bytesSent.load()};
}

SupabaseHttp::SupabaseHttp(QUrl baseUrl, QByteArray anonKey, std::chrono::milliseconds timeout,
                           QObject* parent)
    : QObject(parent)
    , m_baseUrl(std::move(baseUrl))
    , m_anonKey(std::move(anonKey))
    , m_keyIsJwt(SupabaseApiKey::isJwt(QString::fromUtf8(m_anonKey)))
    , m_timeout(timeout)
    , m_network(new QNetworkAccessManager(this)) {
}

SupabaseHttp::~SupabaseHttp() {
    shutDown();
}

QUrl SupabaseHttp::urlFor(const QString& path, const QUrlQuery& query) const {
    QUrl url = m_baseUrl;
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path);
    if (!query.isEmpty())
        url.setQuery(query);
    return url;
}

QCoro::Task<SupabaseResponse> SupabaseHttp::send(SupabaseRequest request) {
    if (m_shutDown) {
        throw QuilletError(QuilletError::Kind::Service,
                           QStringLiteral("The sync service client was closed"));
    }
    QNetworkRequest net(urlFor(request.path, request.query));
    net.setTransferTimeout(static_cast<int>(m_timeout.count()));
    net.setRawHeader("apikey", m_anonKey);
    // Signed out, a legacy key (a JWT) also stands as the bearer; a publishable key is no JWT and
    // goes in the API key header alone.
    if (!request.bearer.isEmpty())
        net.setRawHeader("Authorization", "Bearer " + request.bearer);
    else if (m_keyIsJwt)
        net.setRawHeader("Authorization", "Bearer " + m_anonKey);
    for (const auto& [name, value] : std::as_const(request.headers))
        net.setRawHeader(name, value);

    QNetworkReply* reply = nullptr;
    if (request.body.isEmpty() && request.method != "POST" && request.method != "PUT") {
        reply = m_network->sendCustomRequest(net, request.method);
    } else {
        reply = m_network->sendCustomRequest(net, request.method, request.body);
    }
    m_running.insert(reply);
    g_requests.fetch_add(1, std::memory_order_relaxed);
    g_bytesSent.fetch_add(static_cast<quint64>(request.body.size()), std::memory_order_relaxed);
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(
        reply, [](QNetworkReply* r) { r->deleteLater(); });
    QPointer<SupabaseHttp> self(this);
    co_await reply;
    if (self)
        m_running.remove(reply);

    const QString host = net.url().host();
    const auto error = reply->error();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0) {
        if (!self || m_shutDown) {
            throw QuilletError(QuilletError::Kind::Service,
                               QStringLiteral("The sync service client was closed"));
        }
        if (error == QNetworkReply::TimeoutError ||
            error == QNetworkReply::OperationCanceledError) {
            throw QuilletError(QuilletError::Kind::Service,
                               QStringLiteral("The sync service at %1 did not answer within %2 s")
                                   .arg(host)
                                   .arg(m_timeout.count() / 1000.0),
                               QStringLiteral("timeout"));
        }
        throw QuilletError(QuilletError::Kind::Service,
                           QStringLiteral("Could not reach the sync service at %1: %2")
                               .arg(host, reply->errorString()),
                           QStringLiteral("network"));
    }
    SupabaseResponse response;
    response.status = status;
    response.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    response.body = reply->readAll();
    co_return response;
}

void SupabaseHttp::shutDown() {
    m_shutDown = true;
    const QSet<QNetworkReply*> running = std::exchange(m_running, {});
    for (QNetworkReply* reply : running)
        reply->abort();
}

} // namespace quillet
