#include "sync/supabase/SupabaseStorageClient.h"

#include "core/QuilletError.h"
#include "sync/SyncBackend.h"
#include "sync/supabase/SupabaseHttp.h"
#include "sync/supabase/SupabaseServiceError.h"

#include <QStringList>
#include <QUrl>

#include <nlohmann/json.hpp>

namespace quillet {
namespace {

// "/storage/v1/object/<prefix><bucket>/<path>" as plain text: the URL encodes it once when it
// is set as the path. An object path must stay an object path, so empty, "." and ".."
// segments are refused.
QString objectPath(const QString& prefix, const QString& bucket, const QString& path) {
    QStringList segments{bucket};
    segments += path.split(QLatin1Char('/'));
    QString out = QStringLiteral("/storage/v1/object/") + prefix;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString& segment = segments[i];
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..")) {
            throw QuilletError(QuilletError::Kind::Argument,
                               QStringLiteral("Not a storage object path: %1").arg(path.left(200)));
        }
        if (i > 0)
            out += QLatin1Char('/');
        out += segment;
    }
    return out;
}

} // namespace

SupabaseStorageClient::SupabaseStorageClient(SupabaseHttp& http, std::function<QByteArray()> bearer)
    : m_http(http)
    , m_bearer(std::move(bearer)) {
}

QCoro::Task<> SupabaseStorageClient::upload(QString bucket, QString path, QByteArray bytes,
                                            QByteArray contentType, int cacheSeconds) {
    SupabaseRequest request;
    request.method = "POST";
    request.path = objectPath({}, bucket, path);
    request.headers = {{"Content-Type", contentType},
                       {"Cache-Control", "max-age=" + QByteArray::number(cacheSeconds)},
                       {"x-upsert", "true"}};
    request.body = std::move(bytes);
    request.bearer = m_bearer();
    auto send = m_http.send(std::move(request));
    const SupabaseResponse response = co_await send;
    if (supabaseStorageStatus(response) == 413) {
        const QuilletError refused = supabaseServiceError(SupabaseService::Storage, response);
        // Larger than the project's upload limit: the blob store's own code, so that sync can
        // leave the picture behind instead of failing every cycle.
        throw QuilletError(QuilletError::Kind::Service, refused.message(),
                           QString::fromLatin1(BlobStorageBackend::kTooLargeCode));
    }
    throwUnlessOk(SupabaseService::Storage, response);
}

QCoro::Task<QByteArray> SupabaseStorageClient::download(QString bucket, QString path) {
    SupabaseRequest request;
    request.path = objectPath(QStringLiteral("authenticated/"), bucket, path);
    request.bearer = m_bearer();
    auto send = m_http.send(std::move(request));
    SupabaseResponse response = co_await send;
    throwUnlessOk(SupabaseService::Storage, response);
    co_return std::move(response.body);
}

QCoro::Task<> SupabaseStorageClient::remove(QString bucket, QStringList paths) {
    auto prefixes = nlohmann::json::array();
    for (const QString& path : std::as_const(paths)) {
        objectPath({}, bucket, path); // refuses what is no object path
        prefixes.push_back(path.toStdString());
    }
    SupabaseRequest request;
    request.method = "DELETE";
    // The bucket's own address: one segment, checked as the object paths are.
    request.path = objectPath({}, bucket, QStringLiteral("x")).chopped(2);
    request.headers = {{"Content-Type", "application/json"}};
    request.body = QByteArray::fromStdString(nlohmann::json{{"prefixes", prefixes}}.dump());
    request.bearer = m_bearer();
    auto send = m_http.send(std::move(request));
    const SupabaseResponse response = co_await send;
    throwUnlessOk(SupabaseService::Storage, response);
}

} // namespace quillet
